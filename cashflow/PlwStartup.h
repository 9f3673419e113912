// SPDX-License-Identifier: GPL-3.0-or-later
// What the program does with the cash-flow model at start-up, once the main
// frame exists (and has reopened the last company file).
#pragma once

#include <QString>

// Clears shortageDate (-1 each), repairs the cash-flow tables of dataPath
// when their header is empty and, with a company open, runs the shortage
// check; a date the user confirms in the alert goes into shortageDate.
void RunPlwStartup(const QString &dataPath, int shortageDate[3]);
