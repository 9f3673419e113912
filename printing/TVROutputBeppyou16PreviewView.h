// SPDX-License-Identifier: GPL-3.0-or-later
// The page-image preview (Schedule 16 and the detail statement): the report
// draws each page into an image at one pixel per 0.1 mm and the page pane
// shows it at one of five zoom levels (25 % … 85 %). With copies, the pages
// of one set repeat: preview page p shows page ((p - 1) mod n) + 1 of the
// n = max page / copies distinct pages.
#pragma once

#include <QWidget>

class CPageImageSource;
class CPreviewSub;
class QToolBar;

class CTVROutputBeppyou16PreviewView : public QWidget {
    Q_OBJECT
public:
    explicit CTVROutputBeppyou16PreviewView(CPageImageSource *source, QWidget *parent = nullptr);
    ~CTVROutputBeppyou16PreviewView() override;

    // Zoom percentage of a level (clamped to 0-4).
    static int ZoomPercent(int level);
    void SetZoom(int nLevel);
    int zoomLevel() const { return m_nLevel; }
    int currentPage() const { return m_nPage; }
    // The page of the report the current preview page shows.
    int SourcePage() const;
    void OnCommand(int id);
    bool IsCommandEnabled(int id) const;
    CPageImageSource *source() const { return m_source; }
    CPreviewSub *pane() const { return m_pane; }

signals:
    void closed();

private:
    void updateActions();
    void zoomChanged();

    CPageImageSource *m_source;
    CPreviewSub *m_pane = nullptr;
    QToolBar *m_toolBar = nullptr;
    int m_nPage = 1;
    int m_nLevel = 0;
};
