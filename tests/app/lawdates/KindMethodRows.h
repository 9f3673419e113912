// SPDX-License-Identifier: GPL-3.0-or-later
// The kinds the statute leaves to straight-line depreciation from a date
// on, an acquisition on either side of each date, and the 250 % rule on a
// kind that may take 定率法: one row a case, shared by the engine's sweep
// and the started program's, each of which asks every path that decides
// or uses a method about every row. A rule added later is one row here; a
// path added later is one test over these rows.
//
// What the statute says (法人税法施行令 第48条 第1項 第1号, 第48条の2
// 第1項 第1号; for a sole proprietor 所得税法施行令 第120条 第1項 第1号,
// 第120条の2 第1項 第1号, worded alike but 「取得された」):
//   「平成十年三月三十一日以前に取得をされた建物」 旧定額法 or 旧定率法;
//   「イに掲げる建物以外の建物　旧定額法」;
//   from 2007-04-01 「平成二十八年三月三十一日以前に取得をされた減価償却資産
//   （建物を除く。）」 定額法 or 定率法, 「イに掲げる減価償却資産以外の減価償却
//   資産　定額法」: a 建物, and a 建物附属設備 or 構築物 acquired from
//   2016-04-01, take 定額法 alone.
//
// The figures, worked by hand from 減価償却資産の耐用年数等に関する省令
// 別表第七〜第十 (a corporation's year 2026-04-01 to 2027-03-31, a sole
// proprietor's 2026, the asset in use the whole year):
//   建物 38 years, cost 50,000,000, opening 10,000,000:
//     旧定率法 (別表第七 0.059): 10,000,000 × 0.059 = 590,000;
//     旧定額法 (別表第七 0.027): (50,000,000 − 10 % residual) × 0.027
//       = 45,000,000 × 0.027 = 1,215,000;
//     定額法 (別表第八 0.027): 50,000,000 × 0.027 = 1,350,000.
//   構築物 35 years, cost 10,000,000:
//     200 % (別表第十 0.057, 保証率 0.02051), opening 8,000,000:
//       8,000,000 × 0.057 = 456,000, above 10,000,000 × 0.02051 = 205,100;
//     定額法 (別表第八 0.029): 10,000,000 × 0.029 = 290,000.
//   建物附属設備 15 years, cost 10,000,000:
//     200 % (別表第十 0.133, 保証率 0.04565), opening 4,000,000:
//       4,000,000 × 0.133 = 532,000, above 456,500;
//     定額法 (別表第八 0.067): 10,000,000 × 0.067 = 670,000.
//   構築物 35 years acquired 2012-07-01 holding 250 %, cost 20,000,000,
//   opening 8,794,141: 250 % (別表第九 0.071) would give 624,384; the
//   statute's 200 % (別表第十 0.057) gives 8,794,141 × 0.057 = 501,266,
//   above 20,000,000 × 0.02051 = 410,200.
//
// 無形固定資産 and 生物 take 定額法 alone whenever acquired (法人税法施行令
// 第48条の2 第1項 第4号 「第十三条第八号に掲げる無形固定資産（次号及び第六号に
// 掲げるものを除く。）及び同条第九号に掲げる生物　定額法」; 所得税法施行令
// 第120条の2 第1項 第4号, worded alike with 第六条; before 2007-04-01 旧定額法,
// 第48条 第1項 第4号 and 第120条 第1項 第4号), the kinds of 別表第三, 別表第四
// and 別表第六's ソフトウエア; 器具及び備品 may still take 定率法 (第48条の2
// 第1項 第2号 「第十三条第二号から第七号までに掲げる減価償却資産」 イ 定額法,
// ロ 定率法):
//   ソフトウエア 5 years, cost 1,000,000, opening 600,000: 定額法 (別表第八
//     0.200) 1,000,000 × 0.200 = 200,000 (200 % would give 600,000 × 0.400
//     = 240,000).
//   開発研究用 ソフトウエア (別表第六) 3 years, cost 900,000, opening 600,000:
//     定額法 (0.334) 900,000 × 0.334 = 300,600 (200 %: 600,000 × 0.667).
//   桃樹 15 years, cost 3,000,000, opening 1,500,000: 定額法 (0.067)
//     3,000,000 × 0.067 = 201,000 (200 %: 1,500,000 × 0.133 = 199,500).
//   器具及び備品 8 years acquired 2016-04-01, cost 1,000,000, opening
//     600,000: 200 % (別表第十 0.250, 保証率 0.07909) 600,000 × 0.250 =
//     150,000, above 79,090.
#pragma once

#include <ostream>

namespace kind_methods {

constexpr int kBuilding = 201010000;  // 別表第一 建物
constexpr int kFixtures = 201020000;  // 別表第一 建物附属設備
constexpr int kStructure = 201030000; // 別表第一 構築物
constexpr int kFurniture = 201080000; // 別表第一 器具及び備品
constexpr int kSoftware = 203080000;  // 別表第三 ソフトウエア
constexpr int kPeachTree = 204090000; // 別表第四 桃樹
constexpr int kResearchSoftware = 206060000; // 別表第六 ソフトウエア

struct KindRow {
    const char *name;
    bool sole;
    int kind;
    int life;
    int acquired;
    int method;       // held: 1 定額法, 2 定率法
    int teiritsuKind; // held with 定率法: 250 or 200
    double cost;
    double opening; // 期首帳簿価額
    // The 定率法 entries the asset dialog offers a new asset of the kind and
    // date, joined by ",".
    const char *offered;
    bool allowed;        // the statute allows what is held
    const char *held;    // its name as held
    const char *statute; // the method a recalculation gives
    double limit;        // 当期償却限度額 under it
};

inline const KindRow kKindRows[] = {
    {"建物 1998-03-31 旧定率法", false, kBuilding, 38, 19980331, 2, 250, 50000000, 10000000, "旧定率法", true, "旧定率法", "旧定率法", 590000},
    {"建物 1998-04-01 旧定率法", false, kBuilding, 38, 19980401, 2, 250, 50000000, 10000000, "", false, "旧定率法", "旧定額法", 1215000},
    {"建物 2007-03-31 旧定率法", false, kBuilding, 38, 20070331, 2, 250, 50000000, 10000000, "", false, "旧定率法", "旧定額法", 1215000},
    {"建物 2007-04-01 250定率法", false, kBuilding, 38, 20070401, 2, 250, 50000000, 10000000, "", false, "250定率法", "定額法", 1350000},
    {"建物 2007-04-01 定額法", false, kBuilding, 38, 20070401, 1, 250, 50000000, 10000000, "", true, "定額法", "定額法", 1350000},
    {"構築物 2016-03-31 200定率法", false, kStructure, 35, 20160331, 2, 200, 10000000, 8000000, "200定率法", true, "200定率法", "200定率法", 456000},
    {"構築物 2016-04-01 200定率法", false, kStructure, 35, 20160401, 2, 200, 10000000, 8000000, "", false, "200定率法", "定額法", 290000},
    {"建物附属設備 2016-03-31 200定率法", false, kFixtures, 15, 20160331, 2, 200, 10000000, 4000000, "200定率法", true, "200定率法", "200定率法", 532000},
    {"建物附属設備 2016-04-01 200定率法", false, kFixtures, 15, 20160401, 2, 200, 10000000, 4000000, "", false, "200定率法", "定額法", 670000},
    {"構築物 2012-07-01 250定率法", false, kStructure, 35, 20120701, 2, 250, 20000000, 8794141, "200定率法", false, "250定率法", "200定率法", 501266},
    {"ソフトウエア 2020-04-01 200定率法", false, kSoftware, 5, 20200401, 2, 200, 1000000, 600000, "", false, "200定率法", "定額法", 200000},
    {"開発研究用ソフトウエア 2015-06-01 200定率法", false, kResearchSoftware, 3, 20150601, 2, 200, 900000, 600000, "", false, "200定率法", "定額法", 300600},
    {"器具及び備品 2016-04-01 200定率法", false, kFurniture, 8, 20160401, 2, 200, 1000000, 600000, "200定率法", true, "200定率法", "200定率法", 150000},
    {"sole 建物 1998-04-01 旧定率法", true, kBuilding, 38, 19980401, 2, 250, 50000000, 10000000, "", false, "旧定率法", "旧定額法", 1215000},
    {"sole 構築物 2016-03-31 200定率法", true, kStructure, 35, 20160331, 2, 200, 10000000, 8000000, "200定率法", true, "200定率法", "200定率法", 456000},
    {"sole 構築物 2016-04-01 200定率法", true, kStructure, 35, 20160401, 2, 200, 10000000, 8000000, "", false, "200定率法", "定額法", 290000},
    {"sole 桃樹 2020-01-01 200定率法", true, kPeachTree, 15, 20200101, 2, 200, 3000000, 1500000, "", false, "200定率法", "定額法", 201000},
};

// A failing row is named by its case, not by its bytes.
inline void PrintTo(const KindRow &r, std::ostream *os)
{
    *os << r.name;
}

} // namespace kind_methods
