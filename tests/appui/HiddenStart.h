// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QString>

#include "AppUiTestSupport.h"
#include "app/TavroApp.h"

// The test program's application object set for a start of the program
// from the test data, with no window shown and no updater run, under
// instanceName (empty: the user's own); InitInstance then starts it.
inline CTavroApp &PrepareHiddenStart(const QString &instanceName)
{
    CTavroApp &app = TestApp();
    app.options().programDir = QDir(TestDataDir()).absoluteFilePath(QStringLiteral(".."));
    app.options().instanceName = instanceName;
    app.options().showMainWindow = false;
    app.options().runUpdater = false;
    return app;
}
