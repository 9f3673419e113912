// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/SisanDataList.h"

#include <algorithm>
#include <unordered_map>

#include <QFileInfo>

#include "assets/TVRXchgultbl.h"
#include "session/AppData.h"
#include "assets/AssetEnums.h"
#include "assets/BaseSettingData.h"
#include "assets/SyougakuTokurei.h"
#include "session/TVRDatabase.h"
#include "assets/TVRXchgultbl00000001.h"
#include "assets/TVRXchgultbl00000002.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/prompt/MessageBox.h"
#include "platform/dao/DaoErrorBox.h"

const QString CSisanDataList::kTableSisan = QStringLiteral("償却資産");
const QString CSisanDataList::kTableKakoSisan = QStringLiteral("過去償却資産");

namespace
{

CSisanDataList::TaxEvaluationRecalc &taxEvaluationRecalc()
{
    static CSisanDataList::TaxEvaluationRecalc recalc;
    return recalc;
}

// The file a load or save of path reaches, as one name for every spelling
// of it; empty when there is no such file.
QString storedFileOf(const QString &path)
{
    QString name = path.isEmpty() ? AppData().companyDbFile() : path;
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".ma1");
    return QFileInfo(name).canonicalFilePath();
}

const QString &staleMessage()
{
    static const QString text = QStringLiteral(
        "この画面が資産データを読み込んだ後に、ほかの画面で同じ資産データが変更されました。\r\n"
        "その変更を上書きしないよう、この画面の変更は保存していません。\r\n"
        "資産データを読み込み直してから、もう一度操作してください。");
    return text;
}

} // namespace

CSisanDataList::~CSisanDataList() = default;

unsigned long long CSisanDataList::firstChangeCount()
{
    // Each list counts from its own block, so that a list made where a
    // removed one was does not take up its counts.
    static unsigned long long lists = 0;
    return ++lists << 32;
}

bool CSisanDataList::SetTableName(const QString &table)
{
    if (table != kTableSisan && table != kTableKakoSisan)
        return false;
    m_strTableName = table;
    return true;
}

void CSisanDataList::RemoveAll()
{
    // The rows of the records stay known: a later save removes them.
    for (const StoredRow &stored : m_stored)
        if (stored.row != 0)
            m_dropped.push_back(stored);
    m_stored.clear();
    m_records.clear();
    ++m_nChanges;
    m_strTableName.clear();
}

CSisanData *CSisanDataList::AddNew(int seq)
{
    auto record = std::make_unique<CSisanData>();
    record->InitNew(this, seq);
    m_records.push_back(std::move(record));
    m_stored.emplace_back();
    return m_records.back().get();
}

CSisanData *CSisanDataList::AddNewWithFreeSeq()
{
    return AddNew(GetFreeSeq());
}

CSisanData *CSisanDataList::AddCopy(const CSisanData &src)
{
    CSisanData *record = AddNewWithFreeSeq();
    const int seq = record->GetSeq();
    record->CopyFrom(src);
    record->SetOwner(this);
    record->SetSeq(seq);
    return record;
}

void CSisanDataList::RemoveAt(int index)
{
    if (index >= 0 && index < GetCount()) {
        if (m_stored[size_t(index)].row != 0)
            m_dropped.push_back(m_stored[size_t(index)]);
        m_stored.erase(m_stored.begin() + index);
        m_records.erase(m_records.begin() + index);
        ++m_nChanges;
    }
}

CSisanData *CSisanDataList::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_records[size_t(index)].get() : nullptr;
}

int CSisanDataList::IndexOf(const CSisanData *record) const
{
    for (int i = 0; i < GetCount(); ++i) {
        if (m_records[size_t(i)].get() == record)
            return i;
    }
    return -1;
}

CSisanData *CSisanDataList::FindByCode(int sisanCode) const
{
    for (const auto &r : m_records) {
        if (r->GetInt(SF_SISAN_CODE) == sisanCode)
            return r.get();
    }
    return nullptr;
}

int CSisanDataList::GetFreeCode() const
{
    for (int code = 1; code <= GetCount() + 1; ++code) {
        if (!FindByCode(code))
            return code;
    }
    return -1;
}

int CSisanDataList::GetFreeSeq() const
{
    for (int seq = GetCount() + 1; seq >= 1; --seq) {
        bool used = false;
        for (const auto &r : m_records)
            used = used || r->GetSeq() == seq;
        if (!used)
            return seq;
    }
    return GetCount() + 1;
}

int CSisanDataList::GetCodeVersion() const
{
    for (const auto &r : m_records) {
        for (int field : {SF_SYURUI, SF_KOUZOU, SF_SAIMOKU}) {
            if (r->GetInt(field) != -1)
                return KindCodeVersion(r->GetInt(field));
        }
    }
    return -1;
}

double CSisanDataList::GetSyougakuTokureiRemaining(const CSisanData *skip,
                                                   const CBaseSettingData &settings) const
{
    const CompanyInfo &info = AppData().m_companyInfo;
    const SyougakuTokureiUse use = SyougakuTokureiUseIn(*this, info.periodStart, info.periodEnd,
                                                        settings.Kaikeikikan, skip);
    return use.limit - use.total;
}

void CSisanDataList::SetTaxEvaluationRecalc(TaxEvaluationRecalc recalc)
{
    taxEvaluationRecalc() = std::move(recalc);
}

bool CSisanDataList::Load(const QString &path)
{
    const QString table = m_strTableName;
    RemoveAll();
    m_strTableName = table.isEmpty() ? kTableSisan : table;
    m_rowsMark = DaoChangeMark();
    m_mayWriteAnew = false;
    // The rows read are those of this file and table; rows known before
    // are not this list's any more.
    m_dropped.clear();
    m_storedFile = storedFileOf(path);
    m_storedTable = m_strTableName;
    m_bStale = false;

    std::vector<CSisanData *> needsRepair;
    bool defaultsOnly = false;
    if (!loadRows(path, &needsRepair, &defaultsOnly))
        return false;
    m_mayWriteAnew = defaultsOnly;
    if (!needsRepair.empty()) {
        for (CSisanData *record : needsRepair)
            repairTaxEvaluation(*record);
        // Stores the repaired rows in the current format; a failure is shown
        // by Save and the rows are repaired again at the next load.
        Save(path);
    }
    return true;
}

bool CSisanDataList::loadRows(const QString &path, std::vector<CSisanData *> *needsRepair, bool *defaultsOnly)
{
    // A table that is not needed may be missing; a code that needs a
    // missing table fails its row (ReadRow).
    CTVRXchgultbl00000001 xchg1;
    CTVRXchgultbl00000002 xchg2;
    xchg1.Load();
    xchg2.Load();
    try {
        CCompanyConnection connection(path, false);
        // The records are made ahead of the rows, in batches, while the heap
        // is still compact: made one by one between the rows' values they
        // cost far more. A batch covers the rows up to the highest rowid (a
        // save numbers its rows from 1), found on one path down the table
        // where COUNT(*) would read every page; a table with gaps in its
        // rowids wastes at most one batch.
        constexpr qsizetype kBatch = 4096;
        const qsizetype highest =
            connection.db()
                .QueryValue(QStringLiteral("SELECT MAX(rowid) FROM [%1]").arg(m_strTableName))
                .toLongLong();
        std::vector<std::unique_ptr<CSisanData>> made;
        size_t next = 0;
        auto makeAhead = [&] {
            const qsizetype n = std::clamp<qsizetype>(highest - GetCount(), 1, kBatch);
            made.clear();
            made.reserve(size_t(n));
            for (qsizetype i = 0; i < n; ++i) {
                made.push_back(std::make_unique<CSisanData>());
                made.back()->InitNew(this, -1);
            }
            next = 0;
        };
        m_records.reserve(size_t(std::clamp<qsizetype>(highest, 0, 1 << 17)));
        makeAhead();
        // Before the rows are read: a write that comes between moves it, and
        // the next save checks each row.
        m_rowsMark = DaoRowsMarkOf(connection.db(), m_strTableName);
        DaoRecordset rs(&connection.db());
        // One pass over the rows: stream them rather than hold them all.
        rs.Open(dbOpenForwardOnly, QStringLiteral("select * from [%1]").arg(m_strTableName));
        const QList<int> columns = CSisanData::ResolveColumns(rs);
        const DaoRowShape shape = CSisanData::RowShape(columns);
        // A column no record writes (one of a later version, one left
        // unused) must hold in every row what a row written anew gets.
        const std::vector<int> unwritten = CSisanData::UnwrittenColumns(rs, columns);
        *defaultsOnly = true;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            for (size_t i = 0; i < unwritten.size() && *defaultsOnly; ++i)
                *defaultsOnly = rs.HoldsDefault(unwritten[i]);
            if (next == made.size())
                makeAhead();
            m_records.push_back(std::move(made[next++]));
            m_stored.push_back({rs.GetBookmark().toLongLong(), {}});
            CSisanData *record = m_records.back().get();
            QString error;
            bool oldRow = false, oldTaxRow = false;
            record->ReadRow(error, rs, shape, &xchg1, &xchg2, &oldRow, &oldTaxRow, &m_stored.back().digest);
            if (!error.isEmpty()) {
                TvrMessageBox(QStringLiteral("読込失敗 seq=%1\r\n%2").arg(record->GetSeq()).arg(error));
                return false;
            }
            if (oldRow || oldTaxRow)
                needsRepair->push_back(record);
        }
    } catch (const DaoException &e) {
        ShowDaoErrorCode(e);
        return false;
    }
    return true;
}

// Rows written before the tax evaluation columns existed start with nothing
// entered; the asset's own values follow from the engine's formulas.
void CSisanDataList::repairTaxEvaluation(CSisanData &record)
{
    record.SetAmount(SF_ZENNEN_HYOUKAGAKU, CSisanData::kNotEntered);
    record.SetAmount(SF_KOUJOGAKU_KASAN, CSisanData::kNotEntered);
    record.SetInt(SF_TOKUREI_BUNSI, 0);
    record.SetInt(SF_TOKUREI_BUNBO, 0);
    for (int field = SF_ZENNEN_HYOUKAGAKU; field <= SF_TOKUREI_HYOUKAGAKU; ++field)
        record.SetFieldFlag(field, 0);
    if (record.GetInt(SF_SHINKOKU_SHITYOUSON) == -1) {
        record.SetAmount(SF_TOUNEN_HYOUKAGAKU, CSisanData::kNotEntered);
        record.SetAmount(SF_TOKUREI_HYOUKAGAKU, CSisanData::kNotEntered);
        record.SetInt(SF_SZEI_ZANZON_RITSU, -1);
    } else if (taxEvaluationRecalc()) {
        taxEvaluationRecalc()(record);
    }
}

// What one save writes: the records' rows to add or rewrite and the rows
// to remove, and the rows stored for the records once it is done.
struct CSisanDataList::SavePlan {
    struct Check {
        int index = -1; // the record; -1: a row to remove
        StoredRow stored;
        CSisanData::RowDigest now;
    };
    std::vector<Check> checks;
    std::vector<int> inserts;
    std::vector<StoredRow> result; // in step with m_records
    bool stale = false;
    // No row changed since the list read or wrote it: written unchecked.
    bool unchanged = false;
    // The table written anew: Anew gives every record a new row (another
    // file or table); KeepRows keeps each stored record's row.
    enum class Rewrite { No, Anew, KeepRows } rewrite = Rewrite::No;
};

// What a save changed in the list's memory of the table, undone when the
// transaction around the save rolls back.
struct CSisanDataList::SaveUndo {
    QString file;
    QString table;
    bool mayWriteAnew = false;
    std::vector<StoredRow> dropped;
    std::unordered_map<qint64, StoredRow> before; // by the row written
};

bool CSisanDataList::Save(const QString &path)
{
    const QString table = m_strTableName.isEmpty() ? kTableSisan : m_strTableName;
    const QString file = storedFileOf(path);
    const bool sameRows = !m_storedFile.isEmpty() && file == m_storedFile && table == m_storedTable;
    SavePlan plan;
    plan.result = sameRows ? m_stored : std::vector<StoredRow>(m_records.size());
    if (sameRows) {
        for (size_t i = 0; i < m_records.size(); ++i) {
            if (m_stored[i].row == 0) {
                plan.inserts.push_back(int(i));
                continue;
            }
            const CSisanData::RowDigest now = m_records[i]->GetRowDigest();
            if (now != m_stored[i].digest)
                plan.checks.push_back({int(i), m_stored[i], now});
        }
        for (const StoredRow &row : m_dropped)
            plan.checks.push_back({-1, row, {}});
        if (plan.checks.empty() && plan.inserts.empty())
            return true;
    }
    try {
        CCompanyConnection connection(path, true);
        DaoTransaction transaction(connection.db());
        // Taken inside the transaction, so no other writer can come between
        // the mark and the writes. A mark the list took inside a caller's
        // transaction (a load or save of its) holds once that transaction
        // committed, if nothing else came.
        const DaoChangeMark before = DaoRowsMarkOf(connection.db(), table);
        plan.unchanged = sameRows && (m_rowsMark.SameAs(before) || m_rowsMark.SameAfterItsCommit(before));
        if (!sameRows) {
            plan.rewrite = SavePlan::Rewrite::Anew;
        } else if (plan.unchanged && m_mayWriteAnew) {
            // Most rows changed (a recalculation changes every one): written
            // anew, the table costs less than as many rows rewritten in place,
            // whose old pages would all go to the journal.
            size_t rows = m_dropped.size();
            for (const StoredRow &stored : m_stored)
                rows += stored.row != 0;
            if (2 * plan.checks.size() >= rows && !plan.checks.empty())
                plan.rewrite = SavePlan::Rewrite::KeepRows;
        }
        if (!writeChanges(connection.db(), table, plan)) {
            if (plan.stale) {
                m_bStale = true;
                TvrMessageBox(staleMessage(), QString(), MB_OK | MB_ICONWARNING);
            }
            return false; // the transaction rolls back: the table keeps its rows
        }
        const DaoChangeMark written = DaoRowsMarkOf(connection.db(), table);
        transaction.commit();
        applySave(connection.db(), file, table, plan);
        // The rows as written, if nothing but this save's own commit (or,
        // inside a caller's transaction, nothing at all) came after them.
        const DaoChangeMark now = DaoRowsMarkOf(connection.db(), table);
        m_rowsMark = now.SameAs(written) || written.SameAfterItsCommit(now) ? now : DaoChangeMark();
    } catch (const DaoException &e) {
        ShowDaoErrorCode(e);
        return false;
    }
    return true;
}

// The rows of the plan checked, rewritten or removed, then the new records
// added. False when a row fails or was changed since it was read (stale).
// Each row is written by its rowid only while the table still holds it as
// this list read or last wrote it, or already as the list would write it:
// the check and the write are one statement, and no row is read. When the
// plan knows that no row changed since, the rows are written unchecked, or
// the table anew.
bool CSisanDataList::writeChanges(DaoDatabase &db, const QString &table, SavePlan &plan)
{
    DaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, table, dbAppendOnly);
    const QList<int> columns = CSisanData::ResolveColumns(rs);
    const DaoRowShape shape = CSisanData::RowShape(columns);
    if (plan.rewrite != SavePlan::Rewrite::No)
        db.Execute(QStringLiteral("DELETE FROM [%1]").arg(table));
    auto writeRecord = [&](int index) {
        const CSisanData &record = *m_records[size_t(index)];
        QString error;
        record.WriteRow(error, rs, shape);
        if (!error.isEmpty()) {
            rs.CancelUpdate();
            TvrMessageBox(QStringLiteral("保存失敗 seq=%1\r\n%2").arg(record.GetSeq()).arg(error));
            return false;
        }
        return true;
    };
    if (plan.rewrite == SavePlan::Rewrite::Anew) {
        plan.inserts.clear();
        for (size_t i = 0; i < m_records.size(); ++i)
            plan.inserts.push_back(int(i));
    } else if (plan.rewrite == SavePlan::Rewrite::KeepRows) {
        // In the order of the rows, each appended to the end of the table.
        std::vector<int> kept;
        for (size_t i = 0; i < m_records.size(); ++i)
            if (m_stored[i].row != 0)
                kept.push_back(int(i));
        std::sort(kept.begin(), kept.end(),
                  [&](int a, int b) { return m_stored[size_t(a)].row < m_stored[size_t(b)].row; });
        for (const SavePlan::Check &check : plan.checks)
            if (check.index >= 0)
                plan.result[size_t(check.index)].digest = check.now;
        for (int index : kept) {
            rs.AddNewAt(m_stored[size_t(index)].row);
            if (!writeRecord(index))
                return false;
            rs.Update();
        }
        plan.checks.clear();
    }
    for (const SavePlan::Check &check : plan.checks) {
        DaoRecordset::RowCheck done;
        if (check.index < 0) {
            // A row gone meanwhile was to be removed anyway.
            done = plan.unchanged ? rs.DeleteBookmark(check.stored.row)
                                  : rs.DeleteChecked(check.stored.row, shape, {check.stored.digest});
            if (done == DaoRecordset::RowCheck::Gone)
                done = DaoRecordset::RowCheck::Written;
        } else {
            rs.EditBookmark(check.stored.row);
            if (!writeRecord(check.index))
                return false;
            // Already as this list would write it: no other save is undone.
            done = plan.unchanged ? rs.UpdateBookmark() : rs.UpdateChecked(shape, {check.stored.digest, check.now});
            plan.result[size_t(check.index)] = {check.stored.row, check.now};
        }
        if (done != DaoRecordset::RowCheck::Written) {
            // Changed, or removed (the record would come back).
            plan.stale = true;
            return false;
        }
    }
    for (int index : plan.inserts) {
        rs.AddNew();
        if (!writeRecord(index))
            return false;
        rs.Update();
        plan.result[size_t(index)] = {rs.GetLastModifiedBookmark().toLongLong(), m_records[size_t(index)]->GetRowDigest()};
    }
    return true;
}

// The list's memory of the table follows the save; inside a transaction
// of the caller's it goes back if that transaction rolls back.
void CSisanDataList::applySave(DaoDatabase &db, const QString &file, const QString &table, SavePlan &plan)
{
    auto undo = std::make_shared<SaveUndo>();
    undo->file = m_storedFile;
    undo->table = m_storedTable;
    undo->mayWriteAnew = m_mayWriteAnew;
    undo->dropped = m_dropped;
    for (size_t i = 0; i < m_records.size(); ++i)
        if (plan.result[i].row != m_stored[i].row || plan.result[i].digest != m_stored[i].digest)
            undo->before.emplace(plan.result[i].row, m_stored[i]);
    m_stored = std::move(plan.result);
    m_dropped.clear();
    m_storedFile = file;
    m_storedTable = table;
    m_mayWriteAnew = m_mayWriteAnew || plan.rewrite != SavePlan::Rewrite::No;
    const std::weak_ptr<CSisanDataList *> self = m_self;
    db.OnRollback([self, undo] {
        if (const auto list = self.lock())
            (*list)->undoSave(*undo);
    });
}

void CSisanDataList::undoSave(const SaveUndo &undo)
{
    for (StoredRow &stored : m_stored) {
        const auto it = undo.before.find(stored.row);
        if (stored.row != 0 && it != undo.before.end())
            stored = it->second;
    }
    std::vector<StoredRow> dropped;
    for (const StoredRow &row : m_dropped) {
        const auto it = undo.before.find(row.row);
        if (it == undo.before.end())
            dropped.push_back(row);
        else if (it->second.row != 0)
            dropped.push_back(it->second);
    }
    dropped.insert(dropped.end(), undo.dropped.begin(), undo.dropped.end());
    m_dropped = std::move(dropped);
    m_storedFile = undo.file;
    m_storedTable = undo.table;
    m_mayWriteAnew = undo.mayWriteAnew;
    // The mark the save left speaks of rows that are gone again: the next
    // save checks each row it writes.
    m_rowsMark = DaoChangeMark();
}
