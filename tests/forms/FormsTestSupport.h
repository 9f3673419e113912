// SPDX-License-Identifier: GPL-3.0-or-later
// The application object of the form tests and small item builders.
#pragma once

#include <QApplication>

#include "forms/FormLayout.h"
#include "support/TestSupport.h"

QApplication *FormsTestApp();

FormItem MakeItem(int type, int l, int t, int r, int b, int size = 1, const QString &text = QString(), int medium = 0,
                  int layer = 0);
