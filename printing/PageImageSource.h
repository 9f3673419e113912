// SPDX-License-Identifier: GPL-3.0-or-later
// What a report gives the page-image preview: the size of its page image
// (one pixel per 0.1 mm of paper) and each page drawn into it.
#pragma once

#include <QSize>

class QPainter;

class CPageImageSource {
public:
    virtual ~CPageImageSource() = default;
    // The page image in pixels (A4 portrait 2100 × 2970); an empty size
    // shows nothing.
    virtual QSize PreviewPageSize() = 0;
    // Draws the whole page n (1-based, within one set of copies), background
    // included, at one pixel per 0.1 mm.
    virtual void DrawPreviewPage(QPainter &painter, int page) = 0;
    // The last page of the printout, copies included.
    virtual int PreviewMaxPage() = 0;
    // How many times each page is printed (less than 1 counts as 1).
    virtual int PreviewCopies() { return 1; }
    // Told after every zoom change.
    virtual void PreviewZoomChanged(int level) {}
};
