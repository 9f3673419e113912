// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrintingTestSupport.h"

#include <gtest/gtest.h>

#include "platform/profile/Profile.h"
#include "printing/PrinterDefaults.h"

// Sets up what printing tests share: one QApplication for the process, reused if it already
// exists, and a fixture that points the global profile, printer defaults and PDF hook at its own
// folder.
QApplication *PrintingTestApp()
{
    static int argc = 1;
    static char name[] = "printing_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *app = QApplication::instance() ? nullptr : new QApplication(argc, argv);
    return app ? app : qobject_cast<QApplication *>(QApplication::instance());
}

PrintingFixtureState::PrintingFixtureState()
{
    PrintingTestApp();
    CProfile::SetProfileFile(iniFile());
    CPrinterDefaults *d = GetAppDevMode();
    *d = CPrinterDefaults();
    d->printerName = CPrinterDefaults::PdfPrinterName();
    // Captured by value, so the hook holds its own path and not a pointer to the fixture.
    const QString pdf = pdfFile();
    CPrinterDefaults::SetPdfFileHook([pdf](const QString &) { return pdf; });
}

PrintingFixtureState::~PrintingFixtureState()
{
    CPrinterDefaults::SetPdfFileHook({});
    CProfile::SetProfileFile(QString());
}

QDateTime FixedClock()
{
    return QDateTime(QDate(2024, 3, 5), QTime(8, 4, 9));
}

namespace {
class ApplicationEnvironment : public testing::Environment {
public:
    void SetUp() override { PrintingTestApp(); }
};
// Registered during static initialisation, so SetUp creates the application before the first test
// runs; googletest owns and deletes the environment.
testing::Environment *const g_environment = testing::AddGlobalTestEnvironment(new ApplicationEnvironment);
} // namespace
