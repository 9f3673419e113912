// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LogDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>

#include "session/AppData.h"
#include "app/MainFrame.h"
#include "session/OperationLog.h"
#include "framework/StringTable.h"
#include "app/TavroApp.h"
#include "platform/prompt/MessageBox.h"
#include "printing/PrintDCEX.h"
#include "printing/PrintJob.h"

namespace {
// Shows the operation log in groups and prints the listed rows. The constructor re-reads the log
// and maps command ids to menu names; BuildGroups then files row positions under a display text,
// and ListGroup turns the selected group into table rows through RowTexts and the filter. Printing
// takes its text from the table cells, so paper follows the screen. The stored positions point
// into the log's rows, so BuildGroups has to run again after any re-read.
const char16_t *const kColumns[] = {u"メニュー", u"作業", u"時間", u"USER", u"伝票日付", u"伝票ｺｰﾄﾞ", u"コメント"};
// Shares its index with kColumns and kPrintX; the loops run to 7, so a new column means changing
// all three arrays, the loop bounds and RowTexts together.
constexpr int kWidths[] = {80, 60, 120, 60, 70, 60, 300};
// Printed column boxes (0.1 mm) of the seven columns.
constexpr int kPrintX[][2] = {{50, 240}, {250, 440}, {450, 640}, {650, 840}, {850, 940}, {950, 1040}, {1050, 1950}};
// With 60 units a row starting at 300, the 38th row ends at 300 + 60 * 38 = 2580; a larger count
// prints lower on the sheet.
constexpr int kRowsPerPage = 38;
} // namespace

CLogDialog::CLogDialog(QWidget *parent) : CMDialog(parent)
{
    setWindowTitle(QStringLiteral("ログ一覧"));
    SetTemplateSize(563, 434);
    m_grouping = Place(new QComboBox, 1234, 7, 7, 104, 14);
    m_groups = Place(new QListWidget, 1495, 7, 27, 103, 379);
    // Sorted by label text. The zero-padded year-month-day form makes that order chronological for
    // dates too.
    m_groups->setSortingEnabled(true);
    m_list = Place(new QTableWidget(0, 7), 1496, 110, 27, 446, 379);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    QStringList headers;
    for (int c = 0; c < 7; ++c) {
        headers << QString::fromUtf16(kColumns[c]);
        m_list->setColumnWidth(c, kWidths[c]);
    }
    m_list->setHorizontalHeaderLabels(headers);
    Place(new QLabel(QStringLiteral("フィルター")), 0, 276, 10, 34, 10);
    m_filter = Place(new QLineEdit, 9255, 312, 5, 234, 14);
    auto *print = Place(new QPushButton(QStringLiteral("印刷")), 1095, 432, 413, 50, 14);
    auto *ok = Place(new QPushButton(QStringLiteral("OK")), 1, 506, 413, 50, 14);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(print, &QPushButton::clicked, this, &CLogDialog::OnPrint);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    COperationLog &log = AppData().operationLog();
    log.FreeRows();
    log.ReadAll();
    // Names come from the menu in use now, keyed by the id as decimal text. A command absent from
    // it stays unnamed, and RowTexts then rejects its rows.
    if (CTavroApp *app = TavroApp(); app && app->mainFrame()) {
        app->mainFrame()->CurrentMenu().Walk([this](const MenuItemDef &item, const QString &) {
            const QString name = CMainMenu::DisplayName(item.text);
            if (!name.isEmpty())
                m_menuNames.insert(QString::number(item.id), name);
        });
    }
    // Inserted after the walk, so these two texts replace any the menu gave for the same ids.
    m_menuNames.insert(QStringLiteral("32934"), QStringLiteral("メインメニュー"));
    m_menuNames.insert(QStringLiteral("32823"), QStringLiteral("補助簿"));
    QApplication::restoreOverrideCursor();

    // The order of the entries fixes the mode numbers 0, 1 and 2 that BuildGroups tests. The
    // signals are connected after the filling, so the first build is the explicit call below.
    m_grouping->addItems({QStringLiteral("日付別"), QStringLiteral("ユーザー別"), QStringLiteral("処理別")});
    m_grouping->setCurrentIndex(0);
    connect(m_grouping, &QComboBox::currentIndexChanged, this, &CLogDialog::BuildGroups);
    connect(m_groups, &QListWidget::currentRowChanged, this, &CLogDialog::ListGroup);
    connect(m_filter, &QLineEdit::textChanged, this, &CLogDialog::ListGroup);
    BuildGroups();
}

CLogDialog::~CLogDialog() = default;

void CLogDialog::BuildGroups()
{
    m_groups->clear();
    m_groupRows.clear();
    const int mode = m_grouping->currentIndex();
    if (mode < 0)
        return;
    const auto &rows = AppData().operationLog().rows();
    // All rows are grouped here, before the filter or the name check. A command without a name
    // gets its number as the group label.
    for (size_t i = 0; i < rows.size(); ++i) {
        const OperationLogRow &r = rows[i];
        QString key;
        if (mode == 0)
            key = QDateTime::fromSecsSinceEpoch(r.time).toString(QStringLiteral("yyyy年MM月dd日"));
        else if (mode == 1)
            key = r.userName;
        else
            key = m_menuNames.value(QString::number(uint(r.menuId)), QString::number(uint(r.menuId)));
        // operator[] creates an empty list for a new key, so emptiness marks its first row and the
        // label is added once. Rows 0, 1 and 4 of one day give one label with {0, 1, 4}.
        auto &list = m_groupRows[key];
        if (list.empty())
            m_groups->addItem(key);
        list.push_back(int(i));
    }
    m_list->setRowCount(0);
}

// Fills the texts in the order of kColumns. On false, *texts is left untouched.
bool CLogDialog::RowTexts(const OperationLogRow &r, QStringList *texts) const
{
    const auto name = m_menuNames.constFind(QString::number(uint(r.menuId)));
    if (name == m_menuNames.cend())
        return false;
    // Only journal kinds carry a slip date and code; the other kinds get empty texts. The date is
    // a yyyymmdd number: 20240305 splits into 2024, 3 and 5, and the width of 2 pads with blanks,
    // giving "2024/ 3/ 5".
    const bool journal = COperationLog::IsJournalKind(r.flag);
    *texts = {*name,
              COperationLog::KindName(r.flag),
              QDateTime::fromSecsSinceEpoch(r.time).toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")),
              r.userName,
              journal ? QStringLiteral("%1/%2/%3")
                            .arg(r.sDate / 10000)
                            .arg(r.sDate / 100 % 100, 2)
                            .arg(r.sDate % 100, 2)
                      : QString(),
              journal ? QString::number(r.sCode) : QString(),
              r.comment};
    return true;
}

// Runs on a change of group and on each edit of the filter, rebuilding the table from nothing both
// times.
void CLogDialog::ListGroup()
{
    m_list->setRowCount(0);
    const QListWidgetItem *current = m_groups->currentItem();
    if (!current)
        return;
    // The label is the map key itself, so the lookup does not depend on the sorted position in the
    // list.
    const auto it = m_groupRows.find(current->text());
    if (it == m_groupRows.end())
        return;
    const QString filter = m_filter->text();
    const auto &rows = AppData().operationLog().rows();
    for (int index : it->second) {
        QStringList texts;
        if (!RowTexts(rows[size_t(index)], &texts))
            continue;
        // An empty filter matches everything. Otherwise one column containing the text is enough,
        // compared case-sensitively against the displayed form, blanks in dates included.
        bool match = filter.isEmpty();
        for (const QString &t : texts)
            match = match || t.contains(filter);
        if (!match)
            continue;
        const int row = m_list->rowCount();
        m_list->insertRow(row);
        for (int c = 0; c < 7; ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            if (c == 5)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes it when the rows are cleared.
            m_list->setItem(row, c, item);
        }
    }
}

int CLogDialog::PrintPageCount() const
{
    // Rounds up: 38 rows give 75 / 38 = 1 page, 39 give 76 / 38 = 2. An empty list still counts as
    // one page, which carries just the headings.
    return std::max(1, (m_list->rowCount() + kRowsPerPage - 1) / kRowsPerPage);
}

void CLogDialog::PrintRows(CPrintDCEX &dc, QPainter &p, int page) const
{
    // Drawn in 0.1 mm from the form origin, 15 mm from the paper's corner.
    dc.SetFormOrigin(150, 150);
    const QString face = AppData().m_strFontFace;
    auto box = [](int c, int top, int height) { return QRect(kPrintX[c][0], top, kPrintX[c][1] - kPrintX[c][0], height); };
    dc.SetFont(14, face, false, true);
    dc.DrawText(QStringLiteral("ログデータ 一覧"), QRect(0, 100, 1920, 100), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.SetFont(10, face, false, false);
    for (int c = 0; c < 7; ++c)
        dc.DrawTextFit(QString::fromUtf16(kColumns[c]), DT_LEFT | DT_VCENTER | DT_SINGLELINE, face, 10, box(c, 250, 50));
    p.drawLine(20, 298, 1960, 298);
    const int total = m_list->rowCount();
    for (int k = 0; k < kRowsPerPage; ++k) {
        // Pages count from 1, so page 2 starts at row 38. The last page stops at the end of the
        // table.
        const int row = (page - 1) * kRowsPerPage + k;
        if (row >= total)
            break;
        for (int c = 0; c < 7; ++c) {
            const QTableWidgetItem *it = m_list->item(row, c);
            dc.DrawTextFit(it ? it->text() : QString(), (c == 5 ? DT_RIGHT : DT_LEFT) | DT_VCENTER | DT_SINGLELINE, face, 10,
                           box(c, 300 + 60 * k, 60));
        }
    }
    dc.PrintHeaderFooter(page);
}

void CLogDialog::OnPrint()
{
    CPrintDCEX dc;
    dc.SetPaper(9, 1);
    // Without a selected group there is nothing to print. A group whose rows are all filtered out
    // still goes on to the question.
    if (!m_groups->currentItem())
        return;
    if (TvrMessageBox(QStringLiteral("印刷を行ないます。よろしいですか？"), LoadString(128), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The lambda borrows dc by reference, so the painting has to finish before this method
    // returns.
    PrintPages(dc, QStringLiteral("Velnor ログデータ"), PrintPageCount(),
               [&](QPainter &painter, int page) { PrintRows(dc, painter, page); });
    QApplication::restoreOverrideCursor();
}
