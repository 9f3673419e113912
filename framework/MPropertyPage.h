// SPDX-License-Identifier: GPL-3.0-or-later
// A page of a CMPropertySheet; its font comes from the sheet.
#pragma once

#include <QWizardPage>

class CMPropertyPage : public QWizardPage {
    Q_OBJECT
public:
    explicit CMPropertyPage(QWidget *parent = nullptr) : QWizardPage(parent) {}
};
