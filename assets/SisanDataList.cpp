// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/SisanDataList.h"

#include <algorithm>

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

} // namespace

CSisanDataList::~CSisanDataList()
{
    RemoveAll();
}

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
    m_records.clear();
    ++m_nChanges;
    m_strTableName.clear();
}

CSisanData *CSisanDataList::AddNew(int seq)
{
    auto record = std::make_unique<CSisanData>();
    record->InitNew(this, seq);
    m_records.push_back(std::move(record));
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
                                                        settings.Kaikeikikan, info.kojinFlag != 0, skip);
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

    std::vector<CSisanData *> needsRepair;
    if (!loadRows(path, &needsRepair))
        return false;
    if (!needsRepair.empty()) {
        for (CSisanData *record : needsRepair)
            repairTaxEvaluation(*record);
        // Stores the repaired rows in the current format; a failure is shown
        // by Save and the rows are repaired again at the next load.
        Save(path);
    }
    return true;
}

bool CSisanDataList::loadRows(const QString &path, std::vector<CSisanData *> *needsRepair)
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
        DaoRecordset rs(&connection.db());
        // One pass over the rows: stream them rather than hold them all.
        rs.Open(dbOpenForwardOnly, QStringLiteral("select * from [%1]").arg(m_strTableName));
        const QList<int> columns = CSisanData::ResolveColumns(rs);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            if (next == made.size())
                makeAhead();
            m_records.push_back(std::move(made[next++]));
            CSisanData *record = m_records.back().get();
            QString error;
            bool oldRow = false, oldTaxRow = false;
            record->ReadRow(error, rs, &xchg1, &xchg2, &oldRow, &oldTaxRow, &columns);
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

bool CSisanDataList::Save(const QString &path)
{
    const QString table = m_strTableName.isEmpty() ? kTableSisan : m_strTableName;
    try {
        CCompanyConnection connection(path, true);
        DaoTransaction transaction(connection.db());
        connection.db().Execute(QStringLiteral("DELETE FROM [%1]").arg(table));
        DaoRecordset rs(&connection.db());
        rs.Open(dbOpenDynaset, table, dbAppendOnly);
        const QList<int> columns = CSisanData::ResolveColumns(rs);
        for (const auto &record : m_records) {
            rs.AddNew();
            QString error;
            record->WriteRow(error, rs, &columns);
            if (!error.isEmpty()) {
                TvrMessageBox(QStringLiteral("保存失敗 seq=%1\r\n%2").arg(record->GetSeq()).arg(error));
                return false; // the transaction rolls back: the table keeps its rows
            }
            rs.Update();
        }
        rs.Close();
        transaction.commit();
    } catch (const DaoException &e) {
        ShowDaoErrorCode(e);
        return false;
    }
    return true;
}
