// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/CellText.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include "printing/FontFaces.h"
#include "printing/PrintDCEX.h"
#include "printing/RecordingSurface.h"

namespace {

// Below this no text is legible at all; a cell lower than a line of the
// legible minimum still gets its text at the height it holds.
constexpr int kAbsoluteMinHeight = 4;

// pixelSize() is -1 for a font sized in points; such a font is measured by its line height
// instead.
double emOf(const QFont &font)
{
    return font.pixelSize() > 0 ? font.pixelSize() : QFontMetricsF(font).height();
}

struct Line {
    QString text;
    double width = 0;
};

// The text broken into lines no wider than width, at word boundaries or,
// for Japanese, between any two characters the line-breaking rules allow.
std::vector<Line> breakLines(const QString &text, const QFont &font, double width)
{
    std::vector<Line> lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before textStart and textLength are read, because this call
        // decides where the line ends.
        line.setLineWidth(width);
        QString part = text.mid(line.textStart(), line.textLength());
        // Trailing spaces, half and full width, and newlines are dropped before measuring;
        // otherwise they would push a centred or right-aligned line to the left.
        while (part.endsWith(QLatin1Char(' ')) || part.endsWith(QChar(0x3000)) || part.endsWith(QLatin1Char('\n')))
            part.chop(1);
        lines.push_back({part, QFontMetricsF(font).horizontalAdvance(part)});
    }
    layout.endLayout();
    return lines;
}

// The longest start of text, cut between characters (never inside a
// surrogate pair), no wider than width.
QString cutToWidth(const QString &text, const QFontMetricsF &fm, double width)
{
    QString out = text;
    while (!out.isEmpty() && fm.horizontalAdvance(out) > width) {
        // Chopping one unit off a surrogate pair leaves its first half at the end, so that half is
        // removed as well. The result can be empty when not even one character fits.
        out.chop(1);
        if (!out.isEmpty() && out.back().isHighSurrogate())
            out.chop(1);
    }
    return out;
}

// Places and paints lines that have already been chosen; the choice of height and line breaks lies
// with DrawCellText. It keeps a reference to the spec, which must therefore live as long as the
// Drawer.
class Drawer {
public:
    Drawer(QPainter *dc, const QRect &cell, const CellTextSpec &spec) : m_dc(dc), m_cell(cell), m_spec(spec)
    {
        m_face = spec.face.isEmpty() ? QStringLiteral("ＭＳ 明朝") : spec.face;
    }

    QFont font(int h) const
    {
        if (m_spec.base) {
            QFont f = *m_spec.base;
            // The caller's font is copied and only its size changed. The size is held at 1 or
            // more, since Qt does not accept a pixel size of zero.
            f.setPixelSize(std::max(1, h));
            return f;
        }
        return MakePrintFont(m_face, h, m_spec.weight, false);
    }

    // Left edge of a line of width w, kept inside the cell.
    double xFor(double w) const
    {
        // QRect::right() is the last pixel inside, so 1 is added to get the edge: left 10 and
        // width 50 give right() 59 and an edge of 60.
        const double left = m_cell.left(), right = m_cell.right() + 1.0;
        double x;
        if (m_spec.flags & DT_CENTER)
            x = left + (right - left - w) / 2;
        else if (m_spec.flags & DT_RIGHT)
            x = right - w - m_spec.insetX;
        else
            x = left + m_spec.insetX;
        return std::clamp(x, left, std::max(left, right - w));
    }
    // Top of a block of height h, kept inside the cell.
    double yFor(double h, bool centred) const
    {
        const double top = m_cell.top(), bottom = m_cell.bottom() + 1.0;
        double y;
        // A block to be centred ignores DT_BOTTOM and the insets.
        if (centred || (m_spec.flags & DT_VCENTER))
            y = top + (bottom - top - h) / 2;
        else if (m_spec.flags & DT_BOTTOM)
            y = bottom - h - m_spec.insetBottom;
        else
            y = top + m_spec.insetTop;
        return std::clamp(y, top, std::max(top, bottom - h));
    }

    bool singleFits(double em, double w) const
    {
        // The inset counts on one side only, and not at all for centred text: width 100 with inset
        // 2 gives 98, or 100 when centred. Wrapped lines get 96, because DrawCellText takes the
        // inset off both sides.
        const double room = m_cell.width() - ((m_spec.flags & DT_CENTER) ? 0 : m_spec.insetX);
        return w <= room && em <= m_cell.height();
    }

    void draw(const std::vector<Line> &lines, const QFont &font, bool centredBlock)
    {
        // A line takes the em square of its characters (see
        // CRecordingSurface::GlyphBox), its baseline 0.88 of it down.
        const double lineHeight = emOf(font);
        const double blockHeight = lineHeight * double(lines.size());
        double y = yFor(blockHeight, centredBlock);
        m_dc->save();
        m_dc->setFont(font);
        m_dc->setPen(Qt::black);
        m_dc->setBackgroundMode(Qt::TransparentMode);
        double minX = 1e9, maxX = -1e9;
        for (const Line &line : lines) {
            const double x = xFor(line.width);
            if (m_spec.opaque)
                m_dc->fillRect(QRectF(x, y, line.width, lineHeight), Qt::white);
            // Qt takes this point as the baseline, not the top: a 10-pixel line at y = 20 is drawn
            // at 28.8.
            m_dc->drawText(QPointF(x, y + 0.88 * lineHeight), line.text);
            minX = std::min(minX, x);
            maxX = std::max(maxX, x + line.width);
            y += lineHeight;
        }
        m_dc->restore();
        // Only a recording surface is told what was drawn; on other devices the cast gives null
        // and nothing more happens.
        if (auto *rec = dynamic_cast<CRecordingSurface *>(m_dc->device())) {
            QString all;
            for (const Line &line : lines)
                all += line.text;
            // Worked out again because y has moved below the block by now.
            const double top = yFor(blockHeight, centredBlock);
            CRecordingSurface::Text t{all,
                                      QRectF(minX, top, maxX - minX, blockHeight).toAlignedRect(),
                                      font.pixelSize(),
                                      font.stretch() > 0 ? font.stretch() : 100,
                                      font.bold(),
                                      m_spec.flags | (lines.size() > 1 ? unsigned(DT_WORDBREAK) : 0u),
                                      false};
            t.cell = m_cell;
            rec->noteText(t);
        }
    }

    QPainter *m_dc;
    QRect m_cell;
    const CellTextSpec &m_spec;
    QString m_face;
};

} // namespace

// Starts at the wanted height and goes down a pixel at a time, trying one line first and then,
// where allowed, wrapped lines. The first fit is drawn and its height returned; 0 means nothing
// was drawn. At the smallest height the text is cut to fit, and the returned height does not show
// that.
int DrawCellText(QPainter *dc, const QString &text, const QRect &cell, const CellTextSpec &spec)
{
    if (text.isEmpty() || cell.width() <= 0 || cell.height() <= 0)
        return 0;
    Drawer d(dc, cell, spec);
    const bool mayWrap = (spec.flags & DT_WORDBREAK) || spec.wrapWhenSmall;
    // At least 1, so that a cell narrower than its two insets still gives the line breaker a
    // usable width.
    const double wrapWidth = std::max(1, cell.width() - 2 * spec.insetX);
    // A point-sized font (a screen's) starts at the pixels it has there.
    const int start = spec.base && spec.height <= 0 ? QFontInfo(*spec.base).pixelSize() : spec.height;
    int h = std::max(start, 1);
    // A start below kCellTextMinHeight is its own minimum, so the floor never lies above the
    // start.
    const int minHeight = std::max(1, std::min(start, kCellTextMinHeight));
    // Each continue lowers h by one. The loop ends because h reaches minHeight, or at the latest
    // kAbsoluteMinHeight when a single line is still taller than the cell.
    for (;; --h) {
        const QFont font = d.font(h);
        const QFontMetricsF fm(font);
        const double em = emOf(font);
        const double w = fm.horizontalAdvance(text);
        // Text containing a newline never takes the one-line path, however short it is.
        if (!text.contains(QLatin1Char('\n')) && d.singleFits(em, w)) {
            d.draw({{text, w}}, font, false);
            return h;
        }
        // With wrapWhenSmall alone the text first shrinks on one line, and wrapping is tried only
        // from kCellTextWrapHeight down; DT_WORDBREAK allows it at every height.
        const bool wrapNow = (spec.flags & DT_WORDBREAK) || (spec.wrapWhenSmall && h <= kCellTextWrapHeight);
        if (wrapNow) {
            const std::vector<Line> lines = breakLines(text, font, wrapWidth);
            if (em * double(lines.size()) <= cell.height()) {
                // Lines wrapped only because they got small are centred vertically; with
                // DT_WORDBREAK the spec's own alignment holds.
                d.draw(lines, font, !(spec.flags & DT_WORDBREAK));
                return h;
            }
        }
        // Below the legible minimum only when not even one line fits.
        if (h > minHeight || (h > kAbsoluteMinHeight && em > cell.height()))
            continue;
        // At the smallest height: the lines the cell holds, the last one cut.
        if (mayWrap) {
            std::vector<Line> lines = breakLines(text, font, wrapWidth);
            // Whole lines only, but at least one: with an em of 10, a cell 25 high holds 2.
            const int fit = std::max(1, int(std::floor(cell.height() / em)));
            if (int(lines.size()) > fit) {
                QString rest;
                for (size_t i = size_t(fit) - 1; i < lines.size(); ++i)
                    rest += lines[i].text;
                lines.resize(size_t(fit));
                lines.back().text = cutToWidth(rest, fm, wrapWidth);
            }
            for (Line &line : lines) {
                line.text = cutToWidth(line.text, fm, wrapWidth);
                // Measured again because the last line's text has changed and its old width would
                // misplace it.
                line.width = fm.horizontalAdvance(line.text);
            }
            d.draw(lines, font, !(spec.flags & DT_WORDBREAK));
        } else {
            // Without wrapping, only the text before the first newline is drawn, cut to the same
            // room that singleFits allows.
            QString firstLine = text.section(QLatin1Char('\n'), 0, 0);
            const double room = cell.width() - ((spec.flags & DT_CENTER) ? 0 : spec.insetX);
            firstLine = cutToWidth(firstLine, fm, room);
            d.draw({{firstLine, fm.horizontalAdvance(firstLine)}}, font, false);
        }
        return h;
    }
}
