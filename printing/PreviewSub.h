// SPDX-License-Identifier: GPL-3.0-or-later
// The page pane of the page-image preview: it asks the report for the page
// image on every paint and shows it centred at the preview's zoom level,
// with its own scroll bars. A left click zooms in, a right click out; the
// wheel scrolls six pixels a notch.
#pragma once

#include <QAbstractScrollArea>

class CTVROutputBeppyou16PreviewView;

class CPreviewSub : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CPreviewSub(CTVROutputBeppyou16PreviewView *preview);
    ~CPreviewSub() override;

    // Recomputes the bars for the page size last reported and the level.
    void UpdateScrollBars();
    QSize zoomedSize() const;
    // The page's rectangle on the pane (after scrolling).
    QRect pageRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    CTVROutputBeppyou16PreviewView *m_preview;
    QSize m_pageSize;
};
