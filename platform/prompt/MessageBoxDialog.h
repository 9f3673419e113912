// SPDX-License-Identifier: GPL-3.0-or-later
// The real message box behind TvrMessageBox: a modal box with the icon and
// buttons the flags name. The buttons carry the program's own Japanese
// labels, whatever translations of Qt are installed.
#pragma once

#include <QString>

// Shows the box and returns the reply of the button chosen (IDCANCEL, or
// IDOK for a box with one button, when it is closed without a button).
int ShowMessageBoxDialog(const QString &text, const QString &caption, unsigned flags);
