// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/GraphicDrawContext.h"

#include <algorithm>
#include <cmath>

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include "platform/sjis/Sjis.h"
#include "printing/FontFaces.h"
#include "printing/PrintDCEX.h"
#include "printing/RecordingSurface.h"

namespace {
// The lowest byte is red: 0x000000FF gives pure red and 0x00FF0000 pure blue.
QColor colourOf(uint32_t c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Tildes mark groups and are not printed, so widths are measured on the text without them.
QString withoutTildes(QString text)
{
    return text.remove(QLatin1Char('~'));
}

bool containsAny(const QString &text, const QString &set)
{
    for (QChar c : set)
        if (text.contains(c))
            return true;
    return false;
}

// The arc of the ellipse in r from the ray through a to the ray through b,
// counter-clockwise as seen on the page (y down).
void arcCCW(QPainterPath &path, const QRectF &r, QPointF a, QPointF b)
{
    // Each point is divided by the radii before its angle is taken, because arcTo counts angles on
    // the ellipse as if it were a circle. y is negated because Qt's angles run counter-clockwise
    // while y grows downwards. The tiny floor on the radii keeps a flat box from dividing by zero.
    const QPointF c = r.center();
    const double rx = std::max(r.width() / 2, 1e-9), ry = std::max(r.height() / 2, 1e-9);
    auto angle = [&](QPointF p) { return std::atan2(-(p.y() - c.y()) / ry, (p.x() - c.x()) / rx) * 180.0 / M_PI; };
    const double start = angle(a);
    double sweep = angle(b) - start;
    // Adding full turns makes the sweep positive, hence counter-clockwise. The left ray may come
    // out as 180 or -180; from the top at 90 both end as a sweep of 90. Two equal rays give a
    // whole ellipse.
    while (sweep <= 0)
        sweep += 360;
    // arcMoveTo starts a new subpath, so several arcs can share one path without lines joining
    // them.
    path.arcMoveTo(r, start);
    path.arcTo(r, start, sweep);
}

// Curves go to real devices only: the recording page keeps lines, boxes
// and texts and has no use for paths.
void strokePath(QPainter *dc, const QPainterPath &path)
{
    if (!dynamic_cast<CRecordingSurface *>(dc->device()))
        dc->drawPath(path);
}

// With no bit set the text goes to the top left. Right wins over centre and bottom over middle
// when both bits are set.
Qt::Alignment qtAlign(unsigned flags)
{
    Qt::Alignment a = (flags & DT_RIGHT) ? Qt::AlignRight : (flags & DT_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft;
    a |= (flags & DT_BOTTOM) ? Qt::AlignBottom : (flags & DT_VCENTER) ? Qt::AlignVCenter : Qt::AlignTop;
    return a;
}
} // namespace

// Cuts the text into the pieces that spread and vertical text place one by one. A closed group
// stays whole with its tildes, and they count in its bytes: "A~12~B" gives "A", "~12~" and "B".
std::vector<FormTextUnit> SplitFormUnits(const QString &text)
{
    std::vector<FormTextUnit> units;
    for (int i = 0; i < text.size();) {
        int len = 1;
        bool group = false;
        if (text[i] == QLatin1Char('~')) {
            // A tilde with no partner becomes an ordinary unit of one character.
            const int close = text.indexOf(QLatin1Char('~'), i + 1);
            if (close > i) {
                len = close - i + 1;
                group = true;
            }
        } else if (text[i].isHighSurrogate() && i + 1 < text.size()) {
            // A surrogate pair is one character and must not be split between two units.
            len = 2;
        }
        const QString t = text.mid(i, len);
        units.push_back({t, group, sjis::byteLength(t)});
        i += len;
    }
    return units;
}

// The low byte of sizeWord is the size in points and the higher bits are style flags. The scaled
// size is cut to whole points before it becomes tenths of a millimetre, with an inch taken as 25
// mm. Size 12 at scale 100 gives 41.67, so height 42; at scale 80 it is 9.6, cut to 9, so height
// 31.
FormFontSpec ComputeFormFont(int scale, int sizeWord, int angle)
{
    FormFontSpec spec;
    const float p = std::trunc(float(scale) / 100.0f * float(sizeWord & 0xFF));
    spec.height = int(std::lround(double(p) * 10.0 * 25.0 / 72.0));
    // Cuts to tenths of a point before converting: 12 points at 0.32 make 38.4, cut to 38, so
    // width 13. A width left at 0 means the face's natural width.
    auto widthFor = [&](double factor) { return int(std::lround(std::trunc(double(p) * factor * 10.0) * 25.0 / 72.0)); };
    if (sizeWord & 0x200)
        spec.width = widthFor(0.32);
    // The wide flag counts only when the narrow one has not already set a width.
    if (spec.width == 0 && (sizeWord & 0x400))
        spec.width = widthFor(1.2);
    spec.bold = (sizeWord & 0x800) != 0;
    // The result is in tenths of a degree. An explicit angle wins over the flag 0x100, whose 2700
    // makes the line read downwards.
    spec.escapement = angle != 0 ? angle * 10 : (sizeWord & 0x100) ? 2700 : 0;
    return spec;
}

// The code holds both style and width. Up to 5 it is the width itself, with negatives raised to 0;
// 6 to 10 are dotted with widths 1 to 5; from 11 on the pen is dashed. Code 7 is dotted and 2
// wide, code 12 is dashed, 2 wide with dashes of 7.
FormPenSpec ComputeFormPen(int penCode)
{
    FormPenSpec pen;
    if (penCode <= 5) {
        pen.width = std::max(penCode, 0);
    } else if (penCode <= 10) {
        pen.width = penCode - 5;
        pen.style = FormPenSpec::Dotted;
    } else {
        pen.width = penCode - 10;
        pen.style = FormPenSpec::Dashed;
        pen.dash = 2 * penCode - 17;
    }
    return pen;
}

bool CGraphicDrawContext::IsPrinting(QPainter *dc) const
{
    // A negative override means none is set; 0 forces screen and a positive value forces paper,
    // whatever the device.
    if (m_nPrintingOverride >= 0)
        return m_nPrintingOverride != 0;
    QPaintDevice *device = dc->device();
    // The recording page stands in for paper.
    return dynamic_cast<QPagedPaintDevice *>(device) != nullptr || dynamic_cast<CRecordingSurface *>(device) != nullptr;
}

// Cuts towards zero and does not round: 105 at 50 percent becomes 52.
int CGraphicDrawContext::ScaleCoord(int c) const
{
    return int(float(c) * (float(m_nScale) / 100.0f));
}

// Only the coordinates are scaled. Text size gets its scale in ComputeFormFont, and pen codes keep
// their widths at every scale.
FormItem CGraphicDrawContext::Scaled(const FormItem &item) const
{
    FormItem s = item;
    if (item.type() == kFormBezier)
        return s; // packed points: scaled when drawn
    s.left = ScaleCoord(item.left);
    s.top = ScaleCoord(item.top);
    s.right = ScaleCoord(item.right);
    s.bottom = ScaleCoord(item.bottom);
    return s;
}

// Items are drawn in list order, so later ones cover earlier ones. The callback receives the
// item's position in this vector.
void CGraphicDrawContext::DrawItems(QPainter *dc, const std::vector<FormItem> &items, const QStringList &faces,
                                    FormItemCallback callback, void *arg, int layerMask)
{
    for (size_t i = 0; i < items.size(); ++i)
        drawOne(dc, int(i), items[i], faces, callback, arg, layerMask);
}

// The index given to the callback is the position in list, not in the form the items came from.
void CGraphicDrawContext::DrawItemList(QPainter *dc, const std::vector<const FormItem *> &list, const QStringList &faces,
                                       FormItemCallback callback, void *arg, int layerMask, const QRect &clip)
{
    dc->save();
    // Intersecting keeps a clip the caller has already set, and the restore below puts it back.
    dc->setClipRect(clip, Qt::IntersectClip);
    for (size_t i = 0; i < list.size(); ++i)
        drawOne(dc, int(i), *list[i], faces, callback, arg, layerMask);
    dc->restore();
}

// Decides between drawing, callback and skipping. An item meant for the other medium is dropped
// without a callback; medium 1 is for the screen only and medium 2 for paper only.
bool CGraphicDrawContext::drawOne(QPainter *dc, int index, const FormItem &item, const QStringList &faces,
                                  FormItemCallback callback, void *arg, int layerMask)
{
    const int medium = item.medium();
    if ((medium == 1 && IsPrinting(dc)) || (medium == 2 && !IsPrinting(dc)))
        return false;
    const int layer = item.layer();
    // The layer can be as high as 255, so it is tested before the shift, which would be undefined
    // for so large a count.
    const bool visible = layer <= 4 && (layerMask & (1 << layer));
    FormItem scaled = Scaled(item);
    if (!visible) {
        // A field on a hidden layer is still reported to the callback, though nothing is drawn for
        // it here.
        if (item.type() == kFormField && callback)
            callback(dc, index, &scaled, arg);
        return false;
    }
    QString face;
    // The index is checked again because items can be changed after loading or come from a
    // caller's own list.
    if (item.type() == kFormText)
        face = item.face >= 0 && item.face < faces.size() ? faces[item.face] : QStringLiteral("ＭＳ 明朝");
    // DrawItem returns false for types it does not draw, such as fields and bitmaps, and these go
    // to the callback. The callback therefore has to look at the type itself.
    if (!DrawItem(dc, scaled, face) && callback)
        callback(dc, index, &scaled, arg);
    return true;
}

// Replaces the painter's pen and also clears its brush, so a filled shape must set its brush after
// this call. Callers save and restore the painter around it.
void CGraphicDrawContext::selectPen(QPainter *dc, int penCode, uint32_t colour)
{
    const FormPenSpec spec = ComputeFormPen(penCode);
    QPen pen(colourOf(colour));
    pen.setWidth(spec.width); // width 0: a cosmetic hairline
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    if (spec.width > 0 && spec.style != FormPenSpec::Solid) {
        // Dash patterns count in pen widths; the file counts in units.
        const double w = spec.width;
        // A dash of 7 units with a pen 2 wide is given as 3.5 pen widths. A dot is as long as the
        // pen is wide.
        if (spec.style == FormPenSpec::Dotted)
            pen.setDashPattern({1.0, 1.0});
        else
            pen.setDashPattern({spec.dash / w, spec.dash / w});
    } else if (spec.style == FormPenSpec::Dotted) {
        pen.setStyle(Qt::DotLine);
    } else if (spec.style == FormPenSpec::Dashed) {
        pen.setDashPattern({double(spec.dash), double(spec.dash)});
    }
    dc->setPen(pen);
    dc->setBrush(Qt::NoBrush);
}

// Expects an item already passed through Scaled. The first switch settles whether the type is
// drawn at all before the painter is saved; a new type has to be added to both switches, or it
// returns false without reaching its drawing code.
bool CGraphicDrawContext::DrawItem(QPainter *dc, const FormItem &it, const QString &face)
{
    const int type = it.type();
    const int x1 = it.left, y1 = it.top, x2 = it.right, y2 = it.bottom;
    const QRectF box(QPointF(x1, y1), QPointF(x2, y2));
    switch (type) {
    case kFormLine:
    case kFormRect:
    case kFormRoundRect:
    case kFormEllipse:
    case kFormFillEllipse:
    case kFormHalfEllipse:
    case kFormBezier:
    case kFormWavy:
    case kFormRoundRectCorners:
        break;
    case kFormFillRect:
    case kFormFillRoundRectCorners:
    case kFormText:
        break;
    default:
        return false;
    }
    dc->save();
    switch (type) {
    case kFormLine:
        selectPen(dc, it.size, it.colour);
        dc->drawLine(QPointF(x1, y1), QPointF(x2, y2));
        break;
    case kFormRect:
        selectPen(dc, it.size, it.colour);
        dc->drawRect(box);
        break;
    case kFormFillRect:
        dc->fillRect(box, colourOf(it.colour));
        break;
    case kFormRoundRect:
    case kFormRoundRectCorners: {
        // The low 16 bits of size are the pen code and bits 16 to 19 make single corners square: 1
        // top left, 2 bottom left, 4 top right, 8 bottom right. With flags 5 both top corners have
        // radius 0 and the bottom ones keep 10.
        selectPen(dc, it.size & 0xFFFF, it.colour);
        const int flags = type == kFormRoundRect ? 0 : (it.size >> 16) & 0xF;
        const int tl = (flags & 1) ? 0 : 10, bl = (flags & 2) ? 0 : 10, tr = (flags & 4) ? 0 : 10,
                  br = (flags & 8) ? 0 : 10;
        // The sides are drawn as plain lines, each shortened by the radii at its ends, so a
        // recording page still gets them when strokePath leaves out the arcs.
        dc->drawLine(QPointF(x1 + tl, y1), QPointF(x2 - tr, y1));
        dc->drawLine(QPointF(x2, y1 + tr), QPointF(x2, y2 - br));
        dc->drawLine(QPointF(x1 + bl, y2), QPointF(x2 - br, y2));
        dc->drawLine(QPointF(x1, y1 + tl), QPointF(x1, y2 - bl));
        QPainterPath arcs;
        if (tl)
            arcCCW(arcs, QRectF(x1, y1, 2 * tl, 2 * tl), QPointF(x1 + tl, y1), QPointF(x1, y1 + tl));
        if (bl)
            arcCCW(arcs, QRectF(x1, y2 - 2 * bl, 2 * bl, 2 * bl), QPointF(x1, y2 - bl), QPointF(x1 + bl, y2));
        if (tr)
            arcCCW(arcs, QRectF(x2 - 2 * tr, y1, 2 * tr, 2 * tr), QPointF(x2, y1 + tr), QPointF(x2 - tr, y1));
        if (br)
            arcCCW(arcs, QRectF(x2 - 2 * br, y2 - 2 * br, 2 * br, 2 * br), QPointF(x2 - br, y2), QPointF(x2, y2 - br));
        strokePath(dc, arcs);
        break;
    }
    case kFormEllipse:
        selectPen(dc, it.size, it.colour);
        if (!dynamic_cast<CRecordingSurface *>(dc->device()))
            dc->drawEllipse(box);
        break;
    case kFormFillEllipse:
        selectPen(dc, it.size, it.colour);
        // Must follow selectPen, which has just cleared the brush.
        dc->setBrush(colourOf(it.colour));
        if (!dynamic_cast<CRecordingSurface *>(dc->device()))
            dc->drawEllipse(box);
        break;
    case kFormHalfEllipse: {
        selectPen(dc, it.size, it.colour);
        QPainterPath path;
        // With the corners in normal order the rays lie at 135 and -45 degrees, so the sweep is
        // 180 and the lower left half is drawn.
        arcCCW(path, box, QPointF(x1, y1), QPointF(x2, y2));
        strokePath(dc, path);
        break;
    }
    case kFormText:
        DrawItemText(dc, it, face);
        break;
    case kFormBezier: {
        selectPen(dc, it.size, it.colour);
        // Each field packs one point, x in the low 16 bits and y in the high ones: 0x00C80064 is x
        // 100, y 200. The scale is applied here, after unpacking, because Scaled leaves these
        // items alone.
        auto pt = [&](int32_t packed) {
            return QPointF(ScaleCoord(int(uint32_t(packed) & 0xFFFF)), ScaleCoord(int(uint32_t(packed) >> 16)));
        };
        // The fields in order are the start, the two control points and the end.
        QPainterPath path(pt(it.left));
        path.cubicTo(pt(it.top), pt(it.right), pt(it.bottom));
        strokePath(dc, path);
        break;
    }
    case kFormWavy: {
        selectPen(dc, it.size, it.colour);
        QPainterPath path;
        // The wave runs along the longer side; equal sides count as vertical.
        const int w = std::abs(x2 - x1), h = std::abs(y2 - y1);
        if (h < w) {
            const int a = h / 2;
            // Each step of 20 draws a lower half arc and then an upper one, which reaches back one
            // unit to meet the first. Whole steps are drawn until s has passed x2: an item 45 wide
            // gets three and ends 60 from x1.
            if (x2 >= x1)
                for (int s = x1 + 20;; s += 20) {
                    arcCCW(path, QRectF(QPointF(s - 20, y1), QPointF(s - 10, y2)), QPointF(s - 20, y1 + a),
                           QPointF(s - 10, y1 + a));
                    arcCCW(path, QRectF(QPointF(s - 11, y1), QPointF(s, y2)), QPointF(s, y1 + a), QPointF(s - 11, y1 + a));
                    if (s > x2)
                        break;
                }
        } else {
            const int a = w / 2;
            // The same steps going down the page, with the left half arc first and then the right.
            if (y2 >= y1)
                for (int s = y1 + 20;; s += 20) {
                    arcCCW(path, QRectF(QPointF(x1, s - 20), QPointF(x2, s - 10)), QPointF(x1 + a, s - 20),
                           QPointF(x1 + a, s - 10));
                    arcCCW(path, QRectF(QPointF(x1, s - 11), QPointF(x2, s)), QPointF(x1 + a, s), QPointF(x1 + a, s - 11));
                    if (s > y2)
                        break;
                }
        }
        strokePath(dc, path);
        break;
    }
    case kFormFillRoundRectCorners: {
        const QColor c = colourOf(it.colour);
        QPainterPath path;
        // One is added to each side because the right and bottom coordinates belong to the filled
        // area.
        path.addRoundedRect(QRectF(x1, y1, x2 + 1 - x1, y2 + 1 - y1), 10, 10);
        if (!dynamic_cast<CRecordingSurface *>(dc->device()))
            dc->fillPath(path, c);
        // The whole shape is filled with round corners first, then a small square covers each
        // corner whose bit is set. The bits mean the same as for the outlined box.
        const int flags = (it.size >> 16) & 0xF;
        if (flags & 1)
            dc->fillRect(QRectF(x1, y1, 10, 10), c);
        if (flags & 2)
            dc->fillRect(QRectF(x1, y2 - 10, 10, 10), c);
        if (flags & 4)
            dc->fillRect(QRectF(x2 - 10, y1, 10, 10), c);
        if (flags & 8)
            dc->fillRect(QRectF(x2 - 10, y2 - 10, 10, 10), c);
        break;
    }
    default:
        break;
    }
    dc->restore();
    return true;
}

// Returns the cached font or makes and stores one. Whatever changes the font must be part of the
// key, or two looks would share one entry. The escapement is left out because the painter is
// turned, not the font.
QFont CGraphicDrawContext::makeFont(const QString &face, const FormFontSpec &spec) const
{
    // Fonts are kept by their description: a form asks for a handful of
    // them hundreds of times per page.
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(face).arg(spec.height).arg(spec.width).arg(spec.bold);
    if (auto it = m_fonts.constFind(key); it != m_fonts.constEnd())
        return *it;
    QFont font = MakePrintFont(face, spec.height, spec.bold ? QFont::Bold : QFont::Normal, false);
    // The width is the wanted average character width, which Qt can only take as a percentage of
    // the natural one: 13 wanted where the face has 20 gives a stretch of 65. The clamp keeps to
    // the range setStretch accepts.
    if (spec.width > 0) {
        const QFontMetricsF fm(font);
        const double avg = fm.averageCharWidth();
        if (avg > 0)
            font.setStretch(std::clamp(int(std::lround(100.0 * spec.width / avg)), 1, 4000));
    }
    m_fonts.insert(key, font);
    return font;
}

// Measures with the font now set on dc, so callers must set the right font first. The height is
// the font's line height, the same for every text.
QSize CGraphicDrawContext::extent(QPainter *dc, const QString &text) const
{
    const QFontMetrics fm(dc->font());
    return QSize(fm.horizontalAdvance(text), fm.height());
}

// Draws one line aligned in box and reports it to the recording page and the trace. The text is
// not clipped, so a long one can run past the box.
void CGraphicDrawContext::outBox(QPainter *dc, const QRect &box, unsigned flags, const QString &text)
{
    if (text.isEmpty())
        return;
    // A stretch of 0 means none was set and is reported as 100 percent.
    const int stretch = dc->font().stretch() > 0 ? dc->font().stretch() : 100;
    if (m_font.escapement != 0) {
        // A turned line: laid out in the box turned with it.
        dc->save();
        dc->translate(QRectF(box).center());
        // The escapement counts counter-clockwise while Qt turns clockwise for positive angles,
        // hence the minus sign.
        dc->rotate(-m_font.escapement / 10.0);
        // An odd number of quarter turns swaps width and height, so that the turned layout covers
        // the original box. At 2700 there are three quarters, and a box 40 wide and 200 high is
        // laid out as 200 by 40.
        const bool across = (m_font.escapement / 900) % 2 != 0;
        const QSizeF sz = across ? QSizeF(box.height(), box.width()) : QSizeF(box.size());
        dc->drawText(QRectF(QPointF(-sz.width() / 2, -sz.height() / 2), sz),
                     int(qtAlign(flags)) | Qt::TextSingleLine | Qt::TextDontClip, text);
        dc->restore();
    } else {
        dc->drawText(box, int(qtAlign(flags)) | Qt::TextSingleLine | Qt::TextDontClip, text);
    }
    if (auto *rec = dynamic_cast<CRecordingSurface *>(dc->device())) {
        CRecordingSurface::Text t(text, box, dc->font().pixelSize(), stretch, dc->font().bold(), flags, false);
        t.cell = m_itemBox;
        t.label = true;
        rec->noteText(t);
    }
    if (m_textTrace)
        m_textTrace({text, box, QPoint(), flags, dc->font().pixelSize(), stretch, m_font.escapement});
}

// Draws at a point and not in a box. The origin is moved to that point before turning, so the text
// pivots on it.
void CGraphicDrawContext::outAt(QPainter *dc, int x, int y, const QString &text)
{
    if (text.isEmpty())
        return;
    const QFontMetrics fm(dc->font());
    const int esc = m_font.escapement;
    dc->save();
    dc->translate(x, y);
    if (esc)
        dc->rotate(-esc / 10.0);
    // drawText takes the baseline, so y is moved down by the ascent when the point is the top of
    // the line, or up by the descent when it is the bottom.
    dc->drawText(QPointF(0, m_bottomAlign ? -fm.descent() : fm.ascent()), text);
    dc->restore();
    const int stretch = dc->font().stretch() > 0 ? dc->font().stretch() : 100;
    if (auto *rec = dynamic_cast<CRecordingSurface *>(dc->device())) {
        CRecordingSurface::Text t(text, QRect(QPoint(x, y), fm.size(Qt::TextSingleLine, text)), dc->font().pixelSize(),
                                  stretch, dc->font().bold(), 0, true);
        t.cell = m_itemBox;
        t.label = true;
        rec->noteText(t);
    }
    if (m_textTrace)
        m_textTrace({text, QRect(), QPoint(x, y), 0, dc->font().pixelSize(), stretch, esc});
}

// Sets the font state that the routines below read from the members, picks one of three layouts
// and puts the old state back at the end. The item must already be scaled.
void CGraphicDrawContext::DrawItemText(QPainter *dc, const FormItem &item, const QString &face)
{
    if (item.text.isEmpty())
        return;
    const FormFontSpec saved = m_font;
    const QString savedFace = m_face;
    const bool savedBottom = m_bottomAlign;
    const QRect savedItemBox = m_itemBox;
    m_face = face;
    m_font = ComputeFormFont(m_nScale, item.size, item.angle);
    m_bottomAlign = m_font.escapement != 0;
    dc->save();
    dc->setFont(makeFont(face, m_font));
    dc->setPen(colourOf(item.colour));
    // The item's right and bottom lie just outside the box while QRect's corners are inclusive,
    // hence the minus one. The layout code gets the edge back as box.right() + 1.
    const QRect box(QPoint(item.left, item.top), QPoint(item.right - 1, item.bottom - 1));
    // A turned text keeps to its box turned with it.
    m_itemBox = m_font.escapement == 0 ? QRect(QPoint(item.left, item.top), QPoint(item.right, item.bottom)) : QRect();
    // The low byte is left, centre, right or spread for 0 to 3, the next one top, middle, bottom
    // or vertical writing. Vertical writing is tested first and uses the low byte only to place
    // its column.
    const int hbyte = item.align & 0xFF, vbyte = (item.align >> 8) & 0xFF;
    const unsigned v = (vbyte & 3) == 1 ? DT_VCENTER : (vbyte & 3) == 2 ? DT_BOTTOM : 0u;
    if (vbyte == 3)
        DrawVerticalText(dc, item.text, hbyte, box);
    else if (hbyte == 3)
        DrawSpreadText(dc, item.text, v, box);
    else
        DrawTextRun(dc, item.text, DT_SINGLELINE | (hbyte == 1 ? DT_CENTER : hbyte == 2 ? DT_RIGHT : 0u) | v, box);
    dc->restore();
    m_font = saved;
    m_face = savedFace;
    m_bottomAlign = savedBottom;
    m_itemBox = savedItemBox;
}

// Draws a group as condensed text inside an outline and moves x past it, so the caller's next text
// follows directly.
void CGraphicDrawContext::drawGroupV1(QPainter *dc, const QString &inner, unsigned segFlags, const QRect &box, int &x)
{
    const int n = sjis::byteLength(inner);
    const QSize z = extent(dc, QStringLiteral("Z"));
    // The width allows one "Z" for each byte, so a two-byte character gets two. The outline is
    // never lower than one line.
    const int g = n * z.width() + 1;
    const int d = std::max(g, z.height());
    const QFont normal = dc->font();
    FormFontSpec condensed = m_font;
    condensed.width = int(std::lround(0.4 * condensed.height));
    dc->setFont(makeFont(m_face, condensed));
    outBox(dc, QRect(QPoint(x, box.top() + 1), QPoint(x + g - 1, box.bottom())), segFlags | DT_CENTER, inner);
    dc->setFont(normal);
    int top;
    if (segFlags & DT_VCENTER)
        top = box.top() + 1 + (box.height() / 2 - d / 2);
    else if (segFlags & DT_BOTTOM)
        top = box.bottom() + 1 - d;
    else
        top = box.top() + 1;
    const int L = x, R = x + g, T = top, B = top + d;
    const int cx = (L + R) / 2, cy = (T + B) / 2;
    const int T2 = T - 2, B2 = B + 2;
    // Distance of the control points from the middle of the outline. It grows with the byte count,
    // so longer groups get flatter tops: 1 for two bytes, 6 for three, 10 for four.
    const int k = n == 2 ? 1 : int(std::trunc(std::pow(double(n), 1.7)));
    dc->save();
    QPen pen(dc->pen().color());
    pen.setWidth(1);
    pen.setCapStyle(Qt::FlatCap);
    dc->setPen(pen);
    dc->setBrush(Qt::NoBrush);
    QPainterPath path;
    // Both halves start at the left end and finish at the right, one over the top and one under
    // the bottom, each reaching 2 units beyond the line's own height.
    path.moveTo(L, cy);
    path.cubicTo(L, T2, cx - k, T2, cx, T2);
    path.cubicTo(cx + k, T2, R, T2, R, cy);
    path.moveTo(L, cy);
    path.cubicTo(L, B2, cx - k, B2, cx, B2);
    path.cubicTo(cx + k, B2, R, B2, R, cy);
    strokePath(dc, path);
    dc->restore();
    x += g;
}

// Draws only the inner text, at 0.8 of the size. DrawTextRun prints the circle afterwards as an
// ordinary character, and its width moves the position, which is why x is passed by value.
void CGraphicDrawContext::drawGroupV2(QPainter *dc, const QString &inner, unsigned segFlags, const QRect &box, int x)
{
    const int n = sjis::byteLength(inner);
    const QSize circle = extent(dc, QStringLiteral("◯"));
    const int h = extent(dc, inner).height();
    const QFont normal = dc->font();
    FormFontSpec small = m_font;
    small.height = int(std::lround(0.8 * small.height));
    small.width = small.width ? int(std::lround(0.8 * small.width)) : 0;
    dc->setFont(makeFont(m_face, small));
    int top;
    if (segFlags & DT_VCENTER)
        top = box.top() + box.height() / 2 - h / 2;
    else if (segFlags & DT_BOTTOM)
        top = box.bottom() + 1 - circle.height();
    else
        top = box.top() + 1;
    // The box allows half a circle's width per byte, so a two-byte group is centred over about one
    // circle.
    outBox(dc, QRect(x, top, 1 + n * (circle.width() / 2), circle.height()), DT_CENTER | DT_VCENTER | DT_SINGLELINE,
           inner);
    dc->setFont(normal);
}

// Prints a line from left to right, with plain stretches collected and drawn by flush and groups
// drawn between them. Text without a tilde goes to outBox in one piece.
void CGraphicDrawContext::DrawTextRun(QPainter *dc, const QString &text, unsigned flags, const QRect &box)
{
    if (!text.contains(QLatin1Char('~'))) {
        outBox(dc, box, flags, text);
        return;
    }
    const int W = extent(dc, withoutTildes(text)).width();
    const int t = int(text.count(QLatin1Char('~')));
    // The start is worked out from the whole width, because each stretch is then drawn from x on
    // and cannot be aligned by itself. Centred text starts one unit further left for each tilde.
    int x;
    if (flags & DT_RIGHT)
        x = box.right() + 1 - W;
    else if (flags & DT_CENTER)
        x = box.left() + box.width() / 2 - W / 2 - t;
    else
        x = box.left();
    const unsigned seg = (flags & DT_VCENTER) ? (DT_VCENTER | DT_SINGLELINE)
                         : (flags & DT_BOTTOM) ? (DT_BOTTOM | DT_SINGLELINE)
                                               : 0u;
    QString collected;
    // Moves x on by the width drawn, so it has to run before a group opens, or the group would
    // land on the pending text.
    auto flush = [&](unsigned extra) {
        if (collected.isEmpty())
            return;
        outBox(dc, QRect(QPoint(x, box.top()), box.bottomRight()), seg | extra, collected);
        x += extent(dc, collected).width();
        collected.clear();
    };
    bool inGroup = false;
    QString group;
    for (QChar c : text) {
        if (c == QLatin1Char('~')) {
            if (!inGroup) {
                flush(0);
                inGroup = true;
                group.clear();
            } else {
                inGroup = false;
                if (m_nPfeVersion == 2) {
                    drawGroupV2(dc, group, seg, box, x);
                    // The circle becomes the start of the next stretch and is drawn at the same x
                    // as the inner text, since x has not moved.
                    collected = QStringLiteral("◯");
                } else {
                    drawGroupV1(dc, group, seg, box, x);
                }
            }
        } else if (inGroup) {
            group += c;
        } else {
            collected += c;
        }
    }
    // A group left open is printed as plain text without its tilde, centred in what remains of the
    // box.
    if (inGroup)
        collected += group;
    flush(inGroup ? DT_CENTER : 0u);
}

// Spreads the units over the width of the box. Version 2 forms give each byte an equal share; the
// others put equal gaps between the units.
void CGraphicDrawContext::DrawSpreadText(QPainter *dc, const QString &text, unsigned vflags, const QRect &box)
{
    const std::vector<FormTextUnit> units = SplitFormUnits(text);
    const int N = int(units.size());
    if (N == 0)
        return;
    if (m_nPfeVersion != 2) {
        // With a box 100 wide and three characters of 20, the gap is (100 - 60) / 2 = 20 and they
        // start at 0, 40 and 80. The last is aligned to the right edge, so cut fractions cannot
        // leave it short.
        const int W = extent(dc, withoutTildes(text)).width();
        // One unit has no gaps to share: it goes to the right edge.
        const double gap = N > 1 ? double(box.right() + 1 - W - box.left()) / (N - 1) : 0.0;
        double x = box.left();
        for (int u = 0; u < N; ++u) {
            const int w = extent(dc, withoutTildes(units[u].text)).width();
            if (u == N - 1)
                DrawTextRun(dc, units[u].text, DT_SINGLELINE | DT_RIGHT | vflags, box);
            else
                DrawTextRun(dc, units[u].text, DT_SINGLELINE | vflags,
                            QRect(QPoint(int(x), box.top()), QPoint(int(x + gap + w) + 3 - 1, box.bottom())));
            x = x + gap + w;
        }
        return;
    }
    // The width is shared out by bytes, so a two-byte character gets twice the room of a one-byte
    // one. A group counts one byte less than its length.
    int C = 0;
    for (const FormTextUnit &u : units)
        C += u.group ? u.bytes - 1 : u.bytes;
    if (C <= 0)
        return;
    const double cell = double(box.width()) / C;
    double X = box.left();
    // i is the index of the unit's last byte and e that of the unit before, so i - e is the number
    // of cells the unit takes.
    int e = -1, byteEnd = 0;
    bool spacingSet = false;
    double spacing = 0;
    const int circleHeight = extent(dc, QStringLiteral("○")).height();
    const QFont normal = dc->font();
    for (const FormTextUnit &u : units) {
        byteEnd += u.bytes;
        const int i = byteEnd - 1;
        // Skips the two tildes of a group: "~1~" as first unit has i = 2 and e = 1, so it takes
        // one cell.
        if (u.group)
            e += 2;
        const int x0 = int(X + (i - e) * cell);
        struct Segment {
            QString text;
            bool inner;
        };
        // A group is drawn as two segments centred on the same point, the circle first and the
        // text over it.
        std::vector<Segment> segs;
        if (u.group)
            segs = {{QStringLiteral("○"), false}, {withoutTildes(u.text), true}};
        else
            segs = {{u.text, false}};
        for (const Segment &s : segs) {
            if (s.inner) {
                FormFontSpec small = m_font;
                small.height = int(std::lround(0.8 * small.height));
                dc->setFont(makeFont(m_face, small));
            }
            const QSize sz = extent(dc, s.text);
            const int wp = sz.width(), hp = sz.height();
            // The small text is lower than the circle, and half of the difference centres it there
            // when the line is aligned to the top or bottom.
            const int o = s.inner ? circleHeight - hp : 0;
            int y;
            if (vflags & DT_BOTTOM)
                y = box.bottom() + 1 - o / 2 - hp;
            else if (vflags & DT_VCENTER)
                y = box.top() + box.height() / 2 - hp / 2;
            else
                y = box.top() + o / 2;
            // Taken once, from the first segment: the margin left of it, divided by the number of
            // units.
            if (!spacingSet) {
                spacing = ((x0 - X) * 0.5 - (wp / 2)) / N;
                spacingSet = true;
            }
            // Centres the segment in its cells, then pulls it left, the first unit by the full
            // margin. "ABC" with letters 20 wide in a box of 120 has cells of 40 and a spacing of
            // 3.33, so the letters start at 0, 43 and 86.
            const int x = int((x0 - X) * 0.5 + X - (wp / 2) - (N - i) * spacing);
            outAt(dc, x, y, s.text);
            dc->setFont(normal);
        }
        // Moved on only after all segments are drawn, since the circle and its text need the same
        // X and e.
        X = X + (i - e) * cell;
        e = i;
    }
}

// Sets one unit per line down the box. Groups count as one unit, and halign places the units
// across the column.
void CGraphicDrawContext::DrawVerticalText(QPainter *dc, const QString &text, int halign, const QRect &box)
{
    const std::vector<FormTextUnit> units = SplitFormUnits(text);
    const int N = int(units.size());
    if (N == 0)
        return;
    const int H = extent(dc, withoutTildes(text)).height();
    // The height left over is shared among all units, so four lines of 42 in a box of 200 get 8
    // each and start 50 apart. In a box too low for the lines the gap is negative and they
    // overlap.
    const double gap = double(box.bottom() + 1 - N * H - box.top()) / N;
    double y = box.top();
    const unsigned hflags = halign == 1 ? DT_CENTER : halign == 2 ? DT_RIGHT : 0u;
    static const QString smallKana = QStringLiteral("ぁぃぅぇぉっ。、");
    if (m_nPfeVersion != 2) {
        for (const FormTextUnit &u : units) {
            const QSize sz = extent(dc, withoutTildes(u.text));
            const double y2 = y + gap + sz.height();
            // Small kana and punctuation sit towards the right of their place in vertical writing,
            // so their box is moved by a quarter of the width.
            const int dx = containsAny(u.text, smallKana) ? sz.width() / 4 : 0;
            DrawTextRun(dc, u.text, DT_SINGLELINE | hflags,
                        QRect(QPoint(box.left() + dx, int(y)), QPoint(box.right() + dx, int(y2) + 3 - 1)));
            y = y2;
        }
        return;
    }
    // These are turned a quarter clockwise, because an upright bracket would not enclose text that
    // runs down the page.
    static const QString brackets = QStringLiteral("「」『』()[]（）【】〈〉《》〔〕");
    const QFont normal = dc->font();
    const FormFontSpec normalSpec = m_font;
    auto xFor = [&](int w) {
        return halign == 2 ? box.right() + 1 - w : halign == 1 ? box.left() + box.width() / 2 - w / 2 : box.left();
    };
    for (const FormTextUnit &u : units) {
        QString t = u.group ? withoutTildes(u.text) : u.text;
        int hB = 0;
        if (u.group) {
            const QSize b = extent(dc, t);
            // Keeps the line height of the normal font, so the smaller text of a group does not
            // shorten the step to the next unit.
            hB = b.height();
            outAt(dc, xFor(b.width()), int(y), QStringLiteral("◯"));
            FormFontSpec small = m_font;
            small.height = int(std::lround(0.8 * small.height));
            dc->setFont(makeFont(m_face, small));
        }
        int dx = 0, dy = 0, dx2 = 0;
        const QSize sz = extent(dc, t);
        const int w = sz.width(), h = sz.height();
        const int x = xFor(w);
        // Turned about its starting point, the glyph comes to lie left of x, and dx brings it back
        // into the column. Corner brackets go by the character width, 3 more for opening and 3
        // less for closing ones; the others by the line height.
        if (!u.group && containsAny(t, brackets)) {
            m_font.escapement = -900;
            if (t.contains(u'「') || t.contains(u'『'))
                dx = w + 3;
            else if (t.contains(u'」') || t.contains(u'』'))
                dx = w - 3;
            else
                dx = h;
        }
        // Centres the small text in the circle's line: with heights 42 and 34 it moves down 4. At
        // the left or right edge it also moves inwards by that amount; centred text needs no shift
        // across.
        if (u.group) {
            dy = (hB - h) / 2;
            dx2 = halign == 2 ? -dy : halign == 1 ? 0 : dy;
        }
        const double y2 = y + gap + (u.group ? hB : h);
        int ox, oy;
        // Moves the full stop and comma to the upper right: with a width of 42, about 25 to the
        // right and 25 up. Small kana only move right, by 12 at that width.
        if (t.contains(u'。') || t.contains(u'、')) {
            ox = int(x + 0.6 * w + dx2);
            oy = int(y - 0.6 * w + dy);
        } else if (containsAny(t, QStringLiteral("ぁぃぅぇぉっ"))) {
            ox = int(x + (2.0 / 7.0) * w + dx2);
            oy = int(y + dy);
        } else {
            ox = int(x + dx + dx2);
            oy = int(y + dy);
        }
        outAt(dc, ox, oy, t);
        // Undoes the small font and the bracket's turn, which would otherwise carry over to the
        // next unit.
        dc->setFont(normal);
        m_font = normalSpec;
        y = y2;
    }
}
