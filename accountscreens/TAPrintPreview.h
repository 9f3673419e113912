// SPDX-License-Identifier: GPL-3.0-or-later
// The account list's print preview (610): a child of the account items
// dialog that takes the place of its tree and lists. It keeps the editor's
// printing context (report 0, A4 portrait) and the rows of the last print
// command, renders the current page with its header and footer into a
// page image at one pixel per 0.1 mm and shows it 50, 70 or 90 % as wide
// as itself under a strip of buttons, with a scroll bar when it is taller.
#pragma once

#include <QImage>
#include <QWidget>

#include "accountscreens/TAPrint.h"
#include "printing/PrintDCEX.h"

class QPushButton;
class QScrollBar;

class CTAPrvDlg : public QWidget {
    Q_OBJECT
public:
    explicit CTAPrvDlg(QWidget *parent = nullptr);
    ~CTAPrvDlg() override;

    CPrintDCEX &printContext() { return m_dc; }
    TAPrintRows &printRows() { return m_rows; }
    const TAPrintRows &printRows() const { return m_rows; }

    // Page 1 of the rows just built, at the largest zoom.
    void Reset();
    void RenderPage();
    void UpdateButtons();
    void LayoutScrollBar();
    // Runs a button's command as a click would.
    void OnCommand(int id);

    int currentPage() const { return m_nPage; }
    int zoom() const { return m_nZoom; }
    const QImage &pageImage() const { return m_image; }
    // The page's rectangle on screen.
    QRect PageRectOnScreen() const;
    QScrollBar *scrollBar() const { return m_scroll; }

    static constexpr int kStripHeight = 30;

signals:
    // 閉じる: the dialog shows its own controls again.
    void closed();

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    int pageWidthOnScreen() const;
    int pageHeightOnScreen() const;

    CPrintDCEX m_dc;
    TAPrintRows m_rows;
    QImage m_image;
    QImage m_scaled; // the page image at its size on screen, made when needed
    int m_nPage = 0;
    int m_nZoom = 2;
    QScrollBar *m_scroll;
};
