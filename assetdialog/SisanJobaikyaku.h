// SPDX-License-Identifier: GPL-3.0-or-later
// The sale and disposal dialog's exchange and rules without widgets: what
// the asset dialog hands in and reads back, the reasons offered for whole
// or part, the earliest decrease date and the checks of its OK button.
#pragma once

#include <QList>
#include <QString>

// The exchange fields of the sale and disposal dialog.
struct CJobaikyakuExchange {
    QString m_strSisanCode;
    QString m_strSisanName;
    int m_nZentaiSuuryou = 0;
    int m_nSyutokuDate = -1;
    bool m_bIkkatsu = false;    // 一括償却: only a sale of the whole
    bool m_bYuushiZumi = false; // disposed of in place in an earlier period
    int m_bIchibu = 0;          // 0 全部, 1 一部
    int m_nGenshouRiyuu = -1;   // 1 除却, 2 売却, 4 有姿除却, 5 その他; -1 none
    int m_nSuuryou = 1;
    double m_dKingaku = 0;
    // In: 0 preselects する, anything else しない. Out: 1 する (this
    // period's depreciation of the decreased asset is computed), 0 しない.
    int m_nSyoukyakuKeisan = 1;
    int m_nGenshouDate = -1;
};

// The reasons listed for whole (ichibu false) or part, in list order.
QList<int> JobaikyakuReasons(bool ichibu, bool ikkatsu, bool yuushiZumi);

// The earliest decrease date of a fiscal period: 2 January of the year
// before the first 1 January inside it (J - 9999); -1 when the period holds
// no 1 January (no lower bound).
int EarliestDecreaseDate(int fiscalStart, int fiscalEnd);

// What the OK button reads from the controls.
struct JobaikyakuInputs {
    int reason = -1;       // item data of the selected reason, -1 none
    int date = -1;         // the date control's date when valid, else -1
    int syutokuDate = -1;
    int fiscalStart = 0;
    int fiscalEnd = 0;
    bool quantityEnabled = false; // 一部
    QString quantityText;
    int zentaiSuuryou = 0;
    bool calcRowVisible = true;
    bool suruChecked = false;
    bool shinaiChecked = false;
    QString amountText;
};

// The message of the LAST failing check (every failing check replaces the
// one before), empty when all pass.
QString CheckJobaikyaku(const JobaikyakuInputs &in);
