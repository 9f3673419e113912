// SPDX-License-Identifier: GPL-3.0-or-later
#include "assetdialog/SisanRegistration.h"

#include <vector>

#include "assetdialog/SisanWorkRecord.h"
#include "assets/AssetEnums.h"
#include "assets/SisanDataList.h"
#include "assets/SisanFieldDefs.h"
#include "assets/SisanLog.h"
#include "assets/SisanPipeList.h"
#include "assets/SyougakuTokurei.h"
#include "platform/sjis/Sjis.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoErrorBox.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "session/FilePasswordData.h"
#include "session/TVRDatabase.h"

namespace {

constexpr int kAssetListCommand = 35009;

// The link of the asset's code: the row that led to the old code now leads
// to the new one; an asset without a row gets one without a past code.
bool updateCodeLink(int oldCode, int newCode)
{
    CSisanPipeList links;
    if (!links.Load())
        return false;
    if (CSisanPipeData *link = links.FindByNewCode(oldCode))
        link->newCode = newCode;
    else
        links.Add(-1, newCode);
    return links.Save();
}

bool writeLog(int mode, const CSisanData &after, const CSisanData &before)
{
    const int added = int(SisanLogAction::Added);
    if (mode == kSisanEditNewAssets)
        return CSisanLog::Write(added, after);
    // A new code is logged as the old asset leaving and a new one coming.
    if (after.GetInt(SF_SISAN_CODE) != before.GetInt(SF_SISAN_CODE))
        return CSisanLog::WriteDelete(before) && CSisanLog::Write(added, after);
    return CSisanLog::WriteChange(after, before);
}

// The 少額減価償却資産 allowance of the period: an asset whose registration
// raises the period's total over its limit is told, with how far, and the
// user chooses; the assets that leave the allowance are the user's to
// move (to 一括償却 or to depreciation), so いいえ keeps the entry on
// screen and はい registers it as it stands.
bool confirmSyougakuLimit(const CSisanDataList &list, const CSisanData &record, const CSisanWorkRecord &work)
{
    const CompanyInfo &info = AppData().m_companyInfo;
    const int months = AppData().kihonSettei().Kaikeikikan;
    auto counted = [&](const CSisanData &a) {
        return SyougakuTokureiCountsIn(a, info.periodStart, info.periodEnd)
                   ? a.GetAmount(SF_SYUTOKU_KAGAKU)
                   : 0.0;
    };
    CSisanData edited;
    CopyWholeRecord(record, edited);
    work.StoreRecord(edited);
    SyougakuTokureiUse use =
        SyougakuTokureiUseIn(list, info.periodStart, info.periodEnd, months, &record);
    const double before = use.total + counted(record);
    use.total += counted(edited);
    if (use.Excess() <= 0 || use.total <= before)
        return true;
    const QString text = QStringLiteral("この資産を登録すると、") +
                         SyougakuTokureiOverText(use, QStringLiteral("当期"), months) +
                         QStringLiteral("\n超える分の資産は一括償却資産か通常の償却に変更してください。\n"
                                        "登録をしますか。");
    return TvrMessageBox(text, QString(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// A text field whose text is longer than its column keeps: the record
// would fail to save. Its message names the field; -1 when all fit.
int overlongTextField(const CSisanWorkRecord &work, QString *message)
{
    for (int field = 0; field < kSisanFieldCount; ++field) {
        const int kept = SisanTextColumnCharacters(field);
        if (kept <= 0 || work.GetText(field).size() <= kept)
            continue;
        QString label = QString::fromUtf8(g_SisanFieldDefs[field].label).trimmed();
        if (label.isEmpty())
            label = QStringLiteral("入力した文字"); // the second part of a code
        *message = label + QStringLiteral("は") + sjis::toFullWidth(QString::number(kept)) +
                   QStringLiteral("文字以内にしてください");
        return field;
    }
    return -1;
}

} // namespace

void CopyWholeRecord(const CSisanData &src, CSisanData &dst)
{
    dst.CopyFrom(src);
    for (int f = 0; f <= SF_TYUUKO_KEIKA_TSUKISUU; ++f)
        dst.SetFieldFlag(f, src.GetFieldFlag(f));
    dst.SetTeiritsuSyubetsu(src.GetTeiritsuSyubetsu());
    dst.SetCheckCode(src.GetCheckCode());
}

CSisanData *AddSisanPlaceholder(CSisanDataList &list)
{
    CSisanData *record = list.AddNewWithFreeSeq();
    if (record)
        record->SetInt(SF_SISAN_CODE, list.GetFreeCode());
    return record;
}

bool RemoveSisanPlaceholder(CSisanDataList &list, const CSisanData *record)
{
    const int index = record ? list.IndexOf(record) : -1;
    if (index < 0)
        return false;
    list.RemoveAt(index);
    return true;
}

bool MayWriteSisan(int mode)
{
    const bool adds = mode == kSisanEditNewAssets || mode == kSisanEditCapitalExpenditure;
    return AppData().filePassword().CheckMenuRight(kAssetListCommand, adds ? RightAdd : RightEdit);
}

bool RunInCompanyTransaction(const std::function<bool()> &body)
{
    try {
        DaoDatabase db;
        db.Open(AppData().companyDbFile(), false, false, CompanyConnectString(), DaoPath::Chosen);
        DaoTransaction transaction(db);
        if (!body())
            return false; // rolled back by the guard
        transaction.commit();
    } catch (const DaoException &e) {
        ShowDaoErrorCode(e);
        return false;
    }
    return true;
}

SisanRegisterResult RegisterSisan(CSisanDataList &list, CSisanData &record, const CSisanWorkRecord &work, int mode,
                                  const SisanCellSnapshot &cells, const SisanValidationContext &ctx)
{
    SisanRegisterResult result;
    int field = -1;
    int taxPrompt = -1;
    const QString message = ValidateRecord(cells, ctx, &field, &taxPrompt);
    if (!message.isEmpty()) {
        TvrMessageBox(message, QString(), MB_OK);
        result.outcome = SisanRegisterOutcome::Invalid;
        result.focusField = field;
        result.openInheritance = ctx.sole && field == SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU;
        return result;
    }
    // What the record's columns cannot keep is named here, before anything
    // is written, never as the register's own write error.
    QString tooLong;
    field = overlongTextField(work, &tooLong);
    if (field >= 0) {
        TvrMessageBox(tooLong, QString(), MB_OK);
        result.outcome = SisanRegisterOutcome::Invalid;
        result.focusField = field;
        return result;
    }
    if (taxPrompt == 0 &&
        TvrMessageBox(QStringLiteral("この資産には、償却資産申告の必要がない可能性があります。登録をしますか。"),
                      QString(), MB_YESNO | MB_ICONINFORMATION) == IDNO) {
        result.outcome = SisanRegisterOutcome::Declined;
        return result;
    }
    if (!confirmSyougakuLimit(list, record, work)) {
        result.outcome = SisanRegisterOutcome::Declined;
        return result;
    }
    if (!MayWriteSisan(mode)) {
        result.outcome = SisanRegisterOutcome::Refused;
        return result;
    }
    CSisanData before;
    CopyWholeRecord(record, before);
    work.StoreRecord(record);
    const bool saved = RunInCompanyTransaction([&] {
        return list.Save() && updateCodeLink(before.GetInt(SF_SISAN_CODE), record.GetInt(SF_SISAN_CODE)) &&
               writeLog(mode, record, before);
    });
    if (!saved) {
        CopyWholeRecord(before, record);
        result.outcome = SisanRegisterOutcome::Failed;
        return result;
    }
    result.outcome = SisanRegisterOutcome::Registered;
    return result;
}
