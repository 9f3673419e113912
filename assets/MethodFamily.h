// SPDX-License-Identifier: GPL-3.0-or-later
// Which methods an asset's acquisition date allows, and the assets of a
// register whose stored figures were worked under another family of
// methods than the date gives.
#pragma once

#include <vector>

#include <QString>

class CSisanData;
class CSisanDataList;
class CKamokuAttributeList;
class CTaiyounensuuData;

// 250 % 定率法 (別表第九) is for what was acquired from 2007-04-01 to
// 2012-03-31 (減価償却資産の耐用年数等に関する省令 別表第九, 法人税法施行令
// 第48条の2). What is acquired later takes 200 % (別表第十), except in the
// transition of the 平成23年12月 revision (平成23年政令第379号 附則): a
// corporation whose year spans 2012-04-01 may keep 250 % for what it
// acquires to that year's end, a sole proprietor for what he acquires to
// 2012-12-31. teiritsu200Start is the first acquisition date that takes
// 200 % alone (CBaseSettingData::GetTeiritsu200StartDate). An asset acquired
// earlier may take 200 % too (moved by notice under the same 附則).
bool IsTeiritsu250Allowed(int acquired, int teiritsu200Start);

// Whether a kind (種類, the code of the useful-life tables) acquired on a
// date may take 定率法. The statute leaves some kinds 定額法 alone from a
// date on (法人税法施行令 第48条 第1項 第1号 ロ, 第48条の2 第1項 第1号 ロ;
// 所得税法施行令 第120条 第1項 第1号 ロ, 第120条の2 第1項 第1号 ロ): a 建物
// acquired from 1998-04-01 (旧定額法 to 2007-03-31, 定額法 from then on), a
// 建物附属設備 or 構築物 acquired from 2016-04-01; and the 無形固定資産 and
// 生物 whenever acquired (第48条 第1項 第4号, 第48条の2 第1項 第4号; 第120条
// 第1項 第4号, 第120条の2 第1項 第4号): the kinds of 別表第三 and 別表第四 and
// 別表第六's ソフトウエア. Any other kind, and a kind not known, may take it.
bool IsDecliningAllowed(int kindCode, int acquired);

// The method (and 定率法 kind) the statute gives an asset in place of the
// one it holds, when its kind and acquisition date do not allow that one
// (IsDecliningAllowed; 250 % after IsTeiritsu250Allowed): 定額法 for a
// 定率法 its kind does not allow, 200 % for a 250 % its date does not. False
// when what it holds is allowed. teiritsu200Start as for IsTeiritsu250Allowed.
bool StatuteMethodInstead(const CSisanData &asset, int teiritsu200Start, int *method, int *teiritsuKind);

// The asset's stored method is one its kind and acquisition date allow,
// under the open company's basic settings.
bool IsMethodAllowedByDate(const CSisanData &asset);

// The message of a stored 250 % the date does not allow.
QString MethodNotAllowedText();

// The message of a 定率法 the kind and the acquisition date do not allow.
QString DecliningNotAllowedText(int kindCode, int acquired);

struct MethodFamilyChange {
    int code = -1;
    QString name;
    QString stored;  // the method its stored figures were worked under
    QString statute; // the method its acquisition date gives, as a recalculation computes it
    // The method and 定率法 kind a recalculation gives it (method -1: the
    // one it holds, worked from its acquisition date).
    int method = -1;
    int teiritsuKind = 0;
};

// The assets of list whose stored figures do not follow the method their
// acquisition date gives: a corporation's asset that was worked by its
// 供用年月日 across 2007-04-01 (2008-04-01 for a lease) and whose method or
// the figures that method gives would change by a recalculation, and any
// asset holding a method its kind and date do not allow
// (StatuteMethodInstead).
std::vector<MethodFamilyChange> FindMethodFamilyChanges(const CSisanDataList &list,
                                                        CKamokuAttributeList *attributes,
                                                        CTaiyounensuuData *lifeData);

// Each named asset of list given the method named for it (kept as chosen,
// as if the user had chosen it) and recomputed from its acquisition date
// on, so that a recalculation of the register (which starts at a later
// field) gives it the figures of the method it names.
void RecalcMethodFamilyChanges(CSisanDataList &list, const std::vector<MethodFamilyChange> &changes,
                               CKamokuAttributeList *attributes, CTaiyounensuuData *lifeData);

// One message naming them; empty when there are none.
QString MethodFamilyChangeText(const std::vector<MethodFamilyChange> &changes, bool recalculated);

// Shows MethodFamilyChangeText once when there is anything to name.
void TellMethodFamilyChanges(const std::vector<MethodFamilyChange> &changes, bool recalculated);
