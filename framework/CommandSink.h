// SPDX-License-Identifier: GPL-3.0-or-later
// The main frame's commands as the screens see them. A screen that asks
// for a command of the program (the start screen's buttons, the next-year
// update, the import) sends it to the sink the main frame registers, so
// nothing below the shell needs the main frame's own header.
#pragma once

class QString;
class QWidget;

class CCommandSink {
public:
    virtual ~CCommandSink() = default;

    // The program's command path (log, rights check, handler); false when
    // no handler exists for the command.
    virtual bool OnCommand(int id) = 0;
    // Closes every screen but the start screen (command 32998); false when
    // one stays (its unsaved work kept by the user, or a modal of its own
    // running), and then what needed the screens closed does not go on.
    virtual bool CloseAllScreens() = 0;
    // Closes the open company and opens the neighbouring year's file.
    virtual void SwitchYear(bool next) = 0;
    // The menu of a session mode (0: no company open).
    virtual void SetMenusForMode(int mode) = 0;
    // Opens the company file of the base path as the file commands do.
    virtual void OpenCompanyPath(const QString &basePath) = 0;
    // True once the program has begun to end.
    virtual bool isClosing() const = 0;
    // The window that parents the dialogs of a command.
    virtual QWidget *commandWindow() = 0;
};

// The sink of the running main frame; null while none exists.
CCommandSink *MainCommandSink();
// The main frame registers itself when made and unregisters when it goes
// (only if it is still the one registered).
void SetMainCommandSink(CCommandSink *sink);
void ResetMainCommandSink(const CCommandSink *sink);
