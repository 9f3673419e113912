// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "assets/SisanPipeList.h"
#include "platform/prompt/MessageBox.h"

namespace
{

// What the asset dialog does after saving an asset whose code went from before to now.
void renameAsset(int before, int now)
{
    CSisanPipeList links;
    ASSERT_TRUE(links.Load());
    if (CSisanPipeData *l = links.FindByNewCode(before))
        l->newCode = now;
    else
        links.Add(-1, now);
    ASSERT_TRUE(links.Save());
}

} // namespace

TEST(SisanPipeList, LinksFollowRenamesAndDeletions)
{
    AssetCompany company;
    company.exec(QStringLiteral("INSERT INTO [資産パイプ_v0] VALUES (5, 5)"));
    renameAsset(5, 7);
    renameAsset(7, 9);
    renameAsset(-1, 12);

    CSisanPipeList links;
    ASSERT_TRUE(links.Load());
    ASSERT_EQ(links.GetCount(), 2);
    EXPECT_EQ(links.FindByOldCode(5)->newCode, 9);
    EXPECT_EQ(links.FindByNewCode(12)->oldCode, -1);

    links.FindByNewCode(9)->newCode = -1;
    ASSERT_TRUE(links.Save());
    // Loading again into the same list replaces it rather than doubling it.
    ASSERT_TRUE(links.Load());
    EXPECT_EQ(links.GetCount(), 2);
    EXPECT_EQ(links.FindByOldCode(5)->newCode, -1);
    EXPECT_EQ(company.value(QStringLiteral("SELECT COUNT(*) FROM [資産パイプ_v0]")).toInt(), 2);
}

TEST(SisanPipeList, FailuresAreReported)
{
    AssetCompany company;
    company.exec(QStringLiteral("DROP TABLE [資産パイプ_v0]"));
    CSisanPipeList links;
    links.Add(1, 2);
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(links.Save());
    EXPECT_FALSE(links.Load());
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("DAO Error 3078 ")));
}
