// SPDX-License-Identifier: GPL-3.0-or-later
// Property sheets and wizards: sheet and pages use the sheet font at
// trunc(size × UI scale) points (no DPI factor).
#pragma once

#include <QWizard>

class CMPropertyPage;

class CMPropertySheet : public QWizard {
    Q_OBJECT
public:
    explicit CMPropertySheet(const QString &caption, QWidget *parent = nullptr);
    int AddPage(CMPropertyPage *page);
    // Point size of sheet and pages.
    static int SheetPointSize(int basePoints);
};
