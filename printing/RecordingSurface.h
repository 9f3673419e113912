// SPDX-License-Identifier: GPL-3.0-or-later
// A page that remembers what was drawn on it instead of showing it, so that
// printouts can be checked by value: every text with its box, font height
// and format flags, every line and rectangle, all in the logical units the
// printing context set up (0.1 mm of the nominal page). The page behaves
// as a sheet of paper at 254 dots per inch, one dot per 0.1 mm.
#pragma once

#include <memory>
#include <vector>

#include <QLineF>
#include <QPaintDevice>
#include <QRectF>
#include <QString>

class QPaintEngine;

class CRecordingSurface : public QPaintDevice {
public:
    struct Text {
        QString text;
        QRect rect;        // the box it was drawn in (TextOut: its extent)
        int height = 0;    // font height, logical units
        int stretch = 100; // font width in percent of normal
        bool bold = false;
        unsigned flags = 0; // the DrawText format
        bool textOut = false;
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

    void noteText(const Text &text) { m_texts.push_back(text); }
    void noteShape(const Shape &shape) { m_shapes.push_back(shape); }

    const std::vector<Text> &texts() const { return m_texts; }
    const std::vector<Shape> &shapes() const { return m_shapes; }
    void clear();

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    int m_width;
    int m_height;
    std::vector<Text> m_texts;
    std::vector<Shape> m_shapes;
    std::unique_ptr<QPaintEngine> m_engine;
};
