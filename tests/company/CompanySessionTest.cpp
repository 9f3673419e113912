// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <ctime>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"

#include "support/CompanyFixture.h"
#include "session/AppData.h"
#include "assets/BaseSettingData.h"
#include "session/CompanyInfo.h"
#include "company/CompanySession.h"
#include "session/KyoutuuSettei.h"
#include "company/LedgerConversions.h"
#include "session/SyouhizeiSettei.h"
#include "session/TVRDatabase.h"
#include "support/TestSupport.h"

namespace {

// Opens a company the way the program's globals expect it. Both paths are set before
// GetCompanyInfo, which is given no path of its own, and the record is cleared first so that
// nothing of the previous company stays in it. Returns 1 when the file is open and 0 when it was
// refused.
int openCompany(const QString &base, const CompanyOpenHooks &hooks = {})
{
    CTavroAppData &app = AppData();
    app.m_strDataPath = base;
    g_szCompanyBasePath = base;
    app.m_companyInfo.clear();
    GetCompanyInfo(&app.m_companyInfo);
    return OpenCompanyFile(0, hooks);
}

// Every table with its field count and row count, the operation log aside.
QStringList shapeOf(const QString &base)
{
    DaoDatabase db;
    db.Open(base + QStringLiteral(".ma1"), false, true);
    QStringList out;
    QStringList names = db.GetTableNames();
    // Sorted so that two shapes compare equal whatever order the tables are listed in.
    names.sort();
    for (const QString &t : names) {
        if (t == QStringLiteral("LOGDATA"))
            continue;
        const qlonglong rows = db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(t)).toLongLong();
        // One entry reads table:fields:rows, so a table T with 11 fields and 3 rows gives T:11:3.
        // Values are not part of it: an update that keeps the row count leaves the shape as it
        // was.
        out << QStringLiteral("%1:%2:%3").arg(t).arg(db.GetFields(t).size()).arg(rows);
    }
    return out;
}

// The session lives in globals (AppData, g_pDaoDatabase, g_szCompanyBasePath), so it is reset on
// both sides of a test; a test that stops at a failed ASSERT then cannot hand an open company to
// the next one. TearDown runs before dir is destroyed, so the reset still finds the folder.
class CompanySessionTest : public ::testing::Test {
protected:
    void SetUp() override { ResetSession(); }
    void TearDown() override { ResetSession(); }
    TestDir dir;
};

} // namespace

TEST_F(CompanySessionTest, FirstOpenUpgradesAndSecondOpenChangesNothing)
{
    // No answers are scripted because no box is expected; the count is checked at the end.
    ScriptedMessageBoxes boxes;
    const QString base = MakeCompanyFile(dir.path(), QStringLiteral("会社A"));
    ASSERT_EQ(1, openCompany(base));
    ASSERT_EQ(4u, AppData().m_taxRates.size()) << g_pDaoDatabase->TableExists(QStringLiteral("レジストリ"));
    EXPECT_EQ(20191001, AppData().m_taxRates.front().date);
    CloseCompanyFile();
    const QStringList first = shapeOf(base);
    // The filter looks for a substring, so the entry's row count after the 11 fields does not
    // matter.
    EXPECT_FALSE(first.filter(QStringLiteral("作成仕訳:11")).isEmpty()) << "the poster's department column";

    ASSERT_EQ(1, openCompany(base));
    {
        // Past the in-use test the session shares the file: one entry, ours.
        QFile lock(base + QStringLiteral(".ma1.lock"));
        ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
        // Trimming first keeps the final newline from producing an empty second entry. An entry is
        // host, process number and mode, separated by tabs; S is the shared mode.
        const QList<QByteArray> lines = lock.readAll().trimmed().split('\n');
        ASSERT_EQ(1, lines.size());
        EXPECT_TRUE(lines[0].startsWith(DaoThisHost().toUtf8() + '\t' + QByteArray::number(::getpid()) + "\tS\t"))
            << lines[0].constData();
    }
    CloseCompanyFile();
    // The upgrade must be finished after one open: a step that ran again and added a table, a
    // column or a row would change the shape.
    EXPECT_EQ(first, shapeOf(base));
    // The text is read only if there was a box, since front() on an empty list is undefined.
    EXPECT_EQ(0, boxes.count()) << (boxes.count() ? boxes.shown().front().text.toStdString() : std::string());
}

// An open mends the journal: a department of -1 in any of the three
// columns becomes 0 (the others stay), and lines whose header is missing
// (a number no header has, or none at all) get headers of their own,
// grouped by their former number; lines with a header stay as they are.
TEST_F(CompanySessionTest, OpenResetsDepartmentsAndGivesOrphanLinesHeaders)
{
    ScriptedMessageBoxes boxes;
    const QString base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("仕訳"));
    {
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"));
        // A header row is inserted by position and needs a value for each column: the 12 given
        // here and 41 times -1 make 53. The value at index 11 is the header's first line, number
        // 1, and the -1 values are its free line slots.
        QVariantList hed{1, 20240401, 1, 0, 0, 0, 0, 1000.0, 1000.0, 0, 0, 1};
        for (int i = 1; i < 42; ++i)
            hed << -1;
        QStringList marks;
        for (int i = 0; i < hed.size(); ++i)
            marks << QStringLiteral("?");
        db.Execute(QStringLiteral("INSERT INTO [DataHed] VALUES (%1)").arg(marks.join(u',')), hed);
        struct Line {
            int autoNo;
            QVariant hedAutoNo;
            int b, b1, b2;
        };
        const Line lines[] = {{1, 1, -1, 5, -1}, {2, 7, 3, -1, 0}, {3, 7, 0, 0, 0},
                              {4, QVariant(), -1, -1, -1}, {5, 9, 2, 2, 2}};
        for (const Line &l : lines)
            db.Execute(QStringLiteral("INSERT INTO [Data] ([AutoNo],[HedAutoNo],[日付],[Code],[BumonCode],[BumonCode1],"
                                      "[BumonCode2]) VALUES (?,?,?,?,?,?,?)"),
                       {l.autoNo, l.hedAutoNo, 20240401, 1, l.b, l.b1, l.b2});
    }
    ASSERT_EQ(1, openCompany(base));
    // Closed before the checks, so they read what the session left in the file.
    CloseCompanyFile();
    DaoDatabase db;
    db.Open(base + QStringLiteral(".ma1"), false, true);
    // A column name cannot be bound as a parameter, so it is put into the text; the line number is
    // bound.
    auto value = [&](const char *column, int autoNo) {
        return db.QueryValue(QStringLiteral("SELECT [%1] FROM [Data] WHERE [AutoNo] = ?").arg(QString::fromUtf8(column)),
                             {autoNo});
    };
    const int departments[][3] = {{0, 5, 0}, {3, 0, 0}, {0, 0, 0}, {0, 0, 0}, {2, 2, 2}};
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(value("BumonCode", n).toInt(), departments[n - 1][0]);
        EXPECT_EQ(value("BumonCode1", n).toInt(), departments[n - 1][1]);
        EXPECT_EQ(value("BumonCode2", n).toInt(), departments[n - 1][2]);
    }
    // Line 1 keeps its header; 2 and 3 (former 7) share a new one; 4 (none)
    // and 5 (former 9) get one each.
    EXPECT_EQ(value("HedAutoNo", 1).toInt(), 1);
    const int h2 = value("HedAutoNo", 2).toInt(), h3 = value("HedAutoNo", 3).toInt();
    const int h4 = value("HedAutoNo", 4).toInt(), h5 = value("HedAutoNo", 5).toInt();
    EXPECT_EQ(h2, h3);
    // Four different numbers are left only if no new header reuses number 1 or that of another
    // group. h3 is not in the set because it equals h2.
    EXPECT_EQ(QSet<int>({1, h2, h4, h5}).size(), 4);
    for (int h : {h2, h4, h5})
        EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [DataHed] WHERE [AutoNo] = ?"), {h}).toInt(), 1);
    // Null needs its own test: in SQL a null compared by NOT IN gives null, not true, so such a
    // line would not be counted.
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [Data] WHERE [HedAutoNo] NOT IN "
                                           "(SELECT [AutoNo] FROM [DataHed]) OR [HedAutoNo] Is Null"))
                  .toInt(),
              0);
}

TEST_F(CompanySessionTest, OlderFileComesOutConverted)
{
    FixtureOptions o;
    // Version 2 with names 40 wide is the older layout; the open must bring it to version 3 with
    // names 60 wide.
    o.version = 2;
    o.journalNameWidth = 40;
    const QString base = MakeCompanyFile(dir.path(), QStringLiteral("旧"), o);
    QByteArray pattern(kOldPatternSize, '\0');
    // Four bytes take in the terminating zero after ABC.
    std::memcpy(pattern.data() + 160, "ABC", 4);                // line 0, side 1, first name
    // The old layout has 40 bytes ahead of the lines and 576 bytes for each line, so this lands at
    // 40 + 41 * 576 + 224 = 23880. The four bytes are the number 7, low byte first.
    std::memcpy(pattern.data() + 40 + 41 * 576 + 224, "\x07\0\0\0", 4); // line 41, line part
    {
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"));
        db.Execute(QStringLiteral("INSERT INTO [自動仕訳データ] ([Code],[データ],[SortCode]) VALUES (?,?,?)"), {1, pattern, 1});
        const QString insertLine = QStringLiteral("INSERT INTO [Data] ([HedAutoNo],[日付],[Code],[BumonCode],[BumonCode1],[BumonCode2],[KanjouCode1]) VALUES (?,?,?,?,?,?,?)");
        // Lines whose headers do not exist: two under 77 and one under 88. Between them each of
        // the three department columns holds a -1 at least once.
        db.Execute(insertLine, {77, 20240501, 3, -1, -1, 0, 111});
        db.Execute(insertLine, {77, 20240501, 3, 0, 0, -1, 131});
        db.Execute(insertLine, {88, 20240502, 4, 0, -1, 0, 111});
    }
    ScriptedMessageBoxes boxes;
    ASSERT_EQ(1, openCompany(base));
    CloseCompanyFile();

    DaoDatabase db;
    db.Open(base + QStringLiteral(".ma1"), false, true);
    EXPECT_EQ(3, db.QueryValue(QStringLiteral("SELECT VER FROM [Version]")).toInt());
    const QByteArray converted = db.QueryValue(QStringLiteral("SELECT [データ] FROM [自動仕訳データ]")).toByteArray();
    ASSERT_EQ(kNewPatternSize, converted.size());
    // The name moves from offset 160 to 224, because the fields ahead of it have become wider.
    EXPECT_EQ(QByteArray("ABC"), converted.mid(224, 3));
    EXPECT_EQ(7, converted[29256]);
    DaoFieldInfo info;
    ASSERT_TRUE(db.GetFieldInfo(QStringLiteral("Data"), QStringLiteral("HojoName2"), &info));
    EXPECT_EQ(60, info.size);
    EXPECT_EQ(0, db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [Data] WHERE [BumonCode]=-1 OR [BumonCode1]=-1 OR [BumonCode2]=-1")).toInt());
    // One header for each former number, not for each line: three lines give two headers.
    EXPECT_EQ(2, db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [DataHed]")).toInt());
    DaoRecordset hed(&db);
    hed.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM DataHed ORDER BY [AutoNo]"));
    EXPECT_EQ(20240501, hed.GetFieldValue(1).toInt());
    // From field 11 on, a header names its lines. The first one got the two lines of former number
    // 77, so the slots read 1 and 2, and the next is free at -1.
    EXPECT_EQ(1, hed.GetFieldValue(11).toInt());
    EXPECT_EQ(2, hed.GetFieldValue(12).toInt());
    EXPECT_EQ(-1, hed.GetFieldValue(13).toInt());
    // The left join keeps lines without a header, with nulls on the header side, so a count of 0
    // means each line found one.
    EXPECT_EQ(0, db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM Data LEFT JOIN DataHed ON Data.HedAutoNo = DataHed.AutoNo WHERE DataHed.AutoNo IS NULL")).toInt());
}

TEST_F(CompanySessionTest, FileInUseElsewhereOpensOnPrivateCopy)
{
    const QString base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("共有"));
    // Written by hand to stand for another computer holding the file: a foreign host name, a
    // process number and the shared mode. It has to be in place before the open, which reads it to
    // decide whether to ask.
    QFile lock(base + QStringLiteral(".ma1.lock"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write("OTHERHOST\t1234\tS\n");
    lock.close();

    {
        // No to the question gives up the open, and it must leave neither a database open nor the
        // read-only flag set.
        ScriptedMessageBoxes boxes({IDNO});
        EXPECT_EQ(0, openCompany(base));
        ASSERT_GE(boxes.count(), 1);
        EXPECT_TRUE(boxes.shown().front().text.contains(QStringLiteral("'OTHERHOST'のコンピューター")));
        EXPECT_FALSE(g_pDaoDatabase->IsOpen());
        EXPECT_EQ(0, AppData().m_bReadOnly);
    }
    ScriptedMessageBoxes boxes({IDYES});
    ASSERT_EQ(1, openCompany(base));
    EXPECT_EQ(1, AppData().m_bReadOnly);
    // Kept in a variable because the close below removes the folder, and its absence is checked by
    // this path.
    const QString folder = ReadOnlyCopyFolder();
    ASSERT_FALSE(folder.isEmpty());
    // The data path now points into the copy's folder, so the session works on the copy and not on
    // the file in use.
    EXPECT_TRUE(AppData().m_strDataPath.startsWith(folder));
    // The mask limits the check to five permissions: the owner must have all three of his, and
    // neither the group nor others may read the folder.
    EXPECT_EQ(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner,
              QFileInfo(folder).permissions() & (QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                 QFileDevice::ReadGroup));
    CloseCompanyFile();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("Backup")))) << "no backup of a read-only session";
}

TEST_F(CompanySessionTest, RefusedFiles)
{
    FixtureOptions newer;
    // One above version 3, which the conversion ends at, so the file comes from a newer program
    // and cannot be converted down.
    newer.version = 4;
    const QString base = MakeCompanyFile(dir.path(), QStringLiteral("新"), newer);
    {
        ScriptedMessageBoxes boxes;
        EXPECT_EQ(0, openCompany(base));
        ASSERT_EQ(1, boxes.count());
        EXPECT_EQ(QStringLiteral("データのバージョンが違うため読込ができませんでした"), boxes.shown()[0].text);
        // A refused open also has to undo what openCompany prepared: the database is closed and
        // the data path emptied.
        EXPECT_FALSE(g_pDaoDatabase->IsOpen());
        EXPECT_TRUE(AppData().m_strDataPath.isEmpty());
    }
    // A damaged file: the repair is offered once for the file; No leaves the
    // record and refuses the file.
    const QString damaged = dir.file(QStringLiteral("壊.ma1"));
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Plain x bytes, so the file exists and can be read but is no database.
    f.write(QByteArray(4096, 'x'));
    f.close();
    // Two answers are scripted although one box is expected. If the repair were offered twice, the
    // second box would be answered too and the count of 1 would fail.
    ScriptedMessageBoxes boxes({IDNO, IDNO});
    CompanyInfo rec = FixtureRecord(QStringLiteral("元"));
    // Taken before the call, so the comparison at the end covers the whole record and not just
    // some fields.
    const QByteArray before = rec.toBytes();
    EXPECT_EQ(CompanyRecordRead::Refused, ReadCompanyRecord(damaged, &rec));
    ASSERT_EQ(1, boxes.count());
    EXPECT_EQ(QStringLiteral("'%1'のファイルが破損している可能性があります。\n自動修復を行いますか？").arg(damaged),
              boxes.shown()[0].text);
    EXPECT_EQ(before, rec.toBytes());
}

// The repair's copy goes under a name made of the file's and the time. A
// name already taken (here: a link to another file, for each second the
// test may take) stops the repair, and the refusal names the file, the copy's
// name and what is there; what is there stays.
TEST_F(CompanySessionTest, ARepairWhoseCopyNameIsTakenSaysByWhat)
{
    const QString damaged = dir.file(QStringLiteral("壊.ma1"));
    WriteFileBytes(damaged, QByteArray(4096, 'x'));
    WriteFileBytes(dir.file(QStringLiteral("別のファイル.txt")), "the user's own");
    const qint64 now = qint64(std::time(nullptr));
    QStringList taken;
    // The copy's name contains the time in seconds, which the test cannot know beforehand, so 120
    // names are taken from now on. With now at 1700000000 they run from 壊1700000000.ma1 to
    // 壊1700000119.ma1.
    for (qint64 t = now; t < now + 120; ++t) {
        taken << dir.file(QStringLiteral("壊%1.ma1").arg(t));
        ASSERT_TRUE(QFile::link(dir.file(QStringLiteral("別のファイル.txt")), taken.last()));
    }
    ScriptedMessageBoxes boxes({IDYES});
    CompanyInfo rec = FixtureRecord(QStringLiteral("元"));
    EXPECT_EQ(CompanyRecordRead::Refused, ReadCompanyRecord(damaged, &rec));
    // The first box offers the repair and gets the scripted Yes; the second is the refusal whose
    // text is checked.
    ASSERT_EQ(2, boxes.count());
    const QString text = boxes.shown()[1].text;
    // The expected text is split around the seconds in the copy's name: the start ends just before
    // them, and the check of the end takes up again at .ma1.
    const QString prefix = QStringLiteral("'%1' を修復できませんでした。\n修復したファイルを作る '%2").arg(damaged, dir.file(QStringLiteral("壊")));
    EXPECT_TRUE(text.startsWith(prefix)) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(".ma1' の場所にシンボリックリンク (→ %1)があります。").arg(dir.file(QStringLiteral("別のファイル.txt")))))
        << text.toStdString();
    for (const QString &link : taken)
        EXPECT_TRUE(QFileInfo(link).isSymLink());
    // Neither the damaged file nor the target of the links may change; a copy written through a
    // link would have replaced the other file's text.
    EXPECT_EQ(ReadFileBytes(damaged), QByteArray(4096, 'x'));
    EXPECT_EQ(ReadFileBytes(dir.file(QStringLiteral("別のファイル.txt"))), QByteArray("the user's own"));
}

TEST_F(CompanySessionTest, CompanySettingsNeverReachTheNextCompany)
{
    ScriptedMessageBoxes boxes;
    // Both already upgraded: what reaches the next company is what the
    // session holds, and the first open of each still fills its 共通設定H.
    const QString a = MakeCurrentCompanyFile(dir.path(), QStringLiteral("甲"));
    const QString b = MakeCurrentCompanyFile(dir.path(), QStringLiteral("乙"));
    {
        DaoDatabase db;
        db.Open(a + QStringLiteral(".ma1"));
        // Only company 甲 gets these values, so whatever turns up in 乙 can only have come through
        // the session.
        db.Execute(QStringLiteral("INSERT INTO [消費税設定] ([C18],[C19],[C20]) VALUES (?,?,?)"),
                   {QStringLiteral("甲の住所"), QStringLiteral("コウノジュウショ"), QStringLiteral("03")});
    }
    ASSERT_EQ(1, openCompany(a));
    // The first open fills 共通設定H from 消費税設定: C18 comes back as item (1, 1) and C20 as item (1, 3).
    EXPECT_EQ(QStringLiteral("甲の住所"), AppData().kyoutuuSetteiH().get(1, 1));
    EXPECT_EQ(QStringLiteral("03"), AppData().kyoutuuSetteiH().get(1, 3));
    CloseCompanyFile();
    ASSERT_EQ(1, openCompany(b));
    // Both holders are checked, since the tax settings are the source from which 共通設定H is filled:
    // a value left in the first would be written into the second.
    EXPECT_EQ(QString(), AppData().syouhizeiSettei().text(18));
    EXPECT_EQ(QString(), AppData().kyoutuuSetteiH().get(1, 1));
    EXPECT_EQ(QString(), AppData().kyoutuuSetteiH().get(1, 3));
    CloseCompanyFile();
    DaoDatabase db;
    db.Open(b + QStringLiteral(".ma1"), false, true);
    EXPECT_EQ(0, db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [共通設定H] WHERE [Name] LIKE '%甲%'")).toInt());
    // The 67 rows show that the table of 乙 was filled, so the count of 0 above is not that of an
    // empty table.
    EXPECT_EQ(67, db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [共通設定H]")).toInt());
}

TEST_F(CompanySessionTest, BasicSettingsAreThoseOfTheOpenCompany)
{
    ScriptedMessageBoxes boxes;
    const QString a = MakeCurrentCompanyFile(dir.path(), QStringLiteral("甲"));
    const QString b = MakeCurrentCompanyFile(dir.path(), QStringLiteral("乙"));
    // Opened once each, so that every row an open adds is there.
    for (const QString &base : {a, b}) {
        ASSERT_EQ(1, openCompany(base));
        CloseCompanyFile();
    }
    {
        DaoDatabase db;
        db.Open(a + QStringLiteral(".ma1"));
        // An update changes nothing where there is no row, which is why each file was opened once
        // beforehand.
        db.Execute(QStringLiteral("UPDATE [基本設定] SET [HasuuSyoukyakugaku] = 2, [TeiritsuKaishibi] = 20120501"));
    }
    ASSERT_EQ(1, openCompany(a));
    EXPECT_EQ(2, AppData().kihonSettei().HasuuSyoukyakugaku);
    EXPECT_EQ(20120501, AppData().kihonSettei().TeiritsuKaishibi);
    CloseCompanyFile();
    ASSERT_EQ(1, openCompany(b));
    // The 0 is 乙's own value; a 2 here would be the one left over from 甲.
    EXPECT_EQ(0, AppData().kihonSettei().HasuuSyoukyakugaku);
    // A new company's row leaves the start of the 200% rates to the fiscal start.
    EXPECT_NE(-1, AppData().kihonSettei().TeiritsuKaishibi);
    CloseCompanyFile();
    EXPECT_EQ(0, boxes.count()) << (boxes.count() ? boxes.shown().front().text.toStdString() : std::string());
}

TEST_F(CompanySessionTest, RecordPartsRoundTrip)
{
    const QString base = MakeCompanyFile(dir.path(), QStringLiteral("記録"));
    CompanyInfo rec = FixtureRecord(QStringLiteral("記録"));
    // Values chosen to come back in different ways: 3 is outside the known values and reads as 2,
    // the three bytes of cleared247 come back as zero, and the reserved byte is kept as written.
    rec.taxAccounting = 3;
    std::memset(rec.cleared247, 9, 3);
    rec.reserved296[5] = 42;
    ASSERT_EQ(1, WriteCompanyPart(base + QStringLiteral(".ma1"), &rec, 1));
    // Written a second time on purpose: the part must replace its row, and the count of 1 at the
    // end would be 2 if it were added again.
    ASSERT_EQ(1, WriteCompanyPart(base + QStringLiteral(".ma1"), &rec, 1));
    CompanyInfo back;
    // Emptied first, so that what is checked below was read from the file.
    back.clear();
    ReadCompanyInfo(base + QStringLiteral(".ma1"), &back);
    EXPECT_EQ(2, back.taxAccounting) << "a value other than 1 and 2 reads as 2";
    // The bytes are joined with OR, so the result is 0 only if all three are 0.
    EXPECT_EQ(0, back.cleared247[0] | back.cleared247[1] | back.cleared247[2]);
    EXPECT_EQ(42, back.reserved296[5]);
    EXPECT_EQ(20240401, back.periodStart);
    DaoDatabase db;
    db.Open(base + QStringLiteral(".ma1"), false, true);
    EXPECT_EQ(1, db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [基本情報D]")).toInt());
}

TEST_F(CompanySessionTest, SideDatabaseNamesStayInTheirFolder)
{
    CTavroAppData &app = AppData();
    // A company name becomes part of a file name, and this one has a step to the parent folder and
    // a further slash in it. The field takes 41 bytes.
    sjis::toFixedField(QStringLiteral("../株式会社/A"), app.m_companyInfo.companyName, 41);
    // One folder is given with a slash at its end and the other without; both must lead to a path
    // with exactly one slash before the name.
    app.m_strMyNumberDir = QStringLiteral("/data/mn/");
    app.m_strLogDir = QStringLiteral("/data/log");
    SetSideDatabasePaths();
    // Traced through: the two leading dots are dropped and each slash becomes an underscore, so
    // ../株式会社/A turns into _株式会社_A and the file stays directly in its folder.
    EXPECT_EQ(QStringLiteral("/data/mn/_株式会社_A.mno"), app.m_strMyNumberDbPath);
    EXPECT_EQ(QStringLiteral("/data/log/_株式会社_A.log"), app.m_strLogDbPath);
}
