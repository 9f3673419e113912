// SPDX-License-Identifier: GPL-3.0-or-later
#include "assetlist/TVRSisanPropertyPrintDlg.h"

#include <QKeyEvent>
#include <QLabel>

#include "assetlist/TVRSisanPropertyDoc.h"
#include "assetlist/TVRSisanPropertyView.h"
#include "controls/ImageButton.h"
#include "framework/DialogUnits.h"
#include "framework/HelpLinks.h"
#include "printing/PrintDCEX.h"

namespace {

// Builds the print dialog from one table of buttons and runs their commands. Clicks and most of
// the handled keys meet in OnCommand, which either closes the dialog with a result for the caller
// or does its work while the dialog stays open. Printer and print options act on the document's
// print context, so they outlast the dialog.
struct ButtonDef {
    int id;
    const char16_t *text;
    int x;
    const char16_t *key;
    unsigned icon;
};
// The CSV button has no picture.
const ButtonDef kButtons[] = {
    {6041, u"ﾍﾙﾌﾟ", 8, u"F1", 387},
    {1765, u"ﾌﾟﾚﾋﾞｭｰ", 60, u"F2", 388},
    {57606, u"プリンタ", 112, u"F3", 389},
    {1762, u"印刷", 164, u"F4", 3471},
    {1764, u"CSV出力", 216, u"F8", 0},
    {32930, u"印刷情報", 268, u"F11", 3470},
    {1, u"閉じる", 320, u"F12", 386},
};

} // namespace

CTVRSisanPropertyPrintDlg::CTVRSisanPropertyPrintDlg(CTVRSisanPropertyDoc *doc, CTVRSisanPropertyView *view,
                                                     QWidget *parent)
    : QDialog(parent), m_pDoc(doc), m_pView(view)
{
    setObjectName(QStringLiteral("673"));
    setWindowTitle(QStringLiteral("印刷"));
    setFont(DialogFont());
    setFixedSize(DluRect(0, 0, 372, 59).size());
    // Positions are in dialog units: the key caption takes 18 to 27 and its button starts at 28.
    // The id serves as object name and as command.
    for (const ButtonDef &b : kButtons) {
        auto *caption = new QLabel(QString::fromUtf16(b.key), this);
        caption->setAlignment(Qt::AlignCenter);
        caption->setGeometry(DluRect(b.x, 18, 48, 9));
        QPushButton *button = CImageButton::MakeKeyButton(this, QString::fromUtf16(b.text), b.icon);
        button->setObjectName(QString::number(b.id));
        button->setGeometry(DluRect(b.x, 28, 48, 17));
        connect(button, &QPushButton::clicked, this, [this, id = b.id] { OnCommand(id); });
    }
}

void CTVRSisanPropertyPrintDlg::OnCommand(int id)
{
    CPrintDCEX &dc = m_pDoc->printContext();
    switch (id) {
    case 6041:
        OpenHelpTopic(30220);
        break;
    case 1765:
        done(Preview);
        break;
    case 1762:
        done(Print);
        break;
    case 57606:
        dc.PrinterSetup(1);
        // The requested paper and orientation are set again after the box, whatever was answered
        // in it.
        dc.SetPaper(dc.RequestedPaper(), dc.RequestedOrientation());
        break;
    case 32930:
        dc.PrintOptions(0);
        dc.SetPaper(dc.RequestedPaper(), dc.RequestedOrientation());
        break;
    case 1764:
        // The dialog is passed as parent, so the file chooser opens over it; the export leaves it
        // open.
        m_pView->OnCsvExport(this);
        break;
    // Id 1 ends here, as does an id not listed above.
    default: // 閉じる
        done(Nothing);
        break;
    }
}

// Return and Enter close without printing when they reach the dialog; they are caught here because
// QDialog would press its default button.
void CTVRSisanPropertyPrintDlg::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_F2:
        OnCommand(1765);
        return;
    case Qt::Key_F3:
        OnCommand(57606);
        return;
    case Qt::Key_F4:
        OnCommand(1762);
        return;
    case Qt::Key_F8:
        OnCommand(1764);
        return;
    case Qt::Key_F11: // the caption over 印刷情報 says F11, but F11 closes
    case Qt::Key_F12:
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        done(Nothing);
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}
