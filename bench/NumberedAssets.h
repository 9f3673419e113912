// SPDX-License-Identifier: GPL-3.0-or-later
// A register of plain assets numbered 1..count on one account, acquired and
// put to use on 1 April of four years in turn, as the registration
// benchmarks work on it.
#pragma once

#include <QString>

#include "EngineWorld.h"
#include "assets/SisanData.h"

inline void AddNumberedAssets(EngineWorld &w, int count, int account)
{
    for (int i = 0; i < count; ++i) {
        CSisanData *a = w.list->AddNew(i + 1);
        a->SetInt(SF_SISAN_CODE, i + 1);
        a->SetText(SF_SISAN_MEI, QStringLiteral("資産%1").arg(i + 1));
        a->SetInt(SF_KANJOU_KAMOKU, account);
        a->SetInt(SF_SYUTOKU_DATE, 20200401 + (i % 4) * 10000);
        a->SetInt(SF_KYOUYOU_DATE, 20200401 + (i % 4) * 10000);
        a->SetInt(SF_SUURYOU, 1);
        a->SetAmount(SF_SYUTOKU_KAGAKU, 100000 + i);
    }
}
