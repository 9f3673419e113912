// SPDX-License-Identifier: GPL-3.0-or-later
// The store after a save of the program's own was killed in the middle: the
// company open reads every record as last saved, and the next save keeps
// them. A store that could not be read is told of once and never saved over.
#include <memory>
#include <tuple>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include "KilledJournalWrite.h"
#include "MyNumberFixture.h"
#include "mynumber/MyNumberData.h"
#include "mynumber/MyNumberSession.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"
#include "support/KilledWrite.h"
#include "support/WriteFaults.h"

namespace {

const char kSaveEnv[] = "TAVRO_TEST_KILLED_MYNUMBER_SAVE";

// The killed save: the company opened in the folder given, its store
// loaded, and a save that adds sixty employees' numbers, killed as it
// writes the store itself.
const bool kSaver = RegisterKilledWriter(kSaveEnv, [](const QString &folder) {
    MyNumberCompany::OpenCompanyIn(folder);
    CMyNumberData data;
    data.Load();
    for (int code = 100; code < 160; ++code) {
        auto r = std::make_unique<CMyNumberRec>();
        r->m_employeeCode = code;
        r->m_texts[0] = QStringLiteral("123456789018");
        r->m_texts[2] = QString(60, u'x');
        data.m_records.push_back(std::move(r));
    }
    KillWriterWhenFileGrows(AppData().m_strMyNumberDbPath);
    data.Save();
});

const char kFirstSaveEnv[] = "TAVRO_TEST_KILLED_FIRST_MYNUMBER_SAVE";

// The company's first 法人番号 saved where it has no store yet, killed
// while the save writes the new store's journal.
const bool kFirstSaver = RegisterKilledWriter(kFirstSaveEnv, SaveFirstCompanyNumberUntilKilled);

// Runs that save in the folder given, in a copy of this test program
// (the current test as its filter), until it is killed.
::testing::AssertionResult killFirstSave(const QString &folder)
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess writer;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QString::fromLatin1(kFirstSaveEnv), folder);
    writer.setProcessEnvironment(e);
    writer.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                 {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(test->test_suite_name()),
                                                              QLatin1String(test->name()))});
    if (!writer.waitForStarted(60000))
        return ::testing::AssertionFailure() << "the writer did not start";
    // A writer whose save ran whole ends at the end of its input.
    writer.closeWriteChannel();
    if (!writer.waitForFinished(120000)) {
        writer.kill();
        writer.waitForFinished(60000);
        return ::testing::AssertionFailure() << "the writer did not end";
    }
    if (writer.exitStatus() != QProcess::CrashExit)
        return ::testing::AssertionFailure() << "the save was not killed: " << writer.readAllStandardOutput().toStdString()
                                             << writer.readAllStandardError().toStdString();
    return ::testing::AssertionSuccess();
}

// (group, employee code, first text) of every record of a store.
using Records = std::vector<std::tuple<int, int, QString>>;

Records recordsOf(const CMyNumberData &data)
{
    Records out;
    for (int g = 0; g < 2; ++g)
        for (const auto &r : g == 0 ? data.m_records : data.m_records1)
            out.emplace_back(g, r->m_employeeCode, r->m_texts[0]);
    return out;
}

class MyNumberKilledSave : public MyNumberCompany {
protected:
    void SetUp() override
    {
        MyNumberCompany::SetUp();
        AppData().m_strMyNumberDir = dir.path();
        AppData().m_strLogDir = dir.path();
        store = AppData().m_strMyNumberDbPath;
        // The company's number, three employees' and another program's
        // record of group 1: five records.
        CMyNumberData data;
        data.SetCompanyNumber(QStringLiteral("123456789018"));
        for (int code : {7, 8, 9}) {
            auto r = std::make_unique<CMyNumberRec>();
            r->m_employeeCode = code;
            r->m_texts[0] = QStringLiteral("98765432101%1").arg(code);
            data.m_records.push_back(std::move(r));
        }
        auto other = std::make_unique<CMyNumberRec>();
        other->m_employeeCode = 7;
        other->m_texts[0] = QStringLiteral("another program's");
        data.m_records1.push_back(std::move(other));
        data.m_strPassword = QStringLiteral("pw");
        ASSERT_EQ(data.Save(), 1);
        ASSERT_EQ(SaveMyNumberPassword(&data), 1);
        saved = recordsOf(data);
        ASSERT_EQ(saved.size(), 5u);
        ASSERT_NO_FATAL_FAILURE(killSave());
    }
    void TearDown() override
    {
        CloseSideDatabases();
        MyNumberCompany::TearDown();
    }
    void killSave()
    {
        const QByteArray before = ReadFileBytes(store);
        ASSERT_TRUE(KillWriterMidWrite(kSaveEnv, dir.path(), store + QStringLiteral("-journal"), KillWhen::WriterGrowsFile));
        ASSERT_NE(ReadFileBytes(store), before) << "the kill came before the store was written";
    }
    long rowCount(const QString &table)
    {
        DaoDatabase db;
        db.Open(store, false, true);
        return db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
    }

    QString store;
    Records saved;
};

} // namespace

TEST_F(MyNumberKilledSave, TheOpenReadsEveryRecordAndTheNextSaveKeepsThem)
{
    ScriptedMessageBoxes boxes;
    OpenSideDatabases();
    CMyNumberData &data = MyNumberSession().store;
    EXPECT_FALSE(data.m_bUnread);
    EXPECT_EQ(recordsOf(data), saved);
    EXPECT_TRUE(MyNumberPasswordEquals(data.m_strPassword, QStringLiteral("pw")));
    EXPECT_EQ(boxes.count(), 0);

    data.m_log = &log;
    ASSERT_EQ(data.SetCompanyNumber(QStringLiteral("000000000000")), 1);
    ASSERT_EQ(data.Save(), 1) << data.m_strLastError.toStdString();
    EXPECT_EQ(rowCount(QStringLiteral("Number1")), 5);
    EXPECT_EQ(rowCount(QStringLiteral("Number2")), 5);
    CMyNumberData again;
    ASSERT_EQ(again.Load(), 1);
    Records expected = saved;
    std::get<2>(expected[0]) = QStringLiteral("000000000000");
    EXPECT_EQ(recordsOf(again), expected);
    EXPECT_FALSE(QFile::exists(store + QStringLiteral("-journal")));
}

// A store the open could not read: the interrupted save where the folder
// refuses the rollback, and a damaged file. The open says so once, naming
// the file; the number shows empty; neither a save of the number nor of the
// display password writes over the file.
TEST_F(MyNumberKilledSave, AStoreThatWasNotReadIsToldOnceAndNeverSavedOver)
{
    struct Case {
        const char *name;
        bool damaged;
        const char *toldOfIt; // in the message at the open
    } cases[] = {
        {"interrupted save, folder refuses writes", false, "中断"},
        {"damaged file", true, "読み込めませんでした"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.damaged) {
            QFile::remove(store + QStringLiteral("-journal"));
            QFile::remove(store);
            ASSERT_TRUE(QFile::copy(QStringLiteral(TAVRO_MYNUMBER_DATA_DIR "/mynumber-schema-damaged.mno"), store));
        }
        const QByteArray before = ReadFileBytes(store);
        // The killed save's lock file names no holder and may go; nothing
        // else comes or goes.
        auto files = [&] {
            static const QRegularExpression notLock(QStringLiteral("(?<!\\.lock)$"));
            return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(notLock);
        };
        const QStringList filesBefore = files();
        {
            std::unique_ptr<FrozenFolder> frozen;
            if (!c.damaged) {
                frozen = std::make_unique<FrozenFolder>(dir.path());
                if (!frozen->Frozen())
                    GTEST_SKIP() << frozen->WhyNot();
            }
            ScriptedMessageBoxes boxes;
            OpenSideDatabases();
            CMyNumberData &data = MyNumberSession().store;
            EXPECT_TRUE(data.m_bUnread);
            EXPECT_EQ(data.GetCompanyNumber(), QString());
            ASSERT_EQ(boxes.count(), 1);
            const QString told = boxes.shown().first().text;
            EXPECT_TRUE(told.contains(store)) << told.toStdString();
            EXPECT_TRUE(told.contains(QString::fromUtf8(c.toldOfIt))) << told.toStdString();

            data.m_log = &log;
            ASSERT_EQ(data.SetCompanyNumber(QStringLiteral("000000000000")), 1);
            EXPECT_EQ(data.Save(), 0);
            EXPECT_TRUE(data.m_strLastError.contains(store)) << data.m_strLastError.toStdString();
            data.m_strPassword = QStringLiteral("new");
            EXPECT_EQ(SaveMyNumberPassword(&data), 0);
            EXPECT_TRUE(data.m_strLastError.contains(store)) << data.m_strLastError.toStdString();
            EXPECT_EQ(boxes.count(), 1) << "told once";
        }
        EXPECT_TRUE(ReadFileBytes(store) == before) << "the store was written over";
        EXPECT_EQ(files(), filesBefore);
        CloseSideDatabases();
    }
}

class MyNumberKilledFirstSave : public MyNumberCompany {
protected:
    void SetUp() override
    {
        MyNumberCompany::SetUp();
        AppData().m_strMyNumberDir = dir.path();
        AppData().m_strLogDir = dir.path();
    }
    void TearDown() override
    {
        CloseSideDatabases();
        MyNumberCompany::TearDown();
    }
};

// The company's first 法人番号 登録 killed while the save wrote the new
// store's journal, and the company opened again (with no start between, as
// for a store the start does not look at): the store reads as it was made,
// with no number and nothing told, and the journal the engine would never
// play back is gone with the open. The next 登録 writes the number.
TEST_F(MyNumberKilledFirstSave, TheNextOpenRemovesTheUnfinishedJournal)
{
    const QString store = AppData().m_strMyNumberDbPath;
    ASSERT_TRUE(killFirstSave(dir.path()));
    ASSERT_TRUE(LeftAnUnfinishedJournal(store));
    const QByteArray made = ReadFileBytes(store);

    ScriptedMessageBoxes boxes;
    OpenSideDatabases();
    ASSERT_EQ(AppData().m_strMyNumberDbPath, store);
    CMyNumberData &data = MyNumberSession().store;
    EXPECT_FALSE(data.m_bUnread) << data.m_strLoadError.toStdString();
    EXPECT_EQ(data.GetCompanyNumber(), QString());
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_FALSE(QFile::exists(store + QStringLiteral("-journal")));
    EXPECT_EQ(ReadFileBytes(store), made);

    data.m_log = &log;
    ASSERT_EQ(data.SetCompanyNumber(QStringLiteral("123456789018")), 1);
    ASSERT_EQ(data.Save(), 1) << data.m_strLastError.toStdString();
    CMyNumberData again;
    ASSERT_EQ(again.Load(), 1);
    EXPECT_EQ(again.GetCompanyNumber(), QStringLiteral("123456789018"));
}
