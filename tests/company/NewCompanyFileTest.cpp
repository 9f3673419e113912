// SPDX-License-Identifier: GPL-3.0-or-later
// Making a new company file from a template: names, folders, the file
// itself, the copy of another company's accounts, and what a failure leaves.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/file/Leftovers.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"

#include "support/CompanyFixture.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "company/NewCompanyFile.h"
#include "session/TVRDatabase.h"
#include "dbschema/TableCopier.h"
#include "support/FileGrowthLimit.h"
#include "support/KilledWrite.h"
#include "support/TestSupport.h"

namespace
{

// A session with no company, the test data folder and a template folder.
class NewCompanyFileTest : public ::testing::Test
{
protected:
    // Lays out what the tests share: a session whose record describes the new company, and a
    // template folder with one usable template. CreateNewCompanyFile is given no record as an
    // argument; the tests expect the one filled in here to end up in the new file.
    void SetUp() override
    {
        ResetSession();
        // QDir::absolutePath returns the folder without a trailing slash, so one is added.
        AppData().m_strProgramDataDir = QDir(TestDataDir()).absolutePath() + QLatin1Char('/');
        QDir(dir.path()).mkdir(QStringLiteral("templates"));
        templates = dir.file(QStringLiteral("templates"));
        CTableCopier::SetTemplateFolder(templates);
        // The template: a small company file under the template's name.
        const QString t = MakeCompanyFile(templates, QStringLiteral("tmp"));
        // MakeCompanyFile returns the path without its extension, hence the added ".ma1". The new
        // name is the one TemplateForTheChoices expects for account system 10 with the other three
        // choices at 0, which matches the record set below.
        QFile::rename(t + QStringLiteral(".ma1"), templates + QStringLiteral("/KN10R3.mdb"));
        // A reference, not a copy: the assignments below must land in the session itself.
        CompanyInfo &rec = AppData().m_companyInfo;
        rec.clear();
        // The six characters take 12 bytes in Shift-JIS, so the name fits the 41-byte field uncut.
        sjis::toFixedField(QStringLiteral("株式会社新規"), rec.companyName, 41);
        rec.periodStart = 20250401;
        rec.periodEnd = 20260331;
        rec.termNumber = 1;
        rec.accountSystem = 10;
        rec.taxAccounting = 2;
    }
    // The template folder is set through a static call and is not tied to this fixture object, so
    // it is reset here; otherwise a later test would still point at this test's folder.
    void TearDown() override { CTableCopier::SetTemplateFolder(QString()); }

    // Returns bare file names from this one folder, without descending into subfolders.
    // QDir::Hidden is needed because names with a leading dot count as hidden on Unix, and without
    // it the list would be empty even when a build file was left behind.
    QStringList leftovers(const QString &folder) const
    {
        return QDir(folder).entryList({QStringLiteral(".tavro-new-*")}, QDir::Files | QDir::Hidden);
    }

    TestDir dir;
    QString templates;
    // As a member it is in place before SetUp runs and for the whole test, so a test can check
    // that no message box was shown.
    ScriptedMessageBoxes boxes;
};

// Reads the company name of a file's record.
QString storedName(const QString &file)
{
    CompanyInfo rec;
    // The result of the read below is not checked, so the record is cleared first rather than
    // decoded from whatever the stack held.
    rec.clear();
    ReadCompanyInfo(file, &rec);
    return sjis::decode(rec.companyName, 41);
}

} // namespace

TEST(NewCompanyNames, GeneratedFileName)
{
    // With the era display, 4 gives the letter R, 3 gives H and -1 gives no letter at all. The
    // last case also passes era 4, but the Western flag wins and the year stands alone: 2024年3月期.
    struct Case {
        const char *name;
        bool western;
        int era, year, month;
        const char *expected;
    } cases[] = {
        {"era display", false, 4, 6, 3, "株式会社サンプルR6年3月期"},
        {"Heisei", false, 3, 30, 12, "株式会社サンプルH30年12月期"},
        {"no era chosen", false, -1, 6, 3, "株式会社サンプル6年3月期"},
        {"Western display", true, 4, 2024, 3, "株式会社サンプル2024年3月期"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            GenerateCompanyFileName(QStringLiteral("株式会社サンプル"), c.western, c.era, c.year, c.month),
            QString::fromUtf8(c.expected));
    }
}

TEST(NewCompanyNames, TemplateForTheChoices)
{
    // The first letters follow kojin (KN for 0, KK for 1) and the digits follow the account
    // system, though not one to one: 0 and 1 both give 01, and with kojin set 15 and 19 both give
    // 13. The ending goes from R3 to K4 when kana and four are both set.
    struct Case {
        int kojin, system, kana, four;
        const char *expected;
    } cases[] = {
        {0, 10, 0, 0, "KN10R3.mdb"}, {1, 15, 1, 1, "KK13K4.mdb"},
        {0, 1, 0, 0, "KN01R3.mdb"},  {0, 0, 0, 0, "KN01R3.mdb"}, // copy-source company: account system 0
        {1, 19, 0, 0, "KK13R3.mdb"}, {0, 12, 1, 1, "KN12K4.mdb"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        CompanyInfo rec;
        rec.clear();
        rec.kojinFlag = uint8_t(c.kojin);
        rec.accountSystem = uint8_t(c.system);
        rec.searchKeyKana = uint8_t(c.kana);
        rec.fourDigitCodes = uint8_t(c.four);
        // Just the file name is compared, so the case table does not depend on where the template
        // folder is.
        EXPECT_EQ(QFileInfo(NewCompanyTemplatePath(rec)).fileName(), QString::fromUtf8(c.expected));
    }
}

TEST(NewCompanyNames, TargetStaysInsideTheChosenFolder)
{
    TestDir dir;
    // Both kinds of separator become underscores, so "a/b\c" gives "a_b_c", and a name that climbs
    // upwards is flattened into a single component. The company name is treated the same way when
    // it names a folder: ".." becomes "_". In the last case the escape \x01 ends before the "n",
    // which is no hex digit, so exactly one control character is replaced.
    struct Case {
        const char *fileName;
        const char *company;
        bool companyFolder;
        const char *expectedRelative;
    } cases[] = {
        {"テスト2025年3月期", "テスト", false, "テスト2025年3月期"},
        {"../../etc/evil", "テスト", false, "___etc_evil"},
        {"a/b\\c", "テスト", false, "a_b_c"},
        {"ok", "../up", true, "_up/ok"},
        {"ok", "..", true, "_/ok"},
        {"ctl\x01name", "テスト", false, "ctl_name"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fileName);
        const NewCompanyTarget t = ResolveNewCompanyTarget(dir.path(), QString::fromUtf8(c.fileName),
                                                           c.companyFolder, QString::fromUtf8(c.company));
        EXPECT_FALSE(t.folderFailed);
        EXPECT_EQ(t.basePath, dir.path() + QLatin1Char('/') + QString::fromUtf8(c.expectedRelative));
        // absolutePath is the parent of the target, so this also covers the company subfolder and
        // not just the file name.
        EXPECT_TRUE(QFileInfo(t.basePath).absolutePath().startsWith(dir.path()));
    }
}

TEST(NewCompanyNames, CompanyFolderMadeUsedOrFallenBack)
{
    TestDir dir;
    // Made when missing, used as it is the second time.
    NewCompanyTarget t =
        ResolveNewCompanyTarget(dir.path(), QStringLiteral("f"), true, QStringLiteral("会社"));
    EXPECT_FALSE(t.folderFailed);
    EXPECT_TRUE(QFileInfo(dir.file(QStringLiteral("会社"))).isDir());
    EXPECT_EQ(t.basePath, dir.file(QStringLiteral("会社/f")));
    // The chosen folder now ends in a slash, which must not be doubled in the result; the path has
    // to equal the one from the first call.
    t = ResolveNewCompanyTarget(dir.path() + QLatin1Char('/'), QStringLiteral("f"), true,
                                QStringLiteral("会社"));
    EXPECT_FALSE(t.folderFailed);
    EXPECT_EQ(t.basePath, dir.file(QStringLiteral("会社/f")));
    // A file in the way: the folder itself is used.
    QFile blocker(dir.file(QStringLiteral("塞ぐ")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    t = ResolveNewCompanyTarget(dir.path(), QStringLiteral("f"), true, QStringLiteral("塞ぐ"));
    // The failure is told through the flag alone: basePath is still filled in and names a place
    // directly under the chosen folder.
    EXPECT_TRUE(t.folderFailed);
    EXPECT_EQ(t.basePath, dir.file(QStringLiteral("f")));
}

TEST_F(NewCompanyFileTest, CreatesRecordAndModuleTablesFromTheTemplate)
{
    const QString base = dir.file(QStringLiteral("新規"));
    QString error;
    ASSERT_EQ(CreateNewCompanyFile(templates + QStringLiteral("/KN10R3.mdb"), base, QString(), &error),
              NewCompanyResult::Ok)
        << error.toStdString();
    const QString file = base + QStringLiteral(".ma1");
    ASSERT_TRUE(QFileInfo::exists(file));
    CompanyInfo back;
    back.clear();
    ReadCompanyInfo(file, &back);
    // Compares the whole record byte for byte, so a field lost or altered on the way from the
    // session to the file shows up, whichever it is.
    EXPECT_EQ(back.toBytes(), AppData().m_companyInfo.toBytes());
    DaoDatabase db;
    db.Open(file, false, true, CompanyConnectString());
    for (const char *t : {"勘定科目", "Data", "償却資産", "科目属性", "基本設定", "償却資産ログ"})
        EXPECT_TRUE(db.TableExists(QString::fromUtf8(t))) << t;
    // The template's accounts came along.
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [勘定科目]")).toInt(), 4);
    db.Close();
    EXPECT_TRUE(leftovers(dir.path()).isEmpty());
    // The template must be copied and not moved, since later companies are made from it too.
    EXPECT_TRUE(QFileInfo::exists(templates + QStringLiteral("/KN10R3.mdb")));
}

TEST_F(NewCompanyFileTest, ReplacesAnExistingFileWholly)
{
    const QString base = MakeCompanyFile(dir.path(), QStringLiteral("既存"), {3, QStringLiteral("旧会社")});
    {
        // The block closes this connection before the creation replaces the file. The extra table
        // is the marker: if the template were merged into the old file instead of taking its
        // place, 旧データ would still be there at the end.
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"), false, false);
        DaoFieldInfo f;
        f.name = QStringLiteral("メモ");
        f.type = dbLong;
        f.size = DaoTypeSize(dbLong, 0);
        db.CreateTable(QStringLiteral("旧データ"), {f});
    }
    ASSERT_EQ(CreateNewCompanyFile(templates + QStringLiteral("/KN10R3.mdb"), base, QString()),
              NewCompanyResult::Ok);
    EXPECT_EQ(storedName(base + QStringLiteral(".ma1")), QStringLiteral("株式会社新規"));
    DaoDatabase db;
    db.Open(base + QStringLiteral(".ma1"), false, true);
    EXPECT_FALSE(db.TableExists(QStringLiteral("旧データ")));
}

TEST_F(NewCompanyFileTest, FailureLeavesNothingAndKeepsTheOldFile)
{
    const QString base = MakeCompanyFile(dir.path(), QStringLiteral("既存"), {3, QStringLiteral("旧会社")});
    const QString file = base + QStringLiteral(".ma1");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The full contents are kept, so the comparison after the failed creation catches even a
    // partial write to the old file.
    const QByteArray before = f.readAll();
    f.close();

    // A missing template: nothing is made.
    EXPECT_EQ(CreateNewCompanyFile(templates + QStringLiteral("/KK13K4.mdb"),
                                   dir.file(QStringLiteral("なし")), QString()),
              NewCompanyResult::TemplateMissing);
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("なし.ma1"))));

    // A damaged template: the creation fails, the old file stays as it was.
    QFile bad(templates + QStringLiteral("/KN11R3.mdb"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The file exists, so the check for a missing template lets it through, but its contents are
    // no database. The failure therefore comes later than in the case above and is reported as
    // Failed with an error text.
    bad.write(QByteArray(4096, 'x'));
    bad.close();
    QString error;
    EXPECT_EQ(CreateNewCompanyFile(bad.fileName(), base, QString(), &error), NewCompanyResult::Failed);
    EXPECT_FALSE(error.isEmpty());
    // Opening by name again reads whatever is at the path now, so a replaced file would be noticed
    // as well as a changed one.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    f.close();
    EXPECT_TRUE(leftovers(dir.path()).isEmpty());

    // A folder that does not exist cannot take the file.
    EXPECT_EQ(CreateNewCompanyFile(templates + QStringLiteral("/KN10R3.mdb"),
                                   dir.file(QStringLiteral("無い/x")), QString()),
              NewCompanyResult::NotWritable);
}

TEST_F(NewCompanyFileTest, CopySourceAccountsComeWithoutAmounts)
{
    // A copy source whose account tables carry amounts under the suite's names.
    const QString source = dir.file(QStringLiteral("元会社"));
    {
        DaoDatabase db;
        db.Create(source + QStringLiteral(".ma1"));
        // Builds one column description. The size matters for text columns, which are also the
        // only ones marked variable in length; the others leave it at 0 and DaoTypeSize works from
        // the type.
        auto field = [](const QString &name, int16_t type, int32_t size = 0) {
            DaoFieldInfo f;
            f.name = name;
            f.type = type;
            f.size = DaoTypeSize(type, size);
            f.attributes = type == dbText ? dbVariableField : dbFixedField;
            return f;
        };
        QList<DaoFieldInfo> k{
            field(QStringLiteral("ｺｰﾄﾞ"), dbText, 6),    field(QStringLiteral("勘定科目"), dbText, 60),
            field(QStringLiteral("繰越"), dbDouble),     field(QStringLiteral("借方金額"), dbDouble),
            field(QStringLiteral("貸方金額"), dbDouble), field(QStringLiteral("残高"), dbDouble)};
        // Adds three columns for each of twelve months, 36 in all, which with the six above makes
        // 42.
        for (int m = 1; m <= 12; ++m)
            k << field(QStringLiteral("借方金額%1").arg(m), dbDouble)
              << field(QStringLiteral("貸方金額%1").arg(m), dbDouble)
              << field(QStringLiteral("残高%1").arg(m), dbDouble);
        // The copy is taken before the flag column is added, so 補助科目 has 42 columns and 勘定科目 has
        // 43.
        QList<DaoFieldInfo> h = k;
        k << field(QStringLiteral("部門ﾌﾗｸﾞ"), dbByte);
        db.CreateTable(QStringLiteral("勘定科目"), k);
        db.CreateTable(QStringLiteral("補助科目"), h);
        for (const QString &t : {QStringLiteral("勘定科目"), QStringLiteral("補助科目")}) {
            DaoRecordset rs(&db);
            rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [%1]").arg(t));
            for (int row = 0; row < 2; ++row) {
                rs.AddNew();
                rs.SetFieldValue(0, QString::number(801 + row));
                rs.SetFieldValue(1, QStringLiteral("元科目%1").arg(row));
                // Columns 0 and 1 hold the code and the name; from 2 on each gets 10 plus its
                // index, so 12 up to 52 in the last column of 勘定科目. None is zero, so a value
                // carried over by mistake cannot pass for a cleared one, and 52 still fits the
                // byte column.
                for (int i = 2; i < rs.GetFieldCount(); ++i)
                    rs.SetFieldValue(i, 10 + i);
                rs.Update();
            }
        }
        db.Close();
    }
    const QString base = dir.file(QStringLiteral("写し"));
    ASSERT_EQ(CreateNewCompanyFile(templates + QStringLiteral("/KN10R3.mdb"), base, source),
              NewCompanyResult::Ok);
    DaoDatabase db;
    db.Open(base + QStringLiteral(".ma1"), false, true);
    for (const QString &t : {QStringLiteral("勘定科目"), QStringLiteral("補助科目")}) {
        SCOPED_TRACE(t.toStdString());
        DaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM [%1]").arg(t), dbReadOnly);
        int rows = 0;
        for (; !rs.IsEOF(); rs.MoveNext(), ++rows) {
            // The prefix occurs in the source's rows, which shows that the accounts came from
            // there and not from the template.
            EXPECT_TRUE(rs.GetFieldValue(1).toString().startsWith(QStringLiteral("元科目")));
            // Runs over every column after the name, so the flag 部門ﾌﾗｸﾞ is expected to be zero as
            // well as the amounts.
            for (int i = 2; i < rs.GetFieldCount(); ++i)
                EXPECT_EQ(rs.GetFieldValue(i).toDouble(), 0.0) << i;
        }
        // The source has two rows per table while the template's 勘定科目 has four, so a count of 2
        // means the template's accounts were replaced and not added to.
        EXPECT_EQ(rows, 2);
    }
}

// A copy source whose accounts cannot be read stops the creation with its
// name: the new company never starts with the template's chart in place
// of the one asked for, and a file in place stays as it was.
TEST_F(NewCompanyFileTest, ACopySourceThatCannotBeReadStopsTheCreation)
{
    const QString base = MakeCompanyFile(dir.path(), QStringLiteral("既存"), {3, QStringLiteral("旧会社")});
    const QByteArray before = ReadFileBytes(base + QStringLiteral(".ma1"));
    const QString notADatabase = dir.file(QStringLiteral("壊れた元"));
    WriteFileBytes(notADatabase + QStringLiteral(".ma1"), QByteArray(4096, 'x'));
    // One source has no file at all, the other has a file that is not a database. Both rounds aim
    // at the same target, so the second also relies on the first having left it untouched.
    for (const QString &source : {dir.file(QStringLiteral("無い元")), notADatabase}) {
        SCOPED_TRACE(source.toStdString());
        QString error;
        EXPECT_EQ(CreateNewCompanyFile(templates + QStringLiteral("/KN10R3.mdb"), base, source, &error),
                  NewCompanyResult::Failed);
        EXPECT_TRUE(error.contains(source + QStringLiteral(".ma1"))) << error.toStdString();
        EXPECT_EQ(ReadFileBytes(base + QStringLiteral(".ma1")), before);
        EXPECT_TRUE(leftovers(dir.path()).isEmpty());
    }
}

// A creation the file-size limit stops once the template is copied in:
// each refusal names the company file asked for, never the hidden file it
// was being built in, and nothing is left.
TEST_F(NewCompanyFileTest, ARefusalNamesTheFileAskedFor)
{
    const QString templ = templates + QStringLiteral("/KN10R3.mdb");
    const QString base = dir.file(QStringLiteral("新会社"));
    QString error;
    NewCompanyResult result = NewCompanyResult::Ok;
    {
        // The limit equals the template's size: the copy just fits, and the first write that makes
        // the file grow is refused. The block lifts the limit before the checks run.
        FileGrowthLimit limit{rlim_t(QFileInfo(templ).size())};
        result = CreateNewCompanyFile(templ, base, QString(), &error);
    }
    EXPECT_EQ(result, NewCompanyResult::Failed);
    // Told once, by the caller, as the cause of the failed creation.
    EXPECT_EQ(boxes.count(), 0) << boxes.shown().value(0).text.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral(".tavro-new-"))) << error.toStdString();
    EXPECT_TRUE(error.contains(base + QStringLiteral(".ma1"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral(".ma1")));
    EXPECT_TRUE(leftovers(dir.path()).isEmpty());
}

// A creation killed while it builds the new file leaves that file beside
// the target. The next start's sweep removes it: in the data folder, and
// in any other folder by the record of the build kept beside the profile.
TEST_F(NewCompanyFileTest, WhatAKilledCreationLeftGoesAtTheNextStart)
{
    // The test plays two parts. Run normally it is the parent, which starts its own program again
    // with this variable set; with the variable set it is the child, which gets killed during the
    // creation. The value is the target path without its extension.
    const char *const kTarget = "TAVRO_TEST_KILLED_NEW_COMPANY";
    if (qEnvironmentVariableIsSet(kTarget)) {
        // The creation, killed at the database engine's first write past
        // the template's size (the tables it adds).
        const QString base = qEnvironmentVariable(kTarget);
        // The target's folder is data or elsewhere, both directly under the parent's test folder,
        // so "../conf" leads to the same conf folder in either round. That is the folder the
        // parent later hands to the sweep.
        CProfile::SetProfileFile(QFileInfo(base).absolutePath() + QStringLiteral("/../conf/profile.ini"));
        const QString templ = templates + QStringLiteral("/KN10R3.mdb");
        KillWriterPastOffset(QFileInfo(templ).size());
        CreateNewCompanyFile(templ, base, QString());
        // Reached only if the creation returned without being killed. This is a normal exit, so
        // the parent's check for CrashExit fails instead of taking the run for a kill.
        std::_Exit(1); // not killed
    }
    const QString data = dir.file(QStringLiteral("data"));
    const QString conf = dir.file(QStringLiteral("conf"));
    ASSERT_TRUE(QDir().mkpath(conf));
    // Only data is passed to RemoveProgramLeftovers below. The file in elsewhere can be found just
    // through the record under conf.
    for (const QString &folder : {data, dir.file(QStringLiteral("elsewhere"))}) {
        SCOPED_TRACE(folder.toStdString());
        ASSERT_TRUE(QDir().mkpath(folder));
        const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kTarget), folder + QStringLiteral("/新会社"));
        child.setProcessEnvironment(env);
        // The link resolves to the running test program, and the filter limits the child to this
        // one test.
        child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                    {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(test->test_suite_name()),
                                                                 QLatin1String(test->name()))});
        ASSERT_TRUE(child.waitForFinished(120000));
        // QProcess reports CrashExit for a process ended by a signal, which is the proof that the
        // kill happened in the middle of the creation.
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAll().toStdString();
        // The file being built, with what the engine kept beside it.
        ASSERT_EQ(leftovers(folder).filter(QRegularExpression(QStringLiteral("^\\.tavro-new-\\w{6}\\.ma1$"))).size(), 1)
            << leftovers(folder).join(u' ').toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/新会社.ma1")));
        // The user's own file of a like name stays.
        WriteFileBytes(folder + QStringLiteral("/.tavro-new-mine.ma1.txt"), "mine");
        RemoveProgramLeftovers({data, conf});
        // The user's file also matches the pattern in leftovers, so it is listed here; the sweep
        // has to be stricter than that pattern and tell it from a build file, whose name is six
        // word characters followed by ".ma1" and nothing more.
        EXPECT_EQ(leftovers(folder), QStringList{QStringLiteral(".tavro-new-mine.ma1.txt")});
        EXPECT_EQ(ReadFileBytes(folder + QStringLiteral("/.tavro-new-mine.ma1.txt")), QByteArray("mine"));
    }
}
