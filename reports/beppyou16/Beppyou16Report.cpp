// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/beppyou16/Beppyou16Report.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "assets/BaseSettingData.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanDataList.h"
#include "assets/SyougakuTokurei.h"
#include "assets/TaiyounensuuData.h"
#include "ledger/KanjouMas.h"
#include "platform/sjis/Sjis.h"
#include "reports/ReportPeriod.h"
#include "session/AppData.h"
#include "session/DateHelpers.h"

namespace {

// Dates are integers packed as year * 10000 + month * 100 + day, so comparing them as numbers is
// comparing them in time. Both ends count as inside.
bool inRange(int date, int start, int end)
{
    return date >= start && date <= end;
}

// The ordering the forms have always printed in: every later entry is
// compared with position i and the two are exchanged when i's key is
// greater. Not stable; equal keys end up where this exchange puts them.
void exchangeOrder(std::vector<Beppyou16Keys> &entries, std::vector<long long> &keys)
{
    const size_t n = entries.size();
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            // With keys 2, 2, 1 the first and last entries change places, so the two equal entries
            // come out in reverse order.
            if (keys[i] > keys[j]) {
                std::swap(keys[i], keys[j]);
                std::swap(entries[i], entries[j]);
            }
        }
    }
}

// The amount of field 67 or 68 that the engine keeps (not its 陳腐化償却額 part).
double secondAmount(const CSisanData &a, int field)
{
    // Flooring comes before the callers' tests against zero, so an amount of 0.6 counts as
    // nothing.
    return std::floor(a.GetAmount(field));
}

} // namespace

CBeppyou16Report::CBeppyou16Report(CSisanDataList &assets, CKamokuAttributeList &attributes,
                                   CTaiyounensuuData &lifeData)
    : m_assets(assets), m_attributes(attributes), m_lifeData(lifeData)
{
    // The default lookup asks the session's account table on each call and leaves the name
    // untouched when the code is missing, so callers must check the result.
    accountName = [](int code, QString *name) {
        const KamokuRecord *r = AppData().kanjouMas().FindKamoku(code);
        if (!r)
            return false;
        *name = r->name;
        return true;
    };
}

CBeppyou16Report::~CBeppyou16Report() = default;

// The filters, the file choice and the era text all read these members, so this has to run before
// any of them. The life table version comes last because it needs the fiscal start and the m_kojin
// flag set above it.
void CBeppyou16Report::ReadSession()
{
    const CTavroAppData &app = AppData();
    m_fiscalStart = app.m_companyInfo.periodStart;
    m_fiscalEnd = app.m_companyInfo.periodEnd;
    m_months = AppData().kihonSettei().Kaikeikikan;
    m_western = IsWesternCalendar();
    m_kojin = app.m_companyInfo.kojinFlag != 0;
    m_interimEnd = InterimEndDateFor(m_fiscalStart);
    m_lifeVersion = CTaiyounensuuData::VersionForFiscalStart(m_fiscalStart, m_kojin);
    m_companyName = sjis::decode(app.m_companyInfo.companyName, 41);
}

double CBeppyou16Report::RoundAmount(double amount) const
{
    return AppData().kihonSettei().RoundSyoukyakugaku(amount);
}

QString CBeppyou16Report::AccountName(int code) const
{
    QString name;
    if (accountName && accountName(code, &name))
        return name;
    // A failed lookup doesn't stop the report: the cell gets an empty name and the code is kept as
    // a message.
    NoteUnnamed(QStringLiteral("勘定科目コード：%1 が勘定科目に有りません").arg(code));
    return QString();
}

// Each message is kept once, in order of first appearance, however many assets share the missing
// code. PreparePages empties the list at the start of a run.
void CBeppyou16Report::NoteUnnamed(const QString &what) const
{
    if (!m_unnamed.contains(what))
        m_unnamed.append(what);
}

// All kinds without an attribute row share one group key. buildSubList makes the groups with this
// key and SumGroupValues selects by it, so both must keep using the same function or a column
// would sum the wrong assets.
int CBeppyou16Report::KindGroupKey(const CSisanData &asset) const
{
    const int kind = asset.GetInt(SF_SYURUI);
    return m_attributes.FindBySyurui(kind) ? kind : kBeppyou16NoGroup;
}

bool CBeppyou16Report::passesPeriod(const CSisanData &a) const
{
    // Disposed of before the period.
    if (a.GetInt(SF_GENSYOU_RIYUU) != 0 && a.GetInt(SF_GENSYOU_DATE) < m_fiscalStart)
        return false;
    // An interim return leaves out what was acquired after its half.
    return !(options.interim && a.GetInt(SF_SYUTOKU_DATE) > m_interimEnd);
}

// The kind argument matters only for form 3, where 0 takes method 10, 1 takes method 9 and 2 takes
// both. buildSubList passes its sublist number here, while SumGroupValues passes 2 to reach both
// halves.
bool CBeppyou16Report::IsAssetOnForm(const CSisanData &a, int form, int kind) const
{
    if (!passesPeriod(a))
        return false;
    const int method = a.GetInt(SF_SYOUKYAKU_HOUHOU);
    // The range test guards the option array, which is read for forms 0 to 4 only. Unlike
    // passesPeriod, this drops assets disposed of within the period too.
    if (form >= 0 && form <= 4 && options.noDisposed[size_t(form)] && a.GetInt(SF_GENSYOU_RIYUU) != 0)
        return false;
    switch (form) {
    case 0:
        return method == 1 || method == 3;
    case 1:
        return method == 2;
    case 2:
        // An interim return leaves out a lease asset not yet in use on the
        // six months' last day, whenever acquired: it is not yet
        // depreciable in them.
        return method == 5 && !(options.interim && a.GetInt(SF_KYOUYOU_DATE) > m_interimEnd);
    case 3:
        switch (kind) {
        case 0:
            return method == 10;
        case 1:
            return method == 9;
        case 2:
            return method == 9 || method == 10;
        default:
            return true;
        }
    case 4: {
        if (method != 8)
            return false;
        // The assets put to use within the return's period (the interim's
        // six months): the allowance is that period's.
        const int date = SyougakuTokureiOwnDate(a);
        return inRange(date, m_fiscalStart, ReturnEnd());
    }
    case 5:
        return method == 6 && (secondAmount(a, SF_TOUKI_SYOUKYAKU_GENDOGAKU) != 0 ||
                               secondAmount(a, SF_TOUKI_SYOUKYAKUGAKU) != 0);
    default:
        return false;
    }
}

// Returns 0 for the current fiscal period, 1 to 5 for the stored earlier periods and -1 when the
// service date falls in none. The current period is tested first, and the first matching stored
// period wins.
int CBeppyou16Report::GetPastPeriodIndex(const CSisanData &a) const
{
    const int service = a.GetInt(SF_KYOUYOU_DATE);
    if (inRange(service, m_fiscalStart, m_fiscalEnd))
        return 0;
    const CBaseSettingData &s = AppData().kihonSettei();
    const int periods[5][2] = {
        {s.KanendoKaikeikikan00, s.KanendoKaikeikikan01}, {s.KanendoKaikeikikan10, s.KanendoKaikeikikan11},
        {s.KanendoKaikeikikan20, s.KanendoKaikeikikan21}, {s.KanendoKaikeikikan30, s.KanendoKaikeikikan31},
        {s.KanendoKaikeikikan40, s.KanendoKaikeikikan41},
    };
    for (int k = 0; k < 5; ++k) {
        // A bound of -1 marks a period that isn't set; it is skipped without renumbering the ones
        // after it.
        if (periods[k][0] == -1 || periods[k][1] == -1)
            continue;
        if (inRange(service, periods[k][0], periods[k][1]))
            return k + 1;
    }
    return -1;
}

// Adds to sums without clearing it, so the caller must pass zeroed slots. Mode 2 selects by kind,
// mode 3 by account, and -1 applies neither filter; form 5 ignores the mode and selects by period
// index.
void CBeppyou16Report::SumGroupValues(double *sums, int form, int mode, int key) const
{
    const Beppyou16FormDef &def = Beppyou16Form(form);
    std::vector<double> scratch(size_t(def.slotCount));
    // Key 7 is the current-period column that had no assets when the list was built. It is summed
    // as period 0, since GetPastPeriodIndex never returns 7.
    if (form == 5 && key == 7)
        key = 0;
    for (int i = 0; i < m_assets.GetCount(); ++i) {
        const CSisanData &a = *m_assets.GetAt(i);
        if (!IsAssetOnForm(a, form, 2))
            continue;
        Beppyou16Keys keys;
        if (form == 5) {
            if (GetPastPeriodIndex(a) != key)
                continue;
            keys.asset[0] = &a;
        } else {
            // The group without an attribute row sums its own assets.
            if (mode == 2 && KindGroupKey(a) != key)
                continue;
            if (mode == 3 && a.GetInt(SF_KANJOU_KAMOKU) != key)
                continue;
            // The asset goes in the same position as in the sublists: method 9 in position 1,
            // method 10 in position 0.
            if (form == 3 && a.GetInt(SF_SYOUKYAKU_HOUHOU) == 9)
                keys.asset[1] = &a;
            else
                keys.asset[0] = &a;
        }
        // Subtracting 2 turns group modes 2 and 3 into the single-asset modes 0 and 1, because
        // here each call handles one asset.
        def.values(*this, scratch.data(), mode - 2, keys);
        for (int k = 0; k < def.slotCount; ++k)
            sums[k] += scratch[size_t(k)];
    }
}

// Builds one entry per printed column: a period for form 5, a group when totals is set, otherwise
// a single asset. Asset entries point into m_assets, so they hold only until that list changes.
void CBeppyou16Report::buildSubList(int form, int sub, bool totals, bool byAccount,
                                    std::vector<Beppyou16Keys> *entries) const
{
    entries->clear();
    if (form == 5) {
        bool marked[6] = {};
        for (int i = 0; i < m_assets.GetCount(); ++i) {
            const CSisanData &a = *m_assets.GetAt(i);
            if (!passesPeriod(a) || a.GetInt(SF_SYOUKYAKU_HOUHOU) != 6)
                continue;
            if (secondAmount(a, SF_TOUKI_SYOUKYAKU_GENDOGAKU) == 0 &&
                secondAmount(a, SF_TOUKI_SYOUKYAKUGAKU) == 0)
                continue;
            const int period = GetPastPeriodIndex(a);
            if (period >= 0 && period <= 5)
                marked[period] = true;
        }
        Beppyou16Keys current;
        // The current period always gets the first column, even with no assets; key 7 instead of 0
        // tells the two cases apart. Earlier periods get a column only when marked.
        current.key[0] = marked[0] ? 0 : 7;
        entries->push_back(current);
        for (int k = 1; k <= 5; ++k) {
            if (marked[k]) {
                Beppyou16Keys past;
                past.key[0] = k;
                entries->push_back(past);
            }
        }
        return;
    }
    std::vector<long long> order;
    if (totals) {
        std::vector<int> seen;
        for (int i = 0; i < m_assets.GetCount(); ++i) {
            const CSisanData &a = *m_assets.GetAt(i);
            if (!IsAssetOnForm(a, form, sub))
                continue;
            const int key = byAccount ? a.GetInt(SF_KANJOU_KAMOKU) : KindGroupKey(a);
            if (std::find(seen.begin(), seen.end(), key) != seen.end())
                continue;
            seen.push_back(key);
            Beppyou16Keys e;
            e.key[size_t(sub)] = key;
            entries->push_back(e);
            order.push_back(key);
        }
        // Group keys are distinct here, so the exchange gives a plain ascending order.
        exchangeOrder(*entries, order);
        return;
    }
    for (int i = 0; i < m_assets.GetCount(); ++i) {
        const CSisanData &a = *m_assets.GetAt(i);
        if (!IsAssetOnForm(a, form, sub))
            continue;
        Beppyou16Keys e;
        e.asset[size_t(sub)] = &a;
        entries->push_back(e);
        order.push_back(a.GetInt(SF_KYOUYOU_DATE));
    }
    exchangeOrder(*entries, order);
    // The entries have moved, so the keys are rebuilt from their present order before the second
    // pass. Merging both passes into one sort by group and date could change the printed order:
    // dates ascending with groups 2, 2, 1 end as third, second, first.
    for (size_t i = 0; i < entries->size(); ++i) {
        const CSisanData &a = *(*entries)[i].asset[size_t(sub)];
        if (byAccount) {
            order[i] = a.GetInt(SF_KANJOU_KAMOKU);
        } else {
            const CKamokuAttributeData *row = m_attributes.FindByKamoku(a.GetInt(SF_KANJOU_KAMOKU));
            order[i] = row ? row->Syurui : kBeppyou16NoGroup;
        }
    }
    exchangeOrder(*entries, order);
}

QString CBeppyou16Report::FileName(int form) const
{
    const Beppyou16FormDef &def = Beppyou16Form(form);
    // A fiscal period ending on 20220331 uses the earlier layout, one ending on 20220401 the later
    // one.
    return QString::fromLatin1(m_fiscalEnd < 20220401 ? def.fileBefore : def.fileFrom);
}

void CBeppyou16Report::PreparePages()
{
    ReadSession();
    // Reloading must come before the sublists are built, as their entries keep pointers to the
    // assets.
    if (reloadAssets)
        reloadAssets(options.interim);
    m_pages.clear();
    m_unnamed.clear();
    for (int f = 0; f < kBeppyou16FormCount; ++f) {
        QStringList &texts = m_texts[size_t(f)];
        texts.clear();
        m_formPages[size_t(f)].Free();
        if (!options.forms[size_t(f)])
            continue;
        const Beppyou16FormDef &def = Beppyou16Form(f);
        bool totals = f < 4 && options.totals[size_t(f)];
        bool byAccount = options.byAccount;
        if (f == 4)
            totals = false;
        // Form 5 is grouped by period whatever the options say, which fixes its mode at 2.
        if (f == 5) {
            totals = true;
            byAccount = false;
        }
        std::vector<std::vector<Beppyou16Keys>> subs(size_t(def.subLists));
        size_t n = 0;
        for (int s = 0; s < def.subLists; ++s) {
            buildSubList(f, s, totals, byAccount, &subs[size_t(s)]);
            // Sublists print side by side in the same columns, so the longest one decides the page
            // count.
            n = std::max(n, subs[size_t(s)].size());
        }
        const int R = def.columns;
        const int N = int(n) + (def.hasTotals ? 1 : 0);
        // Rounds up: with 5 columns, 10 entries and a totals column make 11, and (11 + 4) / 5
        // gives 3 pages. With no entries and no totals column the form gets no page.
        const int P = (N + R - 1) / R;
        for (int p = 0; p < P; ++p)
            m_pages.emplace_back(f, p);
        const int mode = (totals ? 2 : 0) + (byAccount ? 1 : 0);
        std::vector<double> values(size_t(def.slotCount)), sums(size_t(def.slotCount));
        for (int p = 0; p < P; ++p) {
            for (int c = 0; c < R; ++c) {
                const int i = p * R + c;
                for (int s = 0; s < def.subLists; ++s) {
                    const std::vector<Beppyou16Keys> &list = subs[size_t(s)];
                    const int ns = int(list.size());
                    std::fill(values.begin(), values.end(), 0.0);
                    std::fill(sums.begin(), sums.end(), 0.0);
                    if (i < ns) {
                        const Beppyou16Keys &keys = list[size_t(i)];
                        def.values(*this, values.data(), mode, keys);
                        if (totals)
                            SumGroupValues(sums.data(), f, mode, keys.key[size_t(s)]);
                        def.column(*this, mode, keys, values.data(), sums.data());
                    } else if (def.hasTotals && c == R - 1 && p == ns / R) {
                        // Totals go in the last column of page ns / R, which this sublist's
                        // entries never reach: with 5 columns, 7 entries put them on the second
                        // page and 10 on the third. Mode -1 applies no group filter.
                        SumGroupValues(sums.data(), f, -1, -1);
                        // Form 3 gives slots 0 to 14 to the first sublist and 15 to 19 to the
                        // second. The marker goes in the first slot of the half that the present
                        // sublist doesn't own.
                        if (f == 3) {
                            sums[0] = s == 0 ? 0 : kBeppyou16OtherPart;
                            sums[15] = s == 0 ? kBeppyou16OtherPart : 0;
                        }
                        def.totals(*this, mode, sums.data());
                    } else {
                        // Unused cells still need empty texts, because applyZeroForms finds a cell
                        // as column * slotCount + slot and a short column would shift all later
                        // ones.
                        const int count = f == 3 ? (s == 0 ? 15 : 5) : def.slotCount;
                        for (int k = 0; k < count; ++k)
                            texts.append(QString());
                    }
                }
            }
        }
        // Needs the texts of all the form's columns, so it runs after the page loop. Likewise
        // substituteEra edits the loaded layout and must follow Load.
        applyZeroForms(f);
        m_formPages[size_t(f)].Load(&m_context, AppData().m_strProgramDataDir + FileName(f));
        m_formPages[size_t(f)].SetCallback(&Beppyou16CellText);
        substituteEra(f);
    }
}

void CBeppyou16Report::applyZeroForms(int form)
{
    static const char *const kZero[6] = {"", "0", "0.000", "(0)", "(0.000)", "(0.00000)"};
    const Beppyou16FormDef &def = Beppyou16Form(form);
    QStringList &texts = m_texts[size_t(form)];
    const int C = def.slotCount;
    const int columns = int(texts.size()) / C;
    if (columns == 0)
        return;
    if (def.zeroForms) {
        // The final column is left out here and handled below. Only a text equal to the form its
        // slot's code selects is cleared; code 0 keeps everything.
        for (int col = 0; col < columns - 1; ++col) {
            for (int k = 0; k < C; ++k) {
                const int code = def.zeroForms[k];
                QString &t = texts[col * C + k];
                if (code >= 1 && code <= 5 && t == QLatin1String(kZero[code]))
                    t.clear();
            }
        }
    }
    // A zero in the final column stays only if another column shows something in that slot. This
    // relies on the pass above having already blanked the others' zeros.
    const int last = columns - 1;
    for (int k = 0; k < C; ++k) {
        QString &t = texts[last * C + k];
        if (t != QLatin1String("0"))
            continue;
        bool othersEmpty = true;
        for (int col = 0; col < last && othersEmpty; ++col)
            othersEmpty = texts[col * C + k].isEmpty();
        if (othersEmpty)
            t.clear();
    }
}

void CBeppyou16Report::substituteEra(int form)
{
    // The reference date: 1 April of the year the period covers.
    const int startYear = m_fiscalStart / 10000;
    const int april = startYear * 10000 + 401;
    // A period from 20130401 to 20140331 contains its 1 April and uses 20130401. One from 20131001
    // to 20140930 starts after it, so the end year's 20140401 is used.
    const int reference = m_fiscalStart <= april && m_fiscalEnd >= april ? april : m_fiscalEnd / 10000 * 10000 + 401;
    const QString year = KanjiNumeral(GetEraYearOfDate(reference));
    const QString era = GetEraNameOfDate(reference).left(1);
    // The loaded page is this report's own copy of the layout; its fixed
    // texts carry the edition's era year.
    FormLayoutData &layout = m_formPages[size_t(form)].Form();
    for (FormItem &item : layout.items) {
        if (item.type() != kFormText || !item.text.contains(QStringLiteral("二十三")))
            continue;
        // For a reference date of 20220401 the year becomes 四 and the era 令. The era character is
        // replaced only in texts that also hold the year, leaving it alone elsewhere.
        item.text.replace(QStringLiteral("二十三"), year);
        item.text.replace(QStringLiteral("平"), era);
    }
}

int CBeppyou16Report::PrintPageCount() const
{
    return PageCount() * std::max(1, options.copies);
}

// Copies come out as whole sets: with 3 pages and 2 copies, print page 5 maps to page 2. The
// minimum of 1 avoids a remainder by zero when there are no pages.
int CBeppyou16Report::PageOfPrintPage(int printPage) const
{
    const int n = std::max(1, PageCount());
    return (printPage - 1) % n + 1;
}

std::pair<int, int> CBeppyou16Report::CurrentFormPage() const
{
    // Page numbers start at 1, and one out of range yields form 0, page 0.
    if (m_nCurrentPage < 1 || m_nCurrentPage > PageCount())
        return {0, 0};
    return m_pages[size_t(m_nCurrentPage - 1)];
}

void CBeppyou16Report::DrawPage(QPainter *painter, int page)
{
    // Must be set before the form is looked up, since CurrentFormPage reads it.
    m_nCurrentPage = page;
    const int form = CurrentFormPage().first;
    m_formPages[size_t(form)].Draw(painter, this);
}
