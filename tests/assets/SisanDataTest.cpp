// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "session/AppData.h"
#include "assets/SisanData.h"

// The cases drive a single CSisanData record through getters and setters that take a field number,
// then through InitNew and CopyFrom. They pin down what a cleared record holds, which fields keep
// a flag, how amounts are rounded on the way in and which parts of a record a copy carries over.
// InitNew also depends on the account system in the shared AppData, so that case changes it and
// puts it back.
TEST(SisanData, ClearedRecord)
{
    CSisanData r;
    EXPECT_EQ(r.GetSeq(), -1);
    EXPECT_EQ(r.GetCheckCode(), -1);
    EXPECT_EQ(r.GetTeiritsuSyubetsu(), 250);
    EXPECT_EQ(r.GetOwner(), nullptr);
    // 0.5 marks an amount nobody has entered. Stored yen amounts such as these are otherwise
    // whole, so it stays distinct from a real 0.
    for (int f : {130, 131, 132, 136})
        EXPECT_EQ(r.GetAmount(f), 0.5) << f;
    for (int f : {4, 5, 38, 43, 120, 128, 114, 129, 133})
        EXPECT_EQ(r.GetInt(f), -1) << f;
    for (int f : {1, 3, 10, 13, 16, 19, 30, 99, 102, 106, 115, 134})
        EXPECT_EQ(r.GetInt(f), 0) << f;
    for (int f : {0, 2, 83, 97, 116, 138})
        EXPECT_TRUE(r.GetText(f).isEmpty()) << f;
    for (int f = 0; f < CSisanData::kFieldCount; ++f)
        EXPECT_EQ(r.GetFieldFlag(f), 0) << f;
}

TEST(SisanData, FlagsExistOnlyForTheirFields)
{
    CSisanData r;
    // These numbers are the edges of two ranges that drop a flag silently. Their outer neighbours
    // 84, 97, 105 and 114 in the next loop must still store one, so an off-by-one in either range
    // shows up here.
    for (int f : {85, 96, 106, 113}) {
        r.SetFieldFlag(f, 1);
        EXPECT_EQ(r.GetFieldFlag(f), 0) << f;
    }
    for (int f : {0, 84, 97, 105, 114, 138}) {
        r.SetFieldFlag(f, 1);
        EXPECT_EQ(r.GetFieldFlag(f), 1) << f;
    }
    EXPECT_FALSE(CSisanData::IsFlagStored(SF_TYUUKO_KEIKA_TSUKISUU));
    EXPECT_FALSE(CSisanData::IsFlagStored(SF_SANNYUUGAKU_NOUGYOU));
    EXPECT_TRUE(CSisanData::IsFlagStored(SF_SANNYUUGAKU_FUDOUSAN));
    // The last field is 138, so -1 and 139 lie just outside the range. Writing there must be
    // harmless, and reading gives 0.
    r.SetFieldFlag(-1, 1);
    r.SetFieldFlag(139, 1);
    EXPECT_EQ(r.GetFieldFlag(139), 0);
}

TEST(SisanData, NewAssetSharesFollowTheBusinessKind)
{
    struct Case {
        int kind, eigyou, fudousan, nougyou;
    };
    // The full share is 1000 and goes to one of the three uses, picked by the account system: 0
    // and 19 give business, 14 and 3 real estate, 6 and 12 farming.
    const Case cases[] = {{0, 1000, 0, 0}, {19, 1000, 0, 0}, {14, 0, 1000, 0},
                          {3, 0, 1000, 0}, {6, 0, 0, 1000},  {12, 0, 0, 1000}};
    // The account system outlives this test, so it is saved here and restored after the loop. The
    // EXPECT checks do not leave the function, so a failed one still reaches the restore.
    const uint8_t saved = AppData().m_companyInfo.accountSystem;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        AppData().m_companyInfo.accountSystem = uint8_t(c.kind);
        CSisanData r;
        EXPECT_TRUE(r.InitNew(nullptr, 7));
        EXPECT_EQ(r.GetSeq(), 7);
        EXPECT_EQ(r.GetInt(SF_WARIAI_EIGYOU), c.eigyou);
        EXPECT_EQ(r.GetInt(SF_WARIAI_FUDOUSAN), c.fudousan);
        EXPECT_EQ(r.GetInt(SF_WARIAI_NOUGYOU), c.nougyou);
        EXPECT_EQ(r.GetInt(SF_WARIAI_KAJI), 0);
        EXPECT_EQ(r.GetInt(SF_HANKANHI), 100);
        EXPECT_EQ(r.GetInt(SF_SUURYOU), 1);
        for (int f : {10, 11, 12, 13, 37, 41, 44, 48, 42, 45, 49})
            EXPECT_EQ(r.GetInt(f), -1) << f;
    }
    AppData().m_companyInfo.accountSystem = saved;
}

TEST(SisanData, SharedFieldsAndFlooredAmounts)
{
    CSisanData r;
    // Both field numbers reach the same stored value, so a write through one is read back through
    // the other, in either direction.
    r.SetAmount(SF_JOBAIKYAKU_BAIKYAKU_KINGAKU, 5000);
    EXPECT_EQ(r.GetAmount(SF_BAIKYAKU_KINGAKU), 5000);
    r.SetAmount(SF_BAIKYAKU_KINGAKU, 6000);
    EXPECT_EQ(r.GetAmount(SF_JOBAIKYAKU_BAIKYAKU_KINGAKU), 6000);
    r.SetAmount(SF_GENDO_ZENKI_KURIKOSI_FUSOKUGAKU, 70);
    EXPECT_EQ(r.GetAmount(SF_ZENKI_KURIKOSI_FUSOKUGAKU), 70);
    r.SetInt(SF_KEIHI_KUBUN_SEIZOU_GENKA, 1);
    EXPECT_EQ(r.GetInt(SF_KEIHI_KUBUN_HANKANHI), 1);

    r.SetAmount(SF_SYOUKYAKU_KISO_KAGAKU, 1234.9);
    EXPECT_EQ(r.GetAmount(SF_SYOUKYAKU_KISO_KAGAKU), 1234);
    // A negative amount becomes 0 in this field, not -3 or -4. The fraction is dropped only from
    // positive input, as in 1234.9 to 1234.
    r.SetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU, -3.5);
    EXPECT_EQ(r.GetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU), 0);
    r.SetAmount(SF_FUTSUU_SYOUKYAKU_GENDOGAKU, 99.99);
    r.SetChinpuka(SF_FUTSUU_SYOUKYAKU_GENDOGAKU, -1);
    EXPECT_EQ(r.GetAmount(SF_FUTSUU_SYOUKYAKU_GENDOGAKU), 99);
    EXPECT_EQ(r.GetChinpuka(SF_FUTSUU_SYOUKYAKU_GENDOGAKU), 0);
    r.SetAmount(SF_JOBAIKYAKU_SONEKI, -1234.5); // 除売却損益 may be negative and fractional here
    EXPECT_EQ(r.GetAmount(SF_JOBAIKYAKU_SONEKI), -1234.5);
    r.SetChinpuka(SF_TOUKI_SYOUKYAKUGAKU, 12);
    EXPECT_EQ(r.GetChinpuka(SF_TOUKI_SYOUKYAKUGAKU), 12);
    EXPECT_EQ(r.GetChinpuka(SF_SYUTOKU_KAGAKU), 0);

    // Values of another kind are neither read nor written.
    r.SetInt(SF_SYUTOKU_KAGAKU, 5);
    EXPECT_EQ(r.GetAmount(SF_SYUTOKU_KAGAKU), 0);
    r.SetText(SF_SISAN_CODE, QStringLiteral("x"));
    EXPECT_EQ(r.GetInt(SF_SISAN_CODE), 0);
    EXPECT_EQ(r.GetAmount(SF_TAIYOUNENSUU_MITSUMORI_BUTTON), 0);
}

TEST(SisanData, CopyKeepsTheDestinationsOwnFlags)
{
    CSisanData src, dst;
    src.SetSeq(4);
    src.SetText(SF_SISAN_MEI, QStringLiteral("机"));
    src.SetAmount(SF_SYUTOKU_KAGAKU, 100000);
    src.SetChinpuka(SF_TOUKI_SYOUKYAKU_GENDOGAKU, 9);
    src.m_nPendingDate = 20250101;
    src.SetFieldFlag(SF_SHINKOKU_SHITYOUSON, 1);
    src.SetFieldFlag(SF_WARIAI_FUDOUSAN, 1);
    src.SetFieldFlag(SF_TAIYOUNENSUU, 1);
    src.SetTeiritsuSyubetsu(200);
    src.SetCheckCode(5);
    dst.SetFieldFlag(SF_TOUKI_SYOUKYAKUGAKU, 1);
    // 3 differs from both the source's 5 and the cleared -1, so the check below can tell a kept
    // code from a copied or reset one.
    dst.SetCheckCode(3);

    // Values, sequence number and pending date come across. Of the flags set on the source, those
    // of the municipality and the real estate share follow, while the one of the useful life does
    // not. The guarantee type and check code stay the destination's.
    dst.CopyFrom(src);
    EXPECT_EQ(dst.GetSeq(), 4);
    EXPECT_EQ(dst.GetText(SF_SISAN_MEI), QStringLiteral("机"));
    EXPECT_EQ(dst.GetAmount(SF_SYUTOKU_KAGAKU), 100000);
    EXPECT_EQ(dst.GetChinpuka(SF_TOUKI_SYOUKYAKU_GENDOGAKU), 9);
    EXPECT_EQ(dst.m_nPendingDate, 20250101);
    EXPECT_EQ(dst.GetFieldFlag(SF_SHINKOKU_SHITYOUSON), 1);
    EXPECT_EQ(dst.GetFieldFlag(SF_WARIAI_FUDOUSAN), 1);
    EXPECT_EQ(dst.GetFieldFlag(SF_TAIYOUNENSUU), 0);
    EXPECT_EQ(dst.GetFieldFlag(SF_TOUKI_SYOUKYAKUGAKU), 1);
    EXPECT_EQ(dst.GetTeiritsuSyubetsu(), 250);
    EXPECT_EQ(dst.GetCheckCode(), 3);
}
