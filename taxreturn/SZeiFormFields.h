// SPDX-License-Identifier: GPL-3.0-or-later
// The fields of the return's three forms and their painters: which control
// each field of the return form gets, which header item it shows, whether
// the user may edit it, and how every field's value is drawn into the form
// (on screen into the page picture, on paper in tenths of a millimetre).
// Every painter keeps inside its field: a value too long for its boxes is
// drawn smaller, never past the field's edges.
#pragma once

#include <vector>

#include <QString>

#include "taxreturn/SZeiBuilder.h"
#include "taxreturn/SZeiRecords.h"

class QPainter;
class QRect;
struct FieldPaintInfo;

namespace szeiform {

// The three forms (tabs) of the return screen.
enum Sheet { kReturnForm = 0, kZoukaSheet = 1, kGensyouSheet = 2 };
inline constexpr int kReturnFieldCount = 106;
inline constexpr int kZoukaFieldCount = 329;
inline constexpr int kGensyouFieldCount = 267;
// Texts held per sheet; a sheet field beyond shows nothing.
inline constexpr int kSheetTextCount = 400;
using szei::kLinesPerPage;
inline constexpr int kZoukaLineValues = 16;
inline constexpr int kGensyouLineValues = 13;
// The lines 備考 prints, each in a band of its own.
inline constexpr int kBikouLines = 7;

// How a value is drawn.
enum class Paint {
    None,          // nothing (check controls draw themselves)
    Centred,       // centred both ways
    Left,          // left-aligned, vertically centred
    Right,         // right-aligned, vertically centred
    Fitted,        // the largest gothic height that fits, left-aligned, on white
    FittedCentred, // the same, centred
    CharBoxesLeft, // n equal boxes, the text's characters from the left
    CharBoxesRight,// n equal boxes, the text's characters from the right
    Digits,        // n digit boxes filled from the right, bottom-aligned
    BoxLines20,    // lines of 20 boxes, the text cut from its end
    Bikou,         // up to seven lines in fixed bands
    AmountCommas,  // the amount with thousands separators, right-aligned
    PersonalNumber,// the company's number from the personal-number store
    ZanzonRitsu,   // "0." and the value, fitted and centred
    Tokurei,       // nothing for "000", else right-aligned in 3 boxes
    Circle2x2,     // a circle in one quarter (1-4)
    Circle4,       // a circle in one of four slots side by side
    Circle2,       // a circle in one of two slots side by side
    Check,         // the printed circle of a set choice (the screen's check
                   // controls draw their own)
};

struct PaintStyle {
    Paint paint = Paint::None;
    int n = 0; // boxes, where the style has them
};

// One field of the return form.
struct ReturnFieldDef {
    int kind;        // canvas field kind
    int width;       // characters (bytes for texts)
    bool editable;
    SZeiItem item;   // the header item it shows
    PaintStyle style;
};

// The return form's field table (106 entries); null outside.
const ReturnFieldDef *ReturnField(int index);
// The style of a field of a sheet (the return form's from its table).
PaintStyle SheetFieldStyle(int sheet, int index);
// Fields 55-82: the amount grid, whose overrides show yellow.
inline bool IsAmountGridField(int index) { return index >= 55 && index <= 82; }
// The exclusive partner of a choice field (32/33 … 52/53; 42 and 43 have
// none); -1 when none.
int ChoicePartner(int index);

// Whether a field is left out: on the 入力用 copy (inputCopy), and the
// return's 評価額, 決定価格 and 課税標準額 (85-105) unless the return
// declares all assets.
bool IsFieldSuppressed(int sheet, int index, bool inputCopy, int shinkokuKubun);

// Draws text in r in the given style, inside r only; the one painter of
// the screen's page pictures and of the printed copies. Texts wider than
// their field are drawn smaller; circles take the painter's pen. onReturn:
// an empty amount of the return's digit boxes is drawn as "0".
void PaintValue(QPainter *dc, const QRect &r, PaintStyle style, const QString &text, bool onReturn);

// A stored number as the forms show it: "8", not "08"; a text that is no
// number is kept (trimmed).
QString UnpaddedNumber(const QString &text);
// The era year of the return's 年度 as the forms print it: "8", not the
// stored "08".
QString NendoYearText(const CSZeiShinkokusyoData &r);

// The texts the return form's 106 fields print: the header items, numbers
// (and the year of 年度) without padding, the era lists by name. Field 18 is painted from the
// personal-number store, not from its text.
std::vector<QString> ReturnFormTexts(const CSZeiShinkokusyoData &r);
// The kSheetTextCount texts of one page (0-based) of a sheet: heading
// (年度 with its era, owner, pages, this page), the page's lines and the
// page totals.
// Without a return only the page number.
std::vector<QString> SheetTexts(const CSZeiShinkokusyoData *r, int sheet, int page);

// The text the personal-number field prints: the company's number as the
// store lets it be shown (stars while hidden, nothing for a sole proprietor
// without a display password).
QString PersonalNumberText();

} // namespace szeiform
