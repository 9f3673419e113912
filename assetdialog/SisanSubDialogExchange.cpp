// SPDX-License-Identifier: GPL-3.0-or-later
#include "assetdialog/SisanSubDialogExchange.h"

#include "assetdialog/SisanFieldVisibility.h"
#include "assetdialog/SisanRegistration.h"
#include "assetdialog/SisanWorkRecord.h"
#include "assets/BaseSettingData.h"
#include "assets/SisanEngine.h" // the used-asset estimate and the legal life of the kind
#include "assets/SyoukyakuRitsu.h"
#include "session/AppData.h"

namespace {

QString whole(double v)
{
    return QString::number(v, 'f', 0);
}

// Puts a value into a field as a committed edit that keeps its manual mark.
void put(CSisanWorkRecord &work, int field, const QString &text)
{
    work.OnFieldChanged(field, text, work.IsManual(field));
}

bool acquiredInPeriod(const CSisanData &r)
{
    const CompanyInfo &info = AppData().m_companyInfo;
    const int date = r.GetInt(4);
    return date != -1 && date >= info.periodStart && date <= info.periodEnd;
}

} // namespace

int EstimateTyuukoLife(const CTyuukoMitsumoriExchange &x)
{
    CSisanData r;
    r.SetInt(84, int(x.m_dKeikaTsukisuu));
    r.SetInt(85, int(x.m_dSihonFlag));
    r.SetAmount(7, x.m_dSyutokuKagaku);
    r.SetAmount(86, x.m_dSihontekiSisyutsu);
    r.SetAmount(87, x.m_dSaisyutokuKagaku);
    return SisanEngine::EstimateUsedLife(r, int(x.m_dKeisanmaeTaiyounensuu));
}

CTeiritsuHanteiExchange MakeTeiritsuHantei(const CSisanWorkRecord &work)
{
    const CSisanData &r = work.GetWorkRecord();
    CTeiritsuHanteiExchange x;
    x.m_nSyoukyakuRitsu = r.GetInt(19);
    x.m_dTyouseimaeSyoukyakugaku = double(x.m_nSyoukyakuRitsu) * r.GetAmount(59) / 1000;
    const int life = r.GetInt(16);
    if (life >= 2 && life <= 100)
        x.m_nHosyouRitsu =
            r.GetTeiritsuSyubetsu() == 250 ? GetTeiritsu250HosyouRate(life) : GetTeiritsu200HosyouRate(life);
    x.m_dSyoukyakuHosyougaku = AppData().kihonSettei().RoundSyoukyakugaku(r.GetSyoukyakuHosyougaku());
    return x;
}

CTyuukoMitsumoriExchange MakeTyuukoMitsumori(const CSisanWorkRecord &work, const SisanSubDialogWorld &world)
{
    const CSisanData &r = work.GetWorkRecord();
    CTyuukoMitsumoriExchange x;
    x.m_dKeikaTsukisuu = r.GetInt(84);
    x.m_dSihonFlag = r.GetInt(85);
    x.m_dSyutokuKagaku = r.GetAmount(7);
    x.m_dSihontekiSisyutsu = r.GetAmount(86);
    x.m_dSaisyutokuKagaku = r.GetAmount(87);
    const int legal = SisanEngine::LegalLifeOfCodes(r, SisanEngine::MakeContext(world.attrs, world.life));
    x.m_dKeisanmaeTaiyounensuu = legal > 0 ? legal : 0;
    return x;
}

void ApplyTyuukoMitsumori(CSisanWorkRecord &work, const CTyuukoMitsumoriExchange &x, const SisanSubDialogWorld &world)
{
    put(work, 84, whole(x.m_dKeikaTsukisuu));
    put(work, 85, whole(x.m_dSihonFlag));
    put(work, 86, whole(x.m_dSihontekiSisyutsu));
    put(work, 87, whole(x.m_dSaisyutokuKagaku));
    // The engine estimates a used asset's life from these; a typed life
    // stays.
    CSisanData estimate;
    CopyWholeRecord(work.GetWorkRecord(), estimate);
    estimate.CalcTyuukoTaiyounensuu(world.attrs, world.life);
    put(work, 16, QString::number(estimate.GetInt(16)));
}

CWarimashiExchange MakeWarimashi(const CSisanWorkRecord &work)
{
    const CSisanData &r = work.GetWorkRecord();
    CWarimashiExchange x;
    const double base = acquiredInPeriod(r) ? r.GetAmount(7) : r.GetAmount(55);
    x.m_dJougengaku = base - r.GetAmount(63) - r.GetAmount(57);
    x.m_dTokubetsuKiso = r.GetAmount(7);
    x.m_dWarimashiKiso = r.GetAmount(60);
    x.m_dSyubetsu = r.GetInt(88);
    x.m_dJoukou = r.GetInt(89);
    x.m_dKou = r.GetInt(90);
    x.m_dRitsu = r.GetInt(91);
    x.m_dGendogaku = r.GetAmount(92);
    return x;
}

void ApplyWarimashi(CSisanWorkRecord &work, const CWarimashiExchange &x)
{
    put(work, 88, whole(x.m_dSyubetsu));
    put(work, 89, whole(x.m_dJoukou));
    put(work, 90, whole(x.m_dKou));
    put(work, 91, whole(x.m_dRitsu));
    put(work, 92, whole(x.m_dGendogaku));
    put(work, 65, whole(x.m_dSyoukyakugaku));
}

bool OffersInheritance(const CSisanWorkRecord &work)
{
    return AppData().m_companyInfo.kojinFlag != 0 && acquiredInPeriod(work.GetWorkRecord());
}

CSouzokuExchange MakeSouzoku(const CSisanWorkRecord &work)
{
    const CSisanData &r = work.GetWorkRecord();
    CSouzokuExchange x;
    x.m_dKisyuBoka = r.GetAmount(55);
    x.m_dKaiteiSyutokuKagaku = r.GetAmount(20);
    const int category = GetFormulaCategory(r);
    x.m_bKaiteiInput = category >= 4 && category <= 6;
    return x;
}

void ApplySouzoku(CSisanWorkRecord &work, const CSouzokuExchange &x)
{
    put(work, 20, whole(x.m_dKaiteiSyutokuKagaku));
    put(work, 55, whole(x.m_dKisyuBoka));
}
