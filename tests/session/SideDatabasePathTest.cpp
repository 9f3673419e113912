// SPDX-License-Identifier: GPL-3.0-or-later
// The personal-number store beside a company (<会社名>.mno in its folder),
// as the company open reads it, when its path holds something else: a link
// to another company's store of the earlier layout (a symbolic link or a
// second name of the file), or a named pipe. Nothing is followed or
// written: the other store stays byte for byte, none of its numbers is
// read as this company's, and the one warning says what is at the path.
#include <gtest/gtest.h>

#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "company/CompanySession.h"
#include "mynumber/MyNumberCrypt.h"
#include "mynumber/MyNumberData.h"
#include "mynumber/MyNumberSession.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "support/CompanyFixture.h"
#include "support/OpenCompany.h"
#include "support/PipeWatchdog.h"
#include "support/TestSupport.h"

// Named, not anonymous: the test files of a program are compiled as one.
namespace side_database_path {

const QString kTitle = QStringLiteral("会社");
const QString kStoreName = QStringLiteral("株式会社テスト.mno");

// Another company's store of the earlier layout (its number tables without
// the group field Flag), holding that company's number.
void makeEarlierStore(const QString &path)
{
    CTavroAppData &app = AppData();
    const QString saved = app.m_strMyNumberDbPath;
    app.m_strMyNumberDbPath = path;
    CreateMyNumberDatabase();
    app.m_strMyNumberDbPath = saved;
    DaoDatabase db;
    db.Open(path);
    for (const QString &t : {QStringLiteral("Number1"), QStringLiteral("Number2")}) {
        QList<DaoFieldInfo> fields = db.GetFields(t);
        fields.removeLast();
        db.DeleteTable(t);
        db.CreateTable(t, fields);
    }
    const CMyNumberCrypt crypt;
    db.Execute(QStringLiteral("INSERT INTO Number1 ([従業員コード], Code_1) VALUES (-1, ?)"), {crypt.Encrypt("91234")});
    db.Execute(QStringLiteral("INSERT INTO Number2 ([従業員コード], Code_1) VALUES (-1, ?)"), {crypt.Encrypt("56789012")});
}

enum class Thing { Link, SecondName, Pipe };

TEST(SideDatabasePath, WhatIsNoStoreOfTheCompanyIsNeitherFollowedNorWritten)
{
    struct Case {
        const char *name;
        Thing thing;
    } cases[] = {
        {"a link to another company's store", Thing::Link},
        {"a second name of another company's store", Thing::SecondName},
        {"a named pipe", Thing::Pipe},
    };
    TestDir dir;
    const QString base = MakeCurrentCompanyFile(dir.path(), kTitle);
    const QString folder = dir.file(QStringLiteral("numbers"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + u'/' + kStoreName;
    const QString other = dir.file(QStringLiteral("other.mno"));
    ResetSession();
    makeEarlierStore(other);
    const QByteArray before = ReadFileBytes(other);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ResetSession();
        AppData().m_strMyNumberDir = folder;
        QFile::remove(path);
        const QByteArray name = QFile::encodeName(path), target = QFile::encodeName(other);
        QString found;
        switch (c.thing) {
        case Thing::Link:
            ASSERT_EQ(::symlink(target.constData(), name.constData()), 0);
            found = QStringLiteral("シンボリックリンク (→ %1)").arg(other);
            break;
        case Thing::SecondName:
            ASSERT_EQ(::link(target.constData(), name.constData()), 0);
            found = QStringLiteral("ほかの名前も持つファイル (ハードリンク)");
            break;
        case Thing::Pipe:
            ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
            found = QStringLiteral("名前付きパイプ (FIFO)");
            break;
        }
        PipeWatchdog watchdog({path});
        ScriptedMessageBoxes boxes;
        ASSERT_EQ(OpenCompanyAt(base), 1);
        EXPECT_EQ(AppData().m_strMyNumberDbPath, path);
        EXPECT_EQ(MyNumberSession().store.GetCompanyNumber(), QString()) << "another company's number was read";
        EXPECT_EQ(boxes.count(), 1);
        if (boxes.count() > 0) {
            EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("個人番号ファイル「%1」を読み込めませんでした。\n"
                                                            "ファイル '%1' を開けません。この場所には%2があります。")
                                                 .arg(path, found));
        }
        CloseCompanyFile();
        EXPECT_TRUE(ReadFileBytes(other) == before) << "the other company's store was written";
    }
    QFile::remove(path);
    ResetSession();
}

} // namespace side_database_path
