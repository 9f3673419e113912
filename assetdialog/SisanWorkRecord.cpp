// SPDX-License-Identifier: GPL-3.0-or-later
#include "assetdialog/SisanWorkRecord.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "assetdialog/SisanDialogRules.h"
#include "assets/BaseSettingData.h"
#include "assets/SisanDataList.h"
#include "assets/SisanEngine.h"
#include "session/AppData.h"
#include "session/DateHelpers.h"

namespace {

using Kind = CSisanData::FieldKind;

bool isSelection(int field)
{
    switch (field) {
    case 3: case 9: case 10: case 11: case 12: case 13: case 114: case 115: case 126: case 127: case 129:
        return true;
    default:
        return false;
    }
}

bool isTenths(int field)
{
    return field >= 99 && field <= 102;
}

bool isDateControl(int field)
{
    return field == 4 || field == 5 || field == 120 || field == 128;
}

QString intOrEmpty(int v)
{
    return v == -1 ? QString() : QString::number(v);
}

QString amountText(double v)
{
    return QString::number(v, 'f', 0);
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
    case 14:
        return r.GetInt(14) ? QStringLiteral("1") : QStringLiteral("0");
    case 106:
        return r.GetInt(106) == 0 ? QStringLiteral("1") : QStringLiteral("0");
    case 107:
        return r.GetInt(106) != 0 ? QStringLiteral("1") : QStringLiteral("0");
    case 16: {
        const int v = r.GetInt(16);
        return v == 9999 ? QStringLiteral("0") : intOrEmpty(v);
    }
    case 36: {
        const int v = r.GetInt(36);
        return v > 0 ? GetJobaikyakuKindName(unsigned(v)) : QString();
    }
    case 38:
    case 43: {
        const int v = r.GetInt(field);
        return v <= 0 ? QString() : FormatDate(v, m_bWestern);
    }
    case 42:
    case 45: {
        // The department's name joins the code once the dialog has its
        // department list; the bracketed code is what is read back.
        const int v = r.GetInt(field);
        return v < 0 ? QString() : QStringLiteral("[%1]").arg(v, 3, 10, QLatin1Char('0'));
    }
    case 7:
    case 69:
    case 70:
    case 80:
        return amountText(r.GetAmount(field));
    case 96:
        return amountText(std::max(0.0, r.GetAmount(96)));
    case 123:
    case 124:
    case 125:
    case 134:
    case 135:
        if (CSisanData::GetFieldKind(field) == Kind::Amount)
            return r.GetAmount(field) < 0 ? QString() : amountText(r.GetAmount(field));
        return r.GetInt(field) < 0 ? QString() : QString::number(r.GetInt(field));
    default:
        break;
    }
    if (isTenths(field)) {
        const int v = r.GetInt(field);
        return v == -1 ? QString() : QStringLiteral("%1.%2").arg(v / 10).arg(std::abs(v % 10));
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
        return v == -1 ? QString() : QStringLiteral("%1.%2").arg(v / 1000).arg(v % 1000, 3, 10, QLatin1Char('0'));
    }
    case Kind::Amount:
        return amountOrEmpty(r.GetAmount(field));
    case Kind::TwoAmount: {
        const double v = r.GetAmount(field);
        return (field == 68 ? v < 0 : v == -1.0) ? QString() : amountText(v);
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
    case 39: // 73 and 66 carry these values
    case 57:
        return;
    case 14:
        r.SetInt(14, text == QLatin1String("1") ? 1 : 0);
        return;
    case 106:
        r.SetInt(106, text == QLatin1String("1") ? 0 : 1);
        return;
    case 107:
        r.SetInt(106, text == QLatin1String("1") ? 1 : 0);
        return;
    case 36:
        r.SetInt(36, GetJobaikyakuKindFromName(text));
        return;
    case 38:
    case 43:
        r.SetInt(field, text.isEmpty() ? -1 : ParseDateText(text));
        return;
    case 42:
    case 45:
        r.SetInt(field, text.isEmpty() ? -1 : parseInt(text.mid(1, 3)));
        return;
    case 27:
    case 28:
    case 49:
    case 37:
    case 41:
    case 44:
    case 48:
        r.SetInt(field, parseIntOrNone(text));
        return;
    case 61: {
        QString t = text;
        t.remove(QLatin1Char('.'));
        r.SetInt(61, parseIntOrNone(t));
        return;
    }
    case 130:
    case 132:
    case 136:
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
    for (int f : {63, 67, 68}) {
        const double v = m_work.GetChinpuka(f);
        m_second[size_t(f)] = (f == 68 ? v < 0 : v == -1.0) ? QString() : amountText(v);
    }
    applyShownRules();
}

void CSisanWorkRecord::LoadRecord(const CSisanData &record)
{
    m_work.CopyFrom(record);
    // A copy leaves the depreciation fields' marks and the 定率法 kind to
    // the destination: the work copy takes the record's.
    for (int f = 0; f <= 84; ++f)
        m_work.SetFieldFlag(f, record.GetFieldFlag(f));
    m_work.SetTeiritsuSyubetsu(record.GetTeiritsuSyubetsu());
    m_nLoadedCode = record.GetInt(1);
    // 損金算入可能額残高 is the register's balance now, not the stored one.
    if (!m_work.GetFieldFlag(34)) {
        SisanEngine::Context ctx = SisanEngine::MakeContext(m_pAttrs, m_pLife);
        double others = othersSyougaku(ctx);
        ctx.syougakuOthers = &others;
        SisanEngine::RunFormula(m_work, 34, ctx);
    }
    showAll();
}

void CSisanWorkRecord::StoreRecord(CSisanData &record) const
{
    for (int f = 0; f < kSisanFieldCount; ++f) {
        if (f == 107)
            continue; // 106 carries the pair
        readField(record, f, m_text[size_t(f)]);
        if (HasManualMark(f))
            record.SetFieldFlag(f, m_manual[size_t(f)] ? 1 : 0);
    }
    for (int f : {63, 67, 68}) {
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
    if (field == 1 && m_pList) {
        const int code = parseInt(text);
        if (code != m_nLoadedCode && m_pList->FindByCode(code))
            return false;
    }
    readField(m_work, field, text);
    if (HasManualMark(field))
        m_work.SetFieldFlag(field, manual ? 1 : 0);
    auto before = m_text;
    auto beforeSecond = m_second;
    before[size_t(field)] = text;
    recalc(field);
    showAll();
    if (changedFields)
        for (int f = 0; f < kSisanFieldCount; ++f)
            if (m_text[size_t(f)] != before[size_t(f)] || m_second[size_t(f)] != beforeSecond[size_t(f)])
                changedFields->append(f);
    return true;
}

double CSisanWorkRecord::othersSyougaku(const SisanEngine::Context &ctx) const
{
    // The small-amount costs of the register's other assets: the asset in
    // hand is the edited one, whose register entry is not counted again.
    double used = 0;
    if (!m_pList)
        return used;
    for (int i = 0; i < m_pList->GetCount(); ++i) {
        const CSisanData *other = m_pList->GetAt(i);
        if (other != m_pEdited && SisanEngine::SyougakuCounts(*other, ctx))
            used += other->GetAmount(7);
    }
    return used;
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
        usedAssetLife(ctx);
    // The engine counts the register's entry of this asset as another
    // small-amount asset; the balance is taken again without it.
    SisanEngine::RunFormula(m_work, 34, ctx);

    if (!m_bTaxPage)
        return;
    // The tax page takes over the first page's values while they are not
    // typed; 供用可能年月日 only when it has none.
    const bool auto115 = !m_work.GetFieldFlag(115);
    if (auto115)
        m_work.SetInt(115, GetSZeiSyurui(m_work.GetInt(10)));
    if (m_work.GetInt(120) <= 0)
        m_work.SetInt(120, m_work.GetInt(5));
    if (m_bFurigana && m_work.GetText(121).isEmpty())
        m_work.SetText(121, SZeiFuriganaOf(m_work.GetText(2)));
    if (!m_work.GetFieldFlag(122))
        m_work.SetText(122, m_work.GetText(2));
    if (!m_work.GetFieldFlag(123))
        m_work.SetAmount(123, m_work.GetAmount(8));
    if (!m_work.GetFieldFlag(124) && m_pList) {
        const int code = m_work.GetInt(37);
        if (const CSisanData *original = code > 0 ? m_pList->FindByCode(code) : nullptr)
            m_work.SetAmount(124, original->GetAmount(8));
    }
    if (!m_work.GetFieldFlag(125))
        m_work.SetInt(125, m_work.GetInt(16));
    if (!m_work.GetFieldFlag(126))
        m_work.SetInt(126, m_work.GetInt(14) ? 2 : 1);
    if (m_work.GetInt(36) > 0 && !m_work.GetFieldFlag(127))
        m_work.SetInt(127, GetSZeiGensyouJiyuu(m_work.GetInt(36), m_work.GetInt(128)));
    // The assessed values are the engine's.
    for (int f : {132, 133, 136})
        SisanEngine::RunFormula(m_work, f, ctx);
}

void CSisanWorkRecord::applyShownRules()
{
    // 家事消費額 and the disposal split are shown, never stored.
    const double limit = m_work.GetAmount(67);
    m_text[108] = amountText(KajiSyouhigaku(limit, m_work.GetAmount(103), m_work.GetAmount(104),
                                           m_work.GetAmount(105)));
    SisanBusinessShares shares;
    shares.eigyou = m_work.GetInt(99);
    shares.fudousan = m_work.GetInt(100);
    shares.nougyou = m_work.GetInt(101);
    shares.kaji = m_work.GetInt(102);
    const SisanDisposalSplit split = SplitDisposalResult(shares, m_work.GetAmount(72), m_work.GetAmount(73));
    for (int i = 0; i < 3; ++i)
        m_text[size_t(109 + i)] = amountText(split.business[size_t(i)]);
    m_text[112] = amountText(split.kaji);
    m_text[113] = amountText(split.jouto);
}

void CSisanWorkRecord::ResetToComputed(int field, QList<int> *changedFields)
{
    if (changedFields)
        changedFields->clear();
    if (!inRange(field))
        return;
    auto before = m_text;
    auto beforeSecond = m_second;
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

void CSisanWorkRecord::usedAssetLife(const SisanEngine::Context &ctx)
{
    // A used asset's life is the estimate from its legal life and the
    // used-asset inputs (84-87) while it is not typed; the engine leaves
    // such a life alone, so the dialog proposes it and the engine follows.
    if (m_work.GetInt(14) == 0 || m_work.GetFieldFlag(16))
        return;
    const int legal = SisanEngine::LegalLifeOfCodes(m_work, ctx);
    const double life = legal <= 0 ? legal
                                   : EstimateTyuukoTaiyounensuu(legal, m_work.GetInt(84), m_work.GetAmount(7),
                                                                m_work.GetInt(85), m_work.GetAmount(86),
                                                                m_work.GetAmount(87));
    const int years = std::max(0, int(life));
    if (m_work.GetInt(16) != years) {
        m_work.SetInt(16, years);
        m_work.RecalcAfterChange(16, m_pAttrs, m_pLife);
    }
}
