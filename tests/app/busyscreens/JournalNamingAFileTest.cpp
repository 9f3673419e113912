// SPDX-License-Identifier: GPL-3.0-or-later
// A journal of the user's own beside the company that names, as the file
// of a write over several databases, some other file of the user's (a
// company folder copied from elsewhere with what stood beside it): played
// back at the open or at the next command, it never removes the file it
// names, not even another database's journal. The engine's own work files
// are the only files it removes that are not the companions of a database
// it opened.
#include <gtest/gtest.h>

#include <QFile>
#include <QtEndian>

#include "../assetscreens/ScreenTestSupport.h"
#include "app/MainFrame.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "support/TestSupport.h"

#include "CommandWatchingPipes.h"

namespace journal_naming_a_file {

constexpr int kCompanyInfoCommand = 32813;

QByteArray bigEndian(quint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

// The rollback journal of a write of a copy of file cut short, ending with
// the name of named as the file its write over several databases kept.
QByteArray journalNaming(const QString &file, const QString &folder, const QString &named)
{
    const QString copy = folder + QStringLiteral("/copy.ma1");
    EXPECT_TRUE(QFile::copy(file, copy));
    DaoDatabase db;
    db.Open(copy);
    db.ExecuteRaw(QStringLiteral("PRAGMA cache_size=4"));
    db.BeginTrans();
    db.ExecuteRaw(QStringLiteral("CREATE TABLE Scratch (b BLOB)"));
    db.ExecuteRaw(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 400) "
                                 "INSERT INTO Scratch SELECT zeroblob(3000) FROM n"));
    QByteArray journal = ReadFileBytes(copy + QStringLiteral("-journal"));
    db.Rollback();
    EXPECT_GT(journal.size(), 28);
    const QByteArray name = QFile::encodeName(named);
    quint32 sum = 0;
    for (const char c : name)
        sum += quint32(c);
    const quint32 pageSize = qFromBigEndian<quint32>(journal.constData() + 24);
    journal += bigEndian(0x40000000u / pageSize + 1) + name + bigEndian(quint32(name.size())) + bigEndian(sum) +
               QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    return journal;
}

TEST(JournalNamingAFile, PlayedAtTheOpenOrAtACommandItRemovesNothingItNames)
{
    // Any file, and another company's journal: a name ending as a
    // companion's does is no companion of the database being played.
    for (const char *namedName : {"notes.txt", "他社.ma1-journal"})
    for (const bool atTheOpen : {true, false}) {
        SCOPED_TRACE(atTheOpen ? "at the open" : "at a command");
        SCOPED_TRACE(namedName);
        ScreenCompany company;
        SaveAttributesAndAssets({{1, 160, 20240401, u"机", 100000, 1, 5}});
        const QString file = CompanyDbFile();
        const QString base = AppData().m_strDataPath;
        TestDir outside, forger;
        const QString named = outside.file(QString::fromUtf8(namedName));
        WriteFileBytes(named, "the user's notes\n");
        const QByteArray journal = journalNaming(file, forger.path(), named);
        if (atTheOpen) {
            ASSERT_TRUE(company.frame->CloseCompanyFile());
            WriteFileBytes(file + QStringLiteral("-journal"), journal);
            ScriptedMessageBoxes boxes({IDYES, IDYES});
            company.frame->OpenCompanyPath(base);
            Settle();
        } else {
            WriteFileBytes(file + QStringLiteral("-journal"), journal);
            int edits = 0;
            ChooseWatchingPipes(company.frame, kCompanyInfoCommand, {}, edits);
        }
        EXPECT_EQ(ReadFileBytes(named), QByteArray("the user's notes\n")) << "the file the journal named was removed";
        EXPECT_TRUE(AppData().isCompanyOpen());
    }
}

} // namespace journal_naming_a_file
