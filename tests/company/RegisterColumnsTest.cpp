// SPDX-License-Identifier: GPL-3.0-or-later
// A register that lost a column of its layout gets it back at the open, so
// that its assets are loaded and saved field by field.
#include <gtest/gtest.h>

#include "company/CompanySession.h"
#include "assets/SisanData.h"
#include "assets/SisanDataList.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "support/CompanyFixture.h"
#include "support/TestSupport.h"

namespace {

// Opens a company file twice on the same base path, with the damage done in between. The first
// open lets the test store one asset in each of two register tables; the file is then closed and
// columns are dropped with plain SQL. The second open has to bring the columns back without
// showing a message box, after which each register must load, save and reload. The helper
// openFixture points the global session at the base path before opening, so closing and opening
// must alternate in that order.
int openFixture(const QString &base)
{
    CTavroAppData &app = AppData();
    app.m_strDataPath = base;
    g_szCompanyBasePath = base;
    app.m_companyInfo.clear();
    GetCompanyInfo(&app.m_companyInfo);
    return OpenCompanyFile(0);
}

double storedAmount(const QString &table, int field)
{
    // A fresh list reads the register again, so the amount returned is the one stored and not one
    // an earlier list still holds in memory.
    CSisanDataList list;
    list.SetTableName(table);
    EXPECT_TRUE(list.Load());
    // A register with no record or several gives -1, which no amount written in this test equals.
    return list.GetCount() == 1 ? list.GetAt(0)->GetAmount(field) : -1;
}

class RegisterColumns : public ::testing::Test {
protected:
    void SetUp() override { ResetSession(); }
    void TearDown() override { ResetSession(); }
    TestDir dir;
};

} // namespace

TEST_F(RegisterColumns, LostColumnsComeBackAtOpen)
{
    ScriptedMessageBoxes boxes;
    const QString base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("列"));
    ASSERT_EQ(1, openFixture(base));
    for (const QString &table : {CSisanDataList::kTableSisan, CSisanDataList::kTableKakoSisan}) {
        CSisanDataList list;
        list.SetTableName(table);
        CSisanData *a = list.AddNew(1);
        a->SetInt(SF_KANJOU_KAMOKU, 160);
        a->SetAmount(SF_SYUTOKU_KAGAKU, 1000000);
        a->SetAmount(SF_ASSYUKUMAE_SYUTOKU_KAGAKU, 500000);
        ASSERT_TRUE(list.Save());
    }
    // The session lets go of the file before a second connection changes its tables, and the next
    // openFixture is then a real open that meets the damaged layout.
    CloseCompanyFile();
    {
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"));
        for (const char *table : {"償却資産", "過去償却資産"})
            for (const char *column : {"data011", "data012", "data1101"})
                db.ExecuteRaw(QStringLiteral("ALTER TABLE \"%1\" DROP COLUMN %2")
                                  .arg(QString::fromUtf8(table), QLatin1String(column)));
    }

    ASSERT_EQ(1, openFixture(base));
    EXPECT_EQ(boxes.count(), 0) << boxes.shown().value(0).text.toStdString();
    for (const QString &table : {CSisanDataList::kTableSisan, CSisanDataList::kTableKakoSisan}) {
        SCOPED_TRACE(table.toStdString());
        {
            DaoDatabase db;
            db.Open(base + QStringLiteral(".ma1"), false, true);
            DaoFieldInfo info;
            for (const char *column : {"data011", "data012", "data1101"})
                EXPECT_TRUE(db.GetFieldInfo(table, QString::fromLatin1(column), &info)) << column;
            // The loop left info describing data1101, the last column asked for, so data011 is
            // looked up again before its type is compared.
            EXPECT_TRUE(db.GetFieldInfo(table, QStringLiteral("data011"), &info));
            EXPECT_EQ(info.type, dbDouble);
        }
        // The lost amounts are gone; the register saves and keeps new ones.
        {
            CSisanDataList list;
            list.SetTableName(table);
            ASSERT_TRUE(list.Load());
            ASSERT_EQ(list.GetCount(), 1);
            list.GetAt(0)->SetAmount(SF_SYUTOKU_KAGAKU, 2000000);
            EXPECT_TRUE(list.Save());
        }
        // 2000000 differs from the 1000000 stored before the columns were dropped, so an old value
        // that survived could not pass for the new one.
        EXPECT_EQ(storedAmount(table, SF_SYUTOKU_KAGAKU), 2000000);
    }
    EXPECT_EQ(boxes.count(), 0);
    CloseCompanyFile();
}
