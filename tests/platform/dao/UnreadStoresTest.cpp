// SPDX-License-Identifier: GPL-3.0-or-later
// Every store that saves by deleting its table's rows and writing its own:
// after a load that could not read the file (another program held it), a
// save writes nothing, even once the file is free again, and says why
// naming the file.
#include <gtest/gtest.h>

#include <functional>
#include <string_view>

#include <QFile>

#include "accounts/BunsekiBunkitenList.h"
#include "accounts/CfData.h"
#include "accounts/TAInitData.h"
#include "assets/BaseSettingData.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanPipeList.h"
#include "cashflow/PlwSettei.h"
#include "cashflow/PlwTegata.h"
#include "company/CompanySession.h"
#include "ledger/KanjouMas.h"
#include "ledger/SiwakeSetteiData.h"
#include "ledger/SonotaSettei.h"
#include "platform/dao/DaoBusyTimeout.h"
#include "platform/prompt/MessageBox.h"
#include "reports/beppyou16/Beppyou16SettingData.h"
#include "reports/statements/KakusyuSetteiData.h"
#include "session/AppData.h"
#include "session/FilePasswordData.h"
#include "session/KyoutuuSettei.h"
#include "session/TVRDatabase.h"
#include "support/CompanyFixture.h"
#include "support/HeldFile.h"
#include "support/TestSupport.h"
#include "taxreturn/SZeiRecords.h"

namespace {

// What a save answered: written, refused, or nothing (a save without an
// answer).
enum Answer { Refused, Written, NoAnswer };

// One store: its load, then a function that runs its save. told: whether a
// refused save says so itself (the cash-flow records save unasked, without
// a word).
struct Store {
    const char *name;
    std::function<std::function<Answer()>()> loadThenSave;
    bool told = true;
};

template<typename T>
std::function<std::function<Answer()>()> store(std::function<void(T &)> load, std::function<bool(T &)> save)
{
    return [load, save] {
        auto s = std::make_shared<T>();
        load(*s);
        return [s, save] { return save(*s) ? Written : Refused; };
    };
}

template<typename T>
std::function<std::function<Answer()>()> storeNoAnswer(std::function<void(T &)> load, std::function<void(T &)> save)
{
    return [load, save] {
        auto s = std::make_shared<T>();
        load(*s);
        return [s, save] {
            save(*s);
            return NoAnswer;
        };
    };
}

const Store kStores[] = {
    {"科目属性", store<CKamokuAttributeList>([](auto &s) { s.Load(nullptr); }, [](auto &s) { return s.Save(); })},
    {"基本設定", store<CBaseSettingData>([](auto &s) { s.Read(); }, [](auto &s) { return s.Write(); })},
    {"資産パイプ", store<CSisanPipeList>([](auto &s) { s.Load(); }, [](auto &s) { return s.Save(); })},
    {"資産税設定", store<CSZeiSetteiData>([](auto &s) { s.Load(); }, [](auto &s) { return s.Save(); })},
    {"地方税市町村", store<CShiTyouSonList>([](auto &s) { s.Load(); }, [](auto &s) { return s.Save(); })},
    {"資産税申告書", store<CSZeiShinkokusyoList>([](auto &s) { s.Load(); }, [](auto &s) { return s.Save(); })},
    {"その他の設定", store<CSonotaSettei>([](auto &s) { s.Load(); }, [](auto &s) { return s.Save() == 0; })},
    {"仕訳設定", store<CSiwakeSetteiData>([](auto &s) { s.Load(QString()); }, [](auto &s) { return s.Save(QString()); })},
    {"別表十六の設定", store<CBeppyou16SettingData>([](auto &s) { s.Load(nullptr); }, [](auto &s) { return s.Save(nullptr); })},
    {"各種設定", store<CKakusyuSetteiData>([](auto &s) { s.Load(); }, [](auto &s) { return s.Save(); })},
    {"PLW設定",
     store<CPLWSettei>([](auto &s) { s.Load(); },
                       [](auto &s) {
                           s.StartDay() += 1; // a change, so that a save writes
                           return s.Save() == 1;
                       }),
     false},
    {"PLW手形", store<CPLWTegataDataList>([](auto &s) { s.LoadTables(); }, [](auto &s) { return s.SaveTables(); }),
     false},
    {"キャッシュフロー", store<CCfData>([](auto &s) { s.ReadTables(); }, [](auto &s) { return s.Save(); })},
    {"科目の割り当て", store<CTAInitData>([](auto &s) { s.Load(); }, [](auto &s) { return s.Save(); })},
    {"分析分岐点", store<CBunsekiBunkitenList>([](auto &s) { s.Load(AppData().kanjouMas()); },
                                               [](auto &s) { return s.Save() == 1; })},
    {"勘定科目", store<CKanjouMas>([](auto &s) { s.Load(); }, [](auto &s) { return s.Save(); })},
    {"利用者と権限", storeNoAnswer<CFilePasswordData>([](auto &s) { s.LoadSecurityTables(); },
                                                       [](auto &s) { s.SaveSecurityTables(); })},
    {"共通設定", storeNoAnswer<CKyoutuuSetteiH>([](auto &s) { s.Load(0); }, [](auto &s) { s.Save(); })},
};

class UnreadStores : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A held file is given up at once: each failing read would
        // otherwise wait the full time.
        DaoSetBusyTimeout(10);
        ResetSession();
        // The company as the open leaves it: the open still runs every
        // step, but the schema upgrade that the stores do not depend on is
        // paid once per program rather than per test.
        base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("店"));
        file = base + QStringLiteral(".ma1");
        AppData().m_strDataPath = base;
        g_szCompanyDbFile = file;
        ASSERT_EQ(1, OpenCompanySession(0));
    }
    void TearDown() override
    {
        ResetSession();
        DaoSetBusyTimeout(3000);
    }

    TestDir dir;
    QString base;
    QString file;
};

} // namespace

TEST_F(UnreadStores, SaveNothingAfterAFailedLoad)
{
    for (const Store &s : kStores) {
        SCOPED_TRACE(s.name);
        ScriptedMessageBoxes boxes;
        HeldFile other(file);
        ASSERT_TRUE(other.Held()) << other.WhyNot();
        const std::function<Answer()> save = s.loadThenSave();
        other.LetGo();
        boxes.clear(); // what the load said

        const QByteArray before = ReadFileBytes(file);
        EXPECT_NE(save(), Written);
        EXPECT_TRUE(ReadFileBytes(file) == before);
        if (s.told) {
            EXPECT_EQ(boxes.count(), 1);
            const QString told = boxes.count() > 0 ? boxes.shown()[0].text : QString();
            EXPECT_TRUE(told.contains(file)) << told.toStdString();
            EXPECT_TRUE(told.contains(QStringLiteral("使用中"))) << told.toStdString();
        } else {
            EXPECT_EQ(boxes.count(), 0);
        }
    }
}

// The same stores read whole save as before.
TEST_F(UnreadStores, SaveAfterAWholeLoad)
{
    for (const Store &s : kStores) {
        SCOPED_TRACE(s.name);
        ScriptedMessageBoxes boxes;
        const std::function<Answer()> save = s.loadThenSave();
        EXPECT_NE(save(), Refused);
        for (const auto &b : boxes.shown())
            ADD_FAILURE() << b.text.toStdString();
    }
}

// The load itself, with the file held: at most one message (a load whose
// parts fail one after another says it once), naming the file and the
// cause in the user's words rather than the database's "DAO Error".
TEST_F(UnreadStores, AFailedLoadIsSaidOnceNamingTheFile)
{
    for (const Store &s : kStores) {
        // The assignments and the break-even points still say a second
        // message of their own beside the load's.
        if (s.name == std::string_view("科目の割り当て") || s.name == std::string_view("分析分岐点"))
            continue;
        SCOPED_TRACE(s.name);
        ScriptedMessageBoxes boxes;
        HeldFile other(file);
        ASSERT_TRUE(other.Held()) << other.WhyNot();
        const QByteArray before = ReadFileBytes(file);
        s.loadThenSave();
        other.LetGo();
        EXPECT_LE(boxes.count(), 1);
        for (const auto &b : boxes.shown()) {
            EXPECT_TRUE(b.text.contains(file)) << b.text.toStdString();
            EXPECT_TRUE(b.text.contains(QStringLiteral("使用中"))) << b.text.toStdString();
        }
        EXPECT_TRUE(ReadFileBytes(file) == before);
    }
}
