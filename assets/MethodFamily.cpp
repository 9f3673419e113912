// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/MethodFamily.h"

#include <algorithm>

#include "assets/AssetEnums.h"
#include "assets/BaseSettingData.h"
#include "assets/SisanData.h"
#include "assets/SisanDataList.h"
#include "assets/SisanFieldDefs.h"
#include "assets/SyoukyakuRitsu.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"

namespace {

// The first acquisition date of 別表第十 (200 % 定率法).
constexpr int kFirstAcquisitionOf200 = 20120401;

bool sameStoredFigures(const CSisanData &a, const CSisanData &b)
{
    for (int f = 0; f < CSisanData::kFieldCount; ++f) {
        switch (CSisanData::GetFieldKind(f)) {
        case SisanValueKind::None:
            break;
        case SisanValueKind::Text:
            if (a.GetText(f) != b.GetText(f))
                return false;
            break;
        case SisanValueKind::Date:
        case SisanValueKind::Rate:
        case SisanValueKind::Int:
            if (a.GetInt(f) != b.GetInt(f))
                return false;
            break;
        case SisanValueKind::TwoAmount:
            if (a.GetChinpuka(f) != b.GetChinpuka(f))
                return false;
            [[fallthrough]];
        case SisanValueKind::Amount:
        case SisanValueKind::TaxEval:
            if (a.GetAmount(f) != b.GetAmount(f))
                return false;
            break;
        }
    }
    return true;
}

} // namespace

bool IsTeiritsu250Allowed(int acquired, int teiritsu200Start)
{
    return acquired < std::max(kFirstAcquisitionOf200, teiritsu200Start);
}

bool IsMethodAllowedByDate(const CSisanData &asset)
{
    if (asset.GetInt(SF_SYOUKYAKU_HOUHOU) != int(SyoukyakuHouhou::Teiritsu) || asset.GetTeiritsuSyubetsu() != 250)
        return true;
    const int acquired = asset.GetInt(SF_SYUTOKU_DATE);
    // Before 2007-04-01 it is 旧定率法, whatever the kind says.
    if (acquired == -1 || acquired <= 20070331)
        return true;
    return IsTeiritsu250Allowed(acquired, AppData().kihonSettei().GetTeiritsu200StartDate());
}

QString MethodNotAllowedText()
{
    return QStringLiteral("取得年月日が250定率法の適用期間の後です\n200定率法を選択してください");
}

std::vector<MethodFamilyChange> FindMethodFamilyChanges(const CSisanDataList &list,
                                                        CKamokuAttributeList *attributes,
                                                        CTaiyounensuuData *lifeData)
{
    std::vector<MethodFamilyChange> out;
    const bool corporation = AppData().m_companyInfo.kojinFlag == 0;
    for (int i = 0; i < list.GetCount(); ++i) {
        const CSisanData &a = *list.GetAt(i);
        const int method = a.GetInt(SF_SYOUKYAKU_HOUHOU);
        const int kind = a.GetTeiritsuSyubetsu();
        const int acquired = a.GetInt(SF_SYUTOKU_DATE);
        const QString statute = GetSyoukyakuHouhouName(method, acquired, kind);
        MethodFamilyChange change{a.GetInt(SF_SISAN_CODE), a.GetText(SF_SISAN_MEI), QString(), statute};
        if (!IsMethodAllowedByDate(a)) {
            change.stored = statute;
            change.statute = GetSyoukyakuHouhouName(method, acquired, 200);
            out.push_back(change);
            continue;
        }
        if (!corporation)
            continue;
        const QString byService = GetSyoukyakuHouhouName(method, a.GetInt(SF_KYOUYOU_DATE), kind);
        if (byService == statute)
            continue;
        // Worked by the date of first use; named only while a recalculation
        // would still change what is stored.
        CSisanData copy;
        copy.CopyFrom(a);
        copy.SetOwner(a.GetOwner());
        copy.SetTeiritsuSyubetsu(kind);
        for (int f = 0; f < CSisanData::kFieldCount; ++f)
            if (CSisanData::HasFieldFlag(f))
                copy.SetFieldFlag(f, a.GetFieldFlag(f));
        // From the date that decides the family on, as the recalculation
        // that applies it does (RecalcMethodFamilyChanges).
        copy.RecalcAfterChange(SF_SYUTOKU_DATE, attributes, lifeData);
        if (sameStoredFigures(copy, a))
            continue;
        change.stored = byService;
        out.push_back(change);
    }
    return out;
}

void RecalcMethodFamilyChanges(CSisanDataList &list, const std::vector<MethodFamilyChange> &changes,
                               CKamokuAttributeList *attributes, CTaiyounensuuData *lifeData)
{
    for (const MethodFamilyChange &c : changes)
        if (CSisanData *a = list.FindByCode(c.code))
            a->RecalcAfterChange(SF_SYUTOKU_DATE, attributes, lifeData);
}

QString MethodFamilyChangeText(const std::vector<MethodFamilyChange> &changes, bool recalculated)
{
    if (changes.empty())
        return QString();
    QString text = recalculated
                       ? QStringLiteral("次の資産は、取得年月日による法令の償却方法で再計算しました。\n")
                       : QStringLiteral("次の資産は、登録されている金額が取得年月日による法令の償却方法と異なります。\n"
                                        "再計算すると法令の償却方法で計算します。\n");
    for (const MethodFamilyChange &c : changes)
        text += QStringLiteral("\n%1 %2：%3 → %4").arg(c.code).arg(c.name, c.stored, c.statute);
    return text;
}

void TellMethodFamilyChanges(const std::vector<MethodFamilyChange> &changes, bool recalculated)
{
    const QString text = MethodFamilyChangeText(changes, recalculated);
    if (!text.isEmpty())
        TvrMessageBox(text, QString(), MB_OK | MB_ICONINFORMATION);
}
