// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing a Schedule 16 cell: the form's cell-text function says what goes
// into the cell and how; the text then shrinks until it fits its box (the
// company name grows to fill it), and a name may wrap onto two lines.
#include <QFontMetrics>
#include <QPainter>

#include "printing/FontFaces.h"
#include "printing/RecordingSurface.h"
#include "reports/beppyou16/Beppyou16Report.h"

namespace {

const QString kMincho = QStringLiteral("ＭＳ 明朝");

int qtAlign(int flags)
{
    int align = flags & 1 ? Qt::AlignHCenter : flags & 2 ? Qt::AlignRight : Qt::AlignLeft;
    align |= flags & 4 ? Qt::AlignVCenter : flags & 8 ? Qt::AlignBottom : Qt::AlignTop;
    if (flags & 0x10)
        align |= Qt::TextWordWrap;
    return align;
}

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

void note(QPainter *dc, const QString &text, const QRect &box, int height, int flags)
{
    if (auto *rec = dynamic_cast<CRecordingSurface *>(dc->device()))
        rec->noteText({text, box, height, 100, false, unsigned(flags), false});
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
    int h = c.height;
    if (isCompanyNameKey(form * 10000 + cell)) {
        c.flags = (c.flags & ~(2 | 8)) | 1 | 4;
        h = fitCompanyName(c.text, c.rect, h);
    }
    dc->save();
    dc->setPen(Qt::black);
    dc->setBackgroundMode(Qt::TransparentMode);
    dc->setFont(cellFont(h));
    if (c.flags & 0x10) {
        dc->drawText(c.rect, qtAlign(c.flags), c.text);
        note(dc, c.text, c.rect, h, c.flags);
        dc->restore();
        return;
    }
    for (;;) {
        const QFontMetrics fm(dc->font());
        const int w = fm.horizontalAdvance(c.text);
        const int th = fm.height();
        const QRect &r = c.rect;
        const int x = c.flags & 1 ? r.left() + (r.width() - w) / 2 : c.flags & 2 ? r.right() + 1 - w - 4 : r.left() + 4;
        const int y = c.flags & 4 ? r.top() + (r.height() - th) / 2 : c.flags & 8 ? r.bottom() + 1 - th - 3 : r.top() + 2;
        if (c.twoLine && h <= 16) {
            // Wrapped, the block centred in the cell.
            const int align = qtAlign((c.flags & ~3) | 0x10) & ~Qt::AlignVertical_Mask;
            const QRect block = fm.boundingRect(r, align, c.text);
            QRect placed(QPoint(0, 0), block.size());
            placed.moveCenter(r.center());
            dc->drawText(placed, align | Qt::AlignHCenter, c.text);
            note(dc, c.text, placed, h, c.flags | 0x10);
            break;
        }
        const bool fits = x >= r.left() && y >= r.top() && w <= r.width() && th <= r.height();
        if (h <= 8 || fits) {
            const QRect box(x, y, w, th);
            dc->drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, c.text);
            note(dc, c.text, box, h, c.flags);
            break;
        }
        dc->setFont(cellFont(--h));
    }
    dc->restore();
}
