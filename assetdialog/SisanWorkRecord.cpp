// SPDX-License-Identifier: GPL-3.0-or-later
#include "assetdialog/SisanWorkRecord.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "assetdialog/SisanDialogRules.h"
#include "assetdialog/SisanValidation.h"
#include "assets/BaseSettingData.h"
#include "assets/SisanDataList.h"
#include "assets/SisanEngine.h"
#include "assets/SyougakuTokurei.h"
#include "assets/TaiyounensuuData.h"
#include "session/AppData.h"
#include "session/DateHelpers.h"

namespace {

using Kind = CSisanData::FieldKind;

// The small-amount costs of a whole register in a fiscal period, kept
// while the register does not change: every opening of the asset dialog
// asks for it, and a register is large.
double registerSyougaku(const CSisanDataList &list, const SisanEngine::Context &ctx)
{
    static struct {
        const CSisanDataList *list = nullptr;
        unsigned long long changes = 0;
        int start = 0, end = 0;
        double total = 0;
    } kept;
    if (kept.list != &list || kept.changes != list.GetChangeCount() || kept.start != ctx.start ||
        kept.end != ctx.end) {
        double total = 0;
        for (int i = 0; i < list.GetCount(); ++i) {
            const CSisanData *a = list.GetAt(i);
            if (SisanEngine::SyougakuCounts(*a, ctx))
                total += a->GetAmount(SF_SYUTOKU_KAGAKU);
        }
        kept = {&list, list.GetChangeCount(), ctx.start, ctx.end, total};
    }
    return kept.total;
}

bool isSelection(int field)
{
    switch (field) {
    case SF_KANJOU_KAMOKU:
    case SF_BUMON:
    case SF_SYURUI:
    case SF_KOUZOU:
    case SF_SAIMOKU:
    case SF_SYOUKYAKU_HOUHOU:
    case SF_SHINKOKU_SHITYOUSON:
    case SF_SZEI_SISAN_SYURUI:
    case SF_ZOUKA_JIYUU:
    case SF_GENSYOU_JIYUU:
    case SF_IDOU_SHITYOUSON:
        return true;
    default:
        return false;
    }
}

bool isTenths(int field)
{
    return field >= SF_WARIAI_EIGYOU && field <= SF_WARIAI_KAJI;
}

bool isDateControl(int field)
{
    return field == SF_SYUTOKU_DATE || field == SF_KYOUYOU_DATE || field == SF_KYOUYOU_KANOU_DATE ||
           field == SF_IDOU_DATE;
}

QString intOrEmpty(int v)
{
    return v == -1 ? QString() : QString::number(v);
}

QString amountText(double v)
{
    // No "-0" for a zero that came out of a sign change.
    return QString::number(v == 0 ? 0.0 : v, 'f', 0);
}

QString amountOrEmpty(double v)
{
    return v == -1.0 ? QString() : amountText(v);
}

// The stored form of an edit's text: no separators, empty → 0.
double parseAmount(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char(','));
    return t.trimmed().toDouble();
}

int parseInt(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char(','));
    return std::atoi(t.trimmed().toLatin1().constData());
}

int parseIntOrNone(const QString &text)
{
    return text.trimmed().isEmpty() ? -1 : parseInt(text);
}

} // namespace

CSisanWorkRecord::CSisanWorkRecord(CKamokuAttributeList *attrs, CTaiyounensuuData *life, CSisanDataList *list)
    : m_pAttrs(attrs), m_pLife(life), m_pList(list)
{
}

bool CSisanWorkRecord::HasManualMark(int field)
{
    if (!inRange(field) || !CSisanData::HasFieldFlag(field))
        return false;
    const int kind = g_SisanFieldDefs[field].kind;
    if (kind == SFK_COLOR_LIST || kind == SFK_DATE)
        return true;
    return kind >= SFK_TEXT && kind <= SFK_AMOUNT_CELL && GetSisanFieldFormat(field).computed;
}

QString CSisanWorkRecord::render(const CSisanData &r, int field) const
{
    switch (field) {
    case SF_TYUUKO_SISAN:
        return r.GetInt(SF_TYUUKO_SISAN) ? QStringLiteral("1") : QStringLiteral("0");
    case SF_KEIHI_KUBUN_HANKANHI:
        return r.GetInt(SF_KEIHI_KUBUN_HANKANHI) == 0 ? QStringLiteral("1") : QStringLiteral("0");
    case SF_KEIHI_KUBUN_SEIZOU_GENKA:
        return r.GetInt(SF_KEIHI_KUBUN_HANKANHI) != 0 ? QStringLiteral("1") : QStringLiteral("0");
    case SF_TAIYOUNENSUU: {
        const int v = r.GetInt(SF_TAIYOUNENSUU);
        return v == 9999 ? QStringLiteral("0") : intOrEmpty(v);
    }
    case SF_GENSYOU_RIYUU: {
        const int v = r.GetInt(SF_GENSYOU_RIYUU);
        return v > 0 ? GetJobaikyakuKindName(unsigned(v)) : QString();
    }
    case SF_GENSYOU_DATE:
    case SF_UKEIRE_DATE: {
        const int v = r.GetInt(field);
        return v <= 0 ? QString() : FormatDate(v, m_bWestern);
    }
    case SF_IDOU_SAKI:
    case SF_IDOU_MOTO: {
        // The department's name joins the code once the dialog has its
        // department list; the bracketed code is what is read back.
        const int v = r.GetInt(field);
        return v < 0 ? QString() : QStringLiteral("[%1]").arg(v, 3, 10, QLatin1Char('0'));
    }
    case SF_SYUTOKU_KAGAKU:
    case SF_TOUKI_SYOUKYAKU_TYOUKAGAKU:
    case SF_TOUKI_SYOUKYAKU_FUSOKUGAKU:
    case SF_KIMATSU_SYOUKYAKU_RUIKEIGAKU:
        return amountText(r.GetAmount(field));
    case SF_TOUKI_SYOUKYAKUGAKU_KEISAN:
        return amountText(std::max(0.0, r.GetAmount(SF_TOUKI_SYOUKYAKUGAKU_KEISAN)));
    case SF_SZEI_SYUTOKU_KAGAKU:
    case SF_SZEI_NOKORI_SYUTOKU_KAGAKU:
    case SF_SZEI_TAIYOUNENSUU:
    case SF_TOKUREI_BUNSI:
    case SF_TOKUREI_BUNBO:
        if (CSisanData::GetFieldKind(field) == Kind::Amount)
            return r.GetAmount(field) < 0 ? QString() : amountText(r.GetAmount(field));
        return r.GetInt(field) < 0 ? QString() : QString::number(r.GetInt(field));
    default:
        break;
    }
    if (isTenths(field)) {
        const int v = r.GetInt(field);
        return v == -1 ? QString()
                       : QStringLiteral("%1%2.%3").arg(v < 0 ? QStringLiteral("-") : QString())
                             .arg(std::abs(v / 10))
                             .arg(std::abs(v % 10));
    }
    if (isDateControl(field)) {
        const int v = r.GetInt(field);
        return v <= 0 ? QString() : QString::number(v);
    }
    switch (CSisanData::GetFieldKind(field)) {
    case Kind::None:
        return QString();
    case Kind::Text:
        return r.GetText(field);
    case Kind::Date:
    case Kind::Int:
        return intOrEmpty(r.GetInt(field));
    case Kind::Rate: {
        const int v = r.GetInt(field);
        return v == -1 ? QString()
                       : QStringLiteral("%1%2.%3").arg(v < 0 ? QStringLiteral("-") : QString())
                             .arg(std::abs(v / 1000))
                             .arg(std::abs(v % 1000), 3, 10, QLatin1Char('0'));
    }
    case Kind::Amount:
        return amountOrEmpty(r.GetAmount(field));
    case Kind::TwoAmount: {
        const double v = r.GetAmount(field);
        return (field == SF_TOUKI_SYOUKYAKUGAKU ? v < 0 : v == -1.0) ? QString() : amountText(v);
    }
    case Kind::TaxEval: {
        const double v = r.GetAmount(field);
        return v == CSisanData::kNotEntered ? QString() : amountText(v);
    }
    }
    return QString();
}

void CSisanWorkRecord::readField(CSisanData &r, int field, const QString &text) const
{
    switch (field) {
    case SF_JOBAIKYAKU_BAIKYAKU_KINGAKU: // 73 and 66 carry these values
    case SF_ZENKI_KURIKOSI_FUSOKUGAKU:
        return;
    case SF_TYUUKO_SISAN:
        r.SetInt(SF_TYUUKO_SISAN, text == QLatin1String("1") ? 1 : 0);
        return;
    case SF_KEIHI_KUBUN_HANKANHI:
        r.SetInt(SF_KEIHI_KUBUN_HANKANHI, text == QLatin1String("1") ? 0 : 1);
        return;
    case SF_KEIHI_KUBUN_SEIZOU_GENKA:
        r.SetInt(SF_KEIHI_KUBUN_HANKANHI, text == QLatin1String("1") ? 1 : 0);
        return;
    case SF_GENSYOU_RIYUU:
        r.SetInt(SF_GENSYOU_RIYUU, GetJobaikyakuKindFromName(text));
        return;
    case SF_GENSYOU_DATE:
    case SF_UKEIRE_DATE:
        r.SetInt(field, text.isEmpty() ? -1 : ParseDateText(text));
        return;
    case SF_IDOU_SAKI:
    case SF_IDOU_MOTO:
        r.SetInt(field, text.isEmpty() ? -1 : parseInt(text.mid(1, 3)));
        return;
    case SF_TOUKI_SYOUKYAKU_TSUKISUU:
    case SF_TOUKI_TSUKISUU:
    case SF_ZANZON_RITSU:
    case SF_JOBAIKYAKU_MOTO_CODE:
    case SF_SAKI_SISAN_CODE:
    case SF_UKEIRE_MOTO_CODE:
    case SF_SIHONTEKI_SISYUTSU_MOTO_CODE:
        r.SetInt(field, parseIntOrNone(text));
        return;
    case SF_ZOUKA_SYOUKYAKU_RITSU: {
        QString t = text;
        t.remove(QLatin1Char('.'));
        r.SetInt(SF_ZOUKA_SYOUKYAKU_RITSU, parseIntOrNone(t));
        return;
    }
    case SF_ZENNEN_HYOUKAGAKU:
    case SF_TOUNEN_HYOUKAGAKU:
    case SF_TOKUREI_HYOUKAGAKU:
        // An empty evaluation amount stays "not entered".
        r.SetAmount(field, text.trimmed().isEmpty() ? CSisanData::kNotEntered : parseAmount(text));
        return;
    default:
        break;
    }
    if (isSelection(field) || isDateControl(field)) {
        r.SetInt(field, parseIntOrNone(text));
        return;
    }
    if (isTenths(field)) {
        r.SetInt(field, int(std::lround(parseAmount(text) * 10)));
        return;
    }
    switch (CSisanData::GetFieldKind(field)) {
    case Kind::None:
        return;
    case Kind::Text:
        r.SetText(field, text);
        return;
    case Kind::Date:
    case Kind::Int:
        r.SetInt(field, parseInt(text));
        return;
    case Kind::Rate:
        r.SetInt(field, GetRate(text));
        return;
    case Kind::Amount:
    case Kind::TwoAmount:
    case Kind::TaxEval:
        r.SetAmount(field, parseAmount(text));
        return;
    }
}

void CSisanWorkRecord::showAll()
{
    for (int f = 0; f < kSisanFieldCount; ++f) {
        m_text[size_t(f)] = render(m_work, f);
        m_manual[size_t(f)] = HasManualMark(f) && m_work.GetFieldFlag(f) != 0;
    }
    for (int f : {SF_FUTSUU_SYOUKYAKU_GENDOGAKU, SF_TOUKI_SYOUKYAKU_GENDOGAKU, SF_TOUKI_SYOUKYAKUGAKU}) {
        const double v = m_work.GetChinpuka(f);
        m_second[size_t(f)] = (f == SF_TOUKI_SYOUKYAKUGAKU ? v < 0 : v == -1.0) ? QString() : amountText(v);
    }
    applyShownRules();
    for (int f = 0; f < kSisanFieldCount; ++f)
        if (!m_refused[size_t(f)].isEmpty())
            m_text[size_t(f)] = m_refused[size_t(f)];
}

void CSisanWorkRecord::LoadRecord(const CSisanData &record)
{
    m_refused.fill(QString());
    m_work.CopyFrom(record);
    // A copy leaves the depreciation fields' marks and the 定率法 kind to
    // the destination: the work copy takes the record's.
    for (int f = 0; f <= SF_TYUUKO_KEIKA_TSUKISUU; ++f)
        m_work.SetFieldFlag(f, record.GetFieldFlag(f));
    m_work.SetTeiritsuSyubetsu(record.GetTeiritsuSyubetsu());
    m_nLoadedCode = record.GetInt(SF_SISAN_CODE);
    m_bAssyukumaeTyped = false;
    // 損金算入可能額残高 is the register's balance now, not the stored one.
    if (!m_work.GetFieldFlag(SF_SONKIN_SANNYUU_KANOUGAKU_ZANDAKA)) {
        SisanEngine::Context ctx = SisanEngine::MakeContext(m_pAttrs, m_pLife);
        double others = othersSyougaku(ctx);
        ctx.syougakuOthers = &others;
        SisanEngine::RunFormula(m_work, SF_SONKIN_SANNYUU_KANOUGAKU_ZANDAKA, ctx);
    }
    showAll();
}

void CSisanWorkRecord::LoadChangedRecord(const CSisanData &record, int field)
{
    LoadRecord(record);
    applyRecordRules(field);
    showAll();
}

void CSisanWorkRecord::StoreRecord(CSisanData &record) const
{
    for (int f = 0; f < kSisanFieldCount; ++f) {
        if (f == SF_KEIHI_KUBUN_SEIZOU_GENKA)
            continue; // 106 carries the pair
        readField(record, f, m_text[size_t(f)]);
        // A mark's own value (an amount held by a disposal) stays.
        if (HasManualMark(f))
            record.SetFieldFlag(f, m_manual[size_t(f)] ? std::max(1, m_work.GetFieldFlag(f)) : 0);
    }
    for (int f : {SF_FUTSUU_SYOUKYAKU_GENDOGAKU, SF_TOUKI_SYOUKYAKU_GENDOGAKU, SF_TOUKI_SYOUKYAKUGAKU}) {
        const QString &t = m_second[size_t(f)];
        record.SetChinpuka(f, t.isEmpty() ? 0.0 : parseAmount(t));
    }
    record.SetTeiritsuSyubetsu(m_work.GetTeiritsuSyubetsu());
    record.m_nPendingMotoCode = m_work.m_nPendingMotoCode;
    record.m_nPendingDate = m_work.m_nPendingDate;
    record.m_nPendingReason = m_work.m_nPendingReason;
}

bool CSisanWorkRecord::OnFieldChanged(int field, const QString &text, bool manual, QList<int> *changedFields)
{
    if (changedFields)
        changedFields->clear();
    if (!inRange(field))
        return true;
    if (field == SF_SISAN_CODE && m_pList) {
        const int code = parseInt(text);
        if (code != m_nLoadedCode && m_pList->FindByCode(code))
            return false;
    }
    // A negative in an entry without a sign is shown as it was put in and
    // goes no further: the field keeps its value and nothing follows from
    // it, and 登録 names the field (a negative cost or share is never taken,
    // nor turned into a blank or 0 unseen).
    m_refused[size_t(field)].clear();
    if (IsSignlessEntry(field) && ReadsNegative(text)) {
        m_refused[size_t(field)] = text;
        m_text[size_t(field)] = text;
        if (changedFields)
            changedFields->append(field);
        return true;
    }
    // What the edited field held: the defaults it gave are known by it.
    const double entered = CSisanData::GetFieldKind(field) == Kind::Amount ? m_work.GetAmount(field)
                                                                           : double(m_work.GetInt(field));
    readField(m_work, field, text);
    if (HasManualMark(field))
        m_work.SetFieldFlag(field, manual ? 1 : 0);
    if (field == SF_ASSYUKUMAE_SYUTOKU_KAGAKU) {
        // Typed over the default it would follow 取得価額 with: the user's own.
        const double typed = m_work.GetAmount(SF_ASSYUKUMAE_SYUTOKU_KAGAKU);
        m_bAssyukumaeTyped = typed != 0 && typed != std::floor(m_work.GetAmount(SF_SYUTOKU_KAGAKU));
    }
    releaseDerived(field, entered);
    auto before = m_text;
    auto beforeSecond = m_second;
    recalc(field);
    if (field == SF_KANJOU_KAMOKU || field == SF_SYURUI || field == SF_KOUZOU)
        dropStaleLifeCodes();
    showAll();
    // The edited field counts as changed whatever it shows now: the lists
    // that hang on it (構造 under 種類, 細目 under 構造) are filled again.
    if (changedFields)
        for (int f = 0; f < kSisanFieldCount; ++f)
            if (f == field || m_text[size_t(f)] != before[size_t(f)] ||
                m_second[size_t(f)] != beforeSecond[size_t(f)])
                changedFields->append(f);
    return true;
}

void CSisanWorkRecord::releaseDerived(int field, double entered)
{
    // The engine fills 供用年月日, 圧縮前取得価額 and 供用可能年月日 only while
    // they are empty, so that a value of the user's is never replaced. A
    // value that is still the default the earlier entry gave is no value
    // of the user's: it is emptied here, and the recalculation that
    // follows derives it again from the entry as changed (and with
    // 供用年月日 the method family, which goes by it). A value typed, or
    // marked as typed, stays.
    auto releaseDate = [&](int derived, int was) {
        const int value = m_work.GetInt(derived);
        if (m_work.GetFieldFlag(derived) || (value > 0 && value != was))
            return false;
        m_work.SetInt(derived, -1);
        return true;
    };
    if (field == SF_SYUTOKU_DATE) {
        const int service = m_work.GetInt(SF_KYOUYOU_DATE);
        if (releaseDate(SF_KYOUYOU_DATE, int(entered)) && m_bTaxPage)
            releaseDate(SF_KYOUYOU_KANOU_DATE, service);
    } else if (field == SF_KYOUYOU_DATE && m_bTaxPage) {
        releaseDate(SF_KYOUYOU_KANOU_DATE, int(entered));
    } else if (field == SF_SYUTOKU_KAGAKU && !m_bAssyukumaeTyped &&
               !m_work.GetFieldFlag(SF_ASSYUKUMAE_SYUTOKU_KAGAKU)) {
        const double value = m_work.GetAmount(SF_ASSYUKUMAE_SYUTOKU_KAGAKU);
        if (value == 0 || value == std::floor(std::max(entered, 0.0)))
            m_work.SetAmount(SF_ASSYUKUMAE_SYUTOKU_KAGAKU, 0);
    }
}

void CSisanWorkRecord::dropStaleLifeCodes()
{
    // After another kind (or structure) was chosen, a structure that is not
    // under that kind (or a detail not under that structure) is no longer
    // offered by its list: it goes, and the useful life follows what is
    // left. Codes of a table the period does not use are left alone.
    if (!m_pLife)
        return;
    const int version = m_pLife->GetCurrentVersion();
    auto stale = [&](int field, int parentField) {
        const int code = m_work.GetInt(field);
        if (code == -1)
            return false;
        const int parentCode = m_work.GetInt(parentField);
        if (parentCode == -1)
            return true;
        const CTaiyounensuuItem *parent = m_pLife->FindByCode(version, parentCode);
        if (!parent)
            return false;
        for (const CTaiyounensuuItem *child : parent->GetChildren())
            if (child->GetCode() == code)
                return false;
        return true;
    };
    for (int field : {SF_KOUZOU, SF_SAIMOKU}) {
        if (stale(field, field - 1)) {
            m_work.SetInt(field, -1);
            recalc(field);
        }
    }
}

double CSisanWorkRecord::othersSyougaku(const SisanEngine::Context &ctx) const
{
    // The small-amount costs of the register's other assets: the record in
    // hand is a copy of its register entry (of the same number), by the
    // engine's one rule, whatever copy the dialog shows it from.
    if (!m_pList)
        return 0;
    return registerSyougaku(*m_pList, ctx) - SyougakuTokureiOwnEntryCost(*m_pList, m_work, ctx.start, ctx.end);
}

void CSisanWorkRecord::recalc(int field)
{
    m_work.RecalcAfterChange(field, m_pAttrs, m_pLife);
    applyRecordRules(field);
}

void CSisanWorkRecord::applyRecordRules(int changedField)
{
    SisanEngine::Context ctx = SisanEngine::MakeContext(m_pAttrs, m_pLife);
    double others = othersSyougaku(ctx);
    ctx.syougakuOthers = &others;

    static const int kLifeChain[] = {3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 16};
    if (std::find(std::begin(kLifeChain), std::end(kLifeChain), changedField) != std::end(kLifeChain))
        usedAssetLife();
    // The engine counts the register's entry of this asset as another
    // small-amount asset; the balance is taken again without it.
    SisanEngine::RunFormula(m_work, SF_SONKIN_SANNYUU_KANOUGAKU_ZANDAKA, ctx);

    if (!m_bTaxPage)
        return;
    // The tax page takes over the first page's values while they are not
    // typed; 供用可能年月日 only when it has none.
    const bool auto115 = !m_work.GetFieldFlag(SF_SZEI_SISAN_SYURUI);
    if (auto115)
        m_work.SetInt(SF_SZEI_SISAN_SYURUI, GetSZeiSyurui(m_work.GetInt(SF_SYURUI)));
    if (m_work.GetInt(SF_KYOUYOU_KANOU_DATE) <= 0)
        m_work.SetInt(SF_KYOUYOU_KANOU_DATE, m_work.GetInt(SF_KYOUYOU_DATE));
    if (m_bFurigana && m_work.GetText(SF_SISAN_MEI_FURIGANA).isEmpty())
        m_work.SetText(SF_SISAN_MEI_FURIGANA, SZeiFuriganaOf(m_work.GetText(SF_SISAN_MEI)));
    if (!m_work.GetFieldFlag(SF_SZEI_SISAN_MEI))
        m_work.SetText(SF_SZEI_SISAN_MEI, m_work.GetText(SF_SISAN_MEI));
    if (!m_work.GetFieldFlag(SF_SZEI_SYUTOKU_KAGAKU))
        m_work.SetAmount(SF_SZEI_SYUTOKU_KAGAKU, m_work.GetAmount(SF_ASSYUKUMAE_SYUTOKU_KAGAKU));
    if (!m_work.GetFieldFlag(SF_SZEI_NOKORI_SYUTOKU_KAGAKU) && m_pList) {
        const int code = m_work.GetInt(SF_JOBAIKYAKU_MOTO_CODE);
        if (const CSisanData *original = code > 0 ? m_pList->FindByCode(code) : nullptr)
            m_work.SetAmount(SF_SZEI_NOKORI_SYUTOKU_KAGAKU,
                             original->GetAmount(SF_ASSYUKUMAE_SYUTOKU_KAGAKU));
    }
    if (!m_work.GetFieldFlag(SF_SZEI_TAIYOUNENSUU))
        m_work.SetInt(SF_SZEI_TAIYOUNENSUU, m_work.GetInt(SF_TAIYOUNENSUU));
    if (!m_work.GetFieldFlag(SF_ZOUKA_JIYUU))
        m_work.SetInt(SF_ZOUKA_JIYUU, m_work.GetInt(SF_TYUUKO_SISAN) ? 2 : 1);
    if (m_work.GetInt(SF_GENSYOU_RIYUU) > 0 && !m_work.GetFieldFlag(SF_GENSYOU_JIYUU))
        m_work.SetInt(SF_GENSYOU_JIYUU,
                      GetSZeiGensyouJiyuu(m_work.GetInt(SF_GENSYOU_RIYUU), m_work.GetInt(SF_IDOU_DATE)));
    // The assessed values are the engine's.
    for (int f : {SF_TOUNEN_HYOUKAGAKU, SF_SZEI_ZANZON_RITSU, SF_TOKUREI_HYOUKAGAKU})
        SisanEngine::RunFormula(m_work, f, ctx);
}

void CSisanWorkRecord::applyShownRules()
{
    // 家事消費額 and the disposal split are shown, never stored.
    const double limit = m_work.GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU);
    m_text[SF_KAJI_SYOUHIGAKU] = amountText(KajiSyouhigaku(limit, m_work.GetAmount(SF_SANNYUUGAKU_EIGYOU),
                                            m_work.GetAmount(SF_SANNYUUGAKU_FUDOUSAN),
                                            m_work.GetAmount(SF_SANNYUUGAKU_NOUGYOU)));
    SisanBusinessShares shares;
    shares.eigyou = m_work.GetInt(SF_WARIAI_EIGYOU);
    shares.fudousan = m_work.GetInt(SF_WARIAI_FUDOUSAN);
    shares.nougyou = m_work.GetInt(SF_WARIAI_NOUGYOU);
    shares.kaji = m_work.GetInt(SF_WARIAI_KAJI);
    const SisanDisposalSplit split =
        SplitDisposalResult(shares, m_work.GetAmount(SF_SYOBUN_BOKA), m_work.GetAmount(SF_BAIKYAKU_KINGAKU));
    for (int i = 0; i < 3; ++i)
        m_text[size_t(109 + i)] = amountText(split.business[size_t(i)]);
    m_text[SF_JOKYAKUSON_KAJI] = amountText(split.kaji);
    m_text[SF_JOUTO_SYOTOKU] = amountText(split.jouto);
}

void CSisanWorkRecord::ResetToComputed(int field, QList<int> *changedFields)
{
    if (changedFields)
        changedFields->clear();
    if (!inRange(field))
        return;
    auto before = m_text;
    auto beforeSecond = m_second;
    m_refused[size_t(field)].clear();
    m_work.SetFieldFlag(field, 0);
    SisanEngine::Context ctx = SisanEngine::MakeContext(m_pAttrs, m_pLife);
    double others = othersSyougaku(ctx);
    ctx.syougakuOthers = &others;
    SisanEngine::RunFormula(m_work, field, ctx);
    recalc(field);
    showAll();
    if (changedFields)
        for (int f = 0; f < kSisanFieldCount; ++f)
            if (m_text[size_t(f)] != before[size_t(f)] || m_second[size_t(f)] != beforeSecond[size_t(f)] ||
                f == field)
                changedFields->append(f);
}

void CSisanWorkRecord::usedAssetLife()
{
    // A used asset's life is the engine's estimate from its legal life and
    // the used-asset inputs (84-87) while it is not typed; the engine's
    // recalculation leaves such a life alone, so the dialog asks for it.
    if (m_work.CalcTyuukoTaiyounensuu(m_pAttrs, m_pLife))
        m_work.RecalcAfterChange(SF_TAIYOUNENSUU, m_pAttrs, m_pLife);
}
