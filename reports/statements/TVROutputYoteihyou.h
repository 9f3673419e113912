// SPDX-License-Identifier: GPL-3.0-or-later
// The depreciation forecast screen (減価償却予定表, and for corporations the
// statement of past-year shortfall): the monthly table's options kept in
// their own profile section (OutputYoteihyou), the report kind and the
// number of years; the report previewed, printed and written to a workbook.
#pragma once

#include "reports/statements/TVROutputGetugaku.h"

class QLineEdit;

class CTVROutputYoteihyouView : public CTVROutputGetugakuView {
    Q_OBJECT
public:
    explicit CTVROutputYoteihyouView(QWidget *parent = nullptr);

    void OnInitialUpdate();
    void SetReportKind(int kind);
    bool IsShortfall() const;
    // The years edit clamped to 1-99 and written back.
    int GetYearCount();
    void BuildForecastRows(bool bForExport);
    int PreparePages() override;
    void DrawPrintPage(QPainter &painter, int page) override;
    QString ReportName() const override;
    int PrintOptionsTopic() const override { return 30310; }
    void OnExport() override { ExportExcel(); }
    void ExportExcel();

    CTVROutputMeisaiListL &forecastRows() { return m_rowsL; }
    const bool *sectionFlags() const { return m_sections; }
    QLineEdit *yearsEdit() const;

private:
    CTVROutputMeisaiListL m_rowsL;
    bool m_sections[2] = {false, false};
    int m_nForecastWidthMode = 12;
    // What the rows were last built from (empty: build them again).
    QByteArray m_rowsKey;
};

CTVRBaseFrm *CreateOutputYoteihyouScreen();
