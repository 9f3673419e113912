// SPDX-License-Identifier: GPL-3.0-or-later
// The account list's print dialog (印刷): list or tree printout and their
// options (kept in the profile at once), printer set-up and print
// information on the editor's printing context, and the choice of preview,
// print or Excel workbook. It only chooses; the caller acts on the result.
#pragma once

#include "framework/MDialog.h"

class CPrintDCEX;

class CTAPrintDlg : public CMDialog {
    Q_OBJECT
public:
    enum Result { Close = 0, Preview = 1, Print = 2, Excel = 3 };

    explicit CTAPrintDlg(CPrintDCEX *dc, QWidget *parent = nullptr);

    // Runs a button's command as a click would.
    void OnCommand(int id);
    // Shows the options of the printout chosen.
    void UpdateOptionControls();
    // Writes the seven options from the controls.
    void SaveOptions();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void reject() override;

private:
    void optionClicked(int id);

    CPrintDCEX *m_pDC;
};
