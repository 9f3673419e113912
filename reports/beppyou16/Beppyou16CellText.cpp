// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing a Schedule 16 cell: the form's cell-text function says what goes
// into the cell and how; the company name grows to fill its box, and the
// form renderer fits every text into its own cell.
#include <QFontMetrics>
#include <QPainter>

#include "forms/CellText.h"
#include "printing/FontFaces.h"
#include "reports/beppyou16/Beppyou16Report.h"

namespace {

const QString kMincho = QStringLiteral("ＭＳ 明朝");

QFont cellFont(int height)
{
    return MakePrintFont(kMincho, height, 500, false);
}

bool isCompanyNameKey(int key)
{
    switch (key) {
    case 6: case 10311: case 20267: case 30106: case 40112: case 50096:
        return true;
    default:
        return false;
    }
}

// The height at which a company name fills its cell: it grows while it
// takes at most nine tenths of the cell each way, up to 40.
int fitCompanyName(const QString &text, const QRect &cell, int h)
{
    for (;;) {
        if (h > 40)
            return 40;
        const QFontMetrics fm(cellFont(h));
        if (fm.horizontalAdvance(text) * 10 <= cell.width() * 9 && fm.height() * 10 <= cell.height() * 9) {
            ++h;
            continue;
        }
        return h - 1;
    }
}

} // namespace

QString KanjiNumeral(int n)
{
    static const QString digits = QStringLiteral("〇一二三四五六七八九");
    if (n < 0 || n > 99)
        return QString();
    QString out;
    if (n >= 10)
        out = digits[n / 10] + QStringLiteral("十");
    if (n % 10 != 0)
        out += digits[n % 10];
    return out;
}

void Beppyou16CellText(QPainter *dc, int, FormItem *item, void *arg)
{
    auto &report = *static_cast<CBeppyou16Report *>(arg);
    const auto [form, page] = report.CurrentFormPage();
    const int cell = item->text.trimmed().toInt();
    Beppyou16Cell c;
    c.rect = QRect(QPoint(item->left, item->top), QPoint(item->right - 1, item->bottom - 1));
    Beppyou16Form(form).cellText(report, page, cell, c);
    if (c.text == QStringLiteral("【なし】") || c.text.isEmpty())
        return;
    // Form (二) prints the brackets of lines 25 and 26 itself: the figure
    // goes between them without its own.
    if (form == 1 && cell < 305 && (cell % 61 == 28 || cell % 61 == 30) && c.text.startsWith(QLatin1Char('(')) &&
        c.text.endsWith(QLatin1Char(')')))
        c.text = c.text.mid(1, c.text.size() - 2);
    int h = c.height;
    if (isCompanyNameKey(form * 10000 + cell)) {
        c.flags = (c.flags & ~(2 | 8)) | 1 | 4;
        h = fitCompanyName(c.text, c.rect, h);
    }
    // The renderer keeps the text inside the item's own rectangle: the
    // form's hints (alignment, starting height, two lines for names) decide
    // how it is placed, never that it may cross a rule.
    CellTextSpec spec;
    spec.face = kMincho;
    spec.weight = 500;
    spec.height = h;
    spec.flags = unsigned(c.flags);
    spec.wrapWhenSmall = c.twoLine != 0;
    const QRect own(QPoint(item->left, item->top), QPoint(item->right - 1, item->bottom - 1));
    DrawCellText(dc, c.text, c.rect.intersected(own), spec);
}
