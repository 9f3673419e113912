// SPDX-License-Identifier: GPL-3.0-or-later
// The print preview of reports whose pages the printing code draws: the
// report's own print routine runs on the preview's printer, shown in six
// zoom states (fit, two steps towards and beyond actual size, 1.5×, 2.5×,
// 4×). Its toolbar has no print button. It replaces the report's view in
// the frame until it is closed.
#pragma once

#include <functional>
#include <memory>

#include <QWidget>

class CPrintDCEX;
class QPainter;
class QPrinter;
class QPrintPreviewWidget;
class QToolBar;

class CPreviewViewExORG : public QWidget {
    Q_OBJECT
public:
    // pageCount and drawPage make the printout (drawPage gets a prepared
    // context); dc is the report's printing context.
    CPreviewViewExORG(CPrintDCEX &dc, std::function<int()> pageCount,
                      std::function<void(QPainter &, int page)> drawPage, QWidget *parent = nullptr);
    ~CPreviewViewExORG() override;

    // The zoom ratio of a state when the whole page fits at ratio fit.
    static double ZoomRatio(int state, double fit);
    void SetZoomState(int state);
    int zoomState() const { return m_nZoomState; }
    void OnCommand(int id);
    bool IsCommandEnabled(int id) const;
    QPrintPreviewWidget *previewWidget() const { return m_preview; }
    int currentPage() const;
    int pageCount() const;

signals:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateActions();

    CPrintDCEX &m_dc;
    std::function<int()> m_pageCount;
    std::function<void(QPainter &, int)> m_drawPage;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget *m_preview = nullptr;
    QToolBar *m_toolBar = nullptr;
    int m_nZoomState = 0;
    bool m_bTwoPages = false;
};

class QMdiSubWindow;
// Puts a preview (either kind) into a frame in place of its content;
// closing the preview brings the content back and deletes the preview.
void ShowPreviewInFrame(QMdiSubWindow *frame, QWidget *preview);
