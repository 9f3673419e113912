// SPDX-License-Identifier: GPL-3.0-or-later
// A company file with a small register for the asset dialog's commands
// that write: the engine's session (period, settings, kinds) over a file
// with the module's tables, and readers of the log and the code links.
#pragma once

#include <initializer_list>
#include <vector>

#include <QList>
#include <QPair>

#include "AssetTestSupport.h"
#include "assetdialog/TVRSisanPropertyDlg.h"
#include "EngineWorld.h"

// The application object of the widget tests (made once, kept).
void EnsureTestApplication();

// The field with this control id is asked of the asset dialog, as the tax
// page's editors are made when first needed.
void AskDialogField(CTVRSisanPropertyDlg &dlg, int id);
// The asset dialog's control with this control id (a field's editor or a
// function key).
template <class W> W *FindDialogControl(CTVRSisanPropertyDlg &dlg, int id)
{
    AskDialogField(dlg, id);
    return dlg.findChild<W *>(QString::number(id));
}

// Types into an edit of the asset dialog as a user does and leaves it, so
// that the value is committed: ASCII key by key, Japanese as an input
// method commits it.
void TypeIntoDialog(CTVRSisanPropertyDlg &dlg, int id, const QString &value);

// Accounts of the session's ledger master while a test runs: code, name,
// reading (search key) and the active flag; taken out again afterwards.
struct KamokuRecord;
class LedgerAccounts {
public:
    struct Account {
        int code;
        const char *name;
        const char *reading;
        int active;
    };
    explicit LedgerAccounts(std::initializer_list<Account> accounts);
    ~LedgerAccounts();

private:
    std::vector<const KamokuRecord *> m_added;
};

class DialogCompany {
public:
    static constexpr int kAccount = 160;
    static constexpr int kKind = 201070000;

    // A corporation, fiscal year 2024-04-01 to 2025-03-31, with kind kKind
    // (定額法, 10 years) on account kAccount.
    DialogCompany();

    // (action, asset code) of every log row, oldest first.
    QList<QPair<int, int>> logRows() const;
    // (old_code, new_code) of every link row.
    QList<QPair<int, int>> links() const;
    int registerCount() const;
    // Makes every write (insert, update or delete of a row) of the
    // register, the links and the log count down from n; the one reaching 0
    // fails.
    void installTrip();
    void setTrip(int n);

    AssetCompany company{20240401, 20250331};
    EngineWorld w{20240401, 20250331};
};

// A corporation whose module tables the new-company path made (the default
// account attributes and basic settings of its useful-life-table version),
// with the real useful-life tables, and the engine's session over it.
class NewCompanyDefaults {
public:
    NewCompanyDefaults(int start, int end, int accountSystem = 10);

    AssetCompany company;
    EngineWorld w;
};
