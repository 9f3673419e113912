// SPDX-License-Identifier: GPL-3.0-or-later
// The one application object a benchmark program makes for its widgets,
// made on first use and kept until the program ends.
#pragma once

#include <string>

#include <QApplication>

inline QApplication *BenchApplication(const char *programName)
{
    static int argc = 1;
    static std::string name = programName;
    static char *argv[] = {name.data(), nullptr};
    static QApplication *app = new QApplication(argc, argv);
    return app;
}
