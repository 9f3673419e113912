// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/SiwakeSetteiData.h"

#include "platform/dao/DaoErrorBox.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/prompt/MessageBox.h"

#include "session/AppData.h"
#include "session/TVRDatabase.h"
#include "ledger/KanjouMas.h"

namespace {

// The position in this list is the index into IndSonkinKC3 and IndSonkinKC4, and the text becomes
// part of a column name. Reordering it would attach stored values to the wrong kind.
const char *const kKinds[4] = {"Hanbaihi", "Seizougenka", "Fudousan", "Nougyou"};

QString paramName(int i)
{
    // Indexes 0 to 9 give Param0 to Param9, and 10 to 14 continue with ParamA to ParamE.
    return QStringLiteral("Param") + QString(QChar(i < 10 ? u'0' + i : u'A' + (i - 10)));
}

QString kindField(int kind, int kc)
{
    // Kind 1 with kc 3 gives IndSonkinSeizougenkaKC3.
    return QStringLiteral("IndSonkin%1KC%2").arg(QString::fromLatin1(kKinds[kind])).arg(kc);
}

void showWriteError(const DaoException &e)
{
    TvrMessageBox(DaoErrorText(e).left(400), QString(), MB_OK);
}

int value(const DaoRecordset &rs, const QString &name)
{
    // A value that cannot be converted to a number reads as 0.
    return rs.GetFieldValue(name).toInt();
}

} // namespace

void CSiwakeSetteiData::InitRow(SiwakeSetteiRow &row)
{
    row.owner = nullptr;
    // In the parameters -1 stands for no account, the same mark validateRows sets.
    row.code = -1;
    row.params.fill(-1);
}

// Resets the values but not the two load states, which are renewed by the next read.
void CSiwakeSetteiData::Clear()
{
    for (SiwakeSetteiRow &r : rows)
        InitRow(r);
    rows.clear();
    IncSyoukyakuHouhou = IndSyoukyakuHouhou = IncTokureiSyori = IndTokureiSyori = 0;
    IncSonkinKC3.fill(0);
    IncSonkinKC4.fill(0);
    IndSonkinKC3.fill(0);
    IndSonkinKC4.fill(0);
}

bool CSiwakeSetteiData::Read2(const QString &path)
{
    // The load state is started before the file is opened, so a failure to connect is recorded
    // like a failed read. write later asks this state whether the general values may be saved.
    m_loadGeneral.Begin();
    try {
        CCompanyConnection connection(path, false);
        CTVRDatabase &db = connection.db();
        DaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, QStringLiteral("select * from [仕訳設定2_v1]"));
        // A file whose general row was never written keeps the zero values.
        if (!rs.IsEOF()) {
            IncSyoukyakuHouhou = value(rs, QStringLiteral("IncSyoukyakuHouhou"));
            IncTokureiSyori = value(rs, QStringLiteral("IncTokureiSyori"));
            // Only element 0 of the two Inc arrays has a column; the Ind arrays use one column per
            // kind.
            IncSonkinKC3[0] = value(rs, QStringLiteral("IncSonkinKC3"));
            IncSonkinKC4[0] = value(rs, QStringLiteral("IncSonkinKC4"));
            IndSyoukyakuHouhou = value(rs, QStringLiteral("IndSyoukyakuHouhou"));
            IndTokureiSyori = value(rs, QStringLiteral("IndTokureiSyori"));
            for (int k = 0; k < 4; ++k) {
                IndSonkinKC3[size_t(k)] = value(rs, kindField(k, 3));
                IndSonkinKC4[size_t(k)] = value(rs, kindField(k, 4));
            }
        }
        rs.Close();
    } catch (const DaoException &e) {
        m_loadGeneral.Failed(CompanyFileName(path), e);
        m_loadGeneral.Tell();
        return false;
    }
    return true;
}

void CSiwakeSetteiData::write2(DaoDatabase &db) const
{
    // Deleting first leaves exactly one row, whether or not the file had one. The old row is gone
    // before the new one is complete, so this must run inside the transaction that write opens.
    db.Execute(QStringLiteral("DELETE FROM [仕訳設定2_v1]"));
    DaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [仕訳設定2_v1]"));
    rs.AddNew();
    rs.SetFieldValue(QStringLiteral("IncSyoukyakuHouhou"), IncSyoukyakuHouhou);
    rs.SetFieldValue(QStringLiteral("IncTokureiSyori"), IncTokureiSyori);
    rs.SetFieldValue(QStringLiteral("IncSonkinKC3"), IncSonkinKC3[0]);
    rs.SetFieldValue(QStringLiteral("IncSonkinKC4"), IncSonkinKC4[0]);
    rs.SetFieldValue(QStringLiteral("IndSyoukyakuHouhou"), IndSyoukyakuHouhou);
    rs.SetFieldValue(QStringLiteral("IndTokureiSyori"), IndTokureiSyori);
    for (int k = 0; k < 4; ++k) {
        rs.SetFieldValue(kindField(k, 3), IndSonkinKC3[size_t(k)]);
        rs.SetFieldValue(kindField(k, 4), IndSonkinKC4[size_t(k)]);
    }
    rs.Update();
    rs.Close();
}

void CSiwakeSetteiData::writeRows(DaoDatabase &db) const
{
    // The table is replaced as a whole, so rows dropped from memory disappear from the file too,
    // and an empty list empties the table. Like write2, it relies on the caller's transaction.
    db.Execute(QStringLiteral("DELETE FROM [仕訳設定_v2]"));
    DaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [仕訳設定_v2]"), dbAppendOnly);
    for (const SiwakeSetteiRow &row : rows) {
        rs.AddNew();
        rs.SetFieldValue(QStringLiteral("Code"), row.code);
        // The count of 15 and the names from paramName must match those in ReadRows, or values
        // would come back in other positions.
        for (int i = 0; i < 15; ++i)
            rs.SetFieldValue(paramName(i), row.params[size_t(i)]);
        rs.Update();
    }
    rs.Close();
}

bool CSiwakeSetteiData::write(const QString &path, bool general, bool perAccount) const
{
    // Each part is held back only by its own load state, and both are checked before the file is
    // opened. When both parts are asked for, one refusal stops the whole save, and no message is
    // shown here.
    if ((general && !m_loadGeneral.MaySave()) || (perAccount && !m_loadRows.MaySave()))
        return false;
    try {
        CCompanyConnection connection(path, true);
        CTVRDatabase &db = connection.db();
        DaoTransaction trans(db);
        if (general)
            write2(db);
        if (perAccount)
            writeRows(db);
        // Reached only when each requested table was written; an exception from either one skips
        // the commit.
        trans.commit();
    } catch (const DaoException &e) {
        showWriteError(e);
        return false;
    }
    return true;
}

bool CSiwakeSetteiData::Write2(const QString &path)
{
    return write(path, true, false);
}

// Appends to the rows already held, so a caller that wants a fresh list must call Clear first, as
// Load does. The parameters come in as stored, without the account check.
bool CSiwakeSetteiData::ReadRows(const QString &path)
{
    m_loadRows.Begin();
    try {
        CCompanyConnection connection(path, false);
        CTVRDatabase &db = connection.db();
        DaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, QStringLiteral("select * from [仕訳設定_v2]"));
        for (; !rs.IsEOF(); rs.MoveNext()) {
            SiwakeSetteiRow row;
            // The row points back at this object without owning it.
            row.owner = this;
            row.code = value(rs, QStringLiteral("Code"));
            for (int i = 0; i < 15; ++i)
                row.params[size_t(i)] = value(rs, paramName(i));
            rows.push_back(row);
        }
        rs.Close();
    } catch (const DaoException &e) {
        m_loadRows.Failed(CompanyFileName(path), e);
        m_loadRows.Tell();
        return false;
    }
    return true;
}

bool CSiwakeSetteiData::WriteRows(const QString &path)
{
    return write(path, false, true);
}

// Parameters that name no active account become -1.
void CSiwakeSetteiData::validateRows()
{
    // The check uses the session's account master, not the file just read, so that master must
    // already hold the right company's accounts when Load is called.
    const CKanjouMas &mas = AppData().kanjouMas();
    for (SiwakeSetteiRow &row : rows) {
        for (int &p : row.params) {
            bool found = false;
            for (const auto &k : mas.m_kamokuList) {
                // Since -1 means no account, a parameter already at -1 normally matches nothing
                // and stays -1.
                if (k->activeFlag == 0 || k->code() != p)
                    continue;
                // An unnamed account with code 0 is no match, so a parameter of 0 becomes -1
                // unless a named, active account has that code.
                if (p == 0 && k->name.isEmpty())
                    continue;
                found = true;
                break;
            }
            if (!found)
                p = -1;
        }
    }
}

bool CSiwakeSetteiData::Load(const QString &path)
{
    // Needed because ReadRows appends and Read2 leaves the values alone when the general table is
    // empty; without it, data of an earlier load would remain.
    Clear();
    if (!Read2(path)) {
        // The rows were not read either.
        m_loadRows = m_loadGeneral;
        return false;
    }
    // On failure here the general values stay loaded and any rows already read stay unchecked;
    // only m_loadRows records the error.
    if (!ReadRows(path))
        return false;
    validateRows();
    return true;
}

bool CSiwakeSetteiData::Save(const QString &path)
{
    // Both tables or neither: a failed row leaves the general values too.
    return write(path, true, true);
}

int CSiwakeSetteiData::Equals(const CSiwakeSetteiData &o) const
{
    // Elements 1-3 of the Inc arrays are never stored and take no part.
    if (IncSyoukyakuHouhou != o.IncSyoukyakuHouhou || IndSyoukyakuHouhou != o.IndSyoukyakuHouhou ||
        IncTokureiSyori != o.IncTokureiSyori || IndTokureiSyori != o.IndTokureiSyori ||
        IncSonkinKC3[0] != o.IncSonkinKC3[0] || IncSonkinKC4[0] != o.IncSonkinKC4[0] ||
        IndSonkinKC3 != o.IndSonkinKC3 || IndSonkinKC4 != o.IndSonkinKC4 || rows.size() != o.rows.size())
        return -1;
    // The same rows in any order, each matched once.
    std::vector<bool> used(o.rows.size(), false);
    // Marking matches makes duplicates count: rows A, A against A, B fail, because the second A
    // finds no unused partner. As the sizes are already equal, matching each row on this side
    // leaves none over on the other.
    for (const SiwakeSetteiRow &r : rows) {
        bool matched = false;
        for (size_t j = 0; j < o.rows.size() && !matched; ++j) {
            if (!used[j] && r.sameContent(o.rows[j]))
                used[j] = matched = true;
        }
        if (!matched)
            return -1;
    }
    // Zero means equal and -1 different, so the result must not be used as a truth value.
    return 0;
}
