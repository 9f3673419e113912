// SPDX-License-Identifier: GPL-3.0-or-later
// The state of the new-company dialog, shared by its form and its
// confirmation.
#pragma once

#include <QString>

#include "session/CompanyInfo.h"

class CEditEx;
class CSinkiDialog;
class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QWidget;

// Message numbers "(%d-%d)": the help context of the form and a running number.
constexpr int kSinkiHelpNew = 30020;
constexpr int kSinkiHelpEdit = 30130;
// Item data of the account-system list for another company's accounts.
constexpr int kSystemBrowse = 999;
constexpr int kSystemCopySource = 998;

struct SinkiDialogPrivate {
    explicit SinkiDialogPrivate(CSinkiDialog *q) : q(q) {}

    CSinkiDialog *q;
    CompanyInfo *rec = nullptr;
    CompanyInfo incoming{};
    QString basePath;
    QString copySource;
    bool editForm = false;
    bool fileNameEdited = false;
    bool hiddenKeyword = false;
    QString typed;
    int hintControl = -1;
    int showSeizouGenka = 1;
    int timerId = 0;
    const void *lastKeyEvent = nullptr;
    quint64 lastKeyStamp = 0;

    // Dialog values besides the controls.
    int kind = 0;       // 0 法人, 1 個人
    int western = 0;    // 0 和暦, 1 西暦
    int fourDigits = 0; // 0 ３桁, 1 ４桁
    int searchKana = 0; // 0 ローマ字, 1 カナ

    // Controls.
    QRadioButton *houjin = nullptr, *kojin = nullptr;
    QRadioButton *wareki = nullptr, *seireki = nullptr;
    QRadioButton *digits3 = nullptr, *digits4 = nullptr;
    QRadioButton *romaji = nullptr, *kana = nullptr;
    QLabel *codeLabel = nullptr, *nameLabel = nullptr, *hint = nullptr;
    CEditEx *code = nullptr, *name = nullptr, *reading = nullptr, *term = nullptr;
    CEditEx *fileName = nullptr, *folder = nullptr;
    CEditEx *date[2][3] = {}; // [start/end][year/month/day]
    QWidget *spin[2][3] = {};
    QComboBox *era[2] = {};
    QComboBox *system = nullptr;
    QCheckBox *departments = nullptr, *seizouGenka = nullptr, *companyFolder = nullptr;

    int helpContext() const { return editForm ? kSinkiHelpEdit : kSinkiHelpNew; }
    QString numbered(const QString &text, int n) const;

    // Dates: the Western date the edits of side 0 (start) or 1 (end) show.
    int readDate(int side) const;
    void showDate(int side, int date);
    int selectedEra(int side) const;
    void selectEra(int side, int date);
    void setYearRanges();
    // A period edit group lost the focus or was spun (or, with force, is
    // checked anyway). True when a value had to be corrected.
    bool confirmPeriod(int side, bool force);
    bool periodModified(int side) const;
    void markPeriodUnchanged(int side);

    void fillSystems();
    void onKind(int newKind);
    void onDisplay(int newWestern);
    void onSystemChosen();
    void chooseCopySource();
    void setCopySourceLock(bool locked);
    void regenerateFileName();
    QString generatedFileName() const;
    void onNameLeft();
    void onFileNameLeft();
    void browseFolder();
    void showHelp();
    void onTypedKey(int key);
    void onHiddenKeyword();
};
