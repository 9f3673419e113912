// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListControlsPage.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include "controls/ExTreeComboBox.h"
#include "controls/SelHeaderCtrl.h"
#include "controls/SelListCtrl.h"
#include "controls/TLCtrlL.h"
#include "controls/TVRButton.h"
#include "controls/TVRColumnSettingDlg.h"
#include "controls/TVRMatometeCtrl.h"
#include "controls/TVRSyuruiCombo.h"
#include "assets/TaiyounensuuData.h"
#include "ledger/BumonMas.h"

namespace
{

// The new box has no parent yet; adding it to the page's layout gives it one. The inner layout
// takes the widget over in the same way, even one that had no parent before, so the page ends up
// owning both.
QGroupBox *boxed(const QString &title, QWidget *inner)
{
    auto *box = new QGroupBox(title);
    auto *l = new QVBoxLayout(box);
    l->addWidget(inner);
    return box;
}

// The loop limits 6 and 5 repeat the sizes of the cols and rows tables, so a new column or row
// needs both changed. The columns are inserted first and the rows fill them by index.
CSelListCtrl *sampleList()
{
    auto *list = new CSelListCtrl;
    list->setMinimumSize(560, 200);
    const struct {
        const char *title;
        int format;
        int width;
    } cols[] = {{"資産コード", LVCFMT_LEFT, 80},  {"資産名", LVCFMT_LEFT, 130},
                {"取得年月日", LVCFMT_LEFT, 90}, {"取得価額", LVCFMT_RIGHT, 90},
                {"借方", LVCFMT_RIGHT, 70},       {"貸方", LVCFMT_RIGHT, 70}};
    for (int c = 0; c < 6; ++c)
        list->InsertColumn(c, QString::fromUtf8(cols[c].title), cols[c].format, cols[c].width);
    // The second name holds a backslash followed by the letter n, two characters and not a line
    // break, while パソコン holds a real tab. They are there to try out the cell drawing, so keep the
    // escapes as they are.
    const char *rows[][6] = {
        {"000101", "本社建物", "2015/04/01", "48,000,000", "1,200,000", "0"},
        {"000102", "建物附属設備 電気設備\\n（本社）", "2016/10/01", "3,600,000", "225,000", "0"},
        {"000201", "営業車 ハイブリッド乗用車 二台目の長い名称", "2021/06/15", "2,980,000", "496,666", "0"},
        {"000301", "複合機", "2022/01/20", "650,000", "130,000", "12,000"},
        {"000302", "パソコン\t3台", "2023/03/01", "540,000", "180,000", "0"},
    };
    for (int r = 0; r < 5; ++r) {
        // This call creates the row with its text for column 0, so the loop below starts at column
        // 1.
        list->InsertItemText(r, QString::fromUtf8(rows[r][0]));
        for (int c = 1; c < 6; ++c)
            list->SetItemText(r, c, QString::fromUtf8(rows[r][c]));
    }
    list->m_twoLineColumns.insert(1);
    // Columns 0 to 5 are all six columns of the table above; the last index has to follow when a
    // column is added.
    list->m_nFirstSelColumn = 0;
    list->m_nLastSelColumn = 5;
    list->m_rowFrameColors[3] = 0x3A95CE;
    list->m_boldRows.insert(0);
    list->m_nBaseRowHeight = 24;
    list->GetSelHeaderCtrl()->SetCellText(4, 5, QStringLiteral("借方消費税"));
    // The box title in RunListControlsPage quotes the zoom as 12, so a different number of steps
    // here needs a new title there.
    list->Zoom(-1);
    list->Zoom(-1);
    // Cell (1, 1) is the name with the line break marker, in the column entered in
    // m_twoLineColumns.
    list->SetCellCursor(1, 1);
    list->m_nCurLine = 1;
    return list;
}

// The grid is placed in the host by a fixed rectangle, not by a layout, so the host must be at
// least 640 by 190; RunListControlsPage sets that as its minimum size.
CTVRMatometeCtrl *sampleGrid(QWidget *host)
{
    auto *grid = new CTVRMatometeCtrl;
    grid->Create(host, QRect(0, 0, 640, 190));
    const struct {
        const char *text;
        int parent;
        const char *limit;
        const char *ratio;
    } rows[] = {
        {"建物", -1, "1,530,000", ""},       {"本社", 0, "1,200,000", "85.50"}, {"事務所棟", 1, "900,000", "9999"},
        {"倉庫", 1, "300,000", ""},          {"支店", 0, "330,000", "100.00"}, {"車両運搬具", -1, "496,666", ""},
        {"営業部", 5, "496,666", "50.00"},
    };
    std::vector<CGridRow *> made;
    for (const auto &r : rows) {
        // The parent number is an index into the rows already made, so a parent has to stand
        // before its children in the table. For example 事務所棟 names 1, which is 本社, and that names
        // 0, which is 建物: three levels. A value of -1 makes a top row.
        CGridRow *row = grid->InsertRow(QString::fromUtf8(r.text), r.parent < 0 ? nullptr : made[size_t(r.parent)]);
        grid->SetCellText(row, 1, QString::fromUtf8(r.limit));
        grid->SetCellText(row, 2, QString::fromUtf8(r.ratio));
        grid->SetCellText(row, 3, QString::fromUtf8(r.limit));
        grid->SetCellText(row, 4, QStringLiteral("0"));
        made.push_back(row);
    }
    // Only 建物 and 本社 are expanded, the outer one first; 車両運搬具 has a child too but gets no such
    // call.
    grid->Expand(made[0], TVE_EXPAND);
    grid->Expand(made[1], TVE_EXPAND);
    grid->list()->selectRow(1);
    return grid;
}

CExTreeComboBox *departments()
{
    // The records are static because the combo is filled from their addresses and goes on being
    // used after this function has returned.
    static CBumonData head, sales, tokyo, plant;
    head.code = 1;
    head.name = QStringLiteral("本社");
    sales.code = 2;
    sales.name = QStringLiteral("営業部");
    tokyo.code = 3;
    tokyo.name = QStringLiteral("東京営業所");
    plant.code = 10;
    plant.name = QStringLiteral("工場");
    // The tree is built from owning lists; the sample keeps plain copies.
    auto tokyoCopy = std::make_unique<CBumonData>(CBumonData{tokyo.code, tokyo.name, 0, 0, 0, {}});
    sales.children.clear();
    sales.children.push_back(std::move(tokyoCopy));
    auto salesCopy = std::make_unique<CBumonData>();
    salesCopy->code = sales.code;
    salesCopy->name = sales.name;
    salesCopy->children.push_back(std::make_unique<CBumonData>(CBumonData{tokyo.code, tokyo.name, 0, 0, 0, {}}));
    // The record survives between calls, so its old children are dropped first; otherwise a second
    // call would list the department under 本社 twice.
    head.children.clear();
    head.children.push_back(std::move(salesCopy));
    auto *combo = new CExTreeComboBox;
    combo->AddItem(QStringLiteral("全社"));
    FillBumonCombo({&head, &plant}, QStringLiteral("全社"), combo, 1);
    combo->setCurrentIndex(3);
    combo->setMinimumWidth(220);
    return combo;
}

QWidget *checkButtons()
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    // The table covers the four combinations of enabled and checked, one button for each.
    const struct {
        const char *text;
        bool enabled;
        bool checked;
    } states[] = {{"償却済資産を含む", true, false},
                  {"除売却資産を含む", true, true},
                  {"前期以前の減少資産", false, false},
                  {"少額資産を含む", false, true}};
    for (const auto &s : states) {
        auto *b = new CTVRButton;
        b->setText(QString::fromUtf8(s.text));
        b->setChecked(s.checked);
        b->setEnabled(s.enabled);
        b->setFixedSize(180, 20);
        l->addWidget(b);
    }
    return w;
}

CTVRSyuruiCombo *kindPicker(QWidget *host)
{
    // Static because the combo is given the address of this object and opens its list long after
    // this function returns. The function is meant to be called once, as another call would run
    // the AddItem lines on the same object again.
    static CTaiyounensuuData tables;
    tables.m_nFiscalStart = 20240401;
    tables.m_nKojin = 0;
    tables.AddItem(2, 0, 100, 0, 0, QStringLiteral("建物"));
    // In these rows the second number repeats the third number of the group above: 101 and 102
    // name 100, the code of 建物, and the groups themselves name 0.
    tables.AddItem(2, 100, 101, 1, 50, QStringLiteral("鉄骨鉄筋コンクリート造"));
    tables.AddItem(2, 100, 102, 1, 22, QStringLiteral("木造・合成樹脂造"));
    tables.AddItem(2, 0, 200, 0, 0, QStringLiteral("建物附属設備"));
    tables.AddItem(2, 200, 201, 1, 15, QStringLiteral("電気設備"));
    tables.AddItem(2, 200, 202, 1, 15, QStringLiteral("給排水・衛生設備"));
    tables.AddItem(2, 0, 300, 0, 0, QStringLiteral("車両運搬具"));
    tables.AddItem(2, 300, 301, 1, 6, QStringLiteral("普通自動車"));
    auto *combo = new CTVRSyuruiCombo;
    combo->Create(host, host->font(), &tables, 2101, 1, 1);
    combo->setGeometry(8, 24, 240, 22);
    // The code has to be one of those added above; 201 is 電気設備 in the group 200.
    combo->SelectCode(201);
    return combo;
}

} // namespace

// Builds and shows the page, then either runs it until the user closes it or takes one picture
// from inside the event loop and quits. Both ways return what QApplication::exec gives, so the
// application object must exist before the call.
int RunListControlsPage(const QString &screenshot)
{
    auto *page = new QWidget;
    page->setWindowTitle(QStringLiteral("一覧コントロール"));
    auto *grid = new QGridLayout(page);
    grid->addWidget(boxed(QStringLiteral("CSelListCtrl (拡大 12、グループ見出し、2行セル)"), sampleList()), 0, 0, 1, 2);
    auto *gridHost = new QWidget;
    gridHost->setMinimumSize(640, 190);
    CTVRMatometeCtrl *matomete = sampleGrid(gridHost);
    grid->addWidget(boxed(QStringLiteral("CTVRMatometeCtrl (3階層、割合の入力欄)"), gridHost), 1, 0, 1, 2);
    CExTreeComboBox *combo = departments();
    grid->addWidget(boxed(QStringLiteral("CExTreeComboBox (部門)"), combo), 2, 0);
    grid->addWidget(boxed(QStringLiteral("CTVRButton (4状態)"), checkButtons()), 2, 1);
    auto *pickerHost = new QWidget;
    // The host has no layout, so it must have room for the fixed place set in kindPicker: 8 + 240
    // = 248 wide and 24 + 22 = 46 high.
    pickerHost->setMinimumSize(260, 56);
    CTVRSyuruiCombo *picker = kindPicker(pickerHost);
    grid->addWidget(boxed(QStringLiteral("CTVRSyuruiCombo (種類)"), pickerHost), 3, 0);
    page->show();
    // The dialog lives on the stack, which is enough because exec below does not return before the
    // picture is taken. That is also why the lambda may hold it by reference.
    CTVRColumnSettingDlg columns(page, false);
    columns.show();

    if (screenshot.isEmpty())
        return QApplication::exec();
    // A zero timer fires only once the event loop is running, after the page has been shown. The
    // widget pointers and the file name are copied into the lambda.
    QTimer::singleShot(0, page, [=, &columns] {
        // The editor is placed before the page is grabbed, so that it appears in the picture.
        matomete->list()->PlaceEditor();
        combo->showPopup();
        QApplication::processEvents();
        const QPixmap shot = page->grab();
        // The open list is a window of its own and does not show up in a grab of the page, so it
        // is grabbed separately, while it is still open.
        QWidget *popup = combo->view()->window();
        const QPixmap popupShot = popup->grab();
        combo->hidePopup();
        const QPixmap dlgShot = columns.grab();
        // The combo's list is closed by now, and this one is opened, given a chance to paint and
        // grabbed in its turn.
        picker->OpenDropDown();
        QApplication::processEvents();
        const QPixmap pickerShot = picker->dropDown()->grab();
        picker->dropDown()->Close(true);
        const int right = std::max(popupShot.width(), dlgShot.width());
        // The 30 pixels are a gap of 15 on both sides of the right column. With pictures 100, 300
        // and 150 high, the last one starts at 510 and ends at 660, and the height of 670 leaves
        // 10 below it.
        QPixmap all(shot.width() + right + 30,
                    std::max(shot.height(), popupShot.height() + dlgShot.height() + pickerShot.height() + 120));
        all.fill(QColor(0xE8, 0xE8, 0xE8));
        QPainter p(&all);
        p.drawPixmap(0, 0, shot);
        const int x = shot.width() + 15;
        p.drawText(x, 20, QStringLiteral("CExTreeComboBox の一覧 (開いた状態)"));
        p.drawPixmap(x, 30, popupShot);
        p.drawText(x, popupShot.height() + 60, QStringLiteral("CTVRColumnSettingDlg 表示項目設定"));
        p.drawPixmap(x, popupShot.height() + 70, dlgShot);
        const int y = popupShot.height() + dlgShot.height() + 100;
        p.drawText(x, y, QStringLiteral("CTVRSyuruiCombo の一覧 (開いた状態)"));
        p.drawPixmap(x, y + 10, pickerShot);
        // The painter has to finish with the pixmap before it is saved.
        p.end();
        all.save(screenshot);
        QApplication::quit();
    });
    return QApplication::exec();
}
