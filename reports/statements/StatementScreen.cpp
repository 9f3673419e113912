// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/statements/StatementScreen.h"

#include <algorithm>
#include <cmath>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFontMetrics>
#include <QPainter>

#include "ledger/LookupHelpers.h"
#include "controls/ExTreeComboBox.h"
#include "forms/CellText.h"
#include "framework/FunctionBar.h"
#include "framework/HelpLinks.h"
#include "ledger/BumonMas.h"
#include "ledger/KanjouMas.h"
#include "platform/excel/Excel.h"
#include "platform/profile/Profile.h"
#include "printing/FontFaces.h"
#include "printing/PreviewViewExORG.h"
#include "printing/PrintDCEX.h"
#include "printing/PrintJob.h"
#include "printing/RecordingSurface.h"
#include "platform/sjis/Sjis.h"
#include "reports/statements/OutputMeisai.h"
#include "reports/statements/StatementDepartment.h"
#include "session/AppData.h"
#include "session/DateHelpers.h"
#include "session/TVRDatabase.h"
#include "platform/dao/DaoLoadCheck.h"

namespace {

// Carries what the statement screens have in common: opening, stored options, print commands, the
// department choice, page drawing and the naming of workbook sheets. CreateStatementScreen() loads
// the document, hands it to the frame with the view and then runs the initial update. The frame
// turns function keys into commands for the view, which rebuilds its rows through PreparePages()
// before a preview or print and then draws them page by page. In the row lists kind 0 opens a page
// and kind 2 ends it; FindStatementPage() and DrawStatementGrid() rely on these marks.
constexpr int kScreenCmdHelp = 57670, kScreenCmdPreview = 57609, kScreenCmdSetup = 57606, kScreenCmdPrint = 57607;
constexpr int kScreenCmdExcel = 35001, kScreenCmdOptions = 35002, kScreenCmdClose = 32836;

} // namespace

// ---------------------------------------------------------------- document

bool CStatementDoc::OnNewDocument()
{
    // The chain fixes the order: orientation 1 is set before the base document opens, orientation
    // 2 only once that has succeeded. A failure at any step returns before the register is read.
    if (!printContext().SetPaper(9, 1) || !CTVRBaseDoc::OnNewDocument() || !printContext().SetPaper(9, 2))
        return false;
    LoadRegister();
    return true;
}

void CStatementDoc::LoadRegister()
{
    m_assets.RemoveAll();
    m_assets.SetTableName(CSisanDataList::kTableSisan);
    m_assets.Load();
    m_attributes.Load(nullptr);
    // The period start and the kojin flag go in before Load(), so that both are in place while the
    // life table is read.
    m_lifeData.m_nFiscalStart = AppData().m_companyInfo.periodStart;
    m_lifeData.m_nKojin = AppData().m_companyInfo.isKojin() ? 1 : 0;
    m_lifeData.Load();
}

// ---------------------------------------------------------------- options

int CStatementOptions::Get(const QString &key, const QString &defaultText, int emptyValue) const
{
    // Trimming makes a text of blanks count as empty, so it gives emptyValue too.
    const QString text = CProfile().GetProfileString(m_section, key, defaultText).trimmed();
    if (text.isEmpty())
        return emptyValue;
    // The leading sign and digits; anything else reads as 0.
    int i = 0;
    if (text[0] == u'-' || text[0] == u'+')
        ++i;
    // "12abc" reads as 12 and "-7" as -7. "abc" leaves nothing to convert and "-" only a sign;
    // both fail toInt() and read as 0, as does a number too large for an int.
    int end = i;
    // isDigit() also accepts full-width digits; the bound of 128 ends the number at the first of
    // them.
    while (end < text.size() && text[end].isDigit() && text[end].unicode() < 128)
        ++end;
    bool ok = false;
    const int value = text.left(end).toInt(&ok);
    return ok ? value : 0;
}

void CStatementOptions::Set(const QString &key, int value)
{
    // Get() reads the profile and not this queue, so a value set during a hold cannot be read back
    // before Commit().
    if (m_held) {
        m_kept.emplace_back(key, FormatIntText(value));
        return;
    }
    CProfile profile;
    // A write that succeeds also clears the message of an earlier failure.
    m_error = profile.WriteProfileString(m_section, key, FormatIntText(value)) ? QString() : profile.ErrorMessage();
}

// A nested caller gets false and must leave Commit() to the one that got true, or the outer hold
// would end too early.
bool CStatementOptions::Hold()
{
    if (m_held)
        return false;
    m_held = true;
    return true;
}

// The queue is emptied whether or not the write succeeds, so a later Commit() does not retry a
// failed batch.
bool CStatementOptions::Commit()
{
    m_held = false;
    CProfile profile;
    const bool ok = profile.WriteProfileStrings(m_section, m_kept);
    m_kept.clear();
    m_error = ok ? QString() : profile.ErrorMessage();
    return ok;
}

// ---------------------------------------------------------------- view

CPrintDCEX &CStatementView::printContext() const
{
    return GetDocument()->printContext();
}

bool CStatementView::isChecked(int id) const
{
    // Controls are found by object name, which is the id in decimal: 1175 is looked up as "1175".
    // An id with no button counts as unchecked.
    auto *b = findChild<QAbstractButton *>(QString::number(id));
    return b && b->isChecked();
}

void CStatementView::clickControl(int id)
{
    // click() emits the button's signals, so connected handlers run as they do for the user, and a
    // disabled button ignores it.
    if (auto *b = findChild<QAbstractButton *>(QString::number(id)))
        b->click();
}

void CStatementView::OnPrintPreview()
{
    CTVRBaseFrm *frm = GetParentFrame();
    if (!frm || !ReadyToPrint())
        return;
    // The rows must exist before the preview does, because its callbacks read m_nPages and draw
    // from them. Both callbacks capture this view, which therefore has to live as long as the
    // preview can paint. Unlike OnPrint(), a count of 0 still opens the preview.
    m_nPages = PreparePages();
    auto *preview = new CPreviewViewExORG(
        printContext(), [this] { return m_nPages; }, [this](QPainter &p, int page) { DrawPrintPage(p, page); });
    preview->setObjectName(QStringLiteral("StatementPreview"));
    ShowPreviewInFrame(frm, preview);
    preview->show();
    preview->setFocus();
}

void CStatementView::OnPrint()
{
    if (!ReadyToPrint())
        return;
    m_nPages = PreparePages();
    // A table without a page prints nothing.
    if (m_nPages <= 0)
        return;
    // Override cursors stack, so a return added between this call and its restore would leave the
    // wait cursor showing.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PrintPages(printContext(), ReportName(), m_nPages, [this](QPainter &p, int page) { DrawPrintPage(p, page); });
    QApplication::restoreOverrideCursor();
}

void CStatementView::OnPrinterSetup()
{
    CPrintDCEX &dc = printContext();
    dc.PrinterSetup(1);
    // The paper and orientation that were asked for are applied again, whatever the dialog has
    // changed.
    dc.SetPaper(dc.RequestedPaper(), dc.RequestedOrientation());
}

void CStatementView::OnPrintOptions()
{
    CPrintDCEX &dc = printContext();
    dc.PrintOptions(PrintOptionsTopic());
    dc.SetPaper(dc.RequestedPaper(), dc.RequestedOrientation());
}

// ---------------------------------------------------------------- frame

CStatementFrm::CStatementFrm(const QString &title, int helpTopic, bool exportKey, QWidget *parent)
    : CTVRBaseFrm(parent), m_nHelpTopic(helpTopic), m_bExportKey(exportKey)
{
    setWindowTitle(title);
}

void CStatementFrm::UpdateFunctionKeys()
{
    CFunctionBar *bar = functionBar();
    if (!bar)
        return;
    // Entry k belongs to key F(k + 1): entry 1 is F2 for the preview, entry 9 is F10 for the print
    // options. -1 marks a key without a command.
    const int keys[12] = {kScreenCmdHelp, kScreenCmdPreview, kScreenCmdSetup, kScreenCmdPrint, -1, m_bExportKey ? kScreenCmdExcel : -1,
                          -1,       -1,          -1,        kScreenCmdOptions, -1, kScreenCmdClose};
    for (int k = 0; k < 12; ++k)
        bar->SetKeyCommand(k, keys[k]);
}

CStatementView *CStatementFrm::statementView() const
{
    return qobject_cast<CStatementView *>(view());
}

bool CStatementFrm::OnCommand(int command)
{
    CStatementView *v = statementView();
    if (!v)
        return CTVRBaseFrm::OnCommand(command);
    switch (command) {
    case kScreenCmdHelp: OpenHelpTopic(m_nHelpTopic); return true;
    case kScreenCmdPreview: v->OnPrintPreview(); return true;
    case kScreenCmdPrint: v->OnPrint(); return true;
    case kScreenCmdSetup: v->OnPrinterSetup(); return true;
    case kScreenCmdOptions: v->OnPrintOptions(); return true;
    case kScreenCmdExcel:
        // Without the export key the command is reported as not handled, and the base class is not
        // asked either.
        if (!m_bExportKey)
            return false;
        v->OnExport();
        return true;
    // The close command of F12 has no case above and reaches the base class here.
    default: return CTVRBaseFrm::OnCommand(command);
    }
}

void CStatementFrm::closeEvent(QCloseEvent *e)
{
    // The view hears of the closing before the base class acts on the event, while it can still be
    // used.
    if (CStatementView *v = statementView())
        v->OnClosing();
    CTVRBaseFrm::closeEvent(e);
}

// Takes over all three objects. When null comes back they have been deleted, so the caller must
// not touch them again.
CTVRBaseFrm *CreateStatementScreen(CStatementDoc *doc, CStatementFrm *frm, CStatementView *view,
                                   const std::function<void()> &initialUpdate)
{
    // What could not be read is said once, naming the file; the screen
    // does not open over a register it could not read.
    DaoScreenLoad screenLoad(CompanyFileName(QString()));
    // Until Create() is called the three objects have no common owner, so each is deleted here by
    // itself. TellScreen() is asked only when the document has opened.
    if (!doc->OnNewDocument() || !screenLoad.TellScreen(frm->windowTitle())) {
        delete doc;
        delete frm;
        delete view;
        return nullptr;
    }
    if (!frm->Create(doc, view)) {
        delete frm; // the frame owns the document and the view by now
        return nullptr;
    }
    initialUpdate();
    return frm;
}

// ---------------------------------------------------------------- helpers

QFont StatementPrintFont(double points, double scale, bool bold, bool underline)
{
    const QString face = AppData().m_strFontFace.isEmpty() ? QStringLiteral("ＭＳ 明朝") : AppData().m_strFontFace;
    // Converts points to tenths of a millimetre, with 250 units to the inch: 14 points give 140 *
    // 25 / 72 = 48.6, which MulDiv() rounds to 49. The scaled result is cut, not rounded, so a
    // scale of 0.5 makes 24 of it.
    const int height = int(std::trunc(MulDiv(int(std::trunc(points * 10)), 25, 72) * scale));
    // A very small scale could cut the height to 0; the lower bound of 1 keeps the font usable.
    return MakePrintFont(face, std::max(1, height), bold ? 700 : 400, underline);
}

bool StatementUsesDepartments()
{
    // The company setting alone is not enough: with an empty tree there would be nothing to choose
    // from.
    return AppData().m_companyInfo.departments != 0 && !AppData().bumonMas().m_treeList.empty();
}

void FillStatementDepartmentCombo(CExTreeComboBox *combo)
{
    combo->clear();
    if (StatementUsesDepartments())
        FillBumonCombo(AppData().bumonMas().m_treeList, QString(), combo, 1);
    else
        combo->AddItem(QStringLiteral("なし"));
}

void SelectStatementDepartment(CExTreeComboBox *combo, int code, bool common)
{
    int found = -1;
    for (int i = 0; i < combo->count() && found < 0; ++i) {
        // An item without a department pointer counts as code -1, the value that stands for no
        // department.
        const auto *dept = static_cast<const CBumonData *>(combo->itemData(i).value<void *>());
        if ((dept ? dept->code : -1) != code)
            continue;
        // Without common the first item of the code wins, whether it bears the mark or not.
        if (common && !combo->itemText(i).contains(CommonDepartmentMark()))
            continue;
        found = i;
    }
    combo->setCurrentIndex(found >= 0 ? found : 0);
}

const CBumonData *SelectedStatementDepartment(const CExTreeComboBox *combo, bool *common)
{
    const int i = combo->currentIndex();
    // The flag is read from the item's text, so it depends on the label containing
    // CommonDepartmentMark(). With nothing selected it is set to false.
    if (common)
        *common = i >= 0 && combo->currentText().contains(CommonDepartmentMark());
    return i < 0 ? nullptr : static_cast<const CBumonData *>(combo->itemData(i).value<void *>());
}

void DrawStatementCellPair(QPainter &dc, const CTVROutputMeisaiCell &a, const CTVROutputMeisaiCell &b, int x, int y,
                           int w, int h, int g)
{
    const QFont font = dc.font();
    auto draw = [&](const CTVROutputMeisaiCell &cell, int top, int height) {
        if (cell.m_strText.isEmpty())
            return;
        // A text too long for its cell gets smaller, and only then is cut.
        CellTextSpec spec;
        spec.base = &font;
        // pixelSize() is -1 for a font sized in points, so the painter's font has to be one made
        // with a pixel size.
        spec.height = font.pixelSize();
        spec.flags = (cell.m_nAlign == 1 ? DT_CENTER : cell.m_nAlign == 2 ? DT_RIGHT : DT_LEFT) | DT_VCENTER;
        spec.insetX = g / 4;
        DrawCellText(&dc, cell.m_strText, QRect(x + 1, top, w - 2, height), spec);
    };
    // Inside the rules of the box (x, y, w - 1, h): upper and lower half,
    // or the whole box for a lone text.
    if (!a.m_strText.isEmpty() && !b.m_strText.isEmpty()) {
        // With h = 45 the upper text gets 21 units from y + 1 and the lower one 23 units from y +
        // 22; the odd unit goes to the lower half.
        draw(a, y + 1, h / 2 - 1);
        draw(b, y + h / 2, h - h / 2);
    } else {
        // draw() skips an empty text, so at most one of these calls shows anything and the two
        // cannot overlap.
        draw(a, y + 1, h - 1);
        draw(b, y + 1, h - 1);
    }
}

int StatementTextTop(const QFont &font, int y)
{
    // At a pixel size of 50 the expected ascent is 44. A face with an ascent of 53 is raised by 9;
    // one with 46 is off by only 2 and stays at y.
    const int extra = QFontMetrics(font).ascent() - int(std::lround(0.88 * font.pixelSize()));
    return extra > 2 ? y - extra : y;
}

int StatementTextHeight(const QFont &font)
{
    return font.pixelSize() > 0 ? font.pixelSize() : QFontMetrics(font).height();
}

void DrawStatementTitleBlock(QPainter &dc, const QRect &body, double scale, const QString &title, int titleTop,
                             const QString &department, int departmentTop, int periodStart, int periodEnd,
                             int periodTop)
{
    const int left = body.left(), top = body.top(), width = body.width();
    // The boxes are one line high and can be raised by StatementTextTop(), so clipping is turned
    // off to keep glyph edges whole.
    const int flags = Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine;
    const QFont titleFont = StatementPrintFont(14, scale, true, true);
    dc.setFont(titleFont);
    const int titleHeight = QFontMetrics(titleFont).height();
    DrawStatementText(dc, QRect(left, StatementTextTop(titleFont, top + titleTop), width, titleHeight),
                      flags | Qt::AlignHCenter, title);
    const QFont font = StatementPrintFont(9, scale);
    dc.setFont(font);
    const int lineHeight = QFontMetrics(font).height();
    if (!department.isEmpty())
        DrawStatementText(dc, QRect(left, StatementTextTop(font, top + departmentTop), width, lineHeight),
                          flags | Qt::AlignLeft, department);
    const bool western = IsWesternCalendar();
    const QString period = QStringLiteral("自%1 至%2").arg(FormatDate(periodStart, western), FormatDate(periodEnd, western));
    const int textWidth = QFontMetrics(font).horizontalAdvance(period);
    // With a body 2770 wide, a text 570 wide and 38 bytes long, x is left + 1100 - 38, that is
    // left + 1062.
    const int x = left + (width - textWidth) / 2 - sjis::byteLength(period);
    const int y = StatementTextTop(font, top + periodTop);
    DrawStatementText(dc, QRect(x, y, textWidth + 10, lineHeight), flags | Qt::AlignLeft, period);
    DrawStatementText(dc, QRect(left, y, width, lineHeight), flags | Qt::AlignRight, QStringLiteral("(単位：円)"));
}

void DrawStatementText(QPainter &dc, const QRect &box, int flags, const QString &text)
{
    dc.drawText(box, flags, text);
    // The recording takes DT_ flags, so Qt's are translated. Top alignment needs no bit, as DT_TOP
    // is 0.
    const unsigned h = (flags & Qt::AlignRight) ? DT_RIGHT : (flags & Qt::AlignHCenter) ? DT_CENTER : DT_LEFT;
    const unsigned v = (flags & Qt::AlignVCenter) ? DT_VCENTER : (flags & Qt::AlignBottom) ? DT_BOTTOM : 0u;
    CRecordingSurface::Note(&dc, text, box, h | v);
}

int FindStatementPage(const CTVROutputMeisaiList &rows, int page, int *pages)
{
    int first = -1, heads = 0;
    // The scan runs on past the page it finds so that the count is complete. With heads at rows 0,
    // 30 and 60, page 2 gives 30 and page 4 gives -1, and *pages is 3 both times.
    for (int i = 0; i < rows.GetCount(); ++i)
        if (rows.GetAt(i)->m_nKind == 0 && ++heads == page)
            first = i;
    if (pages)
        *pages = heads;
    return first;
}

int DrawStatementGrid(QPainter &dc, double scale, const CTVROutputMeisaiList &rows, int first, int x0, int y,
                      const std::vector<int> &widths, int rowHeight, bool wide)
{
    const QFont headFont = StatementPrintFont(7, scale);
    const QFont rowFont = StatementPrintFont(wide ? 7 : 8, scale);
    // Head rows use this height too, so their texts get the same inset as the rows below them.
    const int g = StatementTextHeight(rowFont);
    dc.setPen(QPen(Qt::black, 1));
    dc.setBrush(Qt::NoBrush);
    // A first of -1, as FindStatementPage() returns for a page it cannot find, draws nothing and
    // gives y back unchanged.
    for (int i = first; i >= 0 && i < rows.GetCount(); ++i) {
        const CTVROutputMeisaiRow *row = rows.GetAt(i);
        if (row->m_nKind == 2)
            break;
        // The two row classes each have their own m_Cells. A row of another class keeps null here
        // and is drawn as empty boxes.
        const CTVROutputMeisaiCell *cells = nullptr;
        if (const auto *rec = dynamic_cast<const CTVROutputMeisaiRec *>(row))
            cells = rec->m_Cells;
        else if (const auto *recL = dynamic_cast<const CTVROutputMeisaiRecL *>(row))
            cells = recL->m_Cells;
        dc.setFont(row->m_nKind == 0 ? headFont : rowFont);
        int x = x0;
        for (size_t c = 0; c < widths.size(); ++c) {
            const int w = widths[c];
            // A pen 1 wide adds a unit to the rectangle, so w - 1 keeps the rules of neighbouring
            // columns apart, while the full rowHeight puts a row's bottom rule on the top rule of
            // the next.
            dc.drawRect(QRect(x, y, w - 1, rowHeight));
            // Column c uses cells 2c and 2c + 1, so m_Cells must hold at least twice as many cells
            // as there are widths.
            if (cells)
                DrawStatementCellPair(dc, cells[2 * c], cells[2 * c + 1], x, y, w, rowHeight, g);
            x += w;
        }
        y += rowHeight;
    }
    return y;
}

std::function<QString(int key)> StatementGroupLabels(const CTaiyounensuuData &lifeData, bool byAccount)
{
    // The version is fixed when the function is made, but lifeData is captured by reference and
    // must outlive it. A key that is not found gives an empty label.
    const int version = lifeData.GetCurrentVersion();
    return [&lifeData, version, byAccount](int key) -> QString {
        if (byAccount) {
            const KamokuRecord *k = FindKamokuRecord(key, AppData().kanjouMas().m_kamokuList);
            return k ? QStringLiteral("%1 %2").arg(k->codeText, k->name) : QString();
        }
        const CTaiyounensuuItem *item = lifeData.FindByCode(version, key);
        return item ? lifeData.GetDisplayName(item) : QString();
    };
}

namespace {

// The brackets record the nesting: department 1 "A" with a child 2 "B" gives 1:A(2:B()), while the
// same two as siblings give 1:A()2:B().
void stampDepartments(QByteArray &out, const std::vector<std::unique_ptr<CBumonData>> &list)
{
    for (const auto &d : list) {
        out += QByteArray::number(d->code) + ':' + d->name.toUtf8() + '(';
        stampDepartments(out, d->children);
        out += ')';
    }
}

} // namespace

QByteArray StatementMasterStamp(bool byAccount)
{
    QByteArray out;
    // Rows not grouped by account take no account names, so a renamed account leaves their stamp
    // as it was.
    if (byAccount)
        for (const auto &k : AppData().kanjouMas().m_kamokuList)
            out += k->codeText.toUtf8() + '\t' + k->name.toUtf8() + '\n';
    out += '|';
    for (const CBumonData *d : AppData().bumonMas().m_treeList) {
        // The address of a root department is part of the stamp, so a root that is now another
        // object elsewhere in memory changes it even with the same code and name.
        out += QByteArray::number(quintptr(d)) + '=' + QByteArray::number(d->code) + ':' + d->name.toUtf8() + '(';
        stampDepartments(out, d->children);
        out += ')';
    }
    return out;
}

QStringList StatementExcelBlock(const CBumonData *department)
{
    const CompanyInfo &company = AppData().m_companyInfo;
    const bool western = IsWesternCalendar();
    const QDateTime now = QDateTime::currentDateTime();
    // Packs the date as yyyymmdd for FormatDate(): 5 March 2024 becomes 20240305. Date and time
    // both come from the one reading in now, so they agree even at midnight.
    const int today = now.date().year() * 10000 + now.date().month() * 100 + now.date().day();
    return {QStringLiteral("会社コード：%1").arg(company.companyCode),
            QStringLiteral("会社名：%1").arg(sjis::decode(company.companyName, 41)),
            QStringLiteral("集計期間：%1,%2").arg(FormatDate(company.periodStart, western),
                                                 FormatDate(company.periodEnd, western)),
            QStringLiteral("部門：%1").arg(department ? department->name : QStringLiteral("全社")),
            QStringLiteral("単位：円)"),
            QStringLiteral("処理日時：%1,%2").arg(FormatDate(today, western),
                                                 now.time().toString(QStringLiteral("HH:mm:ss")))};
}

bool AddStatementSheet(CExcel &excel, int mode, int *sheet, const QString &title, const QStringList &existing)
{
    if (mode == 0) {
        // A sheet already at this index is reused; one is added only when none can be selected.
        if (!excel.SelectSheet(*sheet) && !excel.AddSheet(*sheet))
            return false;
        excel.SetSheetName(title);
    } else {
        QString name = title;
        // If the workbook has "A" and "A(2)", the new sheet becomes "A(3)". The list is only read
        // here, so a name given now is not in it for a later call unless the caller adds it.
        for (int k = 2; existing.contains(name); ++k)
            name = QStringLiteral("%1(%2)").arg(title).arg(k);
        if (!excel.AddSheet(*sheet))
            return false;
        excel.SetSheetName(name);
    }
    // The index moves on only after success; a failed call leaves it where it was.
    ++*sheet;
    return true;
}
