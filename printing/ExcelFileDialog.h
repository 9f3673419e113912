// SPDX-License-Identifier: GPL-3.0-or-later
// Where a report's Excel export goes (365 "エクセル出力"): a new file (新規)
// or sheets added to an existing one (追加). It proposes the last file used
// for this report and company (profile section Excel), numbers a new
// file's name until it is free, lets the user browse, asks before a new
// export would replace a file, and remembers the choice. Replacing happens
// only when the export has saved its workbook; nothing is deleted here.
#pragma once

#include <functional>

#include <QString>

#include "framework/MDialog.h"

class CExcelFileDialog : public CMDialog {
    Q_OBJECT
public:
    explicit CExcelFileDialog(QWidget *parent = nullptr);
    ~CExcelFileDialog() override;

    // The proposed file and the profile keys follow the open company's
    // file and the report name.
    void SetReportName(const QString &report);
    int DoModal();
    void OnInitDialog();
    void UpdateFileName();
    void OnBrowse();
    // OK: false while the dialog stays open.
    bool OnOK();

    QString GetFilePath() const { return m_strFileName; }
    int GetMode() const { return m_nMode; }
    const QString &reportKey() const { return m_strReportKey; }

    // Picks a file instead of the file dialog when set (tests); returns the
    // previous hook.
    using BrowseHook = std::function<QString(const QString &start)>;
    static BrowseHook SetBrowseHook(BrowseHook hook);

protected:
    void accept() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void readControls();
    void writeControls();
    QString profileKey() const;

    QString m_strFolder;
    int m_nMode = 1; // 0 新規, 1 追加
    QString m_strReportKey;
    QString m_strInitialFile;
    QString m_strFileName;
};
