// SPDX-License-Identifier: GPL-3.0-or-later
// 追加 as the user reaches it: the forecast statement's F6, the output
// file dialog answered with 追加 and a workbook the user already has.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>

#include "../../appui/AppUiTestSupport.h"
#include "../../platform/excel/DamagedWorkbooks.h"
#include "../../platform/excel/EnglishLocale.h"
#include "ForecastScreen.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "platform/excel/Excel.h"
#include "platform/prompt/MessageBox.h"
#include "printing/ExcelFileDialog.h"
#include "reports/statements/StatementScreen.h"
#include "session/AppData.h"
#include "support/CompanyFixture.h"
#include "support/ZipParts.h"

namespace {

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

} // namespace
