// SPDX-License-Identifier: GPL-3.0-or-later
#include "taxreturn/SZeiFormFields.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QPainter>

#include "forms/CellText.h"
#include "forms/InputField.h"
#include "mynumber/MyNumberSession.h"
#include "platform/sjis/Sjis.h"
#include "printing/PrintDCEX.h"
#include "session/DateHelpers.h"

namespace szeiform {
namespace {

constexpr SZeiItem kNoItem{-1, 0};

// Pairs the paint with its box count n. Paints that use no box count leave n at 0.
ReturnFieldDef def(int kind, int width, bool editable, SZeiItem item, Paint paint, int n = 0)
{
    return ReturnFieldDef{kind, width, editable, item, PaintStyle{paint, n}};
}

// The position in the table is the field number. ChoicePartner, IsFieldSuppressed and
// SheetFieldStyle use the same numbers, so an entry that moves to another index has to move there
// as well.
std::array<ReturnFieldDef, kReturnFieldCount> makeReturnTable()
{
    using namespace szei;
    std::array<ReturnFieldDef, kReturnFieldCount> t{};
    const int kNumber = kFieldInt, kAmount = kFieldAmount, kText = kFieldText, kKanji = kFieldKanji;
    const int kKana = kFieldKatakana, kList = kFieldList, kCheck = kFieldCircle; // check control of style 3
    t[0] = def(kText, 2, false, nendo, Paint::Centred);
    t[1] = def(kNumber, 2, true, sakuseiYear, Paint::Centred);
    t[2] = def(kNumber, 2, true, sakuseiMonth, Paint::Centred);
    t[3] = def(kNumber, 2, true, sakuseiDay, Paint::Centred);
    t[4] = def(kKanji, 80, true, teisyutsusaki, Paint::Right);
    t[5] = def(kText, 20, true, syoyusyaCode, Paint::BoxLines20);
    t[6] = def(kText, 3, true, zip1, Paint::Centred);
    t[7] = def(kText, 4, true, zip2, Paint::Centred);
    t[8] = def(kKana, 160, true, addressKana, Paint::Left);
    t[9] = def(kKanji, 160, true, address, Paint::Left);
    t[10] = def(kText, 5, true, tel1, Paint::Centred);
    t[11] = def(kText, 5, true, tel2, Paint::Centred);
    t[12] = def(kText, 5, true, tel3, Paint::Centred);
    t[13] = def(kKana, 160, true, companyNameKana, Paint::Left);
    t[14] = def(kKanji, 160, true, companyName, Paint::Left);
    t[15] = def(kKana, 160, true, personNameKana, Paint::Left);
    t[16] = def(kKanji, 160, true, personName, Paint::Left);
    t[17] = def(kKanji, 80, true, yagou, Paint::Centred);
    // The value painted here does not come from the item: PaintValue asks PersonalNumberText for
    // it. The 13 is the number of boxes, and a longer number is drawn as one fitted text instead.
    t[18] = def(kText, 13, false, kojinHoujinBangou, Paint::PersonalNumber, 13);
    t[19] = def(kKanji, 40, true, jigyouSyumoku, Paint::Left);
    t[20] = def(kAmount, 13, true, shihonkin, Paint::AmountCommas);
    t[21] = def(kList, 4, true, kaishiEra, Paint::Centred);
    t[22] = def(kNumber, 2, true, kaishiYear, Paint::Centred);
    t[23] = def(kNumber, 2, true, kaishiMonth, Paint::Centred);
    t[24] = def(kKanji, 80, true, tantouName, Paint::Left);
    t[25] = def(kText, 5, true, tantouTel1, Paint::Centred);
    t[26] = def(kText, 5, true, tantouTel2, Paint::Centred);
    t[27] = def(kText, 5, true, tantouTel3, Paint::Centred);
    t[28] = def(kKanji, 80, true, zeirishiName, Paint::Fitted);
    t[29] = def(kText, 5, true, zeirishiTel1, Paint::Centred);
    t[30] = def(kText, 5, true, zeirishiTel2, Paint::Centred);
    t[31] = def(kText, 5, true, zeirishiTel3, Paint::Centred);
    // Questions 8 to 14 take two neighbouring fields each, the false choice first: question 8
    // gives 32 and 33, question 14 gives 44 and 45.
    for (int n = 8; n <= 14; ++n) {
        t[size_t(32 + 2 * (n - 8))] = def(kCheck, 4, true, question(n, false), Paint::Check);
        t[size_t(33 + 2 * (n - 8))] = def(kCheck, 4, true, question(n, true), Paint::Check);
    }
    t[46] = def(kKanji, 40, true, q15a, Paint::Left);
    t[47] = def(kKanji, 40, true, q15b, Paint::Left);
    t[48] = def(kKanji, 40, true, q15c, Paint::Left);
    t[49] = def(kCheck, 4, true, q16A, Paint::Check);
    t[50] = def(kCheck, 4, true, q16B, Paint::Check);
    t[51] = def(kKanji, 40, true, q16Lessor, Paint::Left);
    t[52] = def(kCheck, 4, true, q17A, Paint::Check);
    t[53] = def(kCheck, 4, true, q17B, Paint::Check);
    t[54] = def(kKanji, 140, true, bikou, Paint::Bikou);
    // Four rows of seven amounts, numbered row by row: r = 1, k = 2 is field 64. Row 3 and column
    // 6 hold the totals that BuildHeader recomputes whatever was typed, so they are not editable:
    // field 61 (r = 0, k = 6) and field 78 (r = 3, k = 2) are read-only. Note that amount() takes
    // the column first.
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k <= 6; ++k)
            t[size_t(55 + 7 * r + k)] = def(kAmount, 13, r < 3 && k < 6, amount(k, r), Paint::Digits, 13);
    t[83] = def(kText, 4, false, nendoEra, Paint::Centred);
    t[84] = def(kList, 4, true, sakuseiEra, Paint::Left);
    // Three runs of seven read-only amounts, 85 to 91, 92 to 98 and 99 to 105. IsFieldSuppressed
    // hides them together as the range 85 to 105, so they have to stay adjacent.
    for (int k = 0; k <= 6; ++k) {
        t[size_t(85 + k)] = def(kAmount, 13, false, hyoukagaku(k), Paint::Digits, 13);
        t[size_t(92 + k)] = def(kAmount, 13, false, ketteiKakaku(k), Paint::Digits, 13);
        t[size_t(99 + k)] = def(kAmount, 13, false, kazeiHyoujun(k), Paint::Digits, 13);
    }
    return t;
}

const std::array<ReturnFieldDef, kReturnFieldCount> &returnTable()
{
    // Built on the first call and kept until the program ends, which is why ReturnField can hand
    // out pointers into it.
    static const auto table = makeReturnTable();
    return table;
}

// One style for each value of a line, in the order in which SheetTexts puts the values into its
// vector: 7 is the cost, 9 the residual rate, 13 the tax base, 15 the reason. The number is the
// count of boxes, or 0 where the paint needs none. A changed order here needs the same change
// there and in IsFieldSuppressed, which names values by position.
constexpr PaintStyle kZoukaLine[kZoukaLineValues] = {
    {Paint::Centred, 0},        {Paint::CharBoxesLeft, 8}, {Paint::CharBoxesLeft, 20}, {Paint::CharBoxesRight, 3},
    {Paint::Centred, 0},        {Paint::CharBoxesRight, 2}, {Paint::CharBoxesRight, 2}, {Paint::Digits, 12},
    {Paint::CharBoxesRight, 2}, {Paint::ZanzonRitsu, 0},   {Paint::Digits, 12},        {Paint::Tokurei, 3},
    {Paint::CharBoxesLeft, 2},  {Paint::Digits, 12},       {Paint::Fitted, 0},         {Paint::Circle2x2, 0},
};
// The first nine values are those of the increase sheet. After them come the return year, the
// reason (one of four circles), the division (one of two circles) and the remarks.
constexpr PaintStyle kGensyouLine[kGensyouLineValues] = {
    {Paint::Centred, 0},        {Paint::CharBoxesLeft, 8},  {Paint::CharBoxesLeft, 20}, {Paint::CharBoxesRight, 3},
    {Paint::Centred, 0},        {Paint::CharBoxesRight, 2}, {Paint::CharBoxesRight, 2}, {Paint::Digits, 12},
    {Paint::CharBoxesRight, 2}, {Paint::CharBoxesRight, 2}, {Paint::Circle4, 0},        {Paint::Circle2, 0},
    {Paint::Fitted, 0},
};

// Line and value of a sheet field; false for the fields outside the lines.
bool lineValue(int sheet, int index, int *line, int *value)
{
    const int per = sheet == kZoukaSheet ? kZoukaLineValues : kGensyouLineValues;
    if (index < 4 || index >= 4 + per * kLinesPerPage)
        return false;
    *line = (index - 4) / per;
    *value = (index - 4) % per;
    return true;
}

// ---------------------------------------------------------------- drawing

const QString kGothic = QStringLiteral("ＭＳ ゴシック");

// Every text goes through here: in the painter's font, smaller where it
// does not fit its box (a character box narrower than a full-width
// character), and noted with its box on a recording page.
void drawText(QPainter *dc, const QRect &box, unsigned flags, const QString &text)
{
    // The font must have been sized in pixels, because pixelSize() gives -1 for a font set in
    // points.
    const QFont font = dc->font();
    CellTextSpec spec;
    spec.base = &font;
    spec.height = font.pixelSize();
    // Only the alignment bits are passed on, so the DT_SINGLELINE that some callers add has no
    // effect here.
    spec.flags = flags & (DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM);
    spec.insetX = spec.insetTop = spec.insetBottom = 0;
    DrawCellText(dc, text, box, spec);
}

// The characters of a text (a double-byte character is one).
QStringList characters(const QString &text)
{
    QStringList out;
    for (int i = 0; i < text.size(); ++i) {
        // A character outside the basic plane is two QChars. Taken apart, its halves would land in
        // two boxes and neither could be drawn.
        if (text[i].isHighSurrogate() && i + 1 < text.size()) {
            out << text.mid(i, 2);
            ++i;
        } else {
            out << QString(text[i]);
        }
    }
    return out;
}

// Box i of n equal boxes across r.
QRect box(const QRect &r, int i, int n)
{
    // Both edges are computed from the full width, so that neighbouring boxes meet without a gap
    // and rounding does not add up: a width of 100 in 3 boxes gives edges 0, 33, 66 and 100. The
    // product is taken in 64 bits so that it cannot overflow.
    const int x0 = r.left() + int(qint64(r.width()) * i / n);
    const int x1 = r.left() + int(qint64(r.width()) * (i + 1) / n);
    return QRect(x0, r.top(), x1 - x0, r.height());
}

// A value that keeps to its field: from 20 units (the drawing's own size
// for drawOrFit) smaller down to the legible minimum, then cut; its box is
// cleared first so that no ruling runs through it.
void drawFitted(QPainter *dc, const QRect &r, const QString &text, unsigned halign)
{
    CellTextSpec spec;
    // The face is set here and no base font is handed over, unlike in drawText, which passes on
    // the painter's font.
    spec.face = kGothic;
    spec.weight = QFont::Normal;
    spec.height = 20;
    spec.flags = halign | DT_VCENTER;
    spec.insetX = spec.insetTop = spec.insetBottom = 0;
    spec.opaque = true;
    DrawCellText(dc, text, r, spec);
}

// One character to a box. A shorter text is filled up with blanks, in front when right is set, so
// "12" in 3 boxes leaves the first one empty. A longer text is not cut: the field is divided by
// the number of characters, so 10 characters in a field of 8 get 10 narrower boxes.
void drawCharBoxes(QPainter *dc, const QRect &r, const QString &text, int n, bool right)
{
    QStringList chars = characters(text);
    if (chars.isEmpty())
        return;
    while (chars.size() < n) {
        if (right)
            chars.prepend(QStringLiteral(" "));
        else
            chars.append(QStringLiteral(" "));
    }
    for (int i = 0; i < chars.size(); ++i)
        if (chars[i] != QLatin1String(" "))
            drawText(dc, box(r, i, int(chars.size())), DT_CENTER | DT_VCENTER | DT_SINGLELINE, chars[i]);
}

void drawDigits(QPainter *dc, const QRect &r, QString text, int n, bool onReturn)
{
    text = text.trimmed(); // stored amounts are padded to 13 characters
    if (text.isEmpty()) {
        // A blank amount prints as 0 on the return but leaves the field of a detail sheet empty.
        if (!onReturn)
            return;
        text = QStringLiteral("0");
    }
    // More digits than boxes: the whole figure, smaller, rather than boxes
    // left of the field.
    if (text.size() > n) {
        drawFitted(dc, r, text, DT_RIGHT);
        return;
    }
    for (int i = 0; i < text.size(); ++i) {
        // The figure ends in the last box: "1234" in 12 boxes fills boxes 8 to 11. The length test
        // above keeps the box number from going below 0. A minus sign takes a box like a digit.
        const QRect b = box(r, i + n - int(text.size()), n);
        if (b.width() > 1 && b.height() > 1)
            drawText(dc, b, DT_CENTER | DT_BOTTOM | DT_SINGLELINE, QString(text[i]));
    }
}

// Lines of 20 boxes; the text is cut into pieces of at most 20 bytes from
// its end, never inside a character, the last piece on the top line.
void drawBoxLines(QPainter *dc, const QRect &r, const QString &text)
{
    const QStringList chars = characters(text);
    if (chars.isEmpty())
        return;
    std::vector<QStringList> pieces; // each piece's characters
    int end = int(chars.size());
    while (end > 0) {
        int bytes = 0, start = end;
        while (start > 0) {
            const int b = sjis::byteLength(chars[start - 1]);
            // The test of bytes > 0 lets each piece take at least one character; without it a
            // piece could stay empty and the outer loop would not end. With 19 bytes collected, a
            // double-byte character would make 21, so it starts the next piece.
            if (bytes + b > 20 && bytes > 0)
                break;
            bytes += b;
            --start;
        }
        pieces.push_back(chars.mid(start, end - start));
        end = start;
    }
    const int lines = int(pieces.size());
    for (int l = 0; l < lines; ++l) {
        const int y0 = r.top() + int(qint64(r.height()) * l / lines);
        const int y1 = r.top() + int(qint64(r.height()) * (l + 1) / lines);
        const QRect line(r.left(), y0, r.width(), y1 - y0);
        // Filled from the right: slot begins just past the last box and moves left by the width of
        // each character. A double-byte character at the end gets slot 18 and is drawn across
        // boxes 18 and 19.
        int slot = 20;
        for (int i = int(pieces[size_t(l)].size()) - 1; i >= 0; --i) {
            const QString &c = pieces[size_t(l)][i];
            // A length outside 1 to 2 is brought into that range, so that a character always
            // occupies a box and does not overlap the one drawn before it.
            const int b = std::clamp(sjis::byteLength(c), 1, 2);
            slot -= b;
            const QRect first = box(line, std::max(slot, 0), 20), last = box(line, std::max(slot + b - 1, 0), 20);
            drawText(dc, first.united(last), DT_CENTER | DT_VCENTER | DT_SINGLELINE, c);
        }
    }
}

// Seven bands from 5/27 of the height down, each 9/74 of it; the last
// bands reach below the field and are cut at its bottom.
void drawBikou(QPainter *dc, const QRect &r, const QString &text)
{
    QString t = text;
    // Without this, lines ending in "\r\n" would keep a "\r" at their end after the split.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = t.split(QLatin1Char('\n'));
    const int h = r.height();
    for (int i = 0; i < std::min<int>(kBikouLines, int(lines.size())); ++i) {
        // With a height of 74 the bands are 9 high and start at 13, 22, 31, 40, 49, 58 and 67. The
        // last would end at 76, so the intersection below leaves 7 of its 9. Lines beyond
        // kBikouLines are not drawn.
        const QRect band(r.left(), r.top() + h * 5 / 27 + i * (h * 9 / 74), r.width(), h * 9 / 74);
        const QRect inside = band.intersected(r);
        if (inside.height() > 0)
            drawText(dc, inside, DT_LEFT | DT_VCENTER, lines[i]);
    }
}

void drawEllipse(QPainter *dc, const QRect &r)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    dc->save();
    // Only the outline is drawn, so that the printed choice inside the circle stays readable. The
    // save and restore around it keep the caller's brush.
    dc->setBrush(Qt::NoBrush);
    dc->drawEllipse(r);
    dc->restore();
}

// Circles choice v, counted from 1. A value outside the choices of the paint draws nothing, which
// also covers the 0 that an unreadable text turns into.
void drawCircle(QPainter *dc, const QRect &r, Paint paint, int v)
{
    const int w = r.width(), h = r.height();
    if (paint == Paint::Circle2x2) {
        if (v < 1 || v > 4)
            return;
        // Choices run along the rows: 1 and 2 on top, 3 and 4 below. Choice 3 gives column 0, row
        // 1.
        const int col = (v - 1) % 2, row = (v - 1) / 2;
        drawEllipse(dc, QRect(r.left() + col * w / 2, r.top() + row * h / 2, w / 2, h / 2));
    } else if (paint == Paint::Circle4) {
        if (v < 1 || v > 4)
            return;
        const int x0 = r.left() + (v - 1) * w / 4;
        // Offsets in device units that move the sides of each quarter. With a width of 200, choice
        // 2 starts at 50 and its circle runs from 53 to 98. Choice 4 would reach 200, one past the
        // field, and the intersection cuts it to 199.
        static const int kLeft[] = {1, 3, 4, 5}, kRight[] = {-3, -2, 0, 0};
        const int left = x0 + kLeft[v - 1], right = x0 + w / 4 + kRight[v - 1];
        drawEllipse(dc, QRect(QPoint(left, r.top()), QPoint(right, r.bottom())).intersected(r));
    } else if (paint == Paint::Circle2) {
        if (v != 1 && v != 2)
            return;
        const int x0 = r.left() + (v - 1) * w / 2;
        // The halves are narrowed unevenly: with a width of 100 the first circle runs from 1 to
        // 44, the second from 58 to 100, cut to 99 by the intersection.
        const int left = v == 1 ? x0 + 1 : x0 + 8, right = v == 1 ? x0 + w / 2 - 6 : x0 + w / 2;
        drawEllipse(dc, QRect(QPoint(left, r.top()), QPoint(right, r.bottom())).intersected(r));
    }
}

} // namespace

// Null for a number outside the table, so callers have to test the result. The pointer stays
// valid, as the table is static.
const ReturnFieldDef *ReturnField(int index)
{
    return index >= 0 && index < kReturnFieldCount ? &returnTable()[size_t(index)] : nullptr;
}

// Resolves a field in three steps: the return form from its table, then the values inside the
// sheet's lines, then the single fields around them. A number that fits none of these gets a
// default PaintStyle.
PaintStyle SheetFieldStyle(int sheet, int index)
{
    if (sheet == kReturnForm) {
        const ReturnFieldDef *f = ReturnField(index);
        return f ? f->style : PaintStyle{};
    }
    if (index < 0 || index >= kSheetTextCount)
        return {};
    int line = 0, value = 0;
    if (lineValue(sheet, index, &line, &value))
        return sheet == kZoukaSheet ? kZoukaLine[value] : kGensyouLine[value];
    switch (index) {
    case 0: case 2: case 3: return {Paint::Centred, 0};
    case 1: return {Paint::Left, 0};
    default: break;
    }
    // The totals follow the lines directly: 324 is 4 + 16 × 20 here, and 264 is 4 + 13 × 20 on the
    // decrease sheet. First the quantity, then the amounts, then the owner code. These numbers
    // have to follow when the count of values in a line changes.
    if (sheet == kZoukaSheet) {
        switch (index) {
        case 324: return {Paint::Centred, 0};
        case 325: case 326: case 327: return {Paint::Digits, 12};
        case 328: return {Paint::BoxLines20, 0};
        default: return {};
        }
    }
    switch (index) {
    case 264: return {Paint::CharBoxesRight, 3};
    case 265: return {Paint::Digits, 12};
    case 266: return {Paint::BoxLines20, 0};
    default: return {};
    }
}

// Looks a field up from either side: 32 gives 33 and 33 gives 32. Fields outside the pairs give
// -1, among them 42 and 43, the two of question 13.
int ChoicePartner(int index)
{
    static const int kPairs[][2] = {{32, 33}, {34, 35}, {36, 37}, {38, 39}, {40, 41}, {44, 45}, {49, 50}, {52, 53}};
    for (const auto &p : kPairs) {
        if (p[0] == index)
            return p[1];
        if (p[1] == index)
            return p[0];
    }
    return -1;
}

// On the return, fields 85 to 105 depend on shinkokuKubun for both copies, while 0 to 54 go only
// from the input copy. The detail sheets lose fields on the input copy alone: the headings, the
// totals and some values of each line. Their owner code (328 and 266) stays.
bool IsFieldSuppressed(int sheet, int index, bool inputCopy, int shinkokuKubun)
{
    if (sheet == kReturnForm)
        return (index >= 85 && index <= 105 && shinkokuKubun != 0) || (inputCopy && index >= 0 && index <= 54);
    if (!inputCopy)
        return false;
    if (index >= 0 && index <= 3)
        return true;
    int line = 0, value = 0;
    // Values 13, 14 and 15 are the tax base, the remarks and the reason of a line; on the decrease
    // sheet value 12 is the remarks.
    if (sheet == kZoukaSheet)
        return (index >= 324 && index <= 327) ||
               (lineValue(sheet, index, &line, &value) && (value == 13 || value == 14 || value == 15));
    return index == 264 || index == 265 || (lineValue(sheet, index, &line, &value) && value == 12);
}

QString PersonalNumberText()
{
    return DisplayedCompanyNumber(true);
}

void PaintValue(QPainter *dc, const QRect &r, PaintStyle style, const QString &text, bool onReturn)
{
    if (r.isEmpty())
        return;
    // The restore at the end undoes the clip and background mode, so a case has to leave by break
    // and not by return.
    dc->save();
    // A clip the caller has set stays in force and is only narrowed. Without one, the field itself
    // becomes the clip.
    dc->setClipRect(r, dc->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    dc->setBackgroundMode(Qt::TransparentMode);
    switch (style.paint) {
    case Paint::None: break;
    case Paint::Centred: drawText(dc, r, DT_CENTER | DT_VCENTER, text); break;
    case Paint::Left: drawText(dc, r, DT_LEFT | DT_VCENTER, text); break;
    case Paint::Right: drawText(dc, r, DT_RIGHT | DT_VCENTER, text); break;
    case Paint::Fitted: drawFitted(dc, r, text, DT_LEFT); break;
    case Paint::FittedCentred: drawFitted(dc, r, text, DT_CENTER); break;
    case Paint::CharBoxesLeft: drawCharBoxes(dc, r, text, style.n, false); break;
    case Paint::CharBoxesRight: drawCharBoxes(dc, r, text, style.n, true); break;
    case Paint::Digits: drawDigits(dc, r, text, style.n, onReturn); break;
    case Paint::BoxLines20: drawBoxLines(dc, r, text); break;
    case Paint::Bikou: drawBikou(dc, r, text); break;
    case Paint::AmountCommas: {
        // A blank amount stays blank here; further down it would be read as 0.
        if (text.trimmed().isEmpty())
            break;
        QString shown;
        FormatAmountOrBlank(shown, true, QString(text).remove(QLatin1Char(',')).trimmed().toDouble());
        drawText(dc, r, DT_RIGHT | DT_VCENTER, shown);
        break;
    }
    case Paint::PersonalNumber: {
        const QString number = PersonalNumberText();
        if (number.size() > style.n)
            drawFitted(dc, r, number, DT_RIGHT);
        else
            drawCharBoxes(dc, r, number, style.n, true);
        break;
    }
    case Paint::ZanzonRitsu:
        // The text holds only the decimals of the rate: "794" is shown as "0.794".
        if (!text.isEmpty())
            drawFitted(dc, r, QStringLiteral("0.") + text, DT_CENTER);
        break;
    case Paint::Tokurei:
        // "000" is treated like an empty text and leaves the boxes blank.
        if (!text.isEmpty() && text != QLatin1String("000"))
            drawCharBoxes(dc, r, text, style.n, true);
        break;
    case Paint::Circle2x2:
    case Paint::Circle4:
    case Paint::Circle2:
        if (!text.isEmpty())
            drawCircle(dc, r, style.paint, text.toInt());
        break;
    case Paint::Check: DrawCheckMark(dc, kCheckCircle, r, text.trimmed().toInt() != 0, false); break;
    }
    dc->restore();
}

} // namespace szeiform

// ---------------------------------------------------------------- texts

namespace szeiform {
namespace {

// Row amounts: whole yen; the no-value marker 0.5 shows nothing.
QString rowAmount(double v)
{
    // Rounds down before formatting, since "%.0f" alone would round 1234.9 up to 1235. The
    // comparison with 0.5 is reliable because 0.5 has an exact binary form.
    return v == 0.5 ? QString() : QString::asprintf("%.0f", std::floor(v));
}

// Cuts each amount as rowAmount does, so that a total equals the sum of the figures printed above
// it: 100.6 and 200.6 print as 100 and 200 and add up to 300, not 301.
double rowSum(double v)
{
    return v == 0.5 ? 0 : std::floor(v);
}

QString eraName(const QString &code)
{
    bool ok = false;
    const int c = code.trimmed().toInt(&ok);
    // ok has to be tested because toInt() gives 0 for a text that is no number, and 0 is a valid
    // code here.
    return ok && c >= 0 && c <= 4 ? GetEraName(unsigned(c)) : QString();
}

} // namespace

// "08" and " 8" both become "8". A text that is no number, the empty one included, comes back
// trimmed rather than as 0.
QString UnpaddedNumber(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    const int v = t.toInt(&ok);
    return ok ? QString::number(v) : t;
}

QString NendoYearText(const CSZeiShinkokusyoData &r)
{
    return UnpaddedNumber(r.ItemText(szei::nendo));
}

std::vector<QString> ReturnFormTexts(const CSZeiShinkokusyoData &r)
{
    std::vector<QString> t(kReturnFieldCount);
    for (int f = 0; f < kReturnFieldCount; ++f) {
        const ReturnFieldDef *def = ReturnField(f);
        if (!def || def->item.offset < 0)
            continue;
        QString text = r.ItemText(def->item);
        // List fields hold an era code and print its name. Number fields lose their padding. Other
        // kinds are taken as stored.
        if (def->kind == kFieldList) {
            text = eraName(text);
        } else if (def->kind == kFieldInt) {
            text = UnpaddedNumber(text);
        }
        t[size_t(f)] = text;
    }
    // Field 0 is a text field in the table, so the loop above has not removed its padding.
    t[0] = NendoYearText(r);
    // The return holds 0 for 資本金等の額 and an era for 事業開始年月 before
    // anyone fills them in: neither was filed, so neither is printed. A
    // capital typed prints as typed, and a start date its own era.
    for (int f = 0; f < kReturnFieldCount; ++f) {
        const ReturnFieldDef *def = ReturnField(f);
        if (!def)
            continue;
        const int item = def->item.offset;
        if (item == szei::shihonkin.offset && !r.Override(szei::shihonkin))
            t[size_t(f)].clear();
        // A year or a month alone is enough to keep the era.
        if (item == szei::kaishiEra.offset && r.ItemText(szei::kaishiYear).trimmed().isEmpty() &&
            r.ItemText(szei::kaishiMonth).trimmed().isEmpty())
            t[size_t(f)].clear();
    }
    return t;
}

std::vector<QString> SheetTexts(const CSZeiShinkokusyoData *r, int sheet, int page)
{
    std::vector<QString> t(kSheetTextCount);
    // page counts from 0. The page number is set before the test for a return, so a form without
    // one still shows it.
    t[3] = QString::number(page + 1);
    if (!r)
        return t;
    const bool zouka = sheet == kZoukaSheet;
    const int rowCount = zouka ? r->zoukaRows.GetCount() : r->gensyouRows.GetCount();
    const int perLine = zouka ? kZoukaLineValues : kGensyouLineValues;
    // The sheets have no era field of their own: 「令和 8」 before their 「年度」.
    const QString era = r->ItemText(szei::nendoEra).trimmed();
    t[0] = era.isEmpty() ? NendoYearText(*r) : era + QLatin1Char(' ') + NendoYearText(*r);
    t[1] = r->ItemText(szei::companyName);
    // A sheet without rows shows 0 pages here.
    t[2] = QString::number(szei::SheetPageCount(rowCount));
    // These start at zero on every call, so the totals cover the rows of this page only.
    double cost = 0, hyouka = 0, kazei = 0;
    int count = 0, quantity = 0;
    for (int k = 0; k < kLinesPerPage; ++k) {
        const int index = page * kLinesPerPage + k;
        // The casts give both branches of the conditional one type. The row's own type is restored
        // below, by the same zouka flag.
        const CSZeiRowBase *base = zouka ? static_cast<const CSZeiRowBase *>(r->zoukaRows.GetAt(index))
                                         : static_cast<const CSZeiRowBase *>(r->gensyouRows.GetAt(index));
        if (!base || base->rowKind == 2)
            continue; // a missing or blank line stays empty
        std::vector<QString> v = {FormatIntText(base->assetKind), base->codeText, base->name,
                                  FormatIntText(base->quantity), FormatIntText(base->era),
                                  FormatIntText(base->eraYear), FormatIntText(base->month), rowAmount(base->cost),
                                  FormatIntText(base->life)};
        if (zouka) {
            const auto *row = static_cast<const CSZeiZoukaRow *>(base);
            v.insert(v.end(), {FormatIntText(row->zanzonRitsu), rowAmount(row->hyoukagaku), row->tokureiText,
                               row->spareText, rowAmount(row->kazeiHyoujun), row->tekiyou,
                               FormatIntText(row->reason)});
            // Rows of another kind are printed but not added. Otherwise a kind total row would
            // count its assets a second time.
            if (row->rowKind == 0) {
                hyouka += rowSum(row->hyoukagaku);
                kazei += rowSum(row->kazeiHyoujun);
            }
        } else {
            const auto *row = static_cast<const CSZeiGensyouRow *>(base);
            v.insert(v.end(), {FormatIntText(row->shinkokuNendo), FormatIntText(row->reason),
                               FormatIntText(row->kubun), row->tekiyou});
        }
        // The vector is read without a bounds check, so it must hold at least perLine values: 9 +
        // 7 = 16 on the increase sheet, 9 + 4 = 13 on the decrease sheet.
        for (int j = 0; j < perLine; ++j)
            t[size_t(4 + perLine * k + j)] = v[size_t(j)];
        if (base->rowKind == 0) {
            cost += rowSum(base->cost);
            ++count;
            quantity += base->quantity;
        }
    }
    const int totals = 4 + perLine * kLinesPerPage;
    const int qtyOption = zouka ? r->zoukaTotalQty : r->gensyouTotalQty;
    // Option 1 prints the number of asset rows, option 2 the sum of their quantities: three rows
    // of 1, 2 and 5 give 3 or 8. Any other option gives 0, which is left blank.
    const int qty = qtyOption == 1 ? count : qtyOption == 2 ? quantity : 0;
    t[size_t(totals)] = qty == 0 ? QString() : QString::number(qty);
    t[size_t(totals + 1)] = QString::asprintf("%.0f", cost);
    // Under any other shinkokuKubun these two totals stay blank, though the cost total above is
    // written, as "0" when nothing was added.
    if (zouka && r->shinkokuKubun == 0) {
        t[size_t(totals + 2)] = QString::asprintf("%.0f", hyouka);
        t[size_t(totals + 3)] = QString::asprintf("%.0f", kazei);
    }
    t[size_t(zouka ? kZoukaFieldCount - 1 : kGensyouFieldCount - 1)] = r->ItemText(szei::syoyusyaCode);
    return t;
}

} // namespace szeiform
