// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/AssetListColumns.h"

namespace
{
// Gives the asset list's column titles by position and builds the profile keys by number. The
// position in this table is the column number, so moving a title also changes which saved setting
// belongs to it.
const char *const kTitles[kAssetListColumnCount] = {
    "登録内容", "資産コード", "資産名", "勘定科目", "取得年月日", "供用年月日", "数量", "取得価額",
    "圧縮前取得価額", "部門", "種類", "構造", "細目", "償却方法", "中古資産", "耐用年数",
    "リース期間の月数", "支出期間", "償却率", "改訂耐用年数", "改定償却率", "当期償却月数", "費用配分割合",
    "備忘価額", "残存率", "残存価額", "償却可能限度残存率", "償却可能限度残存価額", "見積残存価額",
    "残価保証額", "期首帳簿価額", "前期繰越償却超過額", "前期繰越償却不足額", "定率法改訂取得価額",
    "定率法改定償却率", "調整前償却額", "保証率", "償却保証額", "陳腐化償却額", "償却基礎価額", "算出償却額",
    "増加償却割合", "増加償却額", "普通償却限度額", "割増償却・特別償却", "措置法", "割増・特別償却割合",
    "割増償却額・特別償却額", "当期償却限度額", "当期償却額", "当期償却超過額", "当期償却不足額",
    "当期損金認容額", "翌期繰越償却超過額", "翌期に繰り越すべき償却不足額", "当期に切り捨てる償却不足額",
    "翌期繰越償却不足額", "期末帳簿価額", "期末償却累計額", "備考", "減少年月日", "減少理由", "元資産コード",
    "処分帳簿価額", "売却金額", "処分可能見込額", "除売却損益", "減少資産償却費計算", "資本的支出元資産コード",
    "申告市町村",
};
} // namespace

QString AssetListColumnTitle(int column)
{
    return column >= 0 && column < kAssetListColumnCount ? QString::fromUtf8(kTitles[column]) : QString();
}

QString AssetListColumnKey(int column, const QString &prefix, int offset)
{
    // Pads to at least two digits: column 5 with offset 1 gives the prefix followed by "06".
    return prefix + QStringLiteral("%1").arg(column + offset, 2, 10, QLatin1Char('0'));
}
