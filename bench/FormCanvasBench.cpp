// SPDX-License-Identifier: GPL-3.0-or-later
// The input canvas's page picture of the tax return form (1782 × 1260,
// 106 fields with a value each): RenderForm plus the painting of every
// field cell, against bare QPainter drawing the same lines, boxes, texts,
// cell backgrounds and values onto an image of the same size and format,
// in the same run. Loading and adding the fields happen before the timing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QPainter>

#include "forms/GraphicDrawInput.h"
#include "printing/FontFaces.h"

namespace {
// Two ways of producing the form's picture are timed, both from the layout file ReturnLayout
// names. One loads it into a CGraphicDrawInput, adds a field for each field item and then repeats
// RenderForm and RefreshAllFields, with PaintValue set as the value painter. The other turns the
// items into a flat list of primitives with ready fonts and draws it onto a new image each time.
// Both call EnsureApp first, since Qt's fonts need an application object; it creates one only if
// none exists and does not delete it.
void EnsureApp()
{
    // QApplication keeps referring to argc and argv for as long as it lives, so they are static.
    static int argc = 1;
    static char name[] = "form_bench";
    static char *argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

QString ReturnLayout()
{
    return QDir(QStringLiteral(TAVRO_BENCH_DATA_DIR)).filePath(QStringLiteral("tvrssz0v2.bin"));
}

const QString kValue = QStringLiteral("12345678");

void PaintValue(FieldPaintInfo &info)
{
    info.dc->setPen(Qt::black);
    info.dc->drawText(info.Rect(), Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, *info.text);
}

void BM_CanvasRenderForm(benchmark::State &state)
{
    EnsureApp();
    CGraphicDrawInput host;
    if (!host.LoadForm(ReturnLayout())) {
        state.SkipWithError("layout file missing");
        return;
    }
    host.SetPageMode(1);
    CGraphicDrawInputSub *sub = host.Sub();
    sub->FieldValuePainter = PaintValue;
    for (const FormItem &item : host.Form().items)
        if (item.type() == kFormField)
            sub->AddField(item.face, item.size, kFieldText, 20, 0, item.left, item.top, item.right, item.bottom);
    // Values are set by field index, so the fields have to be added first.
    for (int i = 0; i < host.GetFieldCount(); ++i)
        host.SetFieldValue(i, kValue);
    for (auto _ : state) {
        sub->RenderForm();
        sub->RefreshAllFields();
        benchmark::DoNotOptimize(sub->Picture().constBits());
    }
}

void BM_CanvasBareQPainter(benchmark::State &state)
{
    EnsureApp();
    FormLayoutData form;
    if (!ReadFormFile(ReturnLayout(), &form)) {
        state.SkipWithError("layout file missing");
        return;
    }
    // Layout units are scaled by 0.6 and the fraction is cut off: 2970 becomes 1782, the image
    // width, and 101 becomes 60, not 61.
    auto px = [](int c) { return int(float(c) * 0.6f); };
    struct Prim {
        int kind; // 0 line, 1 rect, 2 text, 3 cell with its value
        QRect box;
        QFont font;
        QString text;
    };
    std::vector<Prim> prims;
    const QFont cellFont = MakePrintFont(QStringLiteral("ＭＳ ゴシック"), 19, QFont::Normal, false);
    for (const FormItem &it : form.items) {
        const QRect box(QPoint(px(it.left), px(it.top)), QPoint(px(it.right), px(it.bottom)));
        // The item's type is stored as the kind, so this relies on kFormLine being 0 and kFormRect
        // 1, as the drawing switch expects.
        if (it.type() == kFormLine || it.type() == kFormRect)
            prims.push_back({it.type(), box, QFont(), QString()});
        else if (it.type() == kFormText)
            prims.push_back({2, box, MakePrintFont(QStringLiteral("ＭＳ 明朝"), ComputeFormFont(60, it.size, 0).height, 400, false), it.text});
        else if (it.type() == kFormField)
            prims.push_back({3, box, cellFont, kValue});
    }
    for (auto _ : state) {
        // Allocating and filling the image belongs to each timed pass.
        QImage image(1782, 1260, QImage::Format_RGB16);
        image.fill(Qt::white);
        QPainter p(&image);
        for (const Prim &pr : prims) {
            switch (pr.kind) {
            // The box was made from two corner points and bottomRight gives the second back
            // unchanged, so the line ends exactly at the item's scaled right and bottom.
            case 0: p.setPen(Qt::black); p.drawLine(pr.box.topLeft(), pr.box.bottomRight()); break;
            case 1: p.setPen(Qt::black); p.drawRect(pr.box); break;
            case 2:
                p.setFont(pr.font);
                p.setPen(Qt::black);
                p.drawText(pr.box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, pr.text);
                break;
            default:
                // The background goes first, or it would cover the value.
                p.fillRect(pr.box, QColor(0xEC, 0xFA, 0xFF));
                p.setFont(pr.font);
                p.setPen(Qt::black);
                p.drawText(pr.box, Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, pr.text);
                break;
            }
        }
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
} // namespace

BENCHMARK(BM_CanvasRenderForm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasBareQPainter)->Unit(benchmark::kMillisecond);
