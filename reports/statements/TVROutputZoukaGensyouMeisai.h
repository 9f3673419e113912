// SPDX-License-Identifier: GPL-3.0-or-later
// The increase/decrease detail screen (償却資産申告資料): an option form with
// the period typed by the user, kept in the company's report options when
// the screen closes; the two lists seen in the framework preview and printed.
#pragma once

#include <array>
#include <optional>

#include "assets/SisanPipeList.h"
#include "reports/statements/KakusyuSetteiData.h"
#include "reports/statements/OutputMeisai.h"
#include "reports/statements/StatementScreen.h"
#include "reports/statements/ZougenRows.h"

class CExTreeComboBox;
class QComboBox;
class QLineEdit;

class CTVROutputZoukaGensyouMeisaiDoc : public CStatementDoc {
    Q_OBJECT
public:
    // A4 portrait; options, both registers, code links, attributes, lives.
    bool OnNewDocument() override;

    CKakusyuSetteiData m_settei;
    CSisanDataList m_pastAssets;
    CSisanPipeList m_pipes;
};

class CTVROutputZoukaGensyouMeisaiView : public CStatementView {
    Q_OBJECT
public:
    explicit CTVROutputZoukaGensyouMeisaiView(QWidget *parent = nullptr);

    CTVROutputZoukaGensyouMeisaiDoc *GetDocument() const;
    void OnInitialUpdate();
    void OnClosing() override;
    void SetStartDate(int date);
    void SetEndDate(int date);
    int GetStartYear() const;
    int GetEndYear() const;
    void SelectDepartment(int code, bool common);
    void OnDepartmentChanged();

    // The rows for the form's period; false (no rows) when it is invalid.
    bool BuildRows();
    Zougen::Options formOptions() const;
    // Both dates of 計算期間 are days; else the one that is not is named.
    bool ReadyToPrint() override;
    int PreparePages() override;
    void DrawPrintPage(QPainter &painter, int page) override;
    QString ReportName() const override;
    int PrintOptionsTopic() const override { return 30330; }
    int DrawPageHeader(QPainter &dc, int part, const QRect &body);

    CTVROutputMeisaiList &rows() { return m_rows; }
    int amountWidthMode() const { return m_nWidthMode; }
    CExTreeComboBox *departmentCombo() const { return m_pBumonCombo; }
    QLineEdit *edit(int id) const;
    QComboBox *eraBox(int id) const;

private:
    void createControls();
    void setDate(int eraId, int yearId, int monthId, int dayId, int date);
    int readYear(int eraId, int yearId) const;
    // The day the start (side 0) or end (1) parts name, -1 when none.
    int typedDate(int side) const;
    int editValue(int id) const;

    // The options the rows were last built from, and what the build said.
    std::optional<std::array<int, 11>> m_builtFrom;
    bool m_bBuilt = false;
    CTVROutputMeisaiList m_rows;
    int m_nWidthMode = 12;
    CExTreeComboBox *m_pBumonCombo = nullptr;
};

CTVRBaseFrm *CreateOutputZoukaGensyouMeisaiScreen();
