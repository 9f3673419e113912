// SPDX-License-Identifier: GPL-3.0-or-later
// The detail statement's cells: layouts, titles, widths, asset cells, the
// summed totals and the export's cell texts.
#include <gtest/gtest.h>

#include <numeric>

#include "EngineWorld.h"
#include "platform/sjis/Sjis.h"
#include "reports/statements/MeisaiLayouts.h"
#include "session/DateHelpers.h"

// A namespace of its own keeps the names this file brings in out of the
// other tests compiled together with it.
namespace meisai_layouts_test {

namespace {

using namespace Meisai;

// Sets the fiscal year alone and leaves the rest to the defaults of FormOptions. Tests that want
// portrait, kojin, hiyouKubun or interim set them on the returned copy.
FormOptions landscape()
{
    FormOptions f;
    f.fiscalStart = 20240401;
    f.fiscalEnd = 20250331;
    return f;
}

QString text(const CTVROutputMeisaiRec &row, int column, int line)
{
    return row.m_Cells[2 * column + line].m_strText;
}

// The number kept beside the text of the same cell. A test can compare it without going through
// separators or marks such as "*".
double amount(const CTVROutputMeisaiRec &row, int column, int line)
{
    return row.m_Cells[2 * column + line].m_dAmount;
}

struct World {
    EngineWorld w{20240401, 20250331};
    World() { w.addKind(170, 13, 10, 2); }
    // Adds one more asset to the register on every call, with a cost of 1,000,000 and service from
    // June 2024. No recalculation follows, so a test sees exactly the fields it sets itself.
    CSisanData *asset(int code = 1)
    {
        CSisanData *a = w.addAsset(170, 20240601, 1000000);
        a->SetInt(SF_SISAN_CODE, code);
        a->SetInt(SF_KYOUYOU_DATE, 20240601);
        a->SetInt(SF_SYOUKYAKU_HOUHOU, 2);
        a->SetInt(SF_SYURUI, 13);
        a->SetTeiritsuSyubetsu(200);
        return a;
    }
};

TEST(MeisaiLayouts, LayoutsTitlesAndWidthsPerFormAndSection)
{
    struct Case {
        bool kojin, landscape;
        int section;
        Layout layout;
        int columns;
    };
    // Orientation changes the layout of sections 0 and 1 when kojin is off; section 2 gives
    // LayoutS either way. With kojin on, the three cases give one layout for each section.
    const Case cases[] = {
        {false, false, 0, LayoutP, 12}, {false, false, 1, LayoutP, 12}, {false, false, 2, LayoutS, 10},
        {false, true, 0, LayoutL, 16},  {false, true, 2, LayoutS, 10},  {true, true, 0, LayoutK0, 17},
        {true, false, 1, LayoutK1, 13}, {true, true, 2, LayoutK2, 11},
    };
    for (const Case &c : cases) {
        FormOptions f = landscape();
        f.kojin = c.kojin;
        f.landscape = c.landscape;
        EXPECT_EQ(LayoutFor(f, c.section), c.layout);
        // Seventeen entries hold the widest layout here, LayoutK0.
        int widths[17] = {};
        const int n = GetColumnWidths(f, c.section, 9, 2770, widths);
        EXPECT_EQ(n, c.columns);
        // Scaled widths are whole numbers, so each column may lose a fraction of a unit but the
        // sum must not exceed the space. With 16 columns it has to lie between 2755 and 2770.
        const int sum = std::accumulate(widths, widths + n, 0);
        EXPECT_LE(sum, 2770);
        EXPECT_GT(sum, 2770 - n);
    }
    FormOptions f = landscape();
    EXPECT_EQ(ColumnTitle(f, 0, 14, 1), QStringLiteral("減価償却累計額"));
    EXPECT_EQ(ColumnTitle(f, 1, 14, 1), QStringLiteral("償却累計額"));
    EXPECT_EQ(ColumnTitle(f, 1, 5, 0), QStringLiteral("支出"));
    EXPECT_EQ(ColumnTitle(f, 2, 2, 1), QStringLiteral("供用年月"));
    // 費用区分別: columns 8-11 of the landscape sections 0 and 1 only, with
    // their own widths.
    f.hiyouKubun = true;
    EXPECT_EQ(ColumnTitle(f, 0, 10, 0), QStringLiteral("当期償却額合計"));
    EXPECT_EQ(ColumnTitle(f, 1, 11, 1), QStringLiteral("営業外費用"));
    // Section 2 keeps its own title in column 8 although hiyouKubun is still set.
    EXPECT_EQ(ColumnTitle(f, 2, 8, 1), QStringLiteral("期末帳簿価額"));
    int plain[17], hiyou[17];
    FormOptions g = landscape();
    // 2770 is the sum of the landscape widths, with or without 費用区分別.
    GetColumnWidths(g, 0, 9, 2770, plain);
    GetColumnWidths(f, 0, 9, 2770, hiyou);
    // At a total of 2770 nothing is scaled, so these are the widths of the layout itself.
    EXPECT_EQ(plain[8], 178);
    EXPECT_EQ(plain[9], 215);
    EXPECT_EQ(hiyou[8], 254);
    EXPECT_EQ(hiyou[9], 165);
    EXPECT_EQ(hiyou[15], 301);
    // The third argument takes the same 9 or 12 that FillStatement returns as its size mode. At
    // 12, column 8 narrows from 254 to 245.
    GetColumnWidths(f, 0, 12, 2770, hiyou);
    EXPECT_EQ(hiyou[8], 245);
    QString t[3];
    GetTitleTexts(f, 0, t);
    EXPECT_EQ(t[0], QStringLiteral("固定資産及び減価償却費用区分別明細書"));
    // hiyouKubun is still set here, yet the title of section 2 has no 費用区分別 in it. The leading
    // full-width space is part of the expected text.
    GetTitleTexts(f, 2, t);
    EXPECT_EQ(t[0], QStringLiteral("　少額特例償却資産明細書"));
    f.interim = true;
    GetTitleTexts(f, 1, t);
    EXPECT_EQ(t[0], QStringLiteral("繰延資産及び償却費費用区分別明細書"));
    EXPECT_TRUE(t[1].endsWith(QStringLiteral("(中間)")));
    EXPECT_EQ(t[2], QStringLiteral("(単位：円)"));
}

TEST(MeisaiLayouts, CodeNameAndRemarksSplitIntoTwoLines)
{
    struct Case {
        int code;
        const char *upper, *lower;
    };
    // A seven-digit code puts its first five digits above and the last two below. Codes of six
    // digits or fewer stay whole on the lower line and leave the upper one empty.
    const Case codes[] = {{1234567, "12345", "67"}, {123456, "", "123456"}, {7, "", "7"}};
    World w;
    for (const Case &c : codes) {
        CTVROutputMeisaiRec row;
        FillAssetRow(row, *w.asset(c.code), nullptr, landscape(), 0, true, false);
        EXPECT_EQ(text(row, 0, 0), QString::fromUtf8(c.upper));
        EXPECT_EQ(text(row, 0, 1), QString::fromUtf8(c.lower));
        EXPECT_EQ(row.m_Cells[1].m_nAlign, 2);
    }
    QString first, rest;
    // Twenty one-byte characters fill a width of 20 exactly, so nothing is left over.
    SplitBytes(QStringLiteral("12345678901234567890"), 20, &first, &rest);
    EXPECT_EQ(first, QStringLiteral("12345678901234567890"));
    EXPECT_TRUE(rest.isEmpty());
    // A double-byte character is never cut in half.
    SplitBytes(QStringLiteral("a") + QString(10, QChar(0x3042)), 20, &first, &rest);
    EXPECT_EQ(first, QStringLiteral("a") + QString(9, QChar(0x3042)));
    EXPECT_EQ(rest, QString(QChar(0x3042)));

    // 備考: an acquisition in the period, then the remark on the next line.
    CSisanData *a = w.asset();
    // The acquisition date lies inside the fiscal year set by landscape(), which is what brings up
    // the 取得 line.
    a->SetInt(SF_SYUTOKU_DATE, 20240601);
    a->SetText(SF_BIKOU, QStringLiteral("本社"));
    CTVROutputMeisaiRec row;
    FillAssetRow(row, *a, nullptr, landscape(), 0, true, false);
    EXPECT_TRUE(text(row, 15, 0).endsWith(QStringLiteral("取得")));
    EXPECT_EQ(text(row, 15, 1), QStringLiteral("本社"));
}

TEST(MeisaiLayouts, AssetCellsOfTheLandscapeForm)
{
    World w;
    CSisanData *a = w.asset(12);
    a->SetInt(SF_SUURYOU, 3);
    // The amounts agree with each other: 800,000 less 133,333 leaves 666,667, and the cost of
    // 1,000,000 less 666,667 gives 333,333 accumulated.
    a->SetAmount(SF_KISYU_BOKA, 800000);
    a->SetAmount(SF_SYOUKYAKU_KISO_KAGAKU, 800000);
    a->SetInt(SF_TAIYOUNENSUU, 10);
    a->SetInt(SF_SYOUKYAKU_RITSU, 200);
    a->SetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU, 10);
    a->SetInt(SF_TOUKI_TSUKISUU, 12);
    a->SetAmount(SF_FUTSUU_SYOUKYAKU_GENDOGAKU, 133333);
    a->SetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU, 133333);
    a->SetAmount(SF_TOUKI_SYOUKYAKUGAKU, 133333);
    a->SetAmount(SF_KIMATSU_BOKA, 666667);
    a->SetAmount(SF_KIMATSU_SYOUKYAKU_RUIKEIGAKU, 333333);
    CTVROutputMeisaiRec row;
    FillAssetRow(row, *a, w.w.attrs.FindByKamoku(170), landscape(), 0, true, false);
    // Keys are column and line. June 2024 prints as era 令 above and year 6, month 6 below, padded
    // with spaces. The rate 200 is in thousandths and prints as 0.200, while the 200 of 200定率
    // comes from SetTeiritsuSyubetsu. A zero leaves column 9 empty but prints "0" in column 13.
    const std::pair<std::pair<int, int>, const char *> cells[] = {
        {{2, 0}, "令"},          {{2, 1}, " 6. 6"},     {{3, 0}, "(3)"},       {{3, 1}, "1,000,000"},
        {{4, 0}, "800,000"},     {{5, 1}, "10"},        {{6, 0}, "200定率"}, {{6, 1}, "0.200"},
        {{7, 1}, "10/12"},       {{8, 1}, "133,333"},   {{9, 0}, ""},          {{9, 1}, ""},
        {{11, 1}, "133,333"},    {{12, 1}, "666,667"},  {{13, 0}, "0"},        {{13, 1}, "0"},
        {{14, 1}, "333,333"},
    };
    for (const auto &[at, expect] : cells)
        EXPECT_EQ(text(row, at.first, at.second), QString::fromUtf8(expect)) << at.first << "/" << at.second;
    EXPECT_EQ(amount(row, 12, 1), 666667);

    // Export texts: the date as year/month/day, long method names.
    CTVROutputMeisaiRec exported;
    // The last two arguments are the reverse of those in the printed row. The attribute record may
    // be null, as it is here.
    FillAssetRow(exported, *a, nullptr, landscape(), 0, false, true);
    EXPECT_EQ(text(exported, 2, 0), QString());
    EXPECT_EQ(text(exported, 2, 1), QStringLiteral("2024/6/1"));

    // Disposed: "*" and the disposal book value; 有姿除却 shows the book
    // value above and the loss below.
    a->SetInt(SF_GENSYOU_RIYUU, 1);
    a->SetInt(SF_GENSYOU_DATE, 20241001);
    a->SetAmount(SF_SYOBUN_BOKA, 700000);
    CTVROutputMeisaiRec disposed;
    FillAssetRow(disposed, *a, nullptr, landscape(), 0, true, false);
    EXPECT_EQ(text(disposed, 12, 1), QStringLiteral("*700,000"));
    EXPECT_EQ(text(disposed, 7, 0), QStringLiteral("除却"));
    // With reason 4, the closing book value returns to the upper line. The loss of -50,000 goes
    // below without its sign, as "*50,000".
    a->SetInt(SF_GENSYOU_RIYUU, 4);
    a->SetAmount(SF_JOBAIKYAKU_SONEKI, -50000);
    CTVROutputMeisaiRec kept;
    FillAssetRow(kept, *a, nullptr, landscape(), 0, true, false);
    EXPECT_EQ(text(kept, 12, 0), QStringLiteral("666,667"));
    EXPECT_EQ(text(kept, 12, 1), QStringLiteral("*50,000"));
}

TEST(MeisaiLayouts, ResidualValuesUpToTheFirstOfAprilTwoThousandSeven)
{
    // The statement keeps 20070401 itself on the old side.
    const std::pair<int, bool> cases[] = {{20070331, true}, {20070401, true}, {20070402, false}};
    World w;
    for (const auto &[acquired, shown] : cases) {
        CSisanData *a = w.asset();
        a->SetInt(SF_SYUTOKU_DATE, acquired);
        // Both residual values are set for all three dates, so a "0" in column 13 comes from the
        // acquisition date and not from missing data.
        a->SetAmount(SF_ZANZON_KAGAKU, 100000);
        a->SetAmount(SF_GENDO_ZANZON_KAGAKU, 50000);
        CTVROutputMeisaiRec row;
        FillAssetRow(row, *a, nullptr, landscape(), 0, true, false);
        EXPECT_EQ(text(row, 13, 0), shown ? QStringLiteral("100,000") : QStringLiteral("0")) << acquired;
        EXPECT_EQ(text(row, 13, 1), shown ? QStringLiteral("50,000") : QStringLiteral("0")) << acquired;
    }
}

TEST(MeisaiLayouts, ExpenseSplitGivesTheRemainderToTheLargestShare)
{
    struct Case {
        int shares[3];
        double expect[3];
    };
    // The shares are percentages of 1000. 33/33/33 gives 990, and the missing 10 goes to the first
    // of the equal shares, making 340. With no shares at all the whole amount falls to the first
    // column. 10/45/45 leaves no remainder.
    const Case cases[] = {
        {{33, 33, 34}, {330, 330, 340}},
        {{33, 33, 33}, {340, 330, 330}},
        {{0, 0, 0}, {1000, 0, 0}},
        {{10, 45, 45}, {100, 450, 450}},
    };
    World w;
    FormOptions f = landscape();
    f.hiyouKubun = true;
    for (const Case &c : cases) {
        CSisanData *a = w.asset();
        a->SetAmount(SF_TOUKI_SYOUKYAKUGAKU, 1000);
        // Fields 30 to 32 follow one another and hold the three shares. Their amounts come out in
        // the same order on the lower line of columns 9 to 11.
        for (int i = 0; i < 3; ++i)
            a->SetInt(30 + i, c.shares[i]);
        CTVROutputMeisaiRec row;
        FillAssetRow(row, *a, nullptr, f, 0, true, false);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(amount(row, 9 + i, 1), c.expect[i]) << c.shares[0] << "/" << c.shares[1] << "/" << c.shares[2];
    }
}

TEST(MeisaiLayouts, SoleProprietorSharesMarkManufacturingCost)
{
    // The register covers a calendar year here, while the options passed on still carry the April
    // to March year of landscape().
    EngineWorld w(20240101, 20241231, true);
    w.addKind(170, 13, 10, 1);
    CSisanData *a = w.addAsset(170, 20240101, 100000);
    // Shares are stored in tenths of a percent: 1000 prints as 100.0% and 5 as 0.5%. The third
    // share is not set and prints as 0.0%. The 製 mark is expected on column 10 alone.
    a->SetInt(SF_WARIAI_EIGYOU, 1000);
    a->SetInt(SF_WARIAI_FUDOUSAN, 5);
    a->SetInt(SF_KEIHI_KUBUN_HANKANHI, 1);
    FormOptions f = landscape();
    f.kojin = true;
    CTVROutputMeisaiRec row;
    FillAssetRow(row, *a, nullptr, f, 0, true, false);
    EXPECT_EQ(text(row, 10, 0), QStringLiteral("製100.0%"));
    EXPECT_EQ(text(row, 11, 0), QStringLiteral("0.5%"));
    EXPECT_EQ(text(row, 12, 0), QStringLiteral("0.0%"));
}

// A statement of three assets in one group, one disposed (sold) and one
// 有姿除却, totalled for either form.
struct Statement {
    World w;
    CTVROutputMeisaiList rows;
    CSisanData *kept, *sold, *retired;
    Statement()
    {
        kept = w.asset(1);
        sold = w.asset(2);
        retired = w.asset(3);
        for (CSisanData *a : {kept, sold, retired}) {
            // Equal amounts on all three assets make each total a simple multiple. They need not
            // agree with the cost of 1,000,000, because nothing recalculates them.
            a->SetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU, 100);
            a->SetAmount(SF_TOUKI_SYOUKYAKUGAKU, 100);
            a->SetAmount(SF_KIMATSU_BOKA, 900);
            a->SetAmount(SF_KIMATSU_SYOUKYAKU_RUIKEIGAKU, 100);
        }
        // The sold asset brings its disposal book value of 800 and the 有姿除却 one its loss of 300.
        // These two figures make up the 1,100 checked in the totals.
        sold->SetInt(SF_GENSYOU_RIYUU, 2);
        sold->SetInt(SF_GENSYOU_DATE, 20241001);
        sold->SetAmount(SF_SYOBUN_BOKA, 800);
        retired->SetInt(SF_GENSYOU_RIYUU, 4);
        retired->SetInt(SF_GENSYOU_DATE, 20241001);
        retired->SetAmount(SF_JOBAIKYAKU_SONEKI, -300);
    }
    // Can be run again after a test changes the options or an asset, and hands back the size mode
    // if sizeMode is given.
    void build(const FormOptions &f, int *sizeMode = nullptr)
    {
        BuildOptions o;
        o.fiscalStart = f.fiscalStart;
        o.fiscalEnd = f.fiscalEnd;
        o.bodyHeight = 2000;
        int flags[3];
        // BuildRows must run first: it decides which rows exist and of which kind. FillStatement
        // then writes their cells and returns the size mode for the whole statement.
        BuildRows(rows, *w.w.list, w.w.attrs, o, flags);
        const int mode = FillStatement(rows, w.w.attrs, f, [](int key) { return QStringLiteral("G%1").arg(key); },
                                       true, false);
        if (sizeMode)
            *sizeMode = mode;
    }
    // Gives the first row of that kind, or null if the statement has none. GetAt is used for the
    // kind and GetRec for the record with the cells.
    const CTVROutputMeisaiRec *row(int kind) const
    {
        for (int i = 0; i < rows.GetCount(); ++i)
            if (rows.GetAt(i)->m_nKind == kind)
                return rows.GetRec(i);
        return nullptr;
    }
};

TEST(MeisaiLayouts, TotalsAddTheCoveredAssetRowsByTotalType)
{
    Statement s;
    FormOptions f = landscape();
    int mode = 0;
    s.build(f, &mode);
    EXPECT_EQ(mode, 9);
    const CTVROutputMeisaiRec *group = s.row(kGroupTotal);
    const CTVROutputMeisaiRec *disposed = s.row(kGroupDisposed);
    const CTVROutputMeisaiRec *closing = s.row(kGroupClosing);
    ASSERT_TRUE(group && disposed && closing);
    // The name comes from the function passed to FillStatement, so account 170 appears as G170
    // without a table of account names.
    EXPECT_EQ(text(*group, 1, 0), QStringLiteral("G170"));
    EXPECT_EQ(text(*group, 1, 1), QStringLiteral("合計"));
    EXPECT_EQ(text(*disposed, 1, 1), QStringLiteral("除売却合計"));
    // Three assets at 100 each, and below three costs of 1,000,000. The group total includes the
    // disposed assets.
    EXPECT_EQ(text(*group, 11, 1), QStringLiteral("300"));
    EXPECT_EQ(text(*group, 3, 1), QStringLiteral("3,000,000"));
    // Landscape: disposals count whole, except the 有姿除却 asset's upper
    // book value, which goes to the closing total instead.
    EXPECT_EQ(text(*disposed, 11, 1), QStringLiteral("200"));
    EXPECT_EQ(text(*disposed, 12, 1), QStringLiteral("1,100")); // *800 + *300
    EXPECT_EQ(text(*disposed, 12, 0), QString());
    // 300 less the 200 disposed leaves the kept asset's 100. In column 12 the upper 900 is the
    // 有姿除却 asset's book value and the lower 900 the kept asset's.
    EXPECT_EQ(text(*closing, 11, 1), QStringLiteral("100"));
    EXPECT_EQ(text(*closing, 12, 0), QString::fromUtf8("900"));
    EXPECT_EQ(text(*closing, 12, 1), QStringLiteral("900"));
    // Zero is shown except in column 9 and the upper line of column 12.
    EXPECT_EQ(text(*group, 10, 0), QString());   // not an amount cell of totals
    EXPECT_EQ(text(*group, 9, 1), QString());    // 0, never shown
    EXPECT_EQ(text(*group, 4, 0), QStringLiteral("0"));
    ASSERT_NE(s.row(kGrandTotal), nullptr);
    EXPECT_EQ(text(*s.row(kGrandTotal), 1, 0), QStringLiteral("固定資産"));
    EXPECT_EQ(text(*s.row(kClassTotal), 1, 0), QStringLiteral("有形固定資産"));

    // Portrait: the 有姿除却 asset's book value counts as the closing
    // total's and its loss as the disposal total's.
    f.landscape = false;
    s.build(f);
    EXPECT_EQ(text(*s.row(kGroupDisposed), 9, 1), QStringLiteral("1,100")); // 800 + |-300|
    EXPECT_EQ(text(*s.row(kGroupClosing), 9, 1), QStringLiteral("1,800"));  // 900 + 900
    EXPECT_EQ(text(*s.row(kGroupClosing), 8, 1), QStringLiteral("100"));
    EXPECT_EQ(text(*s.row(kGroupDisposed), 4, 0), QString()); // zero shown only in column 8 below

    // A ten-digit amount switches the whole statement to the small type.
    s.kept->SetAmount(SF_SYUTOKU_KAGAKU, 1000000000);
    s.build(f, &mode);
    EXPECT_EQ(mode, 12);
    // So does a total that reaches it when no asset does.
    s.kept->SetAmount(SF_SYUTOKU_KAGAKU, 600000000);
    s.sold->SetAmount(SF_SYUTOKU_KAGAKU, 600000000);
    s.build(f, &mode);
    EXPECT_EQ(mode, 12);
    // The total falls to 901,000,000, nine digits again, so the mode goes back to 9. The size is
    // worked out afresh on each build.
    s.sold->SetAmount(SF_SYUTOKU_KAGAKU, 300000000);
    s.build(f, &mode);
    EXPECT_EQ(mode, 9);
}

TEST(MeisaiLayouts, ExcelLayoutsAndCellTexts)
{
    FormOptions f = landscape();
    // The index starts at 0, 2 or 4 by section, and hiyouKubun moves section 1 from 2 to 3. With
    // kojin on, section 0 gives 5 even though hiyouKubun is still set.
    EXPECT_EQ(ExcelLayoutFor(f, 0), 0);
    EXPECT_EQ(ExcelLayoutFor(f, 1), 2);
    EXPECT_EQ(ExcelLayoutFor(f, 2), 4);
    f.hiyouKubun = true;
    EXPECT_EQ(ExcelLayoutFor(f, 1), 3);
    f.kojin = true;
    EXPECT_EQ(ExcelLayoutFor(f, 0), 5);
    const int sizes[8] = {22, 22, 22, 22, 11, 26, 19, 15};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(ExcelLayout(i).size(), size_t(sizes[i])) << i;
    EXPECT_STREQ(ExcelLayout(3)[20].title, "償却累計額");
    EXPECT_STREQ(ExcelLayout(5).back().title, "備考");

    CTVROutputMeisaiRec row;
    // Cells 6 and 7 are the two lines of column 3, cells 0 and 1 those of column 0.
    row.m_Cells[6].m_strText = QStringLiteral("(12)");
    row.m_Cells[7].m_strText = QStringLiteral("1,234,567");
    row.m_Cells[0].m_strText = QStringLiteral("12345");
    row.m_Cells[1].m_strText = QStringLiteral("67");
    // The last two values choose the source: the statement column, then 1 for its upper line, 2
    // for its lower line or 3 for both joined. The bool before them turns on the removal of
    // brackets and separators.
    const ExcelColumn quantity{"数量", 8, true, 0, 3, 1};
    const ExcelColumn cost{"取得価額", 13, true, 0, 3, 2};
    const ExcelColumn code{"コード", 7, true, 0, 0, 3};
    const ExcelColumn left{"x", 7, false, 0, 3, 1};
    EXPECT_EQ(ExcelCellText(row, quantity), QStringLiteral("12"));
    EXPECT_EQ(ExcelCellText(row, cost), QStringLiteral("1234567"));
    // Both lines are joined without a gap, so "12345" and "67" give back the whole code.
    EXPECT_EQ(ExcelCellText(row, code), QStringLiteral("1234567"));
    EXPECT_EQ(ExcelCellText(row, left), QStringLiteral("(12)"));
    // Brackets with nothing between them are left as they are.
    row.m_Cells[6].m_strText = QStringLiteral("()");
    EXPECT_EQ(ExcelCellText(row, quantity), QStringLiteral("()"));

    // Separators go only from an amount grouped by threes.
    const std::pair<const char *, const char *> amounts[] = {
        {"1,234", "1234"},           {"-12,345,678", "-12345678"}, {"(1,000)", "1000"},
        {"999", "999"},              {"1234,567", "1234,567"},     {"1,23", "1,23"},
        {"1,2345", "1,2345"},        {",123", ",123"},             {"1,234,", "1,234,"},
        {"--1,234", "--1,234"},      {"1,234\n", "1234\n"},       {"1,234 ", "1,234 "},
        {"１,２３４", "１,２３４"},  {"a,123", "a,123"},           {"-", "-"},
        {"", ""},
    };
    for (const auto &[in, out] : amounts) {
        row.m_Cells[6].m_strText = QString::fromUtf8(in);
        EXPECT_EQ(ExcelCellText(row, quantity), QString::fromUtf8(out)) << in;
    }
    row.m_Cells[6].m_strText = QStringLiteral("1,234");
    EXPECT_EQ(ExcelCellText(row, left), QStringLiteral("1,234")) << "a left column keeps its text";
}

// The split goes character by character; it must give what cutting the
// whole text's CP932 bytes and reading both parts back gives.
TEST(MeisaiLayouts, SplitBytesAsTheCp932BytesCutAndReadBack)
{
    // The plain way to split: encode everything, walk the bytes by whole characters up to the
    // width, then decode the two halves. SplitBytes is held to this result.
    auto reference = [](const QString &text, int width, QString *first, QString *rest) {
        const QByteArray bytes = sjis::encode(text);
        int taken = 0;
        while (taken < bytes.size()) {
            // A lead byte counts for two only if another byte follows, so the walk cannot run past
            // the end.
            const int step = sjis::isLeadByte(uchar(bytes[taken])) && taken + 1 < bytes.size() ? 2 : 1;
            if (taken + step > width)
                break;
            taken += step;
        }
        // Both parts lose their trailing ASCII spaces, also where the cut itself falls just behind
        // a run of them.
        auto trimmed = [](QString s) {
            while (s.endsWith(QLatin1Char(' ')))
                s.chop(1);
            return s;
        };
        *first = trimmed(sjis::decode(bytes.left(taken), false));
        *rest = trimmed(sjis::decode(bytes.mid(taken), false));
    };
    QString ascii;
    // Covers every one-byte ASCII code, control characters included, except zero.
    for (char16_t c = 1; c < 0x80; ++c)
        ascii += QChar(c);
    const QString texts[] = {
        QString(),
        QStringLiteral("資産12345 工具器具備品"),
        QStringLiteral("ｶﾞｿﾘﾝｽﾀﾝﾄﾞ 半角ｶﾅと全角"),             // one-byte kana
        QStringLiteral("≒￢∵①Ⅰ㈱ 〜～ \\~"),                  // CP932's own forms
        QStringLiteral("é ü ™ 😀 한국 中文简体 ‐"),            // missing from CP932: '?'
        QString(QChar(0xD800)) + QStringLiteral("a") + QChar(0xDC00), // lone surrogates
        QStringLiteral("2024.06 取得 ") + QString(8, QLatin1Char(' ')) + QStringLiteral("本社 倉庫  "),
        ascii,
        QStringLiteral("a") + QString(10, QChar(0x3042)),
    };
    for (const QString &t : texts) {
        // Width 0 takes nothing and 1 is too narrow for a double-byte character, so the text may
        // go to the rest whole. 19 to 21 surround the width used for names, and 200 is longer than
        // any text here.
        for (int width : {0, 1, 2, 19, 20, 21, 200}) {
            SCOPED_TRACE(t.toStdString() + " / " + std::to_string(width));
            QString first, rest, wantFirst, wantRest;
            SplitBytes(t, width, &first, &rest);
            reference(t, width, &wantFirst, &wantRest);
            EXPECT_EQ(first, wantFirst);
            EXPECT_EQ(rest, wantRest);
        }
    }
}

TEST(MeisaiLayouts, AmountTextAsFormatAmountWritesIt)
{
    // Chosen where two formatters could part: negative zero, halves that show the rounding rule,
    // -0.4 which rounds to zero, the step to a new separator at 1000, and values too large for a
    // 64-bit integer.
    const double values[] = {0,       -0.0,     0.4,         0.5,         1.5,        2.5,     -0.4,        7,
                             12,      999,      1000,        -1000,       123456,     1234567, -12345678.5, 999999999,
                             1e9,     1e15 + 2, -9.87654e14, 123456.4999, 1e21,       1e300,   -1e300};
    for (double v : values) {
        QString want;
        FormatAmount(want, true, v);
        EXPECT_EQ(Meisai::AmountText(v), want) << v;
    }
}

} // namespace

// A date of a date column goes into the workbook as the day number its era
// format shows ("2023/10/1" is day 45200); what is not a whole date stays.
TEST(MeisaiLayouts, ExcelDateColumnsHoldDayNumbers)
{
    // The 1 in fourth place marks a date column; otherwise both columns read the same cell, column
    // 2, upper line.
    const ExcelColumn date{"供用年月", 15, false, 1, 2, 1};
    const ExcelColumn plain{"資産名", 29, false, 0, 2, 1};
    // 1900/3/1 is 61 and not 60 because Excel's day count includes a 29 February 1900. Leading
    // zeros are accepted, as in 2024/02/29, but 2023/02/30 is no real day and stays text.
    const std::pair<const char *, const char *> cases[] = {
        {"2023/10/1", "45200"}, {"1900/3/1", "61"},   {"2024/02/29", "45351"}, {"2023/02/30", "2023/02/30"},
        {"12/12", "12/12"},     {"令和5/10/1", "令和5/10/1"}, {"", ""},
    };
    for (const auto &[in, out] : cases) {
        CTVROutputMeisaiRec row;
        row.m_Cells[4].m_strText = QString::fromUtf8(in);
        EXPECT_EQ(ExcelCellText(row, date), QString::fromUtf8(out)) << in;
        EXPECT_EQ(ExcelCellText(row, plain), QString::fromUtf8(in)) << in;
    }
}

// The small-amount statement's total rows carry the totals of its amount
// columns, 当期償却額 included, on either form.
TEST(MeisaiLayouts, SmallAmountTotalsCarryTheirAmounts)
{
    for (bool landscapeForm : {true, false}) {
        SCOPED_TRACE(landscapeForm);
        Statement s;
        // Method 8 is what places an asset in the small-amount section.
        for (CSisanData *a : {s.kept, s.sold, s.retired})
            a->SetInt(SF_SYOUKYAKU_HOUHOU, 8);
        FormOptions f = landscape();
        f.landscape = landscapeForm;
        BuildOptions o;
        o.fiscalStart = f.fiscalStart;
        o.fiscalEnd = f.fiscalEnd;
        o.bodyHeight = 2000;
        // Statement::build has no way to choose sections, so the options are made here with
        // section 2 alone.
        o.sections[0] = o.sections[1] = false;
        o.sections[2] = true;
        int flags[3];
        BuildRows(s.rows, *s.w.w.list, s.w.w.attrs, o, flags);
        FillStatement(s.rows, s.w.w.attrs, f, [](int key) { return QStringLiteral("G%1").arg(key); }, true, false);
        const CTVROutputMeisaiRec *group = s.row(kGroupTotal);
        ASSERT_NE(group, nullptr);
        // Three assets each time: cost 3 * 1,000,000, depreciation 3 * 100 and closing book value
        // 3 * 900. One table serves both forms, since section 2 uses the same layout on either.
        const struct {
            int column;
            const char *total;
        } cases[] = {{3, "3,000,000"}, {6, "300"}, {7, "300"}, {8, "2,700"}};
        for (const auto &c : cases)
            EXPECT_EQ(text(*group, c.column, 1), QString::fromUtf8(c.total)) << c.column;
        // The asset rows show their own: 当期償却額 100 each.
        EXPECT_EQ(text(*s.row(kAsset), 7, 1), QStringLiteral("100"));
    }
}

} // namespace meisai_layouts_test
