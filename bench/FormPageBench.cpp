// SPDX-License-Identifier: GPL-3.0-or-later
// One Schedule 16 (一) page to PDF: the layout file drawn by the form
// renderer with a sample amount in each of its 285 cells, against bare
// QPainter drawing the same lines, boxes and texts (each with its font,
// pen and box) to the same kind of QPdfWriter, in the same run. The file
// is loaded and its drawing list made before the timing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "forms/FormPage.h"
#include "printing/FontFaces.h"
#include "BenchApplication.h"

namespace {
QApplication *App()
{
    return BenchApplication("form_bench");
}

QString LayoutPath()
{
    return QDir(QStringLiteral(TAVRO_BENCH_DATA_DIR)).filePath(QStringLiteral("TVRBP16011.bin"));
}

const QString kSample = QStringLiteral("12,345,678");

void SampleCell(QPainter *dc, int, FormItem *item, void *)
{
    static const QFont font = MakePrintFont(QStringLiteral("ＭＳ 明朝"), 27, 500, false);
    dc->setFont(font);
    dc->setPen(Qt::black);
    dc->drawText(QRect(QPoint(item->left, item->top), QPoint(item->right - 17, item->bottom - 1)),
                 Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, kSample);
}

void Setup(QPdfWriter &pdf)
{
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(254);
}

void BM_FormRenderer(benchmark::State &state)
{
    App();
    CGraphicFormPage page;
    if (!page.Load(nullptr, LayoutPath())) {
        state.SkipWithError("layout file missing");
        return;
    }
    page.SetCallback(SampleCell);
    for (auto _ : state) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&out);
        Setup(pdf);
        QPainter p(&pdf);
        page.Draw(&p, nullptr);
        p.end();
        benchmark::DoNotOptimize(out.data().size());
    }
}

// The same drawing with nothing in between: a list of ready primitives.
struct Prim {
    int kind; // 0 line, 1 rect, 2 text
    QRect box;
    int width;
    QFont font;
    int flags;
    QString text;
};

void BM_BareQPainter(benchmark::State &state)
{
    App();
    FormLayoutData form;
    if (!ReadFormFile(LayoutPath(), &form)) {
        state.SkipWithError("layout file missing");
        return;
    }
    std::vector<Prim> prims;
    const QFont cellFont = MakePrintFont(QStringLiteral("ＭＳ 明朝"), 27, 500, false);
    for (const FormItem &it : form.items) {
        const QRect box(QPoint(it.left, it.top), QPoint(it.right, it.bottom));
        if (it.type() == kFormLine || it.type() == kFormRect) {
            prims.push_back({it.type(), box, std::min(it.size, 5), QFont(), 0, QString()});
        } else if (it.type() == kFormText) {
            const FormFontSpec spec = ComputeFormFont(100, it.size, it.angle);
            QFont f = MakePrintFont(QStringLiteral("ＭＳ 明朝"), spec.height, spec.bold ? 700 : 400, false);
            if (spec.width)
                f.setStretch(60);
            prims.push_back({2, box, 0, f, Qt::AlignLeft | Qt::AlignVCenter, it.text});
        } else if (it.type() == kFormField) {
            prims.push_back({2, box.adjusted(0, 0, -16, 0), 0, cellFont, Qt::AlignRight | Qt::AlignVCenter, kSample});
        }
    }
    for (auto _ : state) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&out);
        Setup(pdf);
        QPainter p(&pdf);
        for (const Prim &pr : prims) {
            if (pr.kind == 2) {
                p.setFont(pr.font);
                p.setPen(Qt::black);
                p.drawText(pr.box, pr.flags | Qt::TextDontClip | Qt::TextSingleLine, pr.text);
            } else {
                QPen pen(Qt::black);
                pen.setWidth(pr.width);
                pen.setCapStyle(Qt::FlatCap);
                p.setPen(pen);
                if (pr.kind == 0)
                    p.drawLine(pr.box.topLeft(), pr.box.bottomRight());
                else
                    p.drawRect(pr.box);
            }
        }
        p.end();
        benchmark::DoNotOptimize(out.data().size());
    }
}
} // namespace

BENCHMARK(BM_FormRenderer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQPainter)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
