// SPDX-License-Identifier: GPL-3.0-or-later
// The asset list's texts, sort, filters, column layout, CSV file and
// detail printout, without the screen.
#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include "../appui/AppUiTestSupport.h"
#include "../printing/PdfTools.h"
#include "assetlist/SisanListColumns.h"
#include "assetlist/SisanListCsv.h"
#include "assetlist/SisanListPrintout.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanData.h"
#include "assets/SisanDataList.h"
#include "platform/profile/Profile.h"
#include "platform/sjis/Sjis.h"
#include "printing/ParallelPdf.h"
#include "printing/PrintDCEX.h"
#include "printing/PrintJob.h"
#include "printing/PrinterDefaults.h"
#include "printing/RecordingSurface.h"
#include "session/DateHelpers.h"

namespace {

SisanListContext context()
{
    SisanListContext ctx;
    ctx.fiscalStart = 20240401;
    ctx.fiscalEnd = 20250331;
    ctx.western = true;
    ctx.hasuu = 2;
    ctx.kamokuName = [](int code) { return code == 160 ? QStringLiteral("工具器具備品") : QString(); };
    return ctx;
}

// A plain asset of the list: 定額法, five years, in use.
struct Asset {
    CSisanDataList list;
    CSisanData *a;
    Asset()
    {
        list.SetTableName(CSisanDataList::kTableSisan);
        a = list.AddNew(1);
        a->SetInt(SF_SISAN_CODE, 7);
        a->SetText(SF_SISAN_MEI, QStringLiteral("机"));
        a->SetInt(SF_KANJOU_KAMOKU, 160);
        a->SetInt(SF_SYUTOKU_DATE, 20230501);
        a->SetInt(SF_KYOUYOU_DATE, 20230501);
        a->SetInt(SF_SUURYOU, 2);
        a->SetAmount(SF_SYUTOKU_KAGAKU, 1234567);
        a->SetInt(SF_SYOUKYAKU_HOUHOU, 1);
        a->SetInt(SF_TAIYOUNENSUU, 5);
        a->SetInt(SF_SYOUKYAKU_RITSU, 200);
        a->SetInt(SF_GENSYOU_RIYUU, 0);
        a->SetInt(SF_GENSYOU_DATE, -1);
    }
    SisanRowTexts texts(const SisanListContext &ctx = context()) const
    {
        SisanRowTexts t;
        BuildCellTexts(t, *a, ctx);
        return t;
    }
};

} // namespace

TEST(SisanListTexts, ColumnTextsFollowTheirRules)
{
    TestApp();
    Asset x;
    SisanRowTexts t = x.texts();
    EXPECT_EQ(t[1], QStringLiteral("7"));
    EXPECT_EQ(t[3], QStringLiteral("工具器具備品"));
    EXPECT_EQ(t[4], FormatDate(20230501, true));
    EXPECT_EQ(t[7], QStringLiteral("1,234,567"));
    EXPECT_EQ(t[15], QStringLiteral("5年"));
    EXPECT_EQ(t[18], QStringLiteral("200"));
    EXPECT_EQ(t[22], QStringLiteral("100%-0%-0%"));
    // No special depreciation: 44-46 empty, 47 "0".
    EXPECT_TRUE(t[44].isEmpty() && t[45].isEmpty() && t[46].isEmpty());
    EXPECT_EQ(t[47], QStringLiteral("0"));
    // No disposal: 63 and 67 empty, 64 and 65 "0".
    EXPECT_TRUE(t[63].isEmpty() && t[67].isEmpty());
    EXPECT_EQ(t[64], QStringLiteral("0"));
    EXPECT_EQ(t[65], QStringLiteral("0"));
    EXPECT_EQ(t[28], t[29]);

    // Empty values stay empty cells.
    x.a->SetInt(SF_SISAN_CODE, -1);
    x.a->SetInt(SF_SYUTOKU_DATE, -1);
    x.a->SetInt(SF_ZANZON_RITSU, -1);
    x.a->SetInt(SF_TEIRITSU_KAITEI_SYOUKYAKU_RITSU, -1);
    t = x.texts();
    EXPECT_TRUE(t[1].isEmpty());
    EXPECT_TRUE(t[4].isEmpty());
    EXPECT_TRUE(t[24].isEmpty()) << t[24].toStdString();
    EXPECT_TRUE(t[34].isEmpty()) << t[34].toStdString();

    // Special depreciation and a 有姿除却.
    x.a->SetAmount(SF_WARIMASHI_TOKUBETSU_SYOUKYAKUGAKU, 30000);
    x.a->SetInt(SF_WARIMASHI_SYUBETSU, 0);
    x.a->SetInt(SF_WARIMASHI_JOUKOU, 42);
    x.a->SetInt(SF_WARIMASHI_KOU, 1);
    x.a->SetInt(SF_WARIMASHI_RITSU, 30);
    x.a->SetInt(SF_GENSYOU_RIYUU, 4);
    x.a->SetInt(SF_GENSYOU_DATE, 20240601);
    x.a->SetAmount(SF_BAIKYAKU_KINGAKU, 5000);
    x.a->SetInt(SF_GENSYOU_NENDO_SYOUKYAKU, 1);
    x.a->SetInt(SF_ZANZON_RITSU, 10);
    x.a->SetInt(SF_ZOUKA_SYOUKYAKU_RITSU, 15);
    t = x.texts();
    EXPECT_EQ(t[44], QStringLiteral("特別償却"));
    EXPECT_EQ(t[45], QStringLiteral("42条1項"));
    EXPECT_EQ(t[46], QStringLiteral("30%"));
    EXPECT_EQ(t[47], QStringLiteral("30,000"));
    EXPECT_EQ(t[61], QStringLiteral("有姿除却"));
    EXPECT_EQ(t[64], QStringLiteral("0"));
    EXPECT_EQ(t[65], QStringLiteral("5,000"));
    EXPECT_EQ(t[67], QStringLiteral("する"));
    // Percent-kept rates show whole percents.
    EXPECT_EQ(t[24], QStringLiteral("10%"));
    EXPECT_EQ(t[41], QStringLiteral("15%"));
}

TEST(SisanListTexts, DerivedAmountsUseThePeriodAndTheRounding)
{
    TestApp();
    Asset x;
    x.a->SetAmount(SF_KISYU_BOKA, 1000001);
    x.a->SetInt(SF_SYOUKYAKU_RITSU, 333);
    SisanListContext ctx = context();
    // Acquired on the fiscal start: the cost is the base.
    x.a->SetInt(SF_SYUTOKU_DATE, 20240401);
    EXPECT_EQ(AdjustedAmount(*x.a, ctx), std::floor(1234567 * 333 / 1000.0 + 0.5));
    // One day before: the opening book value.
    x.a->SetInt(SF_SYUTOKU_DATE, 20240331);
    EXPECT_EQ(AdjustedAmount(*x.a, ctx), std::floor(1000001 * 333 / 1000.0 + 0.5));
    ctx.hasuu = 1;
    EXPECT_EQ(AdjustedAmount(*x.a, ctx), std::ceil(1000001 * 333 / 1000.0));
    ctx.hasuu = 0;
    EXPECT_EQ(AdjustedAmount(*x.a, ctx), std::floor(1000001 * 333 / 1000.0));
    // A life outside 2-100 has no guarantee rate.
    for (int life : {1, 101}) {
        x.a->SetInt(SF_TAIYOUNENSUU, life);
        const SisanRowTexts t = x.texts(ctx);
        EXPECT_EQ(t[36], QStringLiteral("0.00000%")) << life;
        EXPECT_EQ(t[37], QStringLiteral("0")) << life;
    }
    x.a->SetInt(SF_TAIYOUNENSUU, 10);
    EXPECT_GT(x.a->GetHosyouRitsu(), 0);
}

TEST(SisanListTexts, WarningRows)
{
    Asset x;
    x.a->SetCheckCode(0);
    EXPECT_FALSE(IsWarningAsset(*x.a));
    x.a->SetCheckCode(-10390);
    EXPECT_TRUE(IsWarningAsset(*x.a));
    x.a->SetCheckCode(0);
    x.a->SetInt(SF_SYOUKYAKU_HOUHOU, 2);
    x.a->SetInt(SF_TAIYOUNENSUU, 0);
    x.a->SetInt(SF_LEASE_TSUKISUU, 0);
    x.a->SetInt(SF_SISYUTSU_KIKAN, 0);
    EXPECT_TRUE(IsWarningAsset(*x.a)); // 定率法 without a life
    x.a->SetInt(SF_SYOUKYAKU_HOUHOU, 0);
    EXPECT_FALSE(IsWarningAsset(*x.a));
}

TEST(SisanListSort, ComparisonByKind)
{
    struct Case {
        int kind, dir;
        const char16_t *a, *b;
        int expected;
    };
    const Case cases[] = {
        {SortNumber, 1, u"99", u"1,234", 1},       // first click: largest first
        {SortNumber, -1, u"99", u"1,234", -1},
        {SortNumber, 1, u"-5,000", u"100", -1},    // digits only: 5000 before 100
        {SortNumber, 1, u"12/12", u"200", -1},     // reads 1212
        {SortNumber, 1, u"1,000", u"1000", 0},
        {SortText, 1, u"あ", u"い", -1},           // Shift-JIS bytes, ascending first
        {SortText, -1, u"あ", u"い", 1},
        {SortText, 1, u"B", u"B", 0},
        {SortDate, 1, u"2024年 4月 1日", u"2025年 1月 1日", 1},
        {SortShares, 1, u"10%-0%-90%", u"9%-91%-0%", -1},
        {SortNone, 1, u"1", u"2", 0},
        {SortMunicipality, 1, u" 3 東京都", u"12 大阪府", 1},
        {SortNumber, 0, u"1", u"2", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CompareCellTexts(c.kind, c.dir, QString::fromUtf16(c.a), QString::fromUtf16(c.b)), c.expected)
            << c.kind << " " << c.dir << " " << QString::fromUtf16(c.a).toStdString();

    // Equal keys keep their order.
    std::vector<int> rows{0, 1, 2, 3};
    const QStringList texts{QStringLiteral("5"), QStringLiteral("7"), QStringLiteral("5"), QStringLiteral("7")};
    SortRowsByColumn(rows, [&](int r) { return texts[r]; }, SortNumber, 1);
    EXPECT_EQ(rows, (std::vector<int>{1, 3, 0, 2}));
}

TEST(SisanListFilter, ClassAndPeriodMasks)
{
    CKamokuAttributeList attrs;
    attrs.AddNew(160, 1, -1, 1, 10, 5, 1); // 有形
    attrs.AddNew(170, 0, -1, 1, 0, 0, 0);  // 無形
    Asset x;
    const int fs = 20240401, fe = 20250331;
    struct Case {
        int account, acquired, reason, disposed, classMask, periodMask;
        bool shown;
    };
    const Case cases[] = {
        {160, 20240501, 0, -1, 7, 7, true},
        {160, 20240501, 0, -1, 2, 7, false},       // 無形 only
        {170, 20240501, 0, -1, 2, 7, true},
        {999, 20240501, 0, -1, 7, 7, false},       // no attribute row: never
        {160, 20240501, 0, -1, 7, 2, false},       // earlier acquisitions only
        {160, 20240331, 0, -1, 7, 2, true},
        {160, -1, 0, -1, 7, 2, true},              // no date counts as earlier
        {160, -1, 0, -1, 7, 1, false},
        {160, 20200101, 1, 20250331, 7, 4, true},  // disposed on the last day
        {160, 20200101, 1, 20250401, 7, 4, false}, // the next period's first day
        {160, 20200101, 0, 20250101, 7, 4, false},
        {160, 20240501, 0, -1, 0, 7, false},       // every class box off
    };
    for (const Case &c : cases) {
        x.a->SetInt(SF_KANJOU_KAMOKU, c.account);
        x.a->SetInt(SF_SYUTOKU_DATE, c.acquired);
        x.a->SetInt(SF_GENSYOU_RIYUU, c.reason);
        x.a->SetInt(SF_GENSYOU_DATE, c.disposed);
        EXPECT_EQ(PassesListFilter(*x.a, attrs, c.classMask, c.periodMask, fs, fe), c.shown)
            << c.account << " " << c.acquired << " " << c.disposed << " " << c.classMask << "/" << c.periodMask;
    }
}

TEST(SisanListColumns, LayoutFromTheProfile)
{
    TestApp();
    TestDir dir;
    CProfile::SetProfileFile(dir.file(QStringLiteral("profile.ini")));
    SisanColumnLayout corp = ReadColumnLayout(false);
    EXPECT_EQ(corp.columns.size(), 69u);
    EXPECT_EQ(std::count(corp.columns.begin(), corp.columns.end(), 38), 0);
    EXPECT_EQ(std::count(corp.widths.begin(), corp.widths.end(), 100), 69);
    EXPECT_EQ(ReadColumnLayout(true).columns.size(), 68u);

    CProfile profile;
    const QString section = QStringLiteral("WindowPostion");
    profile.WriteProfileString(section, QStringLiteral("TVRSisanPropertyView_ListColumn02"), QStringLiteral("0"));
    profile.WriteProfileInt(section, QStringLiteral("TVRSisanPropertyView_ListColumnW01"), 99999);
    profile.WriteProfileInt(section, QStringLiteral("TVRSisanPropertyView_ListColumnW03"), -5);
    corp = ReadColumnLayout(false);
    EXPECT_EQ(corp.columns.size(), 68u);
    EXPECT_EQ(corp.columns[2], 3);
    EXPECT_EQ(corp.widths[1], 2000);
    EXPECT_EQ(corp.widths[2], 1);
    WriteColumnWidth(7, 0);
    EXPECT_EQ(CProfile().GetProfileInt(section, QStringLiteral("TVRSisanPropertyView_ListColumnW07"), 0), 100);
    // The list saves all its widths in one write; each reads back as written alone.
    EXPECT_TRUE(WriteColumnWidths({{1, 250}, {4, 0}, {7, 80}}));
    corp = ReadColumnLayout(false);
    EXPECT_EQ(corp.widths[1], 250);
    EXPECT_EQ(CProfile().GetProfileInt(section, QStringLiteral("TVRSisanPropertyView_ListColumnW04"), 0), 100);
    EXPECT_EQ(CProfile().GetProfileInt(section, QStringLiteral("TVRSisanPropertyView_ListColumnW07"), 0), 80);
    CProfile::SetProfileFile(QString());
}

TEST(SisanListCsv, BytesAndFileName)
{
    TestApp();
    const QStringList headers{QStringLiteral("資産コード"), QStringLiteral("資産名"), QStringLiteral("取得価額")};
    const QStringList row{QStringLiteral("1"), QStringLiteral("机\"A\""), QStringLiteral("1,234,567")};
    const QByteArray bytes = BuildSisanListCsv(headers, 1, [&](int, int c) { return row[c]; });
    const QByteArray golden = sjis::encode(QStringLiteral("\"資産コード\",\"資産名\",\"取得価額\",\r\n"
                                                          "\"1\",\"机\"\"A\"\"\",\"1,234,567\",\r\n"));
    EXPECT_EQ(bytes, golden);
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    // An empty list: the header line alone; an empty last cell keeps its quotes.
    EXPECT_EQ(BuildSisanListCsv(headers, 0, nullptr), golden.left(golden.indexOf("\r\n") + 2));
    EXPECT_EQ(BuildSisanListCsv({QStringLiteral("備考")}, 1, [](int, int) { return QString(); }),
              sjis::encode(QStringLiteral("\"備考\",\r\n\"\",\r\n")));
    // Formula-like texts go out unchanged.
    EXPECT_EQ(BuildSisanListCsv({QStringLiteral("A")}, 1, [](int, int) { return QStringLiteral("=1+1"); }),
              QByteArray("\"A\",\r\n\"=1+1\",\r\n"));

    EXPECT_EQ(DefaultSisanCsvFileName(QStringLiteral("テスト商事"), 20250331), QStringLiteral("テスト商事令和7年3月期資産リスト.csv"));
    EXPECT_EQ(DefaultSisanCsvFileName(QStringLiteral("A/B..\x01社"), 20190331), QStringLiteral("A_B__社平成31年3月期資産リスト.csv"));
    EXPECT_EQ(SanitizeFileName(QStringLiteral("../x")), QStringLiteral("__x"));
    EXPECT_EQ(SanitizeFileName(QStringLiteral(".hidden")), QStringLiteral("hidden"));
}

TEST(SisanListPrintout, PagesAndCuts)
{
    EXPECT_EQ(SisanAssetsPerPage(2770), 7);
    EXPECT_EQ(SisanAssetsPerPage(1900), 4);
    EXPECT_LE(SisanAssetsPerPage(769), 0);
    EXPECT_EQ(SisanPrintPageCount(0, 2770), 0);
    EXPECT_EQ(SisanPrintPageCount(8, 2770), 2);
    EXPECT_EQ(SisanPrintPageCount(3, 500), 3); // at least one per page is counted

    const QString kanji30 = QString(30, QChar(u'机'));
    EXPECT_EQ(CutToSjisBytes(kanji30, 26), QString(13, QChar(u'机')));
    EXPECT_EQ(CutToSjisBytes(QString(13, QChar(u'机')) + u'A', 26), QString(13, QChar(u'机')));
    EXPECT_EQ(CutToSjisBytes(QStringLiteral("A") + QString(13, QChar(u'机')), 26), QStringLiteral("A") + QString(12, QChar(u'机')));
    const QStringList remarks = WrapToSjisBytes(QString(20, QChar(u'備')), 14, 9);
    ASSERT_EQ(remarks.size(), 3);
    EXPECT_EQ(remarks[0].size(), 7);
    EXPECT_EQ(remarks[1].size(), 7);
    EXPECT_EQ(remarks[2].size(), 6);
    EXPECT_EQ(WrapToSjisBytes(QString(200, QChar(u'a')), 14, 9).join(QString()).size(), 126);

    Asset x;
    EXPECT_EQ(SpecialDepreciationText(*x.a), QStringLiteral("//"));
    x.a->SetAmount(SF_WARIMASHI_TOKUBETSU_SYOUKYAKUGAKU, 1);
    x.a->SetInt(SF_WARIMASHI_SYUBETSU, 0);
    x.a->SetInt(SF_WARIMASHI_JOUKOU, 42);
    x.a->SetInt(SF_WARIMASHI_KOU, 1);
    x.a->SetInt(SF_WARIMASHI_RITSU, 30);
    EXPECT_EQ(SpecialDepreciationText(*x.a), QStringLiteral("30%/特別償却/42条1項"));
}

namespace {

// A printing context on A4 landscape with a fixed clock, its settings in a
// profile of a temporary folder.
struct PrintoutContext {
    TestDir dir;
    CPrintDCEX dc;
    PrintoutContext()
    {
        TestApp();
        CProfile::SetProfileFile(dir.file(QStringLiteral("profile.ini")));
        dc.SetPaper(9, 2);
        dc.SetPaperSizeTenths(2970, 2100);
        dc.SetClock([] { return QDateTime(QDate(2025, 3, 31), QTime(9, 0)); });
    }
    ~PrintoutContext() { CProfile::SetProfileFile(QString()); }
};

// count assets in the list for the printout's page tests: the same
// values repeated between assets, some disposed of, all with remarks.
std::vector<const CSisanData *> printoutAssets(CSisanDataList &list, int count, const std::function<QString(int)> &name)
{
    list.SetTableName(CSisanDataList::kTableSisan);
    std::vector<const CSisanData *> assets;
    for (int i = 0; i < count; ++i) {
        CSisanData *a = list.AddNew(i + 1);
        a->SetInt(SF_SISAN_CODE, i + 1);
        a->SetText(SF_SISAN_MEI, name(i));
        a->SetInt(SF_KANJOU_KAMOKU, 160);
        a->SetInt(SF_SYUTOKU_DATE, 20230501);
        a->SetAmount(SF_SYUTOKU_KAGAKU, 1000 * (1 + i % 3));
        a->SetInt(SF_GENSYOU_RIYUU, i % 3 == 2 ? 4 : 0);
        a->SetText(SF_BIKOU, QStringLiteral("備考 %1、点検済み").arg(i % 2));
        assets.push_back(a);
    }
    return assets;
}

const CRecordingSurface::Text *findText(const CRecordingSurface &s, const QString &text)
{
    for (const CRecordingSurface::Text &t : s.texts())
        if (t.text == text)
            return &t;
    return nullptr;
}

} // namespace

TEST(SisanListPrintout, APageOnTheRecordingSurface)
{
    PrintoutContext printing;
    CPrintDCEX &dc = printing.dc;
    dc.settings().printCompanyName = dc.settings().printCompanyCode = 0;
    dc.settings().printDate = dc.settings().printPageNumber = 0;
    const QRect body = SisanPrintBody(dc);
    const int perPage = SisanAssetsPerPage(body.height());
    ASSERT_GT(perPage, 0);

    // perPage + 1 assets: page 2 holds the last one, remarks wrapped.
    CSisanDataList list;
    list.SetTableName(CSisanDataList::kTableSisan);
    std::vector<const CSisanData *> assets;
    for (int i = 0; i <= perPage; ++i) {
        CSisanData *a = list.AddNew(i + 1);
        a->SetInt(SF_SISAN_CODE, i + 1);
        a->SetText(SF_SISAN_MEI, QStringLiteral("資産%1").arg(i + 1));
        a->SetAmount(SF_SYUTOKU_KAGAKU, 1000 * (i + 1));
        a->SetInt(SF_GENSYOU_RIYUU, i == perPage ? 4 : 0);
        a->SetAmount(SF_BAIKYAKU_KINGAKU, 777);
        a->SetText(SF_BIKOU, QString(20, QChar(u'備')));
        assets.push_back(a);
    }
    const SisanListContext ctx = context();
    CRecordingSurface page1(2970, 2100);
    {
        QPainter p(&page1);
        PrintSisanListPage(dc, p, 1, assets, ctx, QStringLiteral("ＭＳ 明朝"));
    }
    const int L = body.left(), T = body.top();
    const CRecordingSurface::Text *title = findText(page1, QStringLiteral("資産リスト"));
    ASSERT_NE(title, nullptr);
    EXPECT_LE(title->rect.top(), T); // raised only for a tall-ascent face
    EXPECT_GT(title->rect.top(), T - 20);
    EXPECT_EQ(title->height, int(std::floor(56 * dc.VScale())));
    const CRecordingSurface::Text *label = findText(page1, QStringLiteral("登録内容"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->rect.topLeft(), QPoint(L + 5, T + 154));
    const CRecordingSurface::Text *second = findText(page1, QStringLiteral("資産コード"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->rect.topLeft(), QPoint(L + 5 + 172, T + 154));
    // The first asset's name on line 1 of block 1; its remarks in column 5.
    const CRecordingSurface::Text *name = findText(page1, QStringLiteral("資産1"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->rect.topLeft(), QPoint(L + 5, T + 154 + 310 + 34));
    EXPECT_EQ(findText(page1, QStringLiteral("資産%1").arg(perPage + 1)), nullptr);
    int remarkLines = 0;
    for (const auto &t : page1.texts())
        remarkLines += t.text == QString(7, QChar(u'備')) || t.text == QString(6, QChar(u'備'));
    EXPECT_EQ(remarkLines, 3 * perPage);
    // Column 4 only for a disposed asset.
    EXPECT_EQ(findText(page1, QStringLiteral("しない")), nullptr);
    EXPECT_NE(findText(page1, QStringLiteral("//")), nullptr);

    CRecordingSurface page2(2970, 2100);
    {
        // A text cache changes nothing here: the surface notes every text.
        SisanPrintTextCache texts;
        QPainter p(&page2);
        PrintSisanListPage(dc, p, 2, assets, ctx, QStringLiteral("ＭＳ 明朝"), &texts);
    }
    const CRecordingSurface::Text *last = findText(page2, QStringLiteral("資産%1").arg(perPage + 1));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->rect.top(), T + 154 + 310 + 34);
    EXPECT_NE(findText(page2, QStringLiteral("有姿除却")), nullptr);
    EXPECT_NE(findText(page2, QStringLiteral("777")), nullptr); // 処分可能見込額
    // Every block of the page is framed, the empty ones too: perPage + 1
    // rectangles.
    int frames = 0;
    for (const auto &s : page2.shapes())
        frames += !s.isLine && s.rect.height() >= 300;
    EXPECT_GE(frames, perPage + 1);
}

// The text cache draws the pages exactly as drawing each text does: texts
// seen for the first time, texts shaped earlier (the labels from the second
// page on, values repeated between assets), and a page drawn again.
TEST(SisanListPrintout, TheTextCacheDrawsTheSamePages)
{
    PrintoutContext printing;
    CPrintDCEX &dc = printing.dc;
    const int perPage = SisanAssetsPerPage(SisanPrintBody(dc).height());
    ASSERT_GT(perPage, 0);
    CSisanDataList list;
    const std::vector<const CSisanData *> assets = printoutAssets(
        list, 2 * perPage, [](int i) { return i % 2 ? QStringLiteral("机") : QStringLiteral("Desk %1 (walnut)").arg(i); });
    const SisanListContext ctx = context();
    auto render = [&](int page, SisanPrintTextCache *texts) {
        QImage image(2970, 2100, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(10000);
        image.setDotsPerMeterY(10000);
        image.fill(Qt::white);
        QPainter p(&image);
        PrintSisanListPage(dc, p, page, assets, ctx, QStringLiteral("ＭＳ 明朝"), texts);
        return image;
    };
    const QImage plain[2] = {render(1, nullptr), render(2, nullptr)};
    // Texts are there: the title's line is not white.
    const QRect body = SisanPrintBody(dc);
    bool inked = false;
    for (int x = body.left(); x < body.right() && !inked; ++x)
        inked = plain[0].pixel(x, body.top() + 30) != qRgb(255, 255, 255);
    EXPECT_TRUE(inked);
    SisanPrintTextCache texts;
    for (int round = 0; round < 2; ++round)
        for (int page = 1; page <= 2; ++page)
            EXPECT_TRUE(render(page, &texts) == plain[page - 1]) << "page " << page << ", round " << round;
}

// The printout to a PDF file drawn in parts, as the screen prints it, gives
// the pages of the printout drawn in one piece: the same pixels on both
// sides of each cut, and every page with its own assets.
TEST(SisanListPrintout, PdfInPartsAsInOnePiece)
{
    PrintoutContext printing;
    CPrintDCEX &dc = printing.dc;
    const int perPage = SisanAssetsPerPage(SisanPrintBody(dc).height());
    ASSERT_GT(perPage, 0);
    CSisanDataList list;
    const int count = 10 * perPage - 1; // the last page not full
    // Names of their own, to find each asset's page.
    const std::vector<const CSisanData *> assets = printoutAssets(list, count, [](int i) {
        return i % 4 == 1 ? QStringLiteral("Desk No.%1").arg(i + 1) : QStringLiteral("資産番号%1").arg(i + 1, 4, 10, QChar(u'0'));
    });
    const SisanListContext ctx = context();
    const QString face = QStringLiteral("ＭＳ 明朝");
    const int pages = SisanPrintPageCount(count, SisanPrintBody(dc).height());
    ASSERT_EQ(pages, 10);

    CPrinterDefaults *defaults = GetAppDevMode();
    const CPrinterDefaults saved = *defaults;
    defaults->printerName = CPrinterDefaults::PdfPrinterName();
    defaults->copies = 1;
    const QString one = printing.dir.file(QStringLiteral("one.pdf"));
    const QString parts = printing.dir.file(QStringLiteral("parts.pdf"));
    QString target = one;
    CPrinterDefaults::SetPdfFileHook([&target](const QString &) { return target; });
    SisanPrintTextCache texts;
    EXPECT_TRUE(PrintPages(dc, QStringLiteral("資産リスト"), pages, [&](QPainter &p, int page) {
        PrintSisanListPage(dc, p, page, assets, ctx, face, &texts);
    }));
    target = parts;
    ParallelPdfOptions options;
    options.minPagesPerPart = 3;
    options.maxParts = 3; // pages 1-3, 4-6, 7-10
    QString error;
    EXPECT_TRUE(PrintPages(dc, QStringLiteral("資産リスト"), pages, SisanListPageDrawers(assets, ctx, face), &error, &options))
        << error.toStdString();
    CPrinterDefaults::SetPdfFileHook({});
    *defaults = saved;

    const int info = PdfInfoPages(parts);
    if (info >= 0) {
        EXPECT_EQ(info, pages);
    }
    if (!HaveTool(QStringLiteral("pdftoppm")) || !HaveTool(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "poppler's tools are not installed";
    for (int page : {1, 3, 4, 6, 7, 10}) {
        const QByteArray expected = RenderPdfPage(one, page);
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_TRUE(RenderPdfPage(parts, page) == expected) << "page " << page;
    }
    const QStringList pageTexts = PdfPageTexts(parts);
    ASSERT_EQ(pageTexts.size(), pages);
    for (int page = 1; page <= pages; ++page) {
        const int first = (page - 1) * perPage;
        for (int i = first; i < std::min(count, first + perPage); ++i)
            EXPECT_TRUE(pageTexts[page - 1].contains(assets[size_t(i)]->GetText(SF_SISAN_MEI))) << page << ", " << i;
    }
}
