// SPDX-License-Identifier: GPL-3.0-or-later
#include "mynumber/MyNumberLogDialog.h"

#include <algorithm>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>

#include "framework/HelpLinks.h"
#include "framework/StringTable.h"
#include "mynumber/MyNumberPasswordDialog.h"
#include "mynumber/MyNumberSession.h"
#include "platform/prompt/MessageBox.h"
#include "printing/PrintDCEX.h"
#include "printing/PrintJob.h"
#include "printing/PrinterDefaults.h"
#include "session/AppData.h"

namespace {

// Shows the session's log rows in a six-column list, narrows them by a filter text and prints what
// is listed. The constructor loads the rows into the session's log, and FillList collects pointers
// to the matching ones in m_listed, which the page count and the printing then read. The rows must
// therefore stay loaded as long as m_listed points at them. The column tables here and the texts
// from LogData2Texts share one index, so a change of column order has to be made in all of them.
const char16_t *const kTitles[6] = {u"ユーザー", u"日付", u"システム", u"メニュー", u"作業", u"情報"};
// Starting widths by the same index as kTitles; the constructor may widen column 1, so its 120 is
// a minimum.
constexpr int kWidths[6] = {100, 120, 60, 120, 90, 320};
// Printed columns, left and right edge in 0.1 mm.
constexpr int kPrintX[6][2] = {{100, 340}, {350, 690}, {700, 840}, {850, 1040}, {1050, 1290}, {1300, 1940}};

// Turns a column's two edges into a position and a width: column 1 runs from 350 to 690, so its
// rectangle starts at 350 and is 340 wide, 10 units clear of column 0.
QRect Column(int c, int top, int bottom)
{
    return QRect(kPrintX[c][0], top, kPrintX[c][1] - kPrintX[c][0], bottom - top);
}

} // namespace

CMyNumberLogDialog::CMyNumberLogDialog(QWidget *parent) : CMDialog(parent)
{
    setObjectName(QStringLiteral("658"));
    setWindowTitle(QStringLiteral("ログ"));
    SetTemplateSize(585, 314, 8);
    m_list = Place(new QTreeWidget, 1496, 6, 18, 572, 252);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setColumnCount(6);
    QStringList titles;
    for (int c = 0; c < 6; ++c)
        titles << QString::fromUtf16(kTitles[c]);
    m_list->setHeaderLabels(titles);
    for (int c = 0; c < 6; ++c)
        m_list->setColumnWidth(c, kWidths[c]);
    // The date column shows its whole text in the font the list really has.
    m_list->setColumnWidth(1, std::max(kWidths[1], m_list->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00 00:00:00")) + 16));
    Place(new QLabel(QStringLiteral("絞り込み")), 2894, 300, 276, 30, 8);
    m_filterEdit = Place(new QLineEdit, 9255, 346, 273, 192, 14);
    auto *start = Place(new QPushButton(QStringLiteral("開始")), 6061, 539, 272, 25, 16);
    auto *help = Place(new QPushButton(QStringLiteral("ﾍﾙﾌﾟ")), 57670, 7, 296, 52, 14);
    auto *print = Place(new QPushButton(QStringLiteral("印刷")), 1095, 464, 296, 52, 14);
    auto *close = Place(new QPushButton(QStringLiteral("閉じる")), 2, 524, 296, 52, 14);
    // Qt makes a dialog's push buttons auto-default, so Enter in the filter field would press one
    // of them; switching that off prevents it.
    for (QPushButton *b : {start, help, print, close})
        b->setAutoDefault(false);
    // ﾍﾙﾌﾟ and F1 open the help as every other screen does; there is no
    // topic of its own, so the index.
    connect(help, &QPushButton::clicked, this, [] { OpenHelpIndex(); });
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, [] { OpenHelpIndex(); });
    connect(start, &QPushButton::clicked, this, &CMyNumberLogDialog::OnFilter);
    connect(print, &QPushButton::clicked, this, &CMyNumberLogDialog::OnPrint);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    CLogData2List &log = MyNumberSession().log;
    // The rows belong to the session, not to this dialog, so leftovers are freed first and cannot
    // mix with what is read now.
    DeleteObArrayItems(&log.rows());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool read = log.Load();
    // Restored before the warning below, so that the message box doesn't appear under the wait
    // cursor.
    QApplication::restoreOverrideCursor();
    // A failed load only warns: the dialog still opens and lists whatever rows the log holds.
    if (!read)
        MyNumberMessage(QStringLiteral("ログ情報を読み込めませんでした。") +
                            (log.m_strLoadError.isEmpty() ? QString() : u'\n' + log.m_strLoadError),
                        MB_ICONWARNING);
    FillList();
}

// The pointers in m_listed are dropped before the rows they point at are deleted, so none is left
// dangling in between.
CMyNumberLogDialog::~CMyNumberLogDialog()
{
    m_list->clear();
    m_listed.clear();
    DeleteObArrayItems(&MyNumberSession().log.rows());
}

// Filters by m_filter, the text last accepted by OnFilter, and not by what stands in the edit
// field. List line i shows m_listed[i]; the items hold only texts, so they don't depend on the
// rows afterwards.
void CMyNumberLogDialog::FillList()
{
    m_list->clear();
    m_listed = FilterLogData2(MyNumberSession().log.rows(), m_filter);
    QList<QTreeWidgetItem *> items;
    items.reserve(qsizetype(m_listed.size()));
    for (const CLogData2Rec *rec : m_listed) {
        const auto texts = LogData2Texts(*rec);
        items << new QTreeWidgetItem(QStringList(texts.begin(), texts.end()));
    }
    m_list->addTopLevelItems(items);
    // Selects the last entry and scrolls to it. An empty result has no last item, hence the test
    // before back().
    if (!items.isEmpty()) {
        m_list->setCurrentItem(items.back());
        m_list->scrollToItem(items.back());
    }
}

void CMyNumberLogDialog::OnFilter()
{
    const QString text = m_filterEdit->text();
    // A text over the limit is refused before m_filter is touched, so the list and a later
    // printout keep the previous filter.
    if (text.size() > kMaxLogFilterChars) {
        MyNumberMessage(QStringLiteral("絞り込みの条件は%1文字以内で入力してください。").arg(kMaxLogFilterChars), MB_ICONWARNING);
        m_filterEdit->setFocus();
        return;
    }
    m_filter = text;
    FillList();
}

// Rounds up to whole pages: 40 entries give 79 / 40 = 1, 41 give 80 / 40 = 2, and an empty list
// gives 0.
int CMyNumberLogDialog::PrintPageCount() const
{
    return int((m_listed.size() + kRowsPerPage - 1) / kRowsPerPage);
}

void CMyNumberLogDialog::PrintPage(CPrintDCEX &dc, QPainter &painter, int page) const
{
    const QString face = AppData().m_strFontFace;
    dc.SetFont(14, face, false, true);
    dc.DrawText(QStringLiteral("ログデータ 一覧"), QRect(0, 100, 1920, 100), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.SetFont(9, face, false, false);
    for (int c = 0; c < 6; ++c)
        dc.DrawText(QString::fromUtf16(kTitles[c]), Column(c, 250, 300), DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    painter.drawLine(90, 300, 1960, 300);
    dc.SetFont(8, face, false, false);
    // Pages count from 1 and entries from 0, so page 2 starts at entry 40. The loop ends at a full
    // page or at the last entry, whichever comes first.
    const size_t first = size_t(page - 1) * kRowsPerPage;
    for (size_t k = 0; k < size_t(kRowsPerPage) && first + k < m_listed.size(); ++k) {
        // Lines are 60 units high. The first spans 303 to 363, just below the rule at 300, and the
        // 40th ends at 363 + 60 * 39 = 2703; a change of kRowsPerPage or of the line height moves
        // that lower edge.
        const int bottom = 363 + 60 * int(k);
        const auto texts = LogData2Texts(*m_listed[first + k]);
        // Only the first five texts are drawn at the fixed size; the sixth, in the widest column,
        // goes through DrawTextFit.
        for (int c = 0; c < 5; ++c)
            dc.DrawText(texts[size_t(c)], Column(c, bottom - 60, bottom), DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        // A long comment is drawn smaller or condensed until it fits.
        dc.DrawTextFit(texts[5], DT_LEFT | DT_VCENTER | DT_SINGLELINE, QStringLiteral("ＭＳ ゴシック"), 10,
                       Column(5, bottom - 60, bottom));
    }
    dc.PrintHeaderFooter(page);
}

void CMyNumberLogDialog::OnPrint()
{
    // The entries listed now, even when the filter was edited since.
    if (m_listed.empty())
        return;
    if (TvrMessageBox(QStringLiteral("印刷を行ないます。よろしいですか？"), LoadString(128), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CPrintDCEX dc;
    dc.SetPaper(9, 1);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool printed = PrintPages(dc, QStringLiteral("Velnor ログデータ"), PrintPageCount(),
                                    [&](QPainter &painter, int page) { PrintPage(dc, painter, page); });
    QApplication::restoreOverrideCursor();
    // Without a file chosen for the PDF printer the user cancelled; a
    // printer that would not start is said so.
    const CPrinterDefaults *printer = GetAppDevMode();
    // A failed job is reported only for a named printer that isn't the PDF one; with an empty
    // printer name nothing is shown here.
    if (!printed && !printer->isPdf() && !printer->printerName.isEmpty())
        MyNumberMessage(QStringLiteral("プリンターに印刷できませんでした。プリンターの設定を確認してください。"), MB_ICONWARNING);
}
