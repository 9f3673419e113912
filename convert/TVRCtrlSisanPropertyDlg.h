// SPDX-License-Identifier: GPL-3.0-or-later
// The status window of the import of the previous product's data, and the
// import itself, run inside it: the old file chosen and checked, its
// account items matched, every old row read (a read error changes
// nothing), a register that holds assets replaced only after the user
// agrees, then the conversion through the engine, one log row per asset
// and one save.
#pragma once

#include "framework/MDialog.h"

class CCommandSink;
class QLabel;

struct OldRegister;

class CTVRCtrlSisanPropertyDlg : public CMDialog {
    Q_OBJECT
public:
    explicit CTVRCtrlSisanPropertyDlg(QWidget *parent = nullptr);
    void SetStatusText(const QString &text);
    // The import (the window's private message); 0 always.
    int OnConvert();

private:
    // Steps of the old file's choice, its reading and checks; false when
    // the import ends.
    bool chooseOldFile(OldRegister *old);
    QLabel *m_status;
};

// Command 35014.
void RunImportCommand(CCommandSink *frame);
