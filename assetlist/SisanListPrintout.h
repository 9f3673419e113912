// SPDX-License-Identifier: GPL-3.0-or-later
// The detail printout of the asset list: a title, the period and section
// headings, a grey label block, then one framed block of nine lines per
// asset (basic items, 定率法, amounts, disposal and capital expenditure,
// remarks), as many blocks as the page body holds. Positions in 0.1 mm from
// the paper's corner.
#pragma once

#include <memory>
#include <vector>

#include <QRect>
#include <QString>
#include <QStringList>

#include "printing/PrintJob.h"

class CPrintDCEX;
class CSisanData;
class QPainter;
struct SisanListContext;

// The printout's texts shaped once for a whole print job and then drawn as
// glyphs: the labels and headings repeat on every page and many values
// repeat from asset to asset. The glyphs are the ones drawing the text
// would place, so the page comes out the same.
class SisanPrintTextCache {
public:
    SisanPrintTextCache();
    ~SisanPrintTextCache();
    SisanPrintTextCache(const SisanPrintTextCache &) = delete;
    SisanPrintTextCache &operator=(const SisanPrintTextCache &) = delete;
    // Draws text in the painter's font with its line's top at (x, y), as
    // CPrintDCEX::TextOut places it.
    void draw(QPainter &painter, int x, int y, const QString &text);
    // Draws the glyphs drawn through the cache since the last flush.
    void flush(QPainter &painter);

private:
    struct Face;
    struct Batch;
    std::vector<std::unique_ptr<Face>> m_faces;
    Face *m_face = nullptr;
    std::vector<Batch> m_batches;
};

// Assets per page for a body height: floor((H - 150) / 310) - 1 (may be 0
// or less: the page then shows no asset).
int SisanAssetsPerPage(int bodyHeight);
// Pages for the listed assets; at least one asset per page is counted, and
// an empty list has no page.
int SisanPrintPageCount(int assetCount, int bodyHeight);
// The page body of the context's paper and settings.
QRect SisanPrintBody(const CPrintDCEX &dc);
// The longest prefix of at most maxBytes Shift-JIS bytes (never half a
// character).
QString CutToSjisBytes(const QString &text, int maxBytes);
// Lines of at most width bytes, at most maxLines of them; the rest is lost.
QStringList WrapToSjisBytes(const QString &text, int width, int maxLines);
// The special depreciation text "rate/kind/article" ("//" without any).
QString SpecialDepreciationText(const CSisanData &asset);
// Draws page (from 1) with the assets in list order on a painter that the
// context has not prepared yet; ends with the page's header and footer.
// Texts go through the cache when one is given and the painter is not the
// recording surface (which notes each text the context draws).
void PrintSisanListPage(CPrintDCEX &dc, QPainter &painter, int page, const std::vector<const CSisanData *> &assets,
                        const SisanListContext &ctx, const QString &face, SisanPrintTextCache *cache = nullptr);

// The page drawers of a print job of these assets (PrintPages drawn in
// parts): each drawer has its own text cache; the assets, the context and
// what its look-ups read are shared and only read, so nothing may change
// them until the job has finished.
PageDrawerFactory SisanListPageDrawers(std::vector<const CSisanData *> assets, const SisanListContext &ctx,
                                       const QString &face);
