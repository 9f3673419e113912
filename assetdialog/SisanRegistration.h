// SPDX-License-Identifier: GPL-3.0-or-later
// Registering the asset of the asset dialog (F12): the checks, the tax-
// return question, the rights check, then the record, the register, the
// asset-code link and the change log written as one change of the company
// file. A failure anywhere rolls the file back, puts the record back as it
// was and leaves the dialog holding its changes; exactly one error is shown
// (the failing step's own). Display-free: the dialog shows the result.
#pragma once

#include <functional>

#include "assetdialog/SisanValidation.h"

class CSisanData;
class CSisanDataList;
class CSisanWorkRecord;

// m_nEditMode of the asset dialog.
enum SisanEditMode : int {
    kSisanEditExisting = 0,
    kSisanEditNewAssets = 1,
    kSisanEditCapitalExpenditure = 2,
};

enum class SisanRegisterOutcome {
    Invalid,    // a check failed: its message was shown
    Declined,   // いいえ to the tax-return question
    Refused,    // the user's group may not add or change assets
    Failed,     // the file is as it was, the record too
    Registered, // saved, linked and logged
};

struct SisanRegisterResult {
    SisanRegisterOutcome outcome = SisanRegisterOutcome::Failed;
    int focusField = -1; // Invalid: the field to focus
    // Invalid on a sole proprietor's 定率法改定取得価額: the dialog opens
    // the undepreciated-balance input (F5) after the message.
    bool openInheritance = false;
};

// Every value of src into dst, the manual marks and the 定率法 kind too.
void CopyWholeRecord(const CSisanData &src, CSisanData &dst);

// A new asset at the end of the list with a free sequence number and the
// smallest free asset code (new-asset entry, capital expenditure).
CSisanData *AddSisanPlaceholder(CSisanDataList &list);
// Takes an unregistered placeholder out of the list again; false when the
// record is not (or no longer) in it.
bool RemoveSisanPlaceholder(CSisanDataList &list, const CSisanData *record);

// The rights check of writing the register in a mode: adding for a new
// asset or a capital expenditure, changing otherwise.
bool MayWriteSisan(int mode);

// Runs body inside one transaction of the open company's file; every load
// and save in it shares that connection. Commits when body returns true,
// rolls back otherwise or when the engine fails (its error shown then).
bool RunInCompanyTransaction(const std::function<bool()> &body);

// F12 with changes: validates the snapshot, asks the tax-return question,
// checks the right, stores the work record into record (an element of
// list) and writes register, link and log in one transaction.
SisanRegisterResult RegisterSisan(CSisanDataList &list, CSisanData &record, const CSisanWorkRecord &work, int mode,
                                  const SisanCellSnapshot &cells, const SisanValidationContext &ctx);
