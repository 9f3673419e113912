// SPDX-License-Identifier: GPL-3.0-or-later
// The backup and restore wizard of the file menu: choose the operation,
// the folder or cabinet, run the job once its page is on screen, and say
// how it ended. The open company stays open and held by the session while
// its file is packed (its last commit is copied on the session's own
// connection), so that no other program takes it meanwhile. The packing and
// unpacking themselves are BackupToCabinet and RestoreFromCabinet.
#pragma once

#include <functional>

#include "framework/MPropertyPage.h"
#include "framework/MPropertySheet.h"
#include "platform/cabinet/Cabinet.h"

class CMainFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QPushButton;

class CBackupSheet : public CMPropertySheet {
    Q_OBJECT
public:
    explicit CBackupSheet(QWidget *parent = nullptr);
    ~CBackupSheet() override;

    int m_bFileOpen = 0;
    int m_nMode = 0; // 0 backup, 1 restore
    QString m_strSourcePath;
    QString m_strBackupDir;
    // Set by the job: 1 when it succeeded (or an overwrite was declined).
    int m_nJobResult = 0;
    // True while the job runs (the sheet cannot be closed then).
    bool m_bBusy = false;

    void OnHelp();
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
};

// The common look of the five pages: the wizard picture on the left and
// controls placed in dialog units, each named by its id.
class CBackupPageBase : public CMPropertyPage {
    Q_OBJECT
public:
    CBackupPageBase(int templateId, CBackupSheet *sheet);

protected:
    template <class W>
    W *Place(W *w, int id, int x, int y, int cx, int cy)
    {
        placeWidget(w, id, x, y, cx, cy);
        return w;
    }
    QLabel *Text(int id, const QString &text, int x, int y, int cx, int cy);
    CBackupSheet *m_sheet;

private:
    void placeWidget(QWidget *w, int id, int x, int y, int cx, int cy);
};

class CBackupPage1 : public CBackupPageBase {
    Q_OBJECT
public:
    explicit CBackupPage1(CBackupSheet *sheet);
    int m_nOperation = 0;
    void initializePage() override { OnInitDialog(); }
    bool validatePage() override { return OnWizardNext(); }
    int nextId() const override;
    void OnInitDialog();
    bool OnWizardNext();
    void OnRestoreClicked();

private:
    QRadioButton *m_backup;
    QRadioButton *m_restore;
};

class CBackupPage2 : public CBackupPageBase {
    Q_OBJECT
public:
    explicit CBackupPage2(CBackupSheet *sheet);
    QString m_strBackupDir;
    QString m_strDataFile;
    void initializePage() override { OnInitDialog(); }
    bool validatePage() override { return OnWizardNext(); }
    int nextId() const override { return 3; }
    void OnInitDialog();
    bool OnWizardNext();
    void OnBrowseFolder();
    void OnBrowseDataFile();

private:
    QLabel *m_sourceLabel;
    QLineEdit *m_source;
    QPushButton *m_sourceBrowse;
    QLineEdit *m_folder;
};

class CBackupPage3 : public CBackupPageBase {
    Q_OBJECT
public:
    explicit CBackupPage3(CBackupSheet *sheet);
    QString m_strCabinetPath;
    bool validatePage() override { return OnWizardNext(); }
    int nextId() const override { return 3; }
    bool OnWizardNext();
    void OnBrowseCabinet();

private:
    QLineEdit *m_cabinet;
};

class CBackupPage4 : public CBackupPageBase {
    Q_OBJECT
public:
    explicit CBackupPage4(CBackupSheet *sheet);
    QProgressBar *m_progress;
    void initializePage() override { OnSetActive(); }
    int nextId() const override { return 4; }
    void OnSetActive();
    void OnRunJob();

private:
    int BackupToCabinet();
    int RestoreFromCabinet();
    // The job with its status text, the wait cursor and the progress bar.
    int runJob(const QString &status, const std::function<int(CCabinet::Progress)> &job);
    void showStatus(const QString &text);
    QLabel *m_status;
};

class CBackupPage5 : public CBackupPageBase {
    Q_OBJECT
public:
    explicit CBackupPage5(CBackupSheet *sheet);
    void initializePage() override { OnSetActive(); }
    int nextId() const override { return -1; }
    void OnSetActive();

private:
    QLabel *m_status;
};

// Command 32772: the read-only refusal, every screen but the start screen
// closed, the wizard run modally.
void RunBackupCommand(CMainFrame *frame);
