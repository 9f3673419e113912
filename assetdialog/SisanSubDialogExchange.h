// SPDX-License-Identifier: GPL-3.0-or-later
// The four depreciation sub-dialogs of the asset dialog without widgets:
// their exchange fields, what the asset dialog hands to each from its work
// record, and where the results go (the work record, recalculated through
// the engine). The dialogs (TVRSisanPropertySubDialogs.h) derive from the
// exchange structs.
#pragma once

class CKamokuAttributeList;
class CSisanWorkRecord;
class CTaiyounensuuData;

// 定率法判定計算 (display only).
struct CTeiritsuHanteiExchange {
    double m_dTyouseimaeSyoukyakugaku = 0; // 調整前償却額, whole yen
    int m_nHosyouRitsu = 0;                // 保証率 in hundred-thousandths
    double m_dSyoukyakuHosyougaku = 0;     // 償却保証額, whole yen
    int m_nSyoukyakuRitsu = 0;             // 償却率 in thousandths
};

// 中古資産耐用年数見積.
struct CTyuukoMitsumoriExchange {
    static constexpr double kLifeElapsed = 99999999; // 耐用年数経過済み
    double m_dKeikaTsukisuu = 0;
    double m_dKeisanmaeTaiyounensuu = 0;
    double m_dSihonFlag = 0;
    double m_dSyutokuKagaku = 0;
    double m_dSihontekiSisyutsu = 0;
    double m_dSaisyutokuKagaku = 0;
};

// 割増・特別入力.
struct CWarimashiExchange {
    double m_dJougengaku = 0;
    double m_dTokubetsuKiso = 0;
    double m_dWarimashiKiso = 0;
    double m_dSyubetsu = 0; // 1 割増償却, 0 特別償却
    double m_dJoukou = 0;   // article + 10000 x the branch after 条の
    double m_dKou = 0;
    double m_dRitsu = 0;
    double m_dGendogaku = 0;
    double m_dSyoukyakugaku = 0;
};

// 未償却残高入力.
struct CSouzokuExchange {
    double m_dKisyuBoka = 0;
    double m_dKaiteiSyutokuKagaku = 0;
    bool m_bKaiteiInput = false;
};

// The used-asset life the engine estimates for a legal life and the
// elapsed months (kLifeElapsed: the whole life elapsed), with the capital
// expenditure rules when sihonFlag is 1.
int EstimateTyuukoLife(const CTyuukoMitsumoriExchange &x);

// The engine the exchanges recalculate with.
struct SisanSubDialogWorld {
    CKamokuAttributeList *attrs = nullptr;
    CTaiyounensuuData *life = nullptr;
};

CTeiritsuHanteiExchange MakeTeiritsuHantei(const CSisanWorkRecord &work);

CTyuukoMitsumoriExchange MakeTyuukoMitsumori(const CSisanWorkRecord &work, const SisanSubDialogWorld &world);
// IDOK: fields 84-87 take the inputs; the useful life follows unless typed.
void ApplyTyuukoMitsumori(CSisanWorkRecord &work, const CTyuukoMitsumoriExchange &x,
                          const SisanSubDialogWorld &world);

CWarimashiExchange MakeWarimashi(const CSisanWorkRecord &work);
// IDOK: fields 88-92 take the inputs, 割増・特別償却額 (65) the amount.
void ApplyWarimashi(CSisanWorkRecord &work, const CWarimashiExchange &x);

// F5 opens the input: a sole proprietor's asset acquired in the period.
bool OffersInheritance(const CSisanWorkRecord &work);
CSouzokuExchange MakeSouzoku(const CSisanWorkRecord &work);
// IDOK: 定率法改定取得価額 (20), then 期首帳簿価額 (55).
void ApplySouzoku(CSisanWorkRecord &work, const CSouzokuExchange &x);
