// SPDX-License-Identifier: GPL-3.0-or-later
#include "assetdialog/SisanPropertyCommands.h"

#include <array>
#include <cstdlib>
#include <memory>


#include "assetdialog/SisanDialogDisposal.h"
#include "assetdialog/SisanEntryMerge.h"
#include "assetdialog/SisanFieldVisibility.h"
#include "assetdialog/SisanRegistration.h"
#include "assetdialog/SisanSubDialogExchange.h"
#include "assetdialog/SisanValidation.h"
#include "assetdialog/TVRSisanPropertyDlg.h"
#include "assetdialog/TVRSisanPropertyJobaikyakuDlg.h"
#include "assetdialog/TVRSisanPropertySubDialogs.h"
#include "assets/SisanDataList.h"
#include "controls/DateCtrl.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"

namespace {

struct CommandState {
    SisanSavedDisposal saved;
};

int fiscalStart()
{
    return AppData().m_companyInfo.periodStart;
}

SisanDisposalWorld worldOf(CTVRSisanPropertyDlg &dlg)
{
    return {dlg.m_pKamokuAttrs, dlg.LifeTables(), dlg.m_pSisanList};
}

// The cells show a record in place of the asset's values, and the dialog
// is modified when they differ from the asset.
void showInCells(CTVRSisanPropertyDlg &dlg, const CSisanData &record)
{
    CSisanData shown;
    CopyWholeRecord(record, shown);
    dlg.m_bLoading = true;
    dlg.LoadRecord(&shown);
    dlg.m_bLoading = false;
    dlg.SetModified(dlg.FindFirstDifference(dlg.m_pSisan) != 0, true);
    dlg.UpdateLayout();
}

// The cells show the work record again after a command changed it.
void reloadCells(CTVRSisanPropertyDlg &dlg)
{
    showInCells(dlg, dlg.Work().GetWorkRecord());
}

// The dialog ends after its asset is gone from the register it showed.
void endWithout(CTVRSisanPropertyDlg &dlg, const QString &text)
{
    TvrMessageBox(text, QString(), MB_OK | MB_ICONWARNING);
    dlg.done(QDialog::Rejected);
}

// A registration refused because another screen saved the register after
// the dialog read it (the save's own message has said so). The register is
// read again and the dialog shows the asset as stored now with the user's
// entries put in over it, so that the next F12 saves them without undoing
// the other screen's change; a new entry is kept whole on a new one.
void keepEntryOverStored(CTVRSisanPropertyDlg &dlg)
{
    CSisanDataList &list = *dlg.m_pSisanList;
    const bool newEntry = dlg.m_pSisan == dlg.m_pNewEntry;
    const bool hadNewEntry = dlg.m_pNewEntry != nullptr;
    CSisanData original, typed;
    CopyWholeRecord(*dlg.m_pSisan, original);
    CopyWholeRecord(*dlg.m_pSisan, typed);
    dlg.Work().StoreRecord(typed);
    // The entries as the user typed them, to go in again the same way.
    std::array<QString, kSisanFieldCount> texts;
    std::array<bool, kSisanFieldCount> manual{};
    for (int f = 0; f < kSisanFieldCount; ++f) {
        texts[size_t(f)] = dlg.Work().GetText(f);
        manual[size_t(f)] = dlg.Work().IsManual(f);
    }
    // Nothing may point into the list while it is read again.
    dlg.m_pSisan = nullptr;
    dlg.m_pNewEntry = nullptr;
    if (!(dlg.m_rereadList ? dlg.m_rereadList() : list.Load())) {
        endWithout(dlg, QStringLiteral("資産データを読み込み直せませんでした。この画面で入力した内容は保存されていません。"));
        return;
    }
    const int code = original.GetInt(SF_SISAN_CODE);
    CSisanData *asset = newEntry ? AddSisanPlaceholder(list) : list.FindByCode(code);
    if (!asset) {
        endWithout(dlg, QStringLiteral("資産データ [%1] は、ほかの画面で削除されました。"
                                       "この画面で入力した内容は保存されていません。")
                            .arg(code));
        return;
    }
    if (hadNewEntry)
        dlg.m_pNewEntry = newEntry ? asset : AddSisanPlaceholder(list);
    dlg.m_pSisan = asset;
    if (newEntry) {
        // Not in the file yet: nothing of it changed there. Its code, unless
        // typed, is the one now free.
        if (typed.GetInt(SF_SISAN_CODE) == code)
            typed.SetInt(SF_SISAN_CODE, asset->GetInt(SF_SISAN_CODE));
        showInCells(dlg, typed);
        TvrMessageBox(QStringLiteral("資産データを読み込み直しました。この画面で入力した内容は、そのまま残しています。\r\n"
                                     "内容を確かめて、もう一度登録してください。"),
                      QString(), MB_OK | MB_ICONINFORMATION);
        return;
    }
    const SisanEntryMerge merge = SisanEntryMerge::Compare(original, typed, *asset);
    dlg.m_bLoading = true;
    dlg.LoadRecord(asset);
    dlg.m_bLoading = false;
    for (const SisanEntryMerge::Entry &e : merge.entries) {
        if (e.reset) {
            dlg.Work().ResetToComputed(e.field);
            continue;
        }
        if (e.field == SF_SYOUKYAKU_HOUHOU)
            dlg.Work().SetTeiritsuSyubetsu(typed.GetTeiritsuSyubetsu());
        dlg.Work().OnFieldChanged(e.field, texts[size_t(e.field)], manual[size_t(e.field)]);
    }
    reloadCells(dlg);
    QString text = QStringLiteral("資産データを読み込み直しました。");
    if (const QStringList theirs = SisanEntryMerge::Captions(merge.theirs); !theirs.isEmpty())
        text += QStringLiteral("\r\nほかの画面で変更された項目: ") + theirs.join(QStringLiteral("、"));
    text += QStringLiteral("\r\nこの画面で入力した内容は、そのまま残しています。");
    if (const QStringList both = SisanEntryMerge::Captions(merge.both); !both.isEmpty())
        text += QStringLiteral("\r\n両方で変更された項目は、この画面で入力した内容になります: ") +
                both.join(QStringLiteral("、"));
    text += QStringLiteral("\r\n内容を確かめて、もう一度登録してください。");
    TvrMessageBox(text, QString(), MB_OK | MB_ICONINFORMATION);
}

// The checks' view of the dialog: the values of the work record, shown
// as the cells are, and the municipality lists as selected.
QString validate(CTVRSisanPropertyDlg &dlg, SisanCellSnapshot *cellsOut, SisanValidationContext *ctxOut, int *field,
                 int *taxPrompt)
{
    SisanFieldStates states;
    for (int f = 0; f < kSisanFieldCount; ++f)
        states.shown[size_t(f)] = dlg.IsFieldShown(f);
    SisanCellSnapshot cells = ReadCellValues(dlg.Work(), states);
    // 資産コード as typed: a code another asset has stays in its cell (the
    // work copy keeps the asset's own), and the check is to refuse it.
    SisanCellValue &code = cells[SF_SISAN_CODE];
    code.text = dlg.Cell(SF_SISAN_CODE).GetText().trimmed();
    code.intValue = std::atoi(code.text.toLatin1().constData());
    code.doubleValue = code.intValue;
    // A date typed that is no day (13月, 2月30日, era year 0, a day outside
    // its era, past the era table) leaves the work copy without a date, or
    // with the one 供用可能年月日 takes from 供用年月日, while the cell shows
    // it: the check is to call it invalid, not missing nor the date taken.
    for (int f : {SF_SYUTOKU_DATE, SF_KYOUYOU_DATE, SF_KYOUYOU_KANOU_DATE, SF_IDOU_DATE}) {
        SisanCellValue &cell = cells[size_t(f)];
        const CDateCtrl *shown = states.shown[size_t(f)] ? dlg.Cell(f).DateCtrl() : nullptr;
        if (!shown || shown->IsEmpty())
            continue;
        if (shown->HoldsNoDay()) {
            cell.text = shown->GetDateText();
            cell.intValue = -1;
        } else if (cell.text.isEmpty()) {
            cell.text = shown->GetDateText();
            cell.intValue = shown->GetDate();
        }
    }
    SisanValidationContext ctx = MakeValidationContext(dlg.Work(), dlg.m_pSisanList, dlg.m_pSisan);
    for (int f : {SF_SHINKOKU_SHITYOUSON, SF_SZEI_SISAN_SYURUI, SF_ZOUKA_JIYUU, SF_GENSYOU_JIYUU,
                  SF_IDOU_SHITYOUSON}) {
        const CTVRSisanPropertyDlg::ListChoice c = dlg.ShownChoice(f);
        cells[size_t(f)].listIndex = c.index;
        cells[size_t(f)].itemData = c.index >= 0 ? std::max(c.data, 0) : 0;
    }
    const CTVRSisanPropertyDlg::ListChoice chosen = dlg.ShownChoice(SF_SHINKOKU_SHITYOUSON);
    const int municipality = chosen.index > 0 ? chosen.data : -1;
    ctx.municipalityChosen = municipality >= 0;
    for (const auto &m : dlg.m_municipalities)
        if (m.code == municipality)
            ctx.municipalityOutputsKana = m.furigana;
    const QString message = ValidateRecord(cells, ctx, field, taxPrompt);
    if (cellsOut)
        *cellsOut = cells;
    if (ctxOut)
        *ctxOut = ctx;
    return message;
}

void onRegister(CTVRSisanPropertyDlg &dlg)
{
    if (!dlg.m_pSisanList || !dlg.m_pSisan)
        return;
    SisanCellSnapshot cells;
    SisanValidationContext ctx;
    int field = -1, prompt = -1;
    validate(dlg, &cells, &ctx, &field, &prompt);
    // In new-asset entry an asset shown by F2 is a change of that asset,
    // not an addition.
    const int mode = dlg.m_pSisan == dlg.m_pNewEntry || dlg.m_nEditMode != CTVRSisanPropertyDlg::kNewAsset
                         ? dlg.m_nEditMode
                         : int(CTVRSisanPropertyDlg::kCorrect);
    const SisanRegisterResult r = RegisterSisan(*dlg.m_pSisanList, *dlg.m_pSisan, dlg.Work(), mode, cells, ctx);
    if (r.outcome == SisanRegisterOutcome::Invalid) {
        if (r.focusField >= 0)
            dlg.Cell(r.focusField).SetFocus();
        if (r.openInheritance)
            QMetaObject::invokeMethod(&dlg, [&dlg] { dlg.OnInheritance(); }, Qt::QueuedConnection);
        return;
    }
    if (r.outcome == SisanRegisterOutcome::Failed && dlg.m_pSisanList->IsStale()) {
        keepEntryOverStored(dlg);
        return;
    }
    if (r.outcome != SisanRegisterOutcome::Registered)
        return; // the dialog keeps its changes
    dlg.m_nResult = 1;
    if (dlg.m_pNewEntry == dlg.m_pSisan)
        dlg.m_pNewEntry = nullptr;
    // The list behind the dialog shows the registered asset before the
    // entry goes on.
    if (dlg.m_listChanged)
        dlg.m_listChanged(dlg.m_pSisan);
    if (dlg.m_selectAsset)
        dlg.m_selectAsset(dlg.m_pSisan);
    if (dlg.m_nEditMode == CTVRSisanPropertyDlg::kNewAsset) {
        // The entry goes on with the next new asset.
        CSisanData *next = AddSisanPlaceholder(*dlg.m_pSisanList);
        dlg.m_pNewEntry = next;
        dlg.m_pSisan = next;
        dlg.LoadRecord(next);
    }
    dlg.SetModified(false, true);
    dlg.UpdateLayout();
    dlg.Cell(SF_SISAN_CODE).SetFocus();
}

void onDisposal(CTVRSisanPropertyDlg &dlg, CommandState &state)
{
    // A new entry not yet registered has nothing to dispose of (a part
    // split off would save it unchecked).
    if (!dlg.m_pSisan || dlg.m_pSisan == dlg.m_pNewEntry)
        return;
    const SisanDisposalWorld world = worldOf(dlg);
    if (!OffersDisposal(dlg.Work(), fiscalStart())) {
        if (CancelDisposal(dlg.Work(), world, &state.saved))
            reloadCells(dlg);
        return;
    }
    CTVRSisanProperty_JobaikyakuDlg sale(&dlg);
    static_cast<CJobaikyakuExchange &>(sale) = MakeJobaikyakuExchange(dlg.Work(), fiscalStart());
    if (sale.exec() != QDialog::Accepted)
        return;
    if (sale.m_bIchibu == 0) {
        ApplyWholeDisposal(dlg.Work(), sale, world, &state.saved);
        reloadCells(dlg);
        dlg.Cell(SF_SISAN_CODE).SetFocus();
        return;
    }
    const SisanPartialResult r =
        ApplyPartialDisposal(*dlg.m_pSisan, dlg.Work(), sale, world, dlg.m_nEditMode, &state.saved);
    if (r.outcome != SisanPartialOutcome::Split)
        return;
    // The dialog shows the disposed part, saved like its source.
    dlg.m_nResult = 1;
    dlg.m_pSisan = r.part;
    dlg.LoadRecord(r.part);
    if (dlg.m_listChanged)
        dlg.m_listChanged(r.part);
    if (dlg.m_selectAsset)
        dlg.m_selectAsset(r.part);
    dlg.SetModified(false, true);
    dlg.UpdateLayout();
    dlg.Cell(SF_SISAN_CODE).SetFocus();
}

void onCapex(CTVRSisanPropertyDlg &dlg)
{
    if (!dlg.m_pSisan || !dlg.m_pSisanList)
        return;
    CSisanData *t = StartCapitalExpenditure(*dlg.m_pSisan, dlg.Work(), worldOf(dlg));
    if (!t)
        return;
    dlg.m_pNewEntry = t;
    dlg.m_bStartCapex = false;
    dlg.m_nEditMode = CTVRSisanPropertyDlg::kCapitalExpenditure;
    dlg.m_pSisan = t;
    reloadCells(dlg);
    dlg.SetModified(true, true);
    dlg.Cell(SF_SISAN_CODE).SetFocus();
}

void onInheritance(CTVRSisanPropertyDlg &dlg)
{
    if (!OffersInheritance(dlg.Work()))
        return;
    CTVRSouzokuInputDlg input(&dlg);
    static_cast<CSouzokuExchange &>(input) = MakeSouzoku(dlg.Work());
    if (input.exec() != QDialog::Accepted)
        return;
    ApplySouzoku(dlg.Work(), input);
    reloadCells(dlg);
}

void onFieldButton(CTVRSisanPropertyDlg &dlg, int field)
{
    if (field == SF_TEIRITSU_HANTEI_BUTTON) {
        CTVRSisanProperty_TeiritsuhouHanteiKeisanDlg check(&dlg);
        static_cast<CTeiritsuHanteiExchange &>(check) = MakeTeiritsuHantei(dlg.Work());
        check.exec();
        return;
    }
    const SisanSubDialogWorld world{dlg.m_pKamokuAttrs, dlg.LifeTables()};
    if (field == SF_TAIYOUNENSUU_MITSUMORI_BUTTON) {
        CTVRSisanProperty_TyuukosisanTaiyounensuuMitsumoriDlg estimate(&dlg);
        static_cast<CTyuukoMitsumoriExchange &>(estimate) = MakeTyuukoMitsumori(dlg.Work(), world);
        if (estimate.exec() != QDialog::Accepted)
            return;
        ApplyTyuukoMitsumori(dlg.Work(), estimate, world);
    } else if (field == SF_WARIMASHI_TOKUBETSU_BUTTON) {
        CTVRSisanProperty_WarimashiTokubetsuNyuuryoku extra(&dlg);
        static_cast<CWarimashiExchange &>(extra) = MakeWarimashi(dlg.Work());
        if (extra.exec() != QDialog::Accepted)
            return;
        ApplyWarimashi(dlg.Work(), extra);
    } else {
        return;
    }
    reloadCells(dlg);
}

} // namespace

void InstallSisanPropertyCommands(CTVRSisanPropertyDlg &dlg)
{
    auto state = std::make_shared<CommandState>();
    if (dlg.m_nEditMode == CTVRSisanPropertyDlg::kNewAsset && !dlg.m_pNewEntry)
        dlg.m_pNewEntry = dlg.m_pSisan;
    dlg.m_onRegister = [](CTVRSisanPropertyDlg &d) { onRegister(d); };
    dlg.m_onDisposal = [state](CTVRSisanPropertyDlg &d) { onDisposal(d, *state); };
    dlg.m_onCapex = [](CTVRSisanPropertyDlg &d) { onCapex(d); };
    dlg.m_onInheritance = [](CTVRSisanPropertyDlg &d) { onInheritance(d); };
    dlg.m_onFieldButton = [](CTVRSisanPropertyDlg &d, int field) { onFieldButton(d, field); };
    dlg.m_isValid = [](CTVRSisanPropertyDlg &d) {
        int field = -1, prompt = -1;
        return d.m_pSisan && validate(d, nullptr, nullptr, &field, &prompt).isEmpty();
    };
    // Every way out (F12 unchanged, Escape, the close box) leaves no
    // unregistered new entry in the register.
    QObject::connect(&dlg, &QDialog::finished, &dlg, [&dlg] {
        if (dlg.m_pNewEntry && dlg.m_pSisanList)
            RemoveSisanPlaceholder(*dlg.m_pSisanList, dlg.m_pNewEntry);
        dlg.m_pNewEntry = nullptr;
    });
}
