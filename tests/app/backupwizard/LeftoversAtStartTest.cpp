// SPDX-License-Identifier: GPL-3.0-or-later
// What a write killed in the middle leaves, and the next start of the
// program clearing it. A copy of this test program runs the real restore,
// the real 追加 of sheets to a workbook or the real repair of a damaged
// profile over and over, and is killed with SIGKILL while the safe writer's
// hidden file is beside its target; then the program starts as a user
// starts it, and what the killed copy left is gone while the user's files
// of like names, another program's folders and the file in place stay.
#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "../../appui/AppUiTestSupport.h"
#include "../../platform/file/TestChild.h"
#include "company/BackupRestore.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/excel/Excel.h"
#include "platform/file/Leftovers.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "support/CompanyFixture.h"
#include "support/TempFolderSet.h"
#include "support/TestSupport.h"

namespace {

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A company file large enough that copying it into place takes a while.
QString largeCompany(const QString &folder)
{
    const QString base = MakeCompanyFile(folder, QStringLiteral("会社"));
    DaoDatabase db;
    db.Open(base + QStringLiteral(".ma1"));
    db.ExecuteRaw(QStringLiteral("CREATE TABLE Padding (b BLOB)"));
    db.ExecuteRaw(QStringLiteral("INSERT INTO Padding VALUES (zeroblob(?))"), {16 * 1024 * 1024});
    db.Close();
    return base;
}

// A workbook of some megabytes (long texts that pack poorly), made as the
// program makes one.
void largeWorkbook(const QString &path)
{
    CExcel book(path, true);
    ASSERT_TRUE(book.Open());
    ASSERT_TRUE(book.SelectSheet(1));
    quint32 x = 12345;
    for (int row = 1; row <= 200; ++row) {
        QString text(30000, u' ');
        for (QChar &ch : text) {
            x = x * 1103515245u + 12345u;
            ch = QChar(u'A' + (x >> 16) % 52 + ((x >> 16) % 52 >= 26 ? 6 : 0));
        }
        ASSERT_TRUE(book.SetCell(CExcel::CellName(1, row), text));
    }
    ASSERT_TRUE(book.SaveAndClose());
}

// A profile of many values with a section header that lost its bracket.
QByteArray damagedProfile()
{
    QByteArray bytes = "[DATA\nMaxWindow=1\n[WindowPostion]\n";
    for (int i = 0; i < 4000; ++i)
        bytes += "TVRSisanPropertyView_Column" + QByteArray::number(i) + "=" + QByteArray::number(i * 7) + "\n";
    return bytes;
}

struct Kill {
    const char *kind;
    // Prepares the folder (data) for the child; the file the child writes.
    std::function<QString(const QString &data)> prepare;
    // The safe writer's hidden file and the work folder the child leaves.
    QRegularExpression hidden;
    QRegularExpression workFolder;
};

// The record of a write to a folder the start does not sweep.
const QRegularExpression kRecord(QStringLiteral("^\\.tavro-unfinished-[A-Za-z0-9]{6}$"));

const QRegularExpression kAnyWorkFolder(QStringLiteral("^tavro-[a-z-]+-\\d+-\\d+-[A-Za-z0-9]{6}$"));

} // namespace

// The child: with TAVRO_TEST_CHILD set, repeats the write of its kind
// until it is killed. Without it, nothing.
TEST(LeftoversAtStart, WriterChild)
{
    if (!qEnvironmentVariableIsSet("TAVRO_TEST_CHILD"))
        GTEST_SKIP() << "run by the leftover tests";
    TestApp();
    SetMessageBoxHandler([](const QString &, const QString &, unsigned flags) {
        return (flags & 0xF) == MB_YESNO ? IDYES : IDOK;
    });
    CExcel::SetOpenHook([](const QString &) {});
    const QString kind = qEnvironmentVariable("TAVRO_CHILD_KIND");
    const QString target = qEnvironmentVariable("TAVRO_CHILD_TARGET");
    if (!qEnvironmentVariable("TAVRO_CHILD_PROFILE").isEmpty())
        CProfile::SetProfileFile(qEnvironmentVariable("TAVRO_CHILD_PROFILE"));
    const QString data = QFileInfo(target).absolutePath();
    const QByteArray damaged = kind == QStringLiteral("profile") ? damagedProfile() : QByteArray();
    std::printf("LOOPING\n");
    std::fflush(stdout);
    for (int round = 1;; ++round) {
        if (kind == QStringLiteral("restore")) {
            RestoreFromCabinet(qEnvironmentVariable("TAVRO_CHILD_CABINET"), data);
        } else if (kind.startsWith(QStringLiteral("workbook"))) {
            CExcel book(target);
            if (book.Open() && book.AddSheet(book.GetSheetCount() + 1)) {
                book.SetSheetName(QStringLiteral("追加%1").arg(round));
                book.SetCell(QStringLiteral("A1"), QStringLiteral("追加"));
                book.SaveAndClose();
            }
        } else {
            QFile file(target);
            if (file.open(QIODevice::WriteOnly))
                file.write(damaged);
            file.close();
            CProfile::SetProfileFile(target);
            CProfile profile;
        }
    }
}

// Each write killed in the middle (its hidden file beside the target and
// its work folder in the temporary folder both there), and the next start.
TEST(LeftoversAtStart, WhatAKilledWriteLeftIsGoneAfterTheNextStart)
{
    const Kill kills[] = {
        {"restore",
         [](const QString &data) {
             const QString base = largeCompany(data);
             QDir().mkpath(data + QStringLiteral("/backup"));
             ScriptedMessageBoxes boxes;
             EXPECT_EQ(BackupToCabinet(data + QStringLiteral("/backup"), base, QDateTime(QDate(2026, 12, 16), QTime(3, 0))), 1);
             return base + QStringLiteral(".ma1");
         },
         QRegularExpression(QStringLiteral("^\\.会社\\.ma1\\.tavro-[A-Za-z0-9]{6}$")),
         QRegularExpression(QStringLiteral("^tavro-restore-\\d+-\\d+-[A-Za-z0-9]{6}$"))},
        {"workbook",
         [](const QString &data) {
             const QString book = data + QStringLiteral("/集計.xlsx");
             largeWorkbook(book);
             return book;
         },
         QRegularExpression(QStringLiteral("^\\.集計\\.xlsx\\.tavro-[A-Za-z0-9]{6}$")),
         QRegularExpression(QStringLiteral("^tavro-xlsx-\\d+-\\d+-[A-Za-z0-9]{6}$"))},
        // A workbook where the user keeps it, away from the folders the
        // start sweeps: the record of the unfinished write leads there.
        {"workbook elsewhere",
         [](const QString &data) {
             const QString book = data + QStringLiteral("/帳票/集計.xlsx");
             QDir().mkpath(QFileInfo(book).path());
             largeWorkbook(book);
             return book;
         },
         QRegularExpression(QStringLiteral("^\\.集計\\.xlsx\\.tavro-[A-Za-z0-9]{6}$")),
         QRegularExpression(QStringLiteral("^tavro-xlsx-\\d+-\\d+-[A-Za-z0-9]{6}$"))},
        {"profile", [](const QString &data) { return data + QStringLiteral("/profile.ini"); },
         QRegularExpression(QStringLiteral("^\\.profile\\.ini(\\.damaged-[0-9-]+)?\\.tavro-[A-Za-z0-9]{6}$")),
         QRegularExpression(QStringLiteral("^tavro-profile(-repair)?-\\d+-\\d+-[A-Za-z0-9]{6}$"))},
    };
    // Workbooks are not shown.
    const CExcel::OpenHook shown = CExcel::SetOpenHook([](const QString &) {});
    for (const Kill &k : kills) {
        SCOPED_TRACE(k.kind);
        TestDir dir;
        const QString data = dir.path();
        // The profile of the case; the test program's own profile work
        // folder made now, before the temporary folder is changed below, as
        // it lives as long as the program.
        CProfile::SetProfileFile(dir.file(QStringLiteral("profile.ini")));
        CProfile().GetProfileInt(QStringLiteral("DATA"), QStringLiteral("MaxWindow"), 0);
        const QString temp = dir.file(QStringLiteral("tmp"));
        ASSERT_TRUE(QDir().mkpath(temp));
        const QString target = k.prepare(data);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        // Where the writes leave their hidden files: beside the target.
        const QString beside = QFileInfo(target).absolutePath();

        // Killed while the hidden file is there; a kill that comes after
        // the write ended is tried again.
        QStringList hidden;
        for (int attempt = 0; attempt < 20 && hidden.isEmpty(); ++attempt) {
            TestChild child(QStringLiteral("LeftoversAtStart.WriterChild"),
                            {{QStringLiteral("TAVRO_CHILD_KIND"), QString::fromLatin1(k.kind)},
                             {QStringLiteral("TAVRO_CHILD_TARGET"), target},
                             {QStringLiteral("TAVRO_CHILD_CABINET"), data + QStringLiteral("/backup/会社_20261216030000.cab")},
                             // The 追加 remembers its writes where the profile is.
                             {QStringLiteral("TAVRO_CHILD_PROFILE"),
                              QLatin1String(k.kind).startsWith(QLatin1String("workbook")) ? dir.file(QStringLiteral("profile.ini")) : QString()},
                             {QStringLiteral("TMPDIR"), temp},
                             {QStringLiteral("HOME"), temp},
                             {QStringLiteral("XDG_CONFIG_HOME"), temp}});
            ASSERT_TRUE(child.Started());
            ASSERT_TRUE(child.WaitForLine("LOOPING", 60000)) << child.Output().toStdString();
            ASSERT_TRUE(WaitForName(beside, k.hidden, 120000)) << child.Output().toStdString();
            child.Kill();
            hidden = MatchingNames(beside, k.hidden);
        }
        ASSERT_FALSE(hidden.isEmpty()) << "no kill came in the middle of the write";
        const QStringList workFolders = MatchingNames(temp, k.workFolder);
        ASSERT_FALSE(workFolders.isEmpty()) << entries(temp).join(u' ').toStdString();
        const QByteArray targetBytes = ReadFileBytes(target);

        // Beside them: the user's files of like names, a folder of an old
        // release, another program's, and one of a program that runs.
        const QStringList userFiles = {QStringLiteral(".") + QFileInfo(target).fileName() + QStringLiteral(".backup"),
                                       QFileInfo(target).fileName() + QStringLiteral(".tavro-Ab3dE9")};
        for (const QString &f : userFiles)
            WriteFileBytes(QDir(beside).filePath(f), "user's own\n");
        // The record of the unfinished write, where the profile is.
        if (beside != data) {
            EXPECT_FALSE(MatchingNames(data, kRecord).isEmpty()) << entries(data).join(u' ').toStdString();
        }
        for (const QString &f : {QStringLiteral("tavro-xlsx-Ab3dE9"), QStringLiteral("tavro-restore-notes"), QStringLiteral("other-1-2-Ab3dE9")})
            ASSERT_TRUE(QDir().mkpath(QDir(temp).filePath(f)));
        QTemporaryDir running(QDir(temp).filePath(WorkFolderName(QStringLiteral("pdf"))));
        ASSERT_TRUE(running.isValid());
        const QStringList dataBefore = entries(beside);
        const QStringList tempBefore = entries(temp);

        {
            TempFolderSet tmp(temp);
            ScriptedMessageBoxes boxes;
            StartedProgram program(dir);
        }

        const QStringList dataAfter = entries(beside);
        const QStringList tempAfter = entries(temp);
        for (const QString &name : dataBefore) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(dataAfter.contains(name),
                      !hidden.contains(name) && !k.hidden.match(name).hasMatch() && !kRecord.match(name).hasMatch());
        }
        for (const QString &name : tempBefore) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(tempAfter.contains(name), !kAnyWorkFolder.match(name).hasMatch() || name == QFileInfo(running.path()).fileName());
        }
        EXPECT_TRUE(MatchingNames(beside, k.hidden).isEmpty());
        EXPECT_TRUE(MatchingNames(data, kRecord).isEmpty());
        if (QStringLiteral("profile") != QLatin1String(k.kind)) {
            EXPECT_EQ(ReadFileBytes(target), targetBytes) << "the file in place is as the kill left it";
        }
    }
    CExcel::SetOpenHook(shown);
}
