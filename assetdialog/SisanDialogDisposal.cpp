// SPDX-License-Identifier: GPL-3.0-or-later
#include "assetdialog/SisanDialogDisposal.h"

#include "assetdialog/SisanRegistration.h"
#include "assetdialog/SisanWorkRecord.h"
#include "assets/AssetEnums.h"
#include "assets/SisanDataList.h"
#include "assets/SisanLog.h"
#include "platform/prompt/MessageBox.h"
#include "session/DateHelpers.h"

namespace {

// Applies, splits off and cancels disposals, and prepares a capital expenditure, by running the
// engine on a CSisanData and loading the outcome into the work record. A whole disposal and a
// cancellation work on a temporary copy, so the register is not written. A partial disposal
// changes the register's own element and therefore keeps a snapshot to go back to. The saved texts
// link the steps: a disposal fills or empties them, and CancelDisposal turns them back into
// pending values.
bool isAppliedReason(int reason)
{
    return reason == int(GensyouRiyuu::Jyokyaku) || reason == int(GensyouRiyuu::Baikyaku) ||
           reason == int(GensyouRiyuu::Yuushi) || reason == int(GensyouRiyuu::Sonota);
}

// The dialog's current values as a record of their own.
void storeInto(const CSisanWorkRecord &work, CSisanData &record)
{
    CopyWholeRecord(work.GetWorkRecord(), record);
    work.StoreRecord(record);
}

// The order must match the members of SisanSavedDisposal: reason, code, date.
SisanSavedDisposal disposalTexts(const CSisanWorkRecord &work)
{
    return {work.GetText(SF_GENSYOU_RIYUU), work.GetText(SF_JOBAIKYAKU_MOTO_CODE),
            work.GetText(SF_GENSYOU_DATE)};
}

void copyValue(const CSisanData &from, CSisanData &to, int field)
{
    using Kind = CSisanData::FieldKind;
    switch (CSisanData::GetFieldKind(field)) {
    case Kind::None:
        break;
    case Kind::Text:
        to.SetText(field, from.GetText(field));
        break;
    case Kind::Date:
    case Kind::Rate:
    case Kind::Int:
        to.SetInt(field, from.GetInt(field));
        break;
    // A two-amount field holds a second amount besides the main one, so this case copies that and
    // falls through for the main amount.
    case Kind::TwoAmount:
        to.SetChinpuka(field, from.GetChinpuka(field));
        [[fallthrough]];
    case Kind::Amount:
    case Kind::TaxEval:
        to.SetAmount(field, from.GetAmount(field));
        break;
    }
    // The mark goes along with the value, including a mark of 0, which clears one already set in
    // the target.
    if (CSisanData::HasFieldFlag(field))
        to.SetFieldFlag(field, from.GetFieldFlag(field));
}

} // namespace

bool IsDisposedInPlaceEarlier(const CSisanWorkRecord &work, int fiscalStart)
{
    const CSisanData &r = work.GetWorkRecord();
    // The comparison is strict: with a fiscal start of 20240101, a date of 20231231 counts as
    // earlier and 20240101 does not. A missing or invalid date does not count.
    const int date = r.GetInt(SF_GENSYOU_DATE);
    return r.GetInt(SF_GENSYOU_RIYUU) == int(GensyouRiyuu::Yuushi) && date > 0 && IsValidDate(date) &&
           date < fiscalStart;
}

bool OffersDisposal(const CSisanWorkRecord &work, int fiscalStart)
{
    // An in-place disposal within the current period gives false here, so it is cancelled rather
    // than completed.
    return work.GetWorkRecord().GetInt(SF_GENSYOU_RIYUU) <= 0 || IsDisposedInPlaceEarlier(work, fiscalStart);
}

CJobaikyakuExchange MakeJobaikyakuExchange(const CSisanWorkRecord &work, int fiscalStart)
{
    const CSisanData &r = work.GetWorkRecord();
    CJobaikyakuExchange x;
    x.m_strSisanCode = work.GetText(SF_SISAN_CODE);
    x.m_strSisanName = work.GetText(SF_SISAN_MEI);
    const int acquired = r.GetInt(SF_SYUTOKU_DATE);
    // An unusable acquisition date becomes -1, and the same value is the proposed disposal date
    // below.
    x.m_nSyutokuDate = acquired > 0 && IsValidDate(acquired) ? acquired : -1;
    x.m_nZentaiSuuryou = r.GetInt(SF_SUURYOU);
    x.m_bIchibu = 0;
    x.m_nGenshouRiyuu = -1;
    x.m_nSuuryou = 1;
    x.m_dKingaku = 0;
    x.m_nSyoukyakuKeisan = 1;
    x.m_nGenshouDate = x.m_nSyutokuDate;
    x.m_bIkkatsu = r.GetInt(SF_SYOUKYAKU_HOUHOU) == int(SyoukyakuHouhou::Ikkatsu);
    x.m_bYuushiZumi = IsDisposedInPlaceEarlier(work, fiscalStart);
    return x;
}

void ApplyWholeDisposal(CSisanWorkRecord &work, const CJobaikyakuExchange &choice, const SisanDisposalWorld &world,
                        SisanSavedDisposal *saved)
{
    if (!isAppliedReason(choice.m_nGenshouRiyuu))
        return;
    // Read before the work record is reloaded below, which replaces these texts. In the other case
    // saved is emptied, so that a later cancellation cannot bring back texts of an older disposal.
    if (saved)
        *saved = choice.m_bYuushiZumi ? disposalTexts(work) : SisanSavedDisposal();
    CSisanData record;
    storeInto(work, record);
    // Total and disposed quantity are the same here and the split argument is false, so the
    // returned pointer is not needed.
    record.SplitByQuantity(world.attrs, world.life, choice.m_bYuushiZumi, false, choice.m_nGenshouDate,
                           choice.m_nGenshouRiyuu, choice.m_nSyoukyakuKeisan == 1, choice.m_nZentaiSuuryou,
                           choice.m_nZentaiSuuryou, choice.m_dKingaku);
    work.LoadChangedRecord(record, SF_GENSYOU_RIYUU);
}

SisanPartialResult ApplyPartialDisposal(CSisanData &source, const CSisanWorkRecord &work,
                                        const CJobaikyakuExchange &choice, const SisanDisposalWorld &world, int mode,
                                        SisanSavedDisposal *saved)
{
    SisanPartialResult result;
    // Tested before the rights, so a choice of 0 units reports NothingToDo even to a user who may
    // not write.
    if (!isAppliedReason(choice.m_nGenshouRiyuu) || choice.m_nSuuryou <= 0) {
        result.outcome = SisanPartialOutcome::NothingToDo;
        return result;
    }
    if (!MayWriteSisan(mode)) {
        result.outcome = SisanPartialOutcome::Refused;
        return result;
    }
    // Taken now, but handed to the caller only after the save succeeds, so a failure leaves saved
    // untouched.
    const SisanSavedDisposal texts = choice.m_bYuushiZumi ? disposalTexts(work) : SisanSavedDisposal();
    // The snapshot must precede StoreRecord, which writes into the register's element. It serves
    // both as the old state in the change log and as the state to restore on failure.
    CSisanData before;
    CopyWholeRecord(source, before);
    work.StoreRecord(source);
    CSisanData *part = source.SplitByQuantity(world.attrs, world.life, choice.m_bYuushiZumi, true,
                                              choice.m_nGenshouDate, choice.m_nGenshouRiyuu,
                                              choice.m_nSyoukyakuKeisan == 1, choice.m_nZentaiSuuryou,
                                              choice.m_nSuuryou, choice.m_dKingaku);
    if (part) {
        // The disposed part is saved at once: the dialog's own rules run on
        // it first, as they would on the whole asset (減少事由 above all).
        CSisanWorkRecord partWork(world.attrs, world.life, world.list);
        partWork.SetTaxPageState(work.IsTaxPageFilled(), work.IsFuriganaWanted());
        partWork.LoadChangedRecord(*part, SF_GENSYOU_RIYUU);
        // The whole-record copy below would replace the part's own check code, so it is kept aside
        // and put back.
        const int check = part->GetCheckCode();
        CopyWholeRecord(partWork.GetWorkRecord(), *part);
        part->SetCheckCode(check);
    }
    // Without a part no transaction is started. Inside it the first failing step skips the rest
    // and makes the whole fail: the list, the source's change, then the added part.
    const bool saved_ = part && RunInCompanyTransaction([&] {
        return world.list->Save() && CSisanLog::WriteChange(source, before) &&
               CSisanLog::Write(int(SisanLogAction::Added), *part);
    });
    if (!saved_) {
        // Also reached with a null part when the split itself gave none. The outcome keeps its
        // default, Failed.
        RemoveSisanPlaceholder(*world.list, part);
        CopyWholeRecord(before, source);
        return result;
    }
    if (saved)
        *saved = texts;
    result.outcome = SisanPartialOutcome::Split;
    result.part = part;
    return result;
}

bool CancelDisposal(CSisanWorkRecord &work, const SisanDisposalWorld &world, SisanSavedDisposal *saved)
{
    if (TvrMessageBox(QStringLiteral("除売却の取り消しを実行します"), QString(), MB_OKCANCEL) != IDOK)
        return false;
    // The engine works on a copy, which reaches the work record only through LoadChangedRecord at
    // the end.
    CSisanData record;
    storeInto(work, record);
    // The pending values are set before ApplyDisposal runs. With saved texts they name the earlier
    // in-place disposal; otherwise reason 0 means no disposal, which OffersDisposal reads as ready
    // for a new one.
    if (saved && !saved->isEmpty()) {
        record.m_nPendingReason = GetJobaikyakuKindFromName(saved->reason);
        record.m_nPendingMotoCode = saved->code.trimmed().toInt();
        record.m_nPendingDate = ParseDateText(saved->date);
    } else {
        record.m_nPendingReason = 0;
        record.m_nPendingMotoCode = -1;
        record.m_nPendingDate = -1;
    }
    record.ApplyDisposal(world.attrs, world.life);
    // 減少事由 back on its first row, no longer marked.
    record.SetInt(SF_GENSYOU_JIYUU, 0);
    record.SetFieldFlag(SF_GENSYOU_JIYUU, 0);
    // Used up: a second cancellation must not restore the same disposal again.
    if (saved)
        saved->clear();
    work.LoadChangedRecord(record, SF_GENSYOU_RIYUU);
    return true;
}

CSisanData *StartCapitalExpenditure(const CSisanData &source, CSisanWorkRecord &work,
                                    const SisanDisposalWorld &world)
{
    // Without a placeholder the function ends before the work record is touched.
    CSisanData *t = AddSisanPlaceholder(*world.list);
    if (!t)
        return nullptr;
    // Values go into a copy, so the placeholder in the list stays as added while the dialog shows
    // the filled record.
    CSisanData record;
    CopyWholeRecord(*t, record);
    // Each copied value recalculates what follows from it, as a choice in
    // the dialog would.
    auto copy = [&](int field) {
        // Fields are copied and recalculated one at a time, so a value that an earlier
        // recalculation derived for a later field is replaced by the source's own. Changing the
        // order can change the result.
        copyValue(source, record, field);
        record.RecalcAfterChange(field, world.attrs, world.life);
    };
    for (int f : {SF_SISAN_MEI, SF_KANJOU_KAMOKU, SF_BUMON, SF_SYURUI, SF_KOUZOU, SF_SAIMOKU})
        copy(f);
    // Set before the method is copied, so that the method's recalculation already finds it.
    record.SetTeiritsuSyubetsu(source.GetTeiritsuSyubetsu());
    copy(SF_SYOUKYAKU_HOUHOU);
    copy(SF_SYOUKYAKU_RITSU);
    // The source's asset code goes into a different field of the new record, so the copy helper
    // does not fit.
    record.SetInt(SF_SIHONTEKI_SISYUTSU_MOTO_CODE, source.GetInt(SF_SISAN_CODE));
    record.RecalcAfterChange(SF_SIHONTEKI_SISYUTSU_MOTO_CODE, world.attrs, world.life);
    copy(SF_ZANZON_RITSU);
    copy(SF_GENDO_ZANZON_RITSU);
    // The depreciable-asset tax page as it is, marks included, without
    // recalculation.
    for (int f = SF_SHINKOKU_SHITYOUSON; f <= SF_TEKIYOU_GENSYOU; ++f) {
        // The valuation fields between these two, both ends included, are left out.
        if (f < SF_ZENNEN_HYOUKAGAKU || f > SF_TOKUREI_HYOUKAGAKU)
            copyValue(source, record, f);
    }
    work.LoadRecord(record);
    return t;
}
