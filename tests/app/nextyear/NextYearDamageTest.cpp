// SPDX-License-Identifier: GPL-3.0-or-later
// 次年度更新 from the menu of the started program when the file the next
// year's file is made of has a damaged page that neither the open nor the
// update's steps read: the update stops, installs nothing, changes no file
// and says which file is damaged.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "NextYearFixture.h"
#include "support/FileHash.h"
#include "../../appui/AppUiTestSupport.h"

namespace {

// Every row of the company's tables. The operation log (and the counter of
// its entries) is left out: the menu logs its commands in the open file.
QString contentOf(const QString &file)
{
    QStringList names;
    {
        DaoDatabase db;
        db.Open(file, false, true);
        names = db.GetTableNames();
    }
    names.sort();
    QString out;
    for (const QString &t : names) {
        if (t == QStringLiteral("LOGDATA") || t == QStringLiteral("spare") || t.startsWith(QStringLiteral("MSys")))
            continue;
        out += t + u'\n' + TableDump(file, t) + u'\n';
    }
    return out;
}

// A table no step of the program knows, spread over many pages, whose
// root page is then made unreadable: only a read of that table (as a
// compaction makes) meets the damage.
void damageAnUnreadPage(const QString &file)
{
    qint64 root = 0, pageSize = 0;
    {
        DaoDatabase db;
        db.Open(file);
        db.ExecuteRaw(QStringLiteral("CREATE TABLE spare (x TEXT)"));
        db.BeginTrans();
        for (int i = 0; i < 300; ++i)
            db.ExecuteRaw(QStringLiteral("INSERT INTO spare VALUES (?)"), {QString(200, QChar(u'a' + i % 26))});
        db.CommitTrans();
        root = db.QueryValue(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'spare'")).toLongLong();
        pageSize = db.QueryValue(QStringLiteral("PRAGMA page_size")).toLongLong();
    }
    ASSERT_GT(root, 1);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek((root - 1) * pageSize));
    ASSERT_EQ(f.write(QByteArray(16, '\xee')), 16); // no b-tree page type
}

} // namespace

TEST(NextYearDamage, DamagedPageStopsTheUpdateAndNamesTheFile)
{
    struct Case {
        const char *name;
        bool damageNextYear; // an existing next year's file is updated (mode 1)
    };
    for (const Case c : {Case{"the closing year's file", false}, Case{"the existing next year's file", true}}) {
        SCOPED_TRACE(c.name);
        // The program's data (the account attributes the fixture reads).
        TestApp().options().programDir = QDir(TestDataDir()).absoluteFilePath(QStringLiteral(".."));
        NextYearCompany co(QStringLiteral("損傷"), 20240401, 20250331, false, true);
        co.addAssets({{10}, {20}});
        const QString next = co.folder() + QStringLiteral("株式会社テスト2026年3月期.ma1");
        TestDir dir;
        {
            CProfile::SetProfileFile(dir.file(QStringLiteral("profile.ini")));
            CProfile().WriteProfileString(QStringLiteral("DATA"), QStringLiteral("DataOldFile"), co.base);
        }
        StartedProgram program(dir);
        ASSERT_EQ(AppData().m_strDataPath, co.base);
        if (c.damageNextYear) {
            // A first update makes the next year's file; the closing
            // year's file is opened again for the second.
            ScriptedMessageBoxes boxes;
            WizardWalk walk;
            ASSERT_TRUE(RunMenuUpdate(walk));
            ASSERT_TRUE(QFile::exists(next));
            TestApp().mainFrame()->OpenCompanyPath(co.base);
            ASSERT_EQ(AppData().m_strDataPath, co.base);
        }
        const QString damaged = c.damageNextYear ? next : co.file();
        damageAnUnreadPage(damaged);
        if (::testing::Test::HasFatalFailure())
            return;
        const QStringList files = FolderFiles(co.folder());
        const QString current = contentOf(co.file());
        const QByteArray existing = FileSha256(next);

        ScriptedMessageBoxes boxes;
        WizardWalk walk;
        ASSERT_TRUE(RunMenuUpdate(walk));

        EXPECT_TRUE(walk.endText.startsWith(QStringLiteral("更新処理を中止しました。"))) << walk.endText.toStdString();
        ASSERT_EQ(boxes.count(), 1);
        const QString text = boxes.shown()[0].text;
        EXPECT_TRUE(text.contains(QStringLiteral("ファイル '%1' の一部が壊れている").arg(QDir::toNativeSeparators(damaged))))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral(".updating-"))) << text.toStdString();
        EXPECT_EQ(FolderFiles(co.folder()), files);
        EXPECT_EQ(contentOf(co.file()), current);
        EXPECT_EQ(FileSha256(next), existing);
        // The session goes on with the closing year's file.
        EXPECT_EQ(AppData().m_strDataPath, co.base);
    }
}
