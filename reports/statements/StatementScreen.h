// SPDX-License-Identifier: GPL-3.0-or-later
// What the monthly table, the forecast and the increase/decrease detail
// screens share: a document holding the register read once, an option
// section of the user's profile, a frame whose keys relay the print
// commands to its view, and the view's print commands (framework preview,
// printout, printer set-up, print options) over the view's own pages.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "assets/KamokuAttributeList.h"
#include "assets/SisanDataList.h"
#include "assets/TaiyounensuuData.h"
#include "framework/MFormView.h"
#include "framework/TVRBaseDoc.h"
#include "framework/TVRBaseFrm.h"

class CExTreeComboBox;
class QFont;
class QPainter;
class CTVROutputMeisaiCell;
class CTVROutputMeisaiList;
struct CBumonData;

// The document of a list statement: the register, the account attributes
// and the useful-life table, read when the screen opens.
class CStatementDoc : public CTVRBaseDoc {
    Q_OBJECT
public:
    // A4 portrait for the base, then A4 landscape; the register loaded.
    bool OnNewDocument() override;
    // The register (償却資産), the account attributes and the life table.
    void LoadRegister();

    CSisanDataList m_assets;
    CKamokuAttributeList m_attributes;
    CTaiyounensuuData m_lifeData;
};

// Integer options kept as decimal texts in a profile section; -1 is written
// as an empty text. A text that is not a number reads as 0, an empty one
// as the given empty value (so "none" (-1) survives a round trip).
class CStatementOptions {
public:
    explicit CStatementOptions(QString section) : m_section(std::move(section)) {}
    int Get(const QString &key, const QString &defaultText, int emptyValue = 0) const;
    // Writes the value at once, or keeps it for Commit() while held.
    void Set(const QString &key, int value);
    // From here on Set() keeps its values until Commit(), which writes them
    // all in one profile write (a form setting every control from the
    // profile). False when already held.
    bool Hold();
    // Writes what was kept and ends the hold; false when the profile could
    // not be written (ErrorMessage() says why).
    bool Commit();
    QString ErrorMessage() const { return m_error; }
    const QString &section() const { return m_section; }

private:
    QString m_section;
    bool m_held = false;
    std::vector<std::pair<QString, QString>> m_kept;
    QString m_error;
};

// The print commands every statement view answers.
class CStatementView : public CMFormView {
    Q_OBJECT
public:
    explicit CStatementView(QWidget *parent = nullptr) : CMFormView(parent) {}

    // Rebuilds the rows; the number of pages.
    virtual int PreparePages() = 0;
    // Draws page (1-based) on a painter prepared by the printing context.
    virtual void DrawPrintPage(QPainter &painter, int page) = 0;
    virtual QString ReportName() const = 0;
    virtual int PrintOptionsTopic() const = 0;
    // F6: an export where the screen has one.
    virtual void OnExport() {}
    // The screen is closing.
    virtual void OnClosing() {}
    // Before a preview or a print: false, once the user is told why, when
    // the form's options cannot be printed (a date that is no day).
    virtual bool ReadyToPrint() { return true; }

    void OnPrintPreview();
    void OnPrint();
    void OnPrinterSetup();
    void OnPrintOptions();

    bool isChecked(int id) const;
    void clickControl(int id);
    int pageCount() const { return m_nPages; }

protected:
    CPrintDCEX &printContext() const;

private:
    int m_nPages = 0;
};

// The frame: title, help topic and keys F2 preview, F3 set-up, F4 print,
// F10 print options, F12 close, and F6 when the screen exports.
class CStatementFrm : public CTVRBaseFrm {
    Q_OBJECT
public:
    CStatementFrm(const QString &title, int helpTopic, bool exportKey, QWidget *parent = nullptr);

    void UpdateFunctionKeys() override;
    bool OnCommand(int command) override;
    CStatementView *statementView() const;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    int m_nHelpTopic;
    bool m_bExportKey;
};

// Makes the document, frame and view of a screen and runs the view's
// initial update; null when the document would not open.
CTVRBaseFrm *CreateStatementScreen(CStatementDoc *doc, CStatementFrm *frm, CStatementView *view,
                                   const std::function<void()> &initialUpdate);

// Shared drawing and form helpers.
QFont StatementPrintFont(double points, double scale, bool bold = false, bool underline = false);
bool StatementUsesDepartments();
// Fills the department combo: the department tree (mode 1) or "なし".
void FillStatementDepartmentCombo(CExTreeComboBox *combo);
// Selects the first item of the code (with common, only a "(共通)" item;
// item 0 when none matches).
void SelectStatementDepartment(CExTreeComboBox *combo, int code, bool common);
// The department of the selected item (null for none) and whether it is a
// "(共通)" item.
const struct CBumonData *SelectedStatementDepartment(const CExTreeComboBox *combo, bool *common = nullptr);
// The y at which to draw a text whose characters' top should be at y:
// faces with a taller ascent than a Japanese print face's are raised.
int StatementTextTop(const QFont &font, int y);
// One cell pair (upper A, lower B) of a grid row in box x, y, w, h: a lone
// text sits in the middle, two share the height.
void DrawStatementCellPair(QPainter &dc, const CTVROutputMeisaiCell &a, const CTVROutputMeisaiCell &b, int x, int y,
                           int w, int h, int textHeight);
// The title block of a statement page (0.1 mm from the body's top): the
// title at 14 pt bold underlined, centred, its top at titleTop; at 9 pt the
// department (when not empty) at the left, departmentTop; the period
// "自… 至…" centred (less its length in bytes) and "(単位：円)" at the
// right, both at periodTop.
void DrawStatementTitleBlock(QPainter &dc, const QRect &body, double scale, const QString &title, int titleTop,
                             const QString &department, int departmentTop, int periodStart, int periodEnd,
                             int periodTop);
// The index of the page head row of page (1-based), -1 when none; *pages
// gets the number of pages.
int FindStatementPage(const CTVROutputMeisaiList &rows, int page, int *pages = nullptr);
// Draws one page's rows, from its head at first up to the next page end:
// columns of the given widths side by side from x, rows rowHeight high, the
// head row (and every row in the wide mode) at 7 pt, the others at 8 pt.
// The y below the last row.
int DrawStatementGrid(QPainter &dc, double scale, const CTVROutputMeisaiList &rows, int first, int x, int y,
                      const std::vector<int> &widths, int rowHeight, bool wide);
// Group labels: "code name" of an account, or the name of a kind in the
// life table in force.
std::function<QString(int key)> StatementGroupLabels(const CTaiyounensuuData &lifeData, bool byAccount);
// What rows built from the register take from the masters outside the
// screen's document: the accounts' codes and names (when grouped by
// account) and the department tree. Rows built under the same options and
// the same stamp are the same rows.
QByteArray StatementMasterStamp(bool byAccount);
// The workbook's facts A2-A7: company code and name, period, department
// (or "全社"), unit, processing date and time.
QStringList StatementExcelBlock(const CBumonData *department);
// Selects (新規: mode 0) or adds the next sheet and names it after title,
// with "(2)", "(3)" … when 追加 meets a name the workbook has; false when
// no sheet could be added.
class CExcel;
bool AddStatementSheet(CExcel &excel, int mode, int *sheet, const QString &title, const QStringList &existing);
// Draws a text into box with the painter's font (Qt alignment flags) and
// notes it, with its box, on a recording page.
void DrawStatementText(QPainter &dc, const QRect &box, int flags, const QString &text);
// The character height of a print font (the statement rows' G).
int StatementTextHeight(const QFont &font);
