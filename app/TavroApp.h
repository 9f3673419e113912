// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: folders, profile settings, the single-instance
// rule, the screen templates, the colour scheme and the main frame. The
// session state it holds is the shared CTavroAppData (AppData()), so core
// code and screens read the same session.
#pragma once

#include <array>
#include <memory>

#include <QApplication>
#include <QString>

#include "session/AppData.h"
#include "framework/ShellSettings.h"
#include "app/ColorScheme.h"

class CMainFrame;
class CSingleInstance;
class CTVRDocTemplate;
class CProfile;
class QKeyEvent;

class CTavroApp : public QApplication, public CShellSettings {
    Q_OBJECT
public:
    CTavroApp(int &argc, char **argv);
    ~CTavroApp() override;

    // Where start-up looks and what it does; tests set these before
    // InitInstance.
    struct StartOptions {
        QString programDir;             // default: the executable's folder
        QString instanceName;           // default: the user's socket name
        bool showMainWindow = true;
        bool runUpdater = true;
    };
    StartOptions &options() { return m_options; }

    // Start-up; false ends the program (ExitInstance still runs).
    bool InitInstance(const QStringList &arguments);
    int ExitInstance();
    // The "/update" start: the next-year update of one file, no main frame.
    void RunUpdateFromCommandLine(const QString &basePath);

    // Opens or activates the screen of a slot: 0 activated, 1 opened,
    // -1 when the slot has no screen.
    int OpenTemplateView(int slot, int titleId);
    CTVRDocTemplate *docTemplate(int slot) const;
    CTVRDocTemplate *navigatorTemplate() const { return m_navigator.get(); }

    void SetColorScheme(int mode);
    const CColorScheme &colors() const { return m_colors; }

    // Scales a design rectangle (left, top, right, bottom) by UI scale × DPI.
    static QRect ScaleRect(int left, int top, int right, int bottom);

    CTavroAppData &data() { return AppData(); }
    CMainFrame *mainFrame() const { return m_pMainFrame; }
    CSingleInstance *singleInstance() const { return m_pInstance; }

    // Profile values of section DATA (those screens read are in
    // CShellSettings).
    int m_nTimerFlag = 1;
    int m_nTimer = 30;
    int m_nSyokutiFlag = 0;
    int m_nOcrMainasu = 0;
    QString m_strDataDirKaikei;
    QString m_strProgramDir;
    int m_nExitCode = -1;
    // Neighbour-year files (their flags are with the shell's settings).
    QString m_strPrevYear[2];
    QString m_strNextYear[2];
    // Cash-shortage date announced at start-up (-1 each: none).
    int m_shortageDate[3] = {-1, -1, -1};

    static CTavroApp *instance();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void readFolders(CProfile &profile);
    void readDataSettings(CProfile &profile);
    void registerTemplates();
    bool keyboardRule(QObject *watched, QKeyEvent *key);
    void startUpdater();

    StartOptions m_options;
    CColorScheme m_colors;
    std::unique_ptr<CTVRDocTemplate> m_navigator;
    std::array<std::unique_ptr<CTVRDocTemplate>, 28> m_pDocTemplates;
    CMainFrame *m_pMainFrame = nullptr;
    CSingleInstance *m_pInstance = nullptr;
};

// The running application object (null before it exists).
inline CTavroApp *TavroApp()
{
    return CTavroApp::instance();
}

// The program's version text.
inline QString TavroVersionText()
{
    return QStringLiteral("1.018");
}
