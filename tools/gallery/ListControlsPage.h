// SPDX-License-Identifier: GPL-3.0-or-later
// The gallery's second page: the list controls with sample data.
#pragma once

#include <QString>

class QWidget;

// Builds and shows the page; with a file name, saves a picture of it (with
// the open tree combo list and the column dialog beside it) and quits.
int RunListControlsPage(const QString &screenshot);
