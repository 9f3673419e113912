// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QStringList>

#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"
#include "session/TVRDatabase.h"
#include "support/TestSupport.h"
#include "taxreturn/SZeiRecords.h"

namespace {

// Bytes laid out as the stored values are.
struct Bytes {
    // Appends v as four bytes, low byte first: 1 becomes 01 00 00 00. The unsigned cast makes -1
    // come out as four FF bytes. Like the other appenders it returns the object itself, so a chain
    // of calls reads in stored order.
    Bytes &i(int v)
    {
        for (int k = 0; k < 4; ++k)
            b += char(uint32_t(v) >> (8 * k) & 0xFF);
        return *this;
    }
    Bytes &d(double v)
    {
        // The bit pattern is copied out with memcpy and shifted byte by byte, so the result is low
        // byte first whatever the host's byte order.
        uint64_t u;
        std::memcpy(&u, &v, 8);
        for (int k = 0; k < 8; ++k)
            b += char(u >> (8 * k) & 0xFF);
        return *this;
    }
    // A text is its byte count followed by its bytes, with no terminator. An empty text is
    // therefore four zero bytes, and a zero byte inside a text does not end it.
    Bytes &t(const QByteArray &text)
    {
        i(int(text.size()));
        b += text;
        return *this;
    }
    // Adds bytes without a count, for blocks whose size the format fixes.
    Bytes &raw(const QByteArray &bytes)
    {
        b += bytes;
        return *this;
    }
    QByteArray b;
};

// A company file holding the three asset-tax tables, empty.
struct AssetTaxFile {
    // Each table gets its one blob column but no row, which is the state of a company file where
    // nothing has been saved yet.
    AssetTaxFile()
    {
        DaoDatabase db;
        db.Create(file, CompanyConnectString());
        for (const char *t : {"資産税設定", "地方税市町村", "資産税申告書"})
            db.ExecuteRaw(QStringLiteral("create table [%1] (data blob)").arg(QString::fromUtf8(t)));
    }
    // Must stay declared before file: members are initialised in declaration order, and file takes
    // its path from dir.
    TestDir dir;
    QString file = dir.file(QStringLiteral("会社.ma1"));
};

TEST(SZeiSettei, ResetLoadAndRoundTrip)
{
    AssetTaxFile f;
    CSZeiSetteiData s;
    ASSERT_TRUE(s.Load(f.file)); // never saved
    // Loading from an empty table succeeds and leaves the defaults: text 18 is "1", the others are
    // empty.
    for (int i = 0; i < CSZeiSetteiData::kCount; ++i)
        EXPECT_EQ(s.texts[i], i == 18 ? QStringLiteral("1") : QString()) << i;
    // Full-width digits here and brackets in the next text must come back unchanged from the
    // stored form.
    s.texts[CSZeiSetteiData::daihyouUserId] = QStringLiteral("ID０１");
    s.texts[CSZeiSetteiData::eltaxSelection] = QStringLiteral("[@][3]");
    s.texts[CSZeiSetteiData::kanaAutoConvert] = QStringLiteral("0");
    ASSERT_TRUE(s.Save(f.file));
    CSZeiSetteiData back;
    ASSERT_TRUE(back.Load(f.file));
    for (int i = 0; i < CSZeiSetteiData::kCount; ++i)
        EXPECT_EQ(back.texts[i], s.texts[i]) << i;

    // Another tag is ignored as a whole.
    CSZeiSetteiData other;
    // The tag is one above the one used for the list below. The "x" after it must not reach text
    // 0, and text 18 still shows its default.
    other.FromBlob(Bytes().i(201611221).t("x").b);
    EXPECT_EQ(other.texts[0], QString());
    EXPECT_EQ(other.texts[18], QStringLiteral("1"));
}

TEST(SZeiMunicipalities, StoredBytesCodesAndIds)
{
    CShiTyouSonList list;
    list.lastId = 41;
    // Three integers: tag, lastId and entry count.
    EXPECT_EQ(list.ToBlob(), Bytes().i(201611220).i(41).i(0).b); // 12 bytes
    CShiTyouSonList back;
    // lastId is stored beside the entries, so even an empty list remembers 41 after loading.
    // RemoveAll, in contrast, starts the ids again from 0.
    back.FromBlob(list.ToBlob());
    EXPECT_EQ(back.GetCount(), 0);
    EXPECT_EQ(back.lastId, 41);
    back.RemoveAll();
    EXPECT_EQ(back.lastId, 0);

    // The smallest free code; ids run on from lastId.
    struct Case {
        // The codes already in use and the code expected next: with 1, 2 and 4 taken the gap 3 is
        // filled, and with 1 and 2 taken the list continues at 3.
        std::vector<int> codes;
        int code;
    } cases[] = {{{1, 2, 4}, 3}, {{2, 3}, 1}, {{}, 1}, {{1, 2}, 3}};
    for (const Case &c : cases) {
        CShiTyouSonList l;
        // Ids from 101 up keep clear of 8, the id CreateEntry is to give out below.
        for (int code : c.codes)
            l.AddEntry(100 + code, code, -1, -1, -1);
        // Set after the entries are added, so the next id is 7 + 1 = 8 in each case, independent
        // of the codes.
        l.lastId = 7;
        CShiTyouSonData *e = l.CreateEntry();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->code, c.code);
        EXPECT_EQ(e->id, 8);
        EXPECT_EQ(e->officeNodeId, -1);
        EXPECT_EQ(e->owner, &l);
    }
    // The next id taken: no entry, lastId moved on.
    CShiTyouSonList taken;
    // Id 5 is in use and lastId is 4, so the next id collides. Callers of CreateEntry must expect
    // null here.
    taken.AddEntry(5, 1, -1, -1, -1);
    taken.lastId = 4;
    EXPECT_EQ(taken.CreateEntry(), nullptr);
    EXPECT_EQ(taken.GetCount(), 1);
    EXPECT_EQ(taken.lastId, 5);
    // After the largest id the ids wrap to 0 (31 bits).
    CShiTyouSonList full;
    // 2147483647 + 1 would need the 32nd bit; keeping only 31 bits gives 0, so the id does not
    // turn negative.
    full.lastId = 2147483647;
    const CShiTyouSonData *wrapped = full.CreateEntry();
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->id, 0);
    EXPECT_EQ(full.lastId, 0);

    // Fifteen integers each, in their order, through the database.
    AssetTaxFile f;
    CShiTyouSonList saved;
    // With the five single arguments these ten make up the fifteen integers. The 2 and the 0 occur
    // once each, so cancelCodeMode and nameMode can match only if their positions are right.
    const int more[10] = {1, 2, 1, 0, -1, -1, -1, -1, -1, -1};
    saved.AddEntry(3, 12, 13, 113101, 213101, more);
    saved.lastId = 3;
    ASSERT_TRUE(saved.Save(f.file));
    CShiTyouSonList loaded;
    ASSERT_TRUE(loaded.Load(f.file));
    ASSERT_EQ(loaded.GetCount(), 1);
    const CShiTyouSonData *e = loaded.Find(3);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(loaded.IndexOf(e), 0);
    EXPECT_EQ(e->officeNodeId, 213101);
    EXPECT_EQ(e->cancelCodeMode, 2);
    EXPECT_EQ(e->nameMode, 0);
    EXPECT_EQ(e->reserved[5], -1);
    EXPECT_EQ(loaded.Find(99), nullptr);
    loaded.DeleteAt(5); // out of range: nothing
    loaded.DeleteAt(0);
    EXPECT_EQ(loaded.GetCount(), 0);
}

// A return record of version v as the format lays it out: one increase row
// and one decrease row.
QByteArray returnsValue(int v, int rows = 1)
{
    // The item block has 2824 bytes in three segments of 2497, 12 and 315. In the items set here a
    // flag byte comes first and the text follows it, hence the offsets 1, 2498 and 2510.
    QByteArray header(2824, '\0');
    header[0] = 1;                    // nendo overridden
    header[1] = '0', header[2] = '7'; // "07"
    header[2498] = char(0x97), header[2499] = char(0xdf); // nendoEra "令" (segment 2)
    header[2509 + 1] = '9';           // hyoukagaku of kind 0 (segment 3)
    Bytes b;
    // Version, number of returns, municipality id 3, then the first segment, which is present in
    // every version.
    b.i(v).i(1).i(3).raw(header.left(2497));
    // Later segments exist only from their version on: a 201708310 value holds 2497 + 12 = 2509
    // item bytes, and a 201711140 value all 2824.
    if (v >= 201708310)
        b.raw(header.mid(2497, 12));
    if (v >= 201711140)
        b.raw(header.mid(2509, 315));
    // Five integers follow the items. The first is read back as shinkokuKubun (0) and the third as
    // zoukaTotalQty (2).
    b.i(0).i(1).i(2).i(1).i(1);
    b.i(rows);
    for (int k = 0; k < rows; ++k) {
        // Only the third integer differs between rows, so rows that were swapped or repeated would
        // show when the bytes are compared.
        b.i(0).i(0).i(k).i(2).t("1-2").t(sjis::encode(QStringLiteral("旋盤"))).i(1).i(5).i(2).i(4);
        // The amounts agree with each other: 1000000 at 794 per thousand is 794000. The last text
        // is built with an explicit length of 3, since otherwise it would end at its zero byte.
        b.d(1000000).i(10).i(794).d(794000).t("12").t("").d(264666).i(1).t(QByteArray("a\0b", 3));
        if (v >= 201711290)
            b.i(20200415);
    }
    // There is one decrease row whatever rows says.
    b.i(1);
    b.i(0).i(0).i(0).i(6).t("9").t(sjis::encode(QStringLiteral("机"))).i(2).i(4).i(30).i(5).d(50000).i(8).i(31).i(2).i(2).t(sjis::encode(QStringLiteral("売却")));
    if (v >= 201711290)
        b.i(20180501);
    // Only the decrease row gained this cost; the date added in 201711290 went into both kinds of
    // row.
    if (v >= 201712130)
        b.d(20000);
    return b.b;
}

TEST(SZeiReturns, EachStoredVersionLoads)
{
    struct Case {
        int version;
        // Which parts a value of this version contains. Where a flag is false, the test expects
        // the default instead.
        bool segment2, segment3, serviceDate, ownCost;
    } cases[] = {
        {201611220, false, false, false, false},
        {201708310, true, false, false, false},
        {201711140, true, true, false, false},
        {201711290, true, true, true, false},
        {201712130, true, true, true, true},
    };
    for (const Case &c : cases) {
        CSZeiShinkokusyoList list;
        list.FromBlob(returnsValue(c.version));
        ASSERT_EQ(list.GetCount(), 1) << c.version;
        const CSZeiShinkokusyoData *r = list.GetAt(0);
        EXPECT_EQ(r->shiTyouSonId, 3);
        EXPECT_EQ(r->Override(szei::nendo), 1);
        EXPECT_EQ(r->ItemText(szei::nendo), QStringLiteral("07"));
        EXPECT_EQ(r->ItemText(szei::nendoEra), c.segment2 ? QStringLiteral("令") : QString()) << c.version;
        EXPECT_EQ(r->ItemText(szei::hyoukagaku(0)), c.segment3 ? QStringLiteral("9") : QString()) << c.version;
        EXPECT_EQ(r->shinkokuKubun, 0);
        EXPECT_EQ(r->zoukaTotalQty, 2);
        ASSERT_EQ(r->zoukaRows.GetCount(), 1);
        const CSZeiZoukaRow *z = r->zoukaRows.GetAt(0);
        // Each row points back to the list that holds it, not to the return.
        EXPECT_EQ(z->owner, &r->zoukaRows);
        EXPECT_EQ(z->assetKind, 2);
        EXPECT_EQ(z->name, QStringLiteral("旋盤"));
        EXPECT_EQ(z->hyoukagaku, 794000.0);
        EXPECT_EQ(z->tekiyou, QString::fromUtf8("a\0b", 3)); // zero bytes kept
        // A date the version does not store reads as -1.
        EXPECT_EQ(z->kyouyouDate, c.serviceDate ? 20200415 : -1);
        ASSERT_EQ(r->gensyouRows.GetCount(), 1);
        const CSZeiGensyouRow *g = r->gensyouRows.GetAt(0);
        EXPECT_EQ(g->shinkokuNendo, 31);
        EXPECT_EQ(g->kubun, 2);
        EXPECT_EQ(g->tekiyou, QStringLiteral("売却"));
        EXPECT_EQ(g->kyouyouDate, c.serviceDate ? 20180501 : -1);
        // A cost that is not stored reads as 0.5, which keeps it apart from a stored cost of 0.
        EXPECT_EQ(g->ownCost, c.ownCost ? 20000.0 : 0.5);
    }
    // Saving writes the current version byte for byte as read.
    CSZeiShinkokusyoList current;
    // The bytes can match only because this is the version that saving writes; an older value
    // would come back longer.
    current.FromBlob(returnsValue(201712130, 3));
    EXPECT_EQ(current.ToBlob(), returnsValue(201712130, 3));

    // A newer version loads nothing; a short value keeps what was read.
    CSZeiShinkokusyoList newer;
    // One above the current version and otherwise complete, so only the version check can reject
    // it.
    newer.FromBlob(returnsValue(201712131));
    EXPECT_EQ(newer.GetCount(), 0);
    CSZeiShinkokusyoList cut;
    const QByteArray full = returnsValue(201712130, 3);
    // The decrease row takes 87 bytes here. Cutting 60 leaves 27, which ends just after its name.
    // The half-read row still counts, so both lists keep their full number of rows.
    cut.FromBlob(full.left(full.size() - 60));
    ASSERT_EQ(cut.GetCount(), 1);
    EXPECT_EQ(cut.GetAt(0)->zoukaRows.GetCount(), 3);
    EXPECT_EQ(cut.GetAt(0)->gensyouRows.GetCount(), 1);
}

TEST(SZeiReturns, ListOperationsAndStorage)
{
    CShiTyouSonList municipalities;
    CShiTyouSonData *a = municipalities.CreateEntry();
    CShiTyouSonData *b = municipalities.CreateEntry();
    CSZeiShinkokusyoList list;
    list.municipalities = &municipalities;
    CSZeiShinkokusyoData *r = list.AddReturn(b);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->shiTyouSonId, b->id);
    EXPECT_EQ(r->GetShiTyouSon(), b);
    EXPECT_EQ(list.FindReturn(b), r);
    EXPECT_EQ(list.FindReturn(a), nullptr);
    EXPECT_EQ(list.FindReturn(nullptr), nullptr);
    // Without a list to belong to, Attach refuses even a valid municipality.
    EXPECT_FALSE(r->Attach(nullptr, a));

    // Rows are placed 20 to a page.
    for (int i = 0; i < 21; ++i)
        r->zoukaRows.AddRow(i == 20 ? 1 : 0);
    EXPECT_EQ(r->zoukaRows.GetAt(19)->page, 0);
    EXPECT_EQ(r->zoukaRows.GetAt(20)->page, 1);
    EXPECT_EQ(r->zoukaRows.GetAt(20)->line, 0);
    EXPECT_EQ(r->zoukaRows.GetAt(20)->rowKind, 1);
    EXPECT_EQ(r->zoukaRows.GetAt(20)->cost, 0.5);

    // Empty row lists store their two counts 0.
    CSZeiShinkokusyoList empty;
    // A return can be added without a municipality; its id field is still written.
    empty.AddReturn(nullptr);
    const QByteArray blob = empty.ToBlob();
    // Version, return count and municipality id, the item block, the five integers, then the two
    // row counts: 2864 bytes.
    EXPECT_EQ(blob.size(), 4 + 4 + 4 + 2824 + 5 * 4 + 4 + 4);

    AssetTaxFile f;
    ASSERT_TRUE(list.Save(f.file));
    CSZeiShinkokusyoList loaded;
    ASSERT_TRUE(loaded.Load(f.file));
    ASSERT_EQ(loaded.GetCount(), 1);
    EXPECT_EQ(loaded.GetAt(0)->zoukaRows.GetCount(), 21);
    EXPECT_EQ(loaded.municipalities, nullptr); // links are set by the builder

    // A save that fails says so and leaves the stored value as it was.
    QStringList shown;
    // Collects the messages instead of showing them and answers OK, so the test does not wait for
    // a user.
    SetMessageBoxHandler([&](const QString &text, const QString &, unsigned) {
        shown << text;
        return IDOK;
    });
    {
        // The inner block ends the life of db before Save and Load open the file themselves.
        DaoDatabase db;
        db.Open(f.file, false, false, CompanyConnectString());
        db.ExecuteRaw(QStringLiteral("drop table [地方税市町村]"));
    }
    // The save comes first, so its message is shown[0] and that of the load is shown[1].
    EXPECT_FALSE(municipalities.Save(f.file));
    CShiTyouSonList none;
    EXPECT_FALSE(none.Load(f.file));
    // The handler refers to the local shown. It is removed before the ASSERT below, which leaves
    // the test at once when it fails and would leave the handler with a dangling reference.
    SetMessageBoxHandler(nullptr);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("DAO Error 020 "))) << shown[0].toStdString();
    // The failed read names the file.
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("ファイル '%1' を読み込めませんでした。").arg(f.file)))
        << shown[1].toStdString();
}

TEST(SZeiReturns, TextsCopiedIntoItemsNeverSplitACharacter)
{
    struct Case {
        const char *text;
        // The size of the target including the closing zero, so 3 leaves room for two bytes of
        // text.
        int size;
        QByteArray stored;
    } cases[] = {
        {"ABC", 3, QByteArray("AB\0", 3)},
        {"A漢", 3, QByteArray("A\0\0", 3)},     // the lead byte would stand alone
        {"漢A", 3, QByteArray("\x8a\xbf\0", 3)}, // a whole character fits
        {"", 3, QByteArray("\0\0\0", 3)},
    };
    for (const Case &c : cases) {
        // Filled with x so that a byte CopyTextToItem leaves unwritten shows; the rest of the area
        // must be zeroed.
        char area[3] = {'x', 'x', 'x'};
        CopyTextToItem(QString::fromUtf8(c.text), area, c.size);
        EXPECT_EQ(QByteArray(area, 3), c.stored) << c.text;
    }
    CSZeiShinkokusyoData r;
    // The item has room for three characters, so "1000001" is cut to "100". Setting a text does
    // not mark the item as overridden.
    r.SetItemText(szei::zip1, QStringLiteral("1000001"));
    EXPECT_EQ(r.ItemText(szei::zip1), QStringLiteral("100"));
    EXPECT_EQ(r.Override(szei::zip1), 0);
}

} // namespace
