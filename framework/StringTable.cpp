// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/StringTable.h"

#include <QHash>

namespace {
// The table is built on the first call, not at program start, so a lookup made while other static
// objects are being set up still finds it filled.
const QHash<int, QString> &table()
{
    // Each number may stand here once: of two entries with the same key, QHash keeps only the
    // later one.
    static const QHash<int, QString> t = {
        {128, QStringLiteral("Velnor")},
        {57344, QStringLiteral("Velnor-減価償却")},
        {59143, QStringLiteral(" コメント ")},
        {59142, QStringLiteral("カナ")},
        {59137, QStringLiteral("CAP")},
        {59138, QStringLiteral("NUM")},
        {59139, QStringLiteral("SCRL")},
        {32867, QString()},
        {32934, QStringLiteral("ナビゲーター\n")},
        {32771, QStringLiteral("次年度の更新処理を行います。\n次年度更新")},
        {35008, QStringLiteral("勘定科目償却設定\n減価償却勘定科目")},
        {35009, QStringLiteral("資産登録修正\n減価償却資産")},
        {35010, QStringLiteral("当期償却額まとめて修正\n減価償却資産の当期償却額")},
        {35011, QStringLiteral("明細書\n減価償却明細書")},
        {35015, QStringLiteral("法人税別表十六\n法人税別表十六")},
        {35016, QStringLiteral("減価償却月額表\n減価償却月額表")},
        {35017, QStringLiteral("減価償却予定表\n減価償却予定表")},
        {33010, QStringLiteral("償却資産申告資料\n償却資産申告資料")},
        {35013, QStringLiteral("耐用年数表\n減価償却耐用年数表")},
        {33016, QStringLiteral("期末残高確認表の出力を行います。\n期末残高確認表")},
        {33006, QStringLiteral("減価償却仕訳の設定を行います。\n減価償却仕訳設定")},
        {33060, QStringLiteral("市町村登録\n償却資産税市町村")},
        {33061, QStringLiteral("償却資産申告書作成\n償却資産税申告書")},
        {34009, QStringLiteral("入出金予定表\n入出金予定表")},
        {32969, QStringLiteral("読み取り専用なので開けません。")},
        {32836, QStringLiteral("画面を閉じます\n閉じる")},
        {32837, QStringLiteral("登録します\n登録")},
        {32835, QStringLiteral("中止します\n中止")},
        {57670, QStringLiteral("ヘルプを表示します\nヘルプ")},
    };
    return t;
}
} // namespace

QString LoadString(int id)
{
    // value() adds nothing to the table for an unknown number. 32867 is listed with an empty text,
    // so a caller cannot tell it from a number that is missing.
    return table().value(id);
}

QString StringTitlePart(int id)
{
    const QString s = LoadString(id);
    const qsizetype nl = s.indexOf(QLatin1Char('\n'));
    // 32836 gives "閉じる" and 128, which has no line break, gives "Velnor". 32934 ends with its line
    // break, so its title part is empty.
    return nl < 0 ? s : s.mid(nl + 1);
}
