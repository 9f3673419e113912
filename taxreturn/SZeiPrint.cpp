// SPDX-License-Identifier: GPL-3.0-or-later
#include "taxreturn/SZeiPrint.h"

#include <cmath>
#include <map>

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "forms/FormLayout.h"
#include "forms/GraphicDrawContext.h"
#include "forms/InputField.h"
#include "framework/DialogUnits.h"
#include "framework/HelpLinks.h"
#include "mynumber/MyNumberSession.h"
#include "platform/sjis/Sjis.h"
#include "printing/FontFaces.h"
#include "printing/PreviewViewExORG.h"
#include "printing/PrintDCEX.h"
#include "printing/PrintJob.h"
#include "reports/statements/KakusyuSetteiData.h"
#include "session/AppData.h"
#include "session/DateHelpers.h"
#include "taxreturn/SZeiBuilder.h"
#include "taxreturn/SZeiRecords.h"

namespace szei {

namespace {

using K = CKakusyuSetteiData;

// The choice of a form and of its three copies, in print order.
const int kFormChoice[3] = {K::SZeiPrintCheck0, K::SZeiPrintCheck1, K::SZeiPrintCheck2};
const int kCopyChoice[3][3] = {
    {K::SZeiPrintCheck00, K::SZeiPrintCheck01, K::SZeiPrintCheck02},
    {K::SZeiPrintCheck10, K::SZeiPrintCheck11, K::SZeiPrintCheck12},
    {K::SZeiPrintCheck20, K::SZeiPrintCheck21, K::SZeiPrintCheck22},
};

// A choice is on when it is not 0; an options record never saved holds -1
// and so prints everything.
bool on(const CKakusyuSetteiData &c, int slot)
{
    return c.Get(slot) != 0;
}

const char *const kLayoutFiles[3] = {"tvrssz0v2.bin", "tvrssz1.bin", "tvrssz2.bin"};

// How a field's value is painted.
enum class Paint {
    Centre, Left, Right, Fitted, FittedCentre, Boxes, Digits, BoxLines, SevenLines, Commas, Check,
    PersonalNumber, Circle2x2, Circle4, Circle2, Tokurei, Nothing
};

struct Style {
    Paint paint = Paint::Nothing;
    int boxes = 0;        // character or digit boxes
    bool right = false;   // character boxes right-aligned
};

Style returnStyle(int f)
{
    if (f <= 3 || f == 6 || f == 7 || (f >= 10 && f <= 12) || f == 17 || (f >= 21 && f <= 23) ||
        (f >= 25 && f <= 27) || (f >= 29 && f <= 31) || f == 83)
        return {Paint::Centre};
    if (f == 4)
        return {Paint::Right};
    if (f == 5)
        return {Paint::BoxLines, 20};
    if (f == 18)
        return {Paint::PersonalNumber, 13};
    if (f == 20)
        return {Paint::Commas};
    if (f == 28)
        return {Paint::Fitted};
    if ((f >= 32 && f <= 45) || f == 49 || f == 50 || f == 52 || f == 53)
        return {Paint::Check};
    if (f == 54)
        return {Paint::SevenLines};
    if (f >= 55 && f <= 82)
        return {Paint::Digits, 13};
    if (f >= 85 && f <= 105)
        return {Paint::Digits, 13};
    return {Paint::Left}; // 8, 9, 13-16, 19, 24, 46-48, 51, 84
}

Style increaseLineStyle(int j)
{
    switch (j) {
    case 0: case 4: return {Paint::Centre};
    case 1: return {Paint::Boxes, 8, false};
    case 2: return {Paint::Boxes, 20, false};
    case 3: return {Paint::Boxes, 3, true};
    case 5: case 6: case 8: return {Paint::Boxes, 2, true};
    case 7: case 10: case 13: return {Paint::Digits, 12};
    case 9: return {Paint::FittedCentre};
    case 11: return {Paint::Tokurei, 3, true};
    case 12: return {Paint::Boxes, 2, false};
    case 14: return {Paint::Fitted};
    case 15: return {Paint::Circle2x2};
    default: return {};
    }
}

Style decreaseLineStyle(int j)
{
    switch (j) {
    case 0: case 4: return {Paint::Centre};
    case 1: return {Paint::Boxes, 8, false};
    case 2: return {Paint::Boxes, 20, false};
    case 3: return {Paint::Boxes, 3, true};
    case 5: case 6: case 8: case 9: return {Paint::Boxes, 2, true};
    case 7: return {Paint::Digits, 12};
    case 10: return {Paint::Circle4};
    case 11: return {Paint::Circle2};
    case 12: return {Paint::Fitted};
    default: return {};
    }
}

Style sheetStyle(int form, int f)
{
    const bool inc = form == kFormIncrease;
    const int perLine = inc ? 16 : 13;
    const int lastLine = 4 + 20 * perLine; // first field after the lines
    if (f == 0 || f == 2 || f == 3)
        return {Paint::Centre};
    if (f == 1)
        return {Paint::Left};
    if (f >= 4 && f < lastLine)
        return inc ? increaseLineStyle((f - 4) % perLine) : decreaseLineStyle((f - 4) % perLine);
    if (f == lastLine)
        return inc ? Style{Paint::Centre} : Style{Paint::Boxes, 3, true};
    if (f == lastLine + (inc ? 4 : 2))
        return {Paint::BoxLines, 20};
    return {Paint::Digits, 12};
}

QString intText(int v)
{
    return FormatIntText(v);
}

// Row amounts: whole yen, the no-value 0.5 blank.
QString amountText(double v)
{
    return v == 0.5 ? QString() : QString::asprintf("%.0f", std::floor(v));
}

QString numberItem(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    const int v = t.toInt(&ok);
    return ok ? QString::number(v) : t;
}

QString eraNameOfCode(const QString &code)
{
    bool ok = false;
    const int c = code.trimmed().toInt(&ok);
    return ok && c >= 0 && c <= 4 ? GetEraName(unsigned(c)) : QString();
}

// The value texts of the return form's 106 fields.
std::vector<QString> returnTexts(const CSZeiShinkokusyoData &r)
{
    std::vector<QString> t(106);
    const SZeiItem items[] = {nendo, sakuseiYear, sakuseiMonth, sakuseiDay, teisyutsusaki, syoyusyaCode, zip1, zip2,
                              addressKana, address, tel1, tel2, tel3, companyNameKana, companyName, personNameKana,
                              personName, yagou, kojinHoujinBangou, jigyouSyumoku, shihonkin, kaishiEra, kaishiYear,
                              kaishiMonth, tantouName, tantouTel1, tantouTel2, tantouTel3, zeirishiName,
                              zeirishiTel1, zeirishiTel2, zeirishiTel3};
    for (int f = 0; f < 32; ++f)
        t[size_t(f)] = r.ItemText(items[f]);
    for (int f : {1, 2, 3, 22, 23})
        t[size_t(f)] = numberItem(t[size_t(f)]);
    t[21] = eraNameOfCode(t[21]);
    for (int n = 8; n <= 14; ++n) {
        t[size_t(32 + 2 * (n - 8))] = r.ItemText(question(n, false));
        t[size_t(33 + 2 * (n - 8))] = r.ItemText(question(n, true));
    }
    t[46] = r.ItemText(q15a);
    t[47] = r.ItemText(q15b);
    t[48] = r.ItemText(q15c);
    t[49] = r.ItemText(q16A);
    t[50] = r.ItemText(q16B);
    t[51] = r.ItemText(q16Lessor);
    t[52] = r.ItemText(q17A);
    t[53] = r.ItemText(q17B);
    t[54] = r.ItemText(bikou);
    for (int row = 0; row < 4; ++row) {
        for (int k = 0; k < 7; ++k)
            t[size_t(55 + 7 * row + k)] = r.ItemText(amount(k, row));
    }
    t[83] = r.ItemText(nendoEra);
    t[84] = eraNameOfCode(r.ItemText(sakuseiEra));
    // The evaluation rows belong to an all-asset return only.
    if (r.shinkokuKubun == 0) {
        for (int k = 0; k < 7; ++k) {
            t[size_t(85 + k)] = r.ItemText(hyoukagaku(k));
            t[size_t(92 + k)] = r.ItemText(ketteiKakaku(k));
            t[size_t(99 + k)] = r.ItemText(kazeiHyoujun(k));
        }
    }
    return t;
}

QString quantityTotal(int mode, int count, int quantity)
{
    const int v = mode == 1 ? count : mode == 2 ? quantity : 0;
    return v == 0 ? QString() : QString::number(v);
}

// The 400 texts of a sheet page, with its heading filled: 年度, owner, the
// number of pages and this page.
std::vector<QString> sheetHeaderTexts(const CSZeiShinkokusyoData &r, int rowCount, int page)
{
    std::vector<QString> t(400);
    t[0] = r.ItemText(nendo);
    t[1] = r.ItemText(companyName);
    t[2] = QString::number(SheetPageCount(rowCount));
    t[3] = QString::number(page + 1);
    return t;
}

// The texts of one page of the increase / all-asset sheet.
std::vector<QString> increaseTexts(const CSZeiShinkokusyoData &r, int page)
{
    std::vector<QString> t = sheetHeaderTexts(r, r.zoukaRows.GetCount(), page);
    const CSZeiZoukaRowList &rows = r.zoukaRows;
    double cost = 0, hyouka = 0, kazei = 0;
    int count = 0, quantity = 0;
    for (int k = 0; k < kLinesPerPage; ++k) {
        const CSZeiZoukaRow *row = rows.GetAt(page * kLinesPerPage + k);
        if (!row)
            break;
        const QString v[16] = {intText(row->assetKind), row->codeText, row->name, intText(row->quantity),
                               intText(row->era), intText(row->eraYear), intText(row->month), amountText(row->cost),
                               intText(row->life),
                               row->zanzonRitsu == -1 ? QString() : QStringLiteral("0.") + intText(row->zanzonRitsu),
                               amountText(row->hyoukagaku), row->tokureiText, row->spareText,
                               amountText(row->kazeiHyoujun), row->tekiyou, intText(row->reason)};
        for (int j = 0; j < 16; ++j)
            t[size_t(4 + 16 * k + j)] = v[j];
        if (row->rowKind == 0) {
            ++count;
            quantity += row->quantity;
            cost += std::floor(row->cost);
            hyouka += row->hyoukagaku == 0.5 ? 0 : std::floor(row->hyoukagaku);
            kazei += row->kazeiHyoujun == 0.5 ? 0 : std::floor(row->kazeiHyoujun);
        }
    }
    t[324] = quantityTotal(r.zoukaTotalQty, count, quantity);
    t[325] = amountText(cost);
    if (r.shinkokuKubun == 0) {
        t[326] = amountText(hyouka);
        t[327] = amountText(kazei);
    }
    t[328] = r.ItemText(syoyusyaCode);
    return t;
}

std::vector<QString> decreaseTexts(const CSZeiShinkokusyoData &r, int page)
{
    std::vector<QString> t = sheetHeaderTexts(r, r.gensyouRows.GetCount(), page);
    const CSZeiGensyouRowList &rows = r.gensyouRows;
    double cost = 0;
    int count = 0, quantity = 0;
    for (int k = 0; k < kLinesPerPage; ++k) {
        const CSZeiGensyouRow *row = rows.GetAt(page * kLinesPerPage + k);
        if (!row)
            break;
        const QString v[13] = {intText(row->assetKind), row->codeText, row->name, intText(row->quantity),
                               intText(row->era), intText(row->eraYear), intText(row->month), amountText(row->cost),
                               intText(row->life), intText(row->shinkokuNendo), intText(row->reason),
                               intText(row->kubun), row->tekiyou};
        for (int j = 0; j < 13; ++j)
            t[size_t(4 + 13 * k + j)] = v[j];
        if (row->rowKind == 0) {
            ++count;
            quantity += row->quantity;
            cost += std::floor(row->cost);
        }
    }
    t[264] = quantityTotal(r.gensyouTotalQty, count, quantity);
    t[265] = amountText(cost);
    t[266] = r.ItemText(syoyusyaCode);
    return t;
}

// Characters of a text with their Shift-JIS byte widths.
struct Glyph {
    QString text;
    int bytes;
};

std::vector<Glyph> glyphs(const QString &text)
{
    std::vector<Glyph> out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString c(text[i]);
        if (text[i].isHighSurrogate() && i + 1 < text.size())
            c += text[++i];
        const char16_t u = text[i].unicode();
        // One byte for ASCII and half-width katakana, two for the rest.
        out.push_back({c, u < 0x80 || (u >= 0xFF61 && u <= 0xFF9F) ? 1 : 2});
    }
    return out;
}

void drawCentredIn(QPainter &p, const QRect &box, const QString &text, Qt::Alignment v = Qt::AlignVCenter)
{
    p.drawText(box, int(Qt::AlignHCenter | v) | Qt::TextDontClip, text);
}

// The largest ＭＳ ゴシック from 20 units down at which the text fits; drawn on
// white. Nothing when no size fits.
void drawFitted(QPainter &p, const QRect &r, const QString &text, Qt::Alignment h)
{
    static QFont fonts[21];
    for (int height = 20; height >= 1; --height) {
        if (fonts[height].family().isEmpty())
            fonts[height] = MakePrintFont(QStringLiteral("ＭＳ ゴシック"), height, QFont::Normal, false);
        const QFont &font = fonts[height];
        const QFontMetrics fm(font, p.device());
        if (fm.horizontalAdvance(text) <= r.width() && fm.height() <= r.height()) {
            p.save();
            p.setFont(font);
            p.setBackgroundMode(Qt::OpaqueMode);
            p.setBackground(Qt::white);
            p.drawText(r, int(h | Qt::AlignVCenter), text);
            p.restore();
            return;
        }
    }
}

// The text in the painter's font when it fits the box, else fitted.
void drawOrFit(QPainter &p, const QRect &r, const QString &text, Qt::Alignment h)
{
    const QFontMetrics fm(p.font(), p.device());
    if (fm.horizontalAdvance(text) <= r.width() && fm.height() <= r.height() + r.height() / 2)
        p.drawText(r, int(h | Qt::AlignVCenter), text);
    else
        drawFitted(p, r, text, h);
}

void drawCharBoxes(QPainter &p, const QRect &r, const QString &text, int n, bool right)
{
    std::vector<Glyph> g = glyphs(text);
    const int pad = std::max(0, n - int(g.size()));
    std::vector<Glyph> cells;
    if (right)
        cells.insert(cells.end(), size_t(pad), Glyph{QString(), 1});
    cells.insert(cells.end(), g.begin(), g.end());
    if (!right)
        cells.insert(cells.end(), size_t(pad), Glyph{QString(), 1});
    const int count = int(cells.size());
    for (int i = 0; i < count; ++i) {
        if (cells[size_t(i)].text.isEmpty() || cells[size_t(i)].text == QStringLiteral(" "))
            continue;
        const QRect box(r.left() + r.width() * i / count, r.top(), r.width() / count, r.height());
        drawCentredIn(p, box, cells[size_t(i)].text);
    }
}

// Digits right-aligned in n equal boxes, bottom-aligned. A text longer than
// the boxes is fitted into the field instead of running out of it.
void drawDigits(QPainter &p, const QRect &r, QString text, int n, bool zeroWhenEmpty)
{
    text = text.trimmed();
    if (text.isEmpty()) {
        if (!zeroWhenEmpty)
            return;
        text = QStringLiteral("0");
    }
    const QByteArray bytes = sjis::encode(text);
    if (bytes.size() > n) {
        drawFitted(p, r, text, Qt::AlignRight);
        return;
    }
    for (int i = 0; i < int(bytes.size()); ++i) {
        const int slot = i + n - int(bytes.size());
        const QRect box(r.left() + r.width() * slot / n, r.top(), r.width() / n, r.height());
        if (box.width() > 1 && box.height() > 1)
            drawCentredIn(p, box, QString(QLatin1Char(bytes[i])), Qt::AlignBottom);
    }
}

// Lines of at most 20 bytes taken from the end of the text, cut between
// characters; the last part on the top line, each right-aligned in 20
// boxes.
void drawBoxLines(QPainter &p, const QRect &r, const QString &text)
{
    const std::vector<Glyph> g = glyphs(text);
    std::vector<std::vector<Glyph>> lines;
    std::vector<Glyph> line;
    int bytes = 0;
    for (auto it = g.rbegin(); it != g.rend(); ++it) {
        if (bytes + it->bytes > 20) {
            lines.push_back(line);
            line.clear();
            bytes = 0;
        }
        line.insert(line.begin(), *it);
        bytes += it->bytes;
    }
    if (!line.empty())
        lines.push_back(line);
    const int count = int(lines.size());
    for (int l = 0; l < count; ++l) {
        const int top = r.top() + r.height() * l / count;
        const int height = r.height() / count;
        int used = 0;
        for (const Glyph &c : lines[size_t(l)])
            used += c.bytes;
        int slot = 20 - used;
        for (const Glyph &c : lines[size_t(l)]) {
            const QRect box(r.left() + r.width() * slot / 20, top, r.width() * c.bytes / 20, height);
            drawCentredIn(p, box, c.text);
            slot += c.bytes;
        }
    }
}

void drawSevenLines(QPainter &p, const QRect &r, QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    const int h = r.height();
    for (int i = 0; i < std::min<int>(7, int(lines.size())); ++i) {
        // The seventh band of this spacing ends below the field: it is cut
        // at the field's bottom and its text made to fit what is left.
        const QRect band = QRect(r.left(), r.top() + h * 5 / 27 + i * (h * 9 / 74), r.width(), h * 9 / 74) & r;
        drawOrFit(p, band, lines[i], Qt::AlignLeft);
    }
}

void drawCircle(QPainter &p, int x0, int x1, int y0, int y1)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 3));
    p.drawEllipse(QRect(QPoint(x0, y0), QPoint(x1, y1)));
    p.restore();
}

void drawValue(QPainter &p, const QRect &r, const Style &s, const QString &text, bool onReturn)
{
    switch (s.paint) {
    case Paint::Centre:
    case Paint::Left:
    case Paint::Right: {
        // A text wider than its field is fitted rather than run over.
        drawOrFit(p, r, text,
                  s.paint == Paint::Centre ? Qt::AlignHCenter
                  : s.paint == Paint::Left ? Qt::AlignLeft
                                           : Qt::AlignRight);
        break;
    }
    case Paint::Fitted: drawFitted(p, r, text, Qt::AlignLeft); break;
    case Paint::FittedCentre: drawFitted(p, r, text, Qt::AlignHCenter); break;
    case Paint::Boxes: drawCharBoxes(p, r, text, s.boxes, s.right); break;
    case Paint::Tokurei:
        if (text != QStringLiteral("000"))
            drawCharBoxes(p, r, text, s.boxes, s.right);
        break;
    case Paint::Digits: drawDigits(p, r, text, s.boxes, onReturn); break;
    case Paint::BoxLines: drawBoxLines(p, r, text); break;
    case Paint::SevenLines: drawSevenLines(p, r, text); break;
    case Paint::Commas: {
        QString out;
        FormatAmountOrBlank(out, true, ParseAmountText(text));
        p.drawText(r, int(Qt::AlignRight | Qt::AlignVCenter), out);
        break;
    }
    case Paint::Check: DrawCheckMark(&p, 3, r, text.trimmed().toInt() != 0, false); break;
    case Paint::PersonalNumber: {
        // The number comes from the personal-number store, masked or left
        // out for a sole proprietor as the display switch says.
        const QString number = DisplayedCompanyNumber(true);
        const std::vector<Glyph> g = glyphs(number);
        for (int i = 0; i < int(g.size()) && i < 13; ++i) {
            const int slot = 13 - int(g.size()) + i;
            drawCentredIn(p, QRect(r.left() + r.width() * slot / 13, r.top(), r.width() / 13, r.height()),
                          g[size_t(i)].text);
        }
        break;
    }
    case Paint::Circle2x2: {
        const int v = text.toInt();
        if (v < 1 || v > 4)
            break;
        const int col = (v - 1) % 2, row = (v - 1) / 2;
        drawCircle(p, r.left() + r.width() * col / 2, r.left() + r.width() * (col + 1) / 2,
                   r.top() + r.height() * row / 2, r.top() + r.height() * (row + 1) / 2);
        break;
    }
    case Paint::Circle4: {
        const int v = text.toInt();
        if (v < 1 || v > 4)
            break;
        const int w = r.width();
        const int x0 = r.left() + (v - 1) * w / 4;
        const int adjustLeft[4] = {1, 3, 4, 5}, adjustRight[4] = {-3, -2, 0, 0};
        drawCircle(p, x0 + adjustLeft[v - 1], x0 + w / 4 + adjustRight[v - 1], r.top(), r.bottom());
        break;
    }
    case Paint::Circle2: {
        const int v = text.toInt();
        if (v != 1 && v != 2)
            break;
        const int w = r.width();
        const int x0 = r.left() + (v - 1) * w / 2;
        if (v == 1)
            drawCircle(p, x0 + 1, x0 + w / 2 - 6, r.top(), r.bottom());
        else
            drawCircle(p, x0 + 8, x0 + w / 2, r.top(), r.bottom());
        break;
    }
    case Paint::Nothing: break;
    }
}

} // namespace

// ---- Page list ---------------------------------------------------------------------

std::vector<int> BuildPageList(const CKakusyuSetteiData &choices, const CSZeiShinkokusyoData *ret)
{
    std::vector<int> codes;
    for (int form = 0; form < 3; ++form) {
        if (!on(choices, kFormChoice[form]))
            continue;
        int pages = 1;
        if (form == kFormIncrease)
            pages = ret ? SheetPageCount(ret->zoukaRows.GetCount()) : 0;
        else if (form == kFormDecrease)
            pages = ret ? SheetPageCount(ret->gensyouRows.GetCount()) : 0;
        for (int copy = 0; copy < 3; ++copy) {
            if (!on(choices, kCopyChoice[form][copy]))
                continue;
            for (int p = 0; p < pages; ++p)
                codes.push_back(form * 100000 + copy * 10000 + p);
        }
    }
    return codes;
}

int CopyLayerMask(int copy)
{
    switch (copy) {
    case kCopySubmit: return 7;
    case kCopyInput: return 10;
    case kCopyKeep: return 19;
    default: return 0;
    }
}

QPoint FormOrigin(int marginLeftMm, int marginTopMm)
{
    return QPoint((marginLeftMm - 11) * 10, (marginTopMm - 11) * 10);
}

bool IsLeftOutOfInputCopy(int form, int f)
{
    switch (form) {
    case kFormReturn: return f >= 0 && f <= 54;
    case kFormIncrease:
        if (f <= 3 || (f >= 324 && f <= 327))
            return true;
        return f >= 4 && f < 324 && (f - 4) % 16 >= 13;
    case kFormDecrease:
        if (f <= 3 || f == 264 || f == 265)
            return true;
        return f >= 4 && f < 264 && (f - 4) % 13 == 12;
    default: return false;
    }
}

// ---- The print job ----------------------------------------------------------------

struct CSZeiReturnPrinter::Impl {
    FormLayoutData layouts[3];
    bool loaded[3] = {false, false, false};
    CGraphicDrawContext context;
    // Texts by form and page, worked out once for the job.
    std::map<std::pair<int, int>, std::vector<QString>> texts;
    // While a page is drawn.
    int form = 0;
    bool inputCopy = false;
    const std::vector<QString> *current = nullptr;
    const QStringList *faces = nullptr;
    QHash<QString, QFont> fonts;

    static void paintField(QPainter *p, int, FormItem *item, void *arg)
    {
        auto *self = static_cast<Impl *>(arg);
        bool ok = false;
        const int f = item->text.trimmed().toInt(&ok);
        if (!ok || !self->current || f < 0 || f >= int(self->current->size()))
            return;
        if (self->inputCopy && IsLeftOutOfInputCopy(self->form, f))
            return;
        const Style style = self->form == kFormReturn ? returnStyle(f) : sheetStyle(self->form, f);
        const QString &text = (*self->current)[size_t(f)];
        if (text.isEmpty() && !(style.paint == Paint::Digits && self->form == kFormReturn) &&
            style.paint != Paint::PersonalNumber)
            return;
        const QRect r(QPoint(item->left, item->top), QPoint(item->right, item->bottom));
        const QString face = self->faces && item->face >= 0 && item->face < self->faces->size()
                                 ? (*self->faces)[item->face]
                                 : QStringLiteral("ＭＳ 明朝");
        const FormFontSpec spec = ComputeFormFont(100, item->size, 0);
        // Each painter keeps to its field: texts too wide are fitted, boxes
        // divide the field, bands past it are left out.
        const QString key = face + QLatin1Char('/') + QString::number(spec.height) + (spec.bold ? QStringLiteral("b") : QString());
        auto font = self->fonts.find(key);
        if (font == self->fonts.end())
            font = self->fonts.insert(
                key, MakePrintFont(face, std::max(1, spec.height), spec.bold ? QFont::Bold : QFont::Normal, false));
        p->setFont(*font);
        p->setPen(Qt::black);
        drawValue(*p, r.normalized(), style, text, self->form == kFormReturn);
    }
};

CSZeiReturnPrinter::CSZeiReturnPrinter(const CSZeiShinkokusyoData &ret, std::vector<int> pages)
    : m_pages(std::move(pages)), d(std::make_unique<Impl>())
{
    const QString dir = AppData().m_strProgramDataDir;
    for (int form = 0; form < 3; ++form)
        d->loaded[form] = ReadFormFile(dir + QString::fromLatin1(kLayoutFiles[form]), &d->layouts[form]);
    for (int code : m_pages) {
        const int form = code / 100000, page = code % 10000;
        const auto key = std::make_pair(form, form == kFormReturn ? 0 : page);
        if (d->texts.count(key))
            continue;
        if (form == kFormReturn)
            d->texts[key] = returnTexts(ret);
        else if (form == kFormIncrease)
            d->texts[key] = increaseTexts(ret, page);
        else if (form == kFormDecrease)
            d->texts[key] = decreaseTexts(ret, page);
    }
}

CSZeiReturnPrinter::~CSZeiReturnPrinter() = default;

bool CSZeiReturnPrinter::LayoutsLoaded() const
{
    return d->loaded[0] && d->loaded[1] && d->loaded[2];
}

QString CSZeiReturnPrinter::FieldText(int form, int page, int field) const
{
    const auto it = d->texts.find({form, form == kFormReturn ? 0 : page});
    if (it == d->texts.end() || field < 0 || field >= int(it->second.size()))
        return QString();
    return it->second[size_t(field)];
}

void CSZeiReturnPrinter::DrawPage(QPainter &painter, int n)
{
    if (n < 1 || n > PageCount())
        return;
    const int code = m_pages[size_t(n - 1)];
    const int form = code / 100000, copy = code / 10000 % 10, page = code % 10000;
    if (form < 0 || form > 2 || !d->loaded[form])
        return;
    const auto it = d->texts.find({form, form == kFormReturn ? 0 : page});
    if (it == d->texts.end())
        return;
    d->form = form;
    d->inputCopy = copy == kCopyInput;
    d->current = &it->second;
    d->faces = &d->layouts[form].faces;
    d->context.m_nPfeVersion = d->layouts[form].version;
    painter.save();
    d->context.DrawItems(&painter, d->layouts[form].items, d->layouts[form].faces, &Impl::paintField, d.get(),
                         CopyLayerMask(copy));
    painter.restore();
    d->current = nullptr;
    d->inputCopy = false;
}

// ---- Printing and the dialog cycle ----------------------------------------------

namespace {

void drawJobPage(CPrintDCEX &dc, CSZeiReturnPrinter &job, QPainter &painter, int n)
{
    const QPoint origin = FormOrigin(dc.settings().marginLeft, dc.settings().marginTop);
    dc.SetFormOrigin(origin.x(), origin.y());
    painter.setBackgroundMode(Qt::TransparentMode);
    job.DrawPage(painter, n);
}

} // namespace

bool PrintReturn(CPrintDCEX &dc, const CSZeiShinkokusyoData &ret, const CKakusyuSetteiData &choices)
{
    CSZeiReturnPrinter job(ret, BuildPageList(choices, &ret));
    if (job.PageCount() == 0)
        return false;
    return PrintPages(dc, QStringLiteral("償却資産申告書"), job.PageCount(),
                      [&](QPainter &painter, int n) { drawJobPage(dc, job, painter, n); });
}

namespace {

void startPreview(QWidget *parent, CSZeiShinkokusyoList *returns, const CShiTyouSonData *selected, CPrintDCEX &dc,
                  const CSZeiShinkokusyoData &ret, const CKakusyuSetteiData &choices)
{
    auto job = std::make_shared<CSZeiReturnPrinter>(ret, BuildPageList(choices, &ret));
    auto *preview = new CPreviewViewExORG(
        dc, [job] { return job->PageCount(); },
        [job, &dc](QPainter &painter, int n) { drawJobPage(dc, *job, painter, n); });
    preview->setObjectName(QStringLiteral("SZeiShinkokusyoPreview"));
    QPointer<QWidget> owner(parent);
    // The end of printing brings the settings dialog back.
    QObject::connect(preview, &CPreviewViewExORG::closed, preview, [owner, returns, selected, &dc] {
        QTimer::singleShot(0, [owner, returns, selected, &dc] {
            if (owner)
                RunReturnPrint(owner, returns, selected, dc);
        });
    });
    QWidget *w = parent;
    while (w && !qobject_cast<QMdiSubWindow *>(w))
        w = w->parentWidget();
    if (auto *frame = qobject_cast<QMdiSubWindow *>(w)) {
        ShowPreviewInFrame(frame, preview);
    } else {
        preview->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(preview, &CPreviewViewExORG::closed, preview, &QWidget::close);
        preview->resize(1000, 720);
        preview->show();
    }
}

} // namespace

void RunReturnPrint(QWidget *parent, CSZeiShinkokusyoList *returns, const CShiTyouSonData *selected,
                    CPrintDCEX &dc)
{
    const CSZeiShinkokusyoData *ret = returns && selected ? returns->FindReturn(selected) : nullptr;
    if (!ret)
        return;
    CKakusyuSetteiData choices;
    choices.Load();
    dc.SetPaper(9, 2); // A4 landscape
    int result;
    {
        CTVRSZeiShinkokusyoPrintSetupDlg dlg(choices, dc, parent);
        result = dlg.exec();
    }
    if (result == CTVRSZeiShinkokusyoPrintSetupDlg::Print) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        PrintReturn(dc, *ret, choices);
        QApplication::restoreOverrideCursor();
        // After a print job the dialog opens again.
        QTimer::singleShot(0, parent, [parent, returns, selected, &dc] { RunReturnPrint(parent, returns, selected, dc); });
    } else if (result == CTVRSZeiShinkokusyoPrintSetupDlg::Preview) {
        startPreview(parent, returns, selected, dc, *ret, choices);
    }
}

} // namespace szei

// ---- Dialog 667 ----------------------------------------------------------------------

namespace {

struct KeyButton {
    int id;
    const char16_t *text;
    const char16_t *key;
    int x;
};
// The twelve choices in the order of boxes 1175-1186.
using K = CKakusyuSetteiData;
const int kChoiceSlots[12] = {K::SZeiPrintCheck0, K::SZeiPrintCheck00, K::SZeiPrintCheck01, K::SZeiPrintCheck02,
                              K::SZeiPrintCheck1, K::SZeiPrintCheck10, K::SZeiPrintCheck11, K::SZeiPrintCheck12,
                              K::SZeiPrintCheck2, K::SZeiPrintCheck20, K::SZeiPrintCheck21, K::SZeiPrintCheck22};

const KeyButton kKeyButtons[] = {
    {1095, u"ヘルプ", u"F1", 8},
    {1096, u"プレビュー", u"F2", 60},
    {1097, u"プリンタ", u"F3", 112},
    {1098, u"印刷", u"F4", 164},
    {1099, u"閉じる", u"F12", 216},
};

} // namespace

CTVRSZeiShinkokusyoPrintSetupDlg::CTVRSZeiShinkokusyoPrintSetupDlg(CKakusyuSetteiData &choices, CPrintDCEX &dc,
                                                                   QWidget *parent)
    : QDialog(parent), m_choices(choices), m_dc(dc)
{
    setObjectName(QStringLiteral("667"));
    setWindowTitle(QStringLiteral("印刷設定"));
    setFont(DialogFont());
    setFixedSize(DluRect(0, 0, 272, 104).size());
    for (const KeyButton &b : kKeyButtons) {
        auto *caption = new QLabel(QString::fromUtf16(b.key), this);
        caption->setAlignment(Qt::AlignCenter);
        caption->setGeometry(DluRect(b.x, 6, 48, 9));
        auto *button = new QPushButton(QString::fromUtf16(b.text), this);
        button->setObjectName(QString::number(b.id));
        button->setAutoDefault(false);
        button->setGeometry(DluRect(b.x, 16, 48, 17));
        connect(button, &QPushButton::clicked, this, [this, id = b.id] { OnCommand(id); });
    }
    // One row a form: its own box, then its three copies.
    const char16_t *formCaptions[3] = {u"償却資産申告書", u"増加全資産明細", u"減少明細"};
    const char16_t *copyCaptions[3] = {u"提出用", u"入力用", u"控用"};
    for (int form = 0; form < 3; ++form) {
        for (int c = 0; c < 4; ++c) {
            const int index = form * 4 + c;
            auto *box = new QCheckBox(QString::fromUtf16(c == 0 ? formCaptions[form] : copyCaptions[c - 1]), this);
            box->setObjectName(QString::number(1175 + index));
            box->setGeometry(c == 0 ? DluRect(12, 44 + 20 * form, 80, 12) : DluRect(100 + 52 * (c - 1), 44 + 20 * form, 48, 12));
            m_boxes[index] = box;
        }
    }
    for (int i = 0; i < 12; ++i) {
        m_boxes[i]->setChecked(m_choices.Get(kChoiceSlots[i]) != 0);
        connect(m_boxes[i], &QCheckBox::clicked, this, [this] { OnCheck(); });
    }
    enableCopies();
}

void CTVRSZeiShinkokusyoPrintSetupDlg::enableCopies()
{
    for (int form = 0; form < 3; ++form) {
        for (int c = 1; c < 4; ++c)
            m_boxes[form * 4 + c]->setEnabled(m_boxes[form * 4]->isChecked());
    }
}

void CTVRSZeiShinkokusyoPrintSetupDlg::OnCheck()
{
    for (int i = 0; i < 12; ++i)
        m_choices.Set(kChoiceSlots[i], m_boxes[i]->isChecked() ? 1 : 0);
    // A failed save is reported by the record; the choices still hold for
    // this print.
    m_choices.Save();
    enableCopies();
}

void CTVRSZeiShinkokusyoPrintSetupDlg::OnCommand(int id)
{
    switch (id) {
    case 1095: break; // ヘルプ: no page
    case 1096: done(Preview); break;
    case 1097:
        m_dc.PrinterSetup(1);
        m_dc.SetPaper(m_dc.RequestedPaper(), m_dc.RequestedOrientation());
        break;
    case 1098: done(Print); break;
    default: done(Close); break;
    }
}

void CTVRSZeiShinkokusyoPrintSetupDlg::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_F2: OnCommand(1096); return;
    case Qt::Key_F3: OnCommand(1097); return;
    case Qt::Key_F4: OnCommand(1098); return;
    case Qt::Key_F12:
    case Qt::Key_Escape: OnCommand(1099); return;
    default: QDialog::keyPressEvent(e);
    }
}
