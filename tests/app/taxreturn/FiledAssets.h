// SPDX-License-Identifier: GPL-3.0-or-later
// A company's depreciable-asset return made ready in the open company: a
// municipality registered and assets filed to it.
#pragma once

#include <gtest/gtest.h>

#include <QString>

#include "assets/SisanData.h"
#include "assets/SisanDataList.h"
#include "taxreturn/SZeiRecords.h"

// 千代田区 (prefecture 13, city 113101, its office 213101) registered with
// every code mode 0; its id into *id. Call it through
// ASSERT_NO_FATAL_FAILURE.
inline void RegisterChiyoda(int *id)
{
    CShiTyouSonList munis;
    ASSERT_TRUE(munis.Load());
    CShiTyouSonData *e = munis.CreateEntry();
    ASSERT_NE(e, nullptr);
    e->prefNodeId = 13;
    e->cityNodeId = 113101;
    e->officeNodeId = 213101;
    e->assetCodeMode = e->cancelCodeMode = e->partialMode = e->nameMode = 0;
    *id = e->id;
    ASSERT_TRUE(munis.Save());
}

// An asset of one piece acquired and put to use on date, filed to
// municipality muni as an acquisition of this year of the return's asset
// kind (1-6), 5 years, under its own code and name.
inline CSisanData *AddFiledAsset(CSisanDataList &list, int code, const QString &name, int date, double cost,
                                 int muni, int kind)
{
    CSisanData *a = list.AddNewWithFreeSeq();
    a->SetInt(SF_SISAN_CODE, code);
    a->SetText(SF_SISAN_MEI, name);
    for (int field : {SF_SYUTOKU_DATE, SF_KYOUYOU_DATE, SF_KYOUYOU_KANOU_DATE})
        a->SetInt(field, date);
    a->SetInt(SF_SUURYOU, 1);
    a->SetAmount(SF_SYUTOKU_KAGAKU, cost);
    a->SetAmount(SF_SZEI_SYUTOKU_KAGAKU, cost);
    for (int none : {SF_JOBAIKYAKU_MOTO_CODE, SF_GENSYOU_DATE, SF_IDOU_DATE, SF_IDOU_SHITYOUSON})
        a->SetInt(none, -1);
    a->SetInt(SF_GENSYOU_RIYUU, 0);
    a->SetInt(SF_SHINKOKU_SHITYOUSON, muni);
    a->SetInt(SF_SZEI_SISAN_SYURUI, kind);
    a->SetText(SF_SZEI_SISAN_CODE_1, QString::number(code));
    a->SetText(SF_SZEI_SISAN_MEI, name);
    a->SetInt(SF_SZEI_TAIYOUNENSUU, 5);
    a->SetInt(SF_ZOUKA_JIYUU, 1);
    a->SetInt(SF_GENSYOU_JIYUU, 0);
    return a;
}
