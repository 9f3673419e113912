// SPDX-License-Identifier: GPL-3.0-or-later
// Gathers the values of one municipality's eLTAX file into its value
// record: the company's particulars, the export dialog's inputs, the
// return's header items and its asset rows with their totals. Values are
// not checked here (the element rules report them with their source
// texts); only a return without its municipality or an all-asset return
// whose rows do not add up to its total is refused.
#pragma once

#include <array>

#include <QString>

#include "taxreturn/ScsTree.h"

class CImmLib;
class CSZeiEltaxValues;
class CSZeiShinkokusyoData;

// What the export dialog passes for every municipality.
struct EltaxDialogInputs {
    QString repZip; // hyphens removed
    QString repAddress, repAddressKana;
    QString repTel1, repTel2, repTel3;
    QString userId, agentUserId;
    bool hasAgent = false;
};

// What the collection reads of the open company.
struct EltaxCompanyInputs {
    bool individual = false;
    QString nameKana, name;
    int periodStart = 0, periodEnd = 0;
    // Common settings, return-address group: postal code, address, the
    // three telephone parts.
    QString taxZip, taxAddress, taxTel1, taxTel2, taxTel3;
    // The number the file may carry (empty for a sole proprietor whose
    // numbers are hidden).
    QString companyNumber;
    qint64 now = 0;
};

enum EltaxCollectResult { EltaxCollected = 0, EltaxNoMunicipality = -1, EltaxTotalMismatch = -3 };

// assetCounts: the declared assets of the return's municipality on the
// assessment date by asset-tax kind (k 0-5) and in all (k 6).
int CollectEltaxValues(CSZeiEltaxValues &values, const CImmLib *kana, const EltaxDialogInputs &inputs,
                       const EltaxCompanyInputs &company, const CSZeiShinkokusyoData &ret,
                       const CScsNodeArray *roots, const std::array<int, 7> &assetCounts);

// The company's side read from the open session.
EltaxCompanyInputs EltaxCompanyFromSession();
