// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/statements/TVROutputYoteihyou.h"

#include <QApplication>
#include <QDateTime>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>

#include "assetlist/SisanListPrintout.h"
#include "controls/ExTreeComboBox.h"
#include "ledger/BumonMas.h"
#include "platform/excel/Excel.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"
#include "printing/ExcelFileDialog.h"
#include "printing/PrintDCEX.h"
#include "reports/statements/StatementDepartment.h"
#include "reports/statements/Yoteihyou.h"
#include "session/AppData.h"
#include "session/DateHelpers.h"

namespace {

// Controls are looked up by their id written as a decimal object name, so this number both places
// the years edit and finds it again. It also stands as a literal in the list below, and the two
// must agree.
constexpr int kYearsEdit = 9255;
// The controls only the forecast uses (greyed for the shortfall statement).
constexpr int kForecastOnly[] = {2894, 2484, 2487, 2909, 7061, 7062, 1211, 1213, 1214, 6023, 9255, 6024};

// For such a company the form hides the choice of kind, and IsShortfall answers false whatever
// kind is stored.
bool isKojin()
{
    return AppData().m_companyInfo.isKojin();
}

// An amount text as a number for the workbook ("1,234" → "1234"): an
// optional minus, one to three digits, then groups of a comma and three
// digits.
QString excelText(const QString &text)
{
    const qsizetype n = text.size();
    qsizetype i = n > 0 && text[0] == u'-' ? 1 : 0;
    const qsizetype first = i;
    while (i < n && text[i] >= u'0' && text[i] <= u'9')
        ++i;
    const qsizetype lead = i - first;
    // Fewer than four digits ("123"), a longer unbroken run ("1234") and plain words come back
    // unchanged.
    if (lead < 1 || lead > 3 || i == n)
        return text;
    // Each step takes one comma and three digits. In "-1,234,567" the groups start at 2 and 6 and
    // the walk ends at 10, the length. "1,23" has only three characters left at its comma and is
    // returned as it is.
    for (; i < n; i += 4) {
        if (n - i < 4 || text[i] != u',')
            return text;
        for (qsizetype k = i + 1; k < i + 4; ++k)
            if (text[k] < u'0' || text[k] > u'9')
                return text;
    }
    return QString(text).remove(u',');
}

} // namespace

// The shared options come from the base form, which keeps them in the profile section named here.
// This constructor adds only the report kind and the number of years. Stored values are applied
// later, in OnInitialUpdate.
CTVROutputYoteihyouView::CTVROutputYoteihyouView(QWidget *parent)
    : CTVROutputGetugakuView(QStringLiteral("OutputYoteihyou"), 44, parent)
{
    auto label = [this](int id, const QString &text, int x, int cx) { PlaceControl(new QLabel(text), id, x, 10, cx, 10); };
    label(6022, QStringLiteral("種別"), 4, 32);
    for (int kind = 0; kind < 2; ++kind) {
        auto *r = new QRadioButton(kind == 0 ? QStringLiteral("減価償却予定表") : QStringLiteral("過年度償却不足額明細"));
        // Qt would otherwise make radio buttons of one parent exclude each other, unchecking those
        // of other pairs on the form. SetReportKind therefore sets both buttons of this pair
        // itself.
        r->setAutoExclusive(false);
        PlaceControl(r, kind == 0 ? 7105 : 7106, 48, 8 + 16 * kind, 100, 12);
        // The clicked signal does not fire on setChecked, so SetReportKind can set the buttons
        // without calling itself again.
        connect(r, &QRadioButton::clicked, this, [this, kind] { SetReportKind(kind); });
    }
    label(6023, QStringLiteral("表示年数"), 172, 40);
    auto *years = new QLineEdit(QStringLiteral("10"));
    // The validator accepts zero and negative numbers too. The range used for the report is
    // applied in GetYearCount.
    years->setValidator(new QIntValidator(-999, 999, years));
    years->setAlignment(Qt::AlignRight);
    PlaceControl(years, kYearsEdit, 216, 8, 24, 12);
    label(6024, QStringLiteral("年"), 244, 20);
}

QLineEdit *CTVROutputYoteihyouView::yearsEdit() const
{
    return findChild<QLineEdit *>(QString::number(kYearsEdit));
}

QString CTVROutputYoteihyouView::ReportName() const
{
    // The name is the forecast's for either kind; ExportExcel chooses its own by kind.
    return QStringLiteral("減価償却予定表");
}

void CTVROutputYoteihyouView::OnInitialUpdate()
{
    // The form's own options and the kind written in one go.
    const bool held = options().Hold();
    // The stored kind is taken before the base form sets itself up and applied after it, with the
    // forecast, kind 0, as the default.
    const int kind = options().Get(QStringLiteral("rad_syubetsu"), QStringLiteral("0"));
    CTVROutputGetugakuView::OnInitialUpdate();
    if (isKojin())
        for (int id : {6022, 7105, 7106})
            findChild<QWidget *>(QString::number(id))->hide();
    // The number of years is not read from the options, so each opening starts at 10.
    yearsEdit()->setText(QStringLiteral("10"));
    SetReportKind(kind);
    // Only a hold obtained by this call is committed, after SetReportKind has stored the kind.
    if (held)
        options().Commit();
}

// Any kind other than 0 counts as the shortfall statement. The kind is stored on each call, also
// when it is unchanged.
void CTVROutputYoteihyouView::SetReportKind(int kind)
{
    findChild<QRadioButton *>(QStringLiteral("7105"))->setChecked(kind == 0);
    findChild<QRadioButton *>(QStringLiteral("7106"))->setChecked(kind != 0);
    store("rad_syubetsu", kind);
    // Here the report is the forecast whatever the stored kind, so its controls must not be
    // greyed.
    if (isKojin())
        return;
    for (int id : kForecastOnly)
        findChild<QWidget *>(QString::number(id))->setEnabled(kind == 0);
}

// The company is tested as well as the button, because a stored kind can still check the hidden
// button.
bool CTVROutputYoteihyouView::IsShortfall() const
{
    return !isKojin() && isChecked(7106);
}

int CTVROutputYoteihyouView::GetYearCount()
{
    bool ok = false;
    int years = yearsEdit()->text().trimmed().toInt(&ok);
    // Empty or unreadable text counts as 1 year. A typed 150 becomes 99 and -5 becomes 1, and the
    // edit then shows the number really used.
    years = Yoteihyou::ClampYearCount(ok ? years : 1);
    yearsEdit()->setText(QString::number(years));
    return years;
}

// Gathers the form into one set of options and rebuilds m_rowsL, m_sections and the width mode
// together, but only when the key made from those options has changed. An option added here must
// also go into the key, or a change to it would leave old rows standing.
void CTVROutputYoteihyouView::BuildForecastRows(bool bForExport)
{
    auto *doc = static_cast<CStatementDoc *>(GetDocument());
    const CompanyInfo &company = AppData().m_companyInfo;
    Yoteihyou::BuildOptions o;
    o.shortfall = IsShortfall();
    o.fixed = isChecked(1175);
    o.deferred = isChecked(1200);
    // These three options are true when the named button is not checked.
    o.cumulative = !isChecked(2484);
    o.byAccount = !isChecked(2488);
    o.byServiceDate = !isChecked(2490);
    o.totalsOnly = isChecked(7062);
    o.categoryTotals = isChecked(1213);
    o.tokurei = isChecked(1211);
    o.disposed = isChecked(1214);
    o.kojin = company.isKojin();
    o.income = {isChecked(9477), isChecked(9478), isChecked(9479), isChecked(9480), isChecked(9481)};
    o.western = IsWesternCalendar();
    o.forExport = bForExport;
    o.years = GetYearCount();
    o.fiscalStart = company.periodStart;
    o.fiscalEnd = company.periodEnd;
    // The height comes from the paper now set, so a paper change that alters it also changes the
    // key.
    o.bodyHeight = SisanPrintBody(printContext()).height();
    o.attributes = &doc->m_attributes;
    o.lifeData = &doc->m_lifeData;
    bool common = false;
    const CBumonData *department = SelectedStatementDepartment(departmentCombo(), &common);
    // The register and its attributes are the document's, read when the
    // screen opened: the same options over the same masters give the rows
    // already built (a second export, or a print after a print).
    QByteArray key = StatementMasterStamp(o.byAccount);
    // Each flag adds exactly one character in a fixed order, so no separator is needed between
    // them. forExport is among them, so going from print to export builds the rows again.
    for (const bool b : {o.shortfall, o.fixed, o.deferred, o.cumulative, o.byAccount, o.byServiceDate, o.totalsOnly,
                         o.categoryTotals, o.tokurei, o.disposed, o.kojin, o.western, o.forExport, common})
        key += b ? '1' : '0';
    for (const bool b : o.income)
        key += b ? '1' : '0';
    // Numbers vary in length and so each gets a comma: 10 years from 20240401 add ",10,20240401".
    // The department is told by its address, and null gives 0.
    for (const qlonglong n : {qlonglong(o.years), qlonglong(o.fiscalStart), qlonglong(o.fiscalEnd),
                              qlonglong(o.bodyHeight), qlonglong(quintptr(department))})
        key += ',' + QByteArray::number(n);
    if (key == m_rowsKey)
        return;
    // Cleared first and set again only after the build, so a build that does not finish cannot
    // pass for a complete one.
    m_rowsKey.clear();
    // The filter and labels are made only for a real rebuild. The choices they follow, the
    // department, the common flag and byAccount, are already in the key.
    o.departmentFilter = StatementDepartmentFilter(department, common);
    o.groupLabel = StatementGroupLabels(doc->m_lifeData, o.byAccount);
    m_nForecastWidthMode = Yoteihyou::BuildRows(m_rowsL, doc->m_assets, o, m_sections);
    m_rowsKey = key;
}

// Page 0 is asked for only to get the page count. DrawPrintPage draws whatever stands in m_rowsL,
// and an export leaves its own rows there, so this must run before pages are drawn.
int CTVROutputYoteihyouView::PreparePages()
{
    BuildForecastRows(false);
    int pages = 0;
    FindStatementPage(m_rowsL, 0, &pages);
    return pages;
}

void CTVROutputYoteihyouView::DrawPrintPage(QPainter &dc, int page)
{
    CPrintDCEX &pdc = printContext();
    const QRect body = SisanPrintBody(pdc);
    pdc.SetFormOrigin(0, 0);
    dc.fillRect(QRect(0, 0, pdc.PaperWidth(), pdc.PaperHeight()), Qt::white);
    dc.setBackgroundMode(Qt::TransparentMode);
    // A page without rows gives a negative index; it is still painted white and gets its header
    // and footer.
    const int first = FindStatementPage(m_rowsL, page);
    if (first >= 0) {
        const QFont savedFont = dc.font();
        const QPen savedPen = dc.pen();
        // The section number is carried by the rows themselves, and the page's first row decides
        // the title.
        const int section = int(m_rowsL.GetAt(first)->m_nFlags);
        const QString department = StatementUsesDepartments() && departmentCombo()->currentIndex() >= 0
                                       ? departmentCombo()->currentText()
                                       : QString();
        const bool shortfall = IsShortfall();
        DrawStatementTitleBlock(dc, body, pdc.VScale(), Yoteihyou::SectionTitle(section, shortfall), 64, department,
                                166, AppData().m_companyInfo.periodStart, AppData().m_companyInfo.periodEnd, 126);
        DrawStatementGrid(dc, pdc.VScale(), m_rowsL, first, body.left(), body.top() + Yoteihyou::kTitleHeight,
                          Yoteihyou::ColumnWidths(shortfall, body.width()), Yoteihyou::kRowHeight,
                          m_nForecastWidthMode == 12);
        // The pen and font go back before the header and footer are drawn, so the grid's settings
        // do not reach them.
        dc.setPen(savedPen);
        dc.setFont(savedFont);
    }
    // This follows the body, which is drawn from the form origin 0, 0 set above.
    pdc.PrepareDC(&dc, false);
    pdc.PrintHeaderFooter(page);
}

void CTVROutputYoteihyouView::ExportExcel()
{
    // The clamped number is written back to the edit, so BuildForecastRows later reads the same
    // one and the columns below match its rows.
    const int years = GetYearCount();
    const bool shortfall = IsShortfall();
    CExcelFileDialog fileDialog(this);
    fileDialog.SetReportName(shortfall ? QStringLiteral("過年度減価償却不足額明細") : QStringLiteral("減価償却予定表"));
    if (fileDialog.DoModal() != IDOK)
        return;
    const int mode = fileDialog.GetMode();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // 新規 builds a new workbook that replaces the file only once saved.
    CExcel excel(fileDialog.GetFilePath(), mode == 0);
    if (!excel.Open()) {
        // The wait cursor is set by now, so each way out from here has to restore it.
        QApplication::restoreOverrideCursor();
        return;
    }
    // Rows written top to bottom, nothing merged.
    excel.SetRowsStraightOut(true);
    BuildForecastRows(true);
    const QStringList block = StatementExcelBlock(SelectedStatementDepartment(departmentCombo()));
    QStringList existing;
    // Sheets are numbered from 1, and the walk ends at the first number that cannot be selected.
    for (int n = 1; excel.SelectSheet(n); ++n) {
        existing << excel.GetSheetName();
        excel.FlushCells();
    }
    // Added sheets follow those present: with three in the workbook the first new one is number 4.
    int sheet = mode == 0 ? 1 : existing.size() + 1;
    const int total = Yoteihyou::TotalColumn(years);
    struct Column {
        int column;
        int line; // 0 A, 1 B, 2 both joined
        bool right;
    };
    std::vector<Column> columns;
    if (shortfall) {
        // Columns 3 and 5 hold separate values on their two lines, so each is spread over two
        // worksheet columns.
        columns = {{0, 2, true},  {1, 2, false}, {2, 2, false}, {3, 0, true},  {3, 1, true}, {4, 2, true},
                   {5, 0, false}, {5, 1, false}, {6, 2, true},  {7, 2, true},  {8, 2, true}};
    } else {
        // Ten years give columns 0 to 11 and then the total, 13 in all, on worksheet columns B to
        // N. Only column 1 is left-aligned.
        for (int c = 0; c < years + 2; ++c)
            columns.push_back({c, 2, c != 1});
        columns.push_back({total, 2, true});
    }
    const QString standard = QStringLiteral("G/標準");
    for (int section = 0; section < 2; ++section) {
        if (!m_sections[section])
            continue;
        // Sheets already written are still saved when a further one cannot be added.
        if (!AddStatementSheet(excel, mode, &sheet, Yoteihyou::SectionTitle(section, shortfall), existing))
            break;
        excel.SetColumnWidth(QStringLiteral("A1"), 40);
        // The name is read back from the workbook, so the cell shows the one the sheet really has.
        excel.SetCell(QStringLiteral("A1"), QStringLiteral("帳票名：") + excel.GetSheetName());
        for (int r = 0; r < block.size(); ++r)
            excel.SetCell(CExcel::CellName(1, r + 2), block[r]);
        for (size_t c = 0; c < columns.size(); ++c)
            excel.SetColumnWidth(CExcel::CellName(int(c) + 2, 11), c == 0 ? 7 : c == 1 ? 29 : 15);
        int line = 11;
        for (int i = 0; i < m_rowsL.GetCount(); ++i) {
            const CTVROutputMeisaiRecL *row = m_rowsL.GetRecL(i);
            // Both sections share one list, and page ends take no line on a sheet.
            if (int(row->m_nFlags) != section || row->m_nKind == Yoteihyou::kPageEnd)
                continue;
            // A blank row writes no cells but still moves down one line.
            if (row->m_nKind != Yoteihyou::kBlank) {
                const int k = row->m_nKind;
                const bool grey = k == 0 || k == 1 || k == 4 || k == 7 || k == 10;
                for (size_t c = 0; c < columns.size(); ++c) {
                    const Column &col = columns[c];
                    // The cells lie in pairs: line A of column n at 2n, line B at 2n + 1.
                    const CTVROutputMeisaiCell &a = row->m_Cells[2 * col.column];
                    const CTVROutputMeisaiCell &b = row->m_Cells[2 * col.column + 1];
                    QString text = col.line == 0 ? a.m_strText : col.line == 1 ? b.m_strText : a.m_strText + b.m_strText;
                    // "(1,234)" loses its brackets here so that excelText can turn it into 1234;
                    // with them it would stay text. An empty "()" is two bytes long and is left
                    // alone.
                    if (shortfall && col.column == 3 && col.line == 0 && sjis::byteLength(text) >= 3 &&
                        text.startsWith(u'(') && text.endsWith(u')'))
                        text = text.mid(1, text.size() - 2);
                    const int x = int(c) + 2;
                    // The cell's own background (grey and white read the
                    // same as 0xBBGGRR).
                    excel.m_nBackColor = grey ? 0xE0E0E0 : 0xFFFFFF;
                    excel.SetCellEx(x, line, excelText(text), col.right ? xlRight : xlLeft, standard);
                    excel.DrawFrame(x, line, x, line, 0);
                }
            }
            ++line;
        }
        // The colour stays set from cell to cell, so it is cleared before the next sheet begins.
        excel.m_nBackColor = 0;
        excel.FreezePanes(4, 12);
        excel.FlushCells();
    }
    excel.SaveAndClose();
    QApplication::restoreOverrideCursor();
}

CTVRBaseFrm *CreateOutputYoteihyouScreen()
{
    // The screen uses the monthly table's document class. The view's set-up is passed as a
    // callback, since the new view is not yet joined to its document here.
    auto *view = new CTVROutputYoteihyouView;
    return CreateStatementScreen(new CTVROutputGetugakuDoc, new CStatementFrm(QStringLiteral("減価償却予定表"), 30300, true),
                                 view, [view] { view->OnInitialUpdate(); });
}
