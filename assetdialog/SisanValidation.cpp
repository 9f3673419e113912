// SPDX-License-Identifier: GPL-3.0-or-later
#include "assetdialog/SisanValidation.h"

#include <cstdlib>

#include <QRegularExpression>

#include "assetdialog/SisanFieldVisibility.h"
#include "assetdialog/SisanWorkRecord.h"
#include "assets/BaseSettingData.h"
#include "assets/MethodFamily.h"
#include "assets/SisanDataList.h"
#include "assets/SyougakuTokurei.h"
#include "session/AppData.h"
#include "session/DateHelpers.h"

namespace {

constexpr double kMaxAmount = 999999999999.0;
constexpr int kNetsukyuKind = 203140000; // 熱供給施設利用権

QString plain(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char(','));
    return t.trimmed();
}

int toInt(const QString &text)
{
    return std::atoi(plain(text).toLatin1().constData());
}

double toDouble(const QString &text)
{
    return std::atof(plain(text).toLatin1().constData());
}

// A plain number ("-" and digits, with at most `decimals` decimals) of no
// more than `width` integer digits: what the field can show and type.
bool withinWidth(const QString &text, int width, int decimals)
{
    if (text.isEmpty())
        return true;
    static const QRegularExpression plainNumber(QStringLiteral("^-?([0-9]+)(\\.([0-9]*))?$"));
    const QRegularExpressionMatch m = plainNumber.match(text);
    if (!m.hasMatch())
        return false;
    QString digits = m.captured(1);
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    QString fraction = m.captured(3);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    return digits.size() <= width && fraction.size() <= decimals;
}

// Valid, with a negative year refused too.
bool isValidYmd(int date)
{
    return date >= 0 && IsValidDate(date);
}

// An entry without a label of its own (増加償却額's amount, the months of
// the period after 当期償却月数) stands on the row of the field before it.
QString fieldName(int f)
{
    QString name = QString::fromUtf8(g_SisanFieldDefs[f].label);
    if (name.isEmpty() && f > 0)
        name = QString::fromUtf8(g_SisanFieldDefs[f - 1].label);
    return name;
}

bool isListField(int kind)
{
    return kind == SFK_DEPARTMENT || kind == SFK_LIST || kind == SFK_COLOR_LIST;
}

// The chain of checks; each returns true when it failed and set the result.
class Checker {
public:
    Checker(const SisanCellSnapshot &c, const SisanValidationContext &x) : cells(c), ctx(x) {}

    const SisanCellValue &cell(int f) const { return cells[size_t(f)]; }
    bool empty(int f) const { return cell(f).text.isEmpty(); }
    int num(int f) const { return cell(f).intValue; }
    double amount(int f) const { return cell(f).doubleValue; }

    bool fail(int f, const char *message) { return fail(f, QString::fromUtf8(message)); }
    bool fail(int f, const QString &message)
    {
        field = f;
        text = message;
        return true;
    }

    bool run();

    int field = -1;
    QString text;
    int kindCode = 0;

private:
    bool identity();
    bool dates();
    bool ranges();
    bool amounts();
    bool method();
    bool ruleA(bool acquiredInPeriod);
    bool ruleB();
    bool ruleC(bool acquiredInPeriod);
    bool shares();
    bool residuals(bool acquiredInPeriod);
    bool taxPage();
    bool signs();

    const SisanCellSnapshot &cells;
    const SisanValidationContext &ctx;
};

bool Checker::identity()
{
    if (empty(1))
        return fail(1, "資産コードが入力されていません\n(11660-300)");
    if (ctx.list) {
        const CSisanData *first = ctx.list->FindByCode(num(1));
        if (first && first != ctx.current)
            return fail(1, "資産コードが重複しています\n(11660-301)");
    }
    if (empty(2))
        return fail(2, "資産名が入力されていません\n(11660-302)");
    if (cell(3).listIndex < 0)
        return fail(3, "勘定科目を選択してください\n(11660-303)");
    if (cell(3).intValue == cell(3).intValue2)
        return fail(3, "勘定科目を選択してください\n(11660-304)");
    return false;
}

bool Checker::dates()
{
    if (empty(4))
        return fail(4, "取得年月日が入力されていません\n(11660-305)");
    if (!isValidYmd(num(4)))
        return fail(4, "取得年月日が不正な値です\n(11660-306)");
    if (empty(5))
        return fail(5, "供用年月日が入力されていません\n(11660-307)");
    if (!isValidYmd(num(5)))
        return fail(5, "供用年月日が不正な値です\n(11660-308)");
    if (num(4) > num(5))
        return fail(5, "供用年月日には取得年月日以後の日付を入力してください\n(11660-309)");
    if (num(4) > ctx.fiscalEnd)
        return fail(4, "取得年月日が不正な値です\n(11660-311)");
    const bool acquiredInPeriod = num(4) >= ctx.fiscalStart && num(4) <= ctx.fiscalEnd;
    if (num(5) > ctx.fiscalEnd && !acquiredInPeriod)
        return fail(5, "供用年月日が不正な値です\n(11660-312)");
    return false;
}

// Every amount the user can enter, however it came in (typed, pasted,
// dropped, or read from a file): within what its field shows and types, so
// that nothing the field cannot hold is registered.
bool Checker::ranges()
{
    for (int f = 0; f < kSisanFieldCount; ++f) {
        const int kind = g_SisanFieldDefs[f].kind;
        if ((kind != SFK_AMOUNT && kind != SFK_AMOUNT_CELL) || !cell(f).shown)
            continue;
        const SisanFieldFormat format = GetSisanFieldFormat(f);
        if (format.readOnly)
            continue;
        // The two-amount box holds two 12-digit amounts.
        const int width = kind == SFK_AMOUNT_CELL ? 12 : format.width;
        const int decimals = kind == SFK_AMOUNT_CELL ? 0 : format.decimals;
        if (withinWidth(cell(f).text, width, decimals) && withinWidth(cell(f).text2, width, decimals))
            continue;
        const QString limit = decimals > 0 ? QStringLiteral("整数%1桁、小数%2桁以内").arg(width).arg(decimals)
                                           : QStringLiteral("%1桁以内").arg(width);
        return fail(f, QStringLiteral("%1が不正な値です\n%2で入力してください").arg(fieldName(f), limit));
    }
    return false;
}

// A minus sign in an entry that has none, however it came in: the checks
// above name the negatives they know with their own messages, this one
// every other (a negative cost, share or evaluation would be registered,
// printed and filed as typed, or as 0 where the form shows none).
bool Checker::signs()
{
    for (int f = 0; f < kSisanFieldCount; ++f) {
        if (!cell(f).shown || !IsSignlessEntry(f))
            continue;
        if (ReadsNegative(cell(f).text) || ReadsNegative(cell(f).text2))
            return fail(f, QStringLiteral("%1が不正な値です\nマイナスの値は入力できません").arg(fieldName(f)));
    }
    return false;
}

bool Checker::amounts()
{
    if (empty(6))
        return fail(6, "数量を入力してください\n(11660-313)");
    if (num(6) <= 0)
        return fail(6, "数量が不正な値です\n(11660-314)");
    if (empty(7))
        return fail(7, "取得価額を入力してください\n(11660-315)");
    // The limit of the typed acquisition date (checked valid before).
    if (cell(13).itemData == 8 && cell(13).listIndex >= 0 && SyougakuTokureiUnitOverLimit(amount(7), num(6), num(4)))
        return fail(7, QStringLiteral("取得価額が%1以上です\n(11660-317)").arg(SyougakuTokureiUnitLimitText(num(4))));
    if (empty(8))
        return fail(8, "圧縮前取得価額を入力してください\n(11660-318)");
    if (kindCode == kNetsukyuKind && num(4) > 20160331)
        return fail(10, "「熱供給施設利用権」は平成２８年３月３１日以前取得資産について適用できます");
    return false;
}

bool Checker::method()
{
    if (cell(13).listIndex < 0)
        return fail(13, "償却方法が選択されていません\n(11660-319)");
    // 定率法 for a kind the statute leaves to 定額法 from its acquisition
    // date on (IsDecliningAllowed).
    if (cell(13).itemData == 2 && !IsDecliningAllowed(kindCode, num(4)))
        return fail(13, DecliningNotAllowedText(kindCode, num(4)));
    // 250定率法 after the period its acquisition date allows (耐用年数省令
    // 別表第九, 別表第十 and the transition of 平成23年政令第379号 附則).
    if (cell(13).itemData == 2 && ctx.teiritsuKind == 250 && num(4) > 20070331 &&
        !IsTeiritsu250Allowed(num(4), ctx.teiritsu200Start))
        return fail(13, MethodNotAllowedText());
    // A lease asset's kind is line 1 of its schedule (別表十六(四)), which
    // nothing else fills in.
    if (cell(13).itemData == 5 && cell(10).shown && kindCode <= 0)
        return fail(10, "種類を選択してください");
    if (cell(13).itemData != 0 && cell(16).shown) {
        if (empty(16))
            return fail(16, "耐用年数が入力されていません\n(11660-320)");
        if (num(16) <= 0)
            return fail(16, "耐用年数が不正な値です\n(11660-321)");
    }
    if (cell(17).shown) {
        if (empty(17))
            return fail(17, "リース期間の月数が入力されていません\n(11660-322)");
        if (num(17) <= 0)
            return fail(17, "リース期間の月数が不正な値です\n(11660-323)");
    }
    if (cell(18).shown) {
        if (empty(18))
            return fail(18, "支出期間が入力されていません\n(11660-324)");
        if (num(18) < 0)
            return fail(18, "支出期間が不正な値です\n(11660-325)");
    }
    if (cell(19).shown) {
        if (empty(19))
            return fail(19, "償却率が入力されていません\n(11660-326)");
        if (amount(19) < 0)
            return fail(19, "償却率が不正な値です\n(11660-327)");
    }
    return false;
}

// 定率法改定取得価額 of an asset under the declining-balance rules from
// 2007-04-01 that is not being disposed of.
bool Checker::ruleA(bool acquiredInPeriod)
{
    if (ctx.category != 4 || !empty(36))
        return false;
    const bool g = ctx.guarantee;
    const double v = amount(20);
    if (ctx.sole) {
        if (g && v <= 0)
            return fail(20, "定率法改定取得価額を入力してください\n(11660-328)");
        if (!g && v != 0)
            return fail(20, "定率法改定取得価額を０にしてください\n(11660-329)");
        return false;
    }
    if (g && amount(55) != 0 && v <= 0)
        return fail(20, "定率法改定取得価額を入力してください\n(11660-330)");
    if (!(g && !acquiredInPeriod) && v != 0)
        return fail(20, "定率法改定取得価額を０にしてください\n(11660-331)");
    return false;
}

// The revised life and rate of the old declining-balance rules in a short
// fiscal period.
bool Checker::ruleB()
{
    if (cell(13).itemData != 2 || num(5) > 20070331 || ctx.periodMonths >= 12)
        return false;
    if (empty(25))
        return fail(25, "改定耐用年数が入力されていません\n(11660-333)");
    if (num(25) <= 0)
        return fail(25, "改定耐用年数が不正な値です\n(11660-334)");
    if (empty(26))
        return fail(26, "改定償却率が入力されていません\n(11660-335)");
    if (amount(26) < 0)
        return fail(26, "改定償却率が不正な値です\n(11660-336)");
    return false;
}

bool Checker::ruleC(bool acquiredInPeriod)
{
    const int m = cell(13).itemData;
    if (m == 0 || m == 4 || m == 8 || m == 9 || !empty(36))
        return false;
    // An asset bought in the period but not yet in service may have 0 months.
    const int floor = acquiredInPeriod && num(5) > ctx.fiscalEnd ? -1 : 0;
    if (empty(27))
        return fail(27, "当期償却月数が入力されていません\n(11660-337)");
    if (num(27) <= floor)
        return fail(27, "当期償却月数が不正な値です\n(11660-338)");
    if (empty(28))
        return fail(28, "当期償却月数が入力されていません\n(11660-339)");
    if (num(28) <= floor)
        return fail(28, "当期償却月数が不正な値です\n(11660-340)");
    return false;
}

bool Checker::shares()
{
    if (num(30) + num(31) + num(32) != 100)
        return fail(30, "費用配分の合計値が100%になっていません\n(11660-341)");
    if (ctx.sole && num(99) + num(100) + num(101) > 1000)
        return fail(99, "経費割合の合計値が100%を超えています\n(11660-342)");
    return false;
}

bool Checker::residuals(bool acquiredInPeriod)
{
    const int c = ctx.category;
    if (c == 2 || c == 3 || c == 5 || c == 6) {
        if (empty(49))
            return fail(49, "残存率が入力されていません\n(11660-343)");
        if (amount(49) < 0)
            return fail(49, "残存率が不正な値です\n(11660-344)");
        if (empty(50))
            return fail(50, "残存価額が入力されていません\n(11660-345)");
        if (amount(50) < 0)
            return fail(50, "残存価額が不正な値です\n(11660-346)");
        if (amount(50) > kMaxAmount)
            return fail(50, "残存価額が不正な値です\n(11660-347)");
        if (empty(51))
            return fail(51, "償却可能限度残存率が入力されていません\n(11660-348)");
        if (amount(51) < 0)
            return fail(51, "償却可能限度残存率が不正な値です\n(11660-349)");
        if (empty(52))
            return fail(52, "償却可能限度残存価額が入力されていません\n(11660-350)");
        if (amount(52) < 0)
            return fail(52, "償却可能限度残存価額が不正な値です\n(11660-351)");
        if (amount(52) > kMaxAmount)
            return fail(52, "償却可能限度残存価額が不正な値です\n(11660-352)");
    }
    const bool rated = c >= 0 && c <= 9;
    if (rated) {
        // A 非償却 asset without a kind needs no memorandum value.
        if (empty(53) && !(cell(13).itemData == 0 && kindCode == 0))
            return fail(53, "備忘価額が入力されていません\n(11660-353)");
        if (amount(53) < 0)
            return fail(53, "備忘価額が不正な値です\n(11660-354)");
        if (amount(53) > kMaxAmount)
            return fail(53, "備忘価額が不正な値です\n(11660-355)");
    }
    if (!acquiredInPeriod) {
        if (empty(55))
            return fail(55, "期首帳簿価額が入力されていません\n(11660-356)");
        if (amount(55) < 0)
            return fail(55, "期首帳簿価額が不正な値です\n(11660-357)");
        if (amount(55) > kMaxAmount)
            return fail(55, "期首帳簿価額が不正な値です\n(11660-358)");
    }
    if (rated) {
        if (num(61) < 0)
            return fail(61, "増加償却額割合が不正な値です\n(11660-359)");
        if (num(61) > 100)
            return fail(61, "増加償却額割合が不正な値です\n(11660-360)");
    }
    if (cell(36).text == QStringLiteral("有姿除却") && amount(74) > 0)
        return fail(74, "処分可能見込額が不正です\n(11660-364)");
    return false;
}

// The depreciable-asset tax page, checked only with a municipality chosen.
bool Checker::taxPage()
{
    if (cell(115).listIndex <= 0)
        return fail(115, "資産の種類を選択してください");
    if (!empty(120) && !isValidYmd(num(120)))
        return fail(120, "供用可能年月日が不正な値です");
    if (ctx.municipalityOutputsKana) {
        if (empty(121))
            return fail(121, "資産名フリガナを入力してください");
        if (cell(121).text.size() > 30)
            return fail(121, "資産名フリガナは３０文字以内にしてください");
    }
    if (cell(122).text.size() > 30)
        return fail(122, "資産名は３０文字以内にしてください");
    if (empty(125) || num(125) == 0)
        return fail(125, "償却資産税の耐用年数を入力してください");
    if (cell(126).listIndex <= 0)
        return fail(126, "増加事由を選択してください");
    const int moved = num(128);
    if (!empty(128) && !isValidYmd(moved))
        return fail(128, "移動年月日が不正な値です");
    if (moved != -1 && !empty(128)) {
        const int j = GetNextYearStart(ctx.fiscalStart, ctx.fiscalEnd);
        if (moved < j - 9999)
            return fail(128, "移動年月日が期間外です");
        const SisanCellValue &to = cell(129);
        const bool chosen = to.listIndex >= 0 && to.itemData != 0 && (moved > j || to.listIndex > 0);
        if (!chosen)
            return fail(129, "移動先市町村を選択してください");
        if (to.itemData == cell(114).itemData)
            return fail(129, "移動先市町村が元の市町村と同じです");
    }
    return false;
}

bool Checker::run()
{
    kindCode = cell(10).itemData;
    if (identity() || dates() || ranges() || amounts() || method())
        return true;
    const bool acquiredInPeriod = num(4) >= ctx.fiscalStart && num(4) <= ctx.fiscalEnd;
    if (ruleA(acquiredInPeriod) || ruleB() || ruleC(acquiredInPeriod) || shares() || residuals(acquiredInPeriod))
        return true;
    return (ctx.municipalityChosen && taxPage()) || signs();
}

} // namespace

bool IsSignlessEntry(int field)
{
    if (field < 0 || field >= kSisanFieldCount)
        return false;
    const SisanFieldDef &def = g_SisanFieldDefs[field];
    if (GetSisanFieldFormat(field).readOnly)
        return false;
    if (field == SF_JOBAIKYAKU_SONEKI || field == SF_KIMATSU_SYOUKYAKU_RUIKEIGAKU)
        return false;
    // Number edits hold codes too (資産コード, 償却資産コード) and the return's
    // special-rule fraction; of them only the rates are figures.
    return def.kind == SFK_AMOUNT || def.kind == SFK_AMOUNT_CELL ||
           (def.kind == SFK_NUMBER && def.value == SisanValueKind::Rate);
}

bool ReadsNegative(const QString &text)
{
    return plain(text).startsWith(QLatin1Char('-'));
}

bool IsKindOutsideAssetTax(int code)
{
    struct Range {
        int from, to;
    };
    static constexpr Range kRanges[] = {
        {201010000, 201019999}, {201060000, 201069999}, {203000000, 204999999}, {207000000, 208999999},
        {101010000, 101019999}, {101060000, 101069999}, {103000000, 104999999}, {107000000, 108999999},
        {2, 158},               {413, 475},             {1794, 1953},           {2112, 9998},
    };
    for (const Range &r : kRanges)
        if (code >= r.from && code <= r.to)
            return true;
    return false;
}

QString ValidateRecord(const SisanCellSnapshot &cells, const SisanValidationContext &ctx, int *field,
                       int *taxPromptFlag)
{
    Checker c(cells, ctx);
    if (c.run()) {
        if (field)
            *field = c.field;
        return c.text;
    }
    if (ctx.municipalityChosen && c.kindCode != 0 && IsKindOutsideAssetTax(c.kindCode) && taxPromptFlag)
        *taxPromptFlag = 0;
    return QString();
}

void ReadCellValue(const CSisanWorkRecord &work, int field, SisanCellValue *out, bool decimalShares)
{
    *out = SisanCellValue();
    if (field < 0 || field >= kSisanFieldCount)
        return;
    const int kind = g_SisanFieldDefs[field].kind;
    const QString text = work.GetText(field);
    out->text = text;
    switch (kind) {
    case SFK_AMOUNT_CELL:
        out->text = work.GetSecondText(field);
        out->text2 = text;
        out->intValue = toInt(out->text);
        out->doubleValue = toDouble(out->text);
        out->intValue2 = toInt(text);
        out->doubleValue2 = toDouble(text);
        return;
    case SFK_ACCOUNT: {
        // The picker lists the accounts and an empty row after them; a
        // stored account is a real row.
        const bool chosen = !text.isEmpty() && toInt(text) >= 0;
        out->listIndex = chosen ? 0 : -1;
        out->intValue = out->listIndex;
        out->intValue2 = 1;
        out->itemData = chosen ? toInt(text) : -1;
        return;
    }
    case SFK_DATE: {
        const int d = text.isEmpty() ? -1 : toInt(text);
        out->intValue = isValidYmd(d) ? d : -1;
        return;
    }
    case SFK_KIND_PICKER:
        out->itemData = text.isEmpty() ? 0 : std::max(0, toInt(text));
        return;
    default:
        break;
    }
    if (isListField(kind)) {
        const int code = text.isEmpty() ? -1 : toInt(text);
        // The tax page's lists start with an empty row; the others have
        // no selection without a value.
        const bool firstEmptyRow = g_SisanFieldDefs[field].tab == 1;
        // The municipality lists carry a code, the other tax-page lists
        // start their codes at 1 with 0 for the empty row.
        const bool none = field == SF_SHINKOKU_SHITYOUSON || field == SF_IDOU_SHITYOUSON || !firstEmptyRow
                              ? code < 0
                              : code <= 0;
        if (none) {
            out->listIndex = firstEmptyRow ? 0 : -1;
        } else {
            out->listIndex = firstEmptyRow ? 1 : code;
            out->itemData = code;
        }
        return;
    }
    if (kind >= SFK_TEXT && kind <= SFK_AMOUNT) {
        if (decimalShares) {
            QString t = text;
            t.remove(QLatin1Char('.'));
            out->intValue = toInt(t);
        } else {
            out->intValue = toInt(text);
        }
        out->doubleValue = toDouble(text);
    }
}

SisanValidationContext MakeValidationContext(const CSisanWorkRecord &work, const CSisanDataList *list,
                                             const CSisanData *current)
{
    SisanValidationContext ctx;
    const CompanyInfo &info = AppData().m_companyInfo;
    ctx.list = list;
    ctx.current = current;
    ctx.fiscalStart = info.periodStart;
    ctx.fiscalEnd = info.periodEnd;
    ctx.sole = info.kojinFlag != 0;
    ctx.periodMonths = AppData().kihonSettei().Kaikeikikan;
    ctx.category = GetFormulaCategory(work.GetWorkRecord());
    ctx.guarantee = work.GetWorkRecord().UsesKaiteiRate();
    ctx.teiritsuKind = work.GetWorkRecord().GetTeiritsuSyubetsu();
    ctx.teiritsu200Start = AppData().kihonSettei().GetTeiritsu200StartDate();
    return ctx;
}

SisanCellSnapshot ReadCellValues(const CSisanWorkRecord &work, const SisanFieldStates &states)
{
    SisanCellSnapshot cells;
    for (int f = 0; f < kSisanFieldCount; ++f) {
        ReadCellValue(work, f, &cells[size_t(f)], f >= SF_WARIAI_EIGYOU && f <= SF_WARIAI_KAJI);
        cells[size_t(f)].shown = states.shown[size_t(f)];
    }
    return cells;
}
