// SPDX-License-Identifier: GPL-3.0-or-later
#include "TemplateRows.h"

#include <functional>

#include <QFile>
#include <QHash>
#include <QTextStream>
#include <QVariant>

#include "platform/dao/DaoRecordset.h"

#include "accounts/TAInitData.h"
#include "session/TVRDatabase.h"

namespace
{

using Row = QHash<QString, QString>;

// A comma-separated source: lines starting with '#' are comments, the first
// other line names the columns. Values hold no commas.
bool ReadCsv(const QString &path, QList<Row> *rows, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = path + QStringLiteral(": ") + f.errorString();
        return false;
    }
    // Reading is line by line, and the caller's list is appended to, not replaced. When a later
    // line is bad, the rows before it are already in the list, so a caller must not use the list
    // after false.
    QTextStream in(&f);
    QStringList header;
    // The counter steps on every physical line, comments and blank lines included, so the number
    // in the error message matches what an editor shows.
    for (int line = 1; !in.atEnd(); ++line) {
        const QString text = in.readLine();
        // Only a '#' in the very first column makes a comment; with a space before it, the line
        // counts as data.
        if (text.startsWith(u'#') || text.trimmed().isEmpty())
            continue;
        const QStringList cells = text.split(u',');
        if (header.isEmpty()) {
            header = cells;
            continue;
        }
        // Splitting keeps empty cells, so "a,,b" counts as three and a trailing comma adds one
        // more. An empty value therefore needs its comma but is otherwise accepted.
        if (cells.size() != header.size()) {
            *error = QStringLiteral("%1:%2: %3 columns expected").arg(path).arg(line).arg(header.size());
            return false;
        }
        // Cells are filed under their column name, so the columns of a source may stand in any
        // order. A column the header lacks reads back as an empty text, which the number fields
        // turn into 0.
        Row r;
        for (int i = 0; i < cells.size(); ++i)
            r.insert(header[i], cells[i]);
        rows->append(r);
    }
    return true;
}

// Turns "1.2.3" into {1, 2, 3}, the position in the class tree from the top down. The result has
// at least one number, because an empty text splits into one empty part that becomes 0; callers
// rely on this when they read path[0].
QList<int> ParsePath(const QString &text)
{
    QList<int> path;
    for (const QString &p : text.split(u'.'))
        path.append(p.toInt());
    return path;
}

// "1|10" gives {1, 10}, while "all" gives the empty set, which Applies takes as no restriction. An
// empty text is not the same as "all": it gives {0}.
QSet<int> ParseSystems(const QString &text)
{
    QSet<int> out;
    if (text != QLatin1String("all"))
        for (const QString &s : text.split(u'|'))
            out.insert(s.toInt());
    return out;
}

bool Applies(const QSet<int> &systems, int system)
{
    return systems.isEmpty() || systems.contains(system);
}

// Indexed by the kojin flag, in the same order as the classes and accounts arrays of
// TemplateSources. The words are also part of the source file names, such as "classes-kojin.csv".
const char *const kKinds[2] = {"corporate", "kojin"};

// Classes are read before accounts because each account's path is checked against them.
bool LoadChart(const QString &dir, int kojin, TemplateSources *out, QString *error)
{
    QList<Row> rows;
    if (!ReadCsv(QStringLiteral("%1/classes-%2.csv").arg(dir, QLatin1String(kKinds[kojin])), &rows, error))
        return false;
    QSet<QList<int>> paths;
    for (const Row &r : rows) {
        out->classes[kojin].append({ParsePath(r[QStringLiteral("path")]), r[QStringLiteral("name")],
                                    r[QStringLiteral("side")].toInt(), r[QStringLiteral("total")]});
        paths.insert(out->classes[kojin].last().path);
    }
    // ReadCsv appends, so without this the class rows would be read again as accounts.
    rows.clear();
    if (!ReadCsv(QStringLiteral("%1/accounts-%2.csv").arg(dir, QLatin1String(kKinds[kojin])), &rows, error))
        return false;
    for (const Row &r : rows) {
        TemplateAccount a{ParseSystems(r[QStringLiteral("systems")]),
                          ParsePath(r[QStringLiteral("path")]),
                          r[QStringLiteral("code3")].toInt(),
                          r[QStringLiteral("code4")].toInt(),
                          r[QStringLiteral("name")],
                          r[QStringLiteral("key_r")],
                          r[QStringLiteral("key_k")],
                          r[QStringLiteral("side")].toInt()};
        // The whole path must match a class, at whatever depth. WriteAccounts depends on this: it
        // looks the same path up with ClassIndex and adds 1 without testing for -1.
        if (!paths.contains(a.path)) {
            *error = QStringLiteral("accounts-%1.csv: %2 is filed under a class that does not exist")
                         .arg(QLatin1String(kKinds[kojin]), a.name);
            return false;
        }
        out->accounts[kojin].append(a);
    }
    return true;
}

// Statement of a class: 0 balance sheet, 1 profit and loss, 2 selling and
// administrative expenses, 3 manufacturing cost.
int StatementOf(const QList<TemplateClass> &classes, const QList<int> &path)
{
    // Only the top-level class with the same first number is examined, so a class deep in the tree
    // takes the statement of its root. For {5, 2} the name of class {5} decides, not that of {5,
    // 2}.
    for (const TemplateClass &c : classes) {
        if (c.path.size() != 1 || c.path[0] != path[0])
            continue;
        if (c.name.contains(QStringLiteral("製造原価")))
            return 3;
        if (c.name.contains(QStringLiteral("販売費及び一般管理費")))
            return 2;
    }
    // No telling name was found, so the number decides: roots 1 to 3 are the balance sheet and
    // higher ones profit and loss.
    return path[0] <= 3 ? 0 : 1;
}

// The business kinds a sole proprietor's account belongs to: 8 marks a
// kind-bound account, 1 営業, 2 不動産, 4 農業; balance-sheet accounts serve
// every kind.
int KojinUseFlag(const QString &topName, int top)
{
    if (top <= 3)
        return 1;
    if (topName.contains(QStringLiteral("不動産")))
        return 8 | 2;
    if (topName.contains(QStringLiteral("農業")))
        return 8 | 4;
    // The possible results are thus 1 for the balance sheet and 9, 10 or 12 for the three business
    // kinds. A root above 3 whose name matches neither test counts as 営業.
    return 8 | 1;
}

// Appends count rows to an existing table, calling fill once for each between AddNew and Update.
// The callbacks keep their own index into a list and step it on each call, so count must be the
// length of that list; 0 adds nothing. The brackets in the query are needed for table names with a
// hyphen, such as CF-MAS1.
void AddRows(const QString &table, const std::function<void(DaoRecordset &)> &fill, int count)
{
    DaoRecordset rs(g_pDaoDatabase);
    rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [%1]").arg(table));
    for (int i = 0; i < count; ++i) {
        rs.AddNew();
        fill(rs);
        rs.Update();
    }
    rs.Close();
}

// Fills consecutive fields by position, starting at field number first. The order of the list is
// therefore the column order of the table, and a value put in or left out shifts all that follow
// it.
void SetValues(DaoRecordset &rs, int first, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        rs.SetFieldValue(first + i, values[i]);
}

// Statement class of a 勘定区分 row: 0 assets, 1 liabilities and equity,
// 2 profit and loss, 3 manufacturing cost.
int ClassOf(const QList<TemplateClass> &classes, const QList<int> &path)
{
    switch (StatementOf(classes, path)) {
    case 0:
        // StatementOf gives one number for the whole balance sheet; root 1 is the asset side, the
        // other roots the liabilities and equity side.
        return path[0] == 1 ? 0 : 1;
    case 3:
        return 3;
    // Profit and loss and the selling and administrative expenses share class 2 here, although
    // 決算区分 keeps them apart.
    default:
        return 2;
    }
}

// Writes the same tree into two tables in source order. The position in the list is the class
// number that WriteAccounts later stores, so both must walk the same unsorted list.
void WriteClasses(const QList<TemplateClass> &classes)
{
    int i = 0;
    AddRows(
        QStringLiteral("勘定区分"),
        [&](DaoRecordset &rs) {
            const TemplateClass &c = classes[i++];
            int children = 0;
            // Counts direct children only: paths one number longer that begin with this one. For
            // {1, 2}, {1, 2, 5} counts, but {1, 2, 5, 1} and {1, 3, 1} do not.
            for (const TemplateClass &o : classes)
                children +=
                    o.path.size() == c.path.size() + 1 && o.path.mid(0, c.path.size()) == c.path ? 1 : 0;
            // Starts at field 1; field 0 is not set here.
            SetValues(rs, 1, {c.name, children, double(c.side), 0.0, c.total, ClassOf(classes, c.path), 1, 0});
        },
        int(classes.size()));
    // Both callbacks share this index by reference, and the first has run it to the end of the
    // list.
    i = 0;
    AddRows(
        QStringLiteral("決算区分"),
        [&](DaoRecordset &rs) {
            const TemplateClass &c = classes[i];
            int children = 0;
            for (const TemplateClass &o : classes)
                children +=
                    o.path.size() == c.path.size() + 1 && o.path.mid(0, c.path.size()) == c.path ? 1 : 0;
            // The first field is the class number counted from 1. The index is stepped only after
            // this call because the number is derived from it.
            SetValues(
                rs, 0,
                {i + 1, StatementOf(classes, c.path), int(c.path.size()), children, c.name, c.total, 1, 0});
            ++i;
        },
        int(classes.size()));
}

int ClassIndex(const QList<TemplateClass> &classes, const QList<int> &path)
{
    for (int i = 0; i < classes.size(); ++i)
        if (classes[i].path == path)
            return i;
    return -1;
}

// Writes three tables from one filtered list, so they hold the same accounts in the same order.
// The list keeps pointers into src, which must stay unchanged until the rows are written.
void WriteAccounts(const TemplateSources &src, const TemplateChoice &ch)
{
    const QList<TemplateClass> &classes = src.classes[ch.kojin];
    QList<const TemplateAccount *> accounts;
    for (const TemplateAccount &a : src.accounts[ch.kojin])
        if (Applies(a.systems, ch.system))
            accounts.append(&a);
    // Holds codes in the width this template uses, so the flag below can be looked up with the
    // code being written. The filter is the same as in WriteSubAccounts; if the two differed, the
    // flag would not agree with the sub-account rows.
    QSet<int> withSubs;
    for (const TemplateSubAccount &s : src.subAccounts)
        if (s.kojin == ch.kojin && Applies(s.systems, ch.system))
            withSubs.insert(ch.four ? s.code4 : s.code3);
    int i = 0;
    AddRows(
        QStringLiteral("勘定科目"),
        [&](DaoRecordset &rs) {
            const TemplateAccount &a = *accounts[i++];
            const int code = ch.four ? a.code4 : a.code3;
            QVariantList v;
            // Ten level columns, padded with zeros: {1, 2, 3} is written as 1, 2, 3 and seven
            // zeros. Levels past the tenth would be dropped.
            for (int level = 0; level < 10; ++level)
                v << (level < a.path.size() ? a.path[level] : 0);
            v << 0 << QString::number(code) << a.name << (ch.kana ? a.keyKana : a.keyRomaji);
            // Forty amounts: 繰越, then three columns for the period and each of twelve months, 1 +
            // 3 × 13. With the fourteen values before them they take up fields 14 to 53.
            for (int k = 0; k < 40; ++k)
                v << 0.0;
            // The index goes straight into the list, so the class source must hold a top-level
            // entry for the first number of every account path.
            const QString top = classes[ClassIndex(classes, {a.path[0]})].name;
            const int use = ch.kojin ? KojinUseFlag(top, a.path[0]) : 1;
            // The side lands in field 54, the sub-account flag in 60 and the use flag in 65; the
            // loop after this fills 66 to 71. Keep the zeros in step when changing this list.
            v << a.side << 0 << 0 << 0 << 0 << 0 << (withSubs.contains(code) ? 1 : 0) << 0 << 0 << 0 << 0
              << use;
            for (int k = 66; k <= 71; ++k)
                v << 0;
            SetValues(rs, 0, v);
        },
        int(accounts.size()));
    i = 0;
    AddRows(
        QStringLiteral("決算科目"),
        [&](DaoRecordset &rs) {
            const TemplateAccount &a = *accounts[i];
            // The second value is the class number of 決算区分, counted from 1. The last one steps the
            // index and stores the result, so the first account gets order number 1.
            SetValues(rs, 0,
                      {ch.four ? a.code4 : a.code3, ClassIndex(classes, a.path) + 1, a.name, a.name, ++i});
        },
        int(accounts.size()));
    i = 0;
    AddRows(
        QStringLiteral("e決算書"),
        [&](DaoRecordset &rs) {
            const TemplateAccount &a = *accounts[i];
            SetValues(rs, 0, {ch.four ? a.code4 : a.code3, StatementOf(classes, a.path), a.name, ++i});
        },
        int(accounts.size()));
}

void WriteSubAccounts(const TemplateSources &src, const TemplateChoice &ch)
{
    QList<const TemplateSubAccount *> subs;
    for (const TemplateSubAccount &s : src.subAccounts)
        if (s.kojin == ch.kojin && Applies(s.systems, ch.system))
            subs.append(&s);
    int i = 0;
    AddRows(
        QStringLiteral("補助科目"),
        [&](DaoRecordset &rs) {
            const TemplateSubAccount &s = *subs[i++];
            // These seven values go to fields 1 to 7, as writing starts at field 1. The amounts
            // follow in 8 to 47, three zeros in 48 to 50 and the search key in 51.
            QVariantList v{0, 0, 0, QString::number(ch.four ? s.code4 : s.code3), 0, s.sub, s.name};
            for (int k = 0; k < 40; ++k)
                v << 0.0;
            v << 0 << 0 << 0 << (ch.kana ? s.keyKana : s.keyRomaji);
            SetValues(rs, 1, v);
        },
        int(subs.size()));
}

// The item trees of both methods (pre-order, each row followed by its Sub
// children) and the accounts assigned to their items.
void WriteCashFlow(const TemplateSources &src, const TemplateChoice &ch, const QSet<int> &chart)
{
    // Method 0 goes to CF-MAS1 and method 1 to CF-MAS2. Nothing is sorted here, so the source must
    // already list each item directly before its children.
    for (int m = 0; m < 2; ++m) {
        QList<const TemplateCashFlowItem *> items;
        for (const TemplateCashFlowItem &item : src.cashFlowItems)
            if (item.method == m)
                items.append(&item);
        int i = 0;
        AddRows(
            QStringLiteral("CF-MAS%1").arg(m + 1),
            [&](DaoRecordset &rs) {
                const TemplateCashFlowItem &item = *items[i++];
                int children = 0;
                // Only items of the same method are in this list, so an equal path in the other
                // method's tree does not add to the count.
                for (const TemplateCashFlowItem *o : items)
                    children += o->path.size() == item.path.size() + 1 &&
                                o->path.mid(0, item.path.size()) == item.path;
                rs.SetFieldValue(QStringLiteral("Tree"), item.heading);
                rs.SetFieldValue(QStringLiteral("Code"), item.code);
                rs.SetFieldValue(QStringLiteral("Taisyaku"), item.side);
                rs.SetFieldValue(QStringLiteral("Name"), item.name);
                rs.SetFieldValue(QStringLiteral("Disp"), 1);
                rs.SetFieldValue(QStringLiteral("Sub"), children);
            },
            int(items.size()));
    }
    QList<const TemplateCashFlowAccount *> accounts;
    // The chart holds codes of the chosen width for this system, so an assignment to an account
    // the template lacks is left out.
    for (const TemplateCashFlowAccount &a : src.cashFlowAccounts)
        if (a.kojin == ch.kojin && chart.contains(ch.four ? a.code4 : a.code3))
            accounts.append(&a);
    int i = 0;
    AddRows(
        QStringLiteral("CF-CODE"),
        [&](DaoRecordset &rs) {
            const TemplateCashFlowAccount &a = *accounts[i++];
            rs.SetFieldValue(QStringLiteral("POS"), a.method);
            rs.SetFieldValue(QStringLiteral("CODE"), a.item);
            rs.SetFieldValue(QStringLiteral("KPOS"), a.position);
            // The account in the high 16 bits; no sub-account in the low ones.
            rs.SetFieldValue(QStringLiteral("KCODE"), (ch.four ? a.code4 : a.code3) << 16);
        },
        int(accounts.size()));
}

QList<int> ParseCodes(const QString &text)
{
    QList<int> out;
    // Skipping empty parts lets an empty cell give an empty list and lets codes be separated by
    // several spaces. ParsePath would give a 0 in such places.
    for (const QString &v : text.split(u' ', Qt::SkipEmptyParts))
        out.append(v.toInt());
    return out;
}

// The account assignments of one template: the built-in defaults with the
// lists of assignments.csv in place of theirs, break-even accounts only of
// the template's own chart.
void WriteAssignments(const TemplateSources &src, const TemplateChoice &ch, const QSet<int> chart[2])
{
    CTAInitData data;
    data.Reset();
    data.SetDefaults();
    // Remembers which lists have lost their defaults, by name and code width, as in "tokusyu0".
    // The first row for a list clears it and later rows add to it; a list no row names keeps its
    // defaults.
    QSet<QString> replaced;
    for (const TemplateAssignment &a : src.assignments) {
        if (a.kind != -1 && a.kind != ch.kojin)
            continue;
        // Both code widths are filled whichever one the template uses: 0 is three digits, 1 is
        // four.
        for (int w = 0; w < 2; ++w) {
            const QList<int> &codes = w == 0 ? a.code3 : a.code4;
            CTAInitData::IntArray *target = nullptr;
            if (a.list == QLatin1String("syouhizei"))
                target = &data.m_SyouhizeiCode[w];
            else if (a.list == QLatin1String("tokusyu"))
                target = &data.m_TokusyuKamoku[w];
            else if (a.list == QLatin1String("bunkiten"))
                target = &data.m_BunkitenCode[w];
            // A row with an unknown list name is passed over without an error.
            if (!target)
                continue;
            const QString key = a.list + QString::number(w);
            if (!replaced.contains(key)) {
                target->clear();
                replaced.insert(key);
            }
            // The other two lists take the codes as they stand, without a check against the chart.
            // A row with no codes still clears the defaults, which is how a list can be emptied.
            if (a.list != QLatin1String("bunkiten")) {
                target->insert(target->end(), codes.begin(), codes.end());
                continue;
            }
            // A gives 1, D gives 0 and anything else gives 2; only C sets the third number to 100.
            // Code 700 under C is thus stored as 700, 2, 100.
            const int kubun = a.index == QLatin1String("A") ? 1 : a.index == QLatin1String("D") ? 0 : 2;
            const int koteihi = a.index == QLatin1String("C") ? 100 : 0;
            // This list is flat, three numbers to an account, so they must go in together. The
            // chart tested has the same code width as the list.
            for (int code : codes)
                if (chart[w].contains(code))
                    target->insert(target->end(), {code, kubun, koteihi});
        }
    }
    const QList<QByteArray> rows = data.ToRows();
    int i = 0;
    AddRows(
        QStringLiteral("TAI-ソース内初期値1"), [&](DaoRecordset &rs) { rs.SetFieldValue(0, rows[i++]); },
        int(rows.size()));
}

} // namespace

// Loads everything for both company kinds at once, so one result serves every template. It appends
// to *out, which should start empty, and stops at the first bad source with the earlier ones
// already loaded.
bool LoadTemplateSources(const QString &srcDir, TemplateSources *out, QString *error)
{
    const QString dir = srcDir + QStringLiteral("/templates");
    if (!LoadChart(dir, 0, out, error) || !LoadChart(dir, 1, out, error))
        return false;
    QList<Row> rows;
    if (!ReadCsv(dir + QStringLiteral("/subaccounts.csv"), &rows, error))
        return false;
    // Any kind other than "kojin" counts as corporate here and in the notes and cash-flow
    // accounts. Only the assignments have a third case for both.
    for (const Row &r : rows)
        out->subAccounts.append({r[QStringLiteral("kind")] == QLatin1String("kojin") ? 1 : 0,
                                 ParseSystems(r[QStringLiteral("systems")]),
                                 r[QStringLiteral("code3")].toInt(), r[QStringLiteral("code4")].toInt(),
                                 r[QStringLiteral("sub")].toInt(), r[QStringLiteral("name")],
                                 r[QStringLiteral("key_r")], r[QStringLiteral("key_k")]});
    rows.clear();
    if (!ReadCsv(dir + QStringLiteral("/notes.csv"), &rows, error))
        return false;
    for (const Row &r : rows)
        out->notes.append({r[QStringLiteral("kind")] == QLatin1String("kojin") ? 1 : 0,
                           r[QStringLiteral("no")].toInt(), r[QStringLiteral("title")],
                           r[QStringLiteral("text")]});
    rows.clear();
    if (!ReadCsv(dir + QStringLiteral("/cashflow.csv"), &rows, error))
        return false;
    for (const Row &r : rows)
        out->cashFlowItems.append({r[QStringLiteral("method")].toInt(), ParsePath(r[QStringLiteral("path")]),
                                   r[QStringLiteral("heading")].toInt(), r[QStringLiteral("code")].toInt(),
                                   r[QStringLiteral("side")].toInt(), r[QStringLiteral("name")]});
    rows.clear();
    if (!ReadCsv(dir + QStringLiteral("/cashflow-accounts.csv"), &rows, error))
        return false;
    for (const Row &r : rows)
        out->cashFlowAccounts.append({r[QStringLiteral("kind")] == QLatin1String("kojin") ? 1 : 0,
                                      r[QStringLiteral("method")].toInt(), r[QStringLiteral("item")].toInt(),
                                      r[QStringLiteral("kpos")].toInt(), r[QStringLiteral("code3")].toInt(),
                                      r[QStringLiteral("code4")].toInt()});
    rows.clear();
    if (!ReadCsv(dir + QStringLiteral("/assignments.csv"), &rows, error))
        return false;
    for (const Row &r : rows) {
        const QString kind = r[QStringLiteral("kind")];
        // Any other text, an empty one included, gives -1, so the row serves both kinds.
        out->assignments.append({kind == QLatin1String("kojin") ? 1 : kind == QLatin1String("corporate") ? 0 : -1,
                                 r[QStringLiteral("list")], r[QStringLiteral("index")],
                                 ParseCodes(r[QStringLiteral("code3")]), ParseCodes(r[QStringLiteral("code4")])});
    }
    return true;
}

// Only adds rows and removes none, so the tables must be empty at the start. It opens no
// transaction of its own; BuildOne puts one around the call.
void WriteTemplateRows(const TemplateSources &src, const TemplateChoice &choice)
{
    AddRows(
        QStringLiteral("Version"), [](DaoRecordset &rs) { rs.SetFieldValue(0, 3); }, 1);
    WriteClasses(src.classes[choice.kojin]);
    WriteAccounts(src, choice);
    WriteSubAccounts(src, choice);
    // The cash-flow accounts are matched in the template's own code width only, while the
    // assignments need the codes of both widths and get a pair of sets.
    QSet<int> chart;
    for (const TemplateAccount &a : src.accounts[choice.kojin])
        if (Applies(a.systems, choice.system))
            chart.insert(choice.four ? a.code4 : a.code3);
    WriteCashFlow(src, choice, chart);
    QSet<int> charts[2];
    for (const TemplateAccount &a : src.accounts[choice.kojin])
        if (Applies(a.systems, choice.system)) {
            charts[0].insert(a.code3);
            charts[1].insert(a.code4);
        }
    WriteAssignments(src, choice, charts);
    // The consumption-tax settings start as one row of zeros and empty texts.
    AddRows(
        QStringLiteral("消費税設定"),
        [](DaoRecordset &rs) {
            // Sets fields 0 to 16 and 45 to 51 to zero; the 28 fields from 17 to 44 are not
            // touched.
            for (int c = 0; c <= 51; ++c)
                if (c < 17 || c > 44)
                    rs.SetFieldValue(c, 0);
        },
        1);
    QList<const TemplateNote *> notes;
    for (const TemplateNote &n : src.notes)
        if (n.kojin == choice.kojin)
            notes.append(&n);
    int i = 0;
    AddRows(
        QStringLiteral("決算注記"),
        [&](DaoRecordset &rs) {
            const TemplateNote &n = *notes[i++];
            SetValues(rs, 0, {1, n.no, n.title, n.text});
        },
        int(notes.size()));
}
