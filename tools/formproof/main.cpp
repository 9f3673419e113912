// SPDX-License-Identifier: GPL-3.0-or-later
// Proof sheets of the form layouts: each layout file of the data folder is
// drawn to a PDF of its own, every field showing its cell number in blue,
// for comparing the layout with the paper form by eye.
//
//   tavro_formproof DATA-DIR OUT-DIR [FILE.bin ...]
#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "forms/FormPage.h"
#include "printing/FontFaces.h"

namespace {
void SampleCell(QPainter *dc, int, FormItem *item, void *)
{
    const QRect box(QPoint(item->left, item->top), QPoint(item->right - 1, item->bottom - 1));
    dc->save();
    dc->setPen(QColor(0, 0, 200));
    dc->setFont(MakePrintFont(QStringLiteral("ＭＳ 明朝"), std::min(27, std::max(8, box.height() - 4)), QFont::Normal, false));
    dc->drawText(box, Qt::AlignCenter | Qt::TextDontClip, item->text);
    dc->restore();
}

const char *const kLayouts[] = {"TVRBP16010.bin", "TVRBP16011.bin", "TVRBP16020.bin", "TVRBP16021.bin",
                                "TVRBP16041.bin", "TVRBP16042.bin", "TVRBP16061.bin", "TVRBP16070.bin",
                                "TVRBP16080.bin", "tvrssz0v2.bin",  "tvrssz1.bin",    "tvrssz2.bin"};
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: tavro_formproof DATA-DIR OUT-DIR [FILE.bin ...]\n");
        return 2;
    }
    const QDir data(QString::fromLocal8Bit(argv[1]));
    const QDir out(QString::fromLocal8Bit(argv[2]));
    QStringList files;
    for (int i = 3; i < argc; ++i)
        files << QString::fromLocal8Bit(argv[i]);
    if (files.isEmpty())
        for (const char *f : kLayouts)
            if (data.exists(QString::fromLatin1(f)))
                files << QString::fromLatin1(f);
    int failed = 0;
    for (const QString &file : files) {
        CGraphicFormPage page;
        page.SetCallback(SampleCell);
        if (!page.Load(nullptr, data.filePath(file))) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(file), qPrintable(page.LastError()));
            ++failed;
            continue;
        }
        // The return's sheets are landscape; the others portrait.
        const bool landscape = file.startsWith(QLatin1String("tvrssz"));
        QPdfWriter pdf(out.filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".pdf")));
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setResolution(254); // one dot per 0.1 mm
        QPainter p(&pdf);
        if (landscape) // the return's sheets as their 提出用 copy (layers 0-2)
            page.Context()->DrawItems(&p, page.Form().items, page.Form().faces, SampleCell, nullptr, 7);
        else
            page.Draw(&p, nullptr);
    }
    return failed ? 1 : 0;
}
