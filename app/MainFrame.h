// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: an MDI frame whose children are the screens, with the
// menu of the session's mode, the status bar with the company label, the
// hidden next-year message bar and the program's command table. Every
// command reaches OnCommand, which logs it, asks the rights check for
// guarded commands and runs the handler; an engine error of a handler is
// shown here and never escapes.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include <QHash>
#include <QMainWindow>

#include "framework/CommandSink.h"
#include "app/MainMenu.h"

class QAction;
class QLabel;
class QMdiArea;
class CMsgBar;
class CTVRBaseFrm;
class CTVRDocTemplate;
using CompanyOpenLogin = std::function<bool(QString *, QString *)>;

class CMainFrame : public QMainWindow, public CCommandSink {
    Q_OBJECT
public:
    CMainFrame();
    ~CMainFrame() override;

    // Bars, menus, the reopen of the last company file; false on failure.
    bool Create();
    void RestorePlacementAndShow();

    // The one command path: log, rights check, handler. False when no
    // handler exists for the command.
    bool OnCommand(int id) override;
    bool IsCommandEnabled(int id) const;
    // Handlers that other parts of the program provide (settings dialogs,
    // the new-company dialog, the next-year update …).
    static void RegisterCommandHandler(int id, std::function<void()> handler);

    // Menus.
    void SetMenusForMode(int mode) override;
    void AddMenuExtras();
    int CurrentMenuId() const { return m_currentMenu; }
    const CMainMenu &CurrentMenu() const;
    const CMainMenu &Menu(int resourceId) const;
    QAction *CommandAction(int id) const { return m_actions.value(id); }
    void UpdateCommandStates();

    // Screens.
    int OpenTemplateView(CTVRDocTemplate *t, int titleId);
    void OpenNavigator();
    QMdiArea *mdiArea() const { return m_mdi; }

    // Company file (the file commands).
    void OpenCompanyFile(int mode);
    bool CloseCompanyFile();
    void CheckDataFiles();
    void OpenCompanyPath(const QString &basePath) override;
    void SwitchYear(bool next) override;
    bool CloseAllScreens() override;
    QString companyLabelText() const;
    QLabel *companyLabel() const { return m_companyLabel; }
    CMsgBar *messageBar() const { return m_msgBar; }

    // Placement in the profile ("Settings"/"WindowPos").
    bool LoadWindowPlacement(QRect *normal, int *showState) const;
    void SaveWindowPlacement() const;

    void ApplyColors();
    // True once the program has begun to end (children close with it).
    bool isClosing() const override { return m_closing; }
    QWidget *commandWindow() override { return this; }
    // The operation-log viewer (Ctrl+L).
    void ShowLogViewer();

public slots:
    // A newer copy of the program asks this one to close: false when it
    // stays open.
    bool CloseForNewerCopy();

protected:
    void closeEvent(QCloseEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    struct CommandDef;
    static const CommandDef *FindCommand(int id);
    QAction *actionFor(const MenuItemDef &item);
    void buildMenus();
    void buildStatusBars();
    void setCompanyLabel();
    void resetToNoCompany();
    // Every screen closed, the start screen too unless kept; false when a
    // screen stays (see AskAndCloseScreens), the start screen then left open.
    bool closeChildren(bool keepNavigator);
    void rememberLastFile(const QString &basePath);
    void rememberBackupDir();
    CompanyOpenLogin loginHook();
    QString buildTitle() const;

    // Handlers.
    void cmdOpenScreen(int id);
    void cmdFileOpen(int id);
    void cmdFileClose(int id);
    void cmdReopen(int id);
    void cmdCloseAll(int id);
    void cmdCheckDataFiles(int id);
    void cmdNavigator(int id);
    void cmdPrinterSetup(int id);
    void cmdExit(int id);
    void cmdRights(int id);
    void cmdAbout(int id);
    void cmdHelp(int id);
    void cmdWebPage(int id);
    void cmdLogViewer(int id);
    void cmdPersonalSwitch(int id);
    void cmdMyNumberSettings(int id);
    void cmdMyNumberLog(int id);

    QMdiArea *m_mdi = nullptr;
    CMsgBar *m_msgBar = nullptr;
    QLabel *m_companyLabel = nullptr;
    QLabel *m_messagePane = nullptr;
    std::map<int, CMainMenu> m_menus;
    int m_currentMenu = 0;
    QHash<int, QAction *> m_actions;
    QString m_strTitle;
    bool m_closing = false;
    bool m_screensKept = false; // the last command 32998 left a screen open
};
