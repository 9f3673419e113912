// SPDX-License-Identifier: GPL-3.0-or-later
#include "seedlink/BumonStore.h"

#include <set>

#include <QSet>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"
#include "seedlink/SeedlinkCommon.h"

namespace {

// Keeps a tree of departments and the account amounts of each, loading them from database files
// and writing them back. The department table is a flattened tree: each row gives its number of
// children, and these follow it directly, so readLevel and writeLevel must agree on that order.
// Load adds to what the store holds, so Clear comes first on a reload, and m_load decides
// afterwards whether Save may run. Save replaces the department and account rows whole, and the
// codes gathered by writeLevel tell saveAccounts which sub-accounts still have a department.
std::unique_ptr<CBumonData> readDepartment(const DaoRecordset &rs, int *childCount)
{
    auto d = std::make_unique<CBumonData>();
    d->code = int(FieldInt(rs, 0));
    d->name = sjis::truncate(FieldText(rs, 1), 60);
    d->ratio = FieldDouble(rs, 2);
    d->businessKind = int(FieldInt(rs, 3));
    *childCount = std::max(0, int(FieldInt(rs, 4)));
    return d;
}

// Reads count departments from the current row on, each followed by its own
// children; a child count beyond the rows left ends the reading there.
void readLevel(DaoRecordset &rs, std::vector<std::unique_ptr<CBumonData>> &into, int count,
               QHash<int, QString> &names)
{
    // A negative count reads to the end, as Load asks for the top level. Rows 0 with two children,
    // 1 with none, 2 with one and 21 with none give a root 0 holding 1 and 2, and 2 holding 21.
    for (int j = 0; (count < 0 || j < count) && !rs.IsEOF(); ++j) {
        int n = 0;
        std::unique_ptr<CBumonData> d = readDepartment(rs, &n);
        names.insert(d->code, d->name);
        // Has to come before the recursion, since the first child is the next row.
        rs.MoveNext();
        if (n > 0)
            readLevel(rs, d->children, n, names);
        into.push_back(std::move(d));
    }
}

void writeLevel(DaoRecordset &rs, const std::vector<std::unique_ptr<CBumonData>> &list, std::vector<int> &written)
{
    for (const auto &d : list) {
        rs.AddNew();
        rs.SetFieldValue(0, d->code);
        SetTextOrNull(rs, 1, d->name);
        rs.SetFieldValue(2, d->ratio);
        rs.SetFieldValue(3, d->businessKind);
        // Counted from the tree itself, so the number always fits the child rows written next.
        rs.SetFieldValue(4, int(d->children.size()));
        rs.Update();
        written.push_back(d->code);
        writeLevel(rs, d->children, written);
    }
}

// A parent is visited before its children. fn must not add to or remove from the list being
// walked, as that would invalidate the running loop.
void forEach(const std::vector<std::unique_ptr<CBumonData>> &list, const std::function<void(CBumonData *)> &fn)
{
    for (const auto &d : list) {
        fn(d.get());
        forEach(d->children, fn);
    }
}

} // namespace

void ForEachBumon(const std::vector<std::unique_ptr<CBumonData>> &list, const std::function<void(CBumonData *)> &fn)
{
    forEach(list, fn);
}

// Mode 2 puts departments and accounts in one ma1 file, which Save detects by the equal names.
// Mode 1 has an mp1 file and leaves the account file name empty; other modes pair mk1 with md1.
CBumonStore::CBumonStore(const QString &path, int hostMode) : m_nHostMode(hostMode)
{
    const char *bumonExt = hostMode == 1 ? "mp1" : hostMode == 2 ? "ma1" : "mk1";
    m_strBumonFile = QStringLiteral("%1.%2").arg(path, QLatin1String(bumonExt));
    if (hostMode != 1)
        m_strKamokuFile = QStringLiteral("%1.%2").arg(path, QLatin1String(hostMode == 2 ? "ma1" : "md1"));
    m_strConnect = SeedlinkConnectString();
}

CBumonStore::~CBumonStore()
{
    Clear();
}

void CBumonStore::Clear()
{
    m_list.clear();
    m_entries.clear();
}

// The separator keeps pairs apart: 1 and 23 give "1_23", 12 and 3 give "12_3".
QString CBumonStore::EntryKey(int bumonCode, int kamokuCode)
{
    return QStringLiteral("%1_%2").arg(bumonCode).arg(kamokuCode);
}

bool CBumonStore::HasEntry(int bumonCode, int kamokuCode) const
{
    return m_entries.count(EntryKey(bumonCode, kamokuCode)) != 0;
}

int CBumonStore::Load(bool report)
{
    m_load.Begin();
    // Declared before the recordsets, so the databases are destroyed after the recordsets that use
    // them.
    DaoDatabase bumonDb;
    DaoDatabase kamokuDb;
    DaoRecordset names(&bumonDb);
    DaoRecordset amounts(&kamokuDb);
    // The file being read when an error came.
    QString reading = m_strBumonFile;
    auto failed = [&](const DaoException &e) {
        m_load.Failed(reading, e);
        if (report)
            m_load.Tell();
        return -1;
    };
    // Everything is opened before anything is read, so a failure here leaves the lists as they
    // were.
    try {
        bumonDb.Open(m_strBumonFile, false, true, m_strConnect, DaoPath::Chosen);
        names.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM 部門名"));
        if (UsesAccounts()) {
            reading = m_strKamokuFile;
            kamokuDb.Open(m_strKamokuFile, false, true, m_strConnect, DaoPath::Chosen);
            amounts.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM 部門勘定科目"));
        }
    } catch (const DaoException &e) {
        return failed(e);
    }
    QHash<int, QString> nameOf;
    try {
        reading = m_strBumonFile;
        readLevel(names, m_list, -1, nameOf);
        // A tree whose first department is not the company as a whole is
        // put under a new "全社".
        if (!m_list.empty() && m_list.front()->code != 0) {
            auto root = std::make_unique<CBumonData>();
            root->name = QStringLiteral("全社");
            root->children = std::move(m_list);
            // A moved-from vector has no promised content, so it is emptied before the root goes
            // in.
            m_list.clear();
            m_list.push_back(std::move(root));
        }
        if (UsesAccounts()) {
            reading = m_strKamokuFile;
            for (; !amounts.IsEOF(); amounts.MoveNext()) {
                BumonKamokuRecord r;
                r.accountCode = FieldText(amounts, 4).trimmed().toInt();
                r.bumonCode = int(FieldInt(amounts, 5));
                // Taken from the department table and not from this row; a code without a
                // department gets an empty name.
                r.bumonName = sjis::truncate(nameOf.value(r.bumonCode), 60);
                r.opening = FieldDouble(amounts, 7);
                // The amounts fill fields 8 to 46: p = 12 and k = 2 give 8 + 36 + 2 = 46, just
                // before the class in 47.
                for (int p = 0; p < 13; ++p)
                    for (int k = 0; k < 3; ++k)
                        r.amounts[size_t(p)][size_t(k)] = FieldDouble(amounts, 8 + 3 * p + k);
                r.businessClass = int(FieldInt(amounts, 47));
                // Of two rows with the same department and account, the later one stays.
                m_entries[EntryKey(r.bumonCode, r.accountCode)] = r;
            }
        }
    } catch (const DaoException &e) {
        return failed(e);
    }
    return 0;
}

int CBumonStore::Save()
{
    // Saving deletes the stored rows first, so it must not start from a store that the load state
    // rules out.
    if (!m_load.MaySave())
        return -1;
    DaoDatabase bumonDb;
    DaoDatabase kamokuDb;
    // With one file, both tables share one connection and one transaction.
    const bool sameFile = UsesAccounts() && m_strKamokuFile == m_strBumonFile;
    try {
        bumonDb.Open(m_strBumonFile, false, false, m_strConnect, DaoPath::Chosen);
        if (UsesAccounts() && !sameFile)
            kamokuDb.Open(m_strKamokuFile, false, false, m_strConnect, DaoPath::Chosen);
    } catch (const DaoException &e) {
        ReportDaoError(e);
        return -1;
    }
    DaoDatabase &accounts = sameFile ? bumonDb : kamokuDb;
    try {
        // Every change of a file is one transaction: an error anywhere rolls
        // both back, so departments and entries never lose each other.
        DaoTransaction bumonTrans(bumonDb);
        std::unique_ptr<DaoTransaction> kamokuTrans;
        if (UsesAccounts() && !sameFile)
            kamokuTrans = std::make_unique<DaoTransaction>(kamokuDb);

        bumonDb.Execute(QStringLiteral("DELETE FROM 部門名"));
        std::vector<int> written;
        {
            // The recordset ends with this block, before saveAccounts works on what may be the
            // same database.
            DaoRecordset rs(&bumonDb);
            rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM 部門名"));
            writeLevel(rs, m_list, written);
        }
        if (UsesAccounts())
            saveAccounts(accounts, written);
        // If this commit throws, the departments are not committed yet and keep their old rows.
        if (kamokuTrans)
            kamokuTrans->commit();
        bumonTrans.commit();
    } catch (const DaoException &e) {
        ReportDaoError(e);
        return -1;
    }
    return 0;
}

void CBumonStore::saveAccounts(DaoDatabase &db, const std::vector<int> &written)
{
    db.Execute(QStringLiteral("DELETE FROM 部門勘定科目"));
    // Without entries the sub-account table is left as it is.
    if (m_entries.empty())
        return;
    DaoRecordset rows(&db);
    rows.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM 部門勘定科目"));
    DaoRecordset hojo(&db);
    hojo.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM 補助科目"));
    const int hojoFields = hojo.GetFieldCount();
    // Only accounts that have sub-accounts at all need the look-ups below.
    QSet<QString> withHojo;
    {
        DaoRecordset accounts(&db);
        // The set stays valid through the loop below, which adds sub-accounts only for accounts
        // already in it.
        accounts.Open(dbOpenSnapshot, QStringLiteral("SELECT DISTINCT [勘定科目ｺｰﾄﾞ] FROM 補助科目"));
        for (; !accounts.IsEOF(); accounts.MoveNext())
            withHojo.insert(FieldText(accounts, 0).trimmed());
    }
    for (const auto &[key, e] : m_entries) {
        const QString account = QString::number(e.accountCode);
        rows.AddNew();
        rows.SetFieldValue(4, account);
        rows.SetFieldValue(5, e.bumonCode);
        SetTextOrNull(rows, 6, e.bumonName);
        rows.SetFieldValue(7, e.opening);
        for (int p = 0; p < 13; ++p)
            for (int k = 0; k < 3; ++k)
                rows.SetFieldValue(8 + 3 * p + k, e.amounts[size_t(p)][size_t(k)]);
        rows.SetFieldValue(47, e.businessClass);
        rows.Update();

        // A department that newly uses an account gets that account's
        // sub-accounts, empty, from the first department that has them.
        if (!withHojo.contains(account))
            continue;
        const QVariant own = db.QueryValue(
            QStringLiteral("SELECT COUNT(*) FROM 補助科目 WHERE [勘定科目ｺｰﾄﾞ]=? AND [部門ｺｰﾄﾞ]=?"),
            {account, e.bumonCode});
        if (own.toInt() > 0)
            continue;
        const QVariant first = db.QueryValue(
            QStringLiteral("SELECT [部門ｺｰﾄﾞ] FROM 補助科目 WHERE [勘定科目ｺｰﾄﾞ]=? "
                           "ORDER BY [部門ｺｰﾄﾞ] ASC,[補助ｺｰﾄﾞ] ASC LIMIT 1"),
            {account});
        if (!first.isValid() || first.isNull())
            continue;
        DaoRecordset model(&db);
        model.OpenQuery(dbOpenSnapshot,
                        QStringLiteral("SELECT * FROM 補助科目 WHERE [勘定科目ｺｰﾄﾞ]=? AND [部門ｺｰﾄﾞ]=? "
                                       "ORDER BY [補助ｺｰﾄﾞ] ASC"),
                        {account, first});
        // Read out in full and closed before any row is added, because the copies go into the
        // table they come from.
        std::vector<QVariantList> copies;
        for (; !model.IsEOF(); model.MoveNext()) {
            QVariantList values;
            for (int i = 0; i < hojoFields; ++i)
                values.append(model.GetFieldValue(i));
            // Field 5 becomes the new department and fields 8 to 47 start at zero; others, such as
            // 6 and 7, keep the model's values.
            values[5] = e.bumonCode;
            for (int i = 8; i <= 47 && i < hojoFields; ++i)
                values[i] = 0.0;
            copies.push_back(values);
        }
        model.Close();
        for (const QVariantList &values : copies) {
            hojo.AddNew();
            // Fields 0 to 3 are not copied, just as the account rows above leave them unset.
            for (int i = 4; i < hojoFields; ++i)
                hojo.SetFieldValue(i, values[i]);
            hojo.Update();
        }
    }
    // Sub-accounts of departments that are gone.
    QStringList codes;
    for (int c : std::set<int>(written.begin(), written.end()))
        codes << QString::number(c);
    // Runs last, so a department that is gone can still serve as the model above. The codes are
    // integers and can be joined into the statement. With no department written, no sub-account
    // has an owner and the table is emptied.
    db.Execute(codes.isEmpty() ? QStringLiteral("DELETE FROM 補助科目")
                               : QStringLiteral("DELETE FROM 補助科目 WHERE [部門ｺｰﾄﾞ] NOT IN (%1)").arg(codes.join(u',')));
}
