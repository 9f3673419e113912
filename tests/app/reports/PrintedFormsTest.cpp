// SPDX-License-Identifier: GPL-3.0-or-later
// The printed forms as a tax accountant files them.
// Every form and printout drawn on the recording page with the longest
// names the register allows (the Schedule 16 forms of both editions, the
// tax return and its two sheets, the four statements and the asset list):
// each text's glyphs lie inside the rectangle it was given (a form's value
// cell, a statement's column box, a label's own box) and no two texts print
// over each other. And the PDF files hold, as their text, the characters
// drawn: 月, 金, 自, 至 and 一, not the radicals that look like them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QRegularExpression>

#include "../../printing/PdfTools.h"
#include "../../appui/AppUiTestSupport.h"
#include "../../assets/EngineWorld.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "assetlist/SisanListColumns.h"
#include "assetlist/SisanListPrintout.h"
#include "framework/TVRBaseDoc.h"
#include "framework/TVRBaseView.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/sjis/Sjis.h"
#include "printing/PrintDCEX.h"
#include "printing/PrintJob.h"
#include "printing/PrinterDefaults.h"
#include "printing/RecordingSurface.h"
#include "reports/beppyou16/Beppyou16Report.h"
#include "reports/statements/KakusyuSetteiData.h"
#include "reports/statements/StatementScreen.h"
#include "reports/statements/TVROutputMeisai.h"
#include "session/AppData.h"
#include "support/CompanyFixture.h"
#include "taxreturn/SZeiBuilder.h"
#include "taxreturn/SZeiPrint.h"
#include "taxreturn/SZeiRecords.h"
#include "taxreturn/SZeiShinkokusyo.h"

// A namespace of its own keeps this file's helpers apart from those of the
// other tests compiled together with it.
namespace printed_forms_test {

namespace {

// The longest names of the useful-life tables in force (a kind, a
// structure, a detail), and names as long as their fields allow.
const QString kLongKind = QStringLiteral("鉄道軌道連絡通行施設利用権");
const QString kLongStructure = QStringLiteral(
    "はん用機械器具（はん用性を有するもので、他の器具及び備品並びに機械及び装置に組み込み、又は取り付けることによりその用に"
    "供されるものをいう。）製造業用設備（第二〇号及び第二二号に掲げるものを除く。）");
const QString kLongDetail = QStringLiteral(
    "工場（作業場を含む。）用又は倉庫用のもの／塩素、塩酸、硫酸、硝酸その他の著しい腐食性を有する液体又は気体の影響を直接全面的"
    "に受けるもの、冷蔵倉庫用のもの（倉庫事業の倉庫用のものを除く。）及び放射性同位元素の放射線を直接受けるもの");
const QString kLongAccount = QStringLiteral("建物附属設備電気給排水衛生設備");
const QString kLongCompany = QStringLiteral("株式会社東日本精密機械製作所販売管理本部");   // 40 bytes
const QString kLongAsset = QStringLiteral("第二工場生産ライン自動搬送装置一式（制御盤付）"); // 46 bytes
const QString kLongRemark = QString(QStringLiteral("備考欄の長い記載。")).repeated(10);
constexpr double kLargeCost = 98765432109.0;

QString rectText(const QRectF &r)
{
    return QStringLiteral("(%1,%2 %3×%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What went wrong on a page: glyphs drawn without being noted, a text whose
// glyphs leave its rectangle, two texts printed over each other.
QStringList faults(const CRecordingSurface &page)
{
    QStringList out;
    for (const auto &run : page.pendingRuns())
        out << QStringLiteral("drawn but not noted: %1").arg(run.first);
    std::vector<const CRecordingSurface::Text *> inked;
    for (const CRecordingSurface::Text &t : page.texts()) {
        if (t.ink.isNull())
            continue;
        inked.push_back(&t);
        QRectF bound;
        if (!t.cell.isNull())
            bound = QRectF(t.cell);
        else if (!t.textOut)
            bound = QRectF(t.rect);
        // Within 0.1 mm of a value's cell (a cell may be exactly its font's
        // height); a label's own box, which lies inside the rules around it,
        // within 0.3 mm.
        const double slack = t.label ? 3 : 1;
        bound = t.transform.mapRect(bound);
        if (!bound.isNull() && !bound.adjusted(-slack, -slack, slack, slack).contains(t.ink))
            out << QStringLiteral("%1: glyphs %2 leave %3").arg(t.text, rectText(t.ink), rectText(bound));
    }
    for (size_t i = 0; i < inked.size(); ++i)
        for (size_t j = i + 1; j < inked.size(); ++j) {
            const QRectF both = inked[i]->ink.intersected(inked[j]->ink);
            if (both.width() > 1 && both.height() > 1)
                out << QStringLiteral("%1 %2 prints over %3 %4")
                           .arg(inked[i]->text, rectText(inked[i]->ink), inked[j]->text, rectText(inked[j]->ink));
        }
    return out;
}

// The application's PDF printer, the file named by the hook while the object lives.
struct PdfTarget {
    explicit PdfTarget(const QString &file)
    {
        CPrinterDefaults *defaults = GetAppDevMode();
        savedPrinter = defaults->printerName;
        defaults->printerName = CPrinterDefaults::PdfPrinterName();
        defaults->copies = 1;
        previous = CPrinterDefaults::SetPdfFileHook([file](const QString &) { return file; });
    }
    ~PdfTarget()
    {
        CPrinterDefaults::SetPdfFileHook(previous);
        GetAppDevMode()->printerName = savedPrinter;
    }
    CPrinterDefaults::PdfFileHook previous;
    QString savedPrinter;
};

// The PDF's text holds each expected text and no character of the radical
// or compatibility blocks (none is drawn on these pages).
void expectPdfText(const QString &pdf, const QStringList &expected)
{
    if (!HaveTool(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "pdftotext is missing";
    const QString text = PdfPageTexts(pdf).join(QLatin1Char('\n'));
    ASSERT_FALSE(text.isEmpty());
    for (const QString &e : expected)
        EXPECT_TRUE(text.contains(e)) << e.toStdString() << "\n" << text.left(3000).toStdString();
    for (QChar c : text) {
        const ushort u = c.unicode();
        const bool radical = u >= 0x2E80 && u <= 0x2FDF;
        const bool compatibility = (u >= 0xF900 && u <= 0xFAFF) || (u >= 0x3300 && u <= 0x33FF);
        EXPECT_FALSE(radical || compatibility) << QString(c).toStdString() << " U+" << std::hex << u;
    }
}

// With TAVRO_SCREENSHOT_DIR set, a part of a page drawn at one pixel per
// 0.1 mm into that folder (the pictures of docs/).
void savePicture(const QString &name, const QSize &page, const QRect &part, const std::function<void(QPainter &)> &draw)
{
    const QString dir = qEnvironmentVariable("TAVRO_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QImage image(page, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(10000);
    image.setDotsPerMeterY(10000);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter);
    }
    image.copy(part).save(QDir(dir).filePath(name));
}

std::string joined(const QStringList &list)
{
    return list.mid(0, 12).join(QLatin1Char('\n')).toStdString();
}

void setCompanyName(const QString &name)
{
    CompanyInfo &info = AppData().m_companyInfo;
    std::memset(info.companyName, 0, sizeof info.companyName);
    const QByteArray bytes = sjis::encode(name);
    std::memcpy(info.companyName, bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), 40)));
}

// ------------------------------------------------------------ Schedule 16

enum Method { Teigaku = 1, Teiritsu = 2, Lease = 5, Ikkatsu = 6, Syougaku = 8, Nini = 9, Kintou = 10 };
// A kind per method (the engine takes an asset's method from its kind's
// account attributes), each with the longest kind name; one structure and
// one detail under the first.
constexpr int kKind = 900100, kStructure = 900002, kDetail = 900003;
constexpr int kTools = 201070000; // 工具, listed by the tax return's sheets

struct LongRegister {
    EngineWorld w;
    CBeppyou16Report report{*w.list, w.attrs, w.life};
    QString savedDataDir = AppData().m_strProgramDataDir;

    LongRegister(int start, int end) : w(start, end, false, 12)
    {
        TestApp();
        AppData().m_strProgramDataDir = TestDataDir() + QLatin1Char('/');
        setCompanyName(kLongCompany);
        const int methods[] = {Teigaku, Teiritsu, Lease, Ikkatsu, Syougaku, Nini, Kintou};
        for (int version = 0; version < CTaiyounensuuData::kVersionCount; ++version) {
            for (int m : methods)
                w.life.AddItem(version, -1, kKind + m, 1, 10, kLongKind);
            w.life.AddItem(version, kKind + Teigaku, kStructure, 2, 10, kLongStructure);
            w.life.AddItem(version, kStructure, kDetail, 3, 10, kLongDetail);
        }
        for (int m : methods)
            w.attrs.AddNew(100 + m, 1, kKind + m, m, 10, 5, 1);
        report.accountName = [](int, QString *name) {
            *name = kLongAccount;
            return true;
        };
        report.options.remarks = {kLongRemark, kLongRemark, kLongRemark};
    }
    ~LongRegister() { AppData().m_strProgramDataDir = savedDataDir; }

    void add(int method, int date)
    {
        // The largest cost each method allows: below 300,000 yen for the
        // small-amount special, below 200,000 for a lump-sum asset.
        const double cost = method == Syougaku ? 299999 : method == Ikkatsu ? 199999 : kLargeCost;
        CSisanData *a = w.addAsset(100 + method, date, cost);
        a->SetText(SF_SISAN_MEI, kLongAsset);
        a->SetInt(SF_KYOUYOU_DATE, date);
        a->SetInt(SF_SYURUI, kKind + method);
        a->SetInt(SF_KOUZOU, kStructure);
        a->SetInt(SF_SAIMOKU, kDetail);
        a->SetInt(SF_SYOUKYAKU_HOUHOU, method);
        a->SetInt(SF_WARIMASHI_JOUKOU, 1234567);
        a->SetInt(SF_WARIMASHI_KOU, 12);
        if (method == Lease)
            a->SetInt(SF_LEASE_TSUKISUU, 60);
        if (method == Nini || method == Kintou)
            a->SetInt(SF_SISYUTSU_KIKAN, 5);
    }
};

struct FormCase {
    int form;
    std::vector<int> methods;
    bool totals;
    bool byAccount;
};

// Forms (一)(二)(四)(六)(七)(八) of both editions, in detail and in totals
// layout: six assets each (two pages with the totals column), acquired in
// the middle of the year under the current rules.
TEST(CellFit, ScheduleSixteenFormsKeepEveryTextInItsCell)
{
    const FormCase cases[] = {
        {0, {Teigaku}, false, false}, {0, {Teigaku}, true, true},   {1, {Teiritsu}, false, false},
        {1, {Teiritsu}, true, false}, {2, {Lease}, false, false},   {2, {Lease}, true, true},
        {3, {Kintou, Nini}, false, false}, {3, {Kintou, Nini}, true, false}, {4, {Syougaku}, false, true},
        {4, {Syougaku}, false, false}, {5, {Ikkatsu}, false, false},
    };
    const std::pair<int, int> editions[] = {{20200401, 20210331}, {20240401, 20250331}};
    for (const auto &[start, end] : editions) {
        for (const FormCase &c : cases) {
            SCOPED_TRACE(QStringLiteral("edition %1 form %2 totals %3 by account %4")
                             .arg(end)
                             .arg(c.form)
                             .arg(c.totals)
                             .arg(c.byAccount)
                             .toStdString());
            LongRegister r(start, end);
            for (int i = 0; i < 6; ++i)
                for (int m : c.methods)
                    r.add(m, start + 600 + i); // the middle of the year
            ASSERT_TRUE(r.w.recalc());
            r.report.options.forms = {};
            r.report.options.forms[size_t(c.form)] = true;
            r.report.options.byAccount = c.byAccount;
            if (c.form < 4)
                r.report.options.totals[size_t(c.form)] = c.totals;
            r.report.PreparePages();
            ASSERT_GT(r.report.PageCount(), 0);
            for (int page = 1; page <= r.report.PageCount(); ++page) {
                CRecordingSurface surface;
                QPainter painter(&surface);
                r.report.DrawPage(&painter, page);
                painter.end();
                int values = 0;
                for (const auto &t : surface.texts())
                    values += !t.cell.isNull();
                EXPECT_GT(values, 0) << "page " << page;
                const QStringList found = faults(surface);
                EXPECT_TRUE(found.isEmpty()) << "page " << page << "\n" << joined(found);
            }
            if (end > 20220401 && c.form <= 1 && !c.totals)
                savePicture(QStringLiteral("beppyou16-long-names-form%1-rows1-5.png").arg(c.form + 1), QSize(2100, 2970),
                            QRect(0, 40, 2100, 540), [&](QPainter &p) { r.report.DrawPage(&p, 1); });
        }
    }
}

// Form (八): the current period's lump-sum assets print in the form's own
// 「当期分」 column, the last one, which has no period dates.
TEST(PrintedForms, LumpSumAssetsOfThePeriodPrintUnderTouki)
{
    LongRegister r(20240401, 20250331);
    r.add(Ikkatsu, 20241001);
    ASSERT_TRUE(r.w.recalc());
    r.report.options.forms = {};
    r.report.options.forms[5] = true;
    r.report.PreparePages();
    ASSERT_EQ(r.report.PageCount(), 1);
    CRecordingSurface surface;
    QPainter painter(&surface);
    r.report.DrawPage(&painter, 1);
    painter.end();
    const int lastColumn = 690 + 229 * 5; // its left rule
    QString heading, values;
    for (const CRecordingSurface::Text &t : surface.texts()) {
        if (t.cell.isNull() || t.cell.left() < lastColumn)
            continue;
        if (t.label && t.cell.top() < 540)
            heading += t.text;
        if (!t.label) {
            values += t.text + QLatin1Char(' ');
            // Line 1 of 「当期分」 holds no date.
            EXPECT_GE(t.cell.top(), 540) << t.text.toStdString();
        }
    }
    EXPECT_EQ(heading, QStringLiteral("当期分"));
    EXPECT_TRUE(values.startsWith(QStringLiteral("199,999 12 "))) << values.toStdString();
}

// A one-page report printed into a PDF file as Schedule 16 prints.
void printOnePage(CBeppyou16Report &report, const QString &pdf)
{
    report.PreparePages();
    ASSERT_EQ(report.PageCount(), 1);
    PdfTarget target(pdf);
    CPrintDCEX dc;
    dc.SetPaper(9, 1);
    ASSERT_TRUE(PrintPages(dc, QStringLiteral("別表十六"), 1, [&](QPainter &p, int page) {
        dc.SetFormOrigin(0, 0);
        report.DrawPage(&p, page);
    }));
}

// A page of form (二) printed to PDF: its labels and values are found by
// their own characters.
TEST(PdfText, ScheduleSixteenPageHoldsTheCharactersDrawn)
{
    LongRegister r(20240401, 20250331);
    r.add(Teiritsu, 20241001);
    ASSERT_TRUE(r.w.recalc());
    r.report.options.forms = {};
    r.report.options.forms[1] = true;
    TestDir dir;
    const QString pdf = dir.file(QStringLiteral("beppyou16.pdf"));
    printOnePage(r.report, pdf);
    expectPdfText(pdf, {QStringLiteral("取得年月日"), QStringLiteral("事業の用に供した年月"),
                        QStringLiteral("償却額計算の対象となる期末現在の帳簿記載金額"), QStringLiteral("当期損金"),
                        QStringLiteral("自"), QStringLiteral("至"), QStringLiteral("一"), kLongCompany.left(8)});
}

// Form (七) line 4 asks the era, year and month the asset was put to use:
// 「令和7年11月」 on the printed page, no day.
TEST(PdfText, ScheduleSixteenSevenPrintsTheYearAndMonthOfUse)
{
    LongRegister r(20250401, 20260331);
    r.add(Syougaku, 20251120);
    ASSERT_TRUE(r.w.recalc());
    r.report.options.forms = {};
    r.report.options.forms[4] = true;
    TestDir dir;
    const QString pdf = dir.file(QStringLiteral("beppyou16-7.pdf"));
    printOnePage(r.report, pdf);
    expectPdfText(pdf, {QStringLiteral("令和7年11月")});
    if (HaveTool(QStringLiteral("pdftotext"))) {
        EXPECT_FALSE(PdfPageTexts(pdf).join(QLatin1Char('\n')).contains(QStringLiteral("11月20日")));
    }
}

// ------------------------------------------------------------ tax return

TEST(CellFit, TheReturnAndItsSheetsKeepEveryTextInItsCell)
{
    TestApp();
    const QString saved = AppData().m_strProgramDataDir;
    AppData().m_strProgramDataDir = TestDataDir() + QLatin1Char('/');
    CSZeiShinkokusyoData r;
    r.shinkokuKubun = 0;
    for (int i = 0; i < 21; ++i) {
        CSZeiZoukaRow *row = r.zoukaRows.AddRow(0);
        row->assetKind = 1 + i % 6;
        row->name = kLongAsset;
        row->cost = kLargeCost;
        row->hyoukagaku = kLargeCost;
        row->kazeiHyoujun = kLargeCost;
        row->quantity = 99999;
        row->reason = 1 + i % 4;
        CSZeiGensyouRow *gone = r.gensyouRows.AddRow(0);
        gone->name = kLongAsset;
        gone->cost = kLargeCost;
    }
    r.SetItemText(szei::companyName, kLongCompany);
    r.SetItemText(szei::amount(0, 0), QStringLiteral("98765432109"));
    // The widest 年度 the headers print: an era's name and a two-digit year.
    r.SetItemText(szei::nendoEra, QStringLiteral("令和"));
    r.SetItemText(szei::nendo, QStringLiteral("30"));
    szei::CSZeiReturnPrinter printer(r, szei::BuildPageList(CKakusyuSetteiData(), &r));
    ASSERT_TRUE(printer.LayoutsLoaded());
    ASSERT_GT(printer.PageCount(), 3);
    for (int page = 1; page <= printer.PageCount(); ++page) {
        CRecordingSurface surface(2970, 2100);
        QPainter painter(&surface);
        printer.DrawPage(painter, page);
        painter.end();
        const QStringList found = faults(surface);
        EXPECT_TRUE(found.isEmpty()) << "page " << page << "\n" << joined(found);
    }
    AppData().m_strProgramDataDir = saved;
}

// A return of one increase row with the program's data folder, and its
// pages as chosen printed into a PDF file through the page drawers.
struct OneRowReturn {
    CSZeiShinkokusyoData r;
    QString saved;
    OneRowReturn()
    {
        TestApp();
        saved = AppData().m_strProgramDataDir;
        AppData().m_strProgramDataDir = TestDataDir() + QLatin1Char('/');
        r.shinkokuKubun = 0;
        CSZeiZoukaRow *row = r.zoukaRows.AddRow(0);
        row->assetKind = 1;
        row->name = QStringLiteral("自動車一台");
        row->cost = 1000000;
    }
    ~OneRowReturn() { AppData().m_strProgramDataDir = saved; }
    int print(const CKakusyuSetteiData &choices, const QString &pdf) const
    {
        auto job = std::make_shared<const szei::CSZeiReturnPrinter>(r, szei::BuildPageList(choices, &r));
        PdfTarget target(pdf);
        CPrintDCEX dc;
        dc.SetPaper(9, 2);
        return PrintPages(dc, QStringLiteral("償却資産申告書"), job->PageCount(), szei::ReturnPageDrawers(job))
                   ? job->PageCount()
                   : 0;
    }
};

// The return printed to PDF through its page drawers.
TEST(PdfText, ReturnPageHoldsTheCharactersDrawn)
{
    OneRowReturn ret;
    ret.r.SetItemText(szei::companyName, QStringLiteral("株式会社金月"));
    TestDir dir;
    const QString pdf = dir.file(QStringLiteral("return.pdf"));
    CKakusyuSetteiData choices;
    choices.Set(CKakusyuSetteiData::SZeiPrintCheck1, 0);
    choices.Set(CKakusyuSetteiData::SZeiPrintCheck2, 0);
    choices.Set(CKakusyuSetteiData::SZeiPrintCheck01, 0);
    choices.Set(CKakusyuSetteiData::SZeiPrintCheck02, 0);
    ASSERT_EQ(ret.print(choices, pdf), 1);
    expectPdfText(pdf, {QStringLiteral("償却資産申告書（償却資産課税台帳）"), QStringLiteral("税務会計上の償却方法"),
                        QStringLiteral("短縮耐用年数の承認"), QStringLiteral("月"), QStringLiteral("株式会社金月")});
}

// The return and both sheets of a return dated 2026-01-01, printed: each
// header reads 「令和 8 年度」 (the sheets have no era box of their own, the
// return its era box before the year), never the stored 「08」.
TEST(PdfText, TheReturnAndItsSheetsPrintTheEraYearOfTheirYear)
{
    OneRowReturn ret;
    CSZeiGensyouRow *gone = ret.r.gensyouRows.AddRow(0);
    gone->name = QStringLiteral("机");
    gone->cost = 100000;
    szei::BuildHeader(ret.r, 20250401, 20260331);
    ASSERT_EQ(ret.r.ItemText(szei::nendo), QStringLiteral("08"));
    CKakusyuSetteiData choices;
    using K = CKakusyuSetteiData;
    for (int slot : {K::SZeiPrintCheck01, K::SZeiPrintCheck02, K::SZeiPrintCheck11, K::SZeiPrintCheck12,
                     K::SZeiPrintCheck21, K::SZeiPrintCheck22})
        choices.Set(slot, 0);
    TestDir dir;
    const QString pdf = dir.file(QStringLiteral("return-headers.pdf"));
    ASSERT_EQ(ret.print(choices, pdf), 3);
    if (!HaveTool(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "pdftotext is missing";
    const QStringList pages = PdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 3);
    for (const QString &page : pages) {
        EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("令和 +8 +年度")))) << page.left(600).toStdString();
        EXPECT_FALSE(page.contains(QRegularExpression(QStringLiteral("08 +年度")))) << page.left(600).toStdString();
    }
}

// ------------------------------------------------------------ asset list

TEST(CellFit, TheAssetListPrintoutKeepsEveryFieldInItsPlace)
{
    TestApp();
    EngineWorld w(20240401, 20250331);
    for (int version = 0; version < CTaiyounensuuData::kVersionCount; ++version) {
        w.life.AddItem(version, -1, kKind, 1, 10, kLongKind);
        w.life.AddItem(version, kKind, kStructure, 2, 10, kLongStructure);
        w.life.AddItem(version, kStructure, kDetail, 3, 10, kLongDetail);
    }
    w.attrs.AddNew(160, 1, kKind, Teiritsu, 10, 5, 1);
    std::vector<const CSisanData *> assets;
    for (int i = 0; i < 4; ++i) {
        CSisanData *a = w.addAsset(160, 20241015, kLargeCost, 99999);
        a->SetText(SF_SISAN_MEI, kLongAsset);
        a->SetInt(SF_KYOUYOU_DATE, 20241015);
        a->SetInt(SF_SYURUI, kKind);
        a->SetInt(SF_KOUZOU, kStructure);
        a->SetInt(SF_SAIMOKU, kDetail);
        a->SetInt(SF_SYOUKYAKU_HOUHOU, Teiritsu);
        a->SetText(SF_BIKOU, kLongRemark);
    }
    ASSERT_TRUE(w.recalc());
    for (int i = 0; i < w.list->GetCount(); ++i)
        assets.push_back(w.list->GetAt(i));
    SisanListContext ctx;
    ctx.fiscalStart = 20240401;
    ctx.fiscalEnd = 20250331;
    ctx.life = &w.life;
    ctx.kamokuName = [](int) { return kLongAccount; };
    ctx.bumonName = [](int) { return kLongAccount; };
    for (bool western : {false, true}) {
        SCOPED_TRACE(western);
        ctx.western = western;
        CPrintDCEX dc;
        dc.SetPaper(9, 2);
        CRecordingSurface surface(2970, 2100);
        QPainter painter(&surface);
        PrintSisanListPage(dc, painter, 1, assets, ctx, QStringLiteral("ＭＳ 明朝"));
        painter.end();
        const QStringList found = faults(surface);
        EXPECT_TRUE(found.isEmpty()) << joined(found);
    }
}

// ------------------------------------------------------------ statements

CPrintDCEX &dc0(CTVRBaseView *view)
{
    return view->GetDocument()->printContext();
}

// A company whose register holds assets with the longest names under an
// account with a long name, for the four statements reached from the menu.
class CellFitStatements : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_program = std::make_unique<StartedProgram>(m_dir);
        frame = TestApp().mainFrame();
        const QString base = MakeCurrentCompanyFile(m_dir.path(), QStringLiteral("長い名前"));
        {
            DaoDatabase db;
            db.Open(base + QStringLiteral(".ma1"));
            AddAccount(db, 171, kLongAccount);
            AddAccount(db, 172, kLongAccount + QStringLiteral("工具"));
            db.Close();
        }
        frame->OpenCompanyPath(base);
        ASSERT_TRUE(AppData().isCompanyOpen());
        CTaiyounensuuData life;
        life.m_nFiscalStart = AppData().m_companyInfo.periodStart;
        life.m_nKojin = 0;
        ASSERT_TRUE(life.Load());
        // The kind of the tables in force with the longest name.
        const int version = life.GetCurrentVersion();
        const CTaiyounensuuItem *longest = nullptr;
        for (int i = 0; i < life.GetCount(version); ++i) {
            const CTaiyounensuuItem *item = life.GetAt(version, i);
            if (item->GetAttribute() == 1 && item->GetTaiyounensuu() >= 4 &&
                (!longest || life.GetDisplayName(item).size() > life.GetDisplayName(longest).size()))
                longest = item;
        }
        ASSERT_NE(longest, nullptr);
        CKamokuAttributeList attrs;
        attrs.Load(nullptr);
        attrs.RemoveAll();
        attrs.AddNew(171, 1, longest->GetCode(), Teiritsu, 10, 5, 1);
        attrs.AddNew(172, 1, kTools, Teiritsu, 10, 5, 1); // a kind the tax return lists
        ASSERT_TRUE(attrs.Save());
        attrs.Load(nullptr);
        CSisanDataList list;
        list.SetTableName(CSisanDataList::kTableSisan);
        const int start = AppData().m_companyInfo.periodStart;
        for (int i = 0; i < 6; ++i) {
            CSisanData *a = list.AddNewWithFreeSeq();
            a->SetInt(SF_SISAN_CODE, 99999990 + i);
            a->SetText(SF_SISAN_MEI, kLongAsset);
            a->SetInt(SF_KANJOU_KAMOKU, i < 3 ? 171 : 172);
            a->SetInt(SF_SYUTOKU_DATE, start + 600 + i);
            a->SetInt(SF_KYOUYOU_DATE, start + 600 + i);
            a->SetInt(SF_SUURYOU, 99999);
            a->SetAmount(SF_SYUTOKU_KAGAKU, 987654321);
            a->SetInt(SF_SYURUI, i < 3 ? longest->GetCode() : kTools);
            a->SetAmount(SF_ASSYUKUMAE_SYUTOKU_KAGAKU, 987654321);
            a->SetInt(SF_SYOUKYAKU_HOUHOU, Teiritsu);
            a->SetText(SF_BIKOU, kLongRemark);
        }
        ASSERT_TRUE(list.RecalcAll(&attrs, &life, SF_SISAN_CODE));
        ASSERT_TRUE(list.Save());
    }
    void TearDown() override
    {
        for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QMdiSubWindow *open(int command)
    {
        QAction *action = frame->CommandAction(command);
        if (!action)
            return nullptr;
        action->trigger();
        return frame->mdiArea()->activeSubWindow();
    }
    // Each page of the screen's printout on the recording page, as printed.
    void expectPagesFit(CTVRBaseView *view, int pages, const std::function<void(QPainter &, int)> &draw)
    {
        ASSERT_GT(pages, 0);
        CPrintDCEX &dc = view->GetDocument()->printContext();
        for (int page = 1; page <= pages; ++page) {
            CRecordingSurface surface(dc.PaperWidth(), dc.PaperHeight());
            QPainter painter(&surface);
            dc.PrepareDC(&painter, false);
            draw(painter, page);
            painter.end();
            const QStringList found = faults(surface);
            EXPECT_TRUE(found.isEmpty()) << "page " << page << "\n" << joined(found);
        }
    }

    TestDir m_dir;
    std::unique_ptr<StartedProgram> m_program;
    CMainFrame *frame = nullptr;
};

TEST_F(CellFitStatements, EveryStatementKeepsEveryTextInItsCell)
{
    // The detail statement.
    auto *meisai = qobject_cast<CTVROutputMeisaiFrm *>(open(35011));
    ASSERT_NE(meisai, nullptr);
    CTVROutputMeisaiView *mv = meisai->meisaiView();
    mv->BuildRows(true, false);
    {
        SCOPED_TRACE("detail statement");
        expectPagesFit(mv, mv->PageCount(), [mv](QPainter &p, int page) { mv->DrawPrintedPage(p, page); });
    }
    // Its preview draws the page the printer gets, page header and footer
    // included.
    {
        CPrintDCEX &dc = dc0(mv);
        auto texts = [&](bool preview) {
            CRecordingSurface surface(dc.PaperWidth(), dc.PaperHeight());
            QPainter painter(&surface);
            if (preview)
                mv->DrawPreviewPage(painter, 1);
            else
                mv->DrawPrintedPage(painter, 1);
            painter.end();
            QStringList out;
            for (const CRecordingSurface::Text &t : surface.texts())
                out << QStringLiteral("%1 %2").arg(t.text, rectText(t.transform.mapRect(QRectF(t.rect))));
            return out;
        };
        const QStringList printed = texts(false);
        EXPECT_EQ(texts(true), printed);
        EXPECT_TRUE(printed.filter(QStringLiteral("株式会社")).size() > 0) << joined(printed);
    }
    // The monthly table, the increase/decrease detail and the forecast.
    for (int command : {35016, 33010, 35017}) {
        SCOPED_TRACE(command);
        auto *frm = qobject_cast<CStatementFrm *>(open(command));
        ASSERT_NE(frm, nullptr);
        CStatementView *view = frm->statementView();
        if (command == 33010 && !view->isChecked(1175))
            view->clickControl(1175); // the increases
        const int pages = view->PreparePages();
        expectPagesFit(view, pages, [view](QPainter &p, int page) { view->DrawPrintPage(p, page); });
        if (command == 33010) {
            // The era date is drawn at the row's size, as the quantity beside it.
            CRecordingSurface surface(dc0(view).PaperWidth(), dc0(view).PaperHeight());
            QPainter painter(&surface);
            dc0(view).PrepareDC(&painter, false);
            view->DrawPrintPage(painter, 1);
            painter.end();
            int dateHeight = 0, quantityHeight = 0;
            for (const CRecordingSurface::Text &t : surface.texts()) {
                if (t.text.startsWith(QStringLiteral("令和")) && !t.cell.isNull())
                    dateHeight = t.height;
                if (t.text == QStringLiteral("99999"))
                    quantityHeight = t.height;
            }
            EXPECT_GT(quantityHeight, 0);
            EXPECT_EQ(dateHeight, quantityHeight);
            CPrintDCEX &dc = view->GetDocument()->printContext();
            const QSize paper(dc.PaperWidth(), dc.PaperHeight());
            savePicture(QStringLiteral("statement-zougen-long-names.png"), paper, QRect(QPoint(0, 0), paper),
                        [&](QPainter &p) {
                            dc.PrepareDC(&p, false);
                            view->DrawPrintPage(p, 1);
                        });
        }
    }
}

// The increase/decrease detail printed to PDF from its screen (F4).
TEST_F(CellFitStatements, StatementPdfHoldsTheCharactersDrawn)
{
    auto *frm = qobject_cast<CStatementFrm *>(open(33010));
    ASSERT_NE(frm, nullptr);
    if (!frm->statementView()->isChecked(1175))
        frm->statementView()->clickControl(1175); // the increases
    const QString pdf = m_dir.file(QStringLiteral("zougen.pdf"));
    {
        PdfTarget target(pdf);
        frm->SendCommand(57607);
    }
    ASSERT_TRUE(QFile::exists(pdf));
    expectPdfText(pdf, {QStringLiteral("増加資産明細書"), QStringLiteral("取得年月日"), QStringLiteral("(単位：円)"),
                        QStringLiteral("償却資産申告が必要な資産について、申告書に記載してください"),
                        QStringLiteral("工具、器具及び備品合計"), QStringLiteral("自令和"), QStringLiteral("至令和"),
                        QStringLiteral("令和 6.10. 4")});
}

} // namespace

} // namespace printed_forms_test
