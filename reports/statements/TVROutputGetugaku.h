// SPDX-License-Identifier: GPL-3.0-or-later
// The monthly depreciation table screen (減価償却月額表): an option form
// whose every change is kept in the user's profile (section
// OutputGetugaku), the table seen in the framework preview and printed.
#pragma once

#include "reports/statements/OutputMeisai.h"
#include "reports/statements/StatementScreen.h"

class CExTreeComboBox;

class CTVROutputGetugakuDoc : public CStatementDoc {
    Q_OBJECT
};

class CTVROutputGetugakuView : public CStatementView {
    Q_OBJECT
public:
    explicit CTVROutputGetugakuView(QWidget *parent = nullptr);

    CTVROutputGetugakuDoc *GetDocument() const;
    void OnInitialUpdate();
    void SelectDepartment(int code, bool common);
    void OnDepartmentChanged();

    // The rows from the register and the form's options; the page count.
    int BuildRows();
    int PreparePages() override { return BuildRows(); }
    void DrawPrintPage(QPainter &painter, int page) override;
    QString ReportName() const override;
    int PrintOptionsTopic() const override { return 30290; }
    int DrawPageHeader(QPainter &dc, int pass, const QRect &body);

    CTVROutputMeisaiList &rows() { return m_rows; }
    int amountWidthMode() const { return m_nWidthMode; }
    CExTreeComboBox *departmentCombo() const { return m_pBumonCombo; }

protected:
    // The forecast's form: the same options in another profile section,
    // below a row of its own (top dialog units).
    CTVROutputGetugakuView(const QString &section, int top, QWidget *parent);
    void store(const char *key, int value);
    const QString &section() const { return m_options.section(); }
    // The form's options; held while the form is set from the profile.
    CStatementOptions &options() { return m_options; }

private:
    void createControls(int top);
    void setCheck(int id, const char *key, bool on);
    void setPair(int first, int second, const char *key, int n);

    CStatementOptions m_options;
    CTVROutputMeisaiList m_rows;
    int m_nWidthMode = 12;
    CExTreeComboBox *m_pBumonCombo = nullptr;
};

CTVRBaseFrm *CreateOutputGetugakuScreen();
