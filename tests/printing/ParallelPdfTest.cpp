// SPDX-License-Identifier: GPL-3.0-or-later
// PDF printouts drawn in parts at once: the joined file against the same
// printout drawn in one piece, the cut into parts, and failures and cancels
// that must leave the file the user chose as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <set>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QThread>

#include "PdfTools.h"
#include "PrintingTestSupport.h"
#include "printing/ParallelPdf.h"
#include "printing/PdfFileStage.h"
#include "printing/PrintDCEX.h"
#include "printing/PrintJob.h"
#include "printing/PrinterDefaults.h"
#include "platform/prompt/MessageBox.h"
#include "support/EnglishLocale.h"
#include "support/WriteFaults.h"

namespace {

QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// A page that shows which page it is: its number drawn big, a heading in a
// Japanese face, a text that differs per page in a second face, a grey box,
// lines, and the context's header and footer (page number and the fixed
// clock's date).
void drawTestPage(CPrintDCEX &dc, QPainter &p, int page)
{
    dc.SetFont(60, QStringLiteral("ＭＳ ゴシック"), false, true);
    dc.DrawText(QString::number(page), QRect(100, 100, 1500, 300), DT_LEFT);
    dc.SetFont(12, QStringLiteral("ＭＳ 明朝"), false, false);
    dc.DrawText(QStringLiteral("資産リスト 第%1番").arg(page), QRect(100, 500, 1800, 80), DT_LEFT);
    dc.TextOut(100, 650, QStringLiteral("取得価額 %1 円").arg(1000 * page + 7));
    dc.ReleaseFont();
    p.fillRect(QRect(100, 800, 400 + 20 * page, 200), QColor(192, 192, 192));
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(100, 1100, 1800, 1100 + page);
    dc.PrintHeaderFooter(page);
}

// The test page drawer for a context.
PageDrawerFactory testPages()
{
    return [](CPrintDCEX &dc) -> std::function<void(QPainter &, int)> {
        return [&dc](QPainter &p, int page) { drawTestPage(dc, p, page); };
    };
}

// A context with page numbers in the footer and the fixed clock.
void setUpContext(CPrintDCEX &dc)
{
    dc.SetClock(FixedClock);
    dc.settings().printPageNumber = 1;
}

// The same printout in one piece (the plain PrintPages) into file.
void printInOnePiece(const QString &file, int pages)
{
    CPrintDCEX dc;
    setUpContext(dc);
    const auto previous = CPrinterDefaults::SetPdfFileHook([file](const QString &) { return file; });
    ASSERT_TRUE(PrintPages(dc, QStringLiteral("部分"), pages, [&dc](QPainter &p, int page) { drawTestPage(dc, p, page); }));
    CPrinterDefaults::SetPdfFileHook(previous);
}

// The printout in parts through PrintPages' drawer form into file.
bool printInParts(const QString &file, int pages, const ParallelPdfOptions &options, QString *error = nullptr)
{
    CPrintDCEX dc;
    setUpContext(dc);
    const auto previous = CPrinterDefaults::SetPdfFileHook([file](const QString &) { return file; });
    const bool ok = PrintPages(dc, QStringLiteral("部分"), pages, testPages(), error, &options);
    CPrinterDefaults::SetPdfFileHook(previous);
    return ok;
}

// A job printer as PrintPages sets one up, its output file named.
void setUpJob(QPrinter &job, const QString &file)
{
    GetAppDevMode()->PreparePrinter(job, QStringLiteral("部分"));
    job.setOutputFileName(file);
}

// The file's structure as a reader walks it: every object the table names
// starts with its own header, and the page tree has the expected count.
void expectSoundStructure(const QString &file, int pages)
{
    const QByteArray d = ReadFileBytes(file);
    ASSERT_TRUE(d.startsWith("%PDF-"));
    const qsizetype sx = d.lastIndexOf("startxref\n");
    ASSERT_GT(sx, 0);
    const qsizetype xref = d.mid(sx + 10).split('\n').value(0).toLongLong();
    ASSERT_TRUE(d.mid(xref).startsWith("xref\n0 "));
    const QList<QByteArray> head = d.mid(xref + 5, 32).split('\n').value(0).split(' ');
    const int size = head.value(1).toInt();
    ASSERT_GT(size, 1);
    const qsizetype table = d.indexOf('\n', xref + 5) + 1;
    for (int n = 1; n < size; ++n) {
        const QByteArray entry = d.mid(table + 20 * n, 20);
        ASSERT_TRUE(entry.endsWith(" 00000 n \n")) << n;
        ASSERT_TRUE(d.mid(entry.left(10).toLongLong()).startsWith(QByteArray::number(n) + " 0 obj\n")) << n;
    }
    EXPECT_TRUE(d.contains("/Count " + QByteArray::number(pages) + '\n'));
    const int info = PdfInfoPages(file);
    if (info >= 0) {
        EXPECT_EQ(info, pages);
    }
    QString report;
    EXPECT_NE(QpdfCheck(file, &report), 0) << report.toStdString();
}

} // namespace

TEST(ParallelPdf, PartCounts)
{
    struct Case {
        int pages, minPages, maxParts, parts;
    };
    const Case cases[] = {
        {0, 40, 8, 1},    {1, 40, 8, 1},    {40, 40, 8, 1},  {41, 40, 8, 2},
        {3334, 40, 8, 8}, {3334, 40, 3, 3}, {100, 40, 8, 3}, {3, 1, 8, 3},
        {5, 0, 8, 5},     {80, 40, 1, 1},
    };
    for (const Case &c : cases) {
        ParallelPdfOptions options;
        options.minPagesPerPart = c.minPages;
        options.maxParts = c.maxParts;
        EXPECT_EQ(PdfPartCount(c.pages, options), c.parts) << c.pages << " pages, " << c.minPages << ", " << c.maxParts;
    }
    // Without a cap the machine's cores set it, up to eight.
    ParallelPdfOptions options;
    options.minPagesPerPart = 1;
    EXPECT_EQ(PdfPartCount(1000, options), std::clamp(QThread::idealThreadCount(), 1, 8));
}

// Drawn in parts, the file is sound and each page looks exactly as in the
// printout drawn in one piece — the pages on both sides of every cut and
// the text of every page in order.
TEST(ParallelPdf, PagesAsInOnePiece)
{
    PrintingFixtureState state;
    const QString one = state.dir().file(QStringLiteral("one.pdf"));
    const QString parts = state.dir().file(QStringLiteral("parts.pdf"));
    constexpr int kPages = 23;
    printInOnePiece(one, kPages);
    ParallelPdfOptions options;
    options.minPagesPerPart = 5;
    options.maxParts = 4; // pages 1-5, 6-11, 12-17, 18-23
    options.workDir = state.dir().path();
    QString error;
    ASSERT_TRUE(printInParts(parts, kPages, options, &error)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    expectSoundStructure(parts, kPages);
    // Each part embeds its own subsets of the faces, under tags of their
    // own.
    auto subsetTags = [](const QString &file) {
        std::set<QByteArray> tags;
        static const QRegularExpression fontName(QStringLiteral("/FontName /([A-Z]{6})\\+"));
        for (auto it = fontName.globalMatch(QString::fromLatin1(ReadFileBytes(file))); it.hasNext();)
            tags.insert(it.next().captured(1).toLatin1());
        return tags;
    };
    ASSERT_GE(subsetTags(one).size(), 1u);
    EXPECT_EQ(subsetTags(parts).size(), 4 * subsetTags(one).size());
    // No part file or work folder is left.
    EXPECT_EQ(entries(state.dir().path()), QStringList({QStringLiteral("one.pdf"), QStringLiteral("parts.pdf")}));

    if (!HaveTool(QStringLiteral("pdftoppm")) || !HaveTool(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "poppler's tools are not installed";
    for (int page : {1, 5, 6, 11, 12, 17, 18, 23}) {
        const QByteArray expected = RenderPdfPage(one, page);
        ASSERT_FALSE(expected.isEmpty()) << page;
        EXPECT_TRUE(RenderPdfPage(parts, page) == expected) << "page " << page;
    }
    const QStringList texts = PdfPageTexts(parts);
    ASSERT_EQ(texts.size(), kPages);
    for (int page = 1; page <= kPages; ++page)
        EXPECT_TRUE(texts[page - 1].contains(QStringLiteral("資産リスト 第%1番").arg(page))) << page;
    EXPECT_EQ(texts, PdfPageTexts(one));
}

// Fewer pages than cores: as many parts as pages, one page each; and a job
// below two parts' worth printed in one piece.
TEST(ParallelPdf, FewPages)
{
    PrintingFixtureState state;
    for (int pages : {2, 3}) {
        SCOPED_TRACE(pages);
        const QString file = state.dir().file(QStringLiteral("few%1.pdf").arg(pages));
        ParallelPdfOptions options;
        options.minPagesPerPart = 1;
        options.maxParts = 8;
        ASSERT_EQ(PdfPartCount(pages, options), pages);
        ASSERT_TRUE(printInParts(file, pages, options));
        expectSoundStructure(file, pages);
        const QStringList texts = PdfPageTexts(file);
        if (!texts.isEmpty()) {
            ASSERT_EQ(texts.size(), pages);
            for (int page = 1; page <= pages; ++page)
                EXPECT_TRUE(texts[page - 1].contains(QStringLiteral("第%1番").arg(page))) << texts[page - 1].toStdString();
        }
    }
    // One page and the default cut: the plain path.
    const QString single = state.dir().file(QStringLiteral("single.pdf"));
    ASSERT_TRUE(printInParts(single, 1, ParallelPdfOptions()));
    expectSoundStructure(single, 1);
}

// Copies go to the one-piece path, which draws each set again; every page
// of a printout in parts is drawn exactly once.
TEST(ParallelPdf, CopiesAndPagesDrawn)
{
    PrintingFixtureState state;
    ParallelPdfOptions options;
    options.minPagesPerPart = 2;
    options.maxParts = 3;
    for (int copies : {1, 2}) {
        SCOPED_TRACE(copies);
        GetAppDevMode()->copies = copies;
        std::mutex lock;
        std::vector<int> drawn;
        std::set<Qt::HANDLE> threads;
        CPrintDCEX dc;
        const PageDrawerFactory drawers = [&](CPrintDCEX &partDc) -> std::function<void(QPainter &, int)> {
            return [&, ctx = &partDc](QPainter &p, int page) {
                drawTestPage(*ctx, p, page);
                std::lock_guard<std::mutex> hold(lock);
                drawn.push_back(page);
                threads.insert(QThread::currentThreadId());
            };
        };
        ASSERT_TRUE(PrintPages(dc, QStringLiteral("部分"), 6, drawers, nullptr, &options));
        expectSoundStructure(state.pdfFile(), 6 * copies);
        if (copies == 1) {
            std::sort(drawn.begin(), drawn.end());
            EXPECT_EQ(drawn, std::vector<int>({1, 2, 3, 4, 5, 6}));
            EXPECT_EQ(threads.size(), 3u);
            EXPECT_EQ(threads.count(QThread::currentThreadId()), 0u);
        } else {
            EXPECT_EQ(drawn, std::vector<int>({1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6}));
            EXPECT_EQ(threads, std::set<Qt::HANDLE>({QThread::currentThreadId()}));
        }
    }
}

// A part that fails or a cancel: false, the file the user chose as it was
// (or still missing), and neither part files nor a half-written file left.
TEST(ParallelPdf, FailureAndCancelLeaveTheFile)
{
    PrintingFixtureState state;
    const QString target = state.dir().file(QStringLiteral("target.pdf"));
    const QString work = state.dir().file(QStringLiteral("work"));
    ASSERT_TRUE(QDir().mkpath(work));
    ParallelPdfOptions options;
    options.minPagesPerPart = 3;
    options.maxParts = 4;
    options.workDir = work;
    for (bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "an existing file" : "no file yet");
        if (existing)
            WriteFileBytes(target, "the earlier printout");
        else
            QFile::remove(target);
        const QStringList before = entries(state.dir().path());
        QPrinter job(QPrinter::HighResolution);
        setUpJob(job, target);

        // Page 8 (of the third part) cannot be drawn.
        std::atomic<int> pagesDrawn{0};
        QString error;
        const PdfPartDrawerFactory failing = [&]() -> PdfPageDrawer {
            return [&](QPainter &p, int page) {
                p.drawText(QPointF(100, 100), QString::number(page));
                ++pagesDrawn;
                return page != 8;
            };
        };
        EXPECT_EQ(PrintPdfInParts(job, 12, failing, options, &error), PdfJobResult::Failed);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(ReadFileBytes(target), existing ? QByteArray("the earlier printout") : QByteArray());
        EXPECT_EQ(QFile::exists(target), existing);
        EXPECT_EQ(entries(state.dir().path()), before);
        EXPECT_TRUE(entries(work).isEmpty());

        // Cancelled once four pages are drawn.
        pagesDrawn = 0;
        error.clear();
        options.cancelled = [&] { return pagesDrawn.load() >= 4; };
        const PdfPartDrawerFactory counting = [&]() -> PdfPageDrawer {
            return [&](QPainter &p, int page) {
                p.drawText(QPointF(100, 100), QString::number(page));
                ++pagesDrawn;
                return true;
            };
        };
        EXPECT_EQ(PrintPdfInParts(job, 40, counting, options, &error), PdfJobResult::Cancelled);
        EXPECT_TRUE(error.isEmpty());
        EXPECT_LT(pagesDrawn.load(), 40);
        EXPECT_EQ(ReadFileBytes(target), existing ? QByteArray("the earlier printout") : QByteArray());
        EXPECT_EQ(entries(state.dir().path()), before);
        EXPECT_TRUE(entries(work).isEmpty());
        options.cancelled = nullptr;
    }

    // A folder that cannot take the file: the join's file is never put in
    // place, and the error says so before any page is drawn.
    const QString blocked = state.dir().file(QStringLiteral("blocked"));
    ASSERT_TRUE(QDir().mkpath(blocked));
    QPrinter job(QPrinter::HighResolution);
    setUpJob(job, blocked); // a folder where the file should go
    QString error;
    std::atomic<int> drawn{0};
    const PdfPartDrawerFactory plain = [&drawn]() -> PdfPageDrawer {
        return [&drawn](QPainter &, int) {
            ++drawn;
            return true;
        };
    };
    EXPECT_EQ(PrintPdfInParts(job, 12, plain, options, &error), PdfJobResult::Failed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(drawn.load(), 0);
    EXPECT_TRUE(entries(blocked).isEmpty());
    EXPECT_TRUE(entries(work).isEmpty());
}

namespace {

// A small file as the PDF engine writes one: two pages, one face.
QByteArray enginePdf(const TestDir &dir)
{
    const QString file = dir.file(QStringLiteral("engine.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    {
        QPainter p(&printer);
        p.setFont(QFont(QStringLiteral("IPAexMincho"), 20));
        p.drawText(QPointF(100, 200), QStringLiteral("一番"));
        printer.newPage();
        p.drawText(QPointF(100, 200), QStringLiteral("二番"));
    }
    return ReadFileBytes(file);
}

// The bytes with the first `from` replaced by `to` of the same length (so
// that every offset stays right), or at the end when from is empty.
QByteArray changed(QByteArray bytes, const QByteArray &from, const QByteArray &to)
{
    if (from.isEmpty())
        return bytes + to;
    const qsizetype at = bytes.indexOf(from);
    EXPECT_GE(at, 0) << from.constData();
    EXPECT_EQ(from.size(), to.size());
    return bytes.replace(at, from.size(), to);
}

} // namespace

// The join checks each file's structure and refuses what the engine does
// not write, instead of writing a file that only looks like a PDF.
TEST(ParallelPdf, JoinRefusesUnexpectedFiles)
{
    PrintingFixtureState state;
    const QByteArray good = enginePdf(state.dir());
    ASSERT_TRUE(good.startsWith("%PDF-"));
    const QString goodFile = state.dir().file(QStringLiteral("good.pdf"));
    WriteFileBytes(goodFile, good);

    // The file joined with itself: four pages, its faces' tags apart.
    const QString joined = state.dir().file(QStringLiteral("joined.pdf"));
    {
        QFile out(joined);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        QString error;
        ASSERT_TRUE(JoinPdfFiles({goodFile, goodFile}, out, &error)) << error.toStdString();
    }
    expectSoundStructure(joined, 4);
    const QStringList texts = PdfPageTexts(joined);
    if (!texts.isEmpty()) {
        EXPECT_EQ(texts.size(), 4);
    }

    const qsizetype startxref = good.lastIndexOf("startxref\n") + 10;
    const QByteArray xrefAt = good.mid(startxref).split('\n').value(0);
    const QByteArray annots = good.mid(good.indexOf("/Annots ") + 8).split(' ').value(0);
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"not a PDF", changed(good, "%PDF-", "%XYZ-")},
        {"cut short", good.left(good.size() - 40)},
        {"table elsewhere", changed(good, "startxref\n" + xrefAt, "startxref\n" + QByteArray(xrefAt.size(), '9'))},
        {"object not where the table says", changed(good, "\n4 0 obj\n", "\n9 0 obj\n")},
        {"a reference to no object", changed(good, "/Annots " + annots, "/Annots " + QByteArray(annots.size(), '9'))},
        {"a page tree with something to inherit", changed(good, "/ProcSet [", "/Rotate  [")},
        {"a kid that is not a page", changed(good, "/Type /Page\n", "/Type /Pagx\n")},
        {"an encrypted file", QByteArray(good).replace("/Root ", "/Encrypt 1 0 R\n/Root ")},
        {"an unclosed string", changed(good, "/Type /Catalog", "(Type /Catalog")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString bad = state.dir().file(QStringLiteral("bad.pdf"));
        WriteFileBytes(bad, c.bytes);
        for (const QStringList &files : {QStringList{bad}, QStringList{goodFile, bad}}) {
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            QString error;
            EXPECT_FALSE(JoinPdfFiles(files, out, &error));
            EXPECT_TRUE(error.contains(QStringLiteral("bad.pdf"))) << error.toStdString();
        }
    }
}

namespace {

// A printout to a PDF file that cannot be written, in one piece (the box
// shown by the print job) or in parts (the sentence the screen shows): the
// file that was there stays byte for byte, nothing is left beside it, and
// one message names the file.
class PdfWriteFaults : public testing::TestWithParam<std::tuple<WriteFault, bool>> {};

TEST_P(PdfWriteFaults, LeaveTheFileAsItWas)
{
    const auto [fault, inParts] = GetParam();
    EnglishLocale english;
    TestDir dir;
    const QString target = dir.file(QStringLiteral("out/資産リスト.pdf"));
    WriteFaultScope scope(fault, target, "%PDF-1.4 the earlier printout");
    ScriptedMessageBoxes boxes;
    CPrintDCEX dc;
    setUpContext(dc);
    const auto previous = CPrinterDefaults::SetPdfFileHook([&target](const QString &) { return target; });
    ParallelPdfOptions options;
    options.minPagesPerPart = 2;
    options.maxParts = 3;
    QString error;
    if (!scope.Arm()) {
        CPrinterDefaults::SetPdfFileHook(previous);
        GTEST_SKIP() << scope.WhyNotArmed();
    }
    const bool printed = inParts ? PrintPages(dc, QStringLiteral("部分"), 12, testPages(), &error, &options)
                                 : PrintPages(dc, QStringLiteral("部分"), 3,
                                              [&dc](QPainter &p, int page) { drawTestPage(dc, p, page); });
    scope.Disarm();
    CPrinterDefaults::SetPdfFileHook(previous);
    EXPECT_FALSE(printed);
    EXPECT_TRUE(scope.LeftAsItWas());
    if (inParts) {
        EXPECT_EQ(boxes.count(), 0);
    } else {
        ASSERT_EQ(boxes.count(), 1);
        error = boxes.shown()[0].text;
    }
    // The cause as the system gave it, the PDF engine's silent cut at the
    // size limit included.
    EXPECT_TRUE(scope.NamesTheFile(error));
    switch (fault) {
    case WriteFault::FileSizeLimit: EXPECT_TRUE(SaysOsError(error, {EFBIG})); break;
    case WriteFault::ReadOnlyFolder: EXPECT_TRUE(SaysOsError(error, {EPERM, EACCES})); break;
    case WriteFault::FolderTarget: EXPECT_TRUE(SaysOsError(error, {EISDIR})); break;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PdfWriteFaults, testing::Combine(testing::ValuesIn(kWriteFaults), testing::Bool()),
                         [](const auto &info) {
                             return WriteFaultName(std::get<0>(info.param)) + (std::get<1>(info.param) ? "InParts" : "OnePiece");
                         });

// The part files' folder cannot be made (the temporary folder is a file,
// or refuses new entries): the printout says why in the user's language
// with the cause's code, whatever language the system speaks, and the
// file the user chose is not touched.
TEST(ParallelPdf, WorkFolderThatCannotBeMadeSaysWhy)
{
    EnglishLocale english;
    TestDir dir;
    const QString target = dir.file(QStringLiteral("資産リスト.pdf"));
    WriteFileBytes(target, "%PDF-1.4 the earlier printout");
    const QString file = dir.file(QStringLiteral("tmp-file"));
    WriteFileBytes(file, "a file, not a folder");
    const QString folder = dir.file(QStringLiteral("tmp-frozen"));
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case {
        const char *name;
        QString workDir;
        std::initializer_list<int> errors;
    };
    const Case cases[] = {
        {"a file where the folder should be", file, {ENOTDIR}},
        {"a folder that takes no new entry", folder, {EPERM, EACCES}},
    };
    std::string notFrozen;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<FrozenFolder> frozen;
        if (c.workDir == folder) {
            frozen.emplace(folder);
            if (!frozen->Frozen()) {
                notFrozen = frozen->WhyNot();
                continue;
            }
        }
        ParallelPdfOptions options;
        options.minPagesPerPart = 2;
        options.maxParts = 3;
        options.workDir = c.workDir;
        QString error;
        EXPECT_FALSE(printInParts(target, 12, options, &error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("PDF ファイルを作成できませんでした。\n%1\n").arg(target)))
            << error.toStdString();
        EXPECT_TRUE(error.contains(c.workDir)) << error.toStdString();
        EXPECT_TRUE(SaysOsError(error, c.errors));
        EXPECT_EQ(ReadFileBytes(target), QByteArray("%PDF-1.4 the earlier printout"));
        EXPECT_EQ(entries(dir.path()).size(), 3);
    }
    if (!notFrozen.empty())
        GTEST_SKIP() << notFrozen;
}

// A one-piece printout goes through a work file: the file the user chose
// appears whole, and a cut-off work file is never put in place.
TEST(PdfFileStage, OnlyAWholeFileIsPutInPlace)
{
    TestDir dir;
    const QString target = dir.file(QStringLiteral("one.pdf"));
    printInOnePiece(target, 2);
    expectSoundStructure(target, 2);
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("one.pdf")});
    EXPECT_TRUE(PdfFileLooksComplete(target));
    const QByteArray whole = ReadFileBytes(target);
    const QString cut = dir.file(QStringLiteral("cut.pdf"));
    for (const qsizetype keep : {qsizetype(0), qsizetype(40), whole.size() / 2, whole.size() - 8}) {
        WriteFileBytes(cut, whole.left(keep));
        EXPECT_FALSE(PdfFileLooksComplete(cut)) << keep;
    }
}

} // namespace

