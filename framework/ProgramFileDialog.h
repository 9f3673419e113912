// SPDX-License-Identifier: GPL-3.0-or-later
// Every file dialog of the program is its own, not the desktop's: it speaks
// the program's language and keeps the keyboard rules of its other dialogs.
// Its detail view keeps the size, kind and date columns as wide as what
// they show (and their captions), as the folder's entries arrive and
// whenever another folder is shown; the name column takes the room left,
// and the places pane is as wide as its longest name. A dialog proposing a
// file name opens wide enough to show it whole (as far as the screen
// allows).
#pragma once

class QFileDialog;

void UseProgramFileDialog(QFileDialog &dlg);
