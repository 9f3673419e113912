// SPDX-License-Identifier: GPL-3.0-or-later
// The print set-up dialog (384 "設定"): printer, paper, paper source and
// orientation on top, then the report print options (company name and
// code, processing date and time, page number, OCR minus sign), then copies
// and margins. A layout mode cuts one band away so that the same dialog is
// the printer set-up (1), the print options (2) and the printer-only set-up
// (3). It reads and writes the PrintInit keys of a report number; nothing
// is stored unless the user confirms.
#pragma once

#include <functional>

#include <QList>
#include <QString>

#include "framework/MDialog.h"
#include "printing/PrintDCEX.h"
#include "printing/PrinterDefaults.h"

class QComboBox;

class CDllPrintDialog : public CMDialog {
    Q_OBJECT
public:
    explicit CDllPrintDialog(QWidget *parent = nullptr);
    ~CDllPrintDialog() override;

    // Set by the caller before DoModal.
    int m_nReportNo = 0;
    int m_nMode = 0;
    int m_nHelpTopic = 0;
    int m_nOcrMainasu = 0; // 0 "マイナス(-)表示", 1 "三角(△)表示"
    short m_nReqPaperSize = 0;
    short m_nReqOrientation = 0;
    // The printer settings the dialog starts from and, after OK, the
    // printer, paper and orientation chosen.
    CPrinterDefaults m_devMode;

    // The values edited (PrintInit keys of the report number).
    short m_nPaperSize = 0;
    short m_nOrientation = 0;
    bool m_bLandscape = false;
    PrintSettingsBlock m_settings;
    int m_nCopies = 1;
    QString m_strBasePaper;
    QList<PaperEntry> m_papers;

    // OnInitDialog, then the dialog runs; IDOK or IDCANCEL.
    int DoModal();
    void OnInitDialog();
    void LoadSettings();
    void SaveSettings();
    // Reads the keys of a report number (defaults for missing keys).
    static void ReadSettings(int nReportNo, PrintSettingsBlock *out);
    void RemoveBand(int nTopID, int nBottomID);
    int FillPaperList(const QString &device);
    void OnDateCheck();
    void OnPageCheck();
    void OnHelp();
    // Validates and stores; false (dialog stays open) on a refused value.
    bool OnOK();

    // Runs instead of the modal loop when set (tests drive the dialog);
    // returns the previous hook.
    using RunHook = std::function<int(CDllPrintDialog &)>;
    static RunHook SetRunHook(RunHook hook);

protected:
    void accept() override;

private:
    void buildControls();
    void showPrinter(const QString &name);
    void updateOrientationIcon();
    bool readControls();
    void writeControls();
};
