// SPDX-License-Identifier: GPL-3.0-or-later
// The start screen's three side panes: the memo (top right), the warnings
// and the news list. Each paints its tiled frame and contents into its own
// grow-only bitmap; each reads what it shows from its parent view.
#pragma once

#include <functional>

#include <QColor>
#include <QRect>
#include <QUrl>
#include <QWidget>

#include "controls/Dib.h"

class CMainMenuView2;
class QScrollBar;

// Scale of the panes: UI scale × horizontal DPI factor, as float.
float NaviScale();
// A file of the picture folder.
QString NaviPictFile(const QString &name);

class CNaviPane : public QWidget {
    Q_OBJECT
public:
    CNaviPane(CMainMenuView2 *view, int id);
    void SetBackColor(const QColor &c) { m_back = c; }

protected:
    // Covers the client area with a 3 × 3 tile picture of 16-pixel tiles.
    void drawTiles(QPainter &p, const CDib &frame) const;
    QPainter *beginPaint();
    void endPaint();
    CMainMenuView2 *m_view;
    QColor m_back{255, 206, 144};
    CDib m_buffer;
};

class CNaviMemoWnd : public CNaviPane {
    Q_OBJECT
public:
    explicit CNaviMemoWnd(CMainMenuView2 *view);
    bool hovered() const { return m_hovered; }
    // The view clears the hover (refresh with wParam 0).
    void ClearHover();

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    void setHover(bool on);
    CDib m_frame[2];
    bool m_hovered = false;
};

class CNaviWarnWnd : public CNaviPane {
    Q_OBJECT
public:
    explicit CNaviWarnWnd(CMainMenuView2 *view);
    int highlighted() const { return m_highlight; }
    void SetHighlighted(int row) { m_highlight = row; }
    // The rectangle of listed row i (tooltips, tests).
    QRect RowRect(int i) const;
    const CDib &captionStrip() const { return m_strip; }

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    bool event(QEvent *e) override;

private:
    void buildCaptionStrip();
    int rowAt(const QPoint &p) const;
    CDib m_frame, m_icon, m_title, m_strip;
    int m_highlight = -1;
};

class CNaviInfoWnd : public CNaviPane {
    Q_OBJECT
public:
    explicit CNaviInfoWnd(CMainMenuView2 *view);
    // Sizes the scroll ranges to the list (after every read and resize).
    void Layout();
    int highlighted() const { return m_highlight; }
    int firstRow() const;
    void ClearHighlight();
    // Opens links; tests replace it. Only http and https links reach it.
    static void SetLinkOpener(std::function<void(const QUrl &)> opener);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    CDib m_frame, m_title;
    QScrollBar *m_vbar = nullptr;
    QScrollBar *m_hbar = nullptr;
    int m_highlight = -1;
};
