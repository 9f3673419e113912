// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "session/AppData.h"
#include "assets/SisanData.h"

TEST(SisanData, ClearedRecord)
{
    CSisanData r;
    EXPECT_EQ(r.GetSeq(), -1);
    EXPECT_EQ(r.GetCheckCode(), -1);
    EXPECT_EQ(r.GetTeiritsuSyubetsu(), 250);
    EXPECT_EQ(r.GetOwner(), nullptr);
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
    for (int f : {85, 96, 106, 113}) {
        r.SetFieldFlag(f, 1);
        EXPECT_EQ(r.GetFieldFlag(f), 0) << f;
    }
    for (int f : {0, 84, 97, 105, 114, 138}) {
        r.SetFieldFlag(f, 1);
        EXPECT_EQ(r.GetFieldFlag(f), 1) << f;
    }
    EXPECT_FALSE(CSisanData::IsFlagStored(84));
    EXPECT_FALSE(CSisanData::IsFlagStored(105));
    EXPECT_TRUE(CSisanData::IsFlagStored(104));
    r.SetFieldFlag(-1, 1);
    r.SetFieldFlag(139, 1);
    EXPECT_EQ(r.GetFieldFlag(139), 0);
}

TEST(SisanData, NewAssetSharesFollowTheBusinessKind)
{
    struct Case {
        int kind, eigyou, fudousan, nougyou;
    };
    const Case cases[] = {{0, 1000, 0, 0}, {19, 1000, 0, 0}, {14, 0, 1000, 0},
                          {3, 0, 1000, 0}, {6, 0, 0, 1000},  {12, 0, 0, 1000}};
    const uint8_t saved = AppData().m_companyInfo.accountSystem;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        AppData().m_companyInfo.accountSystem = uint8_t(c.kind);
        CSisanData r;
        EXPECT_TRUE(r.InitNew(nullptr, 7));
        EXPECT_EQ(r.GetSeq(), 7);
        EXPECT_EQ(r.GetInt(99), c.eigyou);
        EXPECT_EQ(r.GetInt(100), c.fudousan);
        EXPECT_EQ(r.GetInt(101), c.nougyou);
        EXPECT_EQ(r.GetInt(102), 0);
        EXPECT_EQ(r.GetInt(30), 100);
        EXPECT_EQ(r.GetInt(6), 1);
        for (int f : {10, 11, 12, 13, 37, 41, 44, 48, 42, 45, 49})
            EXPECT_EQ(r.GetInt(f), -1) << f;
    }
    AppData().m_companyInfo.accountSystem = saved;
}

TEST(SisanData, SharedFieldsAndFlooredAmounts)
{
    CSisanData r;
    r.SetAmount(39, 5000);
    EXPECT_EQ(r.GetAmount(73), 5000);
    r.SetAmount(73, 6000);
    EXPECT_EQ(r.GetAmount(39), 6000);
    r.SetAmount(66, 70);
    EXPECT_EQ(r.GetAmount(57), 70);
    r.SetInt(107, 1);
    EXPECT_EQ(r.GetInt(106), 1);

    r.SetAmount(59, 1234.9);
    EXPECT_EQ(r.GetAmount(59), 1234);
    r.SetAmount(60, -3.5);
    EXPECT_EQ(r.GetAmount(60), 0);
    r.SetAmount(63, 99.99);
    r.SetChinpuka(63, -1);
    EXPECT_EQ(r.GetAmount(63), 99);
    EXPECT_EQ(r.GetChinpuka(63), 0);
    r.SetAmount(74, -1234.5); // 除売却損益 may be negative and fractional here
    EXPECT_EQ(r.GetAmount(74), -1234.5);
    r.SetChinpuka(68, 12);
    EXPECT_EQ(r.GetChinpuka(68), 12);
    EXPECT_EQ(r.GetChinpuka(7), 0);

    // Values of another kind are neither read nor written.
    r.SetInt(7, 5);
    EXPECT_EQ(r.GetAmount(7), 0);
    r.SetText(1, QStringLiteral("x"));
    EXPECT_EQ(r.GetInt(1), 0);
    EXPECT_EQ(r.GetAmount(15), 0);
}

TEST(SisanData, CopyKeepsTheDestinationsOwnFlags)
{
    CSisanData src, dst;
    src.SetSeq(4);
    src.SetText(2, QStringLiteral("机"));
    src.SetAmount(7, 100000);
    src.SetChinpuka(67, 9);
    src.m_nPendingDate = 20250101;
    src.SetFieldFlag(114, 1);
    src.SetFieldFlag(100, 1);
    src.SetFieldFlag(16, 1);
    src.SetTeiritsuSyubetsu(200);
    src.SetCheckCode(5);
    dst.SetFieldFlag(68, 1);
    dst.SetCheckCode(3);

    dst.CopyFrom(src);
    EXPECT_EQ(dst.GetSeq(), 4);
    EXPECT_EQ(dst.GetText(2), QStringLiteral("机"));
    EXPECT_EQ(dst.GetAmount(7), 100000);
    EXPECT_EQ(dst.GetChinpuka(67), 9);
    EXPECT_EQ(dst.m_nPendingDate, 20250101);
    EXPECT_EQ(dst.GetFieldFlag(114), 1);
    EXPECT_EQ(dst.GetFieldFlag(100), 1);
    EXPECT_EQ(dst.GetFieldFlag(16), 0);
    EXPECT_EQ(dst.GetFieldFlag(68), 1);
    EXPECT_EQ(dst.GetTeiritsuSyubetsu(), 250);
    EXPECT_EQ(dst.GetCheckCode(), 3);
}
