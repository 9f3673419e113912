// SPDX-License-Identifier: GPL-3.0-or-later
// A page that remembers what was drawn on it instead of showing it, so that
// printouts can be checked by value: every text with its box, font height
// and format flags, every line and rectangle, all in the logical units the
// printing context set up (0.1 mm of the nominal page). The page behaves
// as a sheet of paper at 254 dots per inch, one dot per 0.1 mm.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QLineF>
#include <QPaintDevice>
#include <QRectF>
#include <QString>
#include <QTransform>

class QPaintEngine;
class QPainter;

class CRecordingSurface : public QPaintDevice {
public:
    struct Text {
        Text() = default;
        Text(QString t, QRect r, int h, int s, bool b, unsigned f, bool out)
            : text(std::move(t)), rect(r), height(h), stretch(s), bold(b), flags(f), textOut(out)
        {
        }
        QString text;
        QRect rect;        // the box it was drawn in (TextOut: its extent)
        int height = 0;    // font height, logical units
        int stretch = 100; // font width in percent of normal
        bool bold = false;
        unsigned flags = 0; // the DrawText format
        bool textOut = false;
        // The rectangle the text has to keep to (null: none given), and
        // where its glyphs actually went: the union of the glyph boxes
        // (GlyphBox) of the runs drawn for it.
        QRect cell;
        QRectF ink;
        // The painter's transform when the text was noted: rect and cell
        // are the caller's units, ink is where the glyphs went on the page.
        QTransform transform;
        bool label = false; // a fixed text of a form layout
    };
    struct Shape {
        QLineF line;   // a line, or
        QRectF rect;   // a rectangle (line null)
        bool isLine = false;
    };

    // A page of width × height dots (0.1 mm each); A4 portrait by default.
    explicit CRecordingSurface(int width = 2100, int height = 2970);
    ~CRecordingSurface() override;

    QPaintEngine *paintEngine() const override;

    // Notes a text; the glyph runs drawn since the last note are its ink.
    void noteText(const Text &text);
    // Notes a text a painter drew into box, when it paints on a recording
    // page (on any other device nothing happens).
    static void Note(QPainter *painter, const QString &text, const QRect &box, unsigned flags = 0);
    // Gives the text noted last the cell it has to keep to, when the
    // painter paints on a recording page.
    static void SetLastCell(QPainter *painter, const QRect &cell);
    // The box a line of glyphs takes on the page: its advance across, and
    // down the em square of a Japanese print face, 0.88 of the character
    // height above the baseline and 0.12 below (the glyphs' own design box;
    // the font's line box adds leading above and below it).
    static QRectF GlyphBox(double x, double baseline, double advance, double pixelHeight);
    // A glyph run the painter drew (the engine calls it).
    void noteRun(const QString &text, const QRectF &box);
    void noteShape(const Shape &shape) { m_shapes.push_back(shape); }

    const std::vector<Text> &texts() const { return m_texts; }
    const std::vector<Shape> &shapes() const { return m_shapes; }
    // Glyph runs drawn but not (yet) noted as part of a text.
    const std::vector<std::pair<QString, QRectF>> &pendingRuns() const { return m_pending; }
    void clear();

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    int m_width;
    int m_height;
    std::vector<Text> m_texts;
    std::vector<Shape> m_shapes;
    std::vector<std::pair<QString, QRectF>> m_pending;
    std::unique_ptr<QPaintEngine> m_engine;
};
