// SPDX-License-Identifier: GPL-3.0-or-later
// The detail statement screen reached from the menu on a company file with
// a small register: its options, preview, PDF printout and workbook.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QRegularExpression>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QProcess>
#include <QRadioButton>
#include <QTest>
#include <QXmlStreamReader>

#include "../../appui/AppUiTestSupport.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "assets/BaseSettingData.h"
#include "controls/ExTreeComboBox.h"
#include "framework/FunctionBar.h"
#include "ledger/KanjouMas.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/excel/Excel.h"
#include "platform/prompt/MessageBox.h"
#include "printing/ExcelFileDialog.h"
#include "printing/PrinterDefaults.h"
#include "printing/TVROutputBeppyou16PreviewView.h"
#include "platform/profile/Profile.h"
#include "printing/PreviewViewExORG.h"
#include "printing/PrintDCEX.h"
#include "printing/RecordingSurface.h"
#include "reports/statements/GetugakuRows.h"
#include "reports/statements/TVROutputGetugaku.h"
#include "reports/statements/TVROutputMeisai.h"
#include "reports/statements/TVROutputYoteihyou.h"
#include "reports/statements/Yoteihyou.h"
#include "reports/statements/TVROutputZoukaGensyouMeisai.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "support/CompanyFixture.h"
#include "support/ZipParts.h"
#include "support/KeyTyping.h"
#include "support/TextEntry.h"
#include "../../printing/PdfTools.h"

// A namespace of its own keeps this file's helpers apart from those of the
// other tests compiled together with it.
namespace meisai_screen_test {

namespace {

using Slot = CKakusyuSetteiData::Slot;

// Accounts of the register: 有形, 無形 and 繰延.
constexpr int kTools = 171, kSoftware = 181, kDeferred = 191;

QString shotDir()
{
    return qEnvironmentVariable("TAVRO_SCREENSHOT_DIR");
}

void saveShot(QWidget *w, const QString &name)
{
    if (!shotDir().isEmpty())
        w->grab().save(QDir(shotDir()).filePath(name));
}

// Cell texts of a sheet part by reference ("B11"), shared strings resolved.
std::map<QString, QString> sheetTexts(const std::map<QString, QByteArray> &parts, const QString &sheet)
{
    QStringList shared;
    if (parts.count(QStringLiteral("xl/sharedStrings.xml"))) {
        QXmlStreamReader r(parts.at(QStringLiteral("xl/sharedStrings.xml")));
        while (!r.atEnd())
            if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("si")) {
                QString text;
                while (!(r.readNext() == QXmlStreamReader::EndElement && r.name() == QLatin1String("si")))
                    if (r.isStartElement() && r.name() == QLatin1String("t"))
                        text += r.readElementText();
                shared << text;
            }
    }
    std::map<QString, QString> cells;
    QXmlStreamReader r(parts.at(sheet));
    QString ref, type;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        if (r.name() == QLatin1String("c")) {
            ref = r.attributes().value(QLatin1String("r")).toString();
            type = r.attributes().value(QLatin1String("t")).toString();
        } else if (r.name() == QLatin1String("v")) {
            const QString v = r.readElementText();
            cells[ref] = type == QLatin1String("s") ? shared.value(v.toInt()) : v;
        } else if (r.name() == QLatin1String("t")) {
            cells[ref] = r.readElementText();
        }
    }
    return cells;
}

QStringList sheetNames(const std::map<QString, QByteArray> &parts)
{
    QStringList names;
    QXmlStreamReader r(parts.at(QStringLiteral("xl/workbook.xml")));
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("sheet"))
            names << r.attributes().value(QLatin1String("name")).toString();
    return names;
}

// The accounts the register's assets are booked to, in the company file
// of base.
void addRegisterAccounts(const QString &base)
{
    DaoDatabase db;
    db.Open(base + QStringLiteral(".ma1"));
    AddAccount(db, kTools, QStringLiteral("工具器具備品"));
    AddAccount(db, kSoftware, QStringLiteral("ソフトウェア"));
    AddAccount(db, kDeferred, QStringLiteral("開業費"));
    db.Close();
}

// A company with a register of tools, software and a deferred asset,
// recomputed by the engine and stored.
class MeisaiScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_program = std::make_unique<StartedProgram>(m_dir);
        frame = TestApp().mainFrame();
        const QString base = MakeCurrentCompanyFile(m_dir.path(), QStringLiteral("明細"));
        addRegisterAccounts(base);
        frame->OpenCompanyPath(base);
        ASSERT_TRUE(AppData().isCompanyOpen());
        seed();
    }
    void TearDown() override
    {
        for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CPrinterDefaults::SetPdfFileHook({});
        CExcel::SetOpenHook({});
    }

    void seed()
    {
        CTaiyounensuuData life;
        life.m_nFiscalStart = AppData().m_companyInfo.periodStart;
        life.m_nKojin = 0;
        ASSERT_TRUE(life.Load());
        const int version = life.GetCurrentVersion();
        std::vector<int> kinds;
        for (int i = 0; i < life.GetCount(version) && kinds.size() < 3; ++i) {
            const CTaiyounensuuItem *item = life.GetAt(version, i);
            if (item->GetTaiyounensuu() >= 4 && item->GetTaiyounensuu() <= 15)
                kinds.push_back(item->GetCode());
        }
        ASSERT_EQ(kinds.size(), 3u);
        CKamokuAttributeList attrs;
        attrs.Load(nullptr);
        attrs.RemoveAll();
        attrs.AddNew(kTools, 1, kinds[0], 2, 10, 5, 1);
        attrs.AddNew(kSoftware, 0, kinds[1], 1, 0, 0, 0);
        attrs.AddNew(kDeferred, 2, kinds[2], 10, 0, 0, 0);
        ASSERT_TRUE(attrs.Save());
        attrs.Load(nullptr);

        CSisanDataList list;
        list.SetTableName(CSisanDataList::kTableSisan);
        auto add = [&](int code, const QString &name, int account, int kind, int method, int date, double cost,
                       int qty = 1) {
            CSisanData *a = list.AddNewWithFreeSeq();
            a->SetInt(SF_SISAN_CODE, code);
            a->SetText(SF_SISAN_MEI, name);
            a->SetInt(SF_KANJOU_KAMOKU, account);
            a->SetInt(SF_SYUTOKU_DATE, date);
            a->SetInt(SF_KYOUYOU_DATE, date);
            a->SetInt(SF_SUURYOU, qty);
            a->SetAmount(SF_SYUTOKU_KAGAKU, cost);
            a->SetInt(SF_SYURUI, kind);
            a->SetInt(SF_SYOUKYAKU_HOUHOU, method);
            return a;
        };
        add(101, QStringLiteral("応接セット"), kTools, kinds[0], 2, 20220601, 480000)
            ->SetAmount(SF_KISYU_BOKA, 326000);
        add(102, QStringLiteral("複合機"), kTools, kinds[0], 2, 20240701, 1250000, 2);
        add(103, QStringLiteral("測定器"), kTools, kinds[0], 2, 20050401, 900000)
            ->SetAmount(SF_KISYU_BOKA, 61000);
        add(201, QStringLiteral("販売管理ソフト"), kSoftware, kinds[1], 1, 20230401, 600000)
            ->SetAmount(SF_KISYU_BOKA, 480000);
        add(301, QStringLiteral("開業準備費用"), kDeferred, kinds[2], 10, 20240401, 300000)
            ->SetInt(SF_SISYUTSU_KIKAN, 5);
        ASSERT_TRUE(list.RecalcAll(&attrs, &life, SF_SISAN_CODE));
        ASSERT_TRUE(list.Save());
    }

    CTVROutputMeisaiFrm *openScreen()
    {
        QAction *action = frame->CommandAction(35011);
        EXPECT_NE(action, nullptr);
        if (!action)
            return nullptr;
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
        return qobject_cast<CTVROutputMeisaiFrm *>(frame->mdiArea()->activeSubWindow());
    }

    // Tools 501, 502 … (パソコン1, 2 …) acquired from 2024-06-01 on, one a
    // day, of a kind the tax return lists. Call through
    // ASSERT_NO_FATAL_FAILURE.
    static void addAcquiredTools(int count)
    {
        CSisanDataList list;
        list.SetTableName(CSisanDataList::kTableSisan);
        ASSERT_TRUE(list.Load());
        for (int i = 0; i < count; ++i) {
            CSisanData *a = list.AddNewWithFreeSeq();
            a->SetInt(SF_SISAN_CODE, 501 + i);
            a->SetText(SF_SISAN_MEI, QStringLiteral("パソコン%1").arg(i + 1));
            a->SetInt(SF_KANJOU_KAMOKU, kTools);
            a->SetInt(SF_SYUTOKU_DATE, 20240601 + i);
            a->SetInt(SF_KYOUYOU_DATE, 20240601 + i);
            a->SetInt(SF_SUURYOU, 1);
            a->SetAmount(SF_SYUTOKU_KAGAKU, 300000);
            a->SetAmount(SF_ASSYUKUMAE_SYUTOKU_KAGAKU, 300000);
            a->SetInt(SF_SYURUI, 201070000);
            a->SetInt(SF_SYOUKYAKU_HOUHOU, 1);
            a->SetInt(SF_TAIYOUNENSUU, 4);
        }
        ASSERT_TRUE(list.Save());
    }

    // Another statement screen from its menu command.
    CStatementFrm *openStatement(int command)
    {
        QAction *action = frame->CommandAction(command);
        EXPECT_NE(action, nullptr);
        if (!action)
            return nullptr;
        action->trigger();
        return qobject_cast<CStatementFrm *>(frame->mdiArea()->activeSubWindow());
    }

    // 償却資産申告資料 of one acquired tool, opened from its menu with its
    // first list (1175) chosen. Call through ASSERT_NO_FATAL_FAILURE.
    void openPeriodStatement(CStatementFrm **frm, CTVROutputZoukaGensyouMeisaiView **view)
    {
        ASSERT_NO_FATAL_FAILURE(addAcquiredTools(1));
        *frm = openStatement(33010);
        ASSERT_NE(*frm, nullptr);
        *view = qobject_cast<CTVROutputZoukaGensyouMeisaiView *>((*frm)->statementView());
        ASSERT_NE(*view, nullptr);
        if (!(*view)->isChecked(1175))
            (*view)->clickControl(1175);
    }

    // F4 to a PDF file; its page count (-1 when pdfinfo is missing), and
    // the pages as PNGs into the screenshot folder.
    int printToPdf(CTVRBaseFrm *frm, const QString &name)
    {
        const QString pdf = m_dir.file(name + QStringLiteral(".pdf"));
        GetAppDevMode()->printerName = CPrinterDefaults::PdfPrinterName();
        CPrinterDefaults::SetPdfFileHook([&](const QString &) { return pdf; });
        frm->SendCommand(57607);
        if (!QFile::exists(pdf))
            return 0;
        if (!shotDir().isEmpty())
            QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"),
                                                           QStringLiteral("80"), pdf, QDir(shotDir()).filePath(name)});
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        if (!info.waitForFinished() || info.exitCode() != 0)
            return -1;
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(info.readAllStandardOutput()));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

    // F6 with the output file dialog answered: mode button and file.
    static int exportWorkbook(CTVRBaseFrm *frm, int modeButton, const QString &file)
    {
        return ExportWorkbookWithF6(frm, modeButton, file);
    }

    static void closeScreen(QMdiSubWindow *frm)
    {
        frm->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static int storedOption(int slot)
    {
        CKakusyuSetteiData s;
        s.Load();
        return s.Get(slot);
    }

    TestDir m_dir;
    std::unique_ptr<StartedProgram> m_program;
    CMainFrame *frame = nullptr;
};

TEST_F(MeisaiScreenTest, FreshOptionsKeysAndEveryChangeStored)
{
    CTVROutputMeisaiFrm *frm = openScreen();
    ASSERT_NE(frm, nullptr);
    CTVROutputMeisaiView *view = frm->meisaiView();
    frm->resize(900, 620);
    saveShot(frm, QStringLiteral("statement-detail-511.png"));

    // A new company's options row (Null columns): the defaults of the
    // record.
    for (int id : {1175, 1200, 2487, 6042, 7059, 7061, 7105})
        EXPECT_TRUE(view->isChecked(id)) << id;
    for (int id : {1211, 1213, 2484, 2488, 2490, 7062, 7106})
        EXPECT_FALSE(view->isChecked(id)) << id;
    // Without departments the combo holds "なし" alone.
    ASSERT_EQ(view->departmentCombo()->count(), 1);
    EXPECT_EQ(view->departmentCombo()->itemText(0), QStringLiteral("なし"));

    // The bar shows no key for F5, which still runs the text export.
    const int keys[12] = {57670, 57609, 57606, 57607, -1, 35001, -1, -1, -1, 35002, -1, 32836};
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(frm->functionBar()->GetKeyCommand(k), keys[k]) << "F" << k + 1;
    EXPECT_EQ(frm->GetFunctionKeyCommand(Qt::Key_F5), 35000);

    const std::pair<int, std::pair<int, int>> changes[] = {
        {2484, {Slot::OutputMeisaiYousiki, 0}}, {2488, {Slot::OutputMeisaiSyuukei, 0}},
        {2490, {Slot::OutputMeisaiJunjo, 0}},   {7062, {Slot::OutputMeisaiKikan, 1}},
        {1213, {Slot::OutputMeisaiCheck4, 1}},  {2487, {Slot::OutputMeisaiYousiki, 1}},
        {7106, {Slot::OutputMeisaiSyubetsu, 1}},
    };
    for (const auto &[id, expect] : changes) {
        view->clickControl(id);
        EXPECT_EQ(storedOption(expect.first), expect.second) << id;
    }
    // Portrait disables the kind choice (it exists for the landscape form).
    view->clickControl(2484);
    EXPECT_FALSE(view->findChild<QWidget *>(QStringLiteral("7106"))->isEnabled());
    view->clickControl(2487);
    EXPECT_TRUE(view->findChild<QWidget *>(QStringLiteral("7106"))->isEnabled());

    // Reopened, the screen shows what was stored.
    closeScreen(frm);
    frm = openScreen();
    ASSERT_NE(frm, nullptr);
    view = frm->meisaiView();
    for (int id : {2487, 2488, 2490, 7062, 7106, 1213})
        EXPECT_TRUE(view->isChecked(id)) << id;
    closeScreen(frm);

    // Every option unset (-1): every box checked, landscape, by account and
    // by date, and neither button of 出力期間 or 種別 (both stored as 2).
    {
        CKakusyuSetteiData unset;
        unset.Reset();
        ASSERT_TRUE(unset.Save());
    }
    frm = openScreen();
    ASSERT_NE(frm, nullptr);
    view = frm->meisaiView();
    for (int id : {1175, 1200, 1211, 1213, 1215, 2487, 6042, 7059})
        EXPECT_TRUE(view->isChecked(id)) << id;
    for (int id : {2484, 2488, 2490, 7061, 7062, 7105, 7106})
        EXPECT_FALSE(view->isChecked(id)) << id;
    EXPECT_EQ(storedOption(Slot::OutputMeisaiKikan), 2);
    EXPECT_EQ(storedOption(Slot::OutputMeisaiSyubetsu), 2);
    closeScreen(frm);
}

TEST_F(MeisaiScreenTest, PreviewPdfAndWorkbookFromTheKeys)
{
    CTVROutputMeisaiFrm *frm = openScreen();
    ASSERT_NE(frm, nullptr);
    CTVROutputMeisaiView *view = frm->meisaiView();
    frm->resize(1000, 760);
    view->clickControl(1215); // no small-amount section: the register has none

    // F2 previews in the frame.
    QTest::keyClick(view->findChild<QWidget *>(QStringLiteral("1175")), Qt::Key_F2);
    QCoreApplication::processEvents();
    auto *preview = qobject_cast<CTVROutputBeppyou16PreviewView *>(frm->widget());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(view->PageCount(), 2); // fixed assets, deferred assets
    EXPECT_EQ(view->sectionFlags()[0], 1);
    EXPECT_EQ(view->sectionFlags()[1], 1);
    EXPECT_EQ(view->sectionFlags()[2], 0);
    EXPECT_EQ(view->PreviewPageSize(), QSize(2970, 2100)); // landscape A4
    saveShot(frm, QStringLiteral("statement-detail-preview.png"));
    preview->OnCommand(58117); // zoom in: kept for the next preview
    const int zoom = preview->zoomLevel();
    emit preview->closed();
    QCoreApplication::processEvents();
    EXPECT_EQ(frm->widget()->findChild<CTVROutputMeisaiView *>(), view);

    // F4 prints to a PDF file: one page per statement page.
    const QString pdf = m_dir.file(QStringLiteral("meisai.pdf"));
    GetAppDevMode()->printerName = CPrinterDefaults::PdfPrinterName();
    CPrinterDefaults::SetPdfFileHook([&](const QString &) { return pdf; });
    frm->SendCommand(57607);
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    if (info.waitForFinished() && info.exitCode() == 0) {
        EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+2"))));
    }
    if (!shotDir().isEmpty())
        QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                                       pdf, QDir(shotDir()).filePath(QStringLiteral("statement-detail-pdf"))});

    // The portrait form prints the same statement in its own layout.
    view->clickControl(2484);
    const QString portrait = m_dir.file(QStringLiteral("meisai-portrait.pdf"));
    CPrinterDefaults::SetPdfFileHook([&](const QString &) { return portrait; });
    frm->SendCommand(57607);
    EXPECT_TRUE(QFile::exists(portrait));
    EXPECT_EQ(view->PreviewPageSize(), QSize(2100, 2970));
    if (!shotDir().isEmpty())
        QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                                       QStringLiteral("-l"), QStringLiteral("1"), portrait,
                                                       QDir(shotDir()).filePath(QStringLiteral("statement-detail-portrait-pdf"))});
    view->clickControl(2487);

    // F6 writes the workbook: a sheet per section.
    const QString xlsx = m_dir.file(QStringLiteral("meisai.xlsx"));
    QString opened;
    CExcel::SetOpenHook([&](const QString &path) { opened = path; });
    EXPECT_EQ(exportWorkbook(frm, 2484, xlsx), 1); // 新規
    ASSERT_TRUE(QFile::exists(xlsx));
    EXPECT_EQ(opened, xlsx);
    const auto parts = UnzipAll(xlsx);
    EXPECT_EQ(sheetNames(parts),
              QStringList({QStringLiteral("固定資産及び減価償却明細書"), QStringLiteral("繰延資産及び償却費明細書")}));
    const auto cells = sheetTexts(parts, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_EQ(cells.at(QStringLiteral("A1")), QStringLiteral("帳票名：固定資産及び減価償却明細書"));
    EXPECT_EQ(cells.at(QStringLiteral("A3")), QStringLiteral("会社名：株式会社テスト"));
    EXPECT_EQ(cells.at(QStringLiteral("A5")), QStringLiteral("部門：全社"));
    EXPECT_EQ(cells.at(QStringLiteral("A6")), QStringLiteral("単位：円)"));
    EXPECT_EQ(cells.at(QStringLiteral("B11")), QStringLiteral("コード"));
    EXPECT_EQ(cells.at(QStringLiteral("W11")), QStringLiteral("備考"));
    // 有形 comes before 無形 (class order descending): the tools account's
    // heading, then its assets by service date; amounts become numbers.
    EXPECT_EQ(cells.at(QStringLiteral("C12")), QStringLiteral("171 工具器具備品"));
    EXPECT_EQ(cells.at(QStringLiteral("B13")), QStringLiteral("103"));
    EXPECT_EQ(cells.at(QStringLiteral("C13")), QStringLiteral("測定器"));
    // The service date is a date cell (day 38443), shown by its era format.
    EXPECT_EQ(cells.at(QStringLiteral("D13")), QStringLiteral("38443"));
    EXPECT_EQ(cells.at(QStringLiteral("F13")), QStringLiteral("900000"));
    EXPECT_EQ(cells.at(QStringLiteral("B14")), QStringLiteral("101"));
    // 複合機: quantity 2, written without its parentheses.
    EXPECT_EQ(cells.at(QStringLiteral("B15")), QStringLiteral("102"));
    EXPECT_EQ(cells.at(QStringLiteral("E15")), QStringLiteral("2"));
    const QByteArray sheet1 = parts.at(QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheet1.contains("topLeftCell=\"D12\"")) << sheet1.left(600).constData();

    // 追加 to the same workbook: the sheets follow, renamed with "(2)".
    exportWorkbook(frm, 2486, xlsx); // 追加
    EXPECT_EQ(sheetNames(UnzipAll(xlsx)),
              QStringList({QStringLiteral("固定資産及び減価償却明細書"), QStringLiteral("繰延資産及び償却費明細書"),
                           QStringLiteral("固定資産及び減価償却明細書(2)"), QStringLiteral("繰延資産及び償却費明細書(2)")}));

    // The preview opens again at the zoom it was left at.
    frm->SendCommand(57609);
    preview = qobject_cast<CTVROutputBeppyou16PreviewView *>(frm->widget());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->zoomLevel(), zoom);
    emit preview->closed();
    QCoreApplication::processEvents();
    closeScreen(frm);
}

TEST_F(MeisaiScreenTest, InterimRefusedUnderSevenMonthsTextExportWritesNothing)
{
    CTVROutputMeisaiFrm *frm = openScreen();
    ASSERT_NE(frm, nullptr);
    CTVROutputMeisaiView *view = frm->meisaiView();
    view->clickControl(7062);
    const int saved = AppData().kihonSettei().Kaikeikikan;
    AppData().kihonSettei().Kaikeikikan = 6;
    {
        ScriptedMessageBoxes boxes;
        for (int command : {57609, 57607, 35001})
            frm->SendCommand(command);
        ASSERT_EQ(boxes.count(), 3);
        EXPECT_EQ(boxes.shown().first().text, QStringLiteral("会計期間が半年未満なので中間決算は選択できません。\n(11700-1)"));
        EXPECT_EQ(frm->widget()->findChild<CTVROutputMeisaiView *>(), view); // no preview
    }
    AppData().kihonSettei().Kaikeikikan = saved;

    // F5: whatever name is chosen, no file is written, and the user is told.
    const QString txt = m_dir.file(QStringLiteral("meisai.txt"));
    ScriptedMessageBoxes boxes;
    DialogAnswerer answer([&](QDialog *dlg) {
        if (auto *fd = qobject_cast<QFileDialog *>(dlg)) {
            fd->selectFile(txt);
            dlg->accept();
        }
    });
    QTest::keyClick(view->findChild<QWidget *>(QStringLiteral("1175")), Qt::Key_F5);
    QCoreApplication::processEvents();
    EXPECT_EQ(answer.count(), 1);
    EXPECT_FALSE(QFile::exists(txt));
    EXPECT_EQ(boxes.count(), 1);
    closeScreen(frm);
}

TEST_F(MeisaiScreenTest, MonthlyTableKeepsItsOptionsPreviewsAndPrints)
{
    CStatementFrm *frm = openStatement(35016);
    ASSERT_NE(frm, nullptr);
    auto *view = qobject_cast<CTVROutputGetugakuView *>(frm->statementView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("減価償却月額表"));
    frm->resize(900, 560);
    saveShot(frm, QStringLiteral("statement-monthly-522.png"));

    // A fresh profile: the defaults, all stored at once; a corporation has
    // no income classes and the rows below them move up into their place.
    for (int id : {1175, 1200, 2484, 2488, 7059, 7061})
        EXPECT_TRUE(view->isChecked(id)) << id;
    for (int id : {1211, 1213, 1214, 2487, 6042, 2490, 7062})
        EXPECT_FALSE(view->isChecked(id)) << id;
    EXPECT_FALSE(view->findChild<QWidget *>(QStringLiteral("9477"))->isVisibleTo(view));
    EXPECT_EQ(view->findChild<QWidget *>(QStringLiteral("2905"))->y(),
              view->findChild<QWidget *>(QStringLiteral("2910"))->y());
    CProfile profile;
    for (const char *key : {"chk_yuukei", "chk_kurinobe", "chk_tokurei", "chk_hiyoukubun", "chk_zero", "rad_keisan",
                            "rad_syuukei", "rad_junjo", "cmb_bumon", "rad_keisiki", "kojin0", "kojin1", "kojin2",
                            "kojin3", "kojin4"})
        EXPECT_TRUE(profile.GetProfileString(QStringLiteral("OutputGetugaku"), QString::fromLatin1(key),
                                             QStringLiteral("missing")) != QStringLiteral("missing"))
            << key;
    // No department: written as an empty text, which means none again.
    EXPECT_EQ(profile.GetProfileString(QStringLiteral("OutputGetugaku"), QStringLiteral("cmb_bumon")), QString());
    const int keys[12] = {57670, 57609, 57606, 57607, -1, -1, -1, -1, -1, 35002, -1, 32836};
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(frm->functionBar()->GetKeyCommand(k), keys[k]) << "F" << k + 1;

    view->clickControl(2487);
    view->clickControl(6042);
    EXPECT_EQ(profile.GetProfileString(QStringLiteral("OutputGetugaku"), QStringLiteral("rad_keisan")), QStringLiteral("1"));
    EXPECT_EQ(profile.GetProfileString(QStringLiteral("OutputGetugaku"), QStringLiteral("rad_syuukei")), QStringLiteral("1"));
    closeScreen(frm);
    frm = openStatement(35016);
    ASSERT_NE(frm, nullptr);
    view = qobject_cast<CTVROutputGetugakuView *>(frm->statementView());
    EXPECT_TRUE(view->isChecked(2487));
    EXPECT_TRUE(view->isChecked(6042));
    view->clickControl(2484);

    // F2: the framework preview of the table, fixed and deferred assets on
    // a page each; the months run from the fiscal start's April.
    QTest::keyClick(view->findChild<QWidget *>(QStringLiteral("1175")), Qt::Key_F2);
    QCoreApplication::processEvents();
    auto *preview = qobject_cast<CPreviewViewExORG *>(frm->widget());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(view->pageCount(), 2);
    EXPECT_EQ(preview->pageCount(), 2);
    EXPECT_EQ(view->rows().GetRec(0)->m_Cells[4].m_strText, QStringLiteral("４月"));
    // Every asset row holds the engine's amount of the period.
    int assets = 0;
    for (int i = 0; i < view->rows().GetCount(); ++i) {
        const CTVROutputMeisaiRec *row = view->rows().GetRec(i);
        if (row->m_nKind != Getugaku::kAsset)
            continue;
        ++assets;
        EXPECT_EQ(row->m_Cells[28].m_dAmount,
                  static_cast<const CSisanData *>(row->m_pSource)->GetAmount(SF_TOUKI_SYOUKYAKUGAKU));
    }
    EXPECT_GE(assets, 3);
    saveShot(frm, QStringLiteral("statement-monthly-preview.png"));
    emit preview->closed();
    QCoreApplication::processEvents();
    EXPECT_EQ(frm->widget()->findChild<CTVROutputGetugakuView *>(), view);

    // F4 to PDF: two landscape pages.
    const int pages = printToPdf(frm, QStringLiteral("statement-monthly-pdf"));
    EXPECT_TRUE(pages == 2 || pages == -1) << pages;
    closeScreen(frm);
}

TEST_F(MeisaiScreenTest, IncreaseDecreaseDetailKeepsItsPeriodAndPrints)
{
    // Tools acquired in this period, of a kind the tax return lists.
    ASSERT_NO_FATAL_FAILURE(addAcquiredTools(3));
    // A new options row: every slot of this screen 0.
    {
        CKakusyuSetteiData s;
        s.Load();
        for (int slot = Slot::ZougenChk0; slot <= Slot::ZougenChk4; ++slot)
            s.Set(slot, 0);
        ASSERT_TRUE(s.Save());
    }
    CStatementFrm *frm = openStatement(33010);
    ASSERT_NE(frm, nullptr);
    auto *view = qobject_cast<CTVROutputZoukaGensyouMeisaiView *>(frm->statementView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("償却資産申告資料"));
    // A new options row: both lists off, by acquisition date, the fiscal
    // year as the period in era years.
    EXPECT_FALSE(view->isChecked(1175));
    EXPECT_FALSE(view->isChecked(1200));
    EXPECT_TRUE(view->isChecked(2484));
    EXPECT_EQ(view->eraBox(1234)->currentText(), QStringLiteral("令和"));
    EXPECT_EQ(view->edit(9255)->text(), QStringLiteral("6"));
    EXPECT_EQ(view->GetStartYear(), 2024);
    EXPECT_EQ(view->GetEndYear(), 2025);
    EXPECT_EQ(view->edit(9259)->text(), QStringLiteral("3"));
    EXPECT_EQ(view->edit(9260)->text(), QStringLiteral("31"));
    EXPECT_EQ(view->departmentCombo()->count(), 1);

    view->clickControl(1175);
    view->clickControl(1200);
    view->clickControl(2487);
    frm->resize(900, 560);
    saveShot(frm, QStringLiteral("statement-zougen-534.png"));
    // F2 from an edit field: one page of increases.
    view->edit(9257)->setFocus();
    QTest::keyClick(view->edit(9257), Qt::Key_F2);
    QCoreApplication::processEvents();
    auto *preview = qobject_cast<CPreviewViewExORG *>(frm->widget());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(view->pageCount(), 1);
    EXPECT_EQ(view->rows().GetRec(2)->m_Cells[0].m_strText, QStringLiteral("501"));
    EXPECT_EQ(view->rows().GetRec(2)->m_Cells[4].m_strText, QStringLiteral("令和   6. 6. 1"));
    saveShot(frm, QStringLiteral("statement-zougen-preview.png"));
    emit preview->closed();
    QCoreApplication::processEvents();
    const int pages = printToPdf(frm, QStringLiteral("statement-zougen-pdf"));
    EXPECT_TRUE(pages == 1 || pages == -1) << pages;

    // A start after the end: no page.
    view->edit(9255)->setText(QStringLiteral("7"));
    EXPECT_FALSE(view->BuildRows());
    EXPECT_EQ(view->rows().GetCount(), 0);
    view->edit(9255)->setText(QStringLiteral("6"));

    // Closing keeps the options in the company file.
    closeScreen(frm);
    EXPECT_EQ(storedOption(Slot::ZougenChk0), 1);
    EXPECT_EQ(storedOption(Slot::ZougenChk1), 1);
    EXPECT_EQ(storedOption(Slot::ZougenRad0), 1);
    EXPECT_EQ(storedOption(Slot::ZougenCmb0), -1);
    EXPECT_EQ(storedOption(Slot::ZougenEdt0), 2024);
    EXPECT_EQ(storedOption(Slot::ZougenEdt4), 3);
    EXPECT_EQ(storedOption(Slot::ZougenEdt5), 31);
    frm = openStatement(33010);
    ASSERT_NE(frm, nullptr);
    view = qobject_cast<CTVROutputZoukaGensyouMeisaiView *>(frm->statementView());
    EXPECT_TRUE(view->isChecked(2487));
    EXPECT_TRUE(view->isChecked(1175));
    closeScreen(frm);

    // A stored month 13 falls back to the fiscal period.
    {
        CKakusyuSetteiData s;
        s.Load();
        s.Set(Slot::ZougenEdt1, 13);
        s.Save();
    }
    frm = openStatement(33010);
    ASSERT_NE(frm, nullptr);
    view = qobject_cast<CTVROutputZoukaGensyouMeisaiView *>(frm->statementView());
    EXPECT_EQ(view->edit(9256)->text(), QStringLiteral("4"));
    closeScreen(frm);
}

// 計算期間 of 償却資産申告資料 typed as keys after a click on its year, at
// every pace (the date printed is the one typed last): each part moves on
// at its width (「06」「04」「01」 is 令和6年4月1日) and prints as typed; a date that is no day (era year 0, 13月, 2月30日, a day
// after its era ended) is named at F2 and F4, and no page is made.
TEST_F(MeisaiScreenTest, IncreaseDecreasePeriodTypedAsKeys)
{
    CStatementFrm *frm = nullptr;
    CTVROutputZoukaGensyouMeisaiView *view = nullptr;
    ASSERT_NO_FATAL_FAILURE(openPeriodStatement(&frm, &view));
    const QString start = QStringLiteral("計算期間の開始年月日が不正な値です");
    const QString end = QStringLiteral("計算期間の終了年月日が不正な値です");
    struct Case {
        const char *name;
        bool endSide;
        int era; // 1 明治 … 5 令和
        const char *keys;
        const QString *message; // null: a day
        const char *printed;
    };
    const Case cases[] = {
        {"令和6年4月1日 typed 06 04 01", false, 5, "060401", nullptr, "自令和6年4月1日至令和7年3月31日"},
        {"era year 0", false, 5, "000401", &start, nullptr},
        {"month 13", false, 5, "061301", &start, nullptr},
        {"2月30日", true, 5, "070230", &end, nullptr},
        {"平成31年5月1日: 令和 began that day", false, 4, "310501", &start, nullptr},
        {"昭和64年1月8日: 平成 began that day", true, 3, "640108", &end, nullptr},
    };
    int printed = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        view->SetStartDate(20240401);
        view->SetEndDate(20250331);
        QComboBox *era = view->eraBox(c.endSide ? 1245 : 1234);
        era->setCurrentIndex(era->findData(c.era));
        const int year = c.endSide ? 9258 : 9255;
        for (const int pace : kTypingPaces) {
            SCOPED_TRACE(TypingPaceName(pace));
            for (int id : {year, year + 1, year + 2})
                view->edit(id)->clear();
            QApplication::setActiveWindow(frame);
            QTest::mouseClick(view->edit(year), Qt::LeftButton);
            ProcessPostedEvents(5);
            ASSERT_EQ(QApplication::focusWidget(), view->edit(year));
            TypeIntoFocusAtPace(c.keys, pace);
            EXPECT_EQ(view->edit(year)->text() + view->edit(year + 1)->text() + view->edit(year + 2)->text(),
                      QString::fromUtf8(c.keys));
        }
        const QString pdf = m_dir.file(QStringLiteral("zougen-%1.pdf").arg(printed++));
        GetAppDevMode()->printerName = CPrinterDefaults::PdfPrinterName();
        CPrinterDefaults::SetPdfFileHook([&](const QString &) { return pdf; });
        ScriptedMessageBoxes boxes;
        frm->SendCommand(57609);
        QCoreApplication::processEvents();
        auto *preview = qobject_cast<CPreviewViewExORG *>(frm->widget());
        if (preview) {
            emit preview->closed();
            QCoreApplication::processEvents();
        }
        frm->SendCommand(57607);
        CPrinterDefaults::SetPdfFileHook({});
        if (c.message) {
            EXPECT_EQ(preview, nullptr);
            EXPECT_EQ(boxes.count(), 2);
            for (const auto &box : boxes.shown())
                EXPECT_EQ(box.text, *c.message);
            EXPECT_FALSE(QFile::exists(pdf));
            continue;
        }
        EXPECT_NE(preview, nullptr);
        EXPECT_EQ(boxes.count(), 0);
        EXPECT_TRUE(QFile::exists(pdf));
        if (QFile::exists(pdf) && HaveTool(QStringLiteral("pdftotext"))) {
            QString text = PdfPageTexts(pdf).join(u'\n');
            text.remove(QRegularExpression(QStringLiteral("[ \t]")));
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.printed))) << text.toStdString();
        }
    }
    closeScreen(frm);
}

// 計算期間 of 償却資産申告資料, 令和6年4月1日 … 令和7年3月31日, a click on a
// part of its start, Ctrl+A, and text put in at once: a paste of any kind
// of the whole date (the year, month and day digits in a row) fills every
// part, and F2 shows the preview or names a date that is no day; a part's
// own digits go into that part as typed; anything else is refused and the
// parts keep what they held. An input method's
// digits are typed on through the parts.
TEST_F(MeisaiScreenTest, IncreaseDecreasePeriodEnteredAtOnce)
{
    CStatementFrm *frm = nullptr;
    CTVROutputZoukaGensyouMeisaiView *view = nullptr;
    ASSERT_NO_FATAL_FAILURE(openPeriodStatement(&frm, &view));
    struct Case {
        const char *name;
        int part; // clicked: 9255 year, 9256 month, 9257 day
        QString text;
        const char *shown;
        bool aDay; // false: named at F2
    };
    const Case pasted[] = {
        {"the whole date into the year", 9255, QStringLiteral("070401"), "7/4/1", true},
        {"the whole date into the day", 9257, QStringLiteral("060501"), "6/5/1", true},
        {"full-width digits", 9255, QStringLiteral("０７０４０１"), "7/4/1", true},
        {"a date that is no day: filled and named", 9256, QStringLiteral("070229"), "7/2/29", false},
        {"the year alone: into the year", 9255, QStringLiteral("05"), "05/4/1", true},
        {"the day past its width: refused", 9257, QStringLiteral("011"), "6/4/1", true},
        {"1e5: refused", 9255, QStringLiteral("1e5"), "6/4/1", true},
        {"a Western date: refused", 9255, QStringLiteral("20250401"), "6/4/1", true},
    };
    const Case typed[] = {
        {"a date committed", 9255, QStringLiteral("０７０４０１"), "07/04/01", true},
        {"1e5 committed into the day: 15", 9257, QStringLiteral("1e5"), "6/4/15", true},
    };
    const auto run = [&](const Case &c, TextEntry how) {
        view->SetStartDate(20240401);
        view->SetEndDate(20250331);
        QApplication::setActiveWindow(frame);
        QTest::mouseClick(view->edit(c.part), Qt::LeftButton);
        ProcessPostedEvents(5);
        ASSERT_EQ(QApplication::focusWidget(), view->edit(c.part));
        QTest::keyClick(view->edit(c.part), Qt::Key_A, Qt::ControlModifier);
        ASSERT_NO_FATAL_FAILURE(EnterText(view->edit(c.part), how, c.text));
        EXPECT_EQ(view->edit(9255)->text() + u'/' + view->edit(9256)->text() + u'/' + view->edit(9257)->text(),
                  QString::fromUtf8(c.shown));
        ScriptedMessageBoxes boxes;
        frm->SendCommand(57609);
        QCoreApplication::processEvents();
        auto *preview = qobject_cast<CPreviewViewExORG *>(frm->widget());
        if (preview) {
            emit preview->closed();
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(preview != nullptr, c.aDay);
        EXPECT_EQ(boxes.count(), c.aDay ? 0 : 1);
        if (!c.aDay && boxes.count() == 1) {
            EXPECT_EQ(boxes.shown().first().text, QStringLiteral("計算期間の開始年月日が不正な値です"));
        }
    };
    for (const Case &c : pasted)
        for (const TextEntry how : kPasteWays) {
            SCOPED_TRACE(std::string(c.name) + ", " + TextEntryName(how));
            run(c, how);
        }
    for (const Case &c : typed) {
        SCOPED_TRACE(c.name);
        run(c, TextEntry::InputMethod);
    }
    closeScreen(frm);
}

TEST_F(MeisaiScreenTest, ForecastProjectsPrintsAndWritesItsWorkbook)
{
    CStatementFrm *frm = openStatement(35017);
    ASSERT_NE(frm, nullptr);
    auto *view = qobject_cast<CTVROutputYoteihyouView *>(frm->statementView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("減価償却予定表"));
    frm->resize(900, 640);
    saveShot(frm, QStringLiteral("statement-forecast-523.png"));
    for (int id : {7105, 1175, 1200, 2484, 2488, 7059, 7061})
        EXPECT_TRUE(view->isChecked(id)) << id;
    EXPECT_EQ(view->yearsEdit()->text(), QStringLiteral("10"));
    EXPECT_EQ(CProfile().GetProfileString(QStringLiteral("OutputYoteihyou"), QStringLiteral("rad_syubetsu")),
              QStringLiteral("0"));
    EXPECT_EQ(frm->functionBar()->GetKeyCommand(5), 35001);

    // The shortfall statement greys what only the forecast uses.
    view->clickControl(7106);
    EXPECT_FALSE(view->findChild<QWidget *>(QStringLiteral("9255"))->isEnabled());
    EXPECT_FALSE(view->findChild<QWidget *>(QStringLiteral("1213"))->isEnabled());
    view->clickControl(7105);
    EXPECT_TRUE(view->findChild<QWidget *>(QStringLiteral("9255"))->isEnabled());

    // Years out of range are clamped before the preview.
    view->yearsEdit()->setText(QStringLiteral("0"));
    const int start = AppData().m_companyInfo.periodStart;
    QTest::keyClick(view->yearsEdit(), Qt::Key_F2);
    QCoreApplication::processEvents();
    auto *preview = qobject_cast<CPreviewViewExORG *>(frm->widget());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(view->yearsEdit()->text(), QStringLiteral("1"));
    EXPECT_EQ(AppData().m_companyInfo.periodStart, start);
    emit preview->closed();
    QCoreApplication::processEvents();
    view->yearsEdit()->setText(QStringLiteral("12"));
    frm->SendCommand(57609);
    preview = qobject_cast<CPreviewViewExORG *>(frm->widget());
    ASSERT_NE(preview, nullptr);
    // Two sections, each page in two year blocks.
    EXPECT_EQ(view->pageCount(), 4);
    saveShot(frm, QStringLiteral("statement-forecast-preview.png"));
    emit preview->closed();
    QCoreApplication::processEvents();
    view->yearsEdit()->setText(QStringLiteral("10"));
    const int pages = printToPdf(frm, QStringLiteral("statement-forecast-pdf"));
    EXPECT_TRUE(pages == 2 || pages == -1) << pages;

    // F6: a sheet per section, all years side by side.
    view->yearsEdit()->setText(QStringLiteral("3"));
    const QString xlsx = m_dir.file(QStringLiteral("yotei.xlsx"));
    CExcel::SetOpenHook([](const QString &) {});
    EXPECT_EQ(exportWorkbook(frm, 2484, xlsx), 1);
    ASSERT_TRUE(QFile::exists(xlsx));
    auto parts = UnzipAll(xlsx);
    EXPECT_EQ(sheetNames(parts), QStringList({QStringLiteral("減価償却予定表"), QStringLiteral("繰延資産償却予定表")}));
    const auto cells = sheetTexts(parts, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_EQ(cells.at(QStringLiteral("A1")), QStringLiteral("帳票名：減価償却予定表"));
    EXPECT_EQ(cells.at(QStringLiteral("A5")), QStringLiteral("部門：全社"));
    EXPECT_EQ(cells.at(QStringLiteral("A6")), QStringLiteral("単位：円)"));
    EXPECT_EQ(cells.at(QStringLiteral("B11")), QStringLiteral("コード"));
    EXPECT_EQ(cells.at(QStringLiteral("D11")), Yoteihyou::YearLabel(0, AppData().m_companyInfo.periodEnd, IsWesternCalendar()));
    EXPECT_EQ(cells.at(QStringLiteral("G11")), QStringLiteral("償却額合計"));
    EXPECT_EQ(cells.count(QStringLiteral("H11")), 0u);
    const QByteArray sheet1 = parts.at(QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheet1.contains("topLeftCell=\"D12\"")) << sheet1.left(600).constData();
    // 追加: the same names with "(2)".
    exportWorkbook(frm, 2486, xlsx);
    EXPECT_EQ(sheetNames(UnzipAll(xlsx)).mid(2), QStringList({QStringLiteral("減価償却予定表(2)"),
                                                              QStringLiteral("繰延資産償却予定表(2)")}));
    // The shortfall statement's sheet: eleven columns B-L.
    view->clickControl(7106);
    const QString shortfall = m_dir.file(QStringLiteral("fusoku.xlsx"));
    exportWorkbook(frm, 2484, shortfall);
    parts = UnzipAll(shortfall);
    EXPECT_EQ(sheetNames(parts).first(), QStringLiteral("固定資産過年度減価償却不足額明細"));
    const auto fusoku = sheetTexts(parts, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_EQ(fusoku.at(QStringLiteral("E11")), QStringLiteral("数量"));
    EXPECT_EQ(fusoku.at(QStringLiteral("L11")), QStringLiteral("過年度償却不足額"));
    closeScreen(frm);
}

// Rows built once are used again only while what they were built from
// stays: an account renamed in the master, or an option changed, builds
// them afresh; the same options print the same rows.
TEST_F(MeisaiScreenTest, ForecastRowsFollowTheAccountNamesAndTheOptions)
{
    CStatementFrm *frm = openStatement(35017);
    ASSERT_NE(frm, nullptr);
    auto *view = qobject_cast<CTVROutputYoteihyouView *>(frm->statementView());
    ASSERT_NE(view, nullptr);
    view->clickControl(6042); // 勘定科目ごと
    auto texts = [view] {
        QStringList out;
        const CTVROutputMeisaiListL &rows = view->forecastRows();
        for (int i = 0; i < rows.GetCount(); ++i)
            for (const CTVROutputMeisaiCell &cell : rows.GetRecL(i)->m_Cells)
                if (!cell.m_strText.isEmpty())
                    out << cell.m_strText;
        return out;
    };
    const int pages = view->PreparePages();
    const QStringList first = texts();
    ASSERT_GT(pages, 0);
    EXPECT_EQ(view->PreparePages(), pages);
    EXPECT_EQ(texts(), first);

    auto &accounts = AppData().kanjouMas().m_kamokuList;
    auto used = std::find_if(accounts.begin(), accounts.end(), [&](const auto &k) {
        return first.contains(QStringLiteral("%1 %2").arg(k->codeText, k->name));
    });
    ASSERT_NE(used, accounts.end());
    const QString oldName = (*used)->name;
    (*used)->name = QStringLiteral("改名した科目");
    view->PreparePages();
    const QStringList renamed = texts();
    (*used)->name = oldName;
    EXPECT_TRUE(renamed.contains(QStringLiteral("%1 改名した科目").arg((*used)->codeText)));
    EXPECT_FALSE(renamed.contains(QStringLiteral("%1 %2").arg((*used)->codeText, oldName)));

    view->clickControl(1200); // 繰延資産 off: the deferred section goes
    view->PreparePages();
    EXPECT_TRUE(view->sectionFlags()[0]);
    EXPECT_FALSE(view->sectionFlags()[1]);
    view->clickControl(1200);
    view->PreparePages();
    EXPECT_EQ(texts(), first);
    closeScreen(frm);
}

// A company of 少額特例償却 assets in two accounts (and two kinds), 有形
// and 無形, and a deferred asset; a sole proprietor's or a corporation's.
class MeisaiLabelLinesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_program = std::make_unique<StartedProgram>(m_dir);
        frame = TestApp().mainFrame();
    }
    void TearDown() override
    {
        closeScreens();
        CExcel::SetOpenHook({});
    }
    void closeScreens()
    {
        for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Makes and opens the company, a sole proprietor's or a corporation's;
    // call through ASSERT_NO_FATAL_FAILURE.
    void openCompany(bool kojin)
    {
        closeScreens();
        const QString title = kojin ? QStringLiteral("個人") : QStringLiteral("法人");
        const QString base = MakeCurrentCompanyFile(m_dir.path(), title);
        CompanyInfo rec;
        g_szCompanyBasePath = base;
        GetCompanyInfo(&rec);
        rec.kojinFlag = kojin ? 1 : 0;
        WriteCompanyInfoH(&rec);
        addRegisterAccounts(base);
        frame->OpenCompanyPath(base);
        ASSERT_TRUE(AppData().isCompanyOpen());
        ASSERT_EQ(AppData().m_companyInfo.isKojin(), kojin);

        CTaiyounensuuData life;
        life.m_nFiscalStart = AppData().m_companyInfo.periodStart;
        life.m_nKojin = kojin ? 1 : 0;
        ASSERT_TRUE(life.Load());
        const int version = life.GetCurrentVersion();
        std::vector<const CTaiyounensuuItem *> kinds;
        for (int i = 0; i < life.GetCount(version) && kinds.size() < 3; ++i) {
            const CTaiyounensuuItem *item = life.GetAt(version, i);
            // Names that fit the name column whole.
            if (item->GetTaiyounensuu() >= 4 && item->GetTaiyounensuu() <= 15 && life.GetDisplayName(item).size() <= 10)
                kinds.push_back(item);
        }
        ASSERT_EQ(kinds.size(), 3u);
        kindNames.clear();
        for (const CTaiyounensuuItem *k : kinds)
            kindNames << life.GetDisplayName(k);
        CKamokuAttributeList attrs;
        attrs.Load(nullptr);
        attrs.RemoveAll();
        attrs.AddNew(kTools, 1, kinds[0]->GetCode(), 8, 10, 5, 1);
        attrs.AddNew(kSoftware, 0, kinds[1]->GetCode(), 8, 0, 0, 0);
        attrs.AddNew(kDeferred, 2, kinds[2]->GetCode(), 10, 0, 0, 0);
        ASSERT_TRUE(attrs.Save());
        attrs.Load(nullptr);

        CSisanDataList list;
        list.SetTableName(CSisanDataList::kTableSisan);
        const int acquired = AppData().m_companyInfo.periodStart + 200;
        auto add = [&](int code, const QString &name, int account, int kind, int method, double cost) {
            CSisanData *a = list.AddNewWithFreeSeq();
            a->SetInt(SF_SISAN_CODE, code);
            a->SetText(SF_SISAN_MEI, name);
            a->SetInt(SF_KANJOU_KAMOKU, account);
            a->SetInt(SF_SYUTOKU_DATE, acquired);
            a->SetInt(SF_KYOUYOU_DATE, acquired);
            a->SetInt(SF_SUURYOU, 1);
            a->SetAmount(SF_SYUTOKU_KAGAKU, cost);
            a->SetAmount(SF_ASSYUKUMAE_SYUTOKU_KAGAKU, cost);
            a->SetInt(SF_SYURUI, kinds[size_t(kind)]->GetCode());
            a->SetInt(SF_SYOUKYAKU_HOUHOU, method);
            a->SetInt(SF_WARIAI_EIGYOU, 1000);
            return a;
        };
        add(101, QStringLiteral("事務机"), kTools, 0, 8, 250000);
        add(102, QStringLiteral("書庫"), kTools, 0, 8, 180000);
        add(201, QStringLiteral("会計ソフト"), kSoftware, 1, 8, 120000);
        add(301, QStringLiteral("開業準備費用"), kDeferred, 2, 10, 300000)->SetInt(SF_SISYUTSU_KIKAN, 5);
        ASSERT_TRUE(list.RecalcAll(&attrs, &life, SF_SISAN_CODE));
        ASSERT_TRUE(list.Save());
    }

    CTVROutputMeisaiFrm *openScreen()
    {
        QAction *action = frame->CommandAction(35011);
        if (!action)
            return nullptr;
        action->trigger();
        return qobject_cast<CTVROutputMeisaiFrm *>(frame->mdiArea()->activeSubWindow());
    }

    static void setChecked(CTVROutputMeisaiView *view, int id, bool on)
    {
        if (view->isChecked(id) != on)
            view->clickControl(id);
    }

    // What is printed on the lines of the statement that carry a group's
    // or a class's label (a heading's lower line, a total's upper line),
    // besides the label itself, as "page p row r: text in column c" (empty
    // when nothing else is printed there). A heading's label line holds
    // only the label; a total's may hold a figure only under a column
    // titled on that line (期首帳簿価額, 残存価額 …).
    static QStringList strayTextsOnLabelLines(CTVROutputMeisaiView *view, QStringList *labels)
    {
        QStringList stray;
        CPrintDCEX &dc = view->GetDocument()->printContext();
        const QRect body = view->GetBodyRect();
        const Meisai::FormOptions form = view->formOptions();
        const CTVROutputMeisaiList &rows = view->rows();
        for (int page = 1, first = 0; page <= view->PageCount(); ++page, ++first) {
            while (rows.GetAt(first)->m_nKind != Meisai::kPageHead)
                ++first;
            const int section = int(rows.GetAt(first)->m_nFlags);
            int widths[17] = {};
            const int count = Meisai::GetColumnWidths(form, section, view->amountSizeMode(), body.width(), widths);
            CRecordingSurface surface(dc.PaperWidth(), dc.PaperHeight());
            QPainter painter(&surface);
            view->DrawPrintedPage(painter, page);
            painter.end();
            const int gridTop = body.top() + 102;
            for (const CRecordingSurface::Text &t : surface.texts()) {
                const QPoint centre = t.rect.center();
                if (centre.y() < gridTop || centre.x() < body.left())
                    continue;
                const int k = (centre.y() - gridTop) / Meisai::kRowHeight;
                const int line = (centre.y() - gridTop) % Meisai::kRowHeight / (Meisai::kRowHeight / 2);
                int column = -1;
                for (int c = 0, x = body.left(); c < count && column < 0; x += widths[c++])
                    if (centre.x() < x + widths[c])
                        column = c;
                const CTVROutputMeisaiRec *row = rows.GetRec(first + k);
                if (!row || column < 0)
                    continue;
                const int kind = row->m_nKind;
                const bool heading = kind == Meisai::kGroupHeading;
                const bool total = kind >= Meisai::kGrandTotal && kind != Meisai::kBlank;
                if (!(heading && line == 1) && !(total && line == 0))
                    continue;
                if (column == 1) {
                    if (heading && labels)
                        *labels << t.text;
                    continue;
                }
                if (total && !Meisai::ColumnTitle(form, section, column, 0).isEmpty())
                    continue;
                stray << QStringLiteral("page %1 row %2 (kind %3): \"%4\" in column %5")
                             .arg(page)
                             .arg(k)
                             .arg(kind)
                             .arg(t.text)
                             .arg(column);
            }
        }
        return stray;
    }

    TestDir m_dir;
    std::unique_ptr<StartedProgram> m_program;
    CMainFrame *frame = nullptr;
    QStringList kindNames; // of the tools, the software and the deferred asset
};

// The lines that carry a group's label (its heading and its totals) print
// the label and no figure where the layout has none, on every layout and
// either grouping.
TEST_F(MeisaiLabelLinesTest, LabelLinesHoldNoFigureOutsideTheLayoutsColumns)
{
    struct Case {
        const char *layouts;
        bool kojin, portrait, byKind;
    };
    const Case cases[] = {
        {"L S", false, false, false},
        {"P S by kind", false, true, true},
        {"K0 K1 K2 by kind", true, false, true},
        {"K0 K1 K2", true, false, false},
    };
    int opened = -1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.layouts);
        if (opened != int(c.kojin)) {
            ASSERT_NO_FATAL_FAILURE(openCompany(c.kojin));
            opened = int(c.kojin);
        }
        CTVROutputMeisaiFrm *frm = openScreen();
        ASSERT_NE(frm, nullptr);
        CTVROutputMeisaiView *view = frm->meisaiView();
        for (int id : {1175, 1200, 1211, 1215})
            setChecked(view, id, true);
        if (!c.kojin)
            view->clickControl(7105); // 減価償却明細表
        view->clickControl(c.portrait ? 2484 : 2487);
        view->clickControl(c.byKind ? 2488 : 6042);
        view->BuildRows(true, false);
        ASSERT_EQ(view->PageCount(), 3); // one page per section
        QStringList labels;
        EXPECT_EQ(strayTextsOnLabelLines(view, &labels), QStringList());
        // Each group's heading in each section it appears in: the tools'
        // and the software's in sections 0 and 2, the deferred asset's.
        const QStringList groups = c.byKind ? kindNames
                                            : QStringList({QStringLiteral("171 工具器具備品"),
                                                           QStringLiteral("181 ソフトウェア"),
                                                           QStringLiteral("191 開業費")});
        EXPECT_EQ(labels, QStringList({groups[0], groups[1], groups[2], groups[0], groups[1]}));
        frm->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The workbook's small-amount sheet reads the same cells: a total's
    // 償却基礎価額 is the sum alone, written as a number.
    CTVROutputMeisaiFrm *frm = openScreen();
    ASSERT_NE(frm, nullptr);
    CTVROutputMeisaiView *view = frm->meisaiView();
    ASSERT_TRUE(AppData().m_companyInfo.isKojin());
    setChecked(view, 1175, false);
    setChecked(view, 1200, false);
    if (!shotDir().isEmpty()) {
        const QString pdf = m_dir.file(QStringLiteral("small.pdf"));
        GetAppDevMode()->printerName = CPrinterDefaults::PdfPrinterName();
        CPrinterDefaults::SetPdfFileHook([&](const QString &) { return pdf; });
        frm->SendCommand(57607);
        CPrinterDefaults::SetPdfFileHook({});
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                           QStringLiteral("-singlefile"), pdf,
                           QDir(shotDir()).filePath(QStringLiteral("kojin-small-amount-statement-heading"))});
    }
    const QString xlsx = m_dir.file(QStringLiteral("small.xlsx"));
    CExcel::SetOpenHook([](const QString &) {});
    EXPECT_EQ(ExportWorkbookWithF6(frm, 2484, xlsx), 1); // 新規
    const auto parts = UnzipAll(xlsx);
    ASSERT_EQ(sheetNames(parts), QStringList({QStringLiteral("　少額特例償却資産明細書")}));
    const auto cells = sheetTexts(parts, QStringLiteral("xl/worksheets/sheet1.xml"));
    auto at = [&](const QString &ref) { return cells.count(ref) ? cells.at(ref) : QString(); };
    EXPECT_EQ(at(QStringLiteral("G10")), QStringLiteral("償却基礎価額"));
    std::map<QString, QString> totals;
    for (int line = 11; line < 11 + view->rows().GetCount(); ++line)
        if (at(QStringLiteral("C%1").arg(line)).endsWith(QStringLiteral("合計")))
            totals[at(QStringLiteral("C%1").arg(line))] = at(QStringLiteral("G%1").arg(line));
    EXPECT_EQ(totals, (std::map<QString, QString>{{QStringLiteral("171 工具器具備品合計"), QStringLiteral("430000")},
                                                  {QStringLiteral("181 ソフトウェア合計"), QStringLiteral("120000")},
                                                  {QStringLiteral("有形固定資産合計"), QStringLiteral("430000")},
                                                  {QStringLiteral("無形固定資産合計"), QStringLiteral("120000")},
                                                  {QStringLiteral("固定資産合計"), QStringLiteral("550000")}}));
}

} // namespace

} // namespace meisai_screen_test
