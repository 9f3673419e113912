// SPDX-License-Identifier: GPL-3.0-or-later
// The state of the new-company dialog, shared by its form and its
// confirmation.
#pragma once

#include <array>
#include <memory>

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

// The controls of the form by their part; each form gives them its own ids.
enum SinkiRole {
    R_Houjin, R_Kojin, R_Code, R_Name, R_Reading, R_Wareki, R_Seireki, R_Era0, R_Era1,
    R_Start0, R_Start1, R_Start2, R_End0, R_End1, R_End2,
    R_Spin00, R_Spin01, R_Spin02, R_Spin10, R_Spin11, R_Spin12,
    R_Term, R_Digits3, R_Digits4, R_System, R_Departments, R_SeizouGenka, R_Romaji, R_Kana,
    R_FileName, R_Folder, R_Browse, R_CompanyFolder, R_Hint, R_Help, R_Option, R_Cancel, R_Ok,
    R_RoleCount
};
using SinkiIds = std::array<int, R_RoleCount>;
// The program's own form and the shared library's form.
extern const SinkiIds kSinkiProgramIds;
extern const SinkiIds kSinkiLibraryIds;

struct SinkiDialogPrivate;

// What differs between the program's own form and the one the suite's
// other programs run through the shared library: ids, texts, where the
// folders are kept, the other company's file, and what confirming makes.
class CSinkiDialogMode
{
public:
    virtual ~CSinkiDialogMode() = default;
    virtual const SinkiIds &ids() const = 0;
    // Icons of the browse, help, option, cancel and OK buttons.
    virtual std::array<unsigned, 5> icons() const = 0;
    virtual int helpContext(bool editForm) const = 0;
    virtual void showHelp(int context) = 0;
    virtual QString folderTitle() const = 0;
    // The data folder the form starts in (empty: the current folder).
    virtual QString dataFolder() const = 0;
    // The other company's files: filter, the path kept (from the chosen
    // file) and its record.
    virtual QString copySourceFilter() const = 0;
    virtual QString copySourcePath(const QString &chosenFile) const = 0;
    virtual void readCopySource(const QString &chosenFile, CompanyInfo *other) = 0;
    // Controls of the form's own (made after the common ones).
    virtual void build(SinkiDialogPrivate &) {}
    // After the defaults of a new record: presets.
    virtual void prepareRecord(SinkiDialogPrivate &) {}
    // True when the fields show the record's values (the editing form).
    virtual bool fieldsFromRecord(const SinkiDialogPrivate &d) const;
    // After the form is filled.
    virtual void initialized(SinkiDialogPrivate &) {}
    // After the name check, before anything is written; false keeps the
    // dialog open.
    virtual bool mayConfirm(SinkiDialogPrivate &) { return true; }
    // Makes or writes the company from the filled record; ends the dialog
    // (or leaves it open after a message).
    virtual void confirm(SinkiDialogPrivate &d) = 0;
};
// Item data of the account-system list for another company's accounts.
constexpr int kSystemBrowse = 999;
constexpr int kSystemCopySource = 998;

struct SinkiDialogPrivate {
    SinkiDialogPrivate(CSinkiDialog *q, std::unique_ptr<CSinkiDialogMode> mode) : q(q), mode(std::move(mode)) {}

    CSinkiDialog *q;
    std::unique_ptr<CSinkiDialogMode> mode;
    int id(SinkiRole role) const { return mode->ids()[role]; }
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
    QWidget *browse = nullptr;

    int helpContext() const { return mode->helpContext(editForm); }
    QString numbered(const QString &text, int n) const;

    // Dates: the Western date the edits of side 0 (start) or 1 (end) show.
    int readDate(int side) const;
    // The same, -1 when the edits name no day (month 13, 2月30日, era year
    // 0, no era chosen, a day after the era table's end).
    int typedDate(int side) const;
    void showDate(int side, int date);
    int selectedEra(int side) const;
    void selectEra(int side, int date);
    void setYearRanges();
    // A period edit group lost the focus or was spun (or, with force, is
    // checked anyway): a day is shown in the current display and, for the
    // start, the end follows a year later. True when a value had to be
    // corrected.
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
    // The hint of a control of this form.
    QString hintFor(int id) const;
};
