// SPDX-License-Identifier: GPL-3.0-or-later
// The form renderer: draws the items of a loaded form layout on any
// painter whose logical unit the caller has set up (0.1 mm for paper and
// the page image, 1/6 mm for the canvas picture at scale 60). Items it does
// not draw itself (fields and the undrawn types) go to the caller's
// callback with their scaled box.
#pragma once

#include <functional>
#include <vector>

#include <QFont>
#include <QHash>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include "forms/FormLayout.h"

class QPainter;
class QPaintDevice;

class CGraphicDrawContext;
// (painter, item index, scaled copy of the item, caller's argument).
using FormItemCallback = void (*)(QPainter *, int, FormItem *, void *);

// The font a text item asks for, in target units.
struct FormFontSpec {
    int height = 0;     // em height
    int width = 0;      // average character width; 0 = the font's own
    bool bold = false;
    int escapement = 0; // tenths of a degree, counter-clockwise
};
FormFontSpec ComputeFormFont(int scale, int sizeWord, int angle);

// The pen a pen code asks for: width in target units and, for broken
// lines, dash and gap lengths in target units.
struct FormPenSpec {
    int width = 0;
    enum Style { Solid, Dotted, Dashed } style = Solid;
    int dash = 0;
};
FormPenSpec ComputeFormPen(int penCode);

// Every text the renderer puts out, for checks that need more than the
// recording page keeps (turned glyphs, exact reference points).
struct FormTextOut {
    QString text;
    QRect box;          // DrawText-style output: the box; TextOut: empty
    QPoint at;          // TextOut: the reference point
    unsigned flags = 0; // DrawText format
    int height = 0;
    int stretch = 100;
    int escapement = 0;
};

class CGraphicDrawContext {
public:
    CGraphicDrawContext() = default;

    int m_nScale = 100;      // percent
    int m_nPfeVersion = 1;   // text layout variants
    // -1: decide by the device (printer and PDF print; images and widgets
    // are screens); 0/1: force screen/printing (the framework's preview).
    int m_nPrintingOverride = -1;
    std::function<void(const FormTextOut &)> m_textTrace;

    void DrawItems(QPainter *dc, const std::vector<FormItem> &items, const QStringList &faces,
                   FormItemCallback callback, void *arg, int layerMask);
    void DrawItemList(QPainter *dc, const std::vector<const FormItem *> &list, const QStringList &faces,
                      FormItemCallback callback, void *arg, int layerMask, const QRect &clip);
    // Draws one already scaled item; false for the types it does not draw.
    bool DrawItem(QPainter *dc, const FormItem &item, const QString &face);

    bool IsPrinting(QPainter *dc) const;
    FormItem Scaled(const FormItem &item) const;
    int ScaleCoord(int c) const;

    // Text layouts (public for the canvas and the tests).
    void DrawItemText(QPainter *dc, const FormItem &item, const QString &face);
    void DrawTextRun(QPainter *dc, const QString &text, unsigned flags, const QRect &box);
    void DrawSpreadText(QPainter *dc, const QString &text, unsigned vflags, const QRect &box);
    void DrawVerticalText(QPainter *dc, const QString &text, int halign, const QRect &box);

private:
    bool drawOne(QPainter *dc, int index, const FormItem &item, const QStringList &faces, FormItemCallback callback,
                 void *arg, int layerMask);
    void selectPen(QPainter *dc, int penCode, uint32_t colour);
    QFont makeFont(const QString &face, const FormFontSpec &spec) const;
    void outBox(QPainter *dc, const QRect &box, unsigned flags, const QString &text);
    void outAt(QPainter *dc, int x, int y, const QString &text);
    QSize extent(QPainter *dc, const QString &text) const;
    void drawGroupV1(QPainter *dc, const QString &inner, unsigned segFlags, const QRect &box, int &x);
    void drawGroupV2(QPainter *dc, const QString &inner, unsigned segFlags, const QRect &box, int x);

    // The current text font and its description.
    QString m_face;
    FormFontSpec m_font;
    bool m_bottomAlign = false;
    // The box of the text item being drawn: what its parts are noted to
    // keep to on a recording page (null outside a text item).
    QRect m_itemBox;
    mutable QHash<QString, QFont> m_fonts;
};

// A Shift-JIS text split into units: one character, or one "~…~" group.
struct FormTextUnit {
    QString text;   // tildes kept
    bool group = false;
    int bytes = 0;  // CP932 length
};
std::vector<FormTextUnit> SplitFormUnits(const QString &text);
