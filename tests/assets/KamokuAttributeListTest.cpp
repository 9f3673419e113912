// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "assets/KamokuAttributeList.h"
#include "platform/prompt/MessageBox.h"

namespace
{

// Checks the account attribute list against a real company table: loading, saving, comparing,
// copying and dropping rows of unknown accounts. Rows are planted by SQL, so a load is tested
// apart from the list's own save. Document stands as the owner and keeps the last modified flag it
// was sent, while AccountSourceGuard sets the account source that every list shares and clears it
// when the test ends.
struct Document : CKamokuAttributeList::Owner {
    bool modified = false;
    void SetModifiedFlag(bool m) override { modified = m; }
};

void insertAttribute(const AssetCompany &company, int seq, int status, int kamoku, int syurui)
{
    // The INSERT names no columns, so the values must stay in the table's column order.
    company.exec(QStringLiteral("INSERT INTO [科目属性] VALUES (?, ?, ?, 1, ?, 2, 10, 5, 1)"),
                 {seq, status, kamoku, syurui});
}

struct AccountSourceGuard {
    explicit AccountSourceGuard(QList<CKamokuAttributeList::Account> accounts)
    {
        CKamokuAttributeList::SetAccountSource([accounts] { return accounts; });
    }
    // Clears the source even when an ASSERT leaves the test early. It sets null, not the previous
    // source, so guards must not be nested.
    ~AccountSourceGuard() { CKamokuAttributeList::SetAccountSource(nullptr); }
};

} // namespace

TEST(KamokuAttributeList, LoadSaveAndStatus)
{
    AssetCompany company;
    insertAttribute(company, 1, 3, 100, 201020000);
    insertAttribute(company, 2, 0, 200, 201080000);
    Document doc;
    // Starts as true so that the check after Load proves the flag was cleared, not just left
    // alone.
    doc.modified = true;
    CKamokuAttributeList list;
    ASSERT_TRUE(list.Load(&doc));
    EXPECT_FALSE(doc.modified);
    ASSERT_EQ(list.GetCount(), 2);
    // The row was stored with status 3; loading resets it to 0.
    EXPECT_EQ(list.GetAt(0)->Status, 0);
    EXPECT_EQ(list.GetCodeVersion(), 2);
    EXPECT_EQ(list.FindByKamoku(200)->Syurui, 201080000);
    EXPECT_EQ(list.FindBySyurui(201020000)->Kamoku, 100);

    // Row 2 already holds 201080000, so setting it again must not mark the document. The different
    // code below must.
    list.GetAt(1)->SetSyurui(201080000);
    EXPECT_FALSE(doc.modified);
    list.GetAt(1)->SetSyurui(201070000);
    EXPECT_TRUE(doc.modified);
    ASSERT_TRUE(list.Save());
    EXPECT_FALSE(doc.modified);

    CKamokuAttributeList reloaded;
    ASSERT_TRUE(reloaded.Load(nullptr));
    EXPECT_EQ(reloaded.Compare(&list), 0);
    EXPECT_EQ(company.value(QStringLiteral("SELECT Syurui FROM [科目属性] WHERE Seq = 2")).toInt(),
              201070000);
}

TEST(KamokuAttributeList, FreeSeqCompareAndCopy)
{
    CKamokuAttributeList list;
    Document doc;
    for (int seq : {1, 2, 4})
        list.Add(seq, 0, seq * 10, 1, -1, 1, 10, 5, 1);
    // Sequence numbers 1, 2 and 4 are taken, so the gap at 3 is filled first; with 1 to 4 in use,
    // the next is 5.
    EXPECT_EQ(list.AddNew(50, 1, 201020000, 2, 10, 5, 1)->Seq, 3);
    EXPECT_EQ(list.AddNew(60, 1, 201020000, 2, 10, 5, 1)->Seq, 5);

    CKamokuAttributeList other;
    // Copies the rows last to first, so an equal result cannot come from comparing by position.
    for (int i = list.GetCount() - 1; i >= 0; --i) {
        const CKamokuAttributeData *r = list.GetAt(i);
        other.Add(r->Seq, r->Status, r->Kamoku, r->Bunrui, r->Syurui, r->Houhou, r->Zanzon, r->Gendo,
                  r->Bibou);
    }
    EXPECT_EQ(list.Compare(&other), 0); // rows are matched by Seq
    EXPECT_EQ(list.Compare(nullptr), -1);
    other.GetAt(0)->Bibou = 7;
    EXPECT_NE(list.Compare(&other), 0);
    // Takes out the row just altered, leaving other with four equal rows against five; the missing
    // row alone makes Compare return 1.
    other.RemoveAt(0);
    EXPECT_EQ(list.Compare(&other), 1);

    AssetCompany company;
    CKamokuAttributeList withOwner;
    ASSERT_TRUE(withOwner.Load(&doc));
    ASSERT_EQ(withOwner.GetOwnerDocument(), &doc);
    CKamokuAttributeList copy;
    withOwner.Add(1, 0, 1, 1, 1, 1, 1, 1, 1);
    copy.Copy(withOwner);
    EXPECT_EQ(copy.GetOwnerDocument(), withOwner.GetOwnerDocument());
    EXPECT_EQ(copy.GetCount(), 1);
    // The copy shares the owner document, but its rows must point to the copy and not to the list
    // they came from.
    EXPECT_EQ(copy.GetAt(0)->GetOwner(), &copy);

    CKamokuAttributeData *a = list.GetAt(0), *b = list.GetAt(2);
    // The two rows trade places: a goes from 0 to 2 and b from 2 to 0. Shifting the rows between
    // would have left b at 1.
    list.MoveTo(a, b);
    EXPECT_EQ(list.IndexOf(a), 2);
    EXPECT_EQ(list.IndexOf(b), 0);
    CKamokuAttributeData stray;
    // A record that is not in the list moves nothing.
    list.MoveTo(&stray, b);
    EXPECT_EQ(list.IndexOf(b), 0);
}

TEST(KamokuAttributeList, RowsOfUnknownAccountsAreDroppedOnlyForTheOpenCompany)
{
    AssetCompany company;
    insertAttribute(company, 1, 0, 100, 201020000);
    insertAttribute(company, 2, 0, 512, 201020000);
    insertAttribute(company, 3, 0, -1, 201020000);
    insertAttribute(company, 4, 0, 12000, 201020000);
    insertAttribute(company, 5, 0, 300, 201020000);
    // Of the five rows only 512, listed with false, is dropped. -1 and 12000 stay although the
    // source does not name them, and an account code that is not a number must do no harm.
    AccountSourceGuard accounts({{QStringLiteral("100"), true},
                                 {QStringLiteral("300"), true},
                                 {QStringLiteral("512"), false},
                                 {QStringLiteral("abc"), true}});
    Document doc;
    CKamokuAttributeList list;
    ASSERT_TRUE(list.Load(&doc));
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.FindByKamoku(512), nullptr);
    EXPECT_NE(list.FindByKamoku(-1), nullptr);
    EXPECT_NE(list.FindByKamoku(12000), nullptr);
    EXPECT_TRUE(doc.modified);

    CKamokuAttributeList byPath;
    // Loading by path skips the account check even with the source set. Finding all five rows also
    // shows that the earlier drop changed only the list, not the table.
    ASSERT_TRUE(byPath.Load(nullptr, company.dbFile()));
    EXPECT_EQ(byPath.GetCount(), 5);

    // Nothing removed: the document stays unmodified.
    company.exec(QStringLiteral("DELETE FROM [科目属性] WHERE Kamoku = 512"));
    Document clean;
    ASSERT_TRUE(list.Load(&clean));
    EXPECT_FALSE(clean.modified);
}

TEST(KamokuAttributeList, FailuresAreReportedAndLoseNothing)
{
    AssetCompany company;
    insertAttribute(company, 1, 0, 512, 201020000);
    AccountSourceGuard accounts({{QStringLiteral("100"), true}});
    const QByteArray before = company.tableDump(QStringLiteral("科目属性"));

    // A save whose row cannot be written leaves the table as it was.
    CKamokuAttributeList list;
    list.Add(9, 0, 100, 1, 201020000, 1, 10, 5, 1);
    // Renaming a column makes the write fail; it is renamed back before the dump so both dumps see
    // the same columns.
    company.exec(QStringLiteral("ALTER TABLE [科目属性] RENAME COLUMN Bibou TO Bibou2"));
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(list.Save());
    EXPECT_EQ(boxes.count(), 1);
    company.exec(QStringLiteral("ALTER TABLE [科目属性] RENAME COLUMN Bibou2 TO Bibou"));
    EXPECT_EQ(company.tableDump(QStringLiteral("科目属性")), before);

    // A failed load removes no rows (its list would otherwise be saved without them).
    company.exec(QStringLiteral("ALTER TABLE [科目属性] RENAME COLUMN Bibou TO Bibou2"));
    boxes.clear();
    Document doc;
    EXPECT_FALSE(list.Load(&doc));
    EXPECT_EQ(boxes.count(), 1);
    // Account 512 is unknown to the source, so a load that went on to drop rows would have set the
    // flag.
    EXPECT_FALSE(doc.modified);
}
