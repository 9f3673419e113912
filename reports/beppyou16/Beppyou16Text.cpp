// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/beppyou16/Beppyou16Text.h"

#include "assets/SisanData.h"
#include "assets/TaiyounensuuData.h"
#include "session/DateHelpers.h"

namespace Beppyou16Text
{

namespace {

// Both ends belong to the range. KindName leaves such a kind blank, and StructureName shortens the
// structure name for it.
bool isSpecialKind(int code)
{
    return code >= 627 && code <= 1793;
}

} // namespace

QString Amount(double value)
{
    QString out;
    FormatAmount(out, true, value);
    return out;
}

// A name the tables or the account master do not give prints as a blank
// cell, and the report notes it so that the screen names it before
// printing: a form never carries a word of the program's own.
QString KindName(const CBeppyou16Report &r, const CSisanData &a)
{
    const int code = a.GetInt(SF_SYURUI);
    // Tested before the table lookup, so a kind in this range prints blank without being noted as
    // unnamed.
    if (isSpecialKind(code))
        return QString();
    if (const CTaiyounensuuItem *item = r.LifeData().FindByCode(r.LifeVersion(), code))
        return item->GetDisplayName();
    const int asset = a.GetInt(SF_SISAN_CODE);
    // A code of 0 or below is reported as a kind not chosen, a positive one as missing from the
    // life table. Both messages carry the asset code so that the user can find the entry.
    r.NoteUnnamed(code <= 0 ? QStringLiteral("資産コード：%1 の種類が選択されていません").arg(asset)
                            : QStringLiteral("資産コード：%1 の種類が耐用年数表に有りません").arg(asset));
    return QString();
}

// The totals counterpart of KindName: there is no single asset to name, so the note gives the kind
// code, or says that the group has no account-attribute row when the key is kBeppyou16NoGroup.
QString KindNameOfKey(const CBeppyou16Report &r, int key)
{
    if (const CTaiyounensuuItem *item = r.LifeData().FindByCode(r.LifeVersion(), key))
        return item->GetDisplayName();
    r.NoteUnnamed(key == kBeppyou16NoGroup ? QStringLiteral("勘定科目の属性に無い種類の資産の合計")
                                           : QStringLiteral("種類コード：%1 が耐用年数表に有りません").arg(key));
    return QString();
}

QString AccountName(const CBeppyou16Report &r, int code)
{
    return r.AccountName(code);
}

// A structure the table does not know prints blank and, unlike a kind, is not noted.
QString StructureName(const CBeppyou16Report &r, const CSisanData &a)
{
    const CTaiyounensuuItem *item = r.LifeData().FindByCode(r.LifeVersion(), a.GetInt(SF_KOUZOU));
    if (!item)
        return QString();
    QString name = item->GetDisplayName();
    // For these kinds only the part before the first slash is kept: "A/B" prints as "A", and a
    // name without a slash stays whole.
    if (isSpecialKind(a.GetInt(SF_SYURUI))) {
        const int slash = name.indexOf(QLatin1Char('/'));
        if (slash >= 0)
            name.truncate(slash);
    }
    return name;
}

QString DetailName(const CBeppyou16Report &r, const CSisanData &a)
{
    const CTaiyounensuuItem *item = r.LifeData().FindByCode(r.LifeVersion(), a.GetInt(SF_SAIMOKU));
    return item ? item->GetDisplayName() : QString();
}

// Modes 0 and 1 name a single asset by kind or account, modes 2 and 3 name a group by its key in
// the same two ways. A null asset in modes 0 and 1 gives a blank name, as does any other mode.
QString ColumnName(const CBeppyou16Report &r, int mode, const CSisanData *a, int key)
{
    switch (mode) {
    case 0:
        return a ? KindName(r, *a) : QString();
    case 1:
        return a ? AccountName(r, a->GetInt(SF_KANJOU_KAMOKU)) : QString();
    case 2:
        return KindNameOfKey(r, key);
    case 3:
        return AccountName(r, key);
    default:
        return QString();
    }
}

// Keeps the first character of the era name and adds the era year without a space: 令和 with year 6
// gives "令6".
QString EraYear(int date)
{
    return QStringLiteral("%1%2").arg(GetEraNameOfDate(date).left(1)).arg(GetEraYearOfDate(date));
}

QString YearText(const CBeppyou16Report &r, int date)
{
    if (r.Western())
        return QString::number(date / 10000);
    return EraYear(date);
}

QString YearMonthText(const CBeppyou16Report &r, int date)
{
    // Dates are numbers of the form yyyymmdd: 20240401 / 100 is 202404, and % 100 leaves 4. The
    // month has no leading zero, so the western text is "2024・4".
    const int month = date / 100 % 100;
    if (r.Western())
        return QStringLiteral("%1・%2").arg(date / 10000).arg(month);
    return QStringLiteral("%1・%2").arg(EraYear(date)).arg(month);
}

QString EraYearMonthText(const CBeppyou16Report &r, int date)
{
    const QString full = FormatDate(date, r.Western());
    // Cuts the day off by keeping everything up to the last 月: "2024年4月1日" becomes "2024年4月". A
    // text without 月 is returned whole.
    const qsizetype month = full.lastIndexOf(QChar(u'月'));
    return month < 0 ? full : full.left(month + 1);
}

QString RateText(const CBeppyou16Report &r, const CSisanData &a)
{
    // On an interim return the asset's interim rate comes first; -1 means it has none, and the
    // yearly choice below applies. There a revised rate of 1 or more wins over the ordinary one.
    if (r.options.interim) {
        const int interim = a.GetInterimRate();
        if (interim != -1)
            return FormatRate3(interim);
    }
    return FormatRate3(a.GetInt(SF_KAITEI_SYOUKYAKU_RITSU) >= 1 ? a.GetInt(SF_KAITEI_SYOUKYAKU_RITSU)
                                                                : a.GetInt(SF_SYOUKYAKU_RITSU));
}

QString IncreaseRateText(const CSisanData &a)
{
    // This rate is scaled by ten before formatting, unlike those in RateText: a stored 30 is
    // passed as 300.
    return FormatRate3(a.GetInt(SF_ZOUKA_SYOUKYAKU_RITSU) * 10);
}

QString ArticleNumber(const CSisanData &a)
{
    // The field packs two numbers: the last four digits are the article, the rest its branch,
    // which ArticleSub prints. 20042 gives "42" here and branch 2 there.
    const int low = a.GetInt(SF_WARIMASHI_JOUKOU) % 10000;
    return low != 0 ? QString::number(low) : QString();
}

QString ArticleSub(const CSisanData &a, bool withDai)
{
    const int high = a.GetInt(SF_WARIMASHI_JOUKOU) / 10000;
    const int paragraph = a.GetInt(SF_WARIMASHI_KOU);
    // With branch 2 and paragraph 1 the text is "の2第1". Without a paragraph it is "の2第" or "の2",
    // depending on withDai. Without a branch the paragraph number stands alone, and with neither
    // the cell is empty.
    if (high != 0) {
        if (paragraph != 0)
            return QStringLiteral("の%1第%2").arg(high).arg(paragraph);
        return withDai ? QStringLiteral("の%1第").arg(high) : QStringLiteral("の%1").arg(high);
    }
    return paragraph != 0 ? QString::number(paragraph) : QString();
}

// A revised life of 1 or more replaces the original one, the same rule RateText follows for rates.
QString LifeText(const CSisanData &a)
{
    return FormatIntText(a.GetInt(SF_KAITEI_TAIYOUNENSUU) >= 1 ? a.GetInt(SF_KAITEI_TAIYOUNENSUU)
                                                               : a.GetInt(SF_TAIYOUNENSUU));
}

// Serves six consecutive cells from firstCell: year, month and day of the start, then of the end.
// With firstCell 1, cell 5 gives k = 4, the end month. For other cells it returns false and leaves
// the answer untouched, so the caller can go on to its own cells. The year is in era form even
// when western dates are set.
bool PeriodDateCell(const CBeppyou16Report &r, int cell, int firstCell, Beppyou16Cell &answer)
{
    const int k = cell - firstCell;
    if (k < 0 || k > 5)
        return false;
    // The end comes from ReturnEnd, so an interim return shows the end of its six months and not
    // the fiscal year's.
    const int date = k < 3 ? r.FiscalStart() : r.ReturnEnd();
    switch (k % 3) {
    case 0:
        answer.text = EraYear(date);
        break;
    case 1:
        answer.text = QString::number(date / 100 % 100);
        break;
    default:
        answer.text = QString::number(date % 100);
        break;
    }
    answer.flags = 6;
    return true;
}

void CompanyNameCell(const CBeppyou16Report &r, Beppyou16Cell &answer)
{
    answer.text = r.CompanyName();
    answer.flags = 0x10;
}

void ColumnCell(const CBeppyou16Report &r, int form, int page, int c, int k, bool twoLineNames, Beppyou16Cell &answer)
{
    const Beppyou16FormDef &def = Beppyou16Form(form);
    // The texts lie column after column, slotCount of them each, running on across the pages. With
    // 5 columns of 30 slots, page 1, column 2, slot 3 is (1 * 5 + 2) * 30 + 3 = 213. Page and
    // column count from 0; past the end of the list the text stays empty.
    const int index = (page * def.columns + c) * def.slotCount + k;
    const QStringList &texts = r.Texts(form);
    if (index >= 0 && index < texts.size())
        answer.text = texts[index];
    // k must be within 0 to slotCount - 1, because it indexes the form's flag table directly.
    answer.flags = def.slotFlags[k];
    // Amounts keep 1.6 mm from the right rule.
    if (answer.flags & 2)
        answer.rect.setRight(answer.rect.right() - 16);
    // Only the first three slots of a column can be set in two lines.
    if (twoLineNames && k <= 2)
        answer.twoLine = 1;
}

void MonthsCell(const CBeppyou16Report &r, Beppyou16Cell &answer)
{
    // Prints 6 for an interim return, otherwise the months of the fiscal year, in step with the
    // end date in PeriodDateCell.
    answer.text = QString::number(r.ReturnMonths());
    answer.rect.setBottom(answer.rect.bottom() + 2);
    answer.flags = 9;
    answer.height = 16;
}

} // namespace Beppyou16Text
