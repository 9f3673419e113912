// SPDX-License-Identifier: GPL-3.0-or-later
#include "TemplateLayouts.h"

#include <deque>
#include <string>

namespace
{

// Field names built at run time live here for the program's whole run.
const char *Keep(const QString &name)
{
    // A deque does not move its elements when it grows at the end, so pointers handed out earlier
    // stay valid. In a vector the strings would move, and short ones, which keep their text inside
    // the object, would leave dangling pointers. Each call adds an entry, even for a name already
    // kept.
    static std::deque<std::string> pool;
    pool.push_back(name.toStdString());
    return pool.back().c_str();
}

// Collects the columns of one table; the order of the add calls is the order of the columns. add
// returns the builder itself so that calls can be chained.
struct Builder {
    QList<DaoFieldDef> fields;
    // The size carries a length for text columns. Other types leave it at 1, except the AutoNo
    // columns, which pass -1.
    Builder &add(const QString &name, int16_t type, int32_t size = 1)
    {
        fields.append({Keep(name), type, size});
        return *this;
    }
    // Adds 40 columns, four totals and three for each of twelve months. The names come from
    // AccountAmountColumns, so the three account tables that call this have the same names in the
    // same order.
    Builder &amounts()
    {
        for (const QString &n : AccountAmountColumns())
            add(n, dbDouble);
        return *this;
    }
};

// The count is 10 + 2 + 2 + 40 + 5 + 2 + 4 + 1 + 6 = 72. The numbered ｺｰﾄﾞ columns are integers,
// while the plain ｺｰﾄﾞ after them is text of length 6.
QList<DaoFieldDef> Kamoku()
{
    Builder b;
    for (int i = 1; i <= 10; ++i)
        b.add(QStringLiteral("ｺｰﾄﾞ%1").arg(i), dbInteger);
    b.add(QStringLiteral("特殊"), dbInteger).add(QStringLiteral("ｺｰﾄﾞ"), dbText, 6);
    b.add(QStringLiteral("勘定科目"), dbText, 61).add(QStringLiteral("検索"), dbText, 10);
    b.amounts();
    for (const char *n : {"貸借", "貸方税区分", "借方税区分", "事業区分", "税設定"})
        b.add(QString::fromUtf8(n), dbInteger);
    b.add(QStringLiteral("部門ﾌﾗｸﾞ"), dbByte).add(QStringLiteral("補助ﾌﾗｸﾞ"), dbInteger);
    for (int i = 1; i <= 4; ++i)
        b.add(QStringLiteral("小%1").arg(i), dbInteger);
    b.add(QStringLiteral("使用"), dbByte);
    // The numbers in these names are the places of the columns counted from 0: 66 columns come
    // before them. A column added or removed further up would break that match.
    for (int i = 66; i <= 71; ++i)
        b.add(QStringLiteral("予備%1").arg(i), dbInteger);
    return b.fields; // 72 columns
}

// 1 + 3 + 2 + 2 + 40 + 2 + 2 = 52 columns. The first six are the same as in BumonKamoku, and the
// account code has the same type and length as ｺｰﾄﾞ in Kamoku.
QList<DaoFieldDef> Hojo()
{
    Builder b;
    b.add(QStringLiteral("AutoNo"), dbLong, -1);
    // Here too the number is the place counted from 0, since AutoNo stands at 0.
    for (int i = 1; i <= 3; ++i)
        b.add(QStringLiteral("予備%1").arg(i), dbInteger);
    b.add(QStringLiteral("勘定科目ｺｰﾄﾞ"), dbText, 6).add(QStringLiteral("部門ｺｰﾄﾞ"), dbInteger);
    b.add(QStringLiteral("補助ｺｰﾄﾞ"), dbInteger).add(QStringLiteral("補助名"), dbText, 61);
    b.amounts();
    b.add(QStringLiteral("貸方税区分"), dbInteger).add(QStringLiteral("借方税区分"), dbInteger);
    b.add(QStringLiteral("小"), dbByte).add(QStringLiteral("検索"), dbText, 10);
    return b.fields; // 52 columns
}

QList<DaoFieldDef> Kubun()
{
    Builder b;
    b.add(QStringLiteral("AutoNo"), dbLong, -1).add(QStringLiteral("勘定名"), dbText, 41);
    b.add(QStringLiteral("子数"), dbInteger)
        .add(QStringLiteral("貸借"), dbDouble)
        .add(QStringLiteral("合計"), dbDouble);
    b.add(QStringLiteral("合計名"), dbText, 41)
        .add(QStringLiteral("V1"), dbInteger)
        .add(QStringLiteral("V2"), dbInteger);
    return b.fields; // 8 columns
}

// 1 + 3 + 2 + 1 + 40 + 1 = 48 columns: the opening of Hojo, then the department's name in place of
// the sub-account's code and name.
QList<DaoFieldDef> BumonKamoku()
{
    Builder b;
    b.add(QStringLiteral("AutoNo"), dbLong, -1);
    for (int i = 1; i <= 3; ++i)
        b.add(QStringLiteral("予備%1").arg(i), dbInteger);
    b.add(QStringLiteral("勘定科目ｺｰﾄﾞ"), dbText, 6).add(QStringLiteral("部門ｺｰﾄﾞ"), dbInteger);
    b.add(QStringLiteral("部門名"), dbText, 31);
    b.amounts();
    b.add(QStringLiteral("事業区分"), dbInteger);
    return b.fields; // 48 columns
}

// Ten columns, two sides of 13 each and four closing ones make 40.
QList<DaoFieldDef> Data()
{
    Builder b;
    b.add(QStringLiteral("AutoNo"), dbLong, -1).add(QStringLiteral("HedAutoNo"), dbLong);
    b.add(QStringLiteral("日付"), dbLong).add(QStringLiteral("Code"), dbLong);
    for (const char *n : {"DataFlg", "Kubun", "BumonCode", "SiwakeKubun"})
        b.add(QString::fromUtf8(n), dbInteger);
    b.add(QStringLiteral("Goukei1"), dbDouble).add(QStringLiteral("Goukei2"), dbDouble);
    // Both sides get the same columns with the suffix 1 or 2, so a column of side 2 stands exactly
    // 13 places after its partner. Counted from 0, Kingaku1 is at 17 and Kingaku2 at 30. A column
    // added in the loop changes the table by two.
    for (int s = 1; s <= 2; ++s) {
        const QString n = QString::number(s);
        b.add(QStringLiteral("BumonCode") + n, dbInteger).add(QStringLiteral("KanjouCode") + n, dbInteger);
        b.add(QStringLiteral("KanjouName") + n, dbText, 60).add(QStringLiteral("HojoCode") + n, dbInteger);
        b.add(QStringLiteral("HojoName") + n, dbText, 60).add(QStringLiteral("ZeiKubun") + n, dbInteger);
        b.add(QStringLiteral("Jigyou") + n, dbInteger).add(QStringLiteral("Kingaku") + n, dbDouble);
        b.add(QStringLiteral("Zei") + n, dbDouble).add(QStringLiteral("BumonFlag") + n, dbInteger);
        b.add(QStringLiteral("SubFlag") + n, dbInteger).add(QStringLiteral("ZeiFlag") + n, dbInteger);
        b.add(QStringLiteral("KasiKari") + n, dbInteger);
    }
    b.add(QStringLiteral("BikouCode"), dbInteger).add(QStringLiteral("Bikou"), dbText, 241);
    b.add(QStringLiteral("Fusen"), dbInteger).add(QStringLiteral("ToCode"), dbInteger);
    return b.fields; // 40 columns
}

// Begins like Data but without HedAutoNo, and has totals without the two sides.
QList<DaoFieldDef> DataHed()
{
    Builder b;
    b.add(QStringLiteral("AutoNo"), dbLong, -1)
        .add(QStringLiteral("日付"), dbLong)
        .add(QStringLiteral("Code"), dbLong);
    for (const char *n : {"DataFlg", "Kubun", "BumonCode", "SiwakeKubun"})
        b.add(QString::fromUtf8(n), dbInteger);
    b.add(QStringLiteral("Goukei1"), dbDouble).add(QStringLiteral("Goukei2"), dbDouble);
    b.add(QStringLiteral("Fusen"), dbInteger).add(QStringLiteral("ToCode"), dbInteger);
    // Eleven columns come before these, so No1 stands at place 11 and No42 at 52, counted from 0.
    for (int i = 1; i <= 42; ++i)
        b.add(QStringLiteral("No%1").arg(i), dbLong);
    return b.fields; // 53 columns
}

QList<DaoFieldDef> Kanendo()
{
    Builder b;
    b.add(QStringLiteral("AutoNo"), dbLong, -1).add(QStringLiteral("年度"), dbInteger);
    b.add(QStringLiteral("ｺｰﾄﾞ"), dbInteger).add(QStringLiteral("部門ｺｰﾄﾞ"), dbInteger);
    b.add(QStringLiteral("補助ｺｰﾄﾞ"), dbInteger).add(QStringLiteral("繰越"), dbDouble);
    // Six columns come first, so the amount numbered m is at place m + 5 counted from 0: 金額1 at 6
    // and 金額12 at 17.
    for (int m = 1; m <= 12; ++m)
        b.add(QStringLiteral("金額%1").arg(m), dbDouble);
    return b.fields; // 18 columns
}

QList<DaoFieldDef> TaxSettings()
{
    Builder b;
    for (int i = 0; i <= 51; ++i) {
        // C17 to C44 are 28 text columns of length 80; the remaining 24 are integers.
        const bool text = i >= 17 && i <= 44;
        // The number is padded to two digits, giving C00, C01 and so on up to C51, and equals the
        // column's place counted from 0.
        b.add(QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')), text ? dbText : dbInteger,
              text ? 80 : 1);
    }
    return b.fields; // 52 columns
}

QList<DaoFieldDef> TaxSchedule()
{
    Builder b;
    b.add(QStringLiteral("年度"), dbInteger).add(QStringLiteral("回数"), dbInteger);
    b.add(QStringLiteral("開始日"), dbLong).add(QStringLiteral("終了日"), dbLong);
    b.add(QStringLiteral("国税額"), dbDouble).add(QStringLiteral("地方税額"), dbDouble);
    b.add(QStringLiteral("納付日"), dbLong).add(QStringLiteral("国税納付額"), dbDouble);
    b.add(QStringLiteral("地方税納付額"), dbDouble).add(QStringLiteral("備考"), dbText, 50);
    return b.fields; // 10 columns
}

// One id and 18 text columns, 19 in all.
QList<DaoFieldDef> KojinKessan()
{
    Builder b;
    b.add(QStringLiteral("KESSAN_KOJIN_ID"), dbLong);
    for (int i = 1; i <= 18; ++i)
        b.add(QStringLiteral("KESSAN_KOJIN_FIELD_%1").arg(i), dbText, 255);
    return b.fields;
}

// Puts the tables together in a fixed order. The longer ones and those with numbered columns
// mostly come from the functions above; short ones are written out here.
QList<TemplateLayout> Build()
{
    // Turns a braced list into a QList. The names in these lists are string literals, which last
    // as long as the program, so they do not go through Keep.
    auto list = [](std::initializer_list<DaoFieldDef> defs) { return QList<DaoFieldDef>(defs); };
    QList<TemplateLayout> out;
    out.append({QStringLiteral("Version"), list({{"VER", dbInteger, 1}})});
    out.append({QStringLiteral("勘定区分"), Kubun()});
    out.append({QStringLiteral("勘定科目"), Kamoku()});
    out.append({QStringLiteral("補助科目"), Hojo()});
    out.append({QStringLiteral("部門名"), list({{"ｺｰﾄﾞ", dbInteger, 1},
                                                {"部門名", dbText, 31},
                                                {"配分率", dbDouble, 1},
                                                {"事業種", dbInteger, 1},
                                                {"SubCount", dbInteger, 1}})});
    out.append({QStringLiteral("部門勘定科目"), BumonKamoku()});
    out.append({QStringLiteral("勘定試算"),
                list({{"Kind", dbInteger, 1}, {"V1", dbInteger, 1}, {"V2", dbInteger, 1}})});
    out.append({QStringLiteral("Data"), Data()});
    out.append({QStringLiteral("DataHed"), DataHed()});
    QList<DaoFieldDef> counters;
    // These names, M1 to M12, are made at run time and need Keep; a pointer into the temporary
    // string would be dead after the statement.
    for (int m = 1; m <= 12; ++m)
        counters.append({Keep(QStringLiteral("M%1").arg(m)), dbLong, 1});
    out.append({QStringLiteral("仕訳ｺｰﾄﾞ"), counters});
    out.append({QStringLiteral("過年度データ"), Kanendo()});
    // The fourth column is the pattern's place in the list, where the
    // sort order of the patterns starts.
    out.append({QStringLiteral("自動仕訳データ"), list({{"Flag", dbInteger, 1},
                                                        {"Code", dbLong, 1},
                                                        {"Name", dbText, 255},
                                                        {"No", dbInteger, 1},
                                                        {"データ", dbLongBinary, 1},
                                                        {"日付月", dbInteger, 1},
                                                        {"日付日", dbInteger, 1}})});
    out.append({QStringLiteral("消費税予定"), TaxSchedule()});
    out.append({QStringLiteral("消費税設定"), TaxSettings()});
    out.append({QStringLiteral("決算区分"), list({{"Code", dbInteger, 1},
                                                  {"No", dbInteger, 1},
                                                  {"階層", dbInteger, 1},
                                                  {"子数", dbInteger, 1},
                                                  {"Name", dbText, 50},
                                                  {"合計名", dbText, 50},
                                                  {"印刷", dbInteger, 1},
                                                  {"予備", dbInteger, 1}})});
    out.append({QStringLiteral("決算科目"), list({{"Code", dbLong, 1},
                                                  {"区分", dbInteger, 1},
                                                  {"Name", dbText, 61},
                                                  {"印刷名", dbText, 61},
                                                  {"並び", dbInteger, 1}})});
    out.append(
        {QStringLiteral("決算注記"),
         list({{"Ki", dbInteger, 1}, {"No", dbInteger, 1}, {"表題", dbText, 100}, {"注記", dbMemo, 1}})});
    out.append(
        {QStringLiteral("e決算書"),
         list({{"Code", dbLong, 1}, {"No", dbInteger, 1}, {"Name", dbText, 61}, {"並び", dbInteger, 1}})});
    // The account code is text of length 6, as in the account tables, so codes can be compared as
    // they are.
    out.append({QStringLiteral("e決算書-Code"), list({{"Code", dbLong, 1}, {"勘定科目ｺｰﾄﾞ", dbText, 6}})});
    out.append({QStringLiteral("KOJIN_KESSAN_IPPAN_SONOTA"), KojinKessan()});
    return out;
}

} // namespace

// The totals come first, then debit, credit and balance month by month. Counted from 0, the debit
// of month m is at 4 + 3 * (m - 1), so month 3 takes places 10, 11 and 12. Changing the order here
// changes the three account tables built with amounts.
QStringList AccountAmountColumns()
{
    QStringList cols{QStringLiteral("繰越"), QStringLiteral("借方金額"), QStringLiteral("貸方金額"),
                     QStringLiteral("残高")};
    for (int m = 1; m <= 12; ++m)
        cols << QStringLiteral("借方金額%1").arg(m) << QStringLiteral("貸方金額%1").arg(m)
             << QStringLiteral("残高%1").arg(m);
    return cols;
}

const QList<TemplateLayout> &TemplateLayouts()
{
    // Built on the first call and only once, even if several threads arrive together, and the
    // reference stays valid until the program ends. The pool in Keep is first used while Build
    // runs, so it is destroyed after this list and the name pointers do not outlive their text.
    static const QList<TemplateLayout> layouts = Build();
    return layouts;
}
