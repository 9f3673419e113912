// SPDX-License-Identifier: GPL-3.0-or-later
// The account list's Excel export read back from the .xlsx: sheet name,
// column widths, merged and framed headings, account and sub-account rows
// (digits as numbers), group bands, and the tree's box-drawing prefixes.
#include <map>

#include <gtest/gtest.h>

#include <QFile>
#include <QXmlStreamReader>

#include "AccountPrintTestSupport.h"
#include "accountscreens/TAExport.h"
#include "accountscreens/TAPrint.h"
#include "ledger/KanjouMas.h"
#include "platform/excel/Excel.h"
#include "platform/prompt/MessageBox.h"
#include "support/ZipParts.h"

namespace {

// What the workbook holds of its first sheet.
struct Sheet {
    std::map<QString, std::pair<QString, QString>> cells; // ref → (type, value)
    std::map<int, double> widths;                         // column → width
    QStringList merges;
    QStringList sheetNames;

    // A cell the sheet lacks reads as an empty string, so a comparison with QString() passes for
    // absent and empty cells alike.
    QString text(const QString &ref) const
    {
        const auto it = cells.find(ref);
        return it == cells.end() ? QString() : it->second.second;
    }
    QString type(const QString &ref) const
    {
        const auto it = cells.find(ref);
        return it == cells.end() ? QString() : it->second.first;
    }
};

// Unzips the workbook and reads three of its parts in turn: shared strings, sheet names, then the
// cells, widths and merges of sheet1.xml. The strings come first because a text cell holds only an
// index into them.
Sheet ReadSheet(const QString &file)
{
    Sheet out;
    const auto parts = UnzipAll(file);
    QStringList shared;
    // Each t element becomes one entry, so the indexes fit as long as no string is split into
    // several formatted runs.
    if (parts.count(QStringLiteral("xl/sharedStrings.xml"))) {
        QXmlStreamReader r(parts.at(QStringLiteral("xl/sharedStrings.xml")));
        while (!r.atEnd())
            if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("t"))
                shared << r.readElementText();
    }
    if (parts.count(QStringLiteral("xl/workbook.xml"))) {
        QXmlStreamReader r(parts.at(QStringLiteral("xl/workbook.xml")));
        while (!r.atEnd())
            if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("sheet"))
                out.sheetNames << r.attributes().value(QStringLiteral("name")).toString();
    }
    if (!parts.count(QStringLiteral("xl/worksheets/sheet1.xml")))
        return out;
    QXmlStreamReader r(parts.at(QStringLiteral("xl/worksheets/sheet1.xml")));
    // Both outlive a pass of the loop: the c element sets them and the v element inside it uses
    // them.
    QString ref, type;
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = r.attributes();
        if (r.name() == QLatin1String("col")) {
            // One col element can cover a range: min 13 and max 20 with width 28.71 would fill
            // eight entries.
            for (int c = a.value(QStringLiteral("min")).toInt(); c <= a.value(QStringLiteral("max")).toInt(); ++c)
                out.widths[c] = a.value(QStringLiteral("width")).toDouble();
        } else if (r.name() == QLatin1String("mergeCell")) {
            out.merges << a.value(QStringLiteral("ref")).toString();
        } else if (r.name() == QLatin1String("c")) {
            ref = a.value(QStringLiteral("r")).toString();
            // The file format lets numbers leave the type out, so a missing attribute counts as n.
            type = a.hasAttribute(QStringLiteral("t")) ? a.value(QStringLiteral("t")).toString() : QStringLiteral("n");
            // Entered before a value is seen, so a cell with formatting only is present with an
            // empty text.
            out.cells[ref] = {type, QString()};
        } else if (r.name() == QLatin1String("v")) {
            const QString v = r.readElementText();
            out.cells[ref].second = type == QLatin1String("s") ? shared.value(v.toInt()) : v;
        }
    }
    return out;
}

// Replaces the choice of a target path and the opening of the workbook by hooks that note what
// they were given.
class TAExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousOpen = CExcel::SetOpenHook([this](const QString &path) { m_opened << path; });
        // m_path is read when the export asks, so a test can still change it after SetUp.
        m_previousPath = SetAccountExportPathHook([this](const QString &proposed) {
            m_proposed = proposed;
            return m_path;
        });
    }
    void TearDown() override
    {
        // The hooks capture this, so they must be gone before the fixture object is.
        CExcel::SetOpenHook(m_previousOpen);
        SetAccountExportPathHook(m_previousPath);
    }

    AccountPrintFixture f;
    // Initialised from f, which therefore has to be declared first. It has no extension; the tests
    // find the file under this name with .xlsx added.
    QString m_path = f.state.dir().file(QStringLiteral("accounts"));
    QString m_proposed;
    QStringList m_opened;
    CExcel::OpenHook m_previousOpen;
    AccountExportPathHook m_previousPath;
};

TEST_F(TAExportTest, ListSheetWithHeadingsAccountsSubAccountsAndBands)
{
    // 開業費 gets a break-even class; 建物 has a direct-method item.
    f.options({{TAPRINT_LIST_HOJO, 1}, {TAPRINT_LIST_BREAKS, 1}});
    TAPrintRows rows;
    BuildListPrintRows(&rows, &f.root, BodyWithRows(18));
    ASSERT_TRUE(ExportExcel(rows, nullptr, QStringLiteral("勘定科目設定")));
    EXPECT_EQ(m_proposed, QStringLiteral("勘定科目設定.xlsx"));
    const QString file = m_path + QStringLiteral(".xlsx");
    EXPECT_EQ(m_opened, QStringList{file}) << "the workbook is opened after the save";
    const Sheet sheet = ReadSheet(file);
    ASSERT_GE(sheet.sheetNames.size(), 3);
    EXPECT_EQ(sheet.sheetNames[0], QStringLiteral("勘定科目"));

    const int widths[23] = {5, 8, 8, 28, 8, 5, 5, 8, 5, 10, 10, 5, 28, 28, 28, 28, 28, 28, 28, 28, 8, 8, 8};
    // Columns count from 1 and the array from 0. The stored width is 0.71 above the listed one:
    // column 4 is listed as 28 and read as 28.71.
    for (int c = 1; c <= 23; ++c) {
        ASSERT_TRUE(sheet.widths.count(c)) << c;
        EXPECT_NEAR(sheet.widths.at(c), widths[c - 1] + 0.71, 0.05) << c;
    }
    // Headings: merged over their ranges.
    const std::pair<const char *, const char *> headings[] = {
        {"B2", "コード"},   {"C2", "補助コード"}, {"L2", "補助"},         {"M2", "直接法"},
        {"M3", "資金仕訳"}, {"N4", "貸方変換科目"}, {"O2", "間接法"},       {"Q3", "非資金損益仕訳固定相手科目"},
        {"R3", "資金仕訳追加仕訳変換科目"},       {"T4", "固定相手科目"}, {"W2", "変動比率"},
    };
    for (const auto &[ref, text] : headings)
        EXPECT_EQ(sheet.text(QLatin1String(ref)), QString::fromUtf8(text)) << ref;
    for (const char *range : {"B2:B4", "M2:N2", "M3:N3", "O2:T2", "O3:P3", "R3:T3", "W2:W4"})
        EXPECT_TRUE(sheet.merges.contains(QLatin1String(range))) << range;
    EXPECT_FALSE(sheet.merges.contains(QStringLiteral("M4:M4")));

    // Row 5: the group's band over B:U; then 建物 with its codes as numbers.
    EXPECT_EQ(sheet.text(QStringLiteral("B5")), QStringLiteral("●有形固定資産"));
    EXPECT_TRUE(sheet.merges.contains(QStringLiteral("B5:U5")));
    EXPECT_EQ(sheet.text(QStringLiteral("B6")), QStringLiteral("101"));
    EXPECT_EQ(sheet.type(QStringLiteral("B6")), QStringLiteral("n"));
    EXPECT_EQ(sheet.text(QStringLiteral("D6")), QStringLiteral("建物"));
    EXPECT_EQ(sheet.text(QStringLiteral("E6")), QStringLiteral("TATEMONO"));
    EXPECT_EQ(sheet.text(QStringLiteral("F6")), QStringLiteral("貸方"));
    EXPECT_EQ(sheet.text(QStringLiteral("G6")), QStringLiteral("01")) << "a leading zero keeps the text";
    EXPECT_EQ(sheet.type(QStringLiteral("G6")), QStringLiteral("s"));
    EXPECT_EQ(sheet.text(QStringLiteral("I6")), QStringLiteral("12"));
    EXPECT_EQ(sheet.type(QStringLiteral("I6")), QStringLiteral("n"));
    EXPECT_EQ(sheet.text(QStringLiteral("L6")), QStringLiteral("○"));
    EXPECT_EQ(sheet.text(QStringLiteral("M6")), QStringLiteral("  11 減価償却費"));
    EXPECT_EQ(sheet.text(QStringLiteral("T6")), QStringLiteral("  20 間接"));
    // 本社: 補, its code right-aligned in four characters, F and L empty.
    EXPECT_EQ(sheet.text(QStringLiteral("B7")), QStringLiteral("補"));
    EXPECT_EQ(sheet.text(QStringLiteral("C7")), QStringLiteral("   1"));
    EXPECT_EQ(sheet.text(QStringLiteral("D7")), QStringLiteral("本社"));
    EXPECT_EQ(sheet.text(QStringLiteral("E7")), QStringLiteral("HONSYA"));
    EXPECT_EQ(sheet.text(QStringLiteral("F7")), QString());
    EXPECT_EQ(sheet.text(QStringLiteral("L7")), QString());
    EXPECT_EQ(sheet.text(QStringLiteral("K7")), QStringLiteral("なし"));
    EXPECT_EQ(sheet.text(QStringLiteral("N7")), QStringLiteral("  10 営業"));
    // Blank slots are skipped: the next group's band follows directly.
    EXPECT_EQ(sheet.text(QStringLiteral("B11")), QStringLiteral("●無形固定資産"));
    EXPECT_EQ(sheet.text(QStringLiteral("B12")), QStringLiteral("●繰延資産"));
    EXPECT_EQ(sheet.text(QStringLiteral("B13")), QStringLiteral("301"));
    EXPECT_EQ(sheet.text(QStringLiteral("U13")), QStringLiteral("費用"));
    EXPECT_EQ(sheet.text(QStringLiteral("V13")), QStringLiteral("30"));
    EXPECT_EQ(sheet.type(QStringLiteral("V13")), QStringLiteral("n"));
    EXPECT_EQ(sheet.text(QStringLiteral("W13")), QStringLiteral("70"));
    EXPECT_EQ(sheet.text(QStringLiteral("B14")), QString());
}

TEST_F(TAExportTest, ListSheetWithoutAccountsHasOnlyTheHeadings)
{
    TAPrintRows rows;
    // This group has no accounts, so the print rows are just the blank heading slots.
    BuildListPrintRows(&rows, f.node(QStringLiteral("無形固定資産")), BodyWithRows(18));
    ASSERT_TRUE(ExportExcel(rows, nullptr, QStringLiteral("x")));
    const Sheet sheet = ReadSheet(m_path + QStringLiteral(".xlsx"));
    for (const auto &[ref, cell] : sheet.cells) {
        if (!cell.second.isEmpty()) {
            // mid(1) drops a single column letter, W2 giving 2, which is enough for a table that
            // ends at column W. Cells without text may lie lower.
            EXPECT_LE(ref.mid(1).toInt(), 4) << ref.toStdString();
        }
    }
    // Shows that the loop above did not pass merely because the sheet was empty.
    EXPECT_EQ(sheet.text(QStringLiteral("D2")), QStringLiteral("勘定科目"));
}

TEST_F(TAExportTest, TreeSheetWithBoxPrefixes)
{
    // 車両, the last account of its group, gets its sub-account.
    f.root.Destroy();
    // Changed between Destroy and Build, because the tree takes its nodes from the master when it
    // is built.
    f.fx.master.FindKamoku(103)->subFlag = 0;
    f.root.Build(&f.fx.master, &f.fx.cashFlow, &f.fx.breakEven);
    f.options({{TAPRINT_TREE_ACCOUNTS, 1}, {TAPRINT_TREE_HOJO, 1}});
    TAPrintRows rows;
    BuildTreePrintRows(&rows, &f.root, BodyWithRows(18));
    ASSERT_TRUE(ExportExcel(rows, nullptr, QStringLiteral("x")));
    const Sheet sheet = ReadSheet(m_path + QStringLiteral(".xlsx"));
    EXPECT_EQ(sheet.sheetNames.value(0), QStringLiteral("勘定科目"));
    EXPECT_NEAR(sheet.widths.at(1), 5.71, 0.05);
    EXPECT_NEAR(sheet.widths.at(2), 60.71, 0.05);
    QStringList column;
    // Stops at the first empty cell in column B, so a gap in the tree would cut the list short and
    // fail the comparison.
    for (int r = 5; !sheet.text(QStringLiteral("B%1").arg(r)).isEmpty(); ++r)
        column << sheet.text(QStringLiteral("B%1").arg(r));
    // Each ancestor adds one full-width character: │ when a sibling follows it, a blank when it is
    // the last or the root. The node's own ├ or └ comes next. For 営業車 that is a blank for 科目, │
    // for each of 資産, 固定資産 and 有形固定資産, a blank for 車両, then └.
    const QStringList expected{
        "科目",
        "　├資産",
        "　│├固定資産",
        "　││├有形固定資産",
        "　│││├101 建物",
        "　││││├本社",
        "　││││└工場",
        "　│││├102 機械",
        "　│││└103 車両",
        "　│││　└営業車",
        "　││└無形固定資産",
        "　│└繰延資産",
        "　│　└301 開業費",
        "　└負債",
    };
    EXPECT_EQ(column, expected);
    EXPECT_EQ(sheet.text(QStringLiteral("A5")), QString());
}

TEST_F(TAExportTest, CancelledOrRefusedWritesNothing)
{
    TAPrintRows rows;
    BuildListPrintRows(&rows, &f.root, BodyWithRows(18));
    // An empty path from the hook counts as a cancelled choice: the export returns false and opens
    // nothing.
    m_path.clear();
    EXPECT_FALSE(ExportExcel(rows, nullptr, QStringLiteral("x")));
    EXPECT_TRUE(m_opened.isEmpty());

    // A read-only target stays as it was; the writer says so.
    m_path = f.state.dir().file(QStringLiteral("locked.xlsx"));
    {
        // The inner scope closes the file, so its content is written out before the permissions
        // change.
        QFile locked(m_path);
        ASSERT_TRUE(locked.open(QIODevice::WriteOnly));
        locked.write("old");
    }
    QFile::setPermissions(m_path, QFileDevice::ReadOwner);
    // In place before the export, so that the script answers the message about the failed save;
    // two answers are ready and at least one box must appear.
    ScriptedMessageBoxes boxes({IDOK, IDOK});
    EXPECT_FALSE(ExportExcel(rows, nullptr, QStringLiteral("x")));
    EXPECT_GE(boxes.count(), 1);
    // The attempt is over; write permission returns because Windows refuses to delete a read-only
    // file.
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile locked(m_path);
    ASSERT_TRUE(locked.open(QIODevice::ReadOnly));
    EXPECT_EQ(locked.readAll(), QByteArray("old"));
}

TEST(TVRMsgDlg, SizeAndPlaceKeepTheOtherAndHideTheStatic)
{
    AccountPrintFixture f;
    CTVRMsgDlg box;
    box.SetText(QStringLiteral("ファイルを出力中です。"));
    box.MoveTo(30, 40);
    box.SetSize(200, 50);
    EXPECT_EQ(box.geometry(), QRect(30, 40, 200, 50));
    box.MoveTo(10, 20);
    EXPECT_EQ(box.size(), QSize(200, 50));
    // The box is not shown here, so isVisible() would be false for any child; isHidden() tells the
    // one hidden explicitly from the others.
    EXPECT_TRUE(box.findChild<QWidget *>(QStringLiteral("3182"))->isHidden());
    EXPECT_TRUE(box.windowFlags() & Qt::FramelessWindowHint);
    // grab() paints the box without showing it. The corner pixel lies on the frame, and (3, 3) is
    // already inside it.
    const QImage shot = box.grab().toImage();
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(Qt::black)) << "a black frame";
    EXPECT_EQ(shot.pixelColor(3, 3), QColor(Qt::white));
}

} // namespace
