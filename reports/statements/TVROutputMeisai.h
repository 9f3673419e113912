// SPDX-License-Identifier: GPL-3.0-or-later
// The detail statement screen (減価償却明細書): an option form whose every
// change is stored in the company's report options, the statement seen in
// the page-image preview, printed through the report's printing context,
// and exported to an .xlsx workbook. The rows come from the register as
// stored (recomputed for six months for an interim statement).
#pragma once

#include <array>

#include "assets/KamokuAttributeList.h"
#include "assets/SisanDataList.h"
#include "assets/TaiyounensuuData.h"
#include "framework/MFormView.h"
#include "framework/TVRBaseDoc.h"
#include "framework/TVRBaseFrm.h"
#include "printing/PageImageSource.h"
#include "reports/ReportPeriod.h"
#include "reports/statements/KakusyuSetteiData.h"
#include "reports/statements/MeisaiLayouts.h"

class CExTreeComboBox;
class QAbstractButton;
class QPainter;
class QRadioButton;
class QCheckBox;

class CTVROutputMeisaiDoc : public CTVRBaseDoc {
    Q_OBJECT
public:
    static constexpr int kReportNo = 30260;

    bool OnNewDocument() override;

    CSisanDataList m_assets;
    ReportReloadMemo m_assetsRead; // what m_assets holds, for the reloads of each row build
    CKamokuAttributeList m_attributes;
    CTaiyounensuuData m_lifeData;
    CKakusyuSetteiData m_settei;
};

class CTVROutputMeisaiView : public CMFormView, public CPageImageSource {
    Q_OBJECT
public:
    explicit CTVROutputMeisaiView(QWidget *parent = nullptr);
    ~CTVROutputMeisaiView() override;

    CTVROutputMeisaiDoc *GetDocument() const;
    void OnInitialUpdate();

    // The option setters of the form (each stores and saves).
    void SetOrientation(int n);
    void SetGrouping(int n);
    void SetOrder(int n);
    void SetPeriodKind(int n);
    void SetStatementKind(int n);
    void SelectDepartment(int code, bool common);
    void OnDepartmentChanged();

    // The statement rows from the register as stored now.
    void BuildRows(bool bShortNames, bool bForExport);
    QRect GetBodyRect() const;
    void GetTitleTexts(int nSection, QString texts[3]) const;
    int DrawPageHeader(QPainter &dc, int nSection, double scale, int width, int left, int top);
    void DrawPage(QPainter &dc, double scale, int nPage);
    // Page n as printed and previewed: the page on the paper's corner, then
    // the page header and footer from the margins.
    void DrawPrintedPage(QPainter &painter, int page);
    int PageCount() const;
    Meisai::FormOptions formOptions() const;

    // Commands.
    void OnPrintPreview();
    void OnPrint();
    void OnPrinterSetup();
    void OnPrintOptions();
    void ExportMeisaiText();
    void ExportMeisaiExcel();
    // Writes the workbook of the statement into path: mode 0 新規 (a new
    // workbook replacing the file once saved), 1 追加 (sheets added). False
    // when the workbook could not be opened or saved.
    bool WriteMeisaiExcel(const QString &path, int mode);
    // True when 中間決算 is asked for in a period too short for it (the
    // refusal is shown).
    bool RefuseInterim() const;

    // The page-image preview's source.
    QSize PreviewPageSize() override;
    void DrawPreviewPage(QPainter &painter, int page) override;
    int PreviewMaxPage() override;
    void PreviewZoomChanged(int level) override;

    CTVROutputMeisaiList &rows() { return m_rows; }
    const int *sectionFlags() const { return m_sectionFlags; }
    int amountSizeMode() const { return m_nSizeMode; }
    CExTreeComboBox *departmentCombo() const { return m_pBumonCombo; }
    bool isChecked(int id) const;
    void clickControl(int id);

private:
    void createControls();
    void applyOrientationToPrinter();
    void saveOptions();
    void store(int slot, int value);
    void setPair(int first, int second, int n, int slot, bool anyValue);
    const void *selectedDepartment() const;
    QString departmentText() const;

    CTVROutputMeisaiList m_rows;
    int m_sectionFlags[3] = {0, 0, 0};
    int m_nSizeMode = 12;
    int m_nPreviewZoom = 2;
    bool m_bApplying = false;
    bool m_bToldReadOnly = false;
    CExTreeComboBox *m_pBumonCombo = nullptr;
    // The preview shows the form this build was made for.
    bool m_bRowsLandscape = true;
};

class CTVROutputMeisaiFrm : public CTVRBaseFrm {
    Q_OBJECT
public:
    explicit CTVROutputMeisaiFrm(QWidget *parent = nullptr);

    void UpdateFunctionKeys() override;
    int GetFunctionKeyCommand(int qtKey) const override;
    bool OnCommand(int command) override;
    CTVROutputMeisaiView *meisaiView() const;
};

// The screen with its document and view, the document loaded; null when
// the document refused to open.
CTVRBaseFrm *CreateOutputMeisaiScreen();
