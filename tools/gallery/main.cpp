// SPDX-License-Identifier: GPL-3.0-or-later
// Shows every input control on one page, for looking at them. With
// "--screenshot FILE" it saves a picture of the page (and of the wait
// window beside it) and quits; it runs on the offscreen platform too.
#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QTimer>

#include "controls/CheckTreeCtrlEx.h"
#include "controls/CodeComboBox.h"
#include "controls/ColorCB.h"
#include "controls/ColorRef.h"
#include "controls/ComboBoxK.h"
#include "controls/DateCtrl.h"
#include "controls/Dib.h"
#include "controls/ImageButton.h"
#include "controls/KanaConversions.h"
#include "controls/LinkStatic.h"
#include "controls/MComboBox.h"
#include "controls/MTabCtrl.h"
#include "controls/StaticEx.h"
#include "controls/TVRCCB2.h"
#include "controls/TVREditEx.h"
#include "controls/TextPlacement.h"
#include "controls/WaitDialog.h"
#include "FormCanvasPage.h"
#include "ListControlsPage.h"

namespace
{

// The alignment flags of the text helpers, drawn into an off-screen bitmap.
class PlacementPanel : public QWidget
{
public:
    // The minimum size gives nine cells of at least 80 by 32 pixels.
    explicit PlacementPanel(QWidget *parent) : QWidget(parent) { setMinimumSize(240, 96); }

protected:
    // Draws nine cells into a bitmap made anew at the current size for each paint, then copies it
    // to the widget in one go. The text thus goes through the bitmap's own painter, as the helper
    // would be used off screen.
    void paintEvent(QPaintEvent *) override
    {
        CDib32 dib;
        dib.Create(width(), height(), 32);
        QPainter *dc = dib.GetDC();
        dc->fillRect(rect(), Qt::white);
        dc->setFont(font());
        // Each row of three adds 0, 4 or 8 to the values 0, 1 and 2, so a cell's column shows the
        // low part of the flag and its row the high part.
        const unsigned flags[] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
        const int cw = width() / 3;
        const int ch = height() / 3;
        for (int i = 0; i < 9; ++i) {
            // At the minimum size, i = 5 is column 2 of row 1: the cell starts at (160, 32) and
            // measures 78 by 30. The 2 pixels taken off leave a gap between neighbours.
            const QRect cell((i % 3) * cw, (i / 3) * ch, cw - 2, ch - 2);
            dc->setPen(QColor(0xC0, 0xC0, 0xC0));
            // drawRect with a thin pen covers one pixel more than the rectangle's width and
            // height, so it is shrunk by one to keep the outline inside the cell.
            dc->drawRect(cell.adjusted(0, 0, -1, -1));
            dc->setPen(Qt::black);
            DrawTextInCell(dc, QStringLiteral("配置%1").arg(flags[i]), -1, flags[i], 3, 1, cell);
        }
        // The drawing is closed before the image is read; dc must not be used after this.
        dib.ReleaseDC();
        QPainter(this).drawImage(0, 0, dib.Image());
    }
};

// The widgets were put into a layout that belonged to no widget. Setting it on the box makes the
// box the owner of the layout and the parent of those widgets.
QGroupBox *group(const QString &title, QLayout *layout)
{
    auto *box = new QGroupBox(title);
    box->setLayout(layout);
    return box;
}

// One row for each format. In every row SetFormat comes before the value, so the value meets a
// field that already has its format. The samples fit the lengths given: 20190501 has eight digits
// and 3104 has four.
QWidget *editsGroup()
{
    auto *form = new QFormLayout;
    auto *amount = new CTVREditEx;
    amount->SetFormat(EF_AMOUNT, 12, 0);
    amount->SetValue(QStringLiteral("1234567"), false);
    form->addRow(QStringLiteral("金額 (EF_AMOUNT)"), amount);
    auto *rate = new CTVREditEx;
    rate->SetFormat(EF_NUMBER, 5, 2);
    rate->SetValue(QStringLiteral("85.5"), false);
    form->addRow(QStringLiteral("割合 (EF_NUMBER 2桁)"), rate);
    auto *ymd = new CTVREditEx;
    ymd->SetFormat(EF_YMD, 8, 0);
    ymd->SetValue(QStringLiteral("20190501"), false);
    form->addRow(QStringLiteral("日付 (EF_YMD)"), ymd);
    auto *eraYm = new CTVREditEx;
    eraYm->SetFormat(EF_ERA_YM, 4, 0);
    eraYm->SetValue(QStringLiteral("3104"), false);
    form->addRow(QStringLiteral("和暦年月 (EF_ERA_YM)"), eraYm);
    auto *name = new CTVREditEx;
    name->SetFormat(EF_KANJI, 40, 0);
    name->SetValue(QStringLiteral("減価償却資産"), false);
    form->addRow(QStringLiteral("名称 (EF_KANJI)"), name);
    auto *kana = new CTVREditEx;
    kana->SetFormat(EF_KATAKANA, 40, 0);
    // The reading is taken from the same text as in the name row above, so the two can be
    // compared; change both together.
    kana->SetValue(GetReadingByIme(QStringLiteral("減価償却資産")), false);
    form->addRow(QStringLiteral("フリガナ (読み)"), kana);
    auto *normal = new CTVREditEx;
    normal->SetFormat(EF_AMOUNT, 12, 0);
    // This row and the next show the change colouring with the user's flag left alone and with it
    // set. ShowChangedColor is called last in both, after the text and the flag are in place.
    normal->m_bHighlightChanges = true;
    normal->SetText(QStringLiteral("500000"));
    normal->ShowChangedColor(true);
    form->addRow(QStringLiteral("変更表示 (未変更)"), normal);
    auto *changed = new CTVREditEx;
    changed->SetFormat(EF_AMOUNT, 12, 0);
    changed->m_bHighlightChanges = true;
    changed->SetText(QStringLiteral("480000"));
    // Nobody types here, so the flag is set by hand. It comes after SetText, so the text being
    // loaded cannot undo it.
    changed->m_bUserChanged = true;
    changed->ShowChangedColor(true);
    form->addRow(QStringLiteral("変更表示 (変更済)"), changed);
    for (int i = 0; i < form->rowCount(); ++i) {
        // itemAt gives null for a row that has no field, hence the test.
        if (QLayoutItem *item = form->itemAt(i, QFormLayout::FieldRole))
            item->widget()->setMinimumWidth(170);
    }
    return group(QStringLiteral("入力欄 CTVREditEx"), form);
}

// The two controls are placed at fixed points inside the box, at heights 26 and 56, and no layout
// makes room for them. The fixed height and the minimum width do that instead.
QWidget *datesGroup()
{
    auto *box = new QGroupBox(QStringLiteral("日付 CDateCtrl"));
    box->setFixedHeight(90);
    auto *era = new CDateCtrl;
    era->Create(box, 2001, QColor(0xF4, 0xF4, 0xF4), 12, 26, false);
    // The last day before the era changed on 1 May 2019, a useful date for the era display.
    era->SetDate(20190430);
    auto *western = new CDateCtrl;
    western->Create(box, 2002, QColor(0xF4, 0xF4, 0xF4), 12, 56, true);
    // A leap day, valid only because 2024 is a leap year.
    western->SetDate(20240229);
    // The 24 pixels are the left offset of 12 and the same again on the right.
    box->setMinimumWidth(era->width() + 24);
    return box;
}

QWidget *pickersGroup()
{
    auto *form = new QFormLayout;
    auto *ccb = new CTVRCCB2;
    ccb->Create(3001, nullptr, QRect(0, 0, 260, 24));
    // The form layout decides the final size, so the size passed to Create is repeated as a
    // minimum.
    ccb->setMinimumSize(260, 24);
    ccb->AddItem(101, QStringLiteral("建物"), QStringLiteral("ﾀﾃﾓﾉ"));
    ccb->AddItem(102, QStringLiteral("建物附属設備"), QStringLiteral("ﾀﾃﾓﾉﾌｿﾞｸ"));
    ccb->AddItem(201, QStringLiteral("車両運搬具"), QStringLiteral("ｼｬﾘｮｳ"));
    ccb->SetCurSel(1, true);
    form->addRow(QStringLiteral("CTVRCCB2"), ccb);

    auto *host = new CCodeComboBox;
    // The control gets its size before Initialize, because the layout has not placed it yet at
    // this point.
    host->resize(260, 24);
    host->setMinimumSize(260, 24);
    host->Initialize(3002, nullptr);
    host->AddItem(111, QStringLiteral("現金"), QStringLiteral("ｹﾞﾝｷﾝ"));
    host->AddItem(131, QStringLiteral("普通預金"), QStringLiteral("ﾌﾂｳﾖｷﾝ"));
    host->SetCurSel(1);
    form->addRow(QStringLiteral("CCodeComboBox"), host);

    auto *plain = new CTVRComboBox;
    plain->addItems({QStringLiteral("定額法"), QStringLiteral("定率法"), QStringLiteral("旧定額法")});
    form->addRow(QStringLiteral("CTVRComboBox"), plain);
    auto *color = new CColorCB;
    color->addItems({QStringLiteral("除却"), QStringLiteral("売却")});
    color->SetCurrentColor(1);
    form->addRow(QStringLiteral("CColorCB (変更)"), color);
    auto *k = new CComboBoxK;
    k->addItems({QStringLiteral("法人"), QStringLiteral("個人")});
    form->addRow(QStringLiteral("CComboBoxK"), k);
    auto *m = new CMComboBox;
    m->addItems({QStringLiteral("全ての資産"), QStringLiteral("償却中の資産")});
    m->setMinimumHeight(24);
    form->addRow(QStringLiteral("CMComboBox"), m);
    return group(QStringLiteral("選択 コンボ"), form);
}

// A grid of two columns: the tabs run across the top, the tree takes two rows on the left beside
// the label and the button, and the drawing panel stands next to the link at the bottom.
QWidget *othersGroup()
{
    auto *grid = new QGridLayout;
    auto *tabs = new CMTabCtrl;
    tabs->m_bWideTabs = true;
    tabs->InsertTab(0, QStringLiteral("資産"));
    tabs->InsertTab(1, QStringLiteral("償却"));
    tabs->InsertTab(2, QStringLiteral("償却資産税"));
    tabs->SetCurSel(1);
    tabs->setMinimumSize(300, 70);
    grid->addWidget(tabs, 0, 0, 1, 2);

    auto *tree = new CCheckTreeCtrlEx;
    auto *root = new QTreeWidgetItem(tree, QStringList{QStringLiteral("翌期へ繰り越す項目")});
    tree->SetImage(root, 1);
    const char *kids[] = {"償却資産", "科目属性", "基本設定"};
    // The first two children get image 3 and the last one 0. With the 1 of the root and the 5 and
    // 4 of the two rows below, five different images are on view.
    for (int i = 0; i < 3; ++i)
        tree->SetImage(new QTreeWidgetItem(root, QStringList{QString::fromUtf8(kids[i])}), i == 2 ? 0 : 3);
    auto *radio = new QTreeWidgetItem(root, QStringList{QStringLiteral("仕訳: 繰り越す")});
    tree->SetImage(radio, 5);
    tree->SetImage(new QTreeWidgetItem(root, QStringList{QStringLiteral("仕訳: 繰り越さない")}), 4);
    // expandAll works on the items present at the time, so it comes after the last child is added.
    tree->expandAll();
    tree->setMinimumSize(200, 130);
    grid->addWidget(tree, 1, 0, 2, 1);

    auto *label = new CStaticEx;
    label->setText(QStringLiteral("建物附属設備"));
    label->SetBackColor(ColorFromRef(g_clrEditNormal));
    label->setFixedHeight(24);
    label->setAlignment(Qt::AlignCenter);
    grid->addWidget(label, 1, 1);
    auto *button = new CImageButton;
    button->setText(QStringLiteral("登録(&R)"));
    button->SetIcon(button->style()->standardIcon(QStyle::SP_DialogSaveButton));
    button->setMinimumSize(110, 28);
    grid->addWidget(button, 2, 1);
    auto *link = new CLinkStatic;
    link->setObjectName(QStringLiteral("1201"));
    link->setText(QStringLiteral("サポート情報"));
    grid->addWidget(link, 3, 1);
    grid->addWidget(new PlacementPanel(nullptr), 3, 0);
    return group(QStringLiteral("タブ・ツリー・静的テキスト・ボタン・描画"), grid);
}

} // namespace

// Picks the page from the arguments. Pages 2 and 3 return from their own functions before anything
// of the first page is built; a missing or other number falls through to the first page.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QFont font(QStringLiteral("IPAexGothic"));
    font.setPixelSize(13);
    // Set before the first widget is made, so that sizes worked out during construction already
    // use this font.
    QApplication::setFont(font);

    // "--page 2": the list controls.
    const QStringList pageArgs = app.arguments();
    // indexOf gives -1 when the option is absent. The test of the next index keeps an option at
    // the very end from reading past the list: with the program name, --page and 2, pageAt is 1
    // and the value is at 2, below the size of 3.
    const int pageAt = int(pageArgs.indexOf(QStringLiteral("--page")));
    if (pageAt >= 0 && pageAt + 1 < pageArgs.size() && pageArgs[pageAt + 1] == QStringLiteral("2")) {
        const int shotAt = int(pageArgs.indexOf(QStringLiteral("--screenshot")));
        // Without a file name an empty string is passed, which makes the page stay open for use.
        return RunListControlsPage(shotAt >= 0 && shotAt + 1 < pageArgs.size() ? pageArgs[shotAt + 1] : QString());
    }

    // "--page 3 [--data DIR]": the form input canvas.
    if (pageAt >= 0 && pageAt + 1 < pageArgs.size() && pageArgs[pageAt + 1] == QStringLiteral("3")) {
        const int shotAt = int(pageArgs.indexOf(QStringLiteral("--screenshot")));
        const int dataAt = int(pageArgs.indexOf(QStringLiteral("--data")));
        // The default folder is found from the program's own place and not from the current
        // directory, so the program can be started from anywhere.
        return RunFormCanvasPage(dataAt >= 0 && dataAt + 1 < pageArgs.size() ? pageArgs[dataAt + 1]
                                                                             : QCoreApplication::applicationDirPath() + QStringLiteral("/../data"),
                                 shotAt >= 0 && shotAt + 1 < pageArgs.size() ? pageArgs[shotAt + 1] : QString());
    }

    QWidget page;
    page.setWindowTitle(QStringLiteral("入力コントロール一覧"));
    auto *grid = new QGridLayout(&page);
    grid->addWidget(editsGroup(), 0, 0, 2, 1);
    grid->addWidget(datesGroup(), 0, 1);
    grid->addWidget(pickersGroup(), 1, 1);
    grid->addWidget(othersGroup(), 0, 2, 2, 1);
    page.show();

    // A child of the page, though both are on the stack. It must be declared after the page: it is
    // then destroyed first and takes itself off the page's list of children, so the page does not
    // delete it again.
    CWaitDialog wait(&page);
    wait.SetDlgItemText(3434, QStringLiteral("集計中です"));
    wait.show();

    const QStringList args = app.arguments();
    const int at = int(args.indexOf(QStringLiteral("--screenshot")));
    // An option without a file name after it counts as no option, and the page stays open.
    if (at < 0 || at + 1 >= args.size())
        return app.exec();
    // Runs once the event loop has started. Holding everything by reference works because exec
    // keeps this function's variables alive until the program quits.
    QTimer::singleShot(0, &page, [&] {
        const QPixmap shot = page.grab();
        const QPixmap waitShot = wait.grab();
        // The picture is the page with the wait window on its right, 15 pixels of gap on both
        // sides of it. The window is drawn at 30 below its caption, so 40 in the height leaves 10
        // under it.
        QPixmap all(shot.width() + waitShot.width() + 30, std::max(shot.height(), waitShot.height() + 40));
        all.fill(QColor(0xE8, 0xE8, 0xE8));
        QPainter p(&all);
        p.drawPixmap(0, 0, shot);
        p.drawText(shot.width() + 15, 20, QStringLiteral("CWaitDialog"));
        p.drawPixmap(shot.width() + 15, 30, waitShot);
        p.end();
        all.save(args[at + 1]);
        QApplication::quit();
    });
    return app.exec();
}
