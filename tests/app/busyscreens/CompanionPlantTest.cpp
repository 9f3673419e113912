// SPDX-License-Identifier: GPL-3.0-or-later
// Something put at the open company's journal name between two of the
// session's writes, then commands chosen from the menu (基本情報 confirmed,
// which writes the company's record after the operation log's row, and
// 勘定科目償却設定, which reads): a named pipe is not waited on, a link is
// not followed, another user's journal is not played into the company and
// another user's file is not removed. Each command says once what stands
// where (the journal, what it is and whose), in words; the company stays
// open as it was, with its lock, and works again once the thing has gone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include "../assetscreens/ScreenTestSupport.h"
#include "../../appui/AppUiTestSupport.h"
#include "app/MainFrame.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/file/OwnedPath.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "support/OtherUser.h"
#include "support/PipeWatchdog.h"
#include "support/TestSupport.h"

#include "CommandWatchingPipes.h"

namespace companion_plant {

constexpr int kCompanyInfoCommand = 32813, kKamokuAttributesCommand = 35008;

enum class Thing { Pipe, Link, OtherUsersJournal, OtherUsersFile };

struct Case {
    const char *name;
    Thing thing;
};

const Case kCases[] = {
    {"a named pipe", Thing::Pipe},
    {"a link to a file of the user's own", Thing::Link},
    {"another user's journal, ready to be played", Thing::OtherUsersJournal},
    {"another user's plain file", Thing::OtherUsersFile},
};

// The rollback journal of a write of a copy of file cut short: played into
// file, it puts in the copy's pages, with a table the company never had.
// Read while the copy's write is under way, its changed pages already
// written (the journal's header complete), then the write is undone.
QByteArray forgedJournal(const QString &file, const QString &folder)
{
    const QString copy = folder + QStringLiteral("/copy.ma1");
    EXPECT_TRUE(QFile::copy(file, copy));
    DaoDatabase db;
    db.Open(copy);
    db.ExecuteRaw(QStringLiteral("CREATE TABLE Forged (x TEXT)"));
    db.ExecuteRaw(QStringLiteral("INSERT INTO Forged VALUES ('another user''s')"));
    db.ExecuteRaw(QStringLiteral("PRAGMA cache_size=4"));
    db.BeginTrans();
    db.ExecuteRaw(QStringLiteral("UPDATE Forged SET x = x || '!'"));
    db.ExecuteRaw(QStringLiteral("CREATE TABLE Scratch (b BLOB)"));
    db.ExecuteRaw(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 400) "
                                 "INSERT INTO Scratch SELECT zeroblob(3000) FROM n"));
    const QByteArray journal = ReadFileBytes(copy + QStringLiteral("-journal"));
    db.Rollback();
    return journal;
}

struct Seen {
    bool exists = false;
    mode_t type = 0;
    uid_t owner = 0;
};

Seen seenAt(const QString &path)
{
    struct stat st {};
    Seen seen;
    seen.exists = ::lstat(QFile::encodeName(path).constData(), &st) == 0;
    seen.type = st.st_mode & S_IFMT;
    seen.owner = st.st_uid;
    return seen;
}

class CompanionPlant : public ::testing::Test {
protected:
    void SetUp() override
    {
        company = std::make_unique<ScreenCompany>();
        // A write of the session's before the plant.
        SaveAttributesAndAssets({{1, 160, 20240401, u"机", 100000, 1, 5}});
        file = CompanyDbFile();
        journal = file + QStringLiteral("-journal");
    }
    void TearDown() override { company.reset(); }

    // A command from the menu; the messages.
    QStringList choose(int command)
    {
        return ChooseWatchingPipes(company->frame, command, {journal}, edits);
    }

    std::unique_ptr<ScreenCompany> company;
    QString file, journal;
    TestDir outside;
    int edits = 0;
};

TEST_F(CompanionPlant, NothingAtTheJournalIsWaitedOnFollowedPlayedOrRemoved)
{
    const QString me = UserNameOf(::geteuid());
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        const bool otherUser = c.thing == Thing::OtherUsersJournal || c.thing == Thing::OtherUsersFile;
        if (otherUser && !WhyNoOtherUser().empty())
            continue;
        const QString target = outside.file(QStringLiteral("own.txt"));
        WriteFileBytes(target, "the user's own file\n");
        const QByteArray name = QFile::encodeName(journal);
        QString found;
        QByteArray planted;
        switch (c.thing) {
        case Thing::Pipe:
            ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
            found = QStringLiteral("ユーザー '%1' の名前付きパイプ (FIFO)").arg(me);
            break;
        case Thing::Link:
            ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), name.constData()), 0);
            found = QStringLiteral("ユーザー '%1' のシンボリックリンク (→ %2)").arg(me, target);
            break;
        case Thing::OtherUsersJournal:
        case Thing::OtherUsersFile: {
            const TestDir forger;
            planted = c.thing == Thing::OtherUsersFile ? QByteArray("another user's") : forgedJournal(file, forger.path());
            if (c.thing == Thing::OtherUsersJournal) {
                ASSERT_TRUE(planted.startsWith(QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8)))
                    << "no journal ready to be played";
            }
            WriteFileBytes(journal, planted);
            ASSERT_EQ(::chown(name.constData(), kOtherUserId, kOtherGroupId), 0);
            ASSERT_EQ(::chmod(name.constData(), 0644), 0);
            found = QStringLiteral("このファイルに書き込む権限のないユーザー '%1' のファイル").arg(UserNameOf(kOtherUserId));
            break;
        }
        }
        const Seen before = seenAt(journal);
        const QByteArray stored = ReadFileBytes(file);

        // A write (基本情報's record) and a read (a screen's rows): each says
        // once what stands where, in words.
        for (const int command : {kCompanyInfoCommand, kKamokuAttributesCommand}) {
            SCOPED_TRACE(command);
            const QStringList said = choose(command);
            EXPECT_EQ(said.size(), 1) << said.join(QStringLiteral("\n---\n")).toStdString();
            const QString text = said.value(0);
            EXPECT_TRUE(text.contains(QStringLiteral("'%1'").arg(QDir::toNativeSeparators(journal)))) << text.toStdString();
            EXPECT_TRUE(text.contains(found)) << text.toStdString();
            for (const char *raw : {"DAO Error", "(errno", "(SQLite"})
                EXPECT_FALSE(text.contains(QLatin1String(raw))) << text.toStdString();
        }
        EXPECT_TRUE(ReadFileBytes(file) == stored) << "the company file was written";
        const Seen after = seenAt(journal);
        EXPECT_TRUE(after.exists) << "removed";
        EXPECT_EQ(after.type, before.type);
        EXPECT_EQ(after.owner, before.owner);
        if (!planted.isEmpty()) {
            EXPECT_TRUE(ReadFileBytes(journal) == planted);
        }
        EXPECT_EQ(ReadFileBytes(target), QByteArray("the user's own file\n"));
        // The session goes on with its file and its lock.
        EXPECT_TRUE(AppData().isCompanyOpen());
        EXPECT_TRUE(ReadFileBytes(file + QStringLiteral(".lock")).contains('\t' + QByteArray::number(::getpid()) + '\t'));

        // Gone again: the same command works, with no message.
        ::unlink(name.constData());
        EXPECT_EQ(choose(kCompanyInfoCommand), QStringList());
    }
}

} // namespace companion_plant
