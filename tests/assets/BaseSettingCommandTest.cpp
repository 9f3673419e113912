// SPDX-License-Identifier: GPL-3.0-or-later
// Command 35007 when the recalculation cannot be completed: the new
// settings, the recalculation and the register save are one change of the
// file, so a failure anywhere leaves settings and register as they were.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>

#include "AssetTestSupport.h"
#include "assets/BaseSettingData.h"
#include "assets/SisanDataList.h"
#include "assetscreens/BaseSettingCommand.h"
#include "assetscreens/TVRAlertDlg.h"
#include "assetscreens/TVRBaseSettingDlg.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"

namespace {

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "tests";
    static char *argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv); // lives until the process ends
}

// Changes the rounding of depreciation amounts and asks for the
// recalculation.
BaseSettingCommandHooks changeAndRecalculate()
{
    BaseSettingCommandHooks hooks;
    hooks.runSettings = [](CTVRBaseSettingDlg &dlg) {
        dlg.Control<QRadioButton>(6002)->click();
        dlg.OnOK();
        return dlg.result();
    };
    hooks.runAlert = [](CTVRAlertDlg &dlg) {
        dlg.Control<QPushButton>(CTVRAlertDlg::kIdRecalc)->click();
        return dlg.result();
    };
    return hooks;
}

struct FailedRecalculation : ::testing::Test {
    void SetUp() override
    {
        ensureApplication();
        AppData().m_companyInfo.westernCalendar = 0;
        CBaseSettingData &s = AppData().kihonSettei();
        s = CBaseSettingData();
        s.Kaikeikikan = 11; // not the period's 12: the recalculation would reset it
        s.TeiritsuTekiyou = 0;
        s.TeiritsuKaishibi = 20120401;
        ASSERT_TRUE(s.Write());
        // Two 定額法 assets, one with its life typed, one with the life of
        // its kind, in use from 2024-10-15.
        CSisanDataList list;
        list.SetTableName(CSisanDataList::kTableSisan);
        for (int seq = 1; seq <= 2; ++seq) {
            CSisanData *a = list.AddNew(seq);
            a->SetInt(SF_SISAN_CODE, seq);
            a->SetInt(SF_KANJOU_KAMOKU, 160);
            a->SetInt(SF_SYUTOKU_DATE, 20241015);
            a->SetInt(SF_KYOUYOU_DATE, 20241015);
            a->SetAmount(SF_SYUTOKU_KAGAKU, 1234567);
            a->SetInt(SF_SYOUKYAKU_HOUHOU, 1);
            a->SetFieldFlag(SF_SYOUKYAKU_HOUHOU, 1);
            a->SetInt(SF_TAIYOUNENSUU, 5);
            a->SetFieldFlag(SF_TAIYOUNENSUU, seq == 1 ? 1 : 0);
        }
        ASSERT_TRUE(list.Save());
    }
    void expectUnchanged(const QByteArray &settingsRows, const QByteArray &registerRows)
    {
        EXPECT_EQ(company.tableDump(QStringLiteral("基本設定")), settingsRows);
        EXPECT_EQ(company.tableDump(QStringLiteral("償却資産")), registerRows);
        EXPECT_EQ(AppData().kihonSettei().HasuuSyoukyakugaku, 0);
        EXPECT_EQ(AppData().kihonSettei().Kaikeikikan, 11);
    }
    AssetCompany company{20240401, 20250331};
};

} // namespace

// The register lost a column: the save fails with the engine's error after
// the settings were written within the same transaction.
TEST_F(FailedRecalculation, FailedSaveKeepsTheOldSettings)
{
    {
        DaoDatabase db;
        db.Open(company.dbFile());
        db.ExecuteRaw(QStringLiteral("ALTER TABLE \"償却資産\" DROP COLUMN data011"));
    }
    const QByteArray settingsRows = company.tableDump(QStringLiteral("基本設定"));
    const QByteArray registerRows = company.tableDump(QStringLiteral("償却資産"));
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(RunBaseSettingCommand(nullptr, changeAndRecalculate()));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("DAO Error 3265"))) << boxes.shown()[0].text.toStdString();
    expectUnchanged(settingsRows, registerRows);
}

// A useful-life table without its count or its rows fails the load; the
// recalculation then touches nothing instead of setting every life to 0.
TEST_F(FailedRecalculation, BrokenLifeTableTouchesNothing)
{
    TestDir data;
    const QDir shipped(TestDataDir());
    for (const QString &name : shipped.entryList({QStringLiteral("*ultbl*.bin"), QStringLiteral("sntbl*.bin")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(shipped.filePath(name), data.file(name)));
    AppData().m_strProgramDataDir = data.path() + QLatin1Char('/');
    const QByteArray settingsRows = company.tableDump(QStringLiteral("基本設定"));
    const QByteArray registerRows = company.tableDump(QStringLiteral("償却資産"));
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"four bytes", QByteArray("\x02\x00\x00\x00", 4)},
        {"all 0xFF", QByteArray(4096, char(0xff))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile table(data.file(QStringLiteral("ultbl00002.bin")));
        ASSERT_TRUE(table.open(QIODevice::WriteOnly | QIODevice::Truncate));
        table.write(c.bytes);
        table.close();
        ScriptedMessageBoxes boxes;
        EXPECT_FALSE(RunBaseSettingCommand(nullptr, changeAndRecalculate()));
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("耐用年数表を読み込めない")));
        expectUnchanged(settingsRows, registerRows);
    }
}
