// SPDX-License-Identifier: GPL-3.0-or-later
// A session with an open company whose personal-number and log files live
// in a temporary folder, and a private profile.
#pragma once

#include <gtest/gtest.h>

#include "mynumber/LogData2.h"
#include "platform/profile/Profile.h"
#include "platform/sjis/Sjis.h"
#include "session/AppData.h"
#include "support/TestSupport.h"

class MyNumberCompany : public ::testing::Test {
public:
    // The session of the company "テスト商店" with its files in folder.
    static void OpenCompanyIn(const QString &folder)
    {
        CProfile::SetProfileFile(folder + QStringLiteral("/profile.ini"));
        CTavroAppData &app = AppData();
        app.m_companyInfo.clear();
        sjis::toFixedField(QStringLiteral("テスト商店"), app.m_companyInfo.companyName, 41);
        app.m_companyInfo.kojinFlag = 1;
        app.m_strDataPath = folder + QStringLiteral("/company");
        app.m_strMyNumberDbPath = folder + QStringLiteral("/テスト商店.mno");
        app.m_strLogDbPath = folder + QStringLiteral("/テスト商店.log");
    }

protected:
    void SetUp() override
    {
        OpenCompanyIn(dir.path());
        log.m_userName = QStringLiteral("host1");
    }
    void TearDown() override
    {
        CTavroAppData &app = AppData();
        app.m_strDataPath.clear();
        app.m_strMyNumberDbPath.clear();
        app.m_strLogDbPath.clear();
        app.m_companyInfo.clear();
    }
    // (Flag, Comment) of every log entry, oldest first.
    std::vector<std::pair<QString, QString>> logEntries()
    {
        CLogData2List list;
        EXPECT_TRUE(list.Load());
        std::vector<std::pair<QString, QString>> out;
        for (const auto &r : list.rows())
            out.emplace_back(r->work, r->comment);
        return out;
    }
    TestDir dir;
    CLogData2List log;
};
