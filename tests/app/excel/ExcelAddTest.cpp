// SPDX-License-Identifier: GPL-3.0-or-later
// 追加 as the user reaches it: the forecast statement's F6, the output
// file dialog answered with 追加 and a workbook the user already has.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <sys/mount.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QRadioButton>
#include <QSet>
#include <QStandardPaths>

#include "../../appui/AppUiTestSupport.h"
#include "../../platform/excel/DamagedWorkbooks.h"
#include "../../platform/excel/EnglishLocale.h"
#include "../../platform/excel/ProducerWorkbooks.h"
#include "ForecastScreen.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "platform/excel/Excel.h"
#include "platform/excel/ExcelPackage.h"
#include "platform/prompt/MessageBox.h"
#include "printing/ExcelFileDialog.h"
#include "reports/statements/StatementScreen.h"
#include "session/AppData.h"
#include "support/CompanyFixture.h"
#include "support/TempFolderSet.h"
#include "support/ZipParts.h"

namespace {

// What a reader other than the program says of a workbook: the project's
// independent strict reader (tools/xlsx-strict-check), "sound" or
// "damaged: why"; and, where the system has it, openpyxl's sheet names.
QString strictReader(const QString &file)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("python3")), {QStringLiteral(TAVRO_STRICT_CHECK), file});
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput()).replace(file, QString()).trimmed();
}

// Null when no python here has openpyxl.
QString openpyxlSheetNames(const QString &file)
{
    for (const QString &python : {QStringLiteral("/usr/bin/python3"), QStandardPaths::findExecutable(QStringLiteral("python3"))}) {
        QProcess p;
        p.start(python, {QStringLiteral("-c"), QStringLiteral("import sys, openpyxl\n"
                                                              "print('|'.join(openpyxl.load_workbook(sys.argv[1]).sheetnames))"),
                         file});
        p.waitForFinished(120000);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        if (err.contains(QLatin1String("No module named")) || p.error() == QProcess::FailedToStart)
            continue;
        return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()).trimmed() : QStringLiteral("error: ") + err;
    }
    return QString();
}

class ExcelAdd : public ForecastScreen {
protected:
    // F6, the dialog answered with the mode button (2484 新規, 2486 追加) and the file.
    void exportWorkbook(int modeButton, const QString &file)
    {
        EXPECT_EQ(ExportWorkbookWithF6(m_screen, modeButton, file), 1);
    }
};

// The program's own workbook takes the new sheets; a workbook damaged where
// the adding does not look (a sheet part removed, a sheet's relationship
// renamed), or a folder of that name, is refused with one Japanese message
// naming it, under an English locale too, and stays byte for byte.
TEST_F(ExcelAdd, TheForecastIsAddedOnlyToASoundWorkbook)
{
    const QString own = m_dir.file(QStringLiteral("予定表.xlsx"));
    ScriptedMessageBoxes boxes;
    exportWorkbook(2484, own);
    exportWorkbook(2486, own);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(UnzipAll(own)[QStringLiteral("xl/workbook.xml")].count("<sheet "), 4) << "two sheets, then two more";
    EXPECT_EQ(m_opened.size(), 2);

    const EnglishLocale english;
    const struct Case {
        const char *fixture; // nullptr: a folder of the workbook's name
        const char *cause;   // a part of the message
    } cases[] = {
        {"workbook-sheet-part-missing.xlsx", "xl/worksheets/sheet1.xml"},
        {"workbook-dangling-relationship.xlsx", "rIdTavro1"},
        {nullptr, "(errno 21)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixture ? c.fixture : "folder");
        const QString folder = m_dir.file(QStringLiteral("out-%1").arg(c.fixture ? c.fixture : "folder"));
        QDir().mkpath(folder);
        const QString target = QDir(folder).filePath(QStringLiteral("予定表.xlsx"));
        if (c.fixture) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(TAVRO_EXCEL_DATA_DIR "/") + QLatin1String(c.fixture), target));
        } else {
            QDir().mkpath(target + QStringLiteral("/inside"));
        }
        const QByteArray before = ReadFileBytes(target);
        boxes.clear();
        m_opened.clear();
        exportWorkbook(2486, target);
        ASSERT_EQ(boxes.count(), 1);
        const QString text = boxes.shown()[0].text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("ファイル「%1」").arg(QDir::toNativeSeparators(target)))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(c.cause))) << text.toStdString();
        for (const char *english : {"Operation not supported", "Is a directory", "Not a zip archive", "Excel Error"})
            EXPECT_FALSE(text.contains(QLatin1String(english))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("ディスクの読み書き"))) << text.toStdString();
        EXPECT_TRUE(ReadFileBytes(target) == before) << "the workbook changed";
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("予定表.xlsx")});
        EXPECT_TRUE(m_opened.isEmpty());
    }
}

// F6 with 追加 into the forecast's own workbook damaged as a strict reader
// would refuse it (each kind once), under an English locale: one Japanese
// message naming the file and what is wrong, the workbook byte for byte,
// nothing beside it, nothing shown; a workbook without sheets is refused
// the same way instead of failing half-way into the export.
TEST_F(ExcelAdd, AWorkbookAStrictReaderRefusesIsRefusedAtTheDialog)
{
    const QString own = m_dir.file(QStringLiteral("own.xlsx"));
    ScriptedMessageBoxes boxes;
    exportWorkbook(2484, own);
    exportWorkbook(2486, own);
    ASSERT_EQ(boxes.count(), 0);
    const WorkbookParts parts = UnzipAll(own);
    const EnglishLocale english;
    int n = 0;
    for (const WorkbookDamage &d : StrictReaderDamage()) {
        WorkbookParts damaged = parts;
        // The forecast writes its texts into the cells: it has no shared
        // table to point a sheet at (the workbook tests cover that case).
        if (!d.edit(damaged))
            continue;
        SCOPED_TRACE(d.name);
        const QString folder = m_dir.file(QStringLiteral("damaged-%1").arg(++n));
        QDir().mkpath(folder);
        const QString target = QDir(folder).filePath(QStringLiteral("予定表.xlsx"));
        ASSERT_TRUE(ZipWorkbookParts(damaged, target));
        const QByteArray before = ReadFileBytes(target);
        boxes.clear();
        m_opened.clear();
        exportWorkbook(2486, target);
        ASSERT_EQ(boxes.count(), 1);
        const QString text = boxes.shown()[0].text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("ファイル「%1」").arg(QDir::toNativeSeparators(target)))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(d.cause))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("Excel Error"))) << text.toStdString();
        EXPECT_TRUE(ReadFileBytes(target) == before) << "the workbook changed";
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("予定表.xlsx")});
        EXPECT_TRUE(m_opened.isEmpty());
    }
}

// F6 with 追加 into sound workbooks as other programs write them (openpyxl
// declaring the relationships namespace on each sheet, a picture and a
// shape linked to cells, SpreadsheetML under a prefix, UTF-16 parts, white
// space inside tags, styles without fills or borders, no styles at all):
// the forecast's sheets follow the workbook's own, every part but the four
// the adding rewrites is as it was byte for byte, and the program's reader,
// the independent strict reader and openpyxl (where there is one) read the
// result.
TEST_F(ExcelAdd, WorkbooksOtherProgramsWriteAreAddedTo)
{
    // The sheet names the forecast adds.
    QStringList forecast;
    {
        const QString own = m_dir.file(QStringLiteral("own.xlsx"));
        ScriptedMessageBoxes none;
        exportWorkbook(2484, own);
        QString message;
        ASSERT_TRUE(ReadWorkbookSheetNames(own, &forecast, &message)) << message.toStdString();
    }
    const QSet<QString> rewritten = {QStringLiteral("[Content_Types].xml"), QStringLiteral("xl/workbook.xml"),
                                     QStringLiteral("xl/_rels/workbook.xml.rels"), QStringLiteral("xl/styles.xml")};
    int n = 0;
    for (const ProducerWorkbook &book : ProducerWorkbooks()) {
        SCOPED_TRACE(book.name);
        const QString folder = m_dir.file(QStringLiteral("producer-%1").arg(++n));
        QDir().mkpath(folder);
        const QString target = QDir(folder).filePath(QStringLiteral("ブック.xlsx"));
        ASSERT_TRUE(ZipWorkbookParts(book.parts, target));
        EXPECT_EQ(strictReader(target), QStringLiteral("sound")) << "the fixture itself";
        QStringList before;
        QString message;
        EXPECT_TRUE(ReadWorkbookSheetNames(target, &before, &message)) << message.toStdString();
        EXPECT_EQ(before.size(), book.sheets);

        ScriptedMessageBoxes boxes;
        m_opened.clear();
        exportWorkbook(2486, target);
        EXPECT_EQ(boxes.count(), 0) << boxes.shown()[0].text.toStdString();
        if (boxes.count() != 0)
            continue;
        EXPECT_EQ(m_opened, QStringList{target});

        QStringList after;
        ASSERT_TRUE(ReadWorkbookSheetNames(target, &after, &message)) << message.toStdString();
        EXPECT_EQ(after.mid(0, before.size()), before);
        EXPECT_EQ(after.size(), before.size() + forecast.size()) << after.join(u' ').toStdString();
        const WorkbookParts parts = UnzipAll(target);
        for (const auto &[name, bytes] : book.parts) {
            SCOPED_TRACE(name.toStdString());
            ASSERT_TRUE(parts.count(name));
            if (!rewritten.contains(name)) {
                EXPECT_TRUE(parts.at(name) == bytes) << "changed";
            }
        }
        EXPECT_EQ(strictReader(target), QStringLiteral("sound"));
        const QString names = openpyxlSheetNames(target);
        if (!names.isNull()) {
            EXPECT_EQ(names, after.join(u'|'));
        }
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("ブック.xlsx")});
    }
}

// A temporary folder on a file system of its own, full: a tmpfs mounted
// over a folder and filled (only where the test may mount one: root).
class FullTemporaryFolder {
public:
    explicit FullTemporaryFolder(const QString &folder) : m_folder(QFile::encodeName(folder))
    {
        QDir().mkpath(folder);
        if (::mount("tavro-full", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") != 0) {
            m_whyNot = std::strerror(errno);
            return;
        }
        m_mounted = true;
        QFile fill(QDir(folder).filePath(QStringLiteral("fill")));
        if (fill.open(QIODevice::WriteOnly)) {
            const QByteArray block(4096, 'x');
            while (fill.write(block) == block.size() && fill.flush()) {
            }
        }
    }
    ~FullTemporaryFolder()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    FullTemporaryFolder(const FullTemporaryFolder &) = delete;
    FullTemporaryFolder &operator=(const FullTemporaryFolder &) = delete;
    bool Full() const { return m_mounted; }
    std::string WhyNot() const { return m_whyNot; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
    std::string m_whyNot;
};

// F6 with 新規 and with 追加 while the temporary folder is full: one box
// names the workbook, says the temporary folder cannot be written and why;
// the workbook stays byte for byte, nothing is left beside it.
TEST_F(ExcelAdd, AFullTemporaryFolderIsNamedNotTheWorkbooksDisk)
{
    const QString target = m_dir.file(QStringLiteral("帳票/予定表.xlsx"));
    QDir().mkpath(QFileInfo(target).path());
    {
        ScriptedMessageBoxes none;
        exportWorkbook(2484, target);
        ASSERT_EQ(none.count(), 0);
    }
    const QByteArray before = ReadFileBytes(target);
    const QString temp = m_dir.file(QStringLiteral("tmp"));
    const FullTemporaryFolder full(temp);
    if (!full.Full())
        GTEST_SKIP() << "no tmpfs can be mounted here: " << full.WhyNot();
    const TempFolderSet tmp(temp);
    const EnglishLocale english;
    const QString fresh = m_dir.file(QStringLiteral("帳票/新しい表.xlsx"));
    const struct Case {
        const char *name;
        int modeButton;
        QString file;
    } cases[] = {{"追加", 2486, target}, {"新規", 2484, fresh}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessageBoxes boxes;
        m_opened.clear();
        exportWorkbook(c.modeButton, c.file);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("ファイル「%1」を保存できませんでした。\n"
                                                         "一時フォルダ「%2」に書き込めません。ディスクの空き容量が不足しています。(errno 28)")
                                             .arg(QDir::toNativeSeparators(c.file), QDir::toNativeSeparators(temp)));
        EXPECT_TRUE(ReadFileBytes(target) == before) << "the workbook changed";
        EXPECT_EQ(QDir(QFileInfo(target).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("予定表.xlsx")});
        EXPECT_TRUE(m_opened.isEmpty());
    }
}

} // namespace
