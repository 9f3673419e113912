// SPDX-License-Identifier: GPL-3.0-or-later
// The return printed to a PDF file in parts drawn at once: the same pages
// in the same order as printed in one piece, a sound file, the target left
// as it was when the job fails or is cancelled; and the same from the
// return screen's print key through dialog 667.
#include <gtest/gtest.h>

#include <atomic>

#include <QAction>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QProcess>
#include <QTest>
#include <QThread>

#include "../../printing/PdfTools.h"
#include "../../appui/AppUiTestSupport.h"
#include "FiledAssets.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "assets/SisanData.h"
#include "assets/SisanDataList.h"
#include "platform/prompt/MessageBox.h"
#include "printing/ParallelPdf.h"
#include "printing/PrintDCEX.h"
#include "printing/PrinterDefaults.h"
#include "reports/statements/KakusyuSetteiData.h"
#include "session/AppData.h"
#include "support/CompanyFixture.h"
#include "taxreturn/SZeiPrint.h"
#include "taxreturn/SZeiRecords.h"
#include "taxreturn/SZeiShinkokusyo.h"

namespace {

const QString kDocName = QStringLiteral("償却資産申告書");

// Every page of a PDF file rendered at 100 dpi, each as the SHA-256 of its
// PPM bytes (read in pieces: a page is some 3 MB), in page order; empty
// without pdftoppm.
QList<QByteArray> renderedPages(const QString &pdf)
{
    if (!HaveTool(QStringLiteral("pdftoppm")))
        return {};
    QTemporaryDir dir;
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), pdf, dir.filePath(QStringLiteral("p"))});
    if (!p.waitForFinished(300000) || p.exitCode() != 0)
        return {};
    QList<QByteArray> pages;
    const QStringList names = QDir(dir.path()).entryList({QStringLiteral("p-*.ppm")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        QFile f(dir.filePath(name));
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (f.open(QIODevice::ReadOnly) && hash.addData(&f))
            pages << hash.result();
    }
    return pages;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The application's PDF printer on A4 landscape, one copy, the file named
// by the hook while the object lives.
struct PdfTarget {
    explicit PdfTarget(const QString &file)
    {
        CPrinterDefaults *defaults = GetAppDevMode();
        defaults->printerName = CPrinterDefaults::PdfPrinterName();
        defaults->copies = 1;
        previous = CPrinterDefaults::SetPdfFileHook([file](const QString &) { return file; });
    }
    ~PdfTarget() { CPrinterDefaults::SetPdfFileHook(previous); }
    CPrinterDefaults::PdfFileHook previous;
};

// The job's pages into file through its drawers, cut as options say.
bool printJob(const std::shared_ptr<const szei::CSZeiReturnPrinter> &job, const QString &file,
              const ParallelPdfOptions &options, QString *error = nullptr)
{
    PdfTarget target(file);
    CPrintDCEX dc;
    dc.SetPaper(9, 2);
    return PrintPages(dc, kDocName, job->PageCount(), szei::ReturnPageDrawers(job), error, &options);
}

ParallelPdfOptions onePiece()
{
    ParallelPdfOptions o;
    o.maxParts = 1;
    return o;
}

// Both files hold the same pages: page count, a clean qpdf check of the
// second, each page rendered alike and the same text (returned: the pages'
// texts of the first).
QStringList expectSamePages(const QString &onePiece, const QString &inParts, int pages)
{
    const int info = PdfInfoPages(inParts);
    if (info >= 0) {
        EXPECT_EQ(info, pages);
        EXPECT_EQ(PdfInfoPages(onePiece), pages);
    }
    QString report;
    EXPECT_NE(QpdfCheck(inParts, &report), 0) << report.toStdString();
    const QList<QByteArray> a = renderedPages(onePiece), b = renderedPages(inParts);
    if (!a.isEmpty() || !b.isEmpty()) {
        EXPECT_EQ(a.size(), pages);
        EXPECT_EQ(b.size(), pages);
        for (int i = 0; i < std::min(a.size(), b.size()); ++i)
            EXPECT_TRUE(a[i] == b[i]) << "page " << i + 1;
    }
    QStringList texts = PdfPageTexts(onePiece);
    EXPECT_EQ(PdfPageTexts(inParts), texts);
    return texts;
}

// A return with n increase rows and m decrease rows, attached to no list.
struct SampleReturn {
    SampleReturn(int increase, int decrease)
    {
        r.shinkokuKubun = 0;
        for (int i = 0; i < increase; ++i) {
            CSZeiZoukaRow *row = r.zoukaRows.AddRow(0);
            row->assetKind = 1 + i % 6;
            row->name = QStringLiteral("増加資産%1").arg(i, 3, 10, QLatin1Char('0'));
            row->cost = 1000 * (i + 1);
            row->hyoukagaku = 500 + i;
            row->kazeiHyoujun = 400.5;
            row->quantity = 1 + i % 3;
            row->reason = 1 + i % 4;
        }
        for (int i = 0; i < decrease; ++i) {
            CSZeiGensyouRow *row = r.gensyouRows.AddRow(0);
            row->name = QStringLiteral("減少資産%1").arg(i);
            row->cost = 10 * (i + 1);
        }
        r.SetItemText(szei::companyName, QStringLiteral("株式会社テスト"));
        r.SetItemText(szei::amount(0, 0), QStringLiteral("       123456"));
    }
    CSZeiShinkokusyoData r;
};

class ReturnPdfInParts : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        m_savedDataDir = AppData().m_strProgramDataDir;
        AppData().m_strProgramDataDir = TestDataDir() + QLatin1Char('/');
    }
    void TearDown() override { AppData().m_strProgramDataDir = m_savedDataDir; }

    // Every choice on: the return and its sheets, each in three copies.
    static std::shared_ptr<const szei::CSZeiReturnPrinter> job(const CSZeiShinkokusyoData &r)
    {
        return std::make_shared<const szei::CSZeiReturnPrinter>(r, szei::BuildPageList(CKakusyuSetteiData(), &r));
    }

    TestDir m_dir;
    QString m_savedDataDir;
    // 3 increase and 1 decrease sheet pages: 15 pages in all.
    SampleReturn m_ret{50, 12};
};

} // namespace

// Cut into four parts, both sides of every cut and the copies' layers
// included, the file is the one-piece printout page for page. The parts
// are pages 1-3 (the return's copies), 4-7 (the increase sheet's first copy
// and the first page of its second), 8-11 and 12-15 (the last increase page
// and the decrease sheet's copies): one cut between forms, two inside a
// copy of a sheet.
TEST_F(ReturnPdfInParts, PagesAsInOnePiece)
{
    auto printer = job(m_ret.r);
    ASSERT_TRUE(printer->LayoutsLoaded());
    const int pages = printer->PageCount();
    ASSERT_EQ(pages, 3 + 3 * 3 + 1 * 3);
    const QString one = m_dir.file(QStringLiteral("one.pdf")), parts = m_dir.file(QStringLiteral("parts.pdf"));
    ASSERT_TRUE(printJob(printer, one, onePiece()));
    ParallelPdfOptions four;
    four.minPagesPerPart = 4;
    four.maxParts = 4;
    ASSERT_EQ(PdfPartCount(pages, four), 4);
    QString error;
    ASSERT_TRUE(printJob(printer, parts, four, &error)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    const QStringList texts = expectSamePages(one, parts, pages);
    // The job still draws the same after the parts have gone: its texts and
    // layouts were only read.
    const QString again = m_dir.file(QStringLiteral("again.pdf"));
    ASSERT_TRUE(printJob(printer, again, four));
    EXPECT_EQ(RenderPdfPage(again, pages), RenderPdfPage(one, pages));
    EXPECT_EQ(PdfPageTexts(again), texts);
}

// A job that fails (the target is a folder) or is cancelled in the middle
// leaves the target as it was: the message for the user on failure, none on
// cancel. A return of 9 pages (one sheet page of each kind in three
// copies) is enough: 3 parts, cancelled when the seventh page is asked for.
TEST_F(ReturnPdfInParts, FailureAndCancelLeaveTheTarget)
{
    const SampleReturn small(1, 1);
    auto printer = job(small.r);
    ASSERT_EQ(printer->PageCount(), 9);
    ParallelPdfOptions four;
    four.minPagesPerPart = 4;
    four.maxParts = 4;
    ASSERT_EQ(PdfPartCount(9, four), 3);
    const QString folder = m_dir.file(QStringLiteral("folder.pdf"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Through the return's print function (one piece: a short job) and cut
    // into parts.
    QString error;
    {
        PdfTarget target(folder);
        CPrintDCEX dc;
        dc.SetPaper(9, 2);
        CKakusyuSetteiData all;
        EXPECT_FALSE(szei::PrintReturn(dc, small.r, all, &error));
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(printJob(printer, folder, four, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("PDF ファイルを作成できませんでした。"))) << error.toStdString();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QDir(folder).isEmpty());

    const QString file = m_dir.file(QStringLiteral("kept.pdf"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("what was there");
    }
    auto drawn = std::make_shared<std::atomic<int>>(0);
    four.cancelled = [drawn] { return ++*drawn > 6; };
    EXPECT_FALSE(printJob(printer, file, four, &error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(fileBytes(file), QByteArray("what was there"));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.pdf")});
}

namespace {

// A company with one municipality holding enough assets for a printout long
// enough to be drawn in parts, the return screen opened from its command.
class ReturnScreenPdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_program = std::make_unique<StartedProgram>(m_dir);
        frame = TestApp().mainFrame();
        frame->OpenCompanyPath(MakeCurrentCompanyFile(m_dir.path(), QStringLiteral("申告")));
        ASSERT_TRUE(AppData().isCompanyOpen());
        int muni = -1;
        ASSERT_NO_FATAL_FAILURE(RegisterChiyoda(&muni));
        CSisanDataList list;
        list.SetTableName(CSisanDataList::kTableSisan);
        for (int i = 0; i < kAssets; ++i) {
            const int date = 20240401 + (i % 9) * 100 + 1 + i % 28;
            AddFiledAsset(list, 1000 + i, QStringLiteral("設備%1").arg(i, 3, 10, QLatin1Char('0')), date,
                          100000 + 1000 * i, muni, 1 + i % 6);
        }
        ASSERT_TRUE(list.Save());
        // Every form in every copy.
        CKakusyuSetteiData choices;
        ASSERT_TRUE(choices.Load());
        using K = CKakusyuSetteiData;
        for (int slot : {K::SZeiPrintCheck0, K::SZeiPrintCheck00, K::SZeiPrintCheck01, K::SZeiPrintCheck02,
                         K::SZeiPrintCheck1, K::SZeiPrintCheck10, K::SZeiPrintCheck11, K::SZeiPrintCheck12,
                         K::SZeiPrintCheck2, K::SZeiPrintCheck20, K::SZeiPrintCheck21, K::SZeiPrintCheck22})
            choices.Set(slot, 1);
        ASSERT_TRUE(choices.Save());
    }
    void TearDown() override
    {
        ScriptedMessageBoxes yes({IDYES, IDYES});
        for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // 13 sheet pages with the kind totals: with the return's, 42 pages in
    // three copies, just over the 40 a part holds at least.
    static constexpr int kAssets = 250;
    TestDir m_dir;
    std::unique_ptr<StartedProgram> m_program;
    CMainFrame *frame = nullptr;
};

} // namespace

// F2 on the return screen, F4 in dialog 667, into a PDF file: drawn in two
// parts (on two cores or more), the pages those of the one-piece printout
// of the same return.
TEST_F(ReturnScreenPdf, PrintKeyToPdfInParts)
{
    QAction *action = frame->CommandAction(35084);
    ASSERT_NE(action, nullptr);
    action->trigger();
    auto *frm = qobject_cast<CTVRSZeiShinkokusyoFrm *>(frame->mdiArea()->activeSubWindow());
    ASSERT_NE(frm, nullptr);
    frm->resize(1100, 720);
    ProcessPostedEvents(5);
    CTVRSZeiShinkokusyoView *view = frm->returnView();
    view->MunicipalityCombo()->setCurrentIndex(1);
    emit view->MunicipalityCombo()->activated(1);
    ProcessPostedEvents(5);
    const CSZeiShinkokusyoData *ret = view->FindCurrentReturn();
    ASSERT_NE(ret, nullptr);
    ASSERT_EQ(ret->zoukaRows.GetCount(), kAssets + 6); // and the six kinds' totals
    const int pages = 3 + 13 * 3;

    const QString pdf = m_dir.file(QStringLiteral("return.pdf"));
    {
        PdfTarget target(pdf);
        int dialogs = 0;
        DialogAnswerer answer([&](QDialog *dlg) {
            // The dialog comes back after the job: closed then.
            if (dialogs++ == 0 && dlg->objectName() == QStringLiteral("667"))
                QTest::keyClick(dlg, Qt::Key_F4);
            else
                dlg->done(0);
        });
        QApplication::setActiveWindow(frame);
        view->MunicipalityCombo()->setFocus();
        ProcessPostedEvents(5);
        QTest::keyClick(view->MunicipalityCombo(), Qt::Key_F2);
        ProcessPostedEvents(5);
        EXPECT_EQ(answer.count(), 2);
    }
    ASSERT_TRUE(QFile::exists(pdf));
    // Two parts where the machine runs two threads at once; one on a
    // single core, where parts would only take turns.
    EXPECT_EQ(PdfPartCount(pages), std::min(2, QThread::idealThreadCount()));

    // The same return in one piece.
    CKakusyuSetteiData choices;
    ASSERT_TRUE(choices.Load());
    auto job = std::make_shared<const szei::CSZeiReturnPrinter>(*ret, szei::BuildPageList(choices, ret));
    ASSERT_EQ(job->PageCount(), pages);
    const QString one = m_dir.file(QStringLiteral("one.pdf"));
    ASSERT_TRUE(printJob(job, one, onePiece()));
    expectSamePages(one, pdf, pages);

    // The first page of the second part, as a picture.
    const QString shots = qEnvironmentVariable("TAVRO_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        const int page = pages / 2 + 1;
        QImage::fromData(RenderPdfPage(pdf, page), "PPM")
            .save(QDir(shots).filePath(QStringLiteral("return-pdf-in-parts-page-%1.png").arg(page)));
    }
}
