// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/OptionDialog.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "platform/sjis/Sjis.h"

#include "framework/HelpLinks.h"
#include "framework/ProgramFileDialog.h"

namespace
{

// Edits the environment options in a modal dialog whose public members are its input and output.
// The caller fills the members, exec() copies them into the controls, and OK copies the controls
// back before closing. The order and ticks of the tab list are the exception: they change in the
// members at once, as rows are moved or ticked. After a cancel these may therefore differ from
// what was passed in, so the caller should take values only when the dialog was accepted. Controls
// are found again by their numeric ids, which must agree between the methods.
QString tabTitle(int tab)
{
    switch (tab) {
    case 0:
        return QStringLiteral("スタート・更新");
    case 1:
        return QStringLiteral("減価償却");
    case 2:
        return QStringLiteral("ヘルプ・サポート");
    default:
        return QString();
    }
}

// Ties a browse button to the title of its folder dialog and to the line edit that receives the
// result. The titles are UTF-8 and go through fromUtf8() in browse().
struct FolderButton {
    int button;
    const char *title;
    int edit;
};
const FolderButton kFolderButtons[] = {
    {1361, "バックアップフォルダを選んで下さい", 9256},
    {1362, "データ保存先フォルダを選んで下さい", 9257},
    {1705, "個人番号データ保存先フォルダを選んで下さい", 9258},
    {1706, "ログデータ保存先フォルダを選んで下さい", 9259},
};

} // namespace

// Holds no pointer back to the dialog, which is why the lookups take it as q.
struct COptionDialog::Private {
    QCheckBox *check(COptionDialog *q, int id) const { return q->Control<QCheckBox>(id); }
    QLineEdit *edit(COptionDialog *q, int id) const { return q->Control<QLineEdit>(id); }
    QListWidget *list = nullptr;
    // True while rebuildTabList() fills the list, so that its own changes are not taken for the
    // user's.
    bool filling = false;
};

COptionDialog::COptionDialog(QWidget *parent) : CMDialog(parent), d(std::make_unique<Private>())
{
    build();
}

COptionDialog::~COptionDialog() = default;

// Creates each control under the id by which toControls(), fromControls() and the others look it
// up, so it has to run before any of them; the constructor sees to that.
void COptionDialog::build()
{
    SetTemplateSize(370, 235);
    setWindowTitle(QStringLiteral("オプションの設定"));
    auto check = [this](int id, const QString &text, int x, int y, int cx) {
        return Place(new QCheckBox(text), id, x, y, cx, 10);
    };
    // The edit limits typing to 259 characters; fromControls() passes the text through
    // sjis::truncate with the same limit again.
    auto folderRow = [this](int edit, int button, int y) {
        Place(new QLineEdit, edit, 20, y, 268, 12)->setMaxLength(259);
        auto *b = Place(new QPushButton(QStringLiteral("参照")), button, 294, y - 1, 50, 14);
        connect(b, &QPushButton::clicked, this, [this, button] { browse(button); });
    };
    check(1576, QStringLiteral("ウィンドウを開くとき最大化にする"), 10, 8, 220);
    check(1577, QStringLiteral("ナビゲーターウィンドウを表示する"), 10, 21, 220);
    // The timer's check box and edit are hidden but still needed: they carry m_nTimerFlag and
    // m_nTimer through the dialog, so pressing OK hands the stored values back.
    check(1578, QString(), 10, 0, 10)->hide();
    Place(new QLineEdit, 9255, 240, 0, 20, 12)->hide();
    Place(new QLabel(QStringLiteral("分おきにバックグラウンドでバックアップする")), 0, 262, 0, 100, 8)
        ->hide();

    Place(new QGroupBox(QStringLiteral("ナビゲーターウィンドウに表示する項目")), 0, 10, 34, 144, 72)->lower();
    const char *const rowNumbers[3] = {"１", "２", "３"};
    for (int i = 0; i < 3; ++i)
        Place(new QLabel(QString::fromUtf8(rowNumbers[i])), 1567 + i, 18, 46 + i * 12, 10, 12);
    d->list = Place(new QListWidget, 1495, 30, 46, 84, 40);
    auto *up = Place(new QPushButton(QStringLiteral("上へ")), 1095, 118, 48, 30, 14);
    auto *down = Place(new QPushButton(QStringLiteral("下へ")), 6061, 118, 66, 30, 14);
    connect(up, &QPushButton::clicked, this, [this] { moveRow(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveRow(1); });
    connect(d->list, &QListWidget::itemChanged, this, [this] {
        // A new item starts unticked, and setting its data already emits itemChanged. Without this
        // guard the handler would write 0 into m_tabShow before rebuildTabList() reads the row's
        // tick from it.
        if (d->filling)
            return;
        for (int row = 0; row < 3 && row < d->list->count(); ++row)
            m_tabShow[size_t(row)] = d->list->item(row)->checkState() == Qt::Checked ? 1 : 0;
    });

    Place(new QGroupBox(QStringLiteral("サブウィンドウに表示する項目")), 0, 160, 34, 134, 72)->lower();
    check(1581, QStringLiteral("メモ"), 168, 46, 100);
    check(1582, QStringLiteral("警告メッセージ"), 168, 58, 100);
    Place(new QLabel(QStringLiteral("┗")), 3495, 176, 70, 8, 10);
    check(1586, QStringLiteral("会計期間の最終月通知"), 186, 70, 104);
    check(1583, QStringLiteral("Harbeckからのお知らせ"), 168, 84, 110);

    check(1579, QStringLiteral("終了・ファイルを閉じた時に世代バックアップする"), 10, 112, 240);
    folderRow(9256, 1361, 124);
    Place(new QLabel(QStringLiteral("データの保存場所:")), 0, 10, 142, 120, 8);
    folderRow(9257, 1362, 152);
    Place(new QLabel(QStringLiteral("個人番号データの保存場所:")), 0, 10, 170, 120, 8);
    folderRow(9258, 1705, 180);
    Place(new QLabel(QStringLiteral("ログデータの保存場所:")), 0, 10, 198, 120, 8);
    folderRow(9259, 1706, 208);

    auto *ok = Place(new QPushButton(QStringLiteral("OK")), 1, 300, 8, 60, 16);
    auto *cancel = Place(new QPushButton(QStringLiteral("キャンセル")), 2, 300, 28, 60, 16);
    auto *help = Place(new QPushButton(QStringLiteral("ﾍﾙﾌﾟ")), 57670, 300, 48, 60, 16);
    ok->setDefault(true);
    // The members must be filled before accept(), since the caller reads them as soon as exec()
    // returns.
    connect(ok, &QPushButton::clicked, this, [this] {
        fromControls();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { OpenHelpTopic(30100); });
    connect(d->check(this, 1579), &QCheckBox::toggled, this, [this] { updateEnabling(); });
    connect(d->check(this, 1582), &QCheckBox::toggled, this, [this] { updateEnabling(); });
}

// Loads the members into the controls at each run, so values set after construction are the ones
// shown.
int COptionDialog::exec()
{
    toControls();
    rebuildTabList(0);
    // Needed besides the toggled connections: setChecked() emits nothing when a box already has
    // the wanted state.
    updateEnabling();
    return CMDialog::exec();
}

void COptionDialog::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1) {
        OpenHelpTopic(30100);
        return;
    }
    CMDialog::keyPressEvent(e);
}

// Any value other than 0 shows as ticked. fromControls() gives back only 0 or 1, so a 5 passed in
// returns as 1 after OK.
void COptionDialog::toControls()
{
    const std::pair<int, int> checks[] = {{1576, m_nMaxWindow},     {1577, m_nAsistantWindow},
                                          {1578, m_nTimerFlag},     {1581, m_nMemoWnd},
                                          {1582, m_nWarnWnd},       {1583, m_nInfoWnd},
                                          {1579, m_nEndBackupFlag}, {1586, m_nKaikeiKikanWindow}};
    for (const auto &[id, value] : checks)
        d->check(this, id)->setChecked(value != 0);
    d->edit(this, 9255)->setText(QString::number(m_nTimer));
    d->edit(this, 9256)->setText(m_strEndBackupDir);
    d->edit(this, 9257)->setText(m_strDataDirKaikei);
    d->edit(this, 9258)->setText(m_strMyNumberDir);
    d->edit(this, 9259)->setText(m_strLogDir);
    // The backup folder changes only through its 参照 button.
    d->edit(this, 9256)->setEnabled(false);
}

// Leaves out m_tabOrder and m_tabShow, which are already up to date. Text in the timer edit that
// is no number would become 0 through toInt().
void COptionDialog::fromControls()
{
    auto value = [this](int id) { return d->check(this, id)->isChecked() ? 1 : 0; };
    m_nMaxWindow = value(1576);
    m_nAsistantWindow = value(1577);
    m_nTimerFlag = value(1578);
    m_nMemoWnd = value(1581);
    m_nWarnWnd = value(1582);
    m_nInfoWnd = value(1583);
    m_nTimer = d->edit(this, 9255)->text().toInt();
    m_nEndBackupFlag = value(1579);
    auto folder = [this](int id) { return sjis::truncate(d->edit(this, id)->text(), 259); };
    m_strEndBackupDir = folder(9256);
    m_strDataDirKaikei = folder(9257);
    m_nKaikeiKikanWindow = value(1586);
    m_strMyNumberDir = folder(9258);
    m_strLogDir = folder(9259);
}

// The backup tick governs only the browse button of its folder. The warning tick governs the box
// below it and its branch mark; a disabled box keeps its tick, and that value is still saved.
void COptionDialog::updateEnabling()
{
    Control(1361)->setEnabled(d->check(this, 1579)->isChecked());
    const bool warn = d->check(this, 1582)->isChecked();
    Control(3495)->setEnabled(warn);
    Control(1586)->setEnabled(warn);
}

void COptionDialog::rebuildTabList(int selectRow)
{
    // An order value outside 0-2, or one an earlier row has, lists empty.
    bool used[3] = {false, false, false};
    // Changes the member itself: {1, 1, 5} becomes {1, -1, -1}, and after OK the caller receives
    // those -1 values. tabTitle() gives an empty title for -1.
    for (int &tab : m_tabOrder) {
        if (tab < 0 || tab > 2 || used[tab])
            tab = -1;
        else
            used[tab] = true;
    }
    d->filling = true;
    d->list->clear();
    for (int row = 0; row < 3; ++row) {
        auto *item = new QListWidgetItem(tabTitle(m_tabOrder[size_t(row)]), d->list);
        item->setData(Qt::UserRole, m_tabOrder[size_t(row)]);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(m_tabShow[size_t(row)] ? Qt::Checked : Qt::Unchecked);
    }
    d->list->setCurrentRow(selectRow);
    d->filling = false;
    // The row numbers stand beside their rows.
    for (int row = 0; row < 3; ++row) {
        // visualItemRect() counts from the list's viewport, so the list's own top and its frame
        // width are added: a list at 60 with a frame of 1 puts the number of a row at 14 at 75.
        const QRect r = d->list->visualItemRect(d->list->item(row));
        QWidget *number = Control(1567 + row);
        const int top = d->list->geometry().top() + d->list->frameWidth() + r.top();
        number->setGeometry(number->x(), top, number->width(), std::max(1, r.height()));
    }
}

// Swaps the current row with its neighbour; delta is -1 for up and 1 for down. Nothing happens
// without a current row (-1) or at the ends: row 2 moved down would be 3.
void COptionDialog::moveRow(int delta)
{
    const int row = d->list->currentRow();
    const int other = row + delta;
    if (row < 0 || other < 0 || other > 2)
        return;
    // Order and tick are swapped together so that the tick follows its tab. Rebuilding with the
    // other row selected lets the user press the button again to move the same tab further.
    std::swap(m_tabOrder[size_t(row)], m_tabOrder[size_t(other)]);
    std::swap(m_tabShow[size_t(row)], m_tabShow[size_t(other)]);
    rebuildTabList(other);
}

void COptionDialog::browse(int buttonId)
{
    for (const FolderButton &f : kFolderButtons) {
        if (f.button != buttonId)
            continue;
        QLineEdit *edit = d->edit(this, f.edit);
        QFileDialog dlg(this, QString::fromUtf8(f.title), edit->text());
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOption(QFileDialog::ShowDirsOnly);
        UseProgramFileDialog(dlg);
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) {
            // The members take the controls as they stand before the new folder is entered. The
            // new folder reaches its member at the next fromControls(), from OK or a later browse.
            fromControls();
            edit->setText(sjis::truncate(dlg.selectedFiles().first(), 259));
        }
        return;
    }
}
