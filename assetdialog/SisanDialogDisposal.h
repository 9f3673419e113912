// SPDX-License-Identifier: GPL-3.0-or-later
// The asset dialog's disposal (F6), its cancellation and the start of a
// capital expenditure (F7), all run on the asset engine: a whole disposal
// and a cancellation change only the dialog's work record (the user
// registers them with F12); a partial disposal splits the asset in the
// register at once and saves and logs both parts in one transaction of the
// company file. Display-free: the dialog reloads its cells from the work
// record afterwards.
#pragma once

#include <QString>

#include "assetdialog/SisanJobaikyaku.h"

class CKamokuAttributeList;
class CSisanData;
class CSisanDataList;
class CSisanWorkRecord;
class CTaiyounensuuData;

// The reason, code and date texts (fields 36, 37, 38) of an in-place
// disposal of an earlier period that a later disposal completed; the
// cancellation brings them back.
struct SisanSavedDisposal {
    QString reason;
    QString code;
    QString date;
    bool isEmpty() const { return reason.isEmpty(); }
    void clear() { *this = SisanSavedDisposal(); }
};

// The engine and register the disposal works with.
struct SisanDisposalWorld {
    CKamokuAttributeList *attrs = nullptr;
    CTaiyounensuuData *life = nullptr;
    CSisanDataList *list = nullptr;
};

// The asset was disposed of in place (有姿除却) before the fiscal start:
// F6 disposes of it for good.
bool IsDisposedInPlaceEarlier(const CSisanWorkRecord &work, int fiscalStart);
// F6 opens the sale and disposal dialog (true) or cancels the disposal.
bool OffersDisposal(const CSisanWorkRecord &work, int fiscalStart);
// The sale and disposal dialog's input fields for the asset shown.
CJobaikyakuExchange MakeJobaikyakuExchange(const CSisanWorkRecord &work, int fiscalStart);

// A whole disposal into the work record: the dialog's current values
// disposed of by the engine (SplitByQuantity without a split). An earlier
// in-place disposal is kept in saved and by the engine for a cancellation.
void ApplyWholeDisposal(CSisanWorkRecord &work, const CJobaikyakuExchange &choice, const SisanDisposalWorld &world,
                        SisanSavedDisposal *saved);

enum class SisanPartialOutcome {
    Split,       // both parts saved and logged
    NothingToDo, // 0 units: no asset added, nothing changed
    Refused,     // the user's group may not change assets
    Failed,      // the file and the list in memory are as they were
};

struct SisanPartialResult {
    SisanPartialOutcome outcome = SisanPartialOutcome::Failed;
    CSisanData *part = nullptr; // Split: the new asset holding the disposed part
};

// A partial disposal of source (an element of world.list) holding the
// dialog's current values: the engine splits the disposed units into a new
// asset (shares by the rounding of depreciation amounts), then the register
// and the log (the source's change, then the new asset's addition) are
// written in one transaction. mode: the dialog's edit mode (rights).
SisanPartialResult ApplyPartialDisposal(CSisanData &source, const CSisanWorkRecord &work,
                                        const CJobaikyakuExchange &choice, const SisanDisposalWorld &world, int mode,
                                        SisanSavedDisposal *saved);

// After "除売却の取り消しを実行します" is confirmed: the engine takes the
// disposal back (restoring an earlier in-place disposal kept in saved, the
// amount staying 0) and 減少事由 returns to its first row. False when the
// user declined; nothing changed then.
bool CancelDisposal(CSisanWorkRecord &work, const SisanDisposalWorld &world, SisanSavedDisposal *saved);

// F7: a new asset T (free sequence and smallest free code) is added to the
// list as a placeholder; the work record shows T with the classification,
// method, rate, residual settings and the tax page (with its manual marks)
// of source, and source's code as 元資産コード. The dialog stores its
// current values into source first. Returns T.
CSisanData *StartCapitalExpenditure(const CSisanData &source, CSisanWorkRecord &work,
                                    const SisanDisposalWorld &world);
