// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/excel/Excel.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cerrno>
#include <tuple>

#include <xlsxwriter.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include "platform/excel/ExcelPackage.h"
#include "platform/file/Leftovers.h"
#include "platform/file/SafeFile.h"
#include "platform/oserror/OsErrorText.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"

// Formatting of one cell; cells that share a style share one format.
struct CExcel::Style {
    // Kept small: a report holds one per cell.
    int32_t backRgb = -1;                   // 0xRRGGBB, -1 none
    int32_t border[4] = {-1, -1, -1, -1};   // left, top, bottom, right: 0xRRGGBB, -1 none
    int16_t numberFormat = 0;               // index into the writer's number formats, 0 none
    int16_t hAlign = 0;                     // Excel constant, 0 none
    // 1-16 picks an entry of kPalette; other values leave the font colour at its default.
    int8_t fontColorIndex = 0;
    bool vCenter = false;

    // Lists each field, since both comparisons rest on it. writeWorkbook() keys its formats by
    // Style, and a field left out here would make two different looks share one format.
    auto tie() const
    {
        return std::tie(fontColorIndex, backRgb, numberFormat, hAlign, vCenter, border[0], border[1], border[2], border[3]);
    }
    bool operator<(const Style &o) const { return tie() < o.tie(); }
    bool operator==(const Style &o) const { return tie() == o.tie(); }
};

// One sheet, held in memory until SaveAndClose(). Sheets already in an opened workbook carry a
// name and no cells; they are listed to keep the numbering and the name checks right.
struct CExcel::Sheet {
    QString name;
    bool existing = false; // a sheet of the opened workbook: not written
    struct Cell {
        QString text;
        Style style;
        bool hasText = false;
        bool hasStyle = false;
        bool buffered = false; // written since the last flush
    };
    // Reports fill dense blocks: rows of cells, both 1-based in the calls.
    std::vector<std::vector<Cell>> rows;
    int widest = 0;

    // Makes the cell if it is missing. Row and col must be at least 1, which callers check first.
    // The reference may not survive a later call that lengthens the same row.
    Cell &at(int row, int col)
    {
        if (int(rows.size()) < row)
            rows.resize(size_t(row));
        std::vector<Cell> &r = rows[size_t(row - 1)];
        if (int(r.size()) < col) {
            // Rows of a report are alike: a new row takes the widest one's room.
            widest = std::max(widest, col);
            // After a row of 12 columns, the first cell of the next row reserves 12 places, and
            // the other 11 need no new allocation.
            if (r.capacity() < size_t(col))
                r.reserve(size_t(widest));
            r.resize(size_t(col));
        }
        return r[size_t(col - 1)];
    }
    const Cell *find(int row, int col) const
    {
        if (row < 1 || row > int(rows.size()) || col < 1 || col > int(rows[size_t(row - 1)].size()))
            return nullptr;
        return &rows[size_t(row - 1)][size_t(col - 1)];
    }
    std::map<int, int> widths;                // column → width
    std::vector<std::array<int, 4>> merges;   // col1, row1, col2, row2
    // The 1-based cell given to FreezePanes(); a row of 0 means that nothing is frozen.
    int freezeCol = 0, freezeRow = 0;
};

namespace {
// One hook shared by all CExcel objects, made at first use and empty until SetOpenHook() fills it.
// showWorkbook() tests for the empty case.
CExcel::OpenHook &openHook()
{
    static CExcel::OpenHook hook;
    return hook;
}

QString busyMessage(const QString &target)
{
    return QStringLiteral("Excel Error: '%1' が読み取り専用ファイル 又は、エクセルで使用中です。").arg(target);
}

// "B12" → column 2, row 12; false for anything else.
bool parseCell(const QString &ref, int *col, int *row)
{
    int i = 0;
    int c = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        // Base 26 with A as 1 rather than 0: AB gives 1 * 26 + 2 = 28.
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        ++i;
    }
    if (i == 0 || i > 3 || i == ref.size())
        return false;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    // 1048576 rows and 16384 columns (XFD) are the size of an xlsx sheet. The outputs are written
    // only after this test.
    if (!ok || r < 1 || r > 1048576 || c > 16384)
        return false;
    *col = c;
    *row = r;
    return true;
}

// Accepts the corners in any order: D2 and B7 give columns 2-4 and rows 2-7. If either reference
// fails, the outputs stay untouched.
bool parseRange(const QString &from, const QString &to, int *c1, int *r1, int *c2, int *r2)
{
    int a, b, c, d;
    if (!parseCell(from, &a, &b) || !parseCell(to, &c, &d))
        return false;
    *c1 = std::min(a, c);
    *c2 = std::max(a, c);
    *r1 = std::min(b, d);
    *r2 = std::max(b, d);
    return true;
}

// A text that is wholly a decimal number, written as Excel would show it
// again: no leading zeros (codes such as 007 stay texts), no separators,
// at most 15 significant digits.
bool wholeNumber(const QString &text, double *value)
{
    const int n = int(text.size());
    int i = text.startsWith(u'-') ? 1 : 0;
    const int firstDigit = i;
    int digits = 0;
    bool point = false;
    int afterPoint = 0;
    for (; i < n; ++i) {
        const QChar ch = text[i];
        if (ch >= u'0' && ch <= u'9') {
            ++digits;
            if (point)
                ++afterPoint;
        } else if (ch == u'.' && !point && digits > 0) {
            point = true;
        } else {
            return false;
        }
    }
    // 5. is refused for having nothing after the point. Beyond 15 digits a double could change the
    // last ones, so long codes stay texts.
    if (digits == 0 || (point && afterPoint == 0) || digits > 15)
        return false;
    // 0 and 0.5 pass, 007 and 00.5 do not.
    if (text[firstDigit] == u'0' && n > firstDigit + 1 && text[firstDigit + 1] != u'.')
        return false;
    if (!point) {
        // At most 15 digits: exact in a double without a conversion.
        int64_t v = 0;
        // For -42, firstDigit is 1, v becomes 4 and then 42, and the sign is put back at the end.
        for (int k = firstDigit; k < n; ++k)
            v = v * 10 + (text[k].unicode() - u'0');
        *value = firstDigit == 1 ? -double(v) : double(v);
        return true;
    }
    bool ok = false;
    *value = text.toDouble(&ok);
    return ok;
}

// The first colours of Excel's default palette (ColorIndex 1-16).
constexpr lxw_color_t kPalette[] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
                                    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080};

// libxlsxwriter reads colour 0 as "no colour": black has its own value.
lxw_color_t lxwColor(long rgb)
{
    return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : lxw_color_t(rgb);
}

// Swaps the outer bytes of a 0xBBGGRR colour: 0x0000FF, red in that order, becomes 0xFF0000. The
// top byte is dropped, which keeps the result from turning negative in Style, where -1 means none.
unsigned bgrToRgb(unsigned c)
{
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// A libxlsxwriter error in Japanese: a failed file operation as OsErrorText
// words its errno, any other with the library's own code.
QString xlsxWriterErrorText(lxw_error rc, int err)
{
    QString text;
    switch (rc) {
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        if (err != 0)
            return OsErrorText(err);
        text = QStringLiteral("ブックのファイルを書き込めません。");
        break;
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        // writeWorkbook() passes this code whenever no workbook could be made, so an errno other
        // than ENOMEM names the cause more exactly.
        if (err != 0 && err != ENOMEM)
            return OsErrorText(err);
        text = QStringLiteral("メモリが不足しています。");
        break;
    case LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED:
    case LXW_ERROR_INVALID_SHEETNAME_CHARACTER:
    case LXW_ERROR_SHEETNAME_START_END_APOSTROPHE:
    case LXW_ERROR_SHEETNAME_ALREADY_USED:
        text = QStringLiteral("シート名が正しくありません。");
        break;
    case LXW_ERROR_32_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_128_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_255_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        text = QStringLiteral("文字列が長すぎます。");
        break;
    default:
        text = QStringLiteral("ブックを作成できませんでした。");
        break;
    }
    return QStringLiteral("%1(libxlsxwriter %2)").arg(text).arg(int(rc));
}

// Sheet names the workbook takes: 1-31 characters, none of []:*?/\, not
// starting or ending with an apostrophe.
bool validSheetName(const QString &name)
{
    if (name.isEmpty() || name.size() > 31 || name.startsWith(u'\'') || name.endsWith(u'\''))
        return false;
    for (const QChar c : name)
        if (QStringLiteral("[]:*?/\\").contains(c))
            return false;
    return true;
}
} // namespace

QString GetExcelExtension()
{
    return QStringLiteral(".xlsx");
}

QString AddExcelExtension(const QString &path)
{
    const QString lower = path.toLower();
    if (lower.endsWith(QLatin1String(".xls")) || lower.endsWith(QLatin1String(".xlsx")))
        return path;
    return path + GetExcelExtension();
}

void ShowExcelError(const QString &description)
{
    if (!description.isEmpty())
        TvrMessageBox(QStringLiteral("Excel Error: %1").arg(description), QString(), MB_OK | MB_ICONERROR);
}

CExcel::CExcel(const QString &target, bool replace) : m_bReplace(replace)
{
    if (!target.isEmpty())
        m_strTarget = AddExcelExtension(target);
}

CExcel::~CExcel() = default;

CExcel::OpenHook CExcel::SetOpenHook(OpenHook hook)
{
    OpenHook previous = openHook();
    openHook() = std::move(hook);
    return previous;
}

// Prepares the sheet list and writes nothing to the target. An existing file that is to be kept is
// read for its sheet names. Otherwise, also when m_bReplace is set and the file exists, the list
// starts with one empty Sheet1. A failed read returns before m_bOpen is set.
bool CExcel::Open()
{
    m_sheets.clear();
    // Sheets cannot be added to a folder of the workbook's name.
    if (!m_bReplace && QFileInfo(m_strTarget).isDir()) {
        TvrMessageBox(FileWriteErrorText(m_strTarget, EISDIR), QString(), MB_OK | MB_ICONERROR);
        return false;
    }
    if (!m_bReplace && QFileInfo::exists(m_strTarget)) {
        QStringList names;
        QString message;
        if (!ReadWorkbookSheetNames(m_strTarget, &names, &message)) {
            TvrMessageBox(message, QString(), MB_OK | MB_ICONERROR);
            return false;
        }
        for (const QString &name : names) {
            auto sheet = std::make_unique<Sheet>();
            sheet->name = name;
            sheet->existing = true;
            m_sheets.push_back(std::move(sheet));
        }
        m_bNewWorkbook = false;
    } else {
        auto sheet = std::make_unique<Sheet>();
        sheet->name = QStringLiteral("Sheet1");
        m_sheets.push_back(std::move(sheet));
        m_bNewWorkbook = true;
    }
    m_bOpen = true;
    return true;
}

CExcel::Sheet *CExcel::current() const
{
    return m_nCurrent >= 0 && m_nCurrent < int(m_sheets.size()) ? m_sheets[size_t(m_nCurrent)].get() : nullptr;
}

// Gate for the methods that change a sheet. Once it returns true, current() is not null, which
// styleAt() and bufferText() rely on without testing. A refusal is shown to the user with the name
// of the method.
bool CExcel::writable(const char *what) const
{
    const Sheet *s = current();
    if (!s) {
        ShowExcelError(QStringLiteral("%1: シートが選択されていません。").arg(QLatin1String(what)));
        return false;
    }
    if (s->existing) {
        ShowExcelError(QStringLiteral("%1: 既存のシート '%2' には書き込めません。").arg(QLatin1String(what), s->name));
        return false;
    }
    return true;
}

bool CExcel::SelectSheet(int nSheet)
{
    // Must run before m_nCurrent changes: the buffered block and its extent belong to the sheet
    // selected until now.
    FlushCells();
    if (!m_bOpen || nSheet < 1 || nSheet > int(m_sheets.size()))
        return false;
    m_nCurrent = nSheet - 1;
    // Set once, by the first SelectSheet() or AddSheet() that succeeds. writeWorkbook() uses it to
    // choose the active sheet of a new workbook.
    if (m_nFirstSheet < 0)
        m_nFirstSheet = m_nCurrent;
    return true;
}

int CExcel::GetSheetCount() const
{
    return int(m_sheets.size());
}

bool CExcel::AddSheet(int nSheet)
{
    FlushCells();
    // nSheet is the position the new sheet takes. With 3 sheets, 2 to 4 are valid: the sheet in
    // front stays in front, and 4 appends.
    if (!m_bOpen || nSheet < 2 || nSheet > int(m_sheets.size()) + 1) {
        ShowExcelError(QStringLiteral("シート %1 を追加できません。").arg(nSheet));
        return false;
    }
    // New sheets of an opened workbook can only follow its own sheets.
    if (!m_bNewWorkbook && nSheet <= int(m_sheets.size()) && m_sheets[size_t(nSheet - 1)]->existing) {
        ShowExcelError(QStringLiteral("既存のシートの間にはシートを追加できません。"));
        return false;
    }
    std::vector<QString> names;
    for (const auto &s : m_sheets)
        names.push_back(s->name.toLower());
    auto sheet = std::make_unique<Sheet>();
    // With 3 sheets the search begins at Sheet4 and goes up until a name is free. Both sides are
    // compared in lower case, as Excel treats Sheet4 and SHEET4 as the same name.
    for (int n = int(m_sheets.size()) + 1;; ++n) {
        const QString name = QStringLiteral("Sheet%1").arg(n);
        if (std::find(names.begin(), names.end(), name.toLower()) == names.end()) {
            sheet->name = name;
            break;
        }
    }
    m_sheets.insert(m_sheets.begin() + (nSheet - 1), std::move(sheet));
    m_nCurrent = nSheet - 1;
    if (m_nFirstSheet < 0)
        m_nFirstSheet = m_nCurrent;
    return true;
}

bool CExcel::SetSheetName(const QString &name)
{
    Sheet *s = current();
    if (!s || s->existing)
        return false;
    auto accepted = [&](const QString &candidate) {
        if (!validSheetName(candidate))
            return false;
        for (const auto &other : m_sheets)
            if (other.get() != s && other->name.compare(candidate, Qt::CaseInsensitive) == 0)
                return false;
        return true;
    };
    // The name is tried as it is, then with (2) to (100). The suffix takes its room from the name:
    // of 40 characters the first try keeps 31, the second 28 plus (2). An empty name fails the
    // first try and becomes (2) if that is free. If no candidate is accepted, the old name stays.
    for (int n = 1; n <= 100; ++n) {
        const QString suffix = n == 1 ? QString() : QStringLiteral("(%1)").arg(n);
        const QString candidate = name.left(31 - suffix.size()) + suffix;
        if (accepted(candidate)) {
            s->name = candidate;
            return true;
        }
    }
    return false;
}

QString CExcel::GetSheetName() const
{
    const Sheet *s = current();
    return s ? s->name : QString();
}

QString CExcel::CellName(int nCol, int nRow)
{
    QString letters;
    // Column 28: 27 / 26 = 1 gives A and 27 % 26 = 1 gives B, so AB. Two letters reach ZZ, so nCol
    // must lie between 1 and 702.
    if (nCol <= 26)
        letters = QChar(u'A' + (nCol - 1));
    else
        letters = QString(QChar(u'A' + (nCol - 1) / 26 - 1)) + QChar(u'A' + (nCol - 1) % 26);
    return letters + QString::number(nRow);
}

CExcel::Style &CExcel::styleAt(int row, int col)
{
    Sheet::Cell &cell = current()->at(row, col);
    cell.hasStyle = true;
    return cell.style;
}

// Leaves the cell's style alone. The two maxima span the block from A1 that FlushCells() will take
// as written.
void CExcel::bufferText(int row, int col, const QString &text)
{
    Sheet::Cell &cell = current()->at(row, col);
    cell.text = text;
    cell.hasText = true;
    cell.buffered = true;
    m_nMaxCol = std::max(m_nMaxCol, col);
    m_nMaxRow = std::max(m_nMaxRow, row);
}

bool CExcel::SetCell(const QString &cellRef, const QString &text)
{
    int col, row;
    if (!writable("SetCell"))
        return false;
    if (!parseCell(cellRef, &col, &row)) {
        ShowExcelError(QStringLiteral("セル '%1' が正しくありません。").arg(cellRef));
        return false;
    }
    // 0 means that no colour is set; the cell then keeps the one from an earlier call, since
    // styles outlive texts.
    if (m_nFontColorIndex != 0)
        styleAt(row, col).fontColorIndex = int8_t(m_nFontColorIndex);
    if (m_nBackColor != 0)
        styleAt(row, col).backRgb = int32_t(bgrToRgb(unsigned(m_nBackColor)));
    bufferText(row, col, text);
    return true;
}

bool CExcel::SetCellEx(int nCol, int nRow, const QString &text, int nHAlign, const QString &numberFormat)
{
    if (!writable("SetCellEx") || nCol < 1 || nRow < 1)
        return false;
    Style &style = styleAt(nRow, nCol);
    if (m_nBackColor != 0)
        style.backRgb = int32_t(bgrToRgb(unsigned(m_nBackColor)));
    style.numberFormat = int16_t(formatIndex(numberFormat));
    style.hAlign = int16_t(nHAlign);
    style.vCenter = true;
    bufferText(nRow, nCol, text);
    return true;
}

bool CExcel::SetBorder(const QString &from, const QString &to, unsigned colour, int nEdge)
{
    int c1, r1, c2, r2;
    if (!writable("SetBorder"))
        return false;
    // Range and edge are checked before drawing, so a refused call changes no cell. setEdge()
    // relies on the edge test, as its default branch is the right edge.
    if (!parseRange(from, to, &c1, &r1, &c2, &r2) || nEdge < xlEdgeLeft || nEdge > xlEdgeRight) {
        ShowExcelError(QStringLiteral("罫線の範囲が正しくありません。"));
        return false;
    }
    setEdge(c1, r1, c2, r2, colour, nEdge);
    return true;
}

// Expects sorted corners. For B2:D5 and xlEdgeBottom it fills border[2] of B5, C5 and D5; the
// other sides of these cells stay as they were.
void CExcel::setEdge(int c1, int r1, int c2, int r2, unsigned colour, int nEdge)
{
    const int32_t rgb = int32_t(bgrToRgb(colour));
    // An edge of a range is the matching side of its outer cells.
    switch (nEdge) {
    case xlEdgeLeft:
        for (int r = r1; r <= r2; ++r)
            styleAt(r, c1).border[0] = rgb;
        break;
    case xlEdgeTop:
        for (int c = c1; c <= c2; ++c)
            styleAt(r1, c).border[1] = rgb;
        break;
    case xlEdgeBottom:
        for (int c = c1; c <= c2; ++c)
            styleAt(r2, c).border[2] = rgb;
        break;
    default:
        for (int r = r1; r <= r2; ++r)
            styleAt(r, c2).border[3] = rgb;
        break;
    }
}

void CExcel::DrawFrame(int nCol1, int nRow1, int nCol2, int nRow2, unsigned colour)
{
    if (!writable("DrawFrame") || std::min({nCol1, nRow1, nCol2, nRow2}) < 1)
        return;
    if (nCol1 == nCol2 && nRow1 == nRow2) {
        // One cell, as tables frame theirs: all four sides at once.
        Style &style = styleAt(nRow1, nCol1);
        const int32_t rgb = int32_t(bgrToRgb(colour));
        std::fill(std::begin(style.border), std::end(style.border), rgb);
        return;
    }
    const int c1 = std::min(nCol1, nCol2), c2 = std::max(nCol1, nCol2);
    const int r1 = std::min(nRow1, nRow2), r2 = std::max(nRow1, nRow2);
    setEdge(c1, nRow1, c2, nRow1, colour, xlEdgeTop);
    setEdge(c1, nRow2, c2, nRow2, colour, xlEdgeBottom);
    setEdge(nCol1, r1, nCol1, r2, colour, xlEdgeLeft);
    setEdge(nCol2, r1, nCol2, r2, colour, xlEdgeRight);
}

// Gives the place of the format in m_numberFormats, adding it when new, so that Style stores a
// small number in place of a text. 0 stands for no format: the search starts at 1, and slot 0 must
// already be there.
int CExcel::formatIndex(const QString &format)
{
    if (format.isEmpty())
        return 0;
    // Callers pass the same few literals cell after cell: their data is
    // recognised before the characters are compared.
    auto same = [&](const QString &known) {
        return (known.constData() == format.constData() && known.size() == format.size()) || known == format;
    };
    if (m_nLastFormat > 0 && same(m_numberFormats[m_nLastFormat]))
        return m_nLastFormat;
    qsizetype i = 1;
    while (i < m_numberFormats.size() && !same(m_numberFormats[i]))
        ++i;
    if (i == m_numberFormats.size())
        m_numberFormats.append(format);
    m_nLastFormat = int(i);
    return m_nLastFormat;
}

bool CExcel::SetColumnWidth(const QString &cellRef, int nWidth)
{
    int col, row;
    if (!writable("SetColumnWidth"))
        return false;
    if (!parseCell(cellRef, &col, &row) || nWidth < 0 || nWidth > 255) {
        ShowExcelError(QStringLiteral("列幅を設定できません。"));
        return false;
    }
    // The row of the reference is checked but not used: B1 and B9 both set column B, and the last
    // width counts.
    current()->widths[col] = short(nWidth);
    return true;
}

bool CExcel::SetBackColor(const QString &from, const QString &to, unsigned rgb)
{
    int c1, r1, c2, r2;
    if (!writable("SetBackColor"))
        return false;
    if (!parseRange(from, to, &c1, &r1, &c2, &r2)) {
        ShowExcelError(QStringLiteral("範囲が正しくありません。"));
        return false;
    }
    // The colour is already 0xRRGGBB here and takes no bgrToRgb(). Cells of the range that did not
    // exist are made, so an empty area shows its colour too.
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c)
            styleAt(r, c).backRgb = int32_t(rgb & 0xFFFFFF);
    return true;
}

bool CExcel::MergeCells(int nCol1, int nRow1, int nCol2, int nRow2)
{
    if (!writable("MergeCells"))
        return false;
    const int c1 = std::min(nCol1, nCol2), c2 = std::max(nCol1, nCol2);
    const int r1 = std::min(nRow1, nRow2), r2 = std::max(nRow1, nRow2);
    if (c1 < 1 || r1 < 1 || (c1 == c2 && r1 == r2)) {
        ShowExcelError(QStringLiteral("セルを結合できません。"));
        return false;
    }
    for (const auto &m : current()->merges) {
        // Two ranges overlap when each starts no later than the other ends, in both directions.
        // B2:C3 and C3:D4 meet in C3: 3 <= 3, 2 <= 4, 3 <= 3 and 2 <= 4. Excel does not accept
        // overlapping merges.
        if (c1 <= m[2] && m[0] <= c2 && r1 <= m[3] && m[1] <= r2) {
            ShowExcelError(QStringLiteral("結合済みのセルと重なります。"));
            return false;
        }
    }
    current()->merges.push_back({c1, r1, c2, r2});
    return true;
}

bool CExcel::FreezePanes(int nCol, int nRow)
{
    if (!writable("FreezePanes") || nCol < 1 || nRow < 1)
        return false;
    // The cell becomes the upper left one of the scrolling part: column 1, row 2 keeps the first
    // row in place.
    current()->freezeCol = nCol;
    current()->freezeRow = nRow;
    return true;
}

// Ends a round of writing on the current sheet. If A1:C3 was flushed before and now only B2 is
// written, the block is A1:B2: the old texts of A1, B1 and A2 go, B2 has the new one and C3 stays.
// Styles are not touched.
void CExcel::FlushCells()
{
    Sheet *s = current();
    if (s && !s->existing && m_nMaxRow > 0) {
        // The block from A1 to the largest cell takes the buffer: its other
        // cells lose their values.
        const int rows = std::min(m_nMaxRow, int(s->rows.size()));
        for (int r = 0; r < rows; ++r) {
            std::vector<Sheet::Cell> &row = s->rows[size_t(r)];
            const int cols = std::min(m_nMaxCol, int(row.size()));
            for (int c = 0; c < cols; ++c) {
                Sheet::Cell &cell = row[size_t(c)];
                if (cell.buffered) {
                    cell.buffered = false;
                } else if (cell.hasText) {
                    cell.text.clear();
                    cell.hasText = false;
                }
            }
        }
    }
    // Reset even when there was nothing to flush, so the next sheet starts with an empty block.
    m_nMaxCol = m_nMaxRow = 0;
}

// Flushes, builds the file in a work folder, checks it and replaces the target, in that order. A
// failure before the last step returns without calling ReplaceFileFrom(). m_bOpen is cleared
// before the building starts, so the save cannot be repeated without another Open().
bool CExcel::SaveAndClose()
{
    FlushCells();
    if (!m_bOpen)
        return false;
    m_bOpen = false;
    const bool anyNew = std::any_of(m_sheets.begin(), m_sheets.end(), [](const auto &s) { return !s->existing; });
    // Nothing was added: the workbook stays as it is.
    if (!m_bNewWorkbook && !anyNew)
        return showWorkbook();
    // The workbook is built in a private work folder and checked there (every
    // part reads back whole), then copied into place through the safe
    // writer: the file the user had is replaced only by a complete one.
    errno = 0;
    QTemporaryDir work(WorkFolderTemplate(QStringLiteral("xlsx")));
    // Read at once, because later calls may change errno; EIO stands in when none was set.
    const int workErr = errno ? errno : EIO;
    const QString built = work.filePath(QStringLiteral("book.xlsx"));
    QString message;
    QString cause;
    // The errno of a write the system refused in the work folder: a full
    // or read-only temporary folder is named as such, not the workbook's.
    int tempErr = 0;
    if (!work.isValid()) {
        tempErr = workErr;
    } else if (m_bNewWorkbook) {
        if (!writeWorkbook(built, false, &cause, &tempErr))
            message = FileWriteErrorText(m_strTarget, cause);
    } else {
        // The new sheets are first written to a workbook of their own. AppendSheetsToPackage()
        // then gets the target, that workbook and the path for the combined result.
        const QString donor = work.filePath(QStringLiteral("sheets.xlsx"));
        if (!writeWorkbook(donor, true, &cause, &tempErr))
            message = FileWriteErrorText(m_strTarget, cause);
        else
            AppendSheetsToPackage(m_strTarget, donor, built, &message, &tempErr);
    }
    // Full disk, used-up quota or read-only file system: the message set above is replaced, since
    // it would blame the target although the temporary folder refused the write.
    if (!work.isValid() || (!message.isEmpty() && (tempErr == ENOSPC || tempErr == EDQUOT || tempErr == EROFS)))
        message = FileWriteErrorText(m_strTarget, QStringLiteral("一時フォルダ「%1」に書き込めません。%2")
                                                      .arg(QDir::toNativeSeparators(QDir::tempPath()), OsErrorText(tempErr)));
    // The program's own result failing the check is the program's fault,
    // not the user's file's.
    if (message.isEmpty() && !CheckPackage(built, &cause))
        message = FileWriteErrorText(m_strTarget, OwnWorkbookFaultText(cause));
    if (!message.isEmpty()) {
        TvrMessageBox(message, QString(), MB_OK | MB_ICONERROR);
        return false;
    }
    // Remembered while it runs: what a kill leaves beside the workbook goes
    // at the next start even if the workbook is never written again.
    const CUnfinishedWrite unfinished(QFileInfo(CProfile::ProfileFile()).absolutePath(), m_strTarget);
    if (const int err = ReplaceFileFrom(m_strTarget, built, FileAccess::UserDefault, WriteTarget::UserChosen); err != 0) {
        // A read-only file (or one a spreadsheet program holds) has its own text.
        const QFileInfo info(m_strTarget);
        // isWritable() can be true for an administrator even when no write bit is set, so the
        // permission bits are looked at too.
        const bool readOnly =
            info.isFile() && (!info.isWritable() || !(info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)));
        TvrMessageBox(readOnly ? busyMessage(m_strTarget) : FileWriteErrorText(m_strTarget, err), QString(),
                      MB_OK | MB_ICONERROR);
        return false;
    }
    return showWorkbook();
}

bool CExcel::showWorkbook()
{
    // The result is true whether or not a program opens the file: for SaveAndClose() the save
    // itself has already succeeded.
    if (openHook())
        openHook()(m_strTarget);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(m_strTarget));
    return true;
}

// Writes the sheets through libxlsxwriter: for each one the column widths, frozen panes and
// merges, then the cells. On failure error gets a text. writeErrno is filled when the library
// could not create or close the workbook, not for a refused sheet name.
bool CExcel::writeWorkbook(const QString &file, bool newSheetsOnly, QString *error, int *writeErrno)
{
    const QByteArray path = QFile::encodeName(file);
    // The library's own temporary files go beside the file, in the work
    // folder, not to a fixed system folder.
    QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
    // Rows straight out (see SetRowsStraightOut), unless a merged range
    // needs cells below its first row written early. The sheets for an
    // existing workbook keep shared strings: the package step turns those
    // into inline texts itself.
    const bool merges = std::any_of(m_sheets.begin(), m_sheets.end(), [](const auto &s) { return !s->merges.empty(); });
    lxw_workbook_options options{};
    options.constant_memory = m_bRowsStraightOut && !newSheetsOnly && !merges ? LXW_TRUE : LXW_FALSE;
    options.tmpdir = folder.data();
    errno = 0;
    lxw_workbook *wb = workbook_new_opt(path.constData(), &options);
    if (!wb) {
        *writeErrno = errno;
        *error = xlsxWriterErrorText(LXW_ERROR_MEMORY_MALLOC_FAILED, errno);
        return false;
    }
    // One library format per distinct Style. The workbook owns the formats and frees them when it
    // is closed.
    std::map<Style, lxw_format *> formats;
    auto formatFor = [&](const Style &st) -> lxw_format * {
        auto it = formats.find(st);
        if (it != formats.end())
            return it->second;
        lxw_format *f = workbook_add_format(wb);
        // The colour index counts from 1, the array from 0: index 3 picks 0xFF0000.
        if (st.fontColorIndex >= 1 && st.fontColorIndex <= 16)
            format_set_font_color(f, lxwColor(long(kPalette[st.fontColorIndex - 1])));
        if (st.backRgb >= 0) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, lxwColor(st.backRgb));
        }
        const QString &numberFormat = m_numberFormats[st.numberFormat];
        // 49 is Excel's built-in number for the text format @. The era format gge.m gets a
        // Japanese locale tag, so that it does not depend on the reader's language. G/標準 is the
        // Japanese name of General, the default, and needs no call.
        if (numberFormat == QLatin1String("@"))
            format_set_num_format_index(f, 49);
        else if (numberFormat == QStringLiteral("gge.m"))
            format_set_num_format(f, "[$-411]gge.m");
        else if (!numberFormat.isEmpty() && numberFormat != QStringLiteral("G/標準"))
            format_set_num_format(f, numberFormat.toUtf8().constData());
        if (st.hAlign == xlLeft)
            format_set_align(f, LXW_ALIGN_LEFT);
        else if (st.hAlign == xlCenter)
            format_set_align(f, LXW_ALIGN_CENTER);
        else if (st.hAlign == xlRight)
            format_set_align(f, LXW_ALIGN_RIGHT);
        if (st.vCenter)
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        // Both tables follow the slot order of Style::border: left, top, bottom, right.
        void (*sides[4])(lxw_format *, uint8_t) = {format_set_left, format_set_top, format_set_bottom, format_set_right};
        void (*colours[4])(lxw_format *, lxw_color_t) = {format_set_left_color, format_set_top_color, format_set_bottom_color,
                                                         format_set_right_color};
        for (int i = 0; i < 4; ++i) {
            if (st.border[i] >= 0) {
                sides[i](f, LXW_BORDER_THIN);
                colours[i](f, lxwColor(st.border[i]));
            }
        }
        formats.emplace(st, f);
        return f;
    };
    const Style plain;
    const int textFormat = int(m_numberFormats.indexOf(QStringLiteral("@")));
    // A column of a report mostly keeps one style down its rows: each
    // column remembers its last style and format.
    std::vector<std::pair<Style, lxw_format *>> columnFormats;
    // Counts the sheets written. When none is skipped it equals the index in m_sheets, the same
    // numbering that m_nFirstSheet uses.
    int index = 0;
    for (const auto &sheet : m_sheets) {
        if (newSheetsOnly && sheet->existing)
            continue;
        lxw_worksheet *ws = workbook_add_worksheet(wb, sheet->name.toUtf8().constData());
        if (!ws) {
            *error = QStringLiteral("シート名「%1」は使えません。").arg(sheet->name);
            // workbook_close() also frees the workbook, so it is needed on this way out too.
            workbook_close(wb);
            return false;
        }
        for (const auto &[col, width] : sheet->widths)
            worksheet_set_column(ws, lxw_col_t(col - 1), lxw_col_t(col - 1), width, nullptr);
        if (sheet->freezeRow > 0)
            worksheet_freeze_panes(ws, lxw_row_t(sheet->freezeRow - 1), lxw_col_t(sheet->freezeCol - 1));
        // Merges go before the cells: worksheet_merge_range() writes an empty text to the first
        // cell and blanks to the others, and the loop below then puts the real text and the cells'
        // own styles over them.
        for (const auto &m : sheet->merges) {
            const Sheet::Cell *first = sheet->find(m[1], m[0]);
            lxw_format *f = first && first->hasStyle ? formatFor(first->style) : nullptr;
            worksheet_merge_range(ws, lxw_row_t(m[1] - 1), lxw_col_t(m[0] - 1), lxw_row_t(m[3] - 1), lxw_col_t(m[2] - 1), "", f);
        }
        // Rows go out from top to bottom, as constant_memory demands: there a row is written away
        // once a later one begins.
        for (size_t r = 0; r < sheet->rows.size(); ++r) {
            const std::vector<Sheet::Cell> &cells = sheet->rows[r];
            for (size_t c = 0; c < cells.size(); ++c) {
                const Sheet::Cell &cell = cells[c];
                if (!cell.hasText && !cell.hasStyle)
                    continue;
                lxw_format *f = nullptr;
                if (cell.hasStyle && !(cell.style == plain)) {
                    if (columnFormats.size() <= c)
                        columnFormats.resize(c + 1, {plain, nullptr});
                    auto &[lastStyle, lastFormat] = columnFormats[c];
                    // The map is searched only when the style in a column changes. The memory
                    // carries over from sheet to sheet, which works because formats belong to the
                    // workbook.
                    if (!lastFormat || !(cell.style == lastStyle)) {
                        lastFormat = formatFor(cell.style);
                        lastStyle = cell.style;
                    }
                    f = lastFormat;
                }
                const lxw_row_t row = lxw_row_t(r);
                const lxw_col_t col = lxw_col_t(c);
                double number = 0;
                if (cell.hasText && !cell.text.isEmpty()) {
                    // A cell with the text format keeps its digits as text, so 123 under @ is not
                    // turned into a number.
                    const bool asText = textFormat > 0 && cell.style.numberFormat == textFormat;
                    if (!asText && wholeNumber(cell.text, &number))
                        worksheet_write_number(ws, row, col, number, f);
                    else
                        worksheet_write_string(ws, row, col, cell.text.toUtf8().constData(), f);
                } else if (f) {
                    // Colours and borders of an empty cell need a blank with a format; without a
                    // format there is nothing to show.
                    worksheet_write_blank(ws, row, col, f);
                }
            }
        }
        if (!newSheetsOnly && index == m_nFirstSheet)
            worksheet_activate(ws);
        ++index;
    }
    // Cleared so that a value found afterwards comes from the closing. workbook_close() writes the
    // file and frees wb whether it succeeds or not, so wb must not be used after it.
    errno = 0;
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        *writeErrno = errno;
        *error = xlsxWriterErrorText(rc, errno);
        return false;
    }
    return true;
}
