// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/RecordingSurface.h"

#include <QPaintEngine>
#include <QPainter>

namespace {
// Takes every primitive untransformed (PrimitiveTransform), so what it
// notes is in the caller's logical units. Texts are noted by the printing
// context, which knows their box and flags; the glyph runs drawn for a
// text are kept with it as the place its glyphs really went.
class RecordingEngine : public QPaintEngine {
public:
    // AllFeatures makes QPainter hand primitives over as they are instead of emulating or
    // transforming them first. The surface pointer is not owned; the surface owns the engine, so
    // it outlives it.
    explicit RecordingEngine(CRecordingSurface *surface) : QPaintEngine(AllFeatures), m_surface(surface) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    Type type() const override { return User; }

    void drawLines(const QLineF *lines, int count) override
    {
        // Lines and rectangles are noted in the caller's units, without the painter's transform,
        // unlike the glyph boxes of drawTextItem.
        for (int i = 0; i < count; ++i)
            m_surface->noteShape({lines[i], QRectF(), true});
    }
    void drawLines(const QLine *lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            m_surface->noteShape({QLineF(lines[i]), QRectF(), true});
    }
    void drawRects(const QRectF *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            m_surface->noteShape({QLineF(), rects[i], false});
    }
    void drawRects(const QRect *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            m_surface->noteShape({QLineF(), QRectF(rects[i]), false});
    }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawTextItem(const QPointF &p, const QTextItem &ti) override
    {
        // pixelSize() is -1 for a font sized in points; the box then comes from the ascent and
        // descent of the text item.
        const int px = ti.font().pixelSize();
        const QRectF box = px > 0 ? CRecordingSurface::GlyphBox(p.x(), p.y(), ti.width(), px)
                                  : QRectF(p.x(), p.y() - ti.ascent(), ti.width(), ti.ascent() + ti.descent());
        // Mapped to page dots here, because the transform may have changed by the time the text
        // itself is noted.
        m_surface->noteRun(ti.text(), state->transform().mapRect(box));
    }

private:
    CRecordingSurface *m_surface;
};
} // namespace

// The engine only stores the pointer to the half-built surface, so passing this is harmless here.
CRecordingSurface::CRecordingSurface(int width, int height)
    : m_width(width), m_height(height), m_engine(std::make_unique<RecordingEngine>(this))
{
}

CRecordingSurface::~CRecordingSurface() = default;

QPaintEngine *CRecordingSurface::paintEngine() const
{
    return m_engine.get();
}

void CRecordingSurface::noteText(const Text &text)
{
    m_texts.push_back(text);
    Text &t = m_texts.back();
    // Without an active painter the transform stays the one passed in with the text.
    if (QPainter *painter = m_engine->painter())
        t.transform = painter->transform();
    // Each run drawn since the last note counts as this text's ink, so a text has to be noted
    // after it is drawn and before the next one is.
    for (const auto &run : m_pending)
        t.ink = t.ink.isNull() ? run.second : t.ink.united(run.second);
    // Left in place, these runs would be united into the ink of the next text too.
    m_pending.clear();
}

void CRecordingSurface::Note(QPainter *painter, const QString &text, const QRect &box, unsigned flags)
{
    // A null painter and a painter on another device both end up as a null surface and are
    // ignored.
    if (auto *surface = dynamic_cast<CRecordingSurface *>(painter ? painter->device() : nullptr)) {
        const QFont f = painter->font();
        // A stretch of 0 means the font sets none, which is noted as the normal 100 percent.
        surface->noteText({text, box, f.pixelSize(), f.stretch() > 0 ? f.stretch() : 100, f.bold(), flags, false});
    }
}

void CRecordingSurface::SetLastCell(QPainter *painter, const QRect &cell)
{
    if (auto *surface = dynamic_cast<CRecordingSurface *>(painter ? painter->device() : nullptr))
        if (!surface->m_texts.empty())
            surface->m_texts.back().cell = cell;
}

QRectF CRecordingSurface::GlyphBox(double x, double baseline, double advance, double pixelHeight)
{
    // With a baseline at 100 and a height of 50 the box runs from 56 to 106.
    return QRectF(x, baseline - 0.88 * pixelHeight, advance, pixelHeight);
}

void CRecordingSurface::noteRun(const QString &text, const QRectF &box)
{
    m_pending.emplace_back(text, box);
}

void CRecordingSurface::clear()
{
    m_texts.clear();
    m_shapes.clear();
    // Pending runs go as well, or they would count as ink of the first text noted after the clear.
    m_pending.clear();
}

int CRecordingSurface::metric(PaintDeviceMetric metric) const
{
    // At 254 dots per inch a millimetre is 10 dots, so the sizes in millimetres are the dots
    // divided by 10: 2100 dots give 210 mm.
    switch (metric) {
    case PdmWidth:
        return m_width;
    case PdmHeight:
        return m_height;
    case PdmWidthMM:
        return m_width / 10;
    case PdmHeightMM:
        return m_height / 10;
    case PdmNumColors:
        return 0x7fffffff;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 254;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    default:
        return 0;
    }
}
