// SPDX-License-Identifier: GPL-3.0-or-later
#include "cashflow/PlwTables.h"

#include <QStringList>
#include <QVariantList>
#include <QtDebug>

#include "cashflow/PlwSettei.h"
#include "dbschema/SuiteFieldLists.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoErrorBox.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTransaction.h"
#include "session/TVRDatabase.h"

// Looks after the cash-flow tables as a group: it reports their errors, lends loaders a shared
// read connection and rebuilds tables that have lost their rows. The repair goes through these
// names in one transaction, keeps a table that has rows, and drops and recreates an empty one with
// its default rows through buildTable. Inside the repair, database errors become RepairError, so
// the site code of the failing step reaches ReportPlwError. The reporter is shared by the whole
// program, while the chain of read scopes belongs to one thread.
const char *const kPlwTableNames[15] = {
    "PLWヘッダー", "PLWUID",        "PLW計科目",   "PLW科目",         "PLW科目設定",
    "PLW借入金",   "PLW借入金利息", "PLW借入金詳細修正", "PLW継続",   "PLW入出金",
    "PLW手形",     "PLW手形顛末",   "PLW手形合算親", "PLW手形合算子", "PLW設定",
};

namespace {

// While this is null, errors go to the log only.
PlwErrorReporter g_reporter = nullptr;

// A failure of the repair with the site code it is reported under: the
// default rows of the accounts (0 group, 1 account, 2 roles) and of the
// settings (3); 40 for dropping or creating a table, a code no other
// cash-flow site uses.
struct RepairError {
    QString message;
    int site;
};
constexpr int kSiteTables = 40;

// The schema's creation list, as the repair creates it: no defaults, no
// other attributes. The dated items carry 摘要２, which the suite's upgrade
// leaves to the reader of the table.
QList<DaoFieldInfo> plwFields(const QString &table)
{
    // A table the schema does not know gives a null list and so no fields from it. The default
    // values are cleared because buildTable supplies the starting values as rows.
    QList<DaoFieldInfo> out;
    const DaoFieldDef *list = FindSuiteFieldList(table, -1);
    int pos = 0;
    for (const DaoFieldDef *p = list; p && !IsListEnd(*p); ++p) {
        DaoFieldInfo f = MakeFieldInfo(*p, pos++);
        f.defaultValue.clear();
        out.append(f);
    }
    if (table == QStringLiteral("PLW入出金")) {
        // After the loop pos equals the number of fields already listed, so this column takes the
        // last place.
        DaoFieldInfo memo2 = MakeFieldInfo({"摘要２", dbText, 50}, pos);
        memo2.defaultValue.clear();
        out.append(memo2);
    }
    return out;
}

// Turning the exception into a RepairError here lets the callers report a failed creation under
// the table site without knowing which step failed.
void createTable(DaoDatabase &db, const QString &table)
{
    try {
        db.CreateTable(table, plwFields(table));
    } catch (const DaoException &e) {
        throw RepairError{e.description(), kSiteTables};
    }
}

// The values are bound to one question mark per field, so fields and values must have the same
// length and order. The site is the code under which a failure of this row is reported.
void insertRow(DaoDatabase &db, const QString &table, const QStringList &fields, const QVariantList &values, int site)
{
    QStringList quoted, marks;
    for (const QString &f : fields) {
        quoted << DaoQuote(f);
        marks << QStringLiteral("?");
    }
    try {
        db.ExecuteRaw(QStringLiteral("insert into %1 (%2) values (%3)")
                          .arg(DaoQuote(table), quoted.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                      values);
    } catch (const DaoException &e) {
        throw RepairError{e.description(), site};
    }
}

struct DefaultAccount {
    int code;
    const char *name;
    const char *key;
    const char *key2;
    const char *group;
    const char *holiday;
};

// The default accounts as the suite ships them: the group by name and the
// bank-holiday rule by its text.
const DefaultAccount kAccounts[] = {
    {100, "現金売上", "genkin", "ゲンキンウリ", "経常収入", "翌営業日"},
    {105, "売掛金回収", "urikak", "ウリカケキン", "経常収入", "翌営業日"},
    {110, "手形期日入金", "tegata", "テガタキジツ", "経常収入", "翌営業日"},
    {120, "前受金", "maeuke", "マエウケキン", "経常収入", "翌営業日"},
    {130, "その他営業収入", "sonota", "ソノタエイギ", "経常収入", "翌営業日"},
    {140, "営業外収入", "eigyou", "エイギョウガ", "経常収入", "翌営業日"},
    {200, "現金仕入", "genkin", "ゲンキンシシ", "経常支出", "翌営業日"},
    {205, "買掛金支払", "kaikak", "カイカケキン", "経常支出", "翌営業日"},
    {210, "手形期日引落", "tegata", "テガタキジツ", "経常支出", "翌営業日"},
    {220, "前渡金", "maewat", "マエワタシキ", "経常支出", "翌営業日"},
    {230, "人件費", "jinken", "ジンケンヒ", "経常支出", "前営業日"},
    {240, "リース料", "ri-sur", "リースリョウ", "経常支出", "翌営業日"},
    {250, "その他経費", "sonota", "ソノタケイヒ", "経常支出", "翌営業日"},
    {260, "支払利息", "sihara", "シハライリソ", "経常支出", "翌営業日"},
    {270, "その他営業外費用", "sonota", "ソノタエイギ", "経常支出", "翌営業日"},
    {280, "税金", "zeikin", "ゼイキン", "経常支出", "翌営業日"},
    {300, "定期等取崩し", "teikit", "テイキトウト", "投資収入", "翌営業日"},
    {310, "有価証券等売却", "yuukas", "ユウカショウ", "投資収入", "翌営業日"},
    {320, "設備等売却", "setubi", "セツビバイキ", "投資収入", "翌営業日"},
    {330, "貸付金回収", "kasitu", "カシツケキン", "投資収入", "翌営業日"},
    {340, "その他の投資収入", "sonota", "ソノタノトウ", "投資収入", "翌営業日"},
    {400, "定期等預入", "teikit", "テイキトウ", "投資支出", "翌営業日"},
    {410, "有価証券等取得", "yuukas", "ユウカショウ", "投資支出", "翌営業日"},
    {420, "設備等投資", "setubi", "セツビトウト", "投資支出", "翌営業日"},
    {430, "貸付金", "kasitu", "カシツケキン", "投資支出", "翌営業日"},
    {440, "その他の投資支出", "sonota", "ソノタノトウ", "投資支出", "翌営業日"},
    {500, "借入金", "kariir", "カリイレキン", "財務収入", "翌営業日"},
    {510, "受取手形割引", "uketor", "ウケトリテガ", "財務収入", "翌営業日"},
    {520, "その他の財務収入", "sonota", "ソノタノザイ", "財務収入", "翌営業日"},
    {600, "借入金返済", "kariir", "カリイレキン", "財務支出", "翌営業日"},
    {610, "その他の財務支出", "sonota", "ソノタノザイ", "財務支出", "翌営業日"},
    {700, "口座振替", "kouzah", "コウザフリカ", "資金繰表非表示科目", "翌営業日"},
    {800, "残高調整", "zandak", "ザンダカチョ", "残高調整", "翌営業日"},
};

// The position in this list is the group number written to 計科目, both in the group rows and in the
// account rows; reordering it changes both.
const char *const kGroups[] = {"経常収入", "経常支出", "投資収入", "投資支出", "財務収入", "財務支出", "残高調整"};

int groupNumber(const QString &name)
{
    for (int i = 0; i < 7; ++i)
        if (name == QString::fromUtf8(kGroups[i]))
            return i;
    // A name outside the list gets 7. Account 700 takes this path, as 資金繰表非表示科目 has no group row,
    // while 残高調整 of account 800 gets 6.
    return 7;
}

// The rule is stored as a number: 2 for the next business day, 0 for the previous one, 1 for other
// text. Of the default accounts only 230 gets 0.
int holidayRule(const QString &text)
{
    if (text == QStringLiteral("翌営業日"))
        return 2;
    if (text == QStringLiteral("前営業日"))
        return 0;
    return 1;
}

QStringList numberedFields(int count)
{
    QStringList out;
    // Two digits, padded with a zero: a count of 4 gives Data00 to Data03.
    for (int i = 0; i < count; ++i)
        out << QStringLiteral("Data%1").arg(i, 2, 10, QLatin1Char('0'));
    return out;
}

// Creates one table with its default rows.
void buildTable(DaoDatabase &db, const QString &table, const QDate &today)
{
    // The table must not exist yet. Names without a branch below, such as the loan and bill
    // tables, are left without rows.
    createTable(db, table);
    if (table == QStringLiteral("PLWヘッダー")) {
        // This row is also what ends the repair: once it is there, IsPlwHeaderEmpty returns 0 at
        // the next start.
        insertRow(db, table, numberedFields(4), {25, 0, 0, 0}, kSiteTables);
    } else if (table == QStringLiteral("PLWUID")) {
        QVariantList values;
        for (int i = 0; i < 20; ++i)
            values << 10000;
        insertRow(db, table, numberedFields(20), values, kSiteTables);
    } else if (table == QStringLiteral("PLW計科目")) {
        const QStringList fields = {QStringLiteral("UID"), QStringLiteral("計科目"), QStringLiteral("計科目名"),
                                    QStringLiteral("使用")};
        // The UID counts from 1 and the group number from 0, so 投資収入 is stored with UID 3 and 計科目
        // 2.
        for (int i = 0; i < 7; ++i)
            insertRow(db, table, fields, {i + 1, i, QString::fromUtf8(kGroups[i]), 1}, 0);
    } else if (table == QStringLiteral("PLW科目")) {
        const QStringList fields = {QStringLiteral("UID"),        QStringLiteral("計科目"),
                                    QStringLiteral("科目"),       QStringLiteral("科目名"),
                                    QStringLiteral("サーチキー"), QStringLiteral("サーチキー２"),
                                    QStringLiteral("銀行休日処理")};
        // UIDs follow the order of kAccounts, from 1 for account 100 to 33 for account 800, so
        // inserting an account in the middle shifts the UIDs after it.
        int uid = 1;
        for (const DefaultAccount &a : kAccounts)
            insertRow(db, table, fields,
                      {uid++, groupNumber(QString::fromUtf8(a.group)), a.code, QString::fromUtf8(a.name),
                       QString::fromUtf8(a.key), QString::fromUtf8(a.key2), holidayRule(QString::fromUtf8(a.holiday))},
                      1);
    } else if (table == QStringLiteral("PLW科目設定")) {
        insertRow(db, table,
                  {QStringLiteral("設定0"), QStringLiteral("設定1"), QStringLiteral("設定2"), QStringLiteral("設定3"),
                   QStringLiteral("設定4")},
                  {3, 9, 30, 14, 27}, 2);
    } else if (table == QStringLiteral("PLW設定")) {
        const PlwDefaultPeriods periods = DefaultPlwPeriods(today);
        // These columns depend on the day of creation and replace the default text of the field
        // table, which is 0 for them. The opening date and the starts of the three periods are all
        // today.
        const QHash<QString, int> dates = {
            {QStringLiteral("StartYear"), today.year()},
            {QStringLiteral("StartMonth"), today.month()},
            {QStringLiteral("StartDay"), today.day()},
            {QStringLiteral("PLWPLWMStartYear"), today.year()},
            {QStringLiteral("PLWPLWMStartMonth"), today.month()},
            {QStringLiteral("PLWPLWMEndYear"), periods.monthlyEndYear},
            {QStringLiteral("PLWPLWMEndMonth"), periods.monthlyEndMonth},
            {QStringLiteral("PLWPLWWStartYear"), today.year()},
            {QStringLiteral("PLWPLWWStartMonth"), today.month()},
            {QStringLiteral("PLWPLWWStartDay"), today.day()},
            {QStringLiteral("PLWPLWDStartYear"), today.year()},
            {QStringLiteral("PLWPLWDStartMonth"), today.month()},
            {QStringLiteral("PLWPLWDStartDay"), today.day()},
            {QStringLiteral("PLWPLWDEndYear"), periods.dailyEnd.year()},
            {QStringLiteral("PLWPLWDEndMonth"), periods.dailyEnd.month()},
            {QStringLiteral("PLWPLWDEndDay"), periods.dailyEnd.day()},
        };
        QStringList fields;
        QVariantList values;
        const PlwSetteiField *defs = PlwSetteiFields();
        for (int i = 0; i < kPlwSetteiFieldCount; ++i) {
            const QString name = QString::fromUtf8(defs[i].name);
            const QString text = dates.contains(name) ? QString::number(dates.value(name))
                                                      : QString::fromUtf8(defs[i].defaultValue);
            fields << name;
            // The type decides the conversion: toInt would fail on a text like 5000000.0 and give
            // 0.
            if (defs[i].type[0] == 'd')
                values << text.toDouble();
            else
                values << text.toInt();
        }
        insertRow(db, table, fields, values, 3);
    }
}

bool tableHasRows(DaoDatabase &db, const QString &table)
{
    // Selecting the constant 1 makes a null result mean that there is no row, whatever the columns
    // of a row hold.
    return !IsNull(db.QueryValue(QStringLiteral("select 1 from %1 limit 1").arg(DaoQuote(table))));
}

// The stored name of a table, found with Latin letters compared without case.
QString storedTableName(const char *name, DaoDatabase &db)
{
    const QString wanted = QString::fromUtf8(name);
    // Only A to Z are folded, on both sides of the comparison, so plwuid matches PLWUID while
    // Japanese characters have to be identical. The spelling found in the file is returned,
    // because the caller deletes the table by it.
    auto fold = [](const QString &s) {
        QString out = s;
        for (QChar &c : out)
            if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                c = QChar(c.unicode() + 32);
        return out;
    };
    const QString key = fold(wanted);
    for (const QString &t : db.GetTableNames())
        if (fold(t) == key)
            return t;
    return QString();
}

} // namespace

void SetPlwErrorReporter(PlwErrorReporter reporter)
{
    g_reporter = reporter;
}

// The log line is written first and in any case; the reporter, when set, gets the same message and
// code.
void ReportPlwError(const QString &message, int siteCode)
{
    qWarning().noquote() << QStringLiteral("cash-flow tables: %1 (site %2)").arg(message).arg(siteCode);
    if (g_reporter)
        g_reporter(message, siteCode);
}

void ReportPlwError(const DaoException &e, int siteCode)
{
    // An exception for which DaoErrorHeading yields an empty heading is passed on with -1 in place
    // of the site code.
    ReportPlwError(e.description(), DaoErrorHeading(e, QStringLiteral("-")).isEmpty() ? -1 : siteCode);
}

int PlwTableExists(const char *name, DaoDatabase &db)
{
    return storedTableName(name, db).isEmpty() ? 0 : 1;
}

namespace {

// Returns the pointer itself by reference, so a scope can install and remove itself. Being
// thread-local, a scope is invisible to loaders on other threads.
PlwReadScope *&currentReadScope()
{
    static thread_local PlwReadScope *scope = nullptr;
    return scope;
}

} // namespace

// The previous scope is remembered before this one takes its place. An empty file name still joins
// the chain, without a connection, so the destructor works the same way in both cases.
PlwReadScope::PlwReadScope(const QString &file) : m_file(file), m_previous(currentReadScope())
{
    currentReadScope() = this;
    if (file.isEmpty())
        return;
    auto db = std::make_unique<DaoDatabase>();
    try {
        db->Open(file, false, true, CompanyConnectString(), DaoPath::Chosen);
        // Handed over only after a successful open: with m_db null, PlwReadDatabase passes this
        // scope by and opens the file itself, which raises the error again for the loader.
        m_db = std::move(db);
    } catch (const DaoException &) {
        // Each loader meets the same failure and reports it under its code.
    }
}

// Restores the scope that was current at construction, so scopes have to end in reverse order and
// on the thread that made them.
PlwReadScope::~PlwReadScope()
{
    currentReadScope() = m_previous;
}

DaoDatabase &PlwReadDatabase(const QString &file, DaoDatabase &own)
{
    // Searches from the innermost scope outward, comparing the file names as plain text. On a
    // match own stays unopened; otherwise the result refers to own, which the caller must keep
    // alive while reading.
    for (PlwReadScope *s = currentReadScope(); s; s = s->m_previous)
        if (s->m_db && s->m_file == file)
            return *s->m_db;
    own.Open(file, false, true, CompanyConnectString(), DaoPath::Chosen);
    return own;
}

PlwDefaultPeriods DefaultPlwPeriods(const QDate &today)
{
    PlwDefaultPeriods out;
    int y2 = today.year(), m2 = today.month();
    for (int i = 0; i < 3; ++i) {
        if (++m2 > 12) {
            m2 = 1;
            ++y2;
        }
    }
    // The day is cut to the length of the month three months on, then one day is taken off. From
    // 2024-11-30 this gives 2025-02-28 and an end of 2025-02-27; from 2025-04-15 it gives
    // 2025-07-14.
    const int d2 = std::min(today.day(), QDate(y2, m2, 1).daysInMonth());
    out.dailyEnd = QDate(y2, m2, d2).addDays(-1);
    // Months are counted from 0 so that division splits them again. November 2024 gives 2024 * 12
    // + 10 + 11 = 24309, which is 2025 remainder 9, so October 2025: twelve months with the first
    // included.
    int ym = today.year() * 12 + today.month() - 1 + 11;
    out.monthlyEndYear = ym / 12;
    out.monthlyEndMonth = ym % 12 + 1;
    return out;
}

// Answers 1 only for a header table that can be read and has no rows. An empty path, a file that
// will not open or a missing table gives 0, so RunPlwStartup does not start a repair on an error.
int IsPlwHeaderEmpty(const QString &dataPath)
{
    if (dataPath.isEmpty())
        return 0;
    try {
        DaoDatabase db;
        db.Open(dataPath + QStringLiteral(".ma1"), false, true, CompanyConnectString(), DaoPath::Chosen);
        DaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, QStringLiteral("select * from PLWヘッダー"));
        return rs.IsEOF() && rs.IsBOF() ? 1 : 0;
    } catch (const DaoException &) {
        return 0;
    }
}

void RecreatePlwTables(const QString &dataPath, const QDate &today)
{
    DaoDatabase db;
    try {
        db.Open(dataPath + QStringLiteral(".ma1"), false, false, CompanyConnectString(), DaoPath::Chosen);
    } catch (const DaoException &e) {
        ReportPlwError(e, kSiteTables);
        return;
    }
    QStringList kept;
    try {
        // Covers all the tables: an error leaves the block before the commit, so the file is not
        // left with some tables rebuilt and others dropped.
        DaoTransaction trans(db);
        for (const char *name : kPlwTableNames) {
            // The table may be stored with other letter case, so the check and the deletion use
            // the name found in the file. One that is not there goes straight to buildTable.
            const QString stored = storedTableName(name, db);
            if (!stored.isEmpty()) {
                bool hasRows = false;
                try {
                    hasRows = tableHasRows(db, stored);
                    if (!hasRows)
                        db.DeleteTable(stored);
                } catch (const DaoException &e) {
                    // As a RepairError this is reported under the table site as it stands, without
                    // the -1 that the DaoException overload may put in its place.
                    throw RepairError{e.description(), kSiteTables};
                }
                if (hasRows) {
                    kept << stored;
                    // Skipping buildTable leaves the user's rows and the table's columns as they
                    // are and adds no default rows to them.
                    continue;
                }
            }
            buildTable(db, QString::fromUtf8(name), today);
        }
        trans.commit();
    } catch (const RepairError &e) {
        ReportPlwError(e.message, e.site);
        return;
    } catch (const DaoException &e) {
        // Reached by errors not converted above, such as one from the commit.
        ReportPlwError(e, kSiteTables);
        return;
    }
    // Logged only after the commit, so the message describes what is really in the file.
    if (!kept.isEmpty())
        qInfo().noquote() << QStringLiteral("cash-flow tables of %1: header was empty; kept the rows of %2")
                                 .arg(dataPath, kept.join(QStringLiteral(", ")));
}

void InitPlwTables(const QString &dataPath)
{
    const QString copy = dataPath;
    RecreatePlwTables(copy);
}

// The builders on their own, as the repair's pieces: an error is reported
// and ends the builder.
namespace {
// Catching RepairError is enough for database errors, as createTable and insertRow convert theirs.
// There is no transaction here: when a later table fails, those already created stay unless the
// caller holds one.
void runBuilder(DaoDatabase &db, std::initializer_list<const char *> tables, const QDate &today = QDate::currentDate())
{
    try {
        for (const char *t : tables)
            buildTable(db, QString::fromUtf8(t), today);
    } catch (const RepairError &e) {
        ReportPlwError(e.message, e.site);
    }
}
} // namespace

void CreatePlwHeaderTable(DaoDatabase &db) { runBuilder(db, {"PLWヘッダー"}); }
void CreatePlwUidTable(DaoDatabase &db) { runBuilder(db, {"PLWUID"}); }
// The three are built in this order, and a failure in one leaves the following ones uncreated.
void CreatePlwAccountTables(DaoDatabase &db) { runBuilder(db, {"PLW計科目", "PLW科目", "PLW科目設定"}); }
void CreatePlwLoanTable(DaoDatabase &db) { runBuilder(db, {"PLW借入金"}); }
void CreatePlwLoanRateTable(DaoDatabase &db) { runBuilder(db, {"PLW借入金利息"}); }
void CreatePlwLoanCorrectionTable(DaoDatabase &db) { runBuilder(db, {"PLW借入金詳細修正"}); }
void CreatePlwRecurringTable(DaoDatabase &db) { runBuilder(db, {"PLW継続"}); }
void CreatePlwCashItemTable(DaoDatabase &db) { runBuilder(db, {"PLW入出金"}); }
void CreatePlwBillTables(DaoDatabase &db) { runBuilder(db, {"PLW手形", "PLW手形顛末", "PLW手形合算親", "PLW手形合算子"}); }
// The only builder that passes a date on, because the default row of PLW設定 is the only one that
// depends on it.
void CreatePlwSettingsTable(DaoDatabase &db, const QDate &today) { runBuilder(db, {"PLW設定"}, today); }
