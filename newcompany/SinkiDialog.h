// SPDX-License-Identifier: GPL-3.0-or-later
// The new-company dialog (dialog 130 "新規登録"): kind, code, name and
// reading, the fiscal period in era or Western dates, code length, account
// system (or the accounts of another company), departments, search keys
// and, for a new file, its folder and name. Its editing form ("基本情報")
// edits the open company's record. Confirming checks the values, fills the
// record and creates the company file (or writes the changed record).
#pragma once

#include <memory>

#include "framework/MDialog.h"

struct CompanyInfo;
class CSinkiDialogMode;

class CSinkiDialog : public CMDialog
{
    Q_OBJECT
public:
    // The program's own form.
    explicit CSinkiDialog(QWidget *parent);
    // A form with its own ids, texts and confirmation (the shared library's).
    CSinkiDialog(QWidget *parent, std::unique_ptr<CSinkiDialogMode> mode);
    ~CSinkiDialog() override;

    // The record the dialog fills (edited in place) and the base path: empty
    // for a new file, the open company's base path for the editing form.
    void SetCompanyInfo(CompanyInfo *rec);
    void SetBasePath(const QString &basePath);
    // 1 shows the manufacturing-cost check box (the program passes 0).
    void SetShowSeizouGenka(int show);

    bool IsEditForm() const;
    // After the dialog: the company base path (for a new file, the created
    // file without extension) and the copy-source company (empty when none).
    QString BasePath() const;
    QString CopySourcePath() const;

    int exec() override;

protected:
    void timerEvent(QTimerEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend struct SinkiDialogPrivate;
    void build();
    void initialize();
    void updateHint();
    void onOK();
    friend class CSinkiProgramMode;
    void confirmNew();
    void confirmEdit();

    std::unique_ptr<struct SinkiDialogPrivate> d;
};

// Runs the dialog on rec. basePath in: empty for a new company, the open
// company's base path for its information; out: the dialog's base path.
// copySource receives the copy-source company path (empty when none).
int RunNewCompanyDialog(QWidget *parent, CompanyInfo *rec, QString *basePath, QString *copySource);
