// SPDX-License-Identifier: GPL-3.0-or-later
// The print dialog of the asset list (印刷): preview, printer set-up, print,
// CSV export, print information and close, each with its key. It only
// chooses; the frame starts the print job from its result (1 preview,
// 2 print, 0 nothing).
#pragma once

#include <QDialog>

class CTVRSisanPropertyDoc;
class CTVRSisanPropertyView;

class CTVRSisanPropertyPrintDlg : public QDialog {
    Q_OBJECT
public:
    CTVRSisanPropertyPrintDlg(CTVRSisanPropertyDoc *doc, CTVRSisanPropertyView *view, QWidget *parent = nullptr);
    enum Result { Nothing = 0, Preview = 1, Print = 2 };
    // Runs a button's command as a click would.
    void OnCommand(int id);

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    CTVRSisanPropertyDoc *m_pDoc;
    CTVRSisanPropertyView *m_pView;
};
