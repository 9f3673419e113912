// SPDX-License-Identifier: GPL-3.0-or-later
// The frame base of every screen: an MDI child holding the view, the
// function-key bar and a two-pane status bar, at least 800 × 480. Each
// screen sets its keys per mode in UpdateFunctionKeys; commands the frame
// does not handle itself go on to the main frame.
#pragma once

#include <QMdiSubWindow>
#include <QPointer>

#include <vector>

class CFunctionBar;
class CNGStatusBar;
class QMdiArea;
class CTVRBaseDoc;
class CTVRBaseView;

class CTVRBaseFrm : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit CTVRBaseFrm(QWidget *parent = nullptr);
    ~CTVRBaseFrm() override;

    // Builds the status bar, the key bar and the first key mode around the
    // view; false when a part cannot be made.
    bool Create(CTVRBaseDoc *doc, CTVRBaseView *view);

    virtual const int *GetIndicators() const;
    virtual int GetIndicatorCount() const { return 2; }
    // Puts the commands of the current mode on the twelve keys.
    virtual void UpdateFunctionKeys();
    // Returns the previous mode; a new mode refills the keys.
    int SetFunctionKeyMode(int mode);
    int GetFunctionKeyMode() const { return m_nMode; }
    // Command on key F1..F12 (Qt key code); -1 for a key without command.
    // A screen may give a key a command its bar does not show.
    virtual int GetFunctionKeyCommand(int qtKey) const;

    // Runs a command: the frame's own handler, else the main frame's.
    void SendCommand(int command);
    // The frame's own commands; true when handled.
    virtual bool OnCommand(int command);
    // Whether a command of a key is enabled (the key's state).
    virtual bool IsCommandEnabled(int command) const;

    CFunctionBar *functionBar() const { return m_pFuncBar; }
    CNGStatusBar *statusBar() const { return m_pStatusBar; }
    CTVRBaseDoc *document() const { return m_pDoc; }
    CTVRBaseView *view() const { return m_pView; }
    // Once a close is accepted the frame only waits to be deleted: it no
    // longer counts as the open screen of its template.
    bool isClosed() const { return m_bClosed; }
    // Whether the screen is inside a modal of its own: one of its commands
    // waits on a nested event loop (a dialog, a message box), or a modal
    // window that belongs to the screen is shown or has not yet returned.
    // A close asked meanwhile waits until it has returned.
    bool IsInOwnModal() const;
    // Whether a field of the screen holds text typed and not yet read by the
    // screen (it reads a field as the field is left).
    bool EntryTyped() const;
    bool IsCloseWaiting() const { return m_bCloseWaits; }
    // Whether the screen's close is asking the user whether its unsaved
    // work may go (the question still open): the close is not yet decided.
    bool IsAskingToClose() const { return m_bAsking; }
    // Whether a command of the frame is running (its handler not yet back).
    bool IsRunningCommand() const { return !m_commandLevels.empty(); }

signals:
    // A command for the main frame.
    void commandToMain(int command);
    // Every command the frame is given to run (keys, its bar), before it
    // runs: whoever must know what reached the screen watches it.
    void commandSent(int command);

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    friend class CScreenModalWatch;
    void noteModalShown(QWidget *modal);
    void noteModalHidden();
    void runWaitingClose();
    void checkWaitingCloseSoon(int ms = 0);

    // The event-loop level each running command of the frame started at.
    std::vector<int> m_commandLevels;
    struct ShownModal {
        QPointer<QWidget> window;
        int level; // the loop level its exec() was called from
    };
    mutable std::vector<ShownModal> m_modals;
    bool m_bCloseWaits = false;
    QString m_closeWaitPath;
    class QTimer *m_pCloseWait = nullptr;
    CFunctionBar *m_pFuncBar = nullptr;
    CNGStatusBar *m_pStatusBar = nullptr;
    CTVRBaseDoc *m_pDoc = nullptr;
    CTVRBaseView *m_pView = nullptr;
    int m_nMode = -1;
    bool m_bForceClose = false;
    bool m_bClosed = false;
    bool m_bAsking = false;
};

// Closes the screens of area but keep (when given), each as its own close
// does, so that a screen holding unsaved work asks first and may stay. The
// first screen that stays ends the round there, the others left open; a
// screen inside a modal of its own, or whose close is still asking the
// user, ends it before any screen is closed.
// True when every screen but keep has closed: only then may what needed
// them closed (the company's close, the program's end) go on.
bool AskAndCloseScreens(QMdiArea *area, const QMdiSubWindow *keep = nullptr);
