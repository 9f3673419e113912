// SPDX-License-Identifier: GPL-3.0-or-later
#include "nextyear/CarryForward.h"

#include <memory>
#include <vector>


#include "assets/AssetEnums.h"
#include "assets/BaseSettingData.h"
#include "assets/KamokuAttributeData.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanData.h"
#include "assets/SisanDataList.h"
#include "assets/SisanLog.h"
#include "assets/TVRXchgultbl00000001.h"
#include "assets/TVRXchgultbl00000002.h"
#include "assets/TaiyounensuuData.h"
#include "dbschema/DaoFieldDef.h"
#include "dbschema/FieldAdder.h"
#include "ledger/SiwakeSetteiData.h"
#include "nextyear/NextYearRules.h"
#include "platform/dao/DaoErrorBox.h"
#include "platform/dao/DaoException.h"
#include "platform/prompt/MessageBox.h"
#include "reports/beppyou16/Beppyou16SettingData.h"
#include "reports/statements/KakusyuSetteiData.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "session/TVRDatabase.h"
#include "taxreturn/SZeiBuilder.h"
#include "taxreturn/SZeiRecords.h"
#include "taxreturn/ScsTree.h"

namespace {

QString fileOf(const QString &basePath)
{
    return basePath + QStringLiteral(".ma1");
}

void stop(const QString &what)
{
    TvrMessageBox(QStringLiteral("%1\n次年度更新を中止しました。").arg(what), QString(), MB_OK | MB_ICONWARNING);
}

// The open company's record describes the new period while the asset-tax
// returns and the register are built; it is put back however the carry ends.
class RecordSwap {
public:
    explicit RecordSwap(const CompanyInfo &next) : m_saved(AppData().m_companyInfo)
    {
        AppData().m_companyInfo = next;
    }
    ~RecordSwap() { AppData().m_companyInfo = m_saved; }
    RecordSwap(const RecordSwap &) = delete;
    RecordSwap &operator=(const RecordSwap &) = delete;

private:
    CompanyInfo m_saved;
};

// The municipality master is freed however the step ends.
struct ScsTreeHolder {
    CScsNodeArray roots;
    ~ScsTreeHolder() { ScsTreeFree(&roots); }
};

struct Tables {
    bool crossed1 = false, crossed2 = false;
    CTVRXchgultbl00000001 table1;
    CTVRXchgultbl00000002 table2;
    bool crossed() const { return crossed1 || crossed2; }
};

// Step 4: the account attributes, converted when a revision is crossed.
bool carryAttributes(Tables &t, const QString &currentFile, const QString &newFile, CKamokuAttributeList &list)
{
    if (!list.Load(nullptr, currentFile))
        return false;
    auto convert = [&list](const CTVRXchgultbl &table, int low, int high, std::vector<bool> &dropped) {
        for (int i = 0; i < list.GetCount(); ++i) {
            CKamokuAttributeData *row = list.GetAt(i);
            if (row->Syurui < low || row->Syurui > high)
                continue;
            const int code = table.Convert(row->Syurui);
            if (code == -1)
                dropped[size_t(i)] = true;
            else if (code != row->Syurui)
                row->SetSyurui(code);
        }
    };
    if (t.crossed()) {
        std::vector<bool> dropped(size_t(list.GetCount()), false);
        if (t.crossed1)
            convert(t.table1, 0, 99999999, dropped);
        if (t.crossed2)
            convert(t.table2, 100000000, 199999999, dropped);
        for (int i = list.GetCount() - 1; i >= 0; --i)
            if (dropped[size_t(i)])
                list.RemoveAt(i);
        CKamokuAttributeList defaults;
        if (!defaults.Load(nullptr, newFile))
            return false;
        for (int i = 0; i < defaults.GetCount(); ++i) {
            const CKamokuAttributeData *d = defaults.GetAt(i);
            if (!list.FindBySyurui(d->Syurui))
                list.AddNew(d->Kamoku, d->Bunrui, d->Syurui, d->Houhou, d->Zanzon, d->Gendo, d->Bibou);
        }
    }
    return list.Save(newFile);
}

// Step 8: the registered municipalities, the asset-tax settings and the
// returns, rebuilt and reset for the new year.
bool carryAssetTax(const CompanyInfo &current, const CompanyInfo &next, const QString &currentFile,
                   const QString &newFile, CSisanDataList &assets, CKamokuAttributeList &attributes)
{
    ScsTreeHolder tree;
    ScsTreeLoad(&tree.roots);
    CShiTyouSonList municipalities;
    municipalities.Load(currentFile);
    CSZeiShinkokusyoList returns;
    if (!szei::Build(returns, &tree.roots, &municipalities, &assets, &attributes, next.periodStart,
                     next.periodEnd))
        return false;
    CSZeiSetteiData settings;
    settings.Reset();
    settings.Load(currentFile);
    using namespace szei;
    for (const auto &ret : returns.returns) {
        Build(*ret, current.periodStart, current.periodEnd);
        for (SZeiItem item : {nendo, sakuseiYear, sakuseiMonth, sakuseiDay, nendoEra, sakuseiEra}) {
            ret->Override(item) = 0;
            ret->SetItemText(item, QString());
        }
        for (int k = 0; k <= 6; ++k) {
            for (int r = 0; r < 3; ++r) {
                ret->Override(amount(k, r)) = 0;
                ret->SetItemText(amount(k, r), QString());
            }
            ret->Override(carriedKei(k)) = ret->Override(amount(k, 3));
            ret->SetItemText(carriedKei(k), ret->ItemText(amount(k, 3)));
            ret->Override(amount(k, 3)) = 0;
            ret->SetItemText(amount(k, 3), QString());
        }
    }
    return returns.Save(newFile) && municipalities.Save(newFile) && settings.Save(newFile);
}

// Step 11: kind codes of the carried assets across the revisions crossed.
bool convertCarriedAssets(Tables &t, CSisanDataList &list, CKamokuAttributeList &attributes,
                          CTaiyounensuuData &life, const QString &newFile)
{
    auto recompute = [&](CSisanData *a) {
        for (int f = 16; f <= 84; ++f)
            a->SetFieldFlag(f, 0);
        a->CalcTyuukoTaiyounensuu(&attributes, &life);
        a->RecalcAfterChange(SF_TAIYOUNENSUU, &attributes, &life);
    };
    auto convertCodes = [](CSisanData *a, const CTVRXchgultbl &table) {
        for (int f : {10, 11, 12})
            a->SetInt(f, table.Convert(a->GetInt(f)));
    };
    if (t.crossed1) {
        for (int i = 0; i < list.GetCount(); ++i) {
            CSisanData *a = list.GetAt(i);
            convertCodes(a, t.table1);
            if (a->GetFieldFlag(SF_TAIYOUNENSUU) == 0)
                recompute(a);
        }
    }
    // The revision of 2013/2014 is recorded in the change log.
    std::vector<std::pair<std::unique_ptr<CSisanData>, CSisanData *>> logged;
    if (t.crossed2) {
        for (int i = 0; i < list.GetCount(); ++i) {
            CSisanData *a = list.GetAt(i);
            auto before = std::make_unique<CSisanData>();
            before->CopyFrom(*a);
            convertCodes(a, t.table2);
            if (a->GetFieldFlag(SF_TAIYOUNENSUU) != 0)
                continue;
            recompute(a);
            logged.emplace_back(std::move(before), a);
        }
    }
    // Each asset's before image (when the log holds nothing of it yet) and
    // its changed state, in the new file's log: the change is that file's.
    for (const auto &[before, after] : logged) {
        if (!CSisanLog::CountEntries(*after, newFile) &&
            !CSisanLog::Write(int(SisanLogAction::BeforeFirstChange), *before, newFile))
            return false;
        if (!CSisanLog::Write(int(SisanLogAction::Changed), *after, newFile))
            return false;
    }
    return true;
}

} // namespace

int CarryForwardToNextYear(CompanyInfo newRecord, CompanyInfo currentRecord, const QString &currentPath,
                           const QString &newPath)
{
    const QString currentFile = fileOf(currentPath);
    const QString newFile = fileOf(newPath);
    const bool kojin = currentRecord.kojinFlag != 0;

    // 1. The new period starts the day after the current one ends.
    const int newStart = nextyear::DayAfter(currentRecord.periodEnd);

    // A conversion table that is needed must be at hand before anything is
    // written: without it every code would become "no kind".
    Tables tables;
    tables.crossed1 = nextyear::RevisionCrossed(1, kojin, currentRecord.periodStart, newStart);
    tables.crossed2 = nextyear::RevisionCrossed(2, kojin, currentRecord.periodStart, newStart);
    for (const CTVRXchgultbl *table : {static_cast<CTVRXchgultbl *>(&tables.table1),
                                       static_cast<CTVRXchgultbl *>(&tables.table2)}) {
        const bool needed = table->GetVersion() == 1 ? tables.crossed1 : tables.crossed2;
        if (needed && !const_cast<CTVRXchgultbl *>(table)->Load()) {
            stop(QStringLiteral("資産種類コードの変換表（%1）を読み込めません。").arg(table->GetFileName()));
            return 0;
        }
    }

    // 2. Basic settings with the period history shifted by one year.
    CBaseSettingData settings;
    if (!settings.Read(currentFile))
        return 0;
    settings.KaikeikikanOWF = 0;
    settings.Kaikeikikan = CBaseSettingData::CountMonthsInPeriod(newStart, newRecord.periodEnd);
    settings.KanendoKaikeikikan40 = settings.KanendoKaikeikikan30;
    settings.KanendoKaikeikikan41 = settings.KanendoKaikeikikan31;
    settings.KanendoKaikeikikan30 = settings.KanendoKaikeikikan20;
    settings.KanendoKaikeikikan31 = settings.KanendoKaikeikikan21;
    settings.KanendoKaikeikikan20 = settings.KanendoKaikeikikan10;
    settings.KanendoKaikeikikan21 = settings.KanendoKaikeikikan11;
    settings.KanendoKaikeikikan10 = settings.KanendoKaikeikikan00;
    settings.KanendoKaikeikikan11 = settings.KanendoKaikeikikan01;
    settings.KanendoKaikeikikan00 = currentRecord.periodStart;
    settings.KanendoKaikeikikan01 = currentRecord.periodEnd;
    if (!settings.Write(newFile))
        return 0;

    // 3. Schedule 16 options, copied value by value.
    {
        CBeppyou16SettingData current;
        const QByteArray currentName = currentFile.toUtf8();
        const QByteArray newName = newFile.toUtf8();
        if (!current.Load(currentName.constData()))
            return 0;
        CBeppyou16SettingData copy = current;
        if (!copy.Save(newName.constData()))
            return 0;
    }

    // 4. Account attributes.
    CKamokuAttributeList attributes;
    if (!carryAttributes(tables, currentFile, newFile, attributes))
        return 0;

    // 5. Useful-life tables of the new period.
    CTaiyounensuuData life;
    life.m_nFiscalStart = newStart;
    life.m_nKojin = kojin ? 1 : 0;
    if (!life.Load()) {
        stop(QStringLiteral("耐用年数表を読み込めません。"));
        return 0;
    }

    // 6. From here the open company's record describes the new period.
    CompanyInfo next = newRecord;
    next.periodStart = newStart;
    RecordSwap swap(next);

    // 7. The closing register (its codes carried into the new period's
    // table version as it loads) and the new one.
    CSisanDataList listA;
    listA.SetTableName(CSisanDataList::kTableSisan);
    if (!listA.Load(currentFile))
        return 0;
    CSisanDataList listB;
    listB.SetTableName(CSisanDataList::kTableSisan);
    // An asset disposed of on site is carried with the day of its disposal
    // added to its 備考. A 備考 that would then be longer than its column
    // keeps is the user's own text, which only he may shorten: the update
    // names each such asset and stops before the next year's register is
    // written (the private copy is dropped, nothing else has changed).
    const int cutoff = nextyear::AssessmentCutoff(currentRecord.periodStart, currentRecord.periodEnd);
    if (const QString overlong = nextyear::OverlongCarriedRemarksMessage(listA, cutoff); !overlong.isEmpty()) {
        TvrMessageBox(overlong, QString(), MB_OK | MB_ICONWARNING);
        return 0;
    }

    // 8. Asset-tax data.
    if (!carryAssetTax(currentRecord, next, currentFile, newFile, listA, attributes))
        return 0;

    // 9-10. Carry and drop, then roll each carried asset forward.
    for (int i = 0; i < listA.GetCount(); ++i) {
        const CSisanData *asset = listA.GetAt(i);
        if (!nextyear::IsCarried(*asset, cutoff))
            continue;
        // Sequence numbers 1..n are in use, so n + 1 is the free one.
        CSisanData *carried = listB.AddNew(listB.GetCount() + 1);
        CSisanData::RollForward(asset, carried, &attributes, &life, currentRecord.periodStart,
                                currentRecord.periodEnd);
    }

    // 11. Kind codes across the revisions crossed.
    if (tables.crossed() && !convertCarriedAssets(tables, listB, attributes, life, newFile))
        return 0;

    // 12. The new register.
    if (!listB.Save(newFile))
        return 0;

    // 13. Journal-entry settings and report options; the settlement
    // migration is marked done for the new file.
    {
        CSiwakeSetteiData journal;
        journal.Clear();
        if (!journal.Load(currentFile) || !journal.Save(newFile))
            return 0;
        CKakusyuSetteiData options;
        if (!options.Load() || !options.Save(newFile))
            return 0;
        static const DaoFieldDef flag[] = {{"flag_kkconvert01", dbBoolean, 1}, {"", 0, 0}};
        try {
            AddMissingFieldsInFile(CKakusyuSetteiData::kTable, flag, newFile);
        } catch (const DaoException &e) {
            ShowDaoErrorCode(e);
            return 0;
        }
    }

    // The program's basic settings describe the new year from now on.
    AppData().kihonSettei() = settings;
    // 14. The record is restored by the swap's end.
    return 1;
}
