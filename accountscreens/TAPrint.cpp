// SPDX-License-Identifier: GPL-3.0-or-later
#include "accountscreens/TAPrint.h"

#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "accounts/TAListRows.h"
#include "accounts/TATreeNode.h"
#include "accountscreens/TAPrintingDlg.h"
#include "assetlist/SisanListPrintout.h"
#include "framework/StringTable.h"
#include "ledger/KanjouMas.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"
#include "printing/FontFaces.h"
#include "printing/PdfFileStage.h"
#include "printing/PrintDCEX.h"
#include "printing/PrinterDefaults.h"
#include "session/AppData.h"

namespace {

// The list printout's columns: heading, width in thousandths of the table
// and alignment.
struct ListColumn {
    const char16_t *heading;
    int width;
    unsigned align;
};
// The widths add up to 1000, the full table. The count of ten is built into DrawListPage through
// its eleven edges and ten texts, so a change of columns has to be made there too.
constexpr ListColumn kListColumns[10] = {
    {u"ｺｰﾄﾞ", 65, DT_RIGHT},    {u"勘定科目", 300, DT_LEFT}, {u"ｻｰﾁｷｰ", 110, DT_LEFT},
    {u"貸借", 65, DT_CENTER},    {u"消借", 70, DT_CENTER},   {u"借方税率", 75, DT_CENTER},
    {u"消貸", 70, DT_CENTER},    {u"貸方税率", 75, DT_CENTER}, {u"事業区分", 110, DT_CENTER},
    {u"補助", 60, DT_CENTER},
};

// Slots left for the page: the quotient less 2 from 5 on, at least 1.
int UsableRows(int quotient)
{
    // 30 gives 28, 5 gives 3 and 4 stays 4. The result is never below 1, which PagesFor relies on
    // when it divides.
    if (quotient >= 5)
        quotient -= 2;
    return std::max(1, quotient);
}

int PagesFor(int totalRows, int rowsPerPage)
{
    // Rounds up: 57 rows at 28 a page give (57 + 27) / 28 = 3 pages. No rows give no page.
    return (totalRows + rowsPerPage - 1) / rowsPerPage;
}

// Saves and restores what the page routines change on the painter.
class PainterState {
public:
    // The save here is paired with the restore in the destructor, so pen, brush and font go back
    // however the drawing routine ends. Copying is disabled because a second object would restore
    // twice.
    PainterState(QPainter &painter, const QFont &font) : m_painter(painter)
    {
        m_painter.save();
        m_painter.setBackgroundMode(Qt::TransparentMode);
        m_painter.setPen(QPen(Qt::black, 1));
        m_painter.setBrush(Qt::NoBrush);
        m_painter.setFont(font);
    }
    ~PainterState() { m_painter.restore(); }
    PainterState(const PainterState &) = delete;
    PainterState &operator=(const PainterState &) = delete;

private:
    QPainter &m_painter;
};

QFont PageFont(int height)
{
    return MakePrintFont(AppData().m_strFontFace, height, 400, false);
}

} // namespace

QString TAPrintOptionKey(int option)
{
    return QStringLiteral("CTAPrint_%1").arg(option, 4, 10, QLatin1Char('0'));
}

// An option that was never stored reads as 0. The row builders compare with 1, so it counts as
// off.
int GetTAPrintOption(int option)
{
    return CProfile().GetProfileInt(kProfileWindowSection, TAPrintOptionKey(option), 0);
}

void SetTAPrintOption(int option, int value)
{
    CProfile().WriteProfileInt(kProfileWindowSection, TAPrintOptionKey(option), value);
}

// True when a later sibling of the node is drawn as one (a 当期製品製造原価
// or total line is not): the node's connector goes on down.
bool TreeLineContinues(const CTATreeNode *node)
{
    // Siblings are passed over until the node itself is met; after that, one drawn sibling is
    // enough. A node without a parent has no siblings and gives false.
    const CTATreeNode *parent = node->m_pParent;
    if (!parent)
        return false;
    bool after = false;
    for (const auto &c : parent->Children()) {
        if (c.get() == node) {
            after = true;
            continue;
        }
        if (after && !(c->m_nKind & (TANODE_COGM | TANODE_TOTAL)))
            return true;
    }
    return false;
}

QRect AccountPrintBody(const CPrintDCEX &dc)
{
    // The body every list report lays its rows out in.
    return SisanPrintBody(dc);
}

// Collects the nodes for the tree printout. Root and groups are always included, accounts and
// their 補助 lines by option. Without a start node the rows stay empty, yet the heading slots still
// make up at least one page.
void BuildTreePrintRows(TAPrintRows *out, CTATreeNode *start, const QRect &body)
{
    int mask = TANODE_ROOT | kTANodeGroups;
    if (GetTAPrintOption(TAPRINT_TREE_ACCOUNTS) == 1)
        mask |= kTANodeAccounts;
    if (GetTAPrintOption(TAPRINT_TREE_HOJO) == 1)
        mask |= TANODE_HOJO;
    out->rows.clear();
    if (start)
        start->Collect(&out->rows, mask, true, -1);
    out->rowHeight = 60;
    out->rowsPerPage = UsableRows(body.height() / out->rowHeight);
    // The four slots are counted but not stored in rows, so DrawTreePage has to subtract them from
    // its index. Ten nodes make 14 slots, which is two pages at 12 a page.
    out->totalRows = int(out->rows.size()) + 4; // four heading slots on page 1
    out->pageCount = PagesFor(out->totalRows, out->rowsPerPage);
    out->mode = 0;
}

// Collects the nodes for the table printout, where a null entry stands for a slot without a node.
// Unlike in the tree printout, the heading slots are stored in the rows themselves, so
// DrawListPage needs no offset.
void BuildListPrintRows(TAPrintRows *out, CTATreeNode *start, const QRect &body)
{
    const bool breaks = GetTAPrintOption(TAPRINT_LIST_BREAKS) == 1;
    int mask = kTANodeAccounts;
    if (GetTAPrintOption(TAPRINT_LIST_HOJO) == 1)
        mask |= TANODE_HOJO;
    if (breaks)
        mask |= TANODE_LEAFGROUP;
    std::vector<CTATreeNode *> nodes;
    if (start)
        start->Collect(&nodes, mask, true, -1);
    // Held to at least 1 because the body height is divided by it next.
    out->rowHeight = std::max(1, body.width() / 30);
    out->rowsPerPage = UsableRows(body.height() / out->rowHeight);
    const int perPage = out->rowsPerPage;
    // Five blank slots carry a page's title and headings.
    out->rows.clear();
    // Without page breaks the title and headings come once, at the top of the first page. With
    // breaks, five blanks go in ahead of each leaf group instead.
    if (!breaks)
        out->rows.assign(5, nullptr);
    for (CTATreeNode *n : nodes) {
        if (breaks && n->m_nKind == TANODE_LEAFGROUP)
            out->rows.insert(out->rows.end(), 5, nullptr);
        out->rows.push_back(n);
    }
    if (breaks) {
        // Each group's last row is followed by blanks to the end of its
        // page, so that the next group's heading opens a page.
        std::vector<CTATreeNode *> paged;
        for (size_t i = 0; i < out->rows.size(); ++i) {
            CTATreeNode *n = out->rows[i];
            paged.push_back(n);
            // A row ends its group when nothing follows or when the next entry is one of the
            // blanks put ahead of the next group.
            const bool groupEnds = i + 1 == out->rows.size() || !out->rows[i + 1];
            if (n && groupEnds) {
                // At 28 slots a page, a group of 5 blanks, its own line and 10 accounts uses 16,
                // so 12 blanks are added. A remainder of 0 means the page is just full, and
                // padding would add an empty one.
                const int used = int(paged.size()) % perPage;
                if (used != 0)
                    paged.insert(paged.end(), size_t(perPage - used), nullptr);
            }
        }
        out->rows = std::move(paged);
    }
    out->totalRows = int(out->rows.size());
    out->pageCount = PagesFor(out->totalRows, perPage);
    out->mode = 1;
}

// Draws one page of the table by looking at each slot in turn. A slot with a node becomes a ruled
// account line or a grey group band; a blank slot is a heading or an empty ruled row, depending on
// its place on the page.
void DrawListPage(const TAPrintRows &rows, int page, QPainter &painter, CPrintDCEX &dc, const QRect &rect)
{
    const int rowH = rows.rowHeight;
    painter.fillRect(rect, Qt::white);
    // The table: one row height below the top, a fortieth of the width in
    // from either side.
    const int inset = rect.width() / 40;
    const int tableLeft = rect.left() + inset;
    const int tableTop = rect.top() + rowH;
    const int tableWidth = rect.width() - 2 * inset;

    PainterState state(painter, PageFont(rowH * 50 / 100));
    int edges[11];
    edges[0] = 0;
    for (int c = 0; c < 10; ++c)
        edges[c + 1] = edges[c] + kListColumns[c].width * tableWidth / 1000;
    // Each width is rounded down, so the columns can end short of the table. At a width of 1010
    // they add up to 1005, and half of the remaining 5, rounded down to 2, moves the table right
    // to centre it.
    const int shift = tableLeft + (tableWidth - edges[10]) / 2;
    for (int &e : edges)
        e += shift;
    const auto cell = [&](int c, int top, int height) { return QRect(edges[c], top, edges[c + 1] - edges[c], height); };
    const auto frameRow = [&](int top) {
        for (int c = 0; c < 10; ++c)
            painter.drawRect(cell(c, top, rowH));
    };
    const int margin = rowH / 4;

    // Tells blanks above a page's first row, which hold title and headings, from blanks below it,
    // which are drawn as empty ruled rows.
    bool drawnRow = false;
    TAListRow row;
    for (int s = 0; s < rows.rowsPerPage; ++s) {
        const int top = tableTop + s * rowH;
        const int index = page * rows.rowsPerPage + s;
        // A slot past the last row is treated like a stored blank, so the last page is ruled to
        // its end.
        CTATreeNode *node = index >= 0 && index < int(rows.rows.size()) ? rows.rows[size_t(index)] : nullptr;
        if (node) {
            drawnRow = true;
            row.Clear();
            row.m_nIndex = index;
            const bool hojo = node->m_nKind == TANODE_HOJO;
            if (hojo)
                FillHojoRowTexts(&row, node->m_pParent, node);
            else
                FillRowTexts(&row, node->m_pParent, node);
            if (hojo || (node->m_nKind & kTANodeAccounts)) {
                QString texts[10];
                // A 補助 line is read from cell set 5 and an account from set 1. It is marked 補 in
                // the code column, its own code and name share the name column, and the 貸借 column
                // stays empty.
                if (hojo) {
                    texts[0] = QStringLiteral("補");
                    texts[1] = QStringLiteral("%1 %2").arg(row.GetCell(5, 1), 4).arg(row.GetCell(5, 2));
                    texts[2] = row.GetCell(5, 3);
                    for (int c = 4; c <= 8; ++c)
                        texts[c] = row.GetCell(5, c);
                    texts[9] = row.GetCell(5, 10);
                } else {
                    for (int c = 0; c < 10; ++c)
                        texts[c] = row.GetCell(1, c + 1);
                }
                for (int c = 0; c < 10; ++c) {
                    QRect r = cell(c, top, rowH);
                    const unsigned align = kListColumns[c].align;
                    // The margin shifts just the text of left and right aligned columns. The frame
                    // below is drawn from the full cell, so neighbouring borders meet.
                    if (align == DT_RIGHT)
                        r.setRight(r.right() - margin);
                    else if (align == DT_LEFT)
                        r.setLeft(r.left() + margin);
                    dc.DrawText(CellDisplayText(texts[c]), r, align | DT_VCENTER | DT_SINGLELINE);
                    painter.drawRect(cell(c, top, rowH));
                }
            } else {
                // A group line takes the whole width as one band, with its first two texts joined.
                const QRect band(edges[0], top, edges[10] - edges[0], rowH);
                painter.fillRect(band, QColor(224, 224, 224));
                dc.DrawText(row.GetCell(1, 1) + row.GetCell(1, 2), band.adjusted(margin, 0, 0, 0),
                            DT_LEFT | DT_VCENTER | DT_SINGLELINE);
                painter.drawRect(band);
            }
        } else if (s >= 5 || drawnRow) {
            frameRow(top);
        } else if (s == 1) {
            dc.DrawText(QStringLiteral("勘定科目"), QRect(tableLeft, top, tableWidth, rowH),
                        DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        } else if (s == 3) {
            // The headings are two rows high and fill slots 3 and 4, so nothing is drawn when slot
            // 4 itself comes up. The table rows then start at slot 5.
            for (int c = 0; c < 10; ++c) {
                const QRect r = cell(c, top, 2 * rowH);
                dc.DrawText(QString::fromUtf16(kListColumns[c].heading), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
                painter.drawRect(r);
            }
        }
    }
}

void DrawTreePage(const TAPrintRows &rows, int page, QPainter &painter, CPrintDCEX &dc, const QRect &rect)
{
    const int rowH = rows.rowHeight;
    painter.fillRect(rect, Qt::white);
    PainterState state(painter, PageFont(rowH * 8 / 10));
    const int h = rowH / 2;
    // The connector column lies half a row height left of the node's text: with rows of 60, depth
    // 2 has its line at 150 and its text at 180.
    const auto connectorX = [&](int depth) { return rect.left() + (depth + 1) * rowH - h; };
    for (int s = 0; s < rows.rowsPerPage; ++s) {
        const int top = rect.top() + s * rowH;
        // On page 0 the first four slots give -4 to -1, where -3 carries the company name and -2
        // the title. At 12 slots a page, page 1 starts with node 8.
        const int index = page * rows.rowsPerPage - 4 + s;
        const QRect slot(rect.left(), top, rect.width(), rowH);
        if (index == -3) {
            dc.DrawText(sjis::decode(AppData().m_companyInfo.companyName, 41), slot.adjusted(rowH, 0, 0, 0),
                        DT_LEFT | DT_VCENTER | DT_SINGLELINE);
            continue;
        }
        if (index == -2) {
            dc.DrawText(QStringLiteral("勘定科目"), slot, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            continue;
        }
        if (index < 0 || index >= int(rows.rows.size()) || !rows.rows[size_t(index)])
            continue;
        const CTATreeNode *node = rows.rows[size_t(index)];
        const int depth = std::max(0, node->m_nDepth);
        const int textLeft = rect.left() + (depth + 1) * rowH;
        if (depth > 0) {
            const int x = connectorX(depth);
            painter.drawLine(x, top + h, textLeft, top + h);
            // The line from the middle up to the top of the slot meets the one coming down from
            // the row above. It goes on to the bottom just when another sibling follows.
            painter.drawLine(x, top + h, x, top);
            if (TreeLineContinues(node))
                painter.drawLine(x, top + h, x, top + rowH);
        }
        // Draws the lines of the ancestors that pass this row: each one with a later sibling gets
        // a full-height line in its own column, so its connector is not broken by the rows of its
        // descendants.
        for (const CTATreeNode *a = node->m_pParent; a && a->m_nDepth >= 0; a = a->m_pParent)
            if (TreeLineContinues(a)) {
                const int x = connectorX(a->m_nDepth);
                painter.drawLine(x, top, x, top + rowH);
            }
        QString text = node->GetText();
        // The code is padded on the left to four characters, so 12 is preceded by two blanks and
        // names line up better.
        if (node->m_nKind & kTANodeAccounts)
            text = QStringLiteral("%1 %2").arg(node->Account() ? node->Account()->codeText : QString(), 4).arg(text);
        dc.DrawText(text, QRect(textLeft, top, rect.left() + rect.width() - textLeft, rowH), DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
}

void DrawAccountPage(const TAPrintRows &rows, int page, QPainter &painter, CPrintDCEX &dc)
{
    // The page is drawn in paper coordinates, the header and footer from
    // the margins as every report has them.
    dc.PrepareDC(&painter, true);
    dc.SetFormOrigin(0, 0);
    const QRect body = AccountPrintBody(dc);
    if (rows.mode == 0)
        DrawTreePage(rows, page, painter, dc, body);
    else
        DrawListPage(rows, page, painter, dc, body);
    // The origin was set to (0, 0) for the body, so the context is prepared again before the
    // header and footer are drawn.
    dc.PrepareDC(&painter, true);
    // Pages are counted from 0 here and printed from 1.
    dc.PrintHeaderFooter(page + 1);
}

// Prints one page per call and returns true once the last is done, which makes it usable as the
// progress dialog's page callback. QPrinter starts out on its first page, so a new one is asked
// for just from the second call on.
bool PrintAccountPage(AccountPrintJob *job)
{
    if (job->printed > 0 && job->newPage)
        job->newPage();
    DrawAccountPage(*job->rows, job->printed, *job->painter, *job->dc);
    ++job->printed;
    if (job->progress)
        job->progress->SetPageText(QStringLiteral("ページ %1").arg(job->printed));
    return job->printed >= job->pageCount;
}

bool PrintAccountList(const TAPrintRows &rows, CPrintDCEX &dc, QWidget *parent)
{
    const QString docName = QString::fromUtf16(kAccountPrintJobName);
    const CPrinterDefaults *defaults = GetAppDevMode();
    // A queue that is gone (or a printer that cannot start) would take a
    // job that goes nowhere: say so and print nothing.
    const auto noPrinter = [] {
        TvrMessageBox(QStringLiteral("プリンターに印刷できませんでした。プリンターの設定を確認してください。"), LoadString(128),
                      MB_OK | MB_ICONWARNING);
        return false;
    };
    // The queue is looked up by name, so PDF output and an empty printer name skip this test.
    if (!defaults->isPdf() && !defaults->printerName.isEmpty() &&
        QPrinterInfo::printerInfo(defaults->printerName).isNull())
        return noPrinter();
    QPrinter printer(QPrinter::HighResolution);
    if (!defaults->PreparePrinter(printer, docName))
        return false; // no PDF file chosen
    // Created once PreparePrinter has set up the output and before painting starts. Commit is
    // called after painter.end(), when the document is complete.
    CPdfFileStage file(printer);
    QPainter painter;
    if (!printer.isValid() || !painter.begin(&printer))
        return noPrinter();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    AccountPrintJob job;
    // The job holds pointers and references to locals of this function. That works because
    // progress.exec() returns only when the dialog is finished, so no page is printed after they
    // are gone.
    job.pageCount = rows.pageCount;
    job.rows = &rows;
    job.painter = &painter;
    job.dc = &dc;
    job.newPage = [&printer] { printer.newPage(); };
    {
        // The dialog lives in this inner block, so it is gone before the painter ends and any
        // error message appears.
        CTAPrintingDlg progress(parent);
        const QString port = defaults->isPdf() ? file.Target()
                                               : QPrinterInfo::printerInfo(printer.printerName()).location();
        progress.SetTexts(LoadString(128), docName, defaults->isPdf() ? defaults->printerName : printer.printerName(), port);
        progress.SetPageCallback([&job] { return PrintAccountPage(&job); });
        job.progress = &progress;
        progress.exec();
    }
    // A cancelled job still ends: the pages printed so far come out.
    painter.end();
    QApplication::restoreOverrideCursor();
    // With no page printed there is nothing to commit, and the function returns false without a
    // message. A failed commit shows its error and also counts as not printed.
    if (QString error; job.printed > 0 && !file.Commit(&error)) {
        TvrMessageBox(error, LoadString(128), MB_OK | MB_ICONERROR);
        return false;
    }
    return job.printed > 0;
}
