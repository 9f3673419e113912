// SPDX-License-Identifier: GPL-3.0-or-later
// The application object of the printing tests and a private profile with
// PDF as the application's printer.
#pragma once

#include <QApplication>
#include <QDateTime>

#include "support/TestSupport.h"

QApplication *PrintingTestApp();

// While alive: the profile is an INI file in a private folder, the printer
// defaults are the PDF printer on A4 portrait, one copy, collated, and
// PDF files go to the folder (named after the document).
class PrintingFixtureState {
public:
    PrintingFixtureState();
    ~PrintingFixtureState();
    QString iniFile() const { return m_dir.file(QStringLiteral("profile.ini")); }
    QString pdfFile() const { return m_dir.file(QStringLiteral("out.pdf")); }
    const TestDir &dir() const { return m_dir; }

private:
    TestDir m_dir;
};

// 2024-03-05 08:04:09, the processing date of the header tests.
QDateTime FixedClock();
