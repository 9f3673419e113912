// SPDX-License-Identifier: GPL-3.0-or-later
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>

#include <xlsxwriter.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QDirIterator>
#include <QSet>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include "DamagedWorkbooks.h"
#include "ProducerWorkbooks.h"
#include "EnglishLocale.h"
#include "platform/excel/Excel.h"
#include "platform/file/SafeFile.h"
#include "platform/prompt/MessageBox.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "support/ZipParts.h"

namespace {

// Reads the document to its end and reports whether the reader met an error on the way. Empty
// input counts as broken too, since a document without a root element ends too early; a part that
// unzipPart could not find therefore fails here.
bool wellFormed(const QByteArray &xml)
{
    QXmlStreamReader r(xml);
    // atEnd() turns true after an error as well as at the end of the document, so broken XML ends
    // the loop and hasError() has to tell the two apart.
    while (!r.atEnd())
        r.readNext();
    return !r.hasError();
}

// A cell as the workbook stores it.
struct Cell {
    // As in the t attribute of the cell; cellsOf fills in "n" where the attribute is missing.
    QString type; // "n", "s" (shared), "inlineStr"
    // The text itself: for a shared string the entry looked up in the table, not its index.
    QString value;
    // The s attribute, an index into cellXfs of styles.xml; 0, the default format, where a cell
    // has none.
    int style = 0;
};

// Reads a sheet into a map from cell name to Cell, in two passes: first the shared texts, then the
// cells that refer to them by index. The sheet part has to exist, as at() throws std::out_of_range
// for a missing one.
std::map<QString, Cell> cellsOf(const std::map<QString, QByteArray> &parts, const QString &sheetPart)
{
    QStringList shared;
    // A workbook whose texts are all inline has no shared table, and at() would throw for it. The
    // list gets one entry per t element, so the indexes agree only while each shared string
    // consists of a single t.
    if (parts.count(QStringLiteral("xl/sharedStrings.xml"))) {
        QXmlStreamReader r(parts.at(QStringLiteral("xl/sharedStrings.xml")));
        while (!r.atEnd())
            if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("t"))
                shared << r.readElementText();
    }
    std::map<QString, Cell> cells;
    QXmlStreamReader r(parts.at(sheetPart));
    // The name of the cell last opened. Its value comes in a later child element, v or t, which
    // does not repeat the name.
    QString ref;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        if (r.name() == QLatin1String("c")) {
            ref = r.attributes().value(QStringLiteral("r")).toString();
            Cell c;
            c.type = r.attributes().value(QStringLiteral("t")).toString();
            // The file format leaves the type out for numbers, so a missing attribute means "n".
            if (c.type.isEmpty())
                c.type = QStringLiteral("n");
            c.style = r.attributes().value(QStringLiteral("s")).toInt();
            // Stored before any value is seen, so a cell that has a style but no text is in the
            // map too. The checks of frames and fills on blank cells such as D3 rely on it.
            cells[ref] = c;
        } else if (r.name() == QLatin1String("v")) {
            Cell &c = cells[ref];
            c.value = r.readElementText();
            // A shared cell holds an index: with v = 2 the value becomes the third entry of the
            // table. An index past the table gives an empty string from value(), not a crash.
            if (c.type == QLatin1String("s"))
                c.value = shared.value(c.value.toInt());
        } else if (r.name() == QLatin1String("t")) {
            // An inline text sits in a t inside the cell. The type was already read from the cell
            // and stays "inlineStr".
            cells[ref].value = r.readElementText();
        }
    }
    return cells;
}

// The attributes of the first element of that name.
QXmlStreamAttributes firstElement(const QByteArray &xml, const QString &name, int index = 0)
{
    // The index is counted down only on elements whose name matches, because && stops before it
    // for the others: index 0 takes the first match, index 1 the second.
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == name && index-- == 0)
            return r.attributes();
    // Empty attributes stand for "no such element". Callers that count through the matches use
    // this to stop, and an element without attributes looks the same to them.
    return {};
}

// Within the n-th child of a list element of styles.xml: the names of the
// elements that carry a style attribute (border sides) and every rgb value.
QString nthChild(const QByteArray &xml, const QString &list, int n)
{
    // Walks the list with a depth counter, so that only direct children advance the index, while
    // their descendants still add to the output. A border with a left side comes out as "left
    // FF000000": the side's name from its style attribute, then the rgb of the colour nested in
    // it.
    QXmlStreamReader r(xml);
    bool inside = false;
    int depth = 0;
    // Starts at -1 so that the first child, which raises it before the comparison, has index 0, as
    // borderId and fillId count.
    int index = -1;
    QStringList out;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            // The list element itself is not a child, so it must not touch the depth; the continue
            // keeps the first child at depth 0.
            if (r.name() == list) {
                inside = true;
                continue;
            }
            // The old depth is tested and then raised. For a border, its start at depth 0 moves
            // the index on, while its left side at depth 1 and the colour at depth 2 leave the
            // index alone.
            if (inside && depth++ == 0)
                ++index;
            if (inside && index == n) {
                if (r.attributes().hasAttribute(QStringLiteral("style")))
                    out << r.name().toString();
                if (r.attributes().hasAttribute(QStringLiteral("rgb")))
                    out << r.attributes().value(QStringLiteral("rgb")).toString();
            }
        } else if (r.isEndElement()) {
            // Closing the list does not lower the depth, just as opening it did not raise it, so
            // the counter is back at 0 here.
            if (r.name() == list)
                inside = false;
            else if (inside)
                --depth;
        }
    }
    return out.join(u' ');
}

// Common ground of the workbook tests: a folder to write in, a record of the workbooks the program
// asked to have opened, and a record of its message boxes. Tests that do several saves clear the
// two records between them, since both keep growing.
class ExcelTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The hook takes the place of the program's opening of a saved workbook and notes the path
        // instead. It captures this, so it must not outlive the fixture; SetOpenHook hands back
        // the hook it replaces, which TearDown puts back.
        m_previousHook = CExcel::SetOpenHook([this](const QString &path) { m_opened << path; });
    }
    void TearDown() override { CExcel::SetOpenHook(m_previousHook); }

    TestDir m_dir;
    // Paths in the order they were passed to the hook; empty after a save that failed.
    QStringList m_opened;
    CExcel::OpenHook m_previousHook;
    ScriptedMessageBoxes m_boxes;
};

TEST(ExcelNames, CellNamesAndExtensions)
{
    struct Case {
        int col, row;
        const char *name;
    };
    // Columns count in letters without a zero: 26 is Z, 27 = 1 * 26 + 1 is AA, 52 = 1 * 26 + 26 is
    // AZ, 53 = 2 * 26 + 1 is BA and 702 = 26 * 26 + 26 is ZZ. The cases sit on both sides of these
    // turns.
    const Case cases[] = {{1, 1, "A1"}, {26, 3, "Z3"}, {27, 1, "AA1"}, {52, 2, "AZ2"}, {53, 2, "BA2"}, {702, 70000, "ZZ70000"}};
    for (const Case &c : cases)
        EXPECT_EQ(CExcel::CellName(c.col, c.row), QLatin1String(c.name));
    // A name without an extension gets .xlsx; one that has .xls or .xlsx keeps it, in whatever
    // case it was typed.
    EXPECT_EQ(AddExcelExtension(QStringLiteral("/d/book")), QStringLiteral("/d/book.xlsx"));
    EXPECT_EQ(AddExcelExtension(QStringLiteral("/d/book.XLS")), QStringLiteral("/d/book.XLS"));
    EXPECT_EQ(AddExcelExtension(QStringLiteral("/d/Book.xlsx")), QStringLiteral("/d/Book.xlsx"));
}

TEST_F(ExcelTest, TextsThatAreWhollyNumbersBecomeNumbers)
{
    struct Case {
        const char *text;
        const char *format;
        const char *type;
        const char *value;
    };
    // A text becomes a number only if nothing is lost by it. Leading zeros, digit grouping,
    // full-width digits and a trailing point would not survive, so these stay texts. A double
    // keeps 15 significant digits, so 16 digits stay a text while 15 become a number; the minus
    // sign is not counted among them. The format "@" keeps even plain digits as text.
    const Case cases[] = {
        {"123", "G/標準", "n", "123"},   {"-45", "G/標準", "n", "-45"},    {"1.5", "G/標準", "n", "1.5"},
        {"0", "G/標準", "n", "0"},       {"-", "G/標準", "s", "-"},        {"12-3", "G/標準", "s", "12-3"},
        {"2024-01", "G/標準", "s", "2024-01"}, {"007", "G/標準", "s", "007"}, {"1,000", "G/標準", "s", "1,000"},
        {"１２", "G/標準", "s", "１２"}, {"12a", "G/標準", "s", "12a"},    {"123", "@", "s", "123"},
        {"1234567890123456", "G/標準", "s", "1234567890123456"},
        {"123456789012345", "G/標準", "n", "123456789012345"}, {"-123456789012345", "G/標準", "n", "-123456789012345"},
        {"-0", "G/標準", "n", "-0"},     {"-012", "G/標準", "s", "-012"},  {"0.25", "G/標準", "n", "0.25"},
        {"12.", "G/標準", "s", "12."},
    };
    // Given without an extension on purpose: the workbook has to turn up under the name with .xlsx
    // added, both on disk and in the hook's record.
    const QString target = m_dir.file(QStringLiteral("types"));
    CExcel excel(target);
    ASSERT_TRUE(excel.Open());
    ASSERT_TRUE(excel.SelectSheet(1));
    int row = 1;
    for (const Case &c : cases)
        ASSERT_TRUE(excel.SetCellEx(1, row++, QString::fromUtf8(c.text), xlRight, QString::fromUtf8(c.format)));
    // A row beyond 16 bits lands in its own row.
    ASSERT_TRUE(excel.SetCell(QStringLiteral("B70000"), QStringLiteral("far")));
    ASSERT_TRUE(excel.SaveAndClose());
    EXPECT_EQ(m_opened, QStringList{target + QStringLiteral(".xlsx")});
    const auto parts = UnzipAll(target + QStringLiteral(".xlsx"));
    const auto cells = cellsOf(parts, QStringLiteral("xl/worksheets/sheet1.xml"));
    // The cells were written in the order of the cases from row 1 down, so counting again from 1
    // pairs each case with its cell.
    row = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const Cell cell = cells.at(QStringLiteral("A%1").arg(row++));
        EXPECT_EQ(cell.type, QLatin1String(c.type));
        EXPECT_EQ(cell.value, QString::fromUtf8(c.value));
    }
    // Cut to 16 bits, row 70000 would become 70000 - 65536 = 4464, and B70000 would be missing
    // from the map.
    EXPECT_EQ(cells.at(QStringLiteral("B70000")).value, QStringLiteral("far"));
    EXPECT_EQ(m_boxes.count(), 0);
}

// Cells collect in a block until a flush. Writing a block replaces the whole rectangle from A1 to
// its furthest cell, so cells in there that were not set again since the last flush are lost.
TEST_F(ExcelTest, AFlushEmptiesTheBlockAndALaterTextReplacesAnEarlierOne)
{
    const QString target = m_dir.file(QStringLiteral("flush.xlsx"));
    CExcel excel(target);
    ASSERT_TRUE(excel.Open());
    ASSERT_TRUE(excel.SelectSheet(1));
    excel.SetCell(QStringLiteral("A1"), QStringLiteral("old"));
    // Set twice within one block: the later text wins. C3 also lies outside the second block,
    // A1:B2, and so has to keep "y" to the end.
    excel.SetCell(QStringLiteral("C3"), QStringLiteral("x"));
    excel.SetCell(QStringLiteral("C3"), QStringLiteral("y"));
    excel.FlushCells();
    excel.SetCell(QStringLiteral("B2"), QStringLiteral("new")); // the block A1:B2 loses A1
    ASSERT_TRUE(excel.SaveAndClose());
    const auto cells = cellsOf(UnzipAll(target), QStringLiteral("xl/worksheets/sheet1.xml"));
    // The cell is gone from the sheet altogether, not left behind with an empty value.
    EXPECT_EQ(cells.count(QStringLiteral("A1")), 0u);
    EXPECT_EQ(cells.at(QStringLiteral("B2")).value, QStringLiteral("new"));
    EXPECT_EQ(cells.at(QStringLiteral("C3")).value, QStringLiteral("y"));
}

// Follows the names through four situations: a free name, a name already taken, a name too long,
// and one that is refused. What GetSheetName reports is checked after the calls that change or
// refuse a name.
TEST_F(ExcelTest, SheetNamesAreRetriedNumberedAndCutTo31Characters)
{
    const QString target = m_dir.file(QStringLiteral("names.xlsx"));
    CExcel excel(target);
    ASSERT_TRUE(excel.Open());
    ASSERT_TRUE(excel.SelectSheet(1));
    EXPECT_TRUE(excel.SetSheetName(QStringLiteral("減価償却明細書")));
    ASSERT_TRUE(excel.AddSheet(2));
    EXPECT_TRUE(excel.SetSheetName(QStringLiteral("減価償却明細書")));
    EXPECT_EQ(excel.GetSheetName(), QStringLiteral("減価償却明細書(2)"));
    // 40 characters against a limit of 31 for a sheet name. The first sheet keeps the leading 31;
    // the second needs room for "(2)" within the same limit, so it keeps 28, and 28 + 3 = 31.
    const QString longName = QString(40, u'あ');
    ASSERT_TRUE(excel.AddSheet(3));
    EXPECT_TRUE(excel.SetSheetName(longName));
    EXPECT_EQ(excel.GetSheetName(), QString(31, u'あ'));
    ASSERT_TRUE(excel.AddSheet(4));
    EXPECT_TRUE(excel.SetSheetName(longName));
    EXPECT_EQ(excel.GetSheetName(), QString(28, u'あ') + QStringLiteral("(2)"));
    ASSERT_TRUE(excel.AddSheet(5));
    const QString before = excel.GetSheetName();
    // A slash is not allowed in a sheet name. There is no retry under a number as for a taken
    // name: the call fails and the sheet keeps the name it had.
    EXPECT_FALSE(excel.SetSheetName(QStringLiteral("a/b")));
    EXPECT_EQ(excel.GetSheetName(), before);
    // There is no sheet 0 to add after.
    EXPECT_FALSE(excel.AddSheet(1));
    // SetSheetName and AddSheet both returned false above, yet together they put up just one box.
    EXPECT_EQ(m_boxes.count(), 1);
    // The refused AddSheet must not have left a sheet behind: one from the new workbook and four
    // added make 5.
    EXPECT_EQ(excel.GetSheetCount(), 5);
    ASSERT_TRUE(excel.SaveAndClose());
    const auto parts = UnzipAll(target);
    // Index 1 is the second sheet. The number must be in the saved workbook, not just in what the
    // object reports.
    EXPECT_EQ(firstElement(parts.at(QStringLiteral("xl/workbook.xml")), QStringLiteral("sheet"), 1).value(QStringLiteral("name")),
              QStringLiteral("減価償却明細書(2)"));
}

TEST_F(ExcelTest, PanesWidthsBordersMergesAndColours)
{
    const QString target = m_dir.file(QStringLiteral("layout.xlsx"));
    CExcel excel(target);
    ASSERT_TRUE(excel.Open());
    ASSERT_TRUE(excel.SelectSheet(1));
    ASSERT_TRUE(excel.SetColumnWidth(QStringLiteral("B1"), 20));
    excel.SetCellEx(2, 2, QStringLiteral("見出し"), xlLeft, QStringLiteral("G/標準"));
    // Frames the range B2:D3 on its outer sides. The cells inside the rectangle get only the sides
    // they share with its edge, which is what the cases below check.
    excel.DrawFrame(2, 2, 4, 3, 0x000000);
    // C2 lies on the top edge of the frame just drawn. The fill is looked up through the cell's
    // style after the save, so a cell can be coloured after it was framed.
    ASSERT_TRUE(excel.SetBackColor(QStringLiteral("C2"), QStringLiteral("C2"), 0xE0E0E0));
    // Columns 5 to 6 and rows 1 to 2 are E1:F2. The next call asks for F2:G2, which shares F2 with
    // it and is refused.
    ASSERT_TRUE(excel.MergeCells(5, 1, 6, 2));
    EXPECT_FALSE(excel.MergeCells(6, 2, 7, 2)) << "overlaps a merge";
    // Column 4 and row 12 name the first cell that scrolls, D12, so 3 columns and 11 rows stay in
    // place.
    ASSERT_TRUE(excel.FreezePanes(4, 12));
    ASSERT_TRUE(excel.SaveAndClose());
    const auto parts = UnzipAll(target);
    const QByteArray sheet = parts.at(QStringLiteral("xl/worksheets/sheet1.xml"));
    const QXmlStreamAttributes pane = firstElement(sheet, QStringLiteral("pane"));
    EXPECT_EQ(pane.value(QStringLiteral("xSplit")), QStringLiteral("3"));
    EXPECT_EQ(pane.value(QStringLiteral("ySplit")), QStringLiteral("11"));
    EXPECT_EQ(pane.value(QStringLiteral("topLeftCell")), QStringLiteral("D12"));
    const QXmlStreamAttributes col = firstElement(sheet, QStringLiteral("col"));
    EXPECT_EQ(col.value(QStringLiteral("min")), QStringLiteral("2"));
    // The stored width includes the padding of the cell: 20 digits of 7 pixels and 5 pixels of
    // padding make 145, and 145 / 7 is about 20.71.
    EXPECT_NEAR(col.value(QStringLiteral("width")).toDouble(), 20.7, 0.05);
    EXPECT_EQ(firstElement(sheet, QStringLiteral("mergeCell")).value(QStringLiteral("ref")), QStringLiteral("E1:F2"));

    const QByteArray styles = parts.at(QStringLiteral("xl/styles.xml"));
    const auto cells = cellsOf(parts, QStringLiteral("xl/worksheets/sheet1.xml"));
    struct Case {
        const char *cell;
        const char *border; // the sides, in the order left right top bottom
    };
    // B2 is the top left corner, D3 the bottom right one, and C3 lies in the middle of the bottom
    // edge, so it has one side. DrawFrame was given 0x000000, and the file puts FF for opaque in
    // front.
    const Case cases[] = {{"B2", "left FF000000 top FF000000"},
                          {"D3", "right FF000000 bottom FF000000"},
                          {"C3", "bottom FF000000"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cell);
        const int xf = cells.at(QLatin1String(c.cell)).style;
        // A cell's style counts within cellXfs, but firstElement counts the xf elements of the
        // whole part. One xf stands before them in cellStyleXfs, hence the 1 +: style 3 is the
        // element of index 4.
        const int borderId = firstElement(styles, QStringLiteral("xf"), 1 + xf).value(QStringLiteral("borderId")).toInt();
        EXPECT_EQ(nthChild(styles, QStringLiteral("borders"), borderId), QLatin1String(c.border));
    }
    const int xfC2 = cells.at(QStringLiteral("C2")).style;
    const int fillId = firstElement(styles, QStringLiteral("xf"), 1 + xfC2).value(QStringLiteral("fillId")).toInt();
    EXPECT_TRUE(nthChild(styles, QStringLiteral("fills"), fillId).contains(QStringLiteral("FFE0E0E0")));
}

// Rows written straight out: every cell, its type, value and style, the
// widths, panes, sheet names and styles come out as the usual save writes
// them; only the texts move from the shared table into the cells.
TEST_F(ExcelTest, RowsStraightOutReadAsTheUsualSave)
{
    // Builds one and the same workbook for each run, varying only how rows are written and whether
    // a range is merged, and returns its parts. The checks inside are EXPECT, because the ASSERT
    // macros return without a value and cannot be used in a lambda that returns something.
    auto write = [&](const QString &name, bool straight, bool merge) {
        const QString target = m_dir.file(name);
        CExcel excel(target);
        // Chosen before Open, ahead of any cell, so that the whole workbook is written in one
        // manner.
        excel.SetRowsStraightOut(straight);
        EXPECT_TRUE(excel.Open());
        EXPECT_TRUE(excel.SelectSheet(1));
        EXPECT_TRUE(excel.SetSheetName(QStringLiteral("明細")));
        excel.SetColumnWidth(QStringLiteral("A1"), 40);
        excel.SetCell(QStringLiteral("A1"), QStringLiteral("帳票名：明細"));
        // Spaces at the ends of a text are easily lost in XML, and must come back the same from
        // both ways of writing.
        excel.SetCell(QStringLiteral("A2"), QStringLiteral(" 前後に空白 "));
        for (int row = 5; row <= 300; ++row) {
            // Rows 7, 14, 21 and so on are coloured before they get a text, so that cells with a
            // fill set earlier are compared as well.
            const bool grey = row % 7 == 0;
            for (int col = 2; col <= 6; ++col) {
                if (grey)
                    excel.SetBackColor(CExcel::CellName(col, row), CExcel::CellName(col, row), 0xE0E0E0);
                // One kind of content per column: numbers; texts with characters XML has to
                // escape; digits behind leading zeros, which stay text; digits under "@", also
                // text; and negative fractions, left blank in every third row. Row 5 gives "-5.5"
                // and row 6 an empty cell that still has its frame.
                const QString text = col == 2   ? QString::number(row * 1000)
                                     : col == 3 ? QStringLiteral("資産%1 & <b>").arg(row)
                                     : col == 4 ? QStringLiteral("00%1").arg(row)
                                     : col == 5 ? QString::number(row)
                                                : (row % 3 ? QStringLiteral("-%1.5").arg(row) : QString());
                excel.SetCellEx(col, row, text, col == 3 ? xlLeft : xlRight,
                                col == 5 ? QStringLiteral("@") : QStringLiteral("G/標準"));
                excel.DrawFrame(col, row, col, row, 0);
            }
        }
        // Leaves a gap of almost 70000 rows after row 300, and the dimension compared below has to
        // span it.
        excel.SetCell(QStringLiteral("B70000"), QStringLiteral("far"));
        if (merge) {
            EXPECT_TRUE(excel.MergeCells(2, 2, 3, 3));
        }
        EXPECT_TRUE(excel.FreezePanes(4, 6));
        // Cells set from here on go to the new sheet, so the second sheet is compared too.
        EXPECT_TRUE(excel.AddSheet(2));
        excel.SetCell(QStringLiteral("C3"), QStringLiteral("二枚目"));
        EXPECT_TRUE(excel.SaveAndClose());
        return UnzipAll(target + QStringLiteral(".xlsx"));
    };
    // Makes the two ways comparable by calling inline texts shared ones. It works on a copy, and
    // the values need no change because cellsOf has already looked up the shared texts.
    auto texts = [](std::map<QString, Cell> cells) {
        for (auto &[ref, c] : cells)
            if (c.type == QLatin1String("inlineStr"))
                c.type = QStringLiteral("s");
        return cells;
    };
    // Lists the attributes of all elements of one name, in order, as "name=value". It ends at the
    // first empty result from firstElement, so an element without attributes would end the list
    // early.
    auto element = [](const QByteArray &xml, const QString &name) {
        QStringList out;
        for (int i = 0;; ++i) {
            const QXmlStreamAttributes a = firstElement(xml, name, i);
            if (a.isEmpty())
                return out;
            for (const QXmlStreamAttribute &x : a)
                out << x.name().toString() + QLatin1Char('=') + x.value().toString();
        }
    };
    const auto usual = write(QStringLiteral("usual"), false, false);
    const auto straight = write(QStringLiteral("straight"), true, false);
    // Shows that the rows really went straight out; without it the comparison below could be
    // between two usual saves.
    EXPECT_EQ(straight.count(QStringLiteral("xl/sharedStrings.xml")), 0u);
    for (const char *sheet : {"xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"}) {
        SCOPED_TRACE(sheet);
        const QString part = QLatin1String(sheet);
        const auto a = texts(cellsOf(usual, part)), b = texts(cellsOf(straight, part));
        // Equal sizes, and each cell of the one found in the other, mean that both sheets have
        // exactly the same cells.
        EXPECT_EQ(b.size(), a.size());
        for (const auto &[ref, c] : a) {
            SCOPED_TRACE(ref.toStdString());
            // Has to stop the test here, since at() on the next line throws for a missing cell.
            ASSERT_EQ(b.count(ref), 1u);
            const Cell &d = b.at(ref);
            EXPECT_EQ(d.type, c.type);
            EXPECT_EQ(d.value, c.value);
            EXPECT_EQ(d.style, c.style);
        }
        for (const char *name : {"pane", "col", "dimension", "sheetView"})
            EXPECT_EQ(element(straight.at(part), QLatin1String(name)), element(usual.at(part), QLatin1String(name)))
                << name;
    }
    // C5 holds "資産5 & <b>". The loop above only shows that both saves agree; this pins down that
    // such a cell is a text.
    EXPECT_EQ(texts(cellsOf(straight, QStringLiteral("xl/worksheets/sheet1.xml"))).at(QStringLiteral("C5")).type,
              QStringLiteral("s"));
    // Byte for byte equal, so the style numbers compared cell by cell above also mean the same
    // formats in both files.
    EXPECT_EQ(straight.at(QStringLiteral("xl/styles.xml")), usual.at(QStringLiteral("xl/styles.xml")));
    EXPECT_EQ(straight.at(QStringLiteral("xl/workbook.xml")), usual.at(QStringLiteral("xl/workbook.xml")));

    // With a merged range the rows are written the usual way.
    const auto merged = write(QStringLiteral("merged"), true, true);
    EXPECT_EQ(merged.count(QStringLiteral("xl/sharedStrings.xml")), 1u);
    EXPECT_EQ(firstElement(merged.at(QStringLiteral("xl/worksheets/sheet1.xml")), QStringLiteral("mergeCell"))
                  .value(QStringLiteral("ref")),
              QStringLiteral("B2:C3"));
}

TEST_F(ExcelTest, AddingSheetsKeepsTheOldPartsByteForByte)
{
    // The full name is given, so the same path serves for making the workbook, for adding to it
    // and for reading it back.
    const QString target = m_dir.file(QStringLiteral("book.xlsx"));
    {
        CExcel first(target);
        ASSERT_TRUE(first.Open());
        ASSERT_TRUE(first.SelectSheet(1));
        first.SetSheetName(QStringLiteral("既存"));
        first.SetCellEx(1, 1, QStringLiteral("元の表"), xlLeft, QStringLiteral("@"));
        first.DrawFrame(1, 1, 1, 1, 0x0000FF);
        ASSERT_TRUE(first.SaveAndClose());
    }
    // The state to compare with, taken after the first object is gone and before a second one
    // touches the file.
    const auto before = UnzipAll(target);

    // Without the second argument an existing file is added to, not replaced.
    CExcel excel(target);
    ASSERT_TRUE(excel.Open());
    EXPECT_EQ(excel.GetSheetCount(), 1);
    ASSERT_TRUE(excel.SelectSheet(1));
    EXPECT_EQ(excel.GetSheetName(), QStringLiteral("既存"));
    EXPECT_FALSE(excel.SetCell(QStringLiteral("A1"), QStringLiteral("x"))) << "an old sheet is not written";
    ASSERT_TRUE(excel.AddSheet(2));
    // The name is taken by a sheet that is only in the old file, so names read from there have to
    // count in the search for a free one.
    EXPECT_TRUE(excel.SetSheetName(QStringLiteral("既存")));
    EXPECT_EQ(excel.GetSheetName(), QStringLiteral("既存(2)"));
    excel.m_nBackColor = 0xFFFFFF;
    excel.SetCellEx(1, 1, QStringLiteral("追加の表"), xlLeft, QStringLiteral("G/標準"));
    excel.SetCellEx(2, 1, QStringLiteral("42"), xlRight, QStringLiteral("#,##0"));
    excel.DrawFrame(1, 1, 2, 1, 0x000000);
    // Drops whatever the refused write to the old sheet may have put up, so that the count below
    // speaks for the save alone.
    m_boxes.clear();
    ASSERT_TRUE(excel.SaveAndClose());
    EXPECT_EQ(m_boxes.count(), 0);

    const auto after = UnzipAll(target);
    // The parts that have to mention a new sheet: the list of sheets, its relationships, the
    // content types and the styles. A difference in any other old part fails the loop below.
    const QStringList changed = {QStringLiteral("xl/workbook.xml"), QStringLiteral("xl/_rels/workbook.xml.rels"),
                                 QStringLiteral("[Content_Types].xml"), QStringLiteral("xl/styles.xml")};
    for (const auto &[name, bytes] : before) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(after.count(name));
        if (!changed.contains(name)) {
            EXPECT_EQ(after.at(name), bytes);
        }
    }
    for (const auto &[name, bytes] : after)
        EXPECT_TRUE(wellFormed(bytes)) << name.toStdString();
    EXPECT_EQ(firstElement(after.at(QStringLiteral("xl/workbook.xml")), QStringLiteral("sheet"), 1).value(QStringLiteral("name")),
              QStringLiteral("既存(2)"));
    ASSERT_TRUE(after.count(QStringLiteral("xl/worksheets/sheet2.xml")));
    const auto cells = cellsOf(after, QStringLiteral("xl/worksheets/sheet2.xml"));
    // The new sheet keeps its texts in its own cells. Adding them to the shared table would change
    // a part that must stay as it was.
    EXPECT_EQ(cells.at(QStringLiteral("A1")).type, QStringLiteral("inlineStr"));
    EXPECT_EQ(cells.at(QStringLiteral("A1")).value, QStringLiteral("追加の表"));
    EXPECT_EQ(cells.at(QStringLiteral("B1")).value, QStringLiteral("42"));
    // The new cells' formats follow the old ones and point at appended parts.
    const QByteArray styles = after.at(QStringLiteral("xl/styles.xml"));
    // The old formats have the indexes 0 to count - 1, so a cell of the new sheet that uses its
    // own format must have a style of at least count. Old cells keep their numbers because the new
    // formats come after them.
    const int oldXfs = firstElement(before.at(QStringLiteral("xl/styles.xml")), QStringLiteral("cellXfs")).value(QStringLiteral("count")).toInt();
    EXPECT_GE(cells.at(QStringLiteral("A1")).style, oldXfs);
    EXPECT_GT(firstElement(styles, QStringLiteral("cellXfs")).value(QStringLiteral("count")).toInt(), oldXfs);
    const int borderId = firstElement(styles, QStringLiteral("xf"), 1 + cells.at(QStringLiteral("A1")).style)
                             .value(QStringLiteral("borderId"))
                             .toInt();
    // The frame spans A1:B1, so A1 is its left end and has no right side.
    EXPECT_EQ(nthChild(styles, QStringLiteral("borders"), borderId), QStringLiteral("left FF000000 top FF000000 bottom FF000000"));
    const QXmlStreamAttributes xf = firstElement(styles, QStringLiteral("xf"), 1 + cells.at(QStringLiteral("B1")).style);
    const int fmtId = xf.value(QStringLiteral("numFmtId")).toInt();
    bool found = false;
    // Looks for the number format that B1 points to. The loop ends at a match, or at the first
    // empty result when there are no more numFmt elements.
    for (int i = 0; !found; ++i) {
        const QXmlStreamAttributes f = firstElement(styles, QStringLiteral("numFmt"), i);
        if (f.isEmpty())
            break;
        found = f.value(QStringLiteral("numFmtId")).toInt() == fmtId && f.value(QStringLiteral("formatCode")) == QStringLiteral("#,##0");
    }
    // Format 3 is built into the file format as "#,##0" and needs no numFmt element, so either way
    // of pointing at it is accepted.
    EXPECT_TRUE(found || fmtId == 3) << fmtId;
}

TEST_F(ExcelTest, AFailedSaveLeavesTheTargetAsItWas)
{
    // A target that is a folder cannot be replaced; a read-only file is not.
    const QString folder = m_dir.file(QStringLiteral("busy.xlsx"));
    // A folder with something in it, under the very name of the workbook. A file cannot be moved
    // over it, and the folder inside shows later that nothing was removed.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inside")));
    const QString readOnly = m_dir.file(QStringLiteral("ro.xlsx"));
    {
        QFile f(readOnly);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadUser);
    for (const QString &target : {folder, readOnly}) {
        SCOPED_TRACE(target.toStdString());
        m_boxes.clear();
        // Opened as a new workbook, so the target is not read and the trouble first shows at the
        // save.
        CExcel excel(target, true);
        ASSERT_TRUE(excel.Open());
        ASSERT_TRUE(excel.SelectSheet(1));
        excel.SetCell(QStringLiteral("A1"), QStringLiteral("x"));
        EXPECT_FALSE(excel.SaveAndClose());
        ASSERT_EQ(m_boxes.count(), 1);
        // The two failures have different messages: a read-only file gets the program's own
        // sentence, a folder the text for the error code EISDIR.
        if (target == readOnly) {
            EXPECT_EQ(m_boxes.shown()[0].text,
                      QStringLiteral("Excel Error: '%1' が読み取り専用ファイル 又は、エクセルで使用中です。").arg(target));
        } else {
            EXPECT_EQ(m_boxes.shown()[0].text, FileWriteErrorText(target, EISDIR));
        }
    }
    EXPECT_TRUE(QDir(folder + QStringLiteral("/inside")).exists());
    QFile f(readOnly);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep"));
    // No work file is left behind, nothing was opened.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(ExcelTest, ANewWorkbookReplacesAnExistingFileOnlyWhenSaved)
{
    // One file serves both halves: bytes that are no workbook are refused for adding, and then
    // replaced without complaint by a new workbook.
    const QString target = m_dir.file(QStringLiteral("new.xlsx"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a workbook");
    }
    // Adding to something that is not a workbook is refused and kept.
    {
        CExcel excel(target);
        EXPECT_FALSE(excel.Open());
        EXPECT_EQ(m_boxes.count(), 1);
        EXPECT_TRUE(m_boxes.shown()[0].text.contains(QDir::toNativeSeparators(target))) << m_boxes.shown()[0].text.toStdString();
    }
    // As a new workbook the old content does not matter, so the bytes that were refused a moment
    // ago do not stand in the way.
    CExcel excel(target, true);
    ASSERT_TRUE(excel.Open());
    ASSERT_TRUE(excel.SelectSheet(1));
    excel.SetCell(QStringLiteral("A1"), QStringLiteral("1"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("not a workbook")) << "untouched until the save";
    }
    ASSERT_TRUE(excel.SaveAndClose());
    EXPECT_EQ(cellsOf(UnzipAll(target), QStringLiteral("xl/worksheets/sheet1.xml")).at(QStringLiteral("A1")).value, QStringLiteral("1"));
}

// ---- a workbook added to many times, read back by an independent reader ----

// One part of the package through the unzip program (not the library the
// program writes with); empty when it is missing.
QByteArray unzipPart(const QString &unzip, const QString &file, const QString &part)
{
    QProcess p;
    p.start(unzip, {QStringLiteral("-p"), file, part});
    // The exit code and the whole output are there only after the program has ended, so it is
    // waited for, 30 seconds at the longest.
    p.waitForFinished(30000);
    // unzip ends with a code other than 0 when no entry matches. It takes the part as a pattern,
    // so brackets in a name have to be escaped by the caller.
    return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
}

// (element name, attribute) values of every element of that name.
QStringList attributeValues(const QByteArray &xml, const QString &element, const QString &attribute)
{
    // An element without the attribute still adds an empty string. Lists taken from the same part
    // for the same element therefore stay in step: entry i of the ids and entry i of the targets
    // belong to one relationship.
    QStringList out;
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == element)
            out << r.attributes().value(attribute).toString();
    return out;
}

// The text of cell A1 of a sheet part: a shared string or an inline one.
QString firstCellText(const QByteArray &sheet, const QStringList &shared)
{
    QXmlStreamReader r(sheet);
    bool inA1 = false;
    QString type;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("c")) {
            // Set anew at each cell, so a value counts only while the cell last opened is A1.
            inA1 = r.attributes().value(QStringLiteral("r")) == QLatin1String("A1");
            type = r.attributes().value(QStringLiteral("t")).toString();
        } else if (inA1 && r.isStartElement() && r.name() == QLatin1String("v")) {
            const QString v = r.readElementText();
            // The type decides what v holds: an index into the shared table for "s", otherwise the
            // value itself.
            return type == QLatin1String("s") ? shared.value(v.toInt()) : v;
        } else if (inA1 && r.isStartElement() && r.name() == QLatin1String("t")) {
            return r.readElementText();
        }
    }
    // No A1, or an A1 without a value.
    return QString();
}

TEST_F(ExcelTest, AWorkbookAddedToFiveTimesKeepsEverySheetsOwnContent)
{
    // The test needs a reader other than the library that wrote the file, and is skipped where
    // there is none.
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (unzip.isEmpty())
        GTEST_SKIP() << "unzip is not installed";
    const QString target = m_dir.file(QStringLiteral("予定表.xlsx"));
    const QString name = QStringLiteral("減価償却予定表");
    {
        CExcel first(target, true); // F6 新規
        ASSERT_TRUE(first.Open());
        ASSERT_TRUE(first.SelectSheet(1));
        first.SetSheetName(name);
        first.SetCellEx(1, 1, QStringLiteral("内容1"), xlLeft, QStringLiteral("@"));
        ASSERT_TRUE(first.SaveAndClose());
    }
    // k is at once the number of the new sheet, the number in its name and the number in its text,
    // so a mix-up of sheets shows in the checks further down. A new object is made in each round,
    // so every addition starts from the file on disk.
    for (int k = 2; k <= 6; ++k) { // 追加, five times
        CExcel more(target);
        ASSERT_TRUE(more.Open());
        ASSERT_TRUE(more.AddSheet(more.GetSheetCount() + 1));
        more.SetSheetName(name);
        EXPECT_EQ(more.GetSheetName(), QStringLiteral("%1(%2)").arg(name).arg(k));
        more.SetCellEx(1, 1, QStringLiteral("内容%1").arg(k), xlLeft, QStringLiteral("@"));
        ASSERT_TRUE(more.SaveAndClose());
    }
    EXPECT_EQ(m_boxes.count(), 0);

    // The archive passes unzip's own test of every entry.
    QProcess test;
    // -t tests the entries against their checksums and qq keeps it quiet; an exit code of 0 means
    // that all of them passed.
    test.start(unzip, {QStringLiteral("-tqq"), target});
    test.waitForFinished(30000);
    EXPECT_EQ(test.exitCode(), 0) << test.readAllStandardOutput().toStdString();

    const QByteArray workbook = unzipPart(unzip, target, QStringLiteral("xl/workbook.xml"));
    const QByteArray rels = unzipPart(unzip, target, QStringLiteral("xl/_rels/workbook.xml.rels"));
    // unzip reads its argument as a pattern in which [ opens a set, so "[[]" stands for the
    // bracket itself.
    const QByteArray types = unzipPart(unzip, target, QStringLiteral("[[]Content_Types].xml"));
    ASSERT_TRUE(wellFormed(workbook) && wellFormed(rels) && wellFormed(types));
    const QStringList ids = attributeValues(rels, QStringLiteral("Relationship"), QStringLiteral("Id"));
    const QStringList targets = attributeValues(rels, QStringLiteral("Relationship"), QStringLiteral("Target"));
    // A set drops duplicates, so equal sizes mean that no id was given out twice in the six saves.
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), ids.size()) << ids.join(u' ').toStdString();
    const QStringList sheetNames = attributeValues(workbook, QStringLiteral("sheet"), QStringLiteral("name"));
    const QStringList sheetIds = attributeValues(workbook, QStringLiteral("sheet"), QStringLiteral("sheetId"));
    ASSERT_EQ(sheetNames.size(), 6);
    EXPECT_EQ(QSet<QString>(sheetIds.begin(), sheetIds.end()).size(), 6);
    // The relationship of each sheet, whatever prefix the workbook binds.
    QStringList rids;
    {
        // name() is the name without its prefix, so "r:id" is found as "id" under any prefix,
        // while sheetId is a different name and not picked up.
        QXmlStreamReader r(workbook);
        while (!r.atEnd())
            if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("sheet"))
                for (const QXmlStreamAttribute &a : r.attributes())
                    if (a.name() == QLatin1String("id"))
                        rids << a.value().toString();
    }
    ASSERT_EQ(rids.size(), 6);
    QStringList shared;
    {
        // The first sheet was written with a new workbook, so its text is in the shared table;
        // firstCellText needs the table to resolve it.
        QXmlStreamReader r(unzipPart(unzip, target, QStringLiteral("xl/sharedStrings.xml")));
        while (!r.atEnd())
            if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("t"))
                shared << r.readElementText();
    }
    QSet<QString> parts;
    // Follows each sheet as a reader does: from its r:id to the relationship, from there to the
    // target and to the part, and then looks at the text in A1. For i = 2 the name ends in "(3)"
    // and the text is "内容3".
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(sheetNames[i].toStdString());
        EXPECT_EQ(sheetNames[i], i == 0 ? name : QStringLiteral("%1(%2)").arg(name).arg(i + 1));
        // indexOf gives -1 for an id without a relationship; the check stops the test before that
        // is used as an index.
        const qsizetype rel = ids.indexOf(rids[i]);
        ASSERT_GE(rel, 0);
        // Targets are relative to the folder of the workbook part, xl/, while the content types
        // name parts from the root with a leading slash.
        const QString part = QStringLiteral("xl/") + targets[rel];
        EXPECT_FALSE(parts.contains(part)) << "two sheets share " << part.toStdString();
        parts.insert(part);
        EXPECT_TRUE(types.contains(("/" + part).toUtf8())) << part.toStdString();
        const QByteArray sheet = unzipPart(unzip, target, part);
        ASSERT_TRUE(wellFormed(sheet));
        EXPECT_EQ(firstCellText(sheet, shared), QStringLiteral("内容%1").arg(i + 1));
    }
}

// ---- a failed save, new or 追加: the file as it was, one message ----

class ExcelWriteFaults : public ExcelTest, public testing::WithParamInterface<std::tuple<WriteFault, bool>> {};

// Runs a save, new or adding, under one fault. Whichever step fails, the result has to be the
// same: nothing saved, the target as before, one message that names the file, and nothing opened.
TEST_P(ExcelWriteFaults, LeaveTheWorkbookAsItWas)
{
    const auto [fault, adding] = GetParam();
    const QString target = m_dir.file(QStringLiteral("out/帳票.xlsx"));
    QByteArray old = "not a workbook";
    // Adding needs a real workbook as the old content. It is made at another path and just its
    // bytes are taken; for a new workbook any bytes will do.
    if (adding) {
        const QString made = m_dir.file(QStringLiteral("made.xlsx"));
        CExcel first(made, true);
        ASSERT_TRUE(first.Open());
        ASSERT_TRUE(first.SelectSheet(1));
        first.SetCell(QStringLiteral("A1"), QStringLiteral("元"));
        ASSERT_TRUE(first.SaveAndClose());
        old = ReadFileBytes(made);
    }
    WriteFaultScope scope(fault, target, old);
    // Making the workbook above was a successful save, which the hook recorded, so both records
    // start afresh here.
    m_boxes.clear();
    m_opened.clear();
    CExcel excel(target, !adding);
    bool saved = false;
    if (excel.Open()) {
        if (adding) {
            ASSERT_TRUE(excel.AddSheet(2));
        }
        ASSERT_TRUE(excel.SelectSheet(adding ? 2 : 1));
        for (int r = 1; r <= 50; ++r)
            excel.SetCell(CExcel::CellName(1, r), QStringLiteral("行%1").arg(r));
        // Armed only now, after the cells are set, so that the fault meets the save and not the
        // work before it. Where the fault cannot be produced on this machine, the case is skipped.
        if (!scope.Arm())
            GTEST_SKIP() << scope.WhyNotArmed();
        saved = excel.SaveAndClose();
        // Lifted before the checks, which read files themselves.
        scope.Disarm();
    } else {
        // A folder cannot be added to: refused when opened.
        EXPECT_TRUE(adding && fault == WriteFault::FolderTarget);
    }
    EXPECT_FALSE(saved);
    EXPECT_TRUE(scope.LeftAsItWas());
    ASSERT_EQ(m_boxes.count(), 1);
    EXPECT_TRUE(scope.NamesTheFile(m_boxes.shown()[0].text));
    EXPECT_TRUE(m_opened.isEmpty()) << "a workbook that was not saved is not shown";
}

// Pairs each fault with false and true, that is, with a new workbook and with adding.
INSTANTIATE_TEST_SUITE_P(Table, ExcelWriteFaults, testing::Combine(testing::ValuesIn(kWriteFaults), testing::Bool()),
                         [](const auto &info) {
                             // Ends the name of a case with "Adding" or "New", which keeps the two
                             // cases of one fault apart; gtest insists on distinct names.
                             return WriteFaultName(std::get<0>(info.param)) + (std::get<1>(info.param) ? "Adding" : "New");
                         });

// ---- 追加 into a damaged workbook, and the texts of the system and libraries ----

// The parts of a zip package written back as a package (the first part
// stored first, as a workbook's [Content_Types].xml is).
void zipAll(const std::map<QString, QByteArray> &parts, const QString &file)
{
    QFile::remove(file);
    int code = 0;
    zip_t *z = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(z, nullptr);
    // The map is sorted by name, and "[" comes before "_" and the small letters, so
    // [Content_Types].xml is stored first without further care.
    for (const auto &[name, bytes] : parts) {
        // The last argument, 0, leaves the bytes with the caller. libzip reads them only in
        // zip_close, so parts has to live until then.
        zip_source_t *src = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        ASSERT_GE(zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8), 0);
    }
    // The file is written at this point, so errors in writing show here. A failed ASSERT leaves
    // only this function; the caller goes on.
    ASSERT_EQ(zip_close(z), 0);
}

// The first English text of the C library, libzip or libxlsxwriter that a
// message holds; empty when there is none.
QString englishIn(const QString &text)
{
    // Collected from the libraries themselves rather than typed in, so the list fits the versions
    // the test runs with. strerror answers in the current locale, so it takes an English one to
    // get the English texts.
    QStringList known;
    for (int e = 1; e < 134; ++e)
        known << QString::fromUtf8(std::strerror(e));
    for (int c = 0; c <= ZIP_ER_CANCELLED; ++c) {
        // libzip gives its texts through an error object; one is made for each code and released
        // again, while the text is copied into the list first.
        zip_error_t error;
        zip_error_init_with_code(&error, c);
        known << QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
    }
    for (int c = 1; c < LXW_MAX_ERRNO; ++c)
        known << QString::fromUtf8(lxw_strerror(lxw_error(c)));
    // Texts of four characters or fewer are passed over, as they could turn up inside other words
    // by chance.
    for (const QString &k : known)
        if (k.size() > 4 && text.contains(k, Qt::CaseInsensitive))
            return k;
    return QString();
}

// One character from the start of hiragana to the end of the common CJK ideographs is enough, so a
// message may also hold paths, codes and other Latin text.
bool japanese(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x3040 && c.unicode() <= 0x9FFF; });
}

// The program's own two-sheet workbook (新規, then 追加), as the damaged
// fixtures were made.
QString twoSheetWorkbook(const QString &file)
{
    // The first round makes a new file and the second adds to it from disk. Both ask for the same
    // name, so the second sheet becomes "減価償却予定表(2)", the name the damage cases search for.
    for (int k = 1; k <= 2; ++k) {
        CExcel excel(file, k == 1);
        EXPECT_TRUE(excel.Open());
        EXPECT_TRUE(k == 1 ? excel.SelectSheet(1) : excel.AddSheet(2));
        excel.SetSheetName(QStringLiteral("減価償却予定表"));
        excel.SetCellEx(1, 1, QStringLiteral("内容%1").arg(k), xlLeft, QStringLiteral("@"));
        EXPECT_TRUE(excel.SaveAndClose());
    }
    return file;
}

// A sheet added to target as 追加 does; a damaged workbook must already be
// refused when opened, so one that opens is a failure.
void addSheetToDamaged(const QString &target)
{
    CExcel excel(target);
    // A workbook that opens is reported, and the sheet is then added and saved all the same, so
    // that the caller's comparison also shows whether the file would have changed.
    if (excel.Open()) {
        ADD_FAILURE() << "a damaged workbook was opened for adding";
        excel.AddSheet(excel.GetSheetCount() + 1);
        excel.SetCell(QStringLiteral("A1"), QStringLiteral("新しい表"));
        excel.SaveAndClose();
    }
}

// 追加 into a workbook damaged where the adding code does not look (a sheet
// part gone, a relationship renamed, names, ids or XML broken): refused when
// opened, with one Japanese message naming the file, and the file left as
// it was with nothing beside it.
TEST_F(ExcelTest, ADamagedWorkbookIsRefusedBeforeAnythingIsAdded)
{
    const QString sound = twoSheetWorkbook(m_dir.file(QStringLiteral("sound.xlsx")));
    const auto parts = UnzipAll(sound);
    // The edits below go through copy[part], which would quietly make an empty part if the name
    // were missing.
    ASSERT_TRUE(parts.count(QStringLiteral("xl/worksheets/sheet2.xml")));
    // Each case works on its own copy, so one damage does not carry over into the next.
    auto edited = [&](const QString &part, const std::function<void(QByteArray &)> &edit) {
        auto copy = parts;
        edit(copy[part]);
        return copy;
    };
    auto without = [&](const QString &part) {
        auto copy = parts;
        copy.erase(part);
        return copy;
    };
    const QString wb = QStringLiteral("xl/workbook.xml");
    const QString rels = QStringLiteral("xl/_rels/workbook.xml.rels");
    const struct Case {
        const char *name;
        // Decides where the target comes from: if it is not empty, the file is copied and parts is
        // not used.
        QString fixture; // a file of the data folder, else the parts below
        std::map<QString, QByteArray> parts;
    } cases[] = {
        {"a sheet part removed", QStringLiteral("workbook-sheet-part-missing.xlsx"), {}},
        {"a sheet's relationship renamed", QStringLiteral("workbook-dangling-relationship.xlsx"), {}},
        {"a part the package relationships name removed", {}, without(QStringLiteral("docProps/core.xml"))},
        {"two sheets of one name", {}, edited(wb, [](QByteArray &x) { x.replace("減価償却予定表(2)", "減価償却予定表"); })},
        {"two sheets of one name in other case", {}, edited(wb, [](QByteArray &x) {
             // The closing quote in the first search keeps it from matching the second sheet,
             // whose name goes on with "(2)". The result is "Sheet" and "SHEET", which a
             // spreadsheet takes for the same name.
             x.replace("name=\"減価償却予定表\"", "name=\"Sheet\"").replace("減価償却予定表(2)", "SHEET");
         })},
        {"two sheets of one sheetId", {}, edited(wb, [](QByteArray &x) { x.replace("sheetId=\"2\"", "sheetId=\"1\""); })},
        {"two sheets of one r:id", {}, edited(wb, [](QByteArray &x) { x.replace("r:id=\"rIdTavro1\"", "r:id=\"rId1\""); })},
        {"two relationships of one id", {}, edited(rels, [](QByteArray &x) { x.replace("Id=\"rIdTavro1\"", "Id=\"rId1\""); })},
        {"styles cut short", {}, edited(QStringLiteral("xl/styles.xml"), [](QByteArray &x) { x.chop(40); })},
        {"a sheet cut short", {}, edited(QStringLiteral("xl/worksheets/sheet2.xml"), [](QByteArray &x) { x.chop(20); })},
    };
    // In a folder of its own, so the listing after each case shows exactly this file, and any work
    // file left behind stands out.
    const QString target = m_dir.file(QStringLiteral("帳票/予定表.xlsx"));
    QDir().mkpath(QFileInfo(target).path());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // QFile::copy does not overwrite, so the file of the case before has to go first.
        QFile::remove(target);
        if (!c.fixture.isEmpty()) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(TAVRO_EXCEL_DATA_DIR "/") + c.fixture, target));
        } else {
            zipAll(c.parts, target);
        }
        const QByteArray before = ReadFileBytes(target);
        m_boxes.clear();
        m_opened.clear();
        addSheetToDamaged(target);
        ASSERT_EQ(m_boxes.count(), 1);
        const QString text = m_boxes.shown()[0].text;
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(target))) << text.toStdString();
        EXPECT_TRUE(japanese(text)) << text.toStdString();
        // The message must not put the damage down to reading or writing the disk, which worked.
        EXPECT_FALSE(text.contains(QStringLiteral("ディスクの読み書き"))) << text.toStdString();
        EXPECT_EQ(englishIn(text), QString()) << text.toStdString();
        // Compared inside EXPECT_TRUE so that a failure does not print two whole workbooks.
        EXPECT_TRUE(ReadFileBytes(target) == before) << "the workbook changed";
        EXPECT_EQ(QDir(QFileInfo(target).path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("予定表.xlsx")});
        EXPECT_TRUE(m_opened.isEmpty());
    }
}

// The verdicts of the independent strict reader (tools/xlsx-strict-check)
// on the files, in one run: "sound" or "damaged" each.
QStringList strictVerdicts(const QStringList &files)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    EXPECT_FALSE(python.isEmpty()) << "python3 runs the independent reader";
    QProcess p;
    // All files go to one run of the script, and it prints a line for each, whose first word is
    // the verdict. Callers match verdicts to files by position, so they compare the counts first.
    p.start(python, QStringList{QStringLiteral(TAVRO_STRICT_CHECK)} + files);
    p.waitForFinished(120000);
    QStringList verdicts;
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        verdicts << line.section(u' ', 0, 0);
    return verdicts;
}

// 追加 into the file as the user starts it; the file must be refused when
// opened, with one Japanese message naming it and holding cause, and stay
// as it was with nothing beside it.
void expectRefusedForAdding(const QString &target, const ScriptedMessageBoxes &boxes, const QStringList &opened,
                            const QString &cause)
{
    // The file and its neighbours are recorded before the attempt. The caller has to clear both
    // records beforehand: they are passed by reference and fill up during the call, and exactly
    // one message and no opened file are expected.
    const QByteArray before = ReadFileBytes(target);
    const QStringList beside = QDir(QFileInfo(target).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    addSheetToDamaged(target);
    ASSERT_EQ(boxes.count(), 1);
    const QString text = boxes.shown()[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("ファイル「%1」").arg(QDir::toNativeSeparators(target)))) << text.toStdString();
    EXPECT_TRUE(text.contains(cause)) << text.toStdString();
    EXPECT_TRUE(japanese(text)) << text.toStdString();
    EXPECT_EQ(englishIn(text), QString()) << text.toStdString();
    EXPECT_TRUE(ReadFileBytes(target) == before) << "the workbook changed";
    EXPECT_EQ(QDir(QFileInfo(target).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), beside);
    EXPECT_TRUE(opened.isEmpty());
}

// Each kind of damage a strict reader refuses but the check once let
// through (XML that is not well formed, no workbook relationship, sheetIds
// equal as numbers, parts in the wrong role or without a content type,
// indexes past their tables, sheet names a spreadsheet refuses, a workbook
// with no sheets; in the zip layer, fields libzip cannot see and records
// that disagree), made from the program's own workbook, under an English
// locale. The independent reader agrees that each is damaged.
TEST_F(ExcelTest, WhatAStrictReaderRefusesIsRefusedForAdding)
{
    // Made first and kept to the end of the test, so that the workbook, the refusals and their
    // messages all happen under the English locale.
    const EnglishLocale english;
    const WorkbookParts parts = UnzipAll(twoSheetWorkbook(m_dir.file(QStringLiteral("sound.xlsx"))));
    const QString target = m_dir.file(QStringLiteral("帳票/予定表.xlsx"));
    QDir().mkpath(QFileInfo(target).path());
    // Kept in step: entry i names the damage in copy i, so a wrong verdict can be reported by its
    // name.
    QStringList cases, copies;
    for (const WorkbookDamage &d : StrictReaderDamage()) {
        SCOPED_TRACE(d.name);
        WorkbookParts damaged = parts;
        // An edit that finds nothing to change returns false. The test stops then, since an
        // undamaged workbook would prove nothing.
        ASSERT_TRUE(d.edit(damaged)) << "the workbook lacks what the case edits";
        ASSERT_TRUE(ZipWorkbookParts(damaged, target));
        m_boxes.clear();
        m_opened.clear();
        expectRefusedForAdding(target, m_boxes, m_opened, QString::fromUtf8(d.cause));
        cases << QString::fromUtf8(d.name);
        // The target is overwritten by the next case, so a copy is kept for the strict reader. The
        // count is taken after the case was added, so numbering starts at 1 and runs on through
        // the second loop.
        copies << m_dir.file(QStringLiteral("case%1.xlsx").arg(cases.size()));
        QFile::copy(target, copies.last());
    }
    // The same for damage to the zip layer, made on the bytes of the sound
    // workbook.
    ASSERT_TRUE(ZipWorkbookParts(parts, target));
    // The zip cases start from these bytes each time, not from the result of the case before.
    const QByteArray sound = ReadFileBytes(target);
    for (const ZipDamage &d : StrictReaderZipDamage()) {
        SCOPED_TRACE(d.name);
        QByteArray damaged = sound;
        ASSERT_TRUE(d.edit(damaged)) << "the workbook lacks what the case edits";
        WriteFileBytes(target, damaged);
        m_boxes.clear();
        m_opened.clear();
        expectRefusedForAdding(target, m_boxes, m_opened, QString::fromUtf8(d.cause));
        cases << QString::fromUtf8(d.name);
        copies << m_dir.file(QStringLiteral("case%1.xlsx").arg(cases.size()));
        QFile::copy(target, copies.last());
    }
    const QStringList verdicts = strictVerdicts(copies);
    // If the reader stopped early there are fewer verdicts than files, and the loop would pair
    // them wrongly.
    ASSERT_EQ(verdicts.size(), copies.size());
    for (qsizetype i = 0; i < verdicts.size(); ++i)
        EXPECT_EQ(verdicts[i], QStringLiteral("damaged")) << cases[i].toStdString();
}

// Sound workbooks a strict reader takes are added to: part names that
// differ from the ones the program writes only in case (Open Packaging
// compares them without regard to case), sheetIds written with a plus or
// leading zeros, an unused namespace whose name is no URI, an optional part
// removed with its relationship and content type; in the zip layer, an
// archive comment and a host system in a version needed. The new sheet is added,
// the parts keep their names, and the result is sound to the check and to
// the independent reader.
TEST_F(ExcelTest, SoundWorkbooksAStrictReaderTakesAreAddedTo)
{
    const WorkbookParts parts = UnzipAll(twoSheetWorkbook(m_dir.file(QStringLiteral("sound.xlsx"))));
    const auto same = [](const QString &n) { return n; };
    QStringList copies;
    const struct Case {
        const char *name;
        // Maps the name a part has in the program's own workbook to the one it gets in the case.
        // The checks use it again to find the parts in the result.
        std::function<QString(const QString &)> rename;
        // Works on the parts under their usual names; left empty where nothing in them is edited.
        std::function<bool(WorkbookParts &)> edit;
        std::function<bool(QByteArray &)> zipEdit; // on the package's bytes
    } cases[] = {
        {"every name in capitals", [](const QString &n) { return n.toUpper(); }, {}, {}},
        {"the content types, the workbook, its relationships, styles and a sheet",
         [](const QString &n) {
             static const std::map<QString, QString> renamed = {
                 {QStringLiteral("[Content_Types].xml"), QStringLiteral("[content_types].XML")},
                 {QStringLiteral("_rels/.rels"), QStringLiteral("_RELS/.rels")},
                 {QStringLiteral("xl/workbook.xml"), QStringLiteral("xl/Workbook.xml")},
                 {QStringLiteral("xl/_rels/workbook.xml.rels"), QStringLiteral("Xl/_rels/WorkBook.xml.Rels")},
                 {QStringLiteral("xl/styles.xml"), QStringLiteral("xl/Styles.xml")},
                 {QStringLiteral("xl/worksheets/sheet1.xml"), QStringLiteral("xl/Worksheets/Sheet1.xml")},
             };
             // Parts that are not in the table keep their names, so the package mixes usual and
             // unusual case.
             const auto it = renamed.find(n);
             return it == renamed.end() ? n : it->second;
         },
         {},
         {}},
        {"sheetIds +1 and 002", same,
         [](WorkbookParts &p) {
             // Read as numbers the two are still 1 and 2, so they differ, and the next free id is
             // 3, as is checked after the save.
             return damage::replaceFirst(p, damage::kWorkbook, QStringLiteral("sheetId=\"1\""), "sheetId=\"+1\"") &&
                    damage::replaceFirst(p, damage::kWorkbook, QStringLiteral("sheetId=\"2\""), "sheetId=\"002\"");
         },
         {}},
        {"an unused namespace whose name is no URI", same,
         [](WorkbookParts &p) {
             return damage::replaceFirst(p, damage::kSheet1, QStringLiteral("<worksheet "), "<worksheet xmlns:u=\" 1\" ");
         },
         {}},
        {"the theme removed with its relationship and content type", same,
         [](WorkbookParts &p) {
             // The part, its relationship and its content type go together; leaving one of the
             // latter two would name a part that is not there. erase returns how many it removed,
             // so a missing theme makes the edit fail.
             return p.erase(QStringLiteral("xl/theme/theme1.xml")) &&
                    damage::replaceFirst(p, damage::kWorkbookRels, QStringLiteral("<Relationship [^>]*Target=\"theme/theme1.xml\"/>"), "") &&
                    damage::replaceFirst(p, damage::kTypes, QStringLiteral("<Override PartName=\"/xl/theme/theme1.xml\"[^>]*/>"), "");
         },
         {}},
        // The zip layer: what the format allows that the program never writes.
        {"an archive comment", same, {},
         [](QByteArray &b) {
             // The closing record of a zip is 22 bytes long when it has no comment, so it must end
             // exactly at the end of the file. Its last two bytes, at offset 20, hold the length
             // of the comment, and 5 is the length of the text appended next.
             const qsizetype end = zipbytes::endRecord(b);
             if (end < 0 || end + 22 != b.size())
                 return false;
             zipbytes::put16(b, end + 20, 5);
             b.append("Tavro");
             return true;
         }},
        {"a version needed with a host system (Unix) in its upper byte", same, {},
         zipbytes::entryField(6, 4, quint16(3 << 8 | 20))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WorkbookParts edited = parts;
        if (c.edit) {
            ASSERT_TRUE(c.edit(edited));
        }
        WorkbookParts renamed;
        // Done after the edit, which looks for parts under their usual names.
        for (const auto &[name, bytes] : edited)
            renamed[c.rename(name)] = bytes;
        const QString target = m_dir.file(QStringLiteral("大文字.xlsx"));
        ASSERT_TRUE(ZipWorkbookParts(renamed, target));
        if (c.zipEdit) {
            // Edits of the zip layer need the finished package, so the file is read back, changed
            // and written again.
            QByteArray bytes = ReadFileBytes(target);
            ASSERT_TRUE(c.zipEdit(bytes));
            WriteFileBytes(target, bytes);
        }
        m_boxes.clear();
        {
            CExcel excel(target);
            ASSERT_TRUE(excel.Open());
            ASSERT_EQ(excel.GetSheetCount(), 2);
            ASSERT_TRUE(excel.AddSheet(3));
            excel.SetSheetName(QStringLiteral("追加"));
            excel.SetCell(QStringLiteral("A1"), QStringLiteral("新しい表"));
            ASSERT_TRUE(excel.SaveAndClose());
        }
        EXPECT_EQ(m_boxes.count(), 0);
        const WorkbookParts after = UnzipAll(target);
        // Names in lower case. A part added under its usual name beside the renamed one would be
        // the same part twice to a reader that ignores case.
        QSet<QString> folded;
        for (const auto &[name, bytes] : renamed) {
            EXPECT_TRUE(after.count(name)) << name.toStdString() << " lost its name";
        }
        for (const auto &[name, bytes] : after) {
            EXPECT_FALSE(folded.contains(name.toLower())) << name.toStdString() << " twice";
            folded.insert(name.toLower());
        }
        const QByteArray workbook = after.at(c.rename(QStringLiteral("xl/workbook.xml")));
        // The space after the name keeps "<sheets" out of the count: two old sheets and the new
        // one.
        EXPECT_EQ(workbook.count("<sheet "), 3);
        EXPECT_TRUE(workbook.contains("name=\"追加\""));
        // The old sheets' parts as they were.
        EXPECT_EQ(after.at(c.rename(QStringLiteral("xl/worksheets/sheet1.xml"))), edited.at(QStringLiteral("xl/worksheets/sheet1.xml")));
        // The highest old id is 2, also where it is written as 002, so the new sheet gets 3.
        EXPECT_TRUE(workbook.contains("sheetId=\"3\"")) << workbook.toStdString();
        // Taken before the append, hence the + 1. Each round that gets this far adds one copy, so
        // copy i belongs to case i in the loop at the end.
        copies << m_dir.file(QStringLiteral("case%1.xlsx").arg(copies.size() + 1));
        QFile::copy(target, copies.last());
    }
    const QStringList verdicts = strictVerdicts(copies);
    ASSERT_EQ(verdicts.size(), copies.size());
    for (qsizetype i = 0; i < verdicts.size(); ++i)
        EXPECT_EQ(verdicts[i], QStringLiteral("sound")) << cases[i].name;
}

// Each failure that reached the user in the words of the C library, libzip
// or libxlsxwriter, provoked for real under an English locale: the message
// is Japanese, names the file and keeps the code.
TEST_F(ExcelTest, SystemAndLibraryErrorsAreShownInJapaneseWithTheirCode)
{
    const EnglishLocale english;
    const QString book = twoSheetWorkbook(m_dir.file(QStringLiteral("book.xlsx")));
    QByteArray damagedData = ReadFileBytes(book);
    {
        // A byte flipped inside the compressed styles: the part no longer reads whole.
        const qsizetype header = damagedData.indexOf("xl/styles.xml");
        // In the file's order the first mention of the name is in the entry's local header, where
        // 30 bytes of fixed fields come before it.
        ASSERT_GT(header, 30);
        // The two bytes right before the name are the length of the extra field, low byte first:
        // 0x1C and 0x00 would give 28.
        const int extra = uchar(damagedData[header - 2]) | uchar(damagedData[header - 1]) << 8;
        // The data begins after the name, 13 bytes, and the extra field; the byte changed is the
        // ninth of it. XOR with 0x55 is sure to change its value.
        damagedData[header + 13 + extra + 8] = char(damagedData[header + 13 + extra + 8] ^ 0x55);
    }
    const struct Case {
        const char *name;
        bool adding;
        // Runs on an empty folder and may leave nothing there, as in the case of a new workbook.
        std::function<void(const QString &)> make; // the target as the user has it
        bool sizeLimit;
        // What the message must contain. On Linux errno 21 is EISDIR and 27 is EFBIG, and libzip's
        // 19 means "not a zip archive". For the damaged part the number is left open and just its
        // origin is checked.
        QString code;
    } cases[] = {
        {"追加 onto a folder", true, [](const QString &t) { QDir().mkpath(t + QStringLiteral("/inside")); }, false,
         QStringLiteral("(errno 21)")},
        {"追加 onto a file that is no workbook", true, [](const QString &t) { WriteFileBytes(t, "not a workbook"); }, false,
         QStringLiteral("(libzip 19)")},
        {"追加 onto a workbook with a damaged part", true, [&](const QString &t) { WriteFileBytes(t, damagedData); }, false,
         QStringLiteral("(libzip ")},
        {"追加 under a file-size limit", true, [&](const QString &t) { QFile::copy(book, t); }, true,
         QStringLiteral("(errno 27)")},
        {"新規 under a file-size limit", false, [](const QString &) {}, true, QStringLiteral("(errno 27)")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder per case, so that a folder made under the target's name in one case is not
        // in the way of the next.
        TestDir dir;
        const QString target = dir.file(QStringLiteral("出力.xlsx"));
        c.make(target);
        const QByteArray before = ReadFileBytes(target);
        m_boxes.clear();
        CExcel excel(target, !c.adding);
        // Some targets are refused here and others fail at the save. Both ways lead to the same
        // checks below, with one message in either case.
        if (excel.Open()) {
            ASSERT_TRUE(c.adding ? excel.AddSheet(excel.GetSheetCount() + 1) : excel.SelectSheet(1));
            excel.SetCell(QStringLiteral("A1"), QStringLiteral("表"));
            // Made in each case but armed only for the size limit. It is declared inside the
            // block, so it is gone before the file is read for the comparison.
            WriteFaultScope limit(WriteFault::FileSizeLimit, dir.file(QStringLiteral("unused")));
            if (c.sizeLimit)
                limit.Arm();
            EXPECT_FALSE(excel.SaveAndClose());
        }
        ASSERT_EQ(m_boxes.count(), 1);
        const QString text = m_boxes.shown()[0].text;
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(target))) << text.toStdString();
        EXPECT_TRUE(japanese(text)) << text.toStdString();
        EXPECT_TRUE(text.contains(c.code)) << text.toStdString();
        EXPECT_EQ(englishIn(text), QString()) << text.toStdString();
        EXPECT_TRUE(ReadFileBytes(target) == before);
    }
}

// ---- the mutation run of tools/xlsx-mutations (not run by CI) ----

// With TAVRO_XLSX_SEEDS set to a folder: writes the program's own
// workbooks there. With TAVRO_XLSX_MUTANTS set to a folder: 追加 into each
// .xlsx there as the user does it, and one line per file into
// verdicts.tsv there: "file, accepted, the result" (the result kept in
// out/) or "file, refused, boxes, unchanged, names the file, message".
TEST_F(ExcelTest, DISABLED_MutationVerdicts)
{
    const QString seeds = qEnvironmentVariable("TAVRO_XLSX_SEEDS");
    if (!seeds.isEmpty()) {
        QDir().mkpath(seeds);
        twoSheetWorkbook(QDir(seeds).filePath(QStringLiteral("two-sheets.xlsx")));
        {
            CExcel excel(QDir(seeds).filePath(QStringLiteral("straight-out.xlsx")), true);
            excel.SetRowsStraightOut(true);
            ASSERT_TRUE(excel.Open());
            ASSERT_TRUE(excel.SelectSheet(1));
            excel.SetSheetName(QStringLiteral("明細"));
            for (int r = 1; r <= 30; ++r) {
                excel.SetCellEx(1, r, QStringLiteral("資産%1").arg(r), xlLeft, QStringLiteral("@"));
                excel.SetCellEx(2, r, QString::number(r * 1000), xlRight, QStringLiteral("#,##0"));
            }
            ASSERT_TRUE(excel.SaveAndClose());
        }
        {
            // Gathers the features the other seeds lack: a column width, a frame, a fill, a merge,
            // frozen panes and a second sheet.
            CExcel excel(QDir(seeds).filePath(QStringLiteral("layout.xlsx")), true);
            ASSERT_TRUE(excel.Open());
            ASSERT_TRUE(excel.SelectSheet(1));
            excel.SetColumnWidth(QStringLiteral("B1"), 20);
            excel.SetCellEx(2, 2, QStringLiteral("見出し"), xlCenter, QStringLiteral("G/標準"));
            excel.SetCellEx(3, 3, QStringLiteral("12"), xlRight, QStringLiteral("gge.m"));
            excel.DrawFrame(2, 2, 4, 3, 0x0000FF);
            excel.SetBackColor(QStringLiteral("C2"), QStringLiteral("C2"), 0xE0E0E0);
            excel.MergeCells(5, 1, 6, 2);
            excel.FreezePanes(2, 3);
            ASSERT_TRUE(excel.AddSheet(2));
            excel.SetCell(QStringLiteral("A1"), QStringLiteral("二枚目"));
            ASSERT_TRUE(excel.SaveAndClose());
        }
        // Workbooks as other programs write them.
        int n = 0;
        for (const ProducerWorkbook &book : ProducerWorkbooks())
            ASSERT_TRUE(ZipWorkbookParts(book.parts, QDir(seeds).filePath(QStringLiteral("producer-%1.xlsx").arg(++n))));
        // Two sheets from the helper and two from the loop make four, the later ones added to a
        // file that was itself added to.
        const QString many = QDir(seeds).filePath(QStringLiteral("added-four-times.xlsx"));
        twoSheetWorkbook(many);
        for (int k = 0; k < 2; ++k) {
            CExcel excel(many);
            ASSERT_TRUE(excel.Open());
            ASSERT_TRUE(excel.AddSheet(excel.GetSheetCount() + 1));
            excel.SetSheetName(QStringLiteral("減価償却予定表"));
            excel.SetCell(QStringLiteral("A1"), QStringLiteral("追加%1").arg(k));
            ASSERT_TRUE(excel.SaveAndClose());
        }
    }
    const QString mutants = qEnvironmentVariable("TAVRO_XLSX_MUTANTS");
    if (mutants.isEmpty())
        return;
    QFile verdicts(QDir(mutants).filePath(QStringLiteral("verdicts.tsv")));
    ASSERT_TRUE(verdicts.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const QString out = QDir(mutants).filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    // Sorted by name, so the lines come in the same order in each run. Subfolders are not
    // searched, so the results kept in out/ are not taken for input.
    QStringList files = QDir(mutants).entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        TestDir dir;
        // Worked on as a copy under one fixed name, so the input stays as it is for another run.
        const QString target = dir.file(QStringLiteral("ブック.xlsx"));
        QFile::copy(QDir(mutants).filePath(file), target);
        const QByteArray before = ReadFileBytes(target);
        m_boxes.clear();
        m_opened.clear();
        // Stays false if the workbook is refused at Open or at AddSheet, as well as when the save
        // fails.
        bool saved = false;
        {
            CExcel excel(target);
            if (excel.Open() && excel.AddSheet(excel.GetSheetCount() + 1)) {
                excel.SetSheetName(QStringLiteral("追加"));
                excel.SetCell(QStringLiteral("A1"), QStringLiteral("新しい表"));
                saved = excel.SaveAndClose();
            }
        }
        QStringList line{file};
        // A save that succeeds but puts up a message does not count as accepted.
        if (saved && m_boxes.count() == 0) {
            const QString result = QDir(out).filePath(file);
            // A result of an earlier run has to go first, as QFile::copy does not overwrite.
            QFile::remove(result);
            QFile::copy(target, result);
            line << QStringLiteral("accepted") << result;
        } else {
            const QString text = m_boxes.count() ? m_boxes.shown()[0].text : QString();
            // The two comparisons are written as 1 or 0. Line breaks and tabs in the message
            // become spaces, as they would break the line or shift its columns.
            line << QStringLiteral("refused") << QString::number(m_boxes.count())
                 << QString::number(ReadFileBytes(target) == before)
                 << QString::number(text.contains(QDir::toNativeSeparators(target)))
                 << QString(text).replace(u'\n', u' ').replace(u'\t', u' ');
        }
        verdicts.write((line.join(u'\t') + u'\n').toUtf8());
    }
}

} // namespace
