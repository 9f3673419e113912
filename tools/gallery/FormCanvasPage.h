// SPDX-License-Identifier: GPL-3.0-or-later
// The gallery's third page: the form input canvas with the tax return form.
#pragma once

#include <QString>

// Builds and shows the page (the layout from dataDir); with a file name,
// saves a picture of it and quits.
int RunFormCanvasPage(const QString &dataDir, const QString &screenshot);
