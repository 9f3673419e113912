// SPDX-License-Identifier: GPL-3.0-or-later
#include "assetdialog/SisanJobaikyaku.h"

#include <cstdlib>

#include "assets/AssetEnums.h"
#include "session/DateHelpers.h"

// A lump-sum asset disposed of as a whole gets the sale as its only reason; a part disposal
// ignores ikkatsu. yuushiZumi only drops the in-place disposal.
QList<int> JobaikyakuReasons(bool ichibu, bool ikkatsu, bool yuushiZumi)
{
    constexpr int kJokyaku = int(GensyouRiyuu::Jyokyaku);
    constexpr int kBaikyaku = int(GensyouRiyuu::Baikyaku);
    constexpr int kYuushi = int(GensyouRiyuu::Yuushi);
    constexpr int kSonota = int(GensyouRiyuu::Sonota);
    QList<int> reasons;
    if (ichibu || !ikkatsu)
        reasons.append(kJokyaku);
    reasons.append(kBaikyaku);
    if (ichibu || !ikkatsu) {
        if (!yuushiZumi)
            reasons.append(kYuushi);
        reasons.append(kSonota);
    }
    return reasons;
}

int EarliestDecreaseDate(int fiscalStart, int fiscalEnd)
{
    // For a period from 20240401 to 20250331 the first 1 January is 20250101, and 20250101 - 9999
    // = 20240102. A period starting on 1 January uses that very day.
    const int j = fiscalStart % 10000 == 101 ? fiscalStart : (fiscalStart / 10000 + 1) * 10000 + 101;
    return j > fiscalEnd ? -1 : j - 9999;
}

QString CheckJobaikyaku(const JobaikyakuInputs &in)
{
    QString message;
    if (in.reason < 0)
        message = QStringLiteral("減少理由が選択されていません\n(11660-1)");
    const int earliest = EarliestDecreaseDate(in.fiscalStart, in.fiscalEnd);
    if (earliest != -1 && in.date < earliest)
        message = QStringLiteral("減少年月日は計算期間内にしてください\n(11660-2)");
    if (in.date < in.syutokuDate)
        message = QStringLiteral("減少年月日が取得日より古い日付です\n(11660-3)");
    const int year = in.date / 10000;
    const int month = in.date / 100 % 100;
    const int day = in.date % 100;
    // The month is tested before GetDaysInMonth() is called with it. An invalid date of -1 divides
    // down to month 0 and is caught here.
    if (year < 0 || month < 1 || month > 12 || day < 1 || day > GetDaysInMonth(year, month) ||
        in.date > in.fiscalEnd)
        message = QStringLiteral("日付が不正です\n(11660-4)");
    if (in.quantityEnabled) {
        QString q = in.quantityText;
        // atof() stops at a comma, so "1,200" would otherwise count as 1. The conversion to int
        // drops decimals: 2.9 is compared as 2.
        q.remove(QLatin1Char(','));
        if (q.trimmed().isEmpty())
            message = QStringLiteral("数量が指定されていません\n(11660-5)");
        else if (int(std::atof(q.trimmed().toLatin1().constData())) > in.zentaiSuuryou)
            message = QStringLiteral("一部除却の場合の数量は全体以下を指定してください\n(11660-6)");
    }
    if (in.calcRowVisible && !in.suruChecked && !in.shinaiChecked)
        message = QStringLiteral("減少資産償却費計算を指定してください\n(11660-7)");
    if (in.amountText.isEmpty())
        message = QStringLiteral("売却金額を指定してください\n(11660-8)");
    return message;
}
