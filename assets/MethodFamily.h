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

// The asset's stored method is one its acquisition date allows, under the
// open company's basic settings.
bool IsMethodAllowedByDate(const CSisanData &asset);

// The message of a stored method the date does not allow.
QString MethodNotAllowedText();

struct MethodFamilyChange {
    int code = -1;
    QString name;
    QString stored;  // the method its stored figures were worked under
    QString statute; // the method its acquisition date gives
};

// The assets of list whose stored figures do not follow the method their
// acquisition date gives: a corporation's asset that was worked by its
// 供用年月日 across 2007-04-01 (2008-04-01 for a lease) and whose
// recalculation would change it, and any asset holding 250 % 定率法 its
// date does not allow.
std::vector<MethodFamilyChange> FindMethodFamilyChanges(const CSisanDataList &list,
                                                        CKamokuAttributeList *attributes,
                                                        CTaiyounensuuData *lifeData);

// Each named asset of list recomputed from its acquisition date on, so
// that a recalculation of the register (which starts at a later field)
// gives it the figures of the method its date gives.
void RecalcMethodFamilyChanges(CSisanDataList &list, const std::vector<MethodFamilyChange> &changes,
                               CKamokuAttributeList *attributes, CTaiyounensuuData *lifeData);

// One message naming them; empty when there are none.
QString MethodFamilyChangeText(const std::vector<MethodFamilyChange> &changes, bool recalculated);

// Shows MethodFamilyChangeText once when there is anything to name.
void TellMethodFamilyChanges(const std::vector<MethodFamilyChange> &changes, bool recalculated);
