// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "MyNumberFixture.h"
#include "mynumber/MyNumberCrypt.h"
#include "mynumber/MyNumberData.h"
#include "mynumber/MyNumberSession.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"

namespace {

using Entries = std::vector<std::pair<QString, QString>>;

// One text and the answer IsValidMyNumber must give. With sole set, the rule is the 12-digit
// number of a person, check digit last; otherwise it is the 13-digit number of a corporation,
// check digit first. An empty text is valid under both rules, and the store tests use it to erase
// the number.
struct CheckCase {
    const char *digits;
    bool sole;
    bool valid;
};

TEST(IsValidMyNumber, CheckDigits)
{
    // In 123456789018 the digits before the last, weighted from the right by 2 to 7 and then 2 to
    // 6, sum to 212; 212 mod 11 is 3, and 11 - 3 gives the check digit 8. In 7123456789012 the
    // digits after the first, weighted 1, 2, 1, 2 and so on from the right, sum to 74; 74 mod 9 is
    // 2, and 9 - 2 gives 7.
    const CheckCase cases[] = {
        {"7123456789012", false, true},
        {"8123456789012", false, false}, // wrong check digit
        {"123456789012", false, false},  // 12 characters
        {"71234567890X2", false, false}, // not a digit
        {"", false, true},
        {"123456789018", true, true},
        {"123456789017", true, false},
        {"12345678901X", true, false},
        {"1234567890123", true, false}, // 13 digits for a sole proprietor
        {"7123456789012", true, false},
        {"", true, true},
        {"000000000000", true, true},   // remainder 0 gives check digit 0
        {"１２３４５６７８９０１８", true, false}, // full-width digits
    };
    for (const CheckCase &c : cases)
        EXPECT_EQ(IsValidMyNumber(QString::fromUtf8(c.digits), c.sole), c.valid) << c.digits << " sole=" << c.sole;
}

// Adds direct reads of the store file to the company fixture. The tests change numbers through
// CMyNumberData and then look at the raw columns here, so a mistake that Save and Load share, and
// that a round trip would hide, still shows.
class MyNumberStore : public MyNumberCompany {
protected:
    // Rows count from 0 in ID order, so row 3 is the fourth record written. The loop does not test
    // for the end of the table, so the row asked for must exist. The password table is read
    // without an order, as it holds a single row.
    QVariant field(const QString &table, const QString &name, int row = 0)
    {
        DaoDatabase db;
        db.Open(AppData().m_strMyNumberDbPath);
        DaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, table == QLatin1String("MyNumberPassword")
                                    ? QStringLiteral("SELECT * FROM MyNumberPassword")
                                    : QStringLiteral("SELECT * FROM %1 ORDER BY [ID]").arg(table));
        for (int i = 0; i < row; ++i)
            rs.MoveNext();
        return rs.GetFieldValue(name);
    }
    long rowCount(const QString &table)
    {
        DaoDatabase db;
        db.Open(AppData().m_strMyNumberDbPath);
        return db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
    }
};

TEST_F(MyNumberStore, FirstNumberCreatesFileSplitsAndLogs)
{
    CMyNumberData data;
    // The log is optional: tests that leave m_log unset save just as well. It points at the
    // fixture's own object, which outlives data.
    data.m_log = &log;
    EXPECT_EQ(data.Load(), 0) << "no file yet";
    ASSERT_EQ(data.SetCompanyNumber(QStringLiteral("123456789018")), 1);
    ASSERT_EQ(data.Save(), 1);
    const QString path = AppData().m_strMyNumberDbPath;
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    // The number is cut after its fifth byte and each part is encrypted on its own, with its own
    // zero byte: "12345" goes to Number1 and "6789018" to Number2. Neither table alone holds the
    // whole number.
    EXPECT_EQ(field("Number1", "Code_1").toString(), QStringLiteral("4f15b90637f7"));
    EXPECT_EQ(field("Number2", "Code_1").toString(), QStringLiteral("4810b20b32c67306"));
    // Employee code -1 marks the company's own record.
    EXPECT_EQ(field("Number1", QStringLiteral("従業員コード")).toInt(), -1);
    EXPECT_TRUE(IsNull(field("Number1", "Code_2")));
    EXPECT_EQ(rowCount("Number1"), 1);
    EXPECT_EQ(rowCount("Number2"), 1);
    EXPECT_EQ(logEntries(), (Entries{{QStringLiteral("作成"), QStringLiteral("基本情報の個人番号登録")}}));

    CMyNumberData again;
    EXPECT_EQ(again.Load(), 1);
    EXPECT_EQ(again.GetCompanyNumber(), QStringLiteral("123456789018"));
    again.Clear();
    EXPECT_EQ(again.Load(), 1);
    EXPECT_EQ(again.m_records.size(), 1u) << "reopening doubles nothing";

    // No clear text of the number anywhere in the files.
    for (const QString &f : {path, AppData().m_strLogDbPath}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray all = file.readAll();
        EXPECT_FALSE(all.contains("123456789018"));
        EXPECT_FALSE(all.contains("6789018"));
    }
}

// The log word follows from comparing the stored number with the new one: none to a number is 作成,
// one number to another is 修正, a number to none is 削除. Equal numbers log nothing, so four saves
// leave three entries.
TEST_F(MyNumberStore, LogTextsForUnchangedChangedAndDeleted)
{
    CMyNumberData data;
    data.m_log = &log;
    data.SetCompanyNumber(QStringLiteral("123456789018"));
    ASSERT_EQ(data.Save(), 1);
    ASSERT_EQ(data.Save(), 1); // unchanged: no entry
    ASSERT_EQ(data.SetCompanyNumber(QStringLiteral("000000000000")), 1);
    ASSERT_EQ(data.Save(), 1);
    EXPECT_EQ(data.SetCompanyNumber(QStringLiteral("000000000001")), 0) << "invalid changes nothing";
    ASSERT_EQ(data.SetCompanyNumber(QString()), 1);
    ASSERT_EQ(data.Save(), 1);
    EXPECT_TRUE(IsNull(field("Number1", "Code_1")));
    EXPECT_TRUE(IsNull(field("Number2", "Code_1")));
    EXPECT_EQ(logEntries(), (Entries{{QStringLiteral("作成"), QStringLiteral("基本情報の個人番号登録")},
                                     {QStringLiteral("修正"), QStringLiteral("基本情報の個人番号変更")},
                                     {QStringLiteral("削除"), QStringLiteral("基本情報の個人番号抹消")}}));
}

TEST_F(MyNumberStore, OtherRecordsGroupsSurplusRowsAndShortTexts)
{
    CMyNumberData data;
    data.SetCompanyNumber(QStringLiteral("123456789018"));
    for (int code : {7, 8}) {
        auto r = std::make_unique<CMyNumberRec>();
        r->m_employeeCode = code;
        r->m_texts[3] = QStringLiteral("山田"); // 4 bytes: Number2 holds Null
        // The cut counts CP932 bytes, not characters. These ten bytes split five and five, and う
        // loses its second byte to Number2, so the parts must be joined as bytes before they are
        // turned back into text. The four bytes of 山田 all fit in Number1.
        r->m_texts[5] = QStringLiteral("あいうえお"); // cut inside the 3rd character
        data.m_records.push_back(std::move(r));
    }
    auto g1 = std::make_unique<CMyNumberRec>();
    g1->m_employeeCode = 7;
    g1->m_texts[0] = QStringLiteral("group one");
    data.m_records1.push_back(std::move(g1));
    ASSERT_EQ(data.Save(), 1);
    // The company's record, employees 7 and 8 and the one record of group 1 make four rows. Each
    // record takes a row in both tables, even where its second part is Null.
    EXPECT_EQ(rowCount("Number1"), 4);
    EXPECT_EQ(field("Number1", "Flag", 3).toInt(), 1) << "group 1 is written last";
    EXPECT_TRUE(IsNull(field("Number2", "Code2", 1)));

    CMyNumberData loaded;
    ASSERT_EQ(loaded.Load(), 1);
    ASSERT_EQ(loaded.m_records.size(), 3u);
    ASSERT_EQ(loaded.m_records1.size(), 1u);
    EXPECT_EQ(loaded.m_records[1]->m_texts[5], QStringLiteral("あいうえお"));
    EXPECT_EQ(loaded.m_records1[0]->m_texts[0], QStringLiteral("group one"));

    // Drops employee 8 and the whole of group 1, which leaves the company and employee 7. Save has
    // to shrink both tables alike.
    loaded.m_records.pop_back();
    loaded.m_records1.clear();
    ASSERT_EQ(loaded.Save(), 1);
    EXPECT_EQ(rowCount("Number1"), 2) << "surplus rows are deleted";
    EXPECT_EQ(rowCount("Number2"), 2);
}

TEST_F(MyNumberStore, OldLayoutWithoutFlagAndOrphanRows)
{
    {
        CMyNumberData data;
        data.SetCompanyNumber(QStringLiteral("123456789018"));
        ASSERT_EQ(data.Save(), 1);
    }
    {
        // Rebuild the tables of the earlier layout: no Flag, plus a Number2
        // row that belongs to no record.
        DaoDatabase db;
        db.Open(AppData().m_strMyNumberDbPath);
        for (const QString &t : {QStringLiteral("Number1"), QStringLiteral("Number2")}) {
            QList<DaoFieldInfo> fields = db.GetFields(t);
            // Removing the last field gives the earlier layout only while Flag is the last column
            // of the current one.
            fields.removeLast();
            db.DeleteTable(t);
            db.CreateTable(t, fields);
        }
        // The key must be the one Load uses with this profile, or the rows put in below could not
        // be read back.
        const CMyNumberCrypt crypt(QByteArray("PevrolTandisgumwex"));
        db.Execute(QStringLiteral("INSERT INTO Number1 ([従業員コード], Code_1) VALUES (-1, ?)"), {crypt.Encrypt("12345")});
        db.Execute(QStringLiteral("INSERT INTO Number2 ([従業員コード], Code_1) VALUES (-1, ?)"), {crypt.Encrypt("6789018")});
        // Code 99 has no row in Number1, so Load must leave this one out instead of making a
        // record from a second part alone.
        db.Execute(QStringLiteral("INSERT INTO Number2 ([従業員コード], Code_1) VALUES (99, ?)"), {crypt.Encrypt("x")});
    }
    CMyNumberData data;
    ASSERT_EQ(data.Load(), 1);
    EXPECT_EQ(data.GetCompanyNumber(), QStringLiteral("123456789018"));
    EXPECT_EQ(data.m_records.size(), 1u);
    DaoDatabase db;
    db.Open(AppData().m_strMyNumberDbPath);
    DaoFieldInfo info;
    // Load itself adds the missing column, so a store of the earlier layout is changed by being
    // read. The byte-for-byte rule of the next test holds for the current layout.
    EXPECT_TRUE(db.GetFieldInfo(QStringLiteral("Number1"), QStringLiteral("Flag"), &info));
}

// The store is read at every company open: reading never writes. A store
// whose schema is damaged is refused as it is (no column, no catalog row,
// no lock or journal beside it); a sound store of the current layout is read
// and left byte for byte.
TEST_F(MyNumberStore, TheLoadAtCompanyOpenNeverWrites)
{
    // OpenSideDatabases works out the file paths from these folders and the company's name, so
    // store has to be exactly the path it arrives at.
    AppData().m_strMyNumberDir = dir.path();
    AppData().m_strLogDir = dir.path();
    const QString store = dir.file(QStringLiteral("テスト商店.mno"));
    struct Case {
        const char *name;
        QString number; // read from the store
        int loaded;
    } cases[] = {
        {"damaged schema", QString(), 0},
        {"sound store", QStringLiteral("123456789018"), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(store);
        if (c.loaded == 0) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(TAVRO_MYNUMBER_DATA_DIR "/mynumber-schema-damaged.mno"), store));
            // QFile::copy carries the permissions over. Write access is granted here so that
            // unchanged bytes show that the load did not write, not that it could not.
            QFile::setPermissions(store, QFile::ReadOwner | QFile::WriteOwner);
        } else {
            CMyNumberData data;
            data.SetCompanyNumber(c.number);
            ASSERT_EQ(data.Save(), 1);
        }
        const QByteArray before = ReadFileBytes(store);
        const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        OpenSideDatabases();
        EXPECT_EQ(MyNumberSession().store.GetCompanyNumber(), c.number);
        EXPECT_TRUE(ReadFileBytes(store) == before) << "the load wrote to the store";
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), files);
        CMyNumberData data;
        EXPECT_EQ(data.Load(), c.loaded);
        EXPECT_TRUE(ReadFileBytes(store) == before);
        CloseSideDatabases();
    }
}

TEST_F(MyNumberStore, WithoutKeyNothingIsWrittenAndValuesStay)
{
    CMyNumberData data;
    data.m_log = &log;
    data.SetCompanyNumber(QStringLiteral("123456789018"));
    ASSERT_EQ(data.Save(), 1);
    // The same object saved a moment ago, so this also shows that the key is looked up at each
    // save. Even erasing the number, which has nothing to encrypt, is refused without a key.
    CProfile().WriteProfileString(QStringLiteral("MyNumber"), QStringLiteral("Passphrase"), QString());
    data.SetCompanyNumber(QString());
    EXPECT_EQ(data.Save(), 0);
    EXPECT_FALSE(data.m_strLastError.isEmpty());
    data.m_strPassword = QStringLiteral("pw");
    EXPECT_EQ(SaveMyNumberPassword(&data), 0);
    EXPECT_EQ(field("Number1", "Code_1").toString(), QStringLiteral("4f15b90637f7"));
    EXPECT_EQ(logEntries().size(), 1u) << "a refused save logs nothing";
}

TEST_F(MyNumberStore, AnUnwritableLogIsReportedAfterTheSave)
{
    // 200 bytes of 'x' are no database, so the log cannot be opened. The number is stored all the
    // same, which is why Save returns 1 and m_bLogFailed alone tells of the missing entry.
    QFile f(AppData().m_strLogDbPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(200, 'x'));
    f.close();
    CMyNumberData data;
    data.m_log = &log;
    data.SetCompanyNumber(QStringLiteral("123456789018"));
    ASSERT_EQ(data.Save(), 1) << "the number itself is saved";
    EXPECT_TRUE(data.m_bLogFailed);
    data.m_strPassword = QStringLiteral("pw");
    ASSERT_EQ(SaveMyNumberPassword(&data), 1);
    EXPECT_TRUE(data.m_bLogFailed);
    // With the bad file gone a new log can be made. The flag speaks for the latest save only, so
    // this success resets it.
    QFile::remove(AppData().m_strLogDbPath);
    data.m_strPassword = QStringLiteral("pw2");
    ASSERT_EQ(SaveMyNumberPassword(&data), 1);
    EXPECT_FALSE(data.m_bLogFailed);
}

TEST_F(MyNumberStore, NoCompanyOpenTouchesNothing)
{
    // An empty data path is what counts as no open company. Both file paths stay set, so it is
    // this check, and not a missing path, that keeps the files from being created.
    AppData().m_strDataPath.clear();
    CMyNumberData data;
    data.m_log = &log;
    EXPECT_EQ(data.Load(), 0);
    data.SetCompanyNumber(QStringLiteral("123456789018"));
    EXPECT_EQ(data.Save(), 0);
    EXPECT_EQ(SaveMyNumberPassword(&data), 0);
    EXPECT_FALSE(QFileInfo::exists(AppData().m_strMyNumberDbPath));
    EXPECT_FALSE(QFileInfo::exists(AppData().m_strLogDbPath));
}

TEST_F(MyNumberStore, DisplayPasswordRegisterChangeDelete)
{
    CMyNumberData data;
    data.m_log = &log;
    data.m_strPassword = QStringLiteral("abc");
    ASSERT_EQ(SaveMyNumberPassword(&data), 1);
    data.m_strPassword = QStringLiteral("abcd");
    ASSERT_EQ(SaveMyNumberPassword(&data), 1);
    // Saving the same password again adds neither a row nor a log entry.
    ASSERT_EQ(SaveMyNumberPassword(&data), 1);
    EXPECT_EQ(rowCount("MyNumberPassword"), 1);
    EXPECT_NE(field("MyNumberPassword", "Password").toString(), QStringLiteral("abcd"));

    CMyNumberData loaded;
    loaded.m_log = &log;
    ASSERT_EQ(loaded.Load(), 1);
    EXPECT_TRUE(MyNumberPasswordEquals(loaded.m_strPassword, QStringLiteral("abcd")));
    EXPECT_FALSE(MyNumberPasswordEquals(loaded.m_strPassword, QStringLiteral("abc")));
    EXPECT_FALSE(MyNumberPasswordEquals(loaded.m_strPassword, QString()));
    loaded.m_strPassword.clear();
    ASSERT_EQ(SaveMyNumberPassword(&loaded), 1);
    EXPECT_TRUE(IsNull(field("MyNumberPassword", "Password")));
    EXPECT_EQ(logEntries(), (Entries{{QStringLiteral("作成"), QStringLiteral("個人番号表示パスワード登録")},
                                     {QStringLiteral("修正"), QStringLiteral("個人番号表示パスワード変更")},
                                     {QStringLiteral("削除"), QStringLiteral("個人番号表示パスワード抹消")}}));
}

} // namespace

namespace {

TEST_F(MyNumberStore, CompanyOpenReloadsHidesAndTheDisplayRule)
{
    AppData().m_strMyNumberDir = dir.path();
    AppData().m_strLogDir = dir.path();
    {
        CMyNumberData data;
        data.SetCompanyNumber(QStringLiteral("123456789018"));
        ASSERT_EQ(data.Save(), 1);
    }
    MyNumberSessionState &s = MyNumberSession();
    // Stands for a display switched on earlier: each company open must start with the number
    // hidden again.
    s.m_bShowMyNumber = 1;
    OpenSideDatabases();
    EXPECT_EQ(s.m_bShowMyNumber, 0);
    EXPECT_EQ(s.store.GetCompanyNumber(), QStringLiteral("123456789018"));
    OpenSideDatabases();
    EXPECT_EQ(s.store.m_records.size(), 1u) << "a second open doubles nothing";

    // One state of the display rule. For a sole proprietor the password is looked at before the
    // shown flag, so without one nothing appears even when shown is 1. mask matters only while the
    // number is hidden: true gives twelve stars for twelve digits, false an empty text, so that no
    // stars end up in an export.
    struct Case {
        int kojin;
        const char *password;
        int shown;
        bool mask;
        const char *expected;
    };
    const Case cases[] = {
        {1, "", 0, true, ""},               // no display password: nothing
        {1, "", 1, true, ""},               // shown, then the password deleted
        {1, "pw", 0, true, "************"}, // hidden: one star per digit
        {1, "pw", 0, false, ""},            // hidden, export: left out
        {1, "pw", 1, true, "123456789018"},
        {0, "", 0, true, "123456789018"},   // a corporation's number is public
    };
    for (const Case &c : cases) {
        AppData().m_companyInfo.kojinFlag = uint8_t(c.kojin);
        s.store.m_strPassword = QString::fromUtf8(c.password);
        s.m_bShowMyNumber = c.shown;
        EXPECT_EQ(DisplayedCompanyNumber(c.mask), QString::fromUtf8(c.expected)) << c.kojin << c.password << c.shown << c.mask;
        // State 2 means that no display password is set, otherwise the state is the shown flag.
        // kojinFlag plays no part: in the last case the state is 2 although the number is
        // displayed.
        EXPECT_EQ(MyNumberSwitchState(), c.password[0] == 0 ? 2 : c.shown);
    }
    // The session is shared by the whole program, so closing must empty the store and reset the
    // switch, or the number would still be there for whatever runs next.
    CloseSideDatabases();
    EXPECT_EQ(s.store.GetCompanyNumber(), QString());
    EXPECT_EQ(s.m_bShowMyNumber, 0);
}

} // namespace
