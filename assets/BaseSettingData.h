// SPDX-License-Identifier: GPL-3.0-or-later
// The company's depreciation basic settings (減価償却基本設定): rounding of
// depreciation amounts and residual values, months of the current and five
// past fiscal periods, the sole proprietor's statement options, the start of
// the 200% declining-balance rates and the two 定額法 switches. One row of
// table 基本設定; a write replaces that row inside one transaction.
#pragma once

#include <QString>

#include "platform/dao/DaoLoadCheck.h"

class CBaseSettingData
{
public:
    int TVQVersion = 103;
    int HasuuSyoukyakugaku = 0;
    int HasuuZanzonkagaku = 0;
    int Tyuusyoukigyou = 1;
    int Syougakusisansyoukyaku10to20 = 0;
    int Syougakusisansyoukyaku10to30 = 0;
    int Ikkatsusyoukyaku = 0;
    int Kaikeikikan = 12;
    int KaikeikikanOWF = 0;
    int KanendoKaikeikikan00 = -1;
    int KanendoKaikeikikan01 = -1;
    int KanendoKaikeikikan10 = -1;
    int KanendoKaikeikikan11 = -1;
    int KanendoKaikeikikan20 = -1;
    int KanendoKaikeikikan21 = -1;
    int KanendoKaikeikikan30 = -1;
    int KanendoKaikeikikan31 = -1;
    int KanendoKaikeikikan40 = -1;
    int KanendoKaikeikikan41 = -1;
    int KojinKessanSyuukei = 0;
    int KojinKessanJunjo = 0;
    int TeiritsuTekiyou = 1;
    int TeiritsuKaishibi = -1;
    int TeigakuForceSet = 1;
    int EigyoukenForceSet = 1;

    static const QString kTableName; // 基本設定
    static constexpr int kCurrentVersion = 103;

    // path: a company file, or empty for the open company.
    bool Read(const QString &path = QString());
    // Refused (with the message) after a Read that failed: the defaults it
    // left would replace the stored settings.
    bool Write(const QString &path = QString()) const;
    bool SetDefaults();
    int Compare(const CBaseSettingData &other) const;
    bool ResetPeriodAndSave();

    // The first acquisition date that takes 200 % alone: 2012-04-01, or
    // under the transition (TeiritsuTekiyou 1) the adoption date, never
    // later than the transition reaches (LatestTeiritsu200Start).
    int GetTeiritsu200StartDate() const;
    double RoundSyoukyakugaku(double amount) const;
    double RoundZanzonkagaku(double amount) const;

    // 0 切り捨て floor, 1 切り上げ ceil, otherwise 四捨五入 floor(x + 0.5).
    static double RoundByHasuu(double amount, int hasuu);
    // The first day of the 200% rates (平成23年度 改正) for a fiscal year
    // starting at fiscalStart: 20120401, 2013mmdd for a start from 1 January
    // to 31 March, 2012mmdd for 2 April to 31 December; -1 otherwise.
    static int DeriveTeiritsu200Start(int fiscalStart);
    // The latest first day of the 200 % rates the transition of 平成23年
    // 政令第379号 allows: 250 % for what a corporation acquires to the end of
    // its year that spans 2012-04-01, which started by 2012-03-31 and so
    // ends by 2013-03-30; for what a sole proprietor acquires to 2012-12-31.
    static int LatestTeiritsu200Start(bool kojin);
    // Months of the period from start to end (yyyymmdd); -1 for invalid dates.
    static int CountMonthsInPeriod(int start, int end);

private:
    void reinitialise();

    DaoLoadCheck m_load;
};
