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

// The kinds the statute leaves to straight-line depreciation alone, from
// their first acquisition date on (0: whenever acquired): one row a rule.
// A kind is its table and kind digits of the useful-life codes (別表 ×
// 1,000,000 + 種類 × 10,000), the same in every version of the tables from
// 2008 on; a table alone (種類 digits 0) stands for every kind of it.
struct StraightLineOnly {
    int kind;
    int from;
};
constexpr StraightLineOnly kStraightLineOnly[] = {
    // 「第十三条第八号に掲げる無形固定資産（次号及び第六号に掲げるものを除く。）
    // 及び同条第九号に掲げる生物　定額法」 (第48条の2 第1項 第4号; before
    // 2007-04-01 旧定額法, 第48条 第1項 第4号): no 無形固定資産 and no 生物 ever
    // takes 定率法.
    {3000000, 0}, // 別表第三 無形減価償却資産
    {4000000, 0}, // 別表第四 生物
    {6060000, 0}, // 別表第六 ソフトウエア
    // 「平成十年三月三十一日以前に取得をされた建物」 alone may take 旧定率法
    // (第48条 第1項 第1号 イ); 「イに掲げる建物以外の建物　旧定額法」 (ロ), and
    // from 2007-04-01 「建物を除く」 in 第48条の2 第1項 第1号 イ.
    {1010000, 19980401}, // 別表第一 建物
    // 「平成二十八年三月三十一日以前に取得をされた減価償却資産（建物を除く。）」
    // alone may take 定率法 (第48条の2 第1項 第1号 イ); 「イに掲げる減価償却資産以外
    // の減価償却資産　定額法」 (ロ).
    {1020000, 20160401}, // 別表第一 建物附属設備
    {1030000, 20160401}, // 別表第一 構築物
    {5010000, 20160401}, // 別表第五 構築物
    {6010000, 20160401}, // 別表第六 建物及び建物附属設備
    {6020000, 20160401}, // 別表第六 構築物
};

// The kinds of the tables before the 平成20年 revision (version 0, whose
// codes are numbers in their order, not table and kind), as the kinds of
// the later tables they are: a year of those tables (a corporation's from
// before 2008-04-01, a sole proprietor's to 2008) holds its assets' kinds
// in them, and the statute's rules hold there all the same. The
// 開発研究用 table was 別表第八 then.
struct OldTablesKind {
    int first;
    int last;
    int kind;
};
constexpr OldTablesKind kOldTablesKinds[] = {
    {2, 2, 1010000},       // 建物
    {86, 86, 1020000},     // 建物附属設備
    {109, 109, 1030000},   // 構築物
    {992, 1011, 3000000},  // 別表第三 無形減価償却資産
    {1013, 1013, 6010000}, // 開発研究用 建物及び建物附属設備
    {1015, 1015, 6020000}, // 開発研究用 構築物
    {1024, 1024, 6060000}, // 開発研究用 ソフトウエア
};

// The table-and-kind part of a useful-life code; -1 for none, or a kind of
// the tables before 2008 no rule names.
int tableKind(int code)
{
    if (code < 100000000) {
        for (const OldTablesKind &k : kOldTablesKinds)
            if (code >= k.first && code <= k.last)
                return k.kind;
        return -1;
    }
    return (code % 100000000) / 10000 * 10000;
}

// The rule that leaves the table-and-kind kind to 定額法 on the date;
// null when none does.
const StraightLineOnly *straightLineRule(int kind, int acquired)
{
    for (const StraightLineOnly &rule : kStraightLineOnly) {
        const bool ofKind = rule.kind == kind || (rule.kind % 1000000 == 0 && rule.kind == kind / 1000000 * 1000000);
        if (ofKind && acquired >= rule.from)
            return &rule;
    }
    return nullptr;
}

bool isDeclining(int method)
{
    return method == int(SyoukyakuHouhou::Teiritsu) || method == int(SyoukyakuHouhou::TeigakuKaraTeiritsu);
}

// The fields a method decides: the method itself, its rates, residuals and
// the year's figures it gives. Nothing of a disposal or of what a later
// step (次年度更新) leaves to be filled by the next recalculation.
constexpr int kMethodFields[] = {
    SF_SYOUKYAKU_HOUHOU,
    SF_SYOUKYAKU_RITSU,
    SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU,
    SF_TEIRITSU_KAITEI_SYOUKYAKU_RITSU,
    SF_KAITEI_SYOUKYAKU_RITSU,
    SF_ZANZON_RITSU,
    SF_ZANZON_KAGAKU,
    SF_GENDO_ZANZON_RITSU,
    SF_GENDO_ZANZON_KAGAKU,
    SF_SYOUKYAKU_KISO_KAGAKU,
    SF_SANSYUTSU_SYOUKYAKUGAKU,
    SF_FUTSUU_SYOUKYAKU_GENDOGAKU,
    SF_TOUKI_SYOUKYAKU_GENDOGAKU,
    SF_TOUKI_SYOUKYAKUGAKU,
    SF_KIMATSU_BOKA,
};

bool sameMethodFigures(const CSisanData &a, const CSisanData &b)
{
    if (a.GetTeiritsuSyubetsu() != b.GetTeiritsuSyubetsu())
        return false;
    for (int f : kMethodFields) {
        switch (CSisanData::GetFieldKind(f)) {
        case SisanValueKind::None:
        case SisanValueKind::Text:
            break;
        case SisanValueKind::Date:
        case SisanValueKind::Rate:
        case SisanValueKind::Int:
            if (a.GetInt(f) != b.GetInt(f))
                return false;
            break;
        case SisanValueKind::TwoAmount:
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

bool IsDecliningAllowed(int kindCode, int acquired)
{
    const int kind = tableKind(kindCode);
    if (kind == -1 || acquired == -1)
        return true;
    return !straightLineRule(kind, acquired);
}

bool StatuteMethodInstead(const CSisanData &asset, int teiritsu200Start, int *method, int *teiritsuKind)
{
    const int held = asset.GetInt(SF_SYOUKYAKU_HOUHOU);
    if (!isDeclining(held))
        return false;
    const int acquired = asset.GetInt(SF_SYUTOKU_DATE);
    if (!IsDecliningAllowed(asset.GetInt(SF_SYURUI), acquired)) {
        *method = int(SyoukyakuHouhou::Teigaku);
        *teiritsuKind = asset.GetTeiritsuSyubetsu();
        return true;
    }
    // Before 2007-04-01 it is 旧定率法, whatever the 定率法 kind says.
    if (held != int(SyoukyakuHouhou::Teiritsu) || asset.GetTeiritsuSyubetsu() != 250 || acquired == -1 ||
        acquired <= 20070331 || IsTeiritsu250Allowed(acquired, teiritsu200Start))
        return false;
    *method = held;
    *teiritsuKind = 200;
    return true;
}

bool IsMethodAllowedByDate(const CSisanData &asset)
{
    int method = -1;
    int kind = 0;
    return !StatuteMethodInstead(asset, AppData().kihonSettei().GetTeiritsu200StartDate(), &method, &kind);
}

QString MethodNotAllowedText()
{
    return QStringLiteral("取得年月日が250定率法の適用期間の後です\n200定率法を選択してください");
}

QString DecliningNotAllowedText(int kindCode, int acquired)
{
    // A kind left to 定額法 whenever acquired is not refused for its date.
    const StraightLineOnly *rule = straightLineRule(tableKind(kindCode), acquired);
    return (rule && rule->from == 0 ? QStringLiteral("この種類の資産は定率法を選択できません\n%1を選択してください")
                                    : QStringLiteral("この種類の資産は取得年月日により定率法を選択できません\n%1を選択してください"))
        .arg(GetSyoukyakuHouhouName(int(SyoukyakuHouhou::Teigaku), acquired, 0));
}

std::vector<MethodFamilyChange> FindMethodFamilyChanges(const CSisanDataList &list,
                                                        CKamokuAttributeList *attributes,
                                                        CTaiyounensuuData *lifeData)
{
    std::vector<MethodFamilyChange> out;
    const bool corporation = AppData().m_companyInfo.kojinFlag == 0;
    const int start200 = AppData().kihonSettei().GetTeiritsu200StartDate();
    for (int i = 0; i < list.GetCount(); ++i) {
        const CSisanData &a = *list.GetAt(i);
        const int method = a.GetInt(SF_SYOUKYAKU_HOUHOU);
        const int kind = a.GetTeiritsuSyubetsu();
        const int acquired = a.GetInt(SF_SYUTOKU_DATE);
        const QString statute = GetSyoukyakuHouhouName(method, acquired, kind);
        MethodFamilyChange change{a.GetInt(SF_SISAN_CODE), a.GetText(SF_SISAN_MEI), QString(), statute};
        int lawful = -1;
        int lawfulKind = 0;
        if (StatuteMethodInstead(a, start200, &lawful, &lawfulKind)) {
            change.stored = statute;
            change.statute = GetSyoukyakuHouhouName(lawful, acquired, lawfulKind);
            change.method = lawful;
            change.teiritsuKind = lawfulKind;
            out.push_back(change);
            continue;
        }
        if (!corporation)
            continue;
        const QString byService = GetSyoukyakuHouhouName(method, a.GetInt(SF_KYOUYOU_DATE), kind);
        if (byService == statute)
            continue;
        // Worked by the date of first use; named only while a recalculation
        // would still change its method or the figures the method gives.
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
        if (sameMethodFigures(copy, a))
            continue;
        change.stored = byService;
        // The method the recalculation gives it, which for a method left to
        // the account is the account's as it is now.
        change.statute =
            GetSyoukyakuHouhouName(copy.GetInt(SF_SYOUKYAKU_HOUHOU), acquired, copy.GetTeiritsuSyubetsu());
        out.push_back(change);
    }
    return out;
}

void RecalcMethodFamilyChanges(CSisanDataList &list, const std::vector<MethodFamilyChange> &changes,
                               CKamokuAttributeList *attributes, CTaiyounensuuData *lifeData)
{
    for (const MethodFamilyChange &c : changes) {
        CSisanData *a = list.FindByCode(c.code);
        if (!a)
            continue;
        if (c.method != -1) {
            // What the message says it recalculated with is what it
            // recalculates with, and stays: the formulas leave a chosen
            // method as it is.
            a->SetInt(SF_SYOUKYAKU_HOUHOU, c.method);
            a->SetFieldFlag(SF_SYOUKYAKU_HOUHOU, 1);
            a->SetTeiritsuSyubetsu(c.teiritsuKind);
        }
        a->RecalcAfterChange(SF_SYUTOKU_DATE, attributes, lifeData);
    }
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
