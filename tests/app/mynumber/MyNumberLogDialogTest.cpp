// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QPainter>
#include <QTreeWidget>

#include "../../mynumber/MyNumberUiSupport.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "mynumber/LogData2.h"
#include "mynumber/MyNumberLogDialog.h"
#include "mynumber/MyNumberSession.h"
#include "platform/dao/DaoDatabase.h"
#include "printing/PrintDCEX.h"
#include "printing/PrinterDefaults.h"
#include "printing/RecordingSurface.h"

namespace {

// Writes entries into the open company's log: the first `in2015` of 2015,
// the rest of 2016; every third one's comment holds 抹消.
void WriteLog(int count, int in2015)
{
    // An ASSERT in a helper ends only the helper, so the calling test still goes on when the log
    // could not be created and then fails on its own counts.
    ASSERT_EQ(CreateLogDatabase(), 1);
    DaoDatabase db;
    db.Open(AppData().m_strLogDbPath);
    for (int i = 0; i < count; ++i) {
        // The day stays within 1 to 28, so the date is valid in every month. The times do not rise
        // with i: entry 23 is dated 12/24, entry 40 only 05/13. Entry 40 being listed last
        // therefore shows that the list is not sorted by time.
        const QDateTime t(QDate(i < in2015 ? 2015 : 2016, 1 + i % 12, 1 + i % 28), QTime(10, 0, i % 60));
        // For 41 entries the first form goes to i = 0, 3, ... 39, which makes 14. The number at
        // the end keeps each comment unique and gives a filter something to select single entries
        // by.
        const QString comment = i % 3 == 0 ? QStringLiteral("基本情報の個人番号抹消 %1").arg(i) : QStringLiteral("個人番号の表示 %1").arg(i);
        db.Execute(QStringLiteral("INSERT INTO LOGDATA2 (System, MenuID, Flag, Time, UserName, Comment) VALUES (?, '', ?, ?, ?, ?)"),
                   {QStringLiteral("会計"), i % 3 == 0 ? QStringLiteral("削除") : QStringLiteral("ボタン"),
                    double(t.toSecsSinceEpoch()), QStringLiteral("host1"), comment});
    }
}

// Opens the viewer through the main frame's command; body gets it.
void RunViewer(const std::function<void(CMyNumberLogDialog *)> &body)
{
    // Counted inside the handler and checked after the command, because a command that opens no
    // dialog would otherwise skip all of body's checks and pass.
    int opened = 0;
    // The answerer has to exist before OnCommand runs: the checks take place inside that call,
    // while the dialog is still open.
    DialogAnswerer answer([&](QDialog *d) {
        ++opened;
        auto *dlg = qobject_cast<CMyNumberLogDialog *>(d);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->objectName(), QStringLiteral("658"));
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("ログ"));
        body(dlg);
    });
    EXPECT_TRUE(TestApp().mainFrame()->OnCommand(35077));
    EXPECT_EQ(opened, 1);
    // The session's rows live only as long as the dialog, so body must not keep anything that
    // points into them.
    EXPECT_TRUE(MyNumberSession().log.rows().empty()) << "the rows are freed on close";
}

// Goes through the field and the button as a user would, then counts what the list shows. When a
// pattern is refused, the result is the count left by the filter before it.
int Filter(CMyNumberLogDialog *dlg, const QString &pattern)
{
    dlg->findChild<QLineEdit *>(QStringLiteral("9255"))->setText(pattern);
    dlg->findChild<QPushButton *>(QStringLiteral("6061"))->click();
    return dlg->findChild<QTreeWidget *>(QStringLiteral("1496"))->topLevelItemCount();
}

TEST(MyNumberLogViewer, ListsFiltersAndSelectsTheNewest)
{
    TestDir dir;
    StartedProgram program(dir);
    OpenCompany(dir, true);
    WriteLog(41, 20);
    ScriptedMessageBoxes boxes;
    RunViewer([&](CMyNumberLogDialog *dlg) {
        auto *list = dlg->findChild<QTreeWidget *>(QStringLiteral("1496"));
        ASSERT_EQ(list->topLevelItemCount(), 41);
        EXPECT_EQ(list->headerItem()->text(5), QStringLiteral("情報"));
        EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("2015/01/01 10:00:00"));
        EXPECT_EQ(list->currentItem(), list->topLevelItem(40)) << "the newest is selected";
        Screenshot(dlg, QStringLiteral("mynumber-log-658.png"));
        struct Case {
            const char *pattern;
            int listed;
        };
        // Each pattern is tried on the whole log, not on the last result: 20 entries follow 14.
        // "^2015/" matches the displayed time, an invalid expression such as "(" lists nothing,
        // case matters (the user is "host1"), and an empty pattern brings all 41 back.
        const Case cases[] = {{"抹消", 14}, {"^2015/", 20}, {"(", 0}, {"HOST1", 0}, {"", 41}};
        for (const Case &c : cases) {
            SCOPED_TRACE(c.pattern);
            EXPECT_EQ(Filter(dlg, QString::fromUtf8(c.pattern)), c.listed);
        }
        // The last case left all 41 listed. Narrowing to 20 first makes a kept list
        // distinguishable from a full one and from an empty one.
        EXPECT_EQ(Filter(dlg, QStringLiteral("^2015/")), 20);
        Screenshot(dlg, QStringLiteral("mynumber-log-658-filtered.png"));
        // An over-long pattern is refused and the list stays.
        EXPECT_EQ(Filter(dlg, QString(kMaxLogFilterChars + 1, QLatin1Char('a'))), 20);
        // One box for the whole run: the over-long pattern is reported, while the invalid "("
        // above is not.
        EXPECT_EQ(Texts(boxes).size(), 1);
    });
}

TEST(MyNumberLogViewer, PrintsTheListedEntriesFortyToAPage)
{
    TestDir dir;
    StartedProgram program(dir);
    OpenCompany(dir, true);
    // One entry more than a page holds, so the second page has to exist and carries a single row.
    WriteLog(41, 41);
    RunViewer([&](CMyNumberLogDialog *dlg) {
        EXPECT_EQ(dlg->PrintPageCount(), 2);
        // Edited but not started: the printout keeps the listed entries.
        dlg->findChild<QLineEdit *>(QStringLiteral("9255"))->setText(QStringLiteral("抹消"));
        EXPECT_EQ(dlg->listed().size(), 41u);
        CPrintDCEX dc;
        std::vector<std::vector<CRecordingSurface::Text>> pages;
        for (int page = 1; page <= dlg->PrintPageCount(); ++page) {
            // A new surface for each page keeps the recorded texts of the pages apart.
            CRecordingSurface surface;
            QPainter painter(&surface);
            dc.PrepareDC(&painter, false);
            dlg->PrintPage(dc, painter, page);
            painter.end();
            pages.push_back(surface.texts());
            ASSERT_FALSE(surface.shapes().empty());
            // The rule lies between the headings, which end at 250 + 50 = 300, and the first row,
            // which starts at 303.
            EXPECT_EQ(surface.shapes()[0].line, QLineF(90, 300, 1960, 300));
        }
        // Every entry was written with the user "host1", so counting that text counts the printed
        // rows.
        auto rowsOf = [](const std::vector<CRecordingSurface::Text> &texts) {
            int users = 0;
            for (const auto &t : texts)
                users += t.text == QStringLiteral("host1") ? 1 : 0;
            return users;
        };
        EXPECT_EQ(rowsOf(pages[0]), 40);
        EXPECT_EQ(rowsOf(pages[1]), 1) << "the second page holds only the 41st entry";
        const auto &p = pages[1];
        // The title and the six column headings come first, so seven texts precede the first row.
        ASSERT_GE(p.size(), 7u);
        EXPECT_EQ(p[0].text, QStringLiteral("ログデータ 一覧"));
        EXPECT_EQ(p[0].rect, QRect(0, 100, 1920, 100));
        EXPECT_TRUE(p[0].bold);
        EXPECT_EQ(p[1].text, QStringLiteral("ユーザー"));
        EXPECT_EQ(p[1].rect, QRect(100, 250, 240, 50));
        EXPECT_EQ(p[6].text, QStringLiteral("情報"));
        EXPECT_EQ(p[6].rect, QRect(1300, 250, 640, 50));
        // Yields a null rectangle when the text was not printed, which then fails the comparison
        // with the expected place.
        auto find = [&p](const QString &text) {
            for (const auto &t : p)
                if (t.text == text)
                    return t.rect;
            return QRect();
        };
        EXPECT_EQ(find(QStringLiteral("host1")), QRect(100, 303, 240, 60));
        // This is i = 40: month 1 + 40 % 12 = 5, day 1 + 40 % 28 = 13, second 40.
        EXPECT_EQ(find(QStringLiteral("2015/05/13 10:00:40")), QRect(350, 303, 340, 60));
        EXPECT_EQ(find(QStringLiteral("個人番号の表示 40")), QRect(1300, 303, 640, 60));

        // TAVRO_SCREENSHOT_DIR receives the printout as a PDF (documentation).
        if (const QString shots = qEnvironmentVariable("TAVRO_SCREENSHOT_DIR"); !shots.isEmpty()) {
            // The hook is static and outlasts this test, so it holds its own copy of the folder
            // and is cleared again after the print.
            CPrinterDefaults::SetPdfFileHook([shots](const QString &) { return shots + QStringLiteral("/mynumber-log-658-print.pdf"); });
            ScriptedMessageBoxes yes({IDYES});
            dlg->findChild<QPushButton *>(QStringLiteral("1095"))->click();
            CPrinterDefaults::SetPdfFileHook({});
        }

        // 40 entries make one page.
        EXPECT_EQ(Filter(dlg, QStringLiteral(" ([0-9]|[1-3][0-9])$")), 40);
        // The pattern takes the comments ending in 0 to 39 and leaves out 40. The page count
        // follows the filtered list, and a full page is not followed by a blank one.
        EXPECT_EQ(dlg->PrintPageCount(), 1);
    });
}

TEST(MyNumberLogViewer, EmptyMissingAndUnreadableLogs)
{
    TestDir dir;
    StartedProgram program(dir);
    OpenCompany(dir, true);
    const QString pdf = dir.file(QStringLiteral("log.pdf"));
    // A printout would end up in this file, so its absence below proves that nothing was printed.
    CPrinterDefaults::SetPdfFileHook([pdf](const QString &) { return pdf; });
    {
        // A missing log: an empty list without a message, nothing to print.
        ScriptedMessageBoxes boxes;
        RunViewer([&](CMyNumberLogDialog *dlg) {
            EXPECT_TRUE(dlg->listed().empty());
            dlg->findChild<QPushButton *>(QStringLiteral("1095"))->click();
        });
        // Not even the question whether to print appears when the list is empty.
        EXPECT_EQ(boxes.count(), 0);
        EXPECT_FALSE(QFile::exists(pdf));
    }
    {
        QFile f(AppData().m_strLogDbPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Two hundred letters are no database, so the log exists but cannot be read. That case is
        // told to the user, unlike the missing log above.
        f.write(QByteArray(200, 'x'));
        f.close();
        ScriptedMessageBoxes boxes;
        RunViewer([&](CMyNumberLogDialog *dlg) { EXPECT_TRUE(dlg->listed().empty()); });
        EXPECT_EQ(Texts(boxes), QStringList{QStringLiteral("ログ情報を読み込めませんでした。")});
    }
    CPrinterDefaults::SetPdfFileHook({});
}

} // namespace
