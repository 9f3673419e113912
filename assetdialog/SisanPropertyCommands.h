// SPDX-License-Identifier: GPL-3.0-or-later
// The asset dialog's writing commands wired into the dialog: F12
// registration, F6 disposal and its cancellation, F7 capital expenditure,
// F5 inheritance and the field buttons 耐用年数見積 (15), 定率法判定計算 (22)
// and 割増・特別償却額 (64). The opener installs them before running the
// dialog; a placeholder asset that was never registered (new-asset entry,
// capital expenditure) leaves the register when the dialog ends, however
// it ends.
#pragma once

class CTVRSisanPropertyDlg;

void InstallSisanPropertyCommands(CTVRSisanPropertyDlg &dlg);
