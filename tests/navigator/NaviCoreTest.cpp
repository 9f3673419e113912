// SPDX-License-Identifier: GPL-3.0-or-later
// The start screen's pieces without a screen: memo storage, warnings, the
// feed's dates and documents, and the bounded HTTP reader.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>

#include "LocalHttpServer.h"
#include "navigator/NaviFeed.h"
#include "navigator/NaviMemo.h"
#include "navigator/NaviWarnings.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/http/Http.h"
#include "platform/sjis/Sjis.h"
#include "session/TVRDatabase.h"
#include "support/CompanyFixture.h"
#include "support/TestSupport.h"

namespace {

// Describes a column for CreateTable and CreateField. Text is marked as variable in length and
// other types as fixed; the callers here give a size for text alone.
DaoFieldInfo field(const QString &name, int16_t type, int32_t size = 0)
{
    DaoFieldInfo f;
    f.name = name;
    f.type = type;
    f.size = DaoTypeSize(type, size);
    f.attributes = type == dbText ? dbVariableField : dbFixedField;
    return f;
}

// A company file with the memo table and one foreign row in it.
QString memoCompany(const TestDir &dir)
{
    // The table is created just when the new company file lacks it, so the helper works with
    // either kind of file.
    const QString base = MakeCompanyFile(dir.path(), QStringLiteral("memo"));
    DaoDatabase db;
    db.Open(base + QStringLiteral(".ma1"));
    if (!db.TableExists(QStringLiteral("一括メモ")))
        db.CreateTable(QStringLiteral("一括メモ"),
                       {field("日付1", dbDate), field("日付2", dbDate), field("Msg", dbText, 255), field("Kan", dbInteger),
                        field("KanFlag", dbInteger), field("Kikan", dbInteger), field("KikanFlag", dbInteger),
                        field("DispFlag", dbInteger)});
    // The row stands for another product's memo. The round-trip test finds it again by its Msg and
    // expects Kan to be 7 still.
    db.Execute(QStringLiteral("INSERT INTO [一括メモ] (日付1, 日付2, Msg, Kan) VALUES (?, ?, ?, ?)"),
               {QDateTime(QDate(2020, 5, 1), QTime(0, 0)), QDateTime(QDate(2006, 9, 1), QTime(0, 0)),
                QStringLiteral("他の製品のメモ"), 7});
    db.Close();
    return base;
}

// Hashes the whole content, so two calls tell whether any byte of the file changed in between.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// A segment is closed once it holds at least 201 bytes, and a two-byte character is kept whole. So
// 200 single bytes and one kanji make 202, and 225 kanji (450 bytes) make 202, 202 and 46.
TEST(NaviMemo, SegmentsFollowTheByteRule)
{
    struct Case {
        QByteArray text;
        QList<int> sizes;
    };
    // The rule counts Shift-JIS bytes, not QString characters; this kanji takes two.
    const QByteArray kanji = sjis::encode(QStringLiteral("漢"));
    const Case cases[] = {
        {QByteArray(201, 'a'), {201}},
        {QByteArray(202, 'a'), {201, 1}},
        {QByteArray(200, 'a') + kanji, {202}},
        {QByteArray(450, 'a'), {201, 201, 48}},
        {sjis::encode(QString(225, QChar(0x6F22))), {202, 202, 46}},
        {QByteArray(), {}},
    };
    for (const Case &c : cases) {
        QList<int> sizes;
        QByteArray joined;
        for (const QByteArray &s : SplitMemoSegments(c.text)) {
            sizes << int(s.size());
            joined += s;
        }
        EXPECT_EQ(sizes, c.sizes) << c.text.size();
        // The segments put together must give the text back, so a cut neither loses nor repeats a
        // byte.
        EXPECT_EQ(joined, c.text);
    }
}

TEST(NaviMemo, RoundTripKeepsForeignRowsAndEmptyDeletes)
{
    TestDir dir;
    const QString base = memoCompany(dir);
    QString text, error;
    // The foreign row is already in the table here, so an empty text shows that it is not taken
    // for part of the memo.
    ASSERT_TRUE(LoadNaviMemo(base, &text, &error));
    EXPECT_TRUE(text.isEmpty());

    // In Shift-JIS this is 300 + 6 + 200 = 506 bytes, which the byte rule cuts into 202, 201 and
    // 103: three rows. The mixed line ends must come back unchanged as well.
    const QString memo = QString(150, QChar(0x3042)) + QStringLiteral("\nabc\r\n") + QString(200, QLatin1Char('x'));
    ASSERT_TRUE(SaveNaviMemo(base, memo, &error)) << error.toStdString();
    ASSERT_TRUE(LoadNaviMemo(base, &text, &error));
    EXPECT_EQ(text, memo);

    DaoDatabase db;
    db.Open(base + QStringLiteral(".ma1"), false, true);
    // One foreign row and the memo's three segments.
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [一括メモ]")).toInt(), 1 + 3);
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT Kan FROM [一括メモ] WHERE Msg = '他の製品のメモ'")).toInt(), 7);
    db.Close();

    // Saving an empty text deletes the memo's rows; the count below must fall from 4 to 1, the
    // foreign row.
    ASSERT_TRUE(SaveNaviMemo(base, QString(), &error));
    ASSERT_TRUE(LoadNaviMemo(base, &text, &error));
    EXPECT_TRUE(text.isEmpty());
    db.Open(base + QStringLiteral(".ma1"), false, true);
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [一括メモ]")).toInt(), 1);
}

TEST(NaviMemo, PaneLines)
{
    const QString forty = QString(40, QLatin1Char('m'));
    // A line is cut after 28 bytes and its rest is dropped, not wrapped to the next line. The line
    // end is added even when the text has none.
    EXPECT_EQ(MemoPaneText(forty), QString(28, QLatin1Char('m')) + QLatin1Char('\n'));
    // A two-byte character crossing byte 28 is left out.
    const QString mixed = QString(27, QLatin1Char('m')) + QStringLiteral("漢字");
    EXPECT_EQ(MemoPaneText(mixed), QString(27, QLatin1Char('m')) + QLatin1Char('\n'));
    // The pane holds eight lines, so the ninth is dropped.
    EXPECT_EQ(MemoPaneText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9")), QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n"));
}

// The last month starts on the latest monthly repeat of the period's start day that is not after
// its end, and the warning shows from that day through the end. For 20240401 to 20250331 that is
// 20250301, so 20250228 is too early and 20250401 too late.
TEST(NaviWarnings, LastMonthUnderAnInjectedDate)
{
    struct Case {
        int start, end, today;
        bool shown;
    };
    const Case cases[] = {
        {20240401, 20250331, 20250228, false}, {20240401, 20250331, 20250301, true},
        {20240401, 20250331, 20250331, true},  {20240401, 20250331, 20250401, false},
        {20240131, 20241231, 20241230, false}, {20240131, 20241231, 20241231, true},
        {20250101, 20240101, 20231231, false}, // start after end: never
    };
    DaoDatabase db;
    TestDir dir;
    db.Create(dir.file(QStringLiteral("empty.db")));
    for (const Case &c : cases) {
        NaviWarnInput in;
        in.companyOpen = true;
        in.periodStart = c.start;
        in.periodEnd = c.end;
        in.today = c.today;
        in.db = &db;
        // The list begins with a stale 9, so being equal to {3} proves that the old content was
        // replaced and not added to.
        std::vector<int> list{9};
        ASSERT_TRUE(EvaluateNaviWarnings(in, &list));
        EXPECT_EQ(list == std::vector<int>{3}, c.shown) << c.start << " " << c.today;
    }
    // Counting months from the 31st gives 31 December, the end day itself, so the last month is a
    // single day long.
    EXPECT_EQ(LastMonthStart(20240131, 20241231), 20241231);
    // February has no 31st, so the repeat falls on its last day, the 29th in 2024.
    EXPECT_EQ(LastMonthStart(20240131, 20240315), 20240229);
    // A start after the end has no last month, which is told as -1.
    EXPECT_EQ(LastMonthStart(20250101, 20240101), -1);

    // Pane off or no database: the list stays as it was.
    NaviWarnInput off;
    off.paneFlag = 0;
    off.db = &db;
    std::vector<int> kept{3};
    EXPECT_FALSE(EvaluateNaviWarnings(off, &kept));
    // The pane is switched on again so that the missing database is the one reason left for the
    // refusal.
    off.paneFlag = 1;
    off.db = nullptr;
    EXPECT_FALSE(EvaluateNaviWarnings(off, &kept));
    EXPECT_EQ(kept, std::vector<int>{3});
}

// Entries are added one by one to the same journal, so each expectation is about the running
// totals of both sides. Account 999 is the sundry account, whose amounts are left out of the sums.
TEST(NaviWarnings, SundryCheckReadsOnly)
{
    TestDir dir;
    const QString base = MakeCompanyFile(dir.path(), QStringLiteral("sundry"));
    const QString file = base + QStringLiteral(".ma1");
    {
        DaoDatabase db;
        db.Open(file);
        db.CreateField(QStringLiteral("勘定科目"), field("消費税貸", dbInteger));
        db.CreateField(QStringLiteral("勘定科目"), field("消費税借", dbInteger));
        // The update must run before the insert below: the existing accounts become taxed with 1,
        // while 0777 keeps its zeros as the account that takes no tax.
        db.ExecuteRaw(QStringLiteral("UPDATE \"勘定科目\" SET \"消費税貸\" = 1, \"消費税借\" = 1"));
        db.ExecuteRaw(QStringLiteral("INSERT INTO \"勘定科目\" (\"ｺｰﾄﾞ\", \"勘定科目\", \"消費税貸\", \"消費税借\") "
                                     "VALUES ('0777', '非課税科目', 0, 0)"));
        // Entries that came with the file would count in the sums worked out below.
        db.ExecuteRaw(QStringLiteral("DELETE FROM \"Data\""));
    }
    // Adds one journal row with its first side marked 0 and its second marked 1 in KasiKari. Tax
    // is given for the first side alone. The file is opened anew on each call, as differs() does
    // too.
    const auto line = [&](int code1, double amt1, double tax1, int kubun1, int code2, double amt2) {
        DaoDatabase db;
        db.Open(file);
        db.ExecuteRaw(QStringLiteral("INSERT INTO \"Data\" (KanjouCode1, Kingaku1, Zei1, ZeiKubun1, ZeiFlag1, KasiKari1, "
                                     "KanjouCode2, Kingaku2, Zei2, ZeiKubun2, ZeiFlag2, KasiKari2) "
                                     "VALUES (?, ?, ?, ?, 0, 0, ?, ?, 0, 0, 0, 1)"),
                      {code1, amt1, tax1, kubun1, code2, amt2});
    };
    const auto differs = [&](int treatment) {
        DaoDatabase db;
        db.Open(file, false, true);
        return SundryBalanceDiffers(db, 999, treatment);
    };
    EXPECT_FALSE(differs(0)); // an empty journal balances

    line(100, 1000.7, 0, 1, 200, 1000.2); // Fix on each side: 1000 = 1000
    EXPECT_FALSE(differs(0));
    // The first side's total is now 1500 and the second's stays 1000, because the 500 on account
    // 999 does not count.
    line(100, 500, 0, 1, 999, 500); // the sundry side is left out
    EXPECT_TRUE(differs(0));
    // The mirror case: 999 on the first side is left out and 300 brings the second side to 1500,
    // so the totals meet again.
    line(999, 500, 0, 1, 300, 500);
    EXPECT_FALSE(differs(0));
    // Tax counts on a taxed account; on an account that takes none with
    // tax class 0 the amount counts without it.
    line(777, 1000, 80, 0, 300, 1000);
    // Both sides stand at 2500; had the tax of 80 counted, the first would be 2580.
    EXPECT_FALSE(differs(0));
    line(100, 1000, 80, 0, 300, 1000);
    // Account 100 is taxed, so its 80 counts even with tax class 0: 3580 against 3500.
    EXPECT_TRUE(differs(0));
    // Treatment 2 compares the same entries as 3500 against 3500.
    EXPECT_FALSE(differs(2)); // sums without tax

    // Nothing of the check stays in the file.
    const QByteArray before = fileHash(file);
    DaoDatabase db;
    db.Open(file, false, true);
    SundryBalanceDiffers(db, 999, 0);
    // Closed before the second hash, so that a write made on closing would show up as well.
    db.Close();
    EXPECT_EQ(fileHash(file), before);
}

// Dates come out in Japan time, nine hours ahead of GMT: 13:00 GMT becomes 22:00. With its minutes
// counted, the -0530 case would give 22:30. The mark "new" is kept up to seven days back from now
// and for future dates. A text that is no date is returned as it is, less a leading weekday and
// comma.
TEST(NaviFeed, Dates)
{
    // A fixed present keeps the "new" marks from depending on the day the test runs.
    const QDateTime now(QDate(2024, 6, 20), QTime(12, 0));
    struct Case {
        const char *in;
        const char *out;
    };
    const Case cases[] = {
        {"Wed, 02 Oct 2002 13:00:00 GMT", "2002/10/02 22:00"},
        {"Wed, 02 Oct 2002 22:00:00 +0900", "2002/10/02 22:00"},
        {"Wed, 02 Oct 2002 08:00:00 -0500", "2002/10/02 22:00"},
        {"Wed, 02 Oct 2002 08:00:00 -0530", "2002/10/02 22:00"}, // offset minutes ignored
        {"2002-10-02T13:00:00Z", "2002/10/02 22:00"},
        {"2002-10-02T22:00:00+09:00", "2002/10/02 22:00"},
        {"Mon, 17 Jun 2024 12:00:00 +0900", "2024/06/17 12:00 new"}, // 3 days
        {"Thu, 13 Jun 2024 12:00:00 +0900", "2024/06/13 12:00 new"}, // 7 days
        {"Wed, 12 Jun 2024 12:00:00 +0900", "2024/06/12 12:00"},     // 8 days
        {"Fri, 21 Jun 2024 12:00:00 +0900", "2024/06/21 12:00 new"}, // future
        {"someday", "someday"},
        {"Wed, 32 Foo 2002 99:00:00 GMT", "32 Foo 2002 99:00:00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseFeedDate(QString::fromUtf8(c.in), now), QString::fromUtf8(c.out)) << c.in;
}

TEST(NaviFeed, Documents)
{
    const QDateTime now(QDate(2024, 6, 20), QTime(12, 0));
    // The three items cover a title with a tab in it, no title at all and a title in CDATA.
    const QByteArray good = R"(<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0"><channel><title>News</title><link>https://example.com/</link>
<item><title>First&#9;entry</title><link>https://example.com/1</link><pubDate>Wed, 02 Oct 2002 13:00:00 GMT</pubDate></item>
<item><link>https://example.com/2</link></item>
<item><title><![CDATA[Third]]></title></item>
</channel></rss>)";
    const QList<NaviFeedItem> items = ParseNaviFeed(good, now);
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].title, QStringLiteral("Firstentry")); // control characters dropped
    EXPECT_EQ(items[0].date, QStringLiteral("2002/10/02 22:00"));
    // An item without a title shows its link instead.
    EXPECT_EQ(items[1].title, QStringLiteral("https://example.com/2"));
    EXPECT_EQ(items[2].title, QStringLiteral("Third"));

    // Apart from its 70 nested elements this document is well formed, so the depth is what gets it
    // refused.
    QByteArray deep = "<rss><channel>";
    for (int i = 0; i < 70; ++i)
        deep += "<a>";
    deep += "<item><title>deep</title></item>";
    for (int i = 0; i < 70; ++i)
        deep += "</a>";
    deep += "</channel></rss>";
    // Each of these gives an empty list as a whole; items read before the trouble are not kept.
    // The padded one is valid XML with blanks after its end, so its size, just over 1 MiB, is the
    // sole reason.
    const QByteArray refused[] = {
        "<rss><channel><item><title>x</title></channel></rss>", // malformed
        "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY e \"boom\">]><rss><channel><item><title>&e;</title></item>"
        "</channel></rss>",
        "<rss><channel><item><title>&unknown;</title></item></channel></rss>",
        "<rss><channel><item><title>x</title></item></channel></rss>" + QByteArray(1024 * 1024, ' '),
        deep,
    };
    // Just the first 60 bytes go into a failure message, since one document is over a megabyte
    // long.
    for (const QByteArray &doc : refused)
        EXPECT_TRUE(ParseNaviFeed(doc, now).isEmpty()) << doc.left(60).toStdString();
    // Items directly under the document element give nothing.
    EXPECT_TRUE(ParseNaviFeed("<rss><item><title>x</title></item></rss>", now).isEmpty());
}

TEST(NaviFeed, OnlyWebLinksOpen)
{
    EXPECT_TRUE(IsOpenableFeedLink(QStringLiteral("https://example.com/a")));
    EXPECT_TRUE(IsOpenableFeedLink(QStringLiteral("http://example.com")));
    // The scheme alone is not enough: the last one is https but names no host. Plain paths and
    // addresses without a scheme are refused too.
    for (const char *bad : {"file:///etc/passwd", "/etc/passwd", "javascript:alert(1)", "smb://host/share",
                            "example.com/page", "", "https:///nohost"})
        EXPECT_FALSE(IsOpenableFeedLink(QString::fromUtf8(bad))) << bad;
}

// One server serves the whole test; setResponse() changes what the next request gets.
TEST(NaviFeed, LocalServer)
{
    LocalHttpServer server;
    const QDateTime now(QDate(2024, 6, 20), QTime(12, 0));
    const QByteArray doc = "<rss><channel><item><title>Hello</title><link>https://example.com/h</link></item>"
                           "</channel></rss>";
    NaviFeedList list;
    list.addresses << QString::fromLatin1(server.url());

    server.setResponse(LocalHttpServer::ok(doc));
    // This goes through the full path, from the list's address over HTTP to parsed items.
    ReadNaviFeed(list, now);
    ASSERT_EQ(list.items.size(), 1);
    EXPECT_EQ(list.items[0].title, QStringLiteral("Hello"));

    // Keeps two failures apart: -1 means that the HTTP reading failed, 0 that a body arrived but
    // gave no items.
    const auto entries = [&](const QByteArray &answer, const HttpOptions &opt = {}) {
        server.setResponse(answer);
        const HttpResult r = HttpGet(QString::fromLatin1(server.url()), opt);
        return r.ok ? ParseNaviFeed(r.body, now).size() : -1;
    };
    EXPECT_EQ(entries(LocalHttpServer::ok("<rss><channel><item>")), 0);           // malformed
    // The 2 MiB body must give -1, not 0: the HTTP reader refuses it before the parser sees it.
    EXPECT_EQ(entries(LocalHttpServer::ok(QByteArray(2 * 1024 * 1024, ' '))), -1); // oversized
    // The redirect leads to a file address and has to end as a failed reading.
    EXPECT_EQ(entries("HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n\r\n"), -1);
    EXPECT_EQ(entries("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"), -1);
    HttpOptions quick;
    // The server holds this connection open without an answer, so the time limit is what ends the
    // reading; 300 ms keeps the test short.
    quick.totalTimeoutMs = 300;
    EXPECT_EQ(entries(QByteArray(), quick), -1); // a server that never answers
    // Other schemes are never fetched.
    EXPECT_FALSE(HttpGet(QStringLiteral("file:///etc/passwd")).ok);
    EXPECT_FALSE(HttpGet(QStringLiteral("ftp://127.0.0.1/")).ok);
}

// A host that accepts and never answers: the reading ends as soon as it is
// cancelled, long before its time limit.
TEST(NaviFeed, StalledReadingEndsWhenCancelled)
{
    LocalHttpServer server;
    server.setResponse(QByteArray());
    HttpOptions options;
    // The limit lies far above the 5 seconds checked at the end, so a reading that merely ran out
    // of time would fail the test.
    options.totalTimeoutMs = 20000;
    int asked = 0;
    // The first question is answered with no and later ones with yes, so the reader has to ask
    // again while it waits on the silent server.
    options.cancelled = [&asked] { return ++asked > 1; };
    QElapsedTimer clock;
    clock.start();
    const HttpResult r = HttpGet(QString::fromLatin1(server.url()), options);
    EXPECT_FALSE(r.ok);
    // The error text tells a cancelled reading from one that failed for another reason.
    EXPECT_EQ(r.error, QStringLiteral("cancelled"));
    EXPECT_LT(clock.elapsed(), 5000);
}
