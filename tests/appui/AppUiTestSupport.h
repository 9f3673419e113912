// SPDX-License-Identifier: GPL-3.0-or-later
// The application object of the UI tests, a started program in a private
// folder, and a helper that answers the modal dialogs a command opens.
#pragma once

#include <functional>
#include <memory>

#include <QDialog>

#include "support/TestSupport.h"

class CMainFrame;
class CTavroApp;
class CTVRBaseFrm;

// The one application object of the test program.
CTavroApp &TestApp();

// Starts the program (profile, folders and socket name in dir).
struct StartedProgram {
    explicit StartedProgram(const TestDir &dir);
    ~StartedProgram();
};

// While alive, every modal dialog that opens is given to the handler
// (which fills and closes it); a dialog the handler leaves open is
// rejected so that no test can hang. While a newer answerer is alive, an
// older one stands aside: the newest alone answers.
class DialogAnswerer {
public:
    explicit DialogAnswerer(std::function<void(QDialog *)> handler);
    ~DialogAnswerer();
    int count() const { return *m_count; }

private:
    struct Private;
    std::unique_ptr<Private> d;
    std::shared_ptr<int> m_count;
};

// While alive, the program's claim as the running copy is given up once
// its main window has closed, as the program's end gives it up (no event
// loop runs in the tests that would end): a newer start waiting for this
// copy then goes on.
class ClaimReleasedAsTheWindowCloses {
public:
    explicit ClaimReleasedAsTheWindowCloses(CMainFrame *frame);
    ~ClaimReleasedAsTheWindowCloses();
    ClaimReleasedAsTheWindowCloses(const ClaimReleasedAsTheWindowCloses &) = delete;
    ClaimReleasedAsTheWindowCloses &operator=(const ClaimReleasedAsTheWindowCloses &) = delete;

private:
    struct Filter;
    std::unique_ptr<Filter> m_filter;
};

class QPushButton;
// Width a push button needs for its icon and caption. The style's own
// minimum width of a captioned push button (a look, not a need of the
// caption) is left out: the hint is taken as for an empty caption around
// the same contents.
int pushButtonNeed(const QPushButton *b);

// Lets the program finish what the last step set going: posted events are
// delivered and processed a few rounds, then the windows closed meanwhile
// are deleted.
void SettleAndDeleteClosed();

class QAction;
// The item of the menu bar whose name (the text without its mnemonic) is
// name, as a user finds it; null when the bar has none.
QAction *MenuBarItem(CMainFrame *frame, const QString &name);

// Triggers the command's menu action, as a click on the item does, and
// returns the screen it brought to the front shown maximised (none when the
// command opened no screen).
CTVRBaseFrm *OpenCommandScreen(CMainFrame *frame, int id);

// F6 (command 35001) on a statement screen with its workbook dialog
// answered: the mode button (2484 新規, 2486 追加) and the file. Returns how
// many dialogs were answered.
int ExportWorkbookWithF6(CTVRBaseFrm *frm, int modeButton, const QString &file);
