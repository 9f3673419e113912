// SPDX-License-Identifier: GPL-3.0-or-later
#include "assetdialog/SisanSubDialogExchange.h"

#include "assetdialog/SisanFieldVisibility.h"
#include "assetdialog/SisanRegistration.h"
#include "assetdialog/SisanWorkRecord.h"
#include "assets/BaseSettingData.h"
#include "assets/SisanEngine.h" // the legal life of the kind
#include "session/AppData.h"

namespace {

// Fixed notation with no decimals: a fraction is rounded, and a large amount keeps all its digits.
// 12345678 gives "12345678", where QString::number's default format would give "1.23457e+07".
QString whole(double v)
{
    return QString::number(v, 'f', 0);
}

// Puts a value into a field as a committed edit that keeps its manual mark.
void put(CSisanWorkRecord &work, int field, const QString &text)
{
    work.OnFieldChanged(field, text, work.IsManual(field));
}

// Both ends of the period count as inside; a record without an acquisition date (-1) counts as
// outside.
bool acquiredInPeriod(const CSisanData &r)
{
    const CompanyInfo &info = AppData().m_companyInfo;
    const int date = r.GetInt(SF_SYUTOKU_DATE);
    return date != -1 && date >= info.periodStart && date <= info.periodEnd;
}

} // namespace

// The cast to int cuts any fraction off the engine's result instead of rounding it.
int EstimateTyuukoLife(const CTyuukoMitsumoriExchange &x)
{
    return int(EstimateTyuukoTaiyounensuu(x.m_dKeisanmaeTaiyounensuu, x.m_dKeikaTsukisuu, x.m_dSyutokuKagaku,
                                          x.m_dSihonFlag, x.m_dSihontekiSisyutsu, x.m_dSaisyutokuKagaku));
}

// One way only: the caller shows these figures and puts nothing back into the work record, so
// there is no matching Apply function.
CTeiritsuHanteiExchange MakeTeiritsuHantei(const CSisanWorkRecord &work)
{
    // The engine's figures of the record as it stands in the dialog.
    const CSisanData &r = work.GetWorkRecord();
    CTeiritsuHanteiExchange x;
    x.m_nSyoukyakuRitsu = r.GetInt(SF_SYOUKYAKU_RITSU);
    x.m_dTyouseimaeSyoukyakugaku = r.GetTyouseimaeSyoukyakugaku();
    x.m_nHosyouRitsu = r.GetHosyouRitsu();
    x.m_dSyoukyakuHosyougaku = AppData().kihonSettei().RoundSyoukyakugaku(r.GetSyoukyakuHosyougaku());
    return x;
}

CTyuukoMitsumoriExchange MakeTyuukoMitsumori(const CSisanWorkRecord &work, const SisanSubDialogWorld &world)
{
    const CSisanData &r = work.GetWorkRecord();
    CTyuukoMitsumoriExchange x;
    x.m_dKeikaTsukisuu = r.GetInt(SF_TYUUKO_KEIKA_TSUKISUU);
    x.m_dSihonFlag = r.GetInt(SF_TYUUKO_SIHON_FLAG);
    x.m_dSyutokuKagaku = r.GetAmount(SF_SYUTOKU_KAGAKU);
    x.m_dSihontekiSisyutsu = r.GetAmount(SF_TYUUKO_SIHONTEKI_SISYUTSU);
    x.m_dSaisyutokuKagaku = r.GetAmount(SF_TYUUKO_SAISYUTOKU_KAGAKU);
    // The starting life comes from the record's codes, not from SF_TAIYOUNENSUU, which
    // ApplyTyuukoMitsumori overwrites. Opening the estimate again therefore doesn't build on an
    // earlier estimate.
    const int legal = SisanEngine::LegalLifeOfCodes(r, SisanEngine::MakeContext(world.attrs, world.life));
    x.m_dKeisanmaeTaiyounensuu = legal > 0 ? legal : 0;
    return x;
}

void ApplyTyuukoMitsumori(CSisanWorkRecord &work, const CTyuukoMitsumoriExchange &x, const SisanSubDialogWorld &world)
{
    // The four inputs go in before the record is copied below, because the estimate is calculated
    // from that copy.
    put(work, SF_TYUUKO_KEIKA_TSUKISUU, whole(x.m_dKeikaTsukisuu));
    put(work, SF_TYUUKO_SIHON_FLAG, whole(x.m_dSihonFlag));
    put(work, SF_TYUUKO_SIHONTEKI_SISYUTSU, whole(x.m_dSihontekiSisyutsu));
    put(work, SF_TYUUKO_SAISYUTOKU_KAGAKU, whole(x.m_dSaisyutokuKagaku));
    // The engine estimates a used asset's life from these; a typed life
    // stays.
    CSisanData estimate;
    // The calculation runs on a scratch copy, so the work record changes only through put.
    // CopyWholeRecord brings the manual marks along as well as the values.
    CopyWholeRecord(work.GetWorkRecord(), estimate);
    estimate.CalcTyuukoTaiyounensuu(world.attrs, world.life);
    put(work, SF_TAIYOUNENSUU, QString::number(estimate.GetInt(SF_TAIYOUNENSUU)));
}

CWarimashiExchange MakeWarimashi(const CSisanWorkRecord &work)
{
    const CSisanData &r = work.GetWorkRecord();
    CWarimashiExchange x;
    // An asset acquired in this period starts from its acquisition cost, an older one from its
    // opening book value.
    const double base = acquiredInPeriod(r) ? r.GetAmount(SF_SYUTOKU_KAGAKU) : r.GetAmount(SF_KISYU_BOKA);
    // With a base of 1,000,000, an ordinary limit of 200,000 and a carried shortfall of 50,000,
    // the ceiling is 750,000.
    x.m_dJougengaku =
        base - r.GetAmount(SF_FUTSUU_SYOUKYAKU_GENDOGAKU) - r.GetAmount(SF_ZENKI_KURIKOSI_FUSOKUGAKU);
    x.m_dTokubetsuKiso = r.GetAmount(SF_SYUTOKU_KAGAKU);
    x.m_dWarimashiKiso = r.GetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU);
    x.m_dSyubetsu = r.GetInt(SF_WARIMASHI_SYUBETSU);
    x.m_dJoukou = r.GetInt(SF_WARIMASHI_JOUKOU);
    x.m_dKou = r.GetInt(SF_WARIMASHI_KOU);
    x.m_dRitsu = r.GetInt(SF_WARIMASHI_RITSU);
    x.m_dGendogaku = r.GetAmount(SF_WARIMASHI_GENDOGAKU);
    return x;
}

void ApplyWarimashi(CSisanWorkRecord &work, const CWarimashiExchange &x)
{
    put(work, SF_WARIMASHI_SYUBETSU, whole(x.m_dSyubetsu));
    put(work, SF_WARIMASHI_JOUKOU, whole(x.m_dJoukou));
    put(work, SF_WARIMASHI_KOU, whole(x.m_dKou));
    put(work, SF_WARIMASHI_RITSU, whole(x.m_dRitsu));
    put(work, SF_WARIMASHI_GENDOGAKU, whole(x.m_dGendogaku));
    // MakeWarimashi does not load this amount; it is whatever the accepted dialog left in the
    // exchange.
    put(work, SF_WARIMASHI_TOKUBETSU_SYOUKYAKUGAKU, whole(x.m_dSyoukyakugaku));
}

// onInheritance tests this first and returns without a message when it is false, also when a
// failed registration check asked for the input.
bool OffersInheritance(const CSisanWorkRecord &work)
{
    return AppData().m_companyInfo.kojinFlag != 0 && acquiredInPeriod(work.GetWorkRecord());
}

CSouzokuExchange MakeSouzoku(const CSisanWorkRecord &work)
{
    const CSisanData &r = work.GetWorkRecord();
    CSouzokuExchange x;
    x.m_dKisyuBoka = r.GetAmount(SF_KISYU_BOKA);
    x.m_dKaiteiSyutokuKagaku = r.GetAmount(SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU);
    const int category = GetFormulaCategory(r);
    // Categories 4, 5 and 6 set the flag; 3 or 7 leaves it false.
    x.m_bKaiteiInput = category >= 4 && category <= 6;
    return x;
}

void ApplySouzoku(CSisanWorkRecord &work, const CSouzokuExchange &x)
{
    // Written whether or not m_bKaiteiInput was set: an amount the dialog left alone goes back as
    // MakeSouzoku loaded it, rounded to a whole number.
    put(work, SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU, whole(x.m_dKaiteiSyutokuKagaku));
    put(work, SF_KISYU_BOKA, whole(x.m_dKisyuBoka));
}
