// SPDX-License-Identifier: GPL-3.0-or-later
// A workbook written at the file-size limit, as the user reaches it (the
// forecast statement's F6, 追加 to the program's own workbook of 300
// assets), under an English locale: one box names the workbook and
// says it cannot grow, and the workbook stays byte for byte.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <vector>

#include <sys/resource.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "../../appui/AppUiTestSupport.h"
#include "../FixturesCompany.h"
#include "ForecastScreen.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "platform/excel/Excel.h"
#include "platform/oserror/OsErrorText.h"
#include "platform/prompt/MessageBox.h"
#include "reports/statements/StatementScreen.h"
#include "session/AppData.h"
#include "support/ChildRun.h"
#include "support/CompanyFixture.h"
#include "support/FileGrowthLimit.h"
#include "../../platform/excel/EnglishLocale.h"

namespace {

// F6 新規 to a workbook of the program's own at path: its bytes (none when
// the export failed).
QByteArray NewWorkbook(CStatementFrm *screen, const QString &path)
{
    ScriptedMessageBoxes none;
    EXPECT_EQ(ExportWorkbookWithF6(screen, 2484, path), 1);
    EXPECT_EQ(none.count(), 0);
    return ReadFileBytes(path);
}

// The one box of a workbook that the file-size limit keeps from growing.
QString CannotGrow(const QString &path)
{
    return QStringLiteral("ファイル「%1」を保存できませんでした。\n"
                          "ファイルの大きさが上限に達したため、これ以上大きくできません。(errno 27)")
        .arg(QDir::toNativeSeparators(path));
}

class ExcelAddAtLimit : public ForecastScreen {
protected:
    // The company with kAssets assets.
    void openCompany() override
    {
        OpenFixturesCompany(m_frame, m_dir.path(), QStringLiteral("予定"));
        ASSERT_TRUE(AppData().isCompanyOpen());
        addAssets(kAssets);
    }

    // count assets of one account, 定額法 5 years: a forecast sheet whose
    // text is many times the size of its packed workbook.
    static void addAssets(int count)
    {
        std::vector<FixtureAsset> assets;
        for (int code = 1; code <= count; ++code)
            assets.push_back({code, QStringLiteral("備品%1").arg(code), 100000.0 + code});
        AddFixtureAssets(assets);
    }

    static constexpr int kAssets = 300;
};

} // namespace

// 追加 to the program's own workbook with the limit just above the
// workbook (its copy fits, nothing larger does) and at twice its size
// (the packed result would fit, but not the new sheet's text the library
// writes through a file of its own first).
TEST_F(ExcelAddAtLimit, TheWorkbookIsNamedAndSaidNotToGrow)
{
    const QString own = m_dir.file(QStringLiteral("予定表.xlsx"));
    const QByteArray before = NewWorkbook(m_screen, own);
    ASSERT_FALSE(before.isEmpty());
    struct Case {
        const char *name;
        int modeButton; // 2486 追加
        rlim_t limit;
    };
    const Case cases[] = {
        {"追加, limit just above the workbook", 2486, rlim_t(before.size()) + 1},
        {"追加, limit below the new sheet's text", 2486, rlim_t(before.size()) * 2},
    };
    const EnglishLocale english;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessageBoxes boxes;
        m_opened.clear();
        {
            FileGrowthLimit small(c.limit);
            ExportWorkbookWithF6(m_screen, c.modeButton, own);
        }
        ASSERT_EQ(boxes.count(), 1);
        const QString text = boxes.shown()[0].text;
        EXPECT_EQ(text, CannotGrow(own));
        EXPECT_EQ(ReadFileBytes(own), before) << "the workbook changed";
        EXPECT_TRUE(m_opened.isEmpty());
    }
}

namespace {

// The forecast screen in the child run only: the test's first run just
// starts that child.
class ExcelAddUnderShellLimit : public ForecastScreen {
protected:
    void SetUp() override
    {
        if (InChildRun())
            ForecastScreen::SetUp();
    }
    void TearDown() override
    {
        if (InChildRun())
            ForecastScreen::TearDown();
    }
};

} // namespace

// 追加 under a file-size limit as a shell sets it (ulimit -f), the signal
// the limit raises left as such a start leaves it: the program, run afresh,
// lives on, names the workbook and says it cannot grow, and the workbook is
// byte for byte as it was.
TEST_F(ExcelAddUnderShellLimit, TheProgramLivesAndNamesTheWorkbook)
{
    if (!InChildRun()) {
        EXPECT_TRUE(RunCurrentTestInChild());
        return;
    }
    const QString own = m_dir.file(QStringLiteral("予定表.xlsx"));
    const QByteArray before = NewWorkbook(m_screen, own);
    ASSERT_FALSE(before.isEmpty());
    ScriptedMessageBoxes boxes;
    {
        FileSizeLimit limit(rlim_t(before.size()) + 1);
        ExportWorkbookWithF6(m_screen, 2486, own);
    }
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.shown()[0].text, CannotGrow(own));
    EXPECT_TRUE(ReadFileBytes(own) == before) << "the workbook changed";
}
