// SPDX-License-Identifier: GPL-3.0-or-later
// The About box: program icon, version and a link to the maker's home page.
#pragma once

#include "framework/MDialog.h"

class CAboutDlg : public CMDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget *parent = nullptr);
    // The icon of the program, drawn (used for the About box and the window).
    static QIcon ProgramIcon();
};
