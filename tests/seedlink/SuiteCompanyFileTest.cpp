// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "dbschema/TableCopier.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"
#include "seedlink/SeedlinkCommon.h"
#include "seedlink/SeedlinkNewCompany.h"
#include "seedlink/SuiteCompanyFile.h"
#include "session/CompanyInfo.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"

using namespace seedlink;

namespace {

// Creates, replaces and edits company files in a temporary folder and reads the stored bytes back.
// One CompanyInfo record is spread over two databases: its first 176 bytes go to the .mk1, the
// rest to the .md1, and part() fetches either piece for comparison. ScriptedMessageBoxes must
// exist before a writer is called, because it holds the answers the writer gets and records what
// was asked. The template folder and the settings path are process-wide state, so small guard
// objects set them for one scope and undo that at its end. The fault tests run the same writers
// while the target cannot be written.
const QString kOverwrite = QStringLiteral("ファイルが存在します。上書きしますか？");

// The template company files are built into the folder above the data folder.
struct TemplatesBesideTheBuild {
    TemplatesBesideTheBuild()
    {
        // absoluteDir() gives the folder that contains the path, so /b/data yields /b. That holds
        // only while the path has no trailing slash; /b/data/ would yield /b/data itself.
        CTableCopier::SetTemplateFolder(QFileInfo(TestDataDir()).absoluteDir().absolutePath());
    }
    // Puts an empty folder in place, not the one set before, so two of these guards must not
    // overlap: the inner one would take the folder away from the outer.
    ~TemplatesBesideTheBuild() { CTableCopier::SetTemplateFolder(QString()); }
};

// Builds the record the tests start from. clear() runs first because only some of the fields are
// set here, and the tests compare the record's whole byte image with what is on disk.
CompanyInfo record(int code, int system = 10)
{
    CompanyInfo rec;
    rec.clear();
    rec.companyCode = code;
    sjis::toFixedField(QStringLiteral("テスト"), rec.companyName, 41);
    rec.periodStart = 20260401;
    rec.periodEnd = 20270331;
    rec.accountSystem = uint8_t(system);
    rec.taxAccounting = 2;
    // Lies in the part of the record that the .mk1 does not hold. TableRowsAreOneAfterAWrite
    // relies on it being nonzero to show that reading the .mk1 alone leaves the field at 0.
    rec.setting216 = 9;
    return rec;
}

// Returns the first column of the first row of 基本情報, or an empty array when the table has no row,
// so a lost record shows up as a failed comparison.
QByteArray part(const QString &file)
{
    DaoDatabase db;
    db.Open(file, false, true);
    // Declared after db and therefore destroyed before it, as the recordset holds a pointer to the
    // database.
    DaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM [基本情報]"), dbReadOnly);
    const QByteArray out = rs.IsEOF() ? QByteArray() : rs.GetFieldValue(0).toByteArray();
    return out;
}

// Opens a connection of its own for one query, so the answer comes from the file as the writer
// left it and no connection stays open into the next write.
QVariant value(const QString &file, const QString &sql)
{
    DaoDatabase db;
    db.Open(file, false, true);
    return db.QueryValue(sql);
}

// A company made without any question (none is expected).
void createQuietly(const QString &base, CompanyInfo *rec)
{
    ScriptedMessageBoxes boxes;
    // A fatal assertion leaves only this function. Callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE so that the test itself stops too.
    ASSERT_EQ(CreateSuiteCompany(base, rec, QString()), SuiteStoreResult::Stored);
    EXPECT_EQ(boxes.count(), 0);
}

// Hidden files are included so that a leftover with a leading dot would be noticed. Sorting by
// name fixes the order of the expected lists: .md1 comes before .mk1.
QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// Every file here has the same extension, so the kind must come from the content and the length.
TEST(SuiteCompanyFile, KindsOfCompanyFiles)
{
    TestDir dir;
    // The file is closed when the lambda returns, so its bytes are on disk before
    // ClassifyCompanyFile looks at them.
    auto write = [&](const char *name, const QByteArray &bytes) {
        QFile f(dir.file(QString::fromLatin1(name)));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    };
    QByteArray jet(400, '\0');
    // Overwrites 15 bytes with 15 characters, so the length stays 400. That is longer than the
    // old-format sample of 324 bytes, yet the expected kind is Other: the signature counts, not
    // only the size.
    jet.replace(4, 15, "Standard Jet DB");
    QByteArray sqlite("SQLite format 3");
    // The SQLite signature is 16 bytes including a closing zero, which the constructor leaves out
    // of the array, so it is appended by hand. The file is 15 + 1 + 10 = 26 bytes, far below 324,
    // and still counts as a database.
    sqlite.append('\0').append(QByteArray(10, 'a'));
    EXPECT_EQ(ClassifyCompanyFile(dir.file(QStringLiteral("none.mk1"))), CompanyFileKind::Missing);
    // 324 and 323 bytes are the two sides of the length border for the old format.
    EXPECT_EQ(ClassifyCompanyFile(write("old.mk1", QByteArray(324, 'r'))), CompanyFileKind::OldFormat);
    EXPECT_EQ(ClassifyCompanyFile(write("short.mk1", QByteArray(323, 'r'))), CompanyFileKind::Other);
    EXPECT_EQ(ClassifyCompanyFile(write("jet.mk1", jet)), CompanyFileKind::Other);
    EXPECT_EQ(ClassifyCompanyFile(write("db.mk1", sqlite)), CompanyFileKind::Database);
}

TEST(SuiteCompanyFile, CreatesBothFilesFromTheTemplate)
{
    TemplatesBesideTheBuild templates;
    TestDir dir;
    ScriptedMessageBoxes boxes;
    CompanyInfo rec = record(11);
    const QString base = dir.file(QStringLiteral("新会社"));
    ASSERT_EQ(CreateSuiteCompany(base, &rec, QString()), SuiteStoreResult::Stored);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(filesIn(dir.path()), (QStringList{QStringLiteral("新会社.md1"), QStringLiteral("新会社.mk1")}));
    const QString mk1 = base + QStringLiteral(".mk1"), md1 = base + QStringLiteral(".md1");
    // left(176) and mid(176) meet without gap or overlap, so the two comparisons together cover
    // the whole record.
    EXPECT_EQ(part(mk1), rec.toBytes().left(176));
    EXPECT_EQ(part(md1), rec.toBytes().mid(176));
    EXPECT_EQ(value(md1, QStringLiteral("SELECT VER FROM [Version]")).toInt(), 3);
    EXPECT_GT(value(md1, QStringLiteral("SELECT COUNT(*) FROM [勘定科目]")).toInt(), 10);
    // The .mk1's tables with their fields at their places.
    DaoDatabase db;
    db.Open(mk1, false, true);
    // Positions count from 0. The size is what GetFields reports: 4 for a dbLong, 2 for a
    // dbInteger, the declared length for text and 0 for the long binary column.
    struct Field {
        const char *table;
        int position;
        const char *name;
        int type;
        int size;
    } fields[] = {{"基本情報", 0, "Data", dbLongBinary, 0}, {"共通設定", 0, "ID", dbLong, 4},
                  {"共通設定", 3, "Name", dbText, 100},   {"部門名", 0, "ｺｰﾄﾞ", dbInteger, 2},
                  {"部門名", 1, "部門名", dbText, 31},     {"部門名", 4, "SubCount", dbInteger, 2},
                  {"メモ帳", 1, "メモ", dbText, 255},      {"一括メモ", 2, "Msg", dbText, 255},
                  {"一括メモ", 7, "DispFlag", dbInteger, 2}};
    for (const Field &f : fields) {
        const QList<DaoFieldInfo> list = db.GetFields(QString::fromUtf8(f.table));
        // Must be fatal: indexing the list past its end below would not be a mere test failure.
        ASSERT_GT(list.size(), f.position) << f.table;
        const DaoFieldInfo &i = list[f.position];
        EXPECT_EQ(i.name, QString::fromUtf8(f.name)) << f.table;
        EXPECT_EQ(i.type, f.type) << f.name;
        EXPECT_EQ(i.size, f.size) << f.name;
    }
    EXPECT_TRUE(db.GetFields(QStringLiteral("共通設定"))[0].isAutoIncrement());
    // With eight fields, DispFlag at position 7 above is the last one.
    EXPECT_EQ(db.GetFields(QStringLiteral("一括メモ")).size(), 8);
}

TEST(SuiteCompanyFile, AnExistingCompanyIsReplacedOnlyAfterYes)
{
    TemplatesBesideTheBuild templates;
    TestDir dir;
    const QString base = dir.file(QStringLiteral("co"));
    CompanyInfo first = record(1);
    ASSERT_NO_FATAL_FAILURE(createQuietly(base, &first));
    // An empty companion file of the old company. After No the test goes on with it in place;
    // after Yes it must be gone with the data it belonged to.
    QFile mg1(base + QStringLiteral(".mg1"));
    ASSERT_TRUE(mg1.open(QIODevice::WriteOnly));
    mg1.close();
    CompanyInfo second = record(2);
    {
        // Each answer has its own block, so one script ends before the next takes over.
        ScriptedMessageBoxes boxes({IDNO});
        EXPECT_EQ(CreateSuiteCompany(base, &second, QString()), SuiteStoreResult::Declined);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.shown()[0].text, kOverwrite);
        // The second button is the default, so simply confirming the box does not overwrite.
        EXPECT_EQ(boxes.shown()[0].flags & MB_DEFBUTTON2, unsigned(MB_DEFBUTTON2));
        EXPECT_EQ(part(base + QStringLiteral(".mk1")), first.toBytes().left(176));
    }
    {
        ScriptedMessageBoxes boxes({IDYES});
        EXPECT_EQ(CreateSuiteCompany(base, &second, QString()), SuiteStoreResult::Stored);
        EXPECT_EQ(part(base + QStringLiteral(".mk1")), second.toBytes().left(176));
        EXPECT_FALSE(QFile::exists(base + QStringLiteral(".mg1")));
    }
    // A .md1 alone also belongs to a company.
    QFile::remove(base + QStringLiteral(".mk1"));
    {
        ScriptedMessageBoxes boxes({IDNO});
        EXPECT_EQ(CreateSuiteCompany(base, &first, QString()), SuiteStoreResult::Declined);
        EXPECT_EQ(part(base + QStringLiteral(".md1")), second.toBytes().mid(176));
    }
    // The declined call must not have brought the removed .mk1 back.
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("co.md1")});
}

TEST(SuiteCompanyFile, MissingTemplateOrLongPathStops)
{
    TemplatesBesideTheBuild templates;
    TestDir dir;
    ScriptedMessageBoxes boxes;
    CompanyInfo rec = record(3, 55); // an account system without a template
    rec.kojinFlag = 1;
    rec.accountSystem = 12;          // KK12R3.mdb: no such template
    EXPECT_EQ(CreateSuiteCompany(dir.file(QStringLiteral("co")), &rec, QString()), SuiteStoreResult::Failed);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("KK12R3.mdb")));
    EXPECT_TRUE(filesIn(dir.path()).isEmpty());

    const QString longName = dir.file(QString(260, u'a'));
    // Starts from a fresh record, since the fields set for the first case would make this one fail
    // on the template instead of on the path.
    rec = record(3);
    EXPECT_EQ(CreateSuiteCompany(longName, &rec, QString()), SuiteStoreResult::Failed);
    // The same script object serves both cases, so the count goes from 1 to 2: one message per
    // failure.
    EXPECT_EQ(boxes.count(), 2);
    EXPECT_TRUE(filesIn(dir.path()).isEmpty());
}

TEST(SuiteCompanyFile, ModelCompanyGivesItsAccountsWithoutAmounts)
{
    TemplatesBesideTheBuild templates;
    TestDir dir;
    ScriptedMessageBoxes boxes;
    // The model: four-digit codes, an amount on every account.
    CompanyInfo model = record(1);
    model.fourDigitCodes = 1;
    const QString modelBase = dir.file(QStringLiteral("model"));
    ASSERT_EQ(CreateSuiteCompany(modelBase, &model, QString()), SuiteStoreResult::Stored);
    {
        DaoDatabase db;
        db.Open(modelBase + QStringLiteral(".md1"));
        // Gives each account nonzero values, 5 + 7 + 1 = 13 in the three columns summed below, so
        // a sum of 0 in the new company shows that they were cleared.
        db.Execute(QStringLiteral("UPDATE [勘定科目] SET [繰越]=5, [残高12]=7, [部門ﾌﾗｸﾞ]=1"));
        db.Execute(QStringLiteral("UPDATE [補助科目] SET [繰越]=5, [借方金額3]=7"));
        // Shortens the model's account list, so that its row count can differ from a company made
        // straight from the template.
        db.Execute(QStringLiteral("DELETE FROM [勘定科目] WHERE [ｺｰﾄﾞ] > 1500"));
    }
    const int modelAccounts = value(modelBase + QStringLiteral(".md1"), QStringLiteral("SELECT COUNT(*) FROM [勘定科目]")).toInt();
    CompanyInfo rec = record(2, 11);
    const QString base = dir.file(QStringLiteral("new"));
    // The model is given as its base path with the dot but no extension, unlike base, which has no
    // dot. An empty string in this place means no model.
    ASSERT_EQ(CreateSuiteCompany(base, &rec, modelBase + u'.'), SuiteStoreResult::Stored);
    EXPECT_EQ(boxes.count(), 0);
    // The call changes the caller's record: 11 went in and 0 comes out. The comparison of the .mk1
    // at the end therefore uses the record as it is after the call.
    EXPECT_EQ(rec.accountSystem, 0);
    const QString md1 = base + QStringLiteral(".md1");
    EXPECT_EQ(value(md1, QStringLiteral("SELECT COUNT(*) FROM [勘定科目]")).toInt(), modelAccounts);
    EXPECT_EQ(value(md1, QStringLiteral("SELECT SUM([繰越]) + SUM([残高12]) + SUM([部門ﾌﾗｸﾞ]) FROM [勘定科目]")).toInt(), 0);
    EXPECT_EQ(value(md1, QStringLiteral("SELECT SUM([繰越]) + SUM([借方金額3]) FROM [補助科目]")).toInt(), 0);
    EXPECT_EQ(part(base + QStringLiteral(".mk1")), rec.toBytes().left(176));
}

TEST(SuiteCompanyFile, EditedRecordIsWrittenAfterYesOnly)
{
    TemplatesBesideTheBuild templates;
    TestDir dir;
    const QString base = dir.file(QStringLiteral("co"));
    CompanyInfo original = record(1);
    ASSERT_NO_FATAL_FAILURE(createQuietly(base, &original));
    CompanyInfo edited = record(5);
    {
        ScriptedMessageBoxes boxes({IDNO});
        EXPECT_EQ(StoreEditedSuiteCompany(base, &edited, original), SuiteStoreResult::Declined);
        EXPECT_EQ(edited.companyCode, 1); // put back
        EXPECT_EQ(part(base + QStringLiteral(".mk1")), original.toBytes().left(176));
    }
    // Has to be filled again, because the declined call overwrote it with the original.
    edited = record(5);
    {
        ScriptedMessageBoxes boxes({IDYES});
        EXPECT_EQ(StoreEditedSuiteCompany(base, &edited, original), SuiteStoreResult::Stored);
        EXPECT_EQ(boxes.shown()[0].text, kOverwrite);
        EXPECT_EQ(part(base + QStringLiteral(".mk1")), edited.toBytes().left(176));
    }
    // Without a .mk1 the files are built from the .md1, no question.
    QFile::remove(base + QStringLiteral(".mk1"));
    {
        ScriptedMessageBoxes boxes;
        // Here a lone .md1 raises no question, whereas CreateSuiteCompany asks before it replaces
        // one.
        EXPECT_EQ(StoreEditedSuiteCompany(base, &edited, original), SuiteStoreResult::Stored);
        EXPECT_EQ(boxes.count(), 0);
        EXPECT_EQ(part(base + QStringLiteral(".mk1")), edited.toBytes().left(176));
    }
}

TEST(SuiteCompanyFile, TableRowsAreOneAfterAWrite)
{
    TemplatesBesideTheBuild templates;
    TestDir dir;
    ScriptedMessageBoxes boxes;
    const QString base = dir.file(QStringLiteral("co"));
    CompanyInfo rec = record(1);
    ASSERT_EQ(CreateSuiteCompany(base, &rec, QString()), SuiteStoreResult::Stored);
    const QString mk1 = base + QStringLiteral(".mk1");
    {
        DaoDatabase db;
        db.Open(mk1);
        // Two more rows join the one from the creation, so the write below meets three and must
        // leave one.
        db.Execute(QStringLiteral("INSERT INTO [基本情報] ([Data]) VALUES (?)"), {QByteArray(176, 'x')});
        db.Execute(QStringLiteral("INSERT INTO [基本情報] ([Data]) VALUES (?)"), {QByteArray(176, 'y')});
    }
    rec.companyCode = 44;
    EXPECT_TRUE(WriteCompanyRecord(mk1, &rec, 0));
    EXPECT_EQ(value(mk1, QStringLiteral("SELECT COUNT(*) FROM [基本情報]")).toInt(), 1);
    CompanyInfo read;
    // Cleared first, so a field that the read does not touch is 0 and not an arbitrary value.
    read.clear();
    seedlink::ReadCompanyRecord(mk1, &read);
    EXPECT_EQ(read.companyCode, 44);
    EXPECT_EQ(read.setting216, 0); // this host reads part 0 only
}

namespace {

// Settings files of the user's scope kept in folder while alive.
class SettingsFolder {
public:
    // m_old is set before the body runs, so it still sees the earlier path.
    explicit SettingsFolder(const QString &folder) : m_old(userFolder())
    {
        // Affects QSettings objects made from now on, so the guard has to exist before any
        // settings are opened.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    }
    ~SettingsFolder() { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_old); }
    SettingsFolder(const SettingsFolder &) = delete;
    SettingsFolder &operator=(const SettingsFolder &) = delete;

private:
    // Qt can set this path but not report it, so it is derived from a probe: the file name
    // /c/o/a.ini loses the file, then the organisation folder, and leaves /c. Only the name is
    // asked for; nothing is written.
    static QString userFolder()
    {
        const QString probe = QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("o"), QStringLiteral("a")).fileName();
        return QFileInfo(QFileInfo(probe).absolutePath()).absolutePath();
    }
    QString m_old;
};

// Holds no state; each test run gets one fault as its parameter.
class SeedlinkWriteFaults : public ::testing::TestWithParam<WriteFault> {};

} // namespace

// Seedlink's writers that cannot write: a company's files, the suite's
// settings and Seedlink's log stay byte for byte with nothing left beside
// them; one message names the file (the log, which has no one to tell,
// returns the cause) and nothing reports success.
TEST_P(SeedlinkWriteFaults, LeaveTheFilesAsTheyWere)
{
    TemplatesBesideTheBuild templates;
    TestDir dir;
    {
        SCOPED_TRACE("company");
        QDir().mkpath(dir.file(QStringLiteral("会社")));
        const QString base = dir.file(QStringLiteral("会社/co"));
        const QByteArray oldMk1 = "the company's record";
        WriteFileBytes(base + QStringLiteral(".mk1"), oldMk1);
        // Only the .md1 is made unwritable, while the .mk1 beside it is an ordinary file. The .mk1
        // must stay unchanged as well, because half a replaced pair would mix two companies.
        WriteFaultScope scope(GetParam(), base + QStringLiteral(".md1"), "the company's books");
        ScriptedMessageBoxes boxes({IDYES});
        CompanyInfo rec = record(5);
        // Skipping returns from the whole test, so the settings and log blocks are not run for a
        // fault that cannot be set up here.
        if (!scope.Arm())
            GTEST_SKIP() << scope.WhyNotArmed();
        const SuiteStoreResult result = CreateSuiteCompany(base, &rec, QString());
        // The fault is lifted before the checks, which have to read the files themselves.
        scope.Disarm();
        EXPECT_EQ(result, SuiteStoreResult::Failed);
        EXPECT_TRUE(scope.LeftAsItWas());
        EXPECT_EQ(ReadFileBytes(base + QStringLiteral(".mk1")), oldMk1);
        ASSERT_EQ(boxes.count(), 2); // the question, then the one failure
        EXPECT_EQ(boxes.shown()[0].text, kOverwrite);
        EXPECT_TRUE(scope.NamesTheFile(boxes.shown()[1].text));
    }
    {
        SCOPED_TRACE("settings");
        SettingsFolder settingsIn(dir.file(QStringLiteral("config")));
        const QString ini = SeedlinkSettingsFile();
        // Stops before any fault is applied if the path was not redirected, so the user's own
        // settings file is never the target.
        ASSERT_TRUE(ini.startsWith(dir.path())) << ini.toStdString();
        WriteFaultScope scope(GetParam(), ini, "[Data]\nDataOldFile=/srv/co\n");
        ScriptedMessageBoxes boxes;
        // Fatal here and in the log block, since the same fault was already armed successfully for
        // the company.
        ASSERT_TRUE(scope.Arm());
        const bool written = SetSeedlinkDataValue(QStringLiteral("DataOldFile"), QStringLiteral("/一時的な場所/とても長いフォルダ名/会社"));
        scope.Disarm();
        EXPECT_FALSE(written);
        EXPECT_TRUE(scope.LeftAsItWas());
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_TRUE(scope.NamesTheFile(boxes.shown()[0].text));
        if (GetParam() != WriteFault::FolderTarget) {
            EXPECT_EQ(SeedlinkDataValue(QStringLiteral("DataOldFile")), QStringLiteral("/srv/co"));
        }
    }
    {
        SCOPED_TRACE("log");
        const QString log = dir.file(QStringLiteral("cache/seedlink.log"));
        WriteFaultScope scope(GetParam(), log, "2026-04-01T09:00:00 an earlier line\n");
        ASSERT_TRUE(scope.Arm());
        const int err = AppendSeedlinkLog(log, QStringLiteral("2026-04-01T09:00:01 書けない行\n"));
        scope.Disarm();
        EXPECT_NE(err, 0);
        EXPECT_TRUE(scope.LeftAsItWas());
    }
}

// Makes one test per entry of kWriteFaults, named after the fault. GoogleTest needs these names to
// be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Table, SeedlinkWriteFaults, ::testing::ValuesIn(kWriteFaults),
                         [](const auto &info) { return WriteFaultName(info.param); });

// What the writers write when they can: the settings value is kept and the
// log grows by the line, both the owner's only.
TEST(SeedlinkWrites, SettingsAndLogAreKeptWhole)
{
    TestDir dir;
    SettingsFolder settingsIn(dir.file(QStringLiteral("config")));
    ScriptedMessageBoxes boxes;
    ASSERT_TRUE(SetSeedlinkDataValue(QStringLiteral("DataOldFile"), QStringLiteral("/srv/会社")));
    EXPECT_EQ(SeedlinkDataValue(QStringLiteral("DataOldFile")), QStringLiteral("/srv/会社"));
    // Masks out the group and other read bits and expects none to be left.
    EXPECT_EQ(QFileInfo(SeedlinkSettingsFile()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    const QString log = dir.file(QStringLiteral("seedlink.log"));
    ASSERT_EQ(AppendSeedlinkLog(log, QStringLiteral("一行目\n")), 0);
    ASSERT_EQ(AppendSeedlinkLog(log, QStringLiteral("二行目\n")), 0);
    // The second call must append and not replace. The text is stored as UTF-8 just as it was
    // passed; the line end is the caller's.
    EXPECT_EQ(ReadFileBytes(log), QStringLiteral("一行目\n二行目\n").toUtf8());
    EXPECT_EQ(QFileInfo(log).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    EXPECT_EQ(boxes.count(), 0);
}
