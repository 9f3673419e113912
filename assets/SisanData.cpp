// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/SisanData.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include <QByteArray>
#include <QHashFunctions>

#include "session/AppData.h"
#include "assets/AssetEnums.h"
#include "assets/SisanDataList.h"
#include "assets/TVRXchgultbl.h"
#include "assets/TaiyounensuuData.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoErrorBox.h"

using Kind = CSisanData::FieldKind;

const QString CSisanData::kNullString = QStringLiteral("$NULLSTRING$");

namespace
{


using SisanDataLayout::canonical;

int textSlot(int field)
{
    const unsigned char slot = SisanDataLayout::kTextSlot[size_t(field)];
    return slot == SisanDataLayout::kNoSlot ? -1 : slot;
}

constexpr int chinpukaSlot(int field)
{
    return field == SF_FUTSUU_SYOUKYAKU_GENDOGAKU  ? 0
           : field == SF_TOUKI_SYOUKYAKU_GENDOGAKU ? 1
           : field == SF_TOUKI_SYOUKYAKUGAKU       ? 2
                                                   : -1;
}

bool validField(int field)
{
    return field >= 0 && field < CSisanData::kFieldCount;
}

// Fields whose stored amount the engine keeps floored and non-negative.
bool floorsOnSet(int field)
{
    return field == SF_SYOUKYAKU_KISO_KAGAKU || field == SF_SANSYUTSU_SYOUKYAKUGAKU ||
           field == SF_FUTSUU_SYOUKYAKU_GENDOGAKU;
}

} // namespace

double CSisanData::FloorToYenNonNegative(double amount)
{
    const double floored = std::floor(amount);
    return floored < 0 ? 0.0 : floored;
}

bool CSisanData::IsFlagStored(int field)
{
    return HasFieldFlag(field) && field != SF_TYUUKO_KEIKA_TSUKISUU && field != SF_SANNYUUGAKU_NOUGYOU;
}

CSisanData::CSisanData()
{
    Clear();
}

void CSisanData::Clear()
{
    m_pOwner = nullptr;
    m_nSeq = -1;
    m_nCheckCode = -1;
    m_bTyuukan = false;
    m_nTyuukanMonths = 0;
    m_nTyuukanMonthCount = 0;
    m_nFlag.fill(0);
    m_nValue.fill(0);
    m_dValue.fill(0.0);
    m_dChinpuka.fill(0.0);
    for (QString &s : m_strValue)
        s.clear();
    for (int f : {SF_SYUTOKU_DATE, SF_KYOUYOU_DATE, SF_GENSYOU_DATE, SF_UKEIRE_DATE, SF_KYOUYOU_KANOU_DATE,
                  SF_IDOU_DATE})
        m_nValue[size_t(f)] = -1;
    m_nValue[SF_SZEI_ZANZON_RITSU] = -1;
    m_nValue[SF_SHINKOKU_SHITYOUSON] = -1;
    m_nValue[SF_IDOU_SHITYOUSON] = -1;
    for (int f : {SF_ZENNEN_HYOUKAGAKU, SF_KOUJOGAKU_KASAN, SF_TOUNEN_HYOUKAGAKU, SF_TOKUREI_HYOUKAGAKU})
        m_dValue[size_t(f)] = kNotEntered;
    m_nPendingMotoCode = 0;
    m_nPendingDate = 0;
    m_nPendingReason = 0;
    m_nTeiritsuSyubetsu = int(TeiritsuSyubetsu::Rate250);
    noteChange();
}

bool CSisanData::InitNew(CSisanDataList *owner, int seq)
{
    Clear();
    m_pOwner = owner;
    m_pListChanges = owner ? &owner->m_nChanges : nullptr;
    noteChange();
    m_nSeq = seq;
    m_nValue[SF_HANKANHI] = 100;
    m_nValue[SF_SUURYOU] = 1;
    for (int f :
         {SF_SYURUI, SF_KOUZOU, SF_SAIMOKU, SF_SYOUKYAKU_HOUHOU, SF_JOBAIKYAKU_MOTO_CODE, SF_SAKI_SISAN_CODE,
          SF_UKEIRE_MOTO_CODE, SF_SIHONTEKI_SISYUTSU_MOTO_CODE, SF_IDOU_SAKI, SF_IDOU_MOTO, SF_ZANZON_RITSU})
        m_nValue[size_t(f)] = -1;

    // The sole proprietor's expense shares follow the company's business kind.
    const int businessKind = AppData().m_companyInfo.accountSystem;
    switch (businessKind) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 13:
    case 15:
    case 17:
    case 19:
        m_nValue[SF_WARIAI_EIGYOU] = 1000;
        break;
    case 3:
    case 5:
    case 14:
    case 18:
        m_nValue[SF_WARIAI_FUDOUSAN] = 1000;
        break;
    default:
        m_nValue[SF_WARIAI_NOUGYOU] = 1000;
        break;
    }
    const int kaji =
        1000 - m_nValue[SF_WARIAI_EIGYOU] - m_nValue[SF_WARIAI_FUDOUSAN] - m_nValue[SF_WARIAI_NOUGYOU];
    m_nValue[SF_WARIAI_KAJI] = kaji < 0 ? 0 : kaji;
    return true;
}

void CSisanData::CopyFrom(const CSisanData &src)
{
    m_pOwner = src.m_pOwner;
    m_nSeq = src.m_nSeq;
    m_nValue = src.m_nValue;
    m_dValue = src.m_dValue;
    m_dChinpuka = src.m_dChinpuka;
    m_strValue = src.m_strValue;
    m_nPendingMotoCode = src.m_nPendingMotoCode;
    m_nPendingDate = src.m_nPendingDate;
    m_nPendingReason = src.m_nPendingReason;
    // The flags of 0-84 and the 定率法種別 are the destination's own: the
    // dialog sets them from its cells after each copy.
    for (int f = SF_TANI; f <= SF_SANNYUUGAKU_NOUGYOU; ++f)
        m_nFlag[size_t(f)] = src.m_nFlag[size_t(f)];
    for (int f = SF_SHINKOKU_SHITYOUSON; f <= SF_TEKIYOU_GENSYOU; ++f)
        m_nFlag[size_t(f)] = src.m_nFlag[size_t(f)];
    noteChange();
}

void CSisanData::SetAmount(int field, double value)
{
    const Kind k = GetFieldKind(field);
    if (k != Kind::Amount && k != Kind::TwoAmount && k != Kind::TaxEval)
        return;
    m_dValue[size_t(canonical(field))] = floorsOnSet(field) ? FloorToYenNonNegative(value) : value;
    noteChange();
}

double CSisanData::GetChinpuka(int field) const
{
    const int slot = chinpukaSlot(field);
    return slot < 0 ? 0.0 : m_dChinpuka[size_t(slot)];
}

void CSisanData::SetChinpuka(int field, double value)
{
    const int slot = chinpukaSlot(field);
    if (slot >= 0) {
        m_dChinpuka[size_t(slot)] = floorsOnSet(field) ? FloorToYenNonNegative(value) : value;
        noteChange();
    }
}

QString CSisanData::GetText(int field) const
{
    const int slot = validField(field) ? textSlot(field) : -1;
    return slot < 0 ? QString() : m_strValue[size_t(slot)];
}

void CSisanData::SetText(int field, const QString &value)
{
    const int slot = validField(field) ? textSlot(field) : -1;
    if (slot >= 0) {
        m_strValue[size_t(slot)] = value;
        noteChange();
    }
}

// ---- Row format ------------------------------------------------------------

namespace
{

enum class Col : unsigned char { Seq, Text, Int, Rate, Amount, Chinpuka, Flag, Pending, Teiritsu, Zero };

struct ColumnDef {
    QString name;
    Col kind;
    int field;        // field number, or the pending slot (0 code, 1 date, 2 reason)
    bool nullRule;    // a Null reads as the default below (rows older than the column)
    double nullValue; // the default (0 for texts, which read empty)
    bool oldTax = false; // a column added with the tax evaluation (data1300-data1313)
    // Where a record keeps the value, in the array of its kind (the texts,
    // ints, amounts, 陳腐化 parts or flags); -1 for a field that keeps none,
    // which is written as 0 or as an empty text.
    int slot = -1;
};

// The columns of the row format in table order: every column of the asset
// tables but the one no version reads or writes.
std::vector<ColumnDef> buildColumns()
{
    // Columns numbered from here on came later: older rows hold Null there.
    constexpr int kLaterColumns = 1100;
    std::vector<ColumnDef> out;
    for (const SisanTableColumn &t : SisanTableColumns()) {
        const bool later = t.number >= kLaterColumns;
        const SisanFieldDef *d =
            t.field >= 0 && t.role != SisanColumnRole::Pending ? &g_SisanFieldDefs[t.field] : nullptr;
        switch (t.role) {
        case SisanColumnRole::Value: {
            Col kind = Col::Int;
            if (t.store == SisanColumnStore::Text)
                kind = Col::Text;
            else if (t.store == SisanColumnStore::Single)
                kind = Col::Rate;
            else if (t.store == SisanColumnStore::Double)
                kind = Col::Amount;
            out.push_back({t.name, kind, t.field, later, d->nullValue});
            break;
        }
        case SisanColumnRole::Part: out.push_back({t.name, Col::Chinpuka, t.field, later, 0}); break;
        case SisanColumnRole::Flag: out.push_back({t.name, Col::Flag, t.field, later, 0}); break;
        case SisanColumnRole::Seq: out.push_back({t.name, Col::Seq, 0, later, 0}); break;
        case SisanColumnRole::Pending: out.push_back({t.name, Col::Pending, t.field, later, 0}); break;
        case SisanColumnRole::Teiritsu:
            out.push_back({t.name, Col::Teiritsu, 0, true, double(TeiritsuSyubetsu::Rate250)});
            break;
        case SisanColumnRole::Marker: out.push_back({t.name, Col::Zero, 0, later, 0}); break;
        case SisanColumnRole::Unused: break;
        }
    }
    return out;
}

bool isOldTaxColumn(const QString &name)
{
    static const QString first = QStringLiteral("data1300"), last = QStringLiteral("data1313");
    return name.size() == 8 && name >= first && name <= last;
}

// The row format holds no more columns than this: a row's values are kept
// on the stack while it is read.
constexpr size_t kMostColumns = 320;
using RowValues = std::array<DaoRowValue, kMostColumns>;

const std::vector<ColumnDef> &columns()
{
    static const std::vector<ColumnDef> c = [] {
        std::vector<ColumnDef> out = buildColumns();
        auto slotOf = [](const std::array<unsigned char, CSisanData::kFieldCount> &table, int field) {
            return validField(field) && table[size_t(field)] != SisanDataLayout::kNoSlot ? int(table[size_t(field)])
                                                                                         : -1;
        };
        for (ColumnDef &def : out) {
            def.oldTax = isOldTaxColumn(def.name);
            switch (def.kind) {
            case Col::Text: def.slot = validField(def.field) ? textSlot(def.field) : -1; break;
            case Col::Int:
            case Col::Rate: def.slot = slotOf(SisanDataLayout::kIntSlot, def.field); break;
            case Col::Amount: def.slot = slotOf(SisanDataLayout::kAmountSlot, def.field); break;
            case Col::Chinpuka: def.slot = chinpukaSlot(def.field); break;
            case Col::Flag: def.slot = SisanDataLayout::hasFieldFlag(def.field) ? def.field : -1; break;
            default: break;
            }
        }
        if (out.size() > kMostColumns)
            qFatal("The asset row format has more columns than a row's values hold.");
        return out;
    }();
    return c;
}

// The row format as runs of neighbouring columns of one kind, with where a
// record keeps each column's value: a row is written run by run, without a
// choice to make for each column.
struct ColumnRun {
    Col kind;
    int first;
    int end;
};
struct RowPlan {
    std::vector<ColumnRun> runs;
    std::vector<int> places; // ColumnDef::slot of each column
};

const RowPlan &rowPlan()
{
    static const RowPlan plan = [] {
        RowPlan out;
        const auto &cols = columns();
        for (size_t i = 0; i < cols.size(); ++i) {
            out.places.push_back(cols[i].slot);
            if (out.runs.empty() || out.runs.back().kind != cols[i].kind)
                out.runs.push_back({cols[i].kind, int(i), int(i)});
            out.runs.back().end = int(i) + 1;
        }
        return out;
    }();
    return plan;
}

// Rates are stored as the single-precision float (rate + 1000). Rows of an
// older format hold the plain fraction (0.25 for 250); those are recognised
// by a value below 1000 in any of the three columns. The arithmetic is done
// in single precision, as the values were stored, so that 0.167f reads 167.
std::array<int, 3> decodeRates(const std::array<float, 3> &stored)
{
    const bool oldFormat = stored[0] < 1000.0f || stored[1] < 1000.0f || stored[2] < 1000.0f;
    std::array<int, 3> out{};
    for (size_t i = 0; i < 3; ++i) {
        volatile float v = oldFormat ? stored[i] * 1000.0f : stored[i] - 1000.0f;
        out[i] = int(std::trunc(float(v)));
    }
    return out;
}

// The kind each column of the row format is read and written as.
const QList<DaoRowKind> &rowKinds()
{
    static const QList<DaoRowKind> kinds = [] {
        QList<DaoRowKind> out;
        for (const ColumnDef &c : columns()) {
            switch (c.kind) {
            case Col::Text:
                out.append(DaoRowKind::Text);
                break;
            case Col::Rate:
            case Col::Amount:
            case Col::Chinpuka:
                out.append(DaoRowKind::Double);
                break;
            default:
                out.append(DaoRowKind::Int);
                break;
            }
        }
        return out;
    }();
    return kinds;
}

// A shape of the row format (RowShape): one field for each of its columns,
// each read and written as its kind.
void requireRowShape(const DaoRowShape &shape)
{
    if (size_t(shape.fields.size()) != columns().size() || shape.kinds != rowKinds())
        throw DaoException(DaoError::InvalidArgument, QStringLiteral("引数が無効です。"), QString());
}

} // namespace

namespace
{

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false; // each record its own block, watched as such
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

// Blocks of records, kept while any record lives; a dropped record's place
// is the next one made.
class RecordPool
{
public:
    void *take()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_free) {
            m_blocks.emplace_back(new Slot[kPerBlock]); // left unset: each is made in place
            Slot *block = m_blocks.back().get();
            for (size_t i = kPerBlock; i-- > 0;) {
                block[i].next = m_free;
                m_free = &block[i];
            }
        }
        Slot *slot = m_free;
        m_free = slot->next;
        ++m_live;
        return slot;
    }
    void give(void *p) noexcept
    {
        std::lock_guard<std::mutex> hold(m_lock);
        auto *slot = static_cast<Slot *>(p);
        slot->next = m_free;
        m_free = slot;
        if (--m_live == 0) {
            // No record left (the company closed): the memory goes back.
            m_blocks.clear();
            m_free = nullptr;
        }
    }

private:
    union Slot {
        Slot *next;
        alignas(CSisanData) unsigned char record[sizeof(CSisanData)];
    };
    static constexpr size_t kPerBlock = 256;
    std::mutex m_lock;
    std::vector<std::unique_ptr<Slot[]>> m_blocks;
    Slot *m_free = nullptr;
    size_t m_live = 0;
};

RecordPool &recordPool()
{
    static RecordPool *pool = new RecordPool; // outlives every static record
    return *pool;
}

} // namespace

void *CSisanData::operator new(std::size_t size)
{
    if (!kPooled || size != sizeof(CSisanData))
        return ::operator new(size);
    return recordPool().take();
}

void CSisanData::operator delete(void *p, std::size_t size) noexcept
{
    if (!p)
        return;
    if (!kPooled || size != sizeof(CSisanData))
        ::operator delete(p);
    else
        recordPool().give(p);
}

// Each column of the row this record is stored as, in the order of the
// row format, to sink: a recordset's record (DaoFieldWriter) or the row's
// fingerprint (DaoRowHash), each by its place in the row format.
template <class Sink>
void CSisanData::writeColumns(Sink &sink) const
{
    static const QString none;
    const auto &cols = columns();
    const RowPlan &plan = rowPlan();
    const int *places = plan.places.data();
    for (const ColumnRun &run : plan.runs) {
        switch (run.kind) {
        case Col::Seq:
            for (int i = run.first; i < run.end; ++i)
                sink.SetFieldInt(i, m_nSeq);
            break;
        case Col::Text:
            for (int i = run.first; i < run.end; ++i) {
                const QString &text = places[i] < 0 ? none : m_strValue[size_t(places[i])];
                sink.SetFieldText(i, text.isEmpty() ? kNullString : text);
            }
            break;
        case Col::Int:
            for (int i = run.first; i < run.end; ++i)
                sink.SetFieldInt(i, places[i] < 0 ? 0 : m_nValue[size_t(places[i])]);
            break;
        case Col::Rate:
            for (int i = run.first; i < run.end; ++i)
                sink.SetFieldDouble(i, double(float((places[i] < 0 ? 0 : m_nValue[size_t(places[i])]) + 1000.0)));
            break;
        case Col::Amount:
            for (int i = run.first; i < run.end; ++i)
                sink.SetFieldDouble(i, places[i] < 0 ? 0.0 : m_dValue[size_t(places[i])]);
            break;
        case Col::Chinpuka:
            for (int i = run.first; i < run.end; ++i)
                sink.SetFieldDouble(i, places[i] < 0 ? 0.0 : m_dChinpuka[size_t(places[i])]);
            break;
        case Col::Flag:
            for (int i = run.first; i < run.end; ++i)
                sink.SetFieldInt(i, places[i] < 0 ? 0 : m_nFlag[size_t(places[i])]);
            break;
        case Col::Pending:
            for (int i = run.first; i < run.end; ++i) {
                const int which = cols[size_t(i)].field;
                sink.SetFieldInt(i, which == 0 ? m_nPendingMotoCode : which == 1 ? m_nPendingDate : m_nPendingReason);
            }
            break;
        case Col::Teiritsu:
            for (int i = run.first; i < run.end; ++i)
                sink.SetFieldInt(i, m_nTeiritsuSyubetsu);
            break;
        case Col::Zero:
            for (int i = run.first; i < run.end; ++i)
                sink.SetFieldInt(i, 0);
            break;
        }
    }
}

CSisanData::RowDigest CSisanData::GetRowDigest() const
{
    DaoRowHash hash;
    writeColumns(hash);
    return hash.Digest();
}

DaoRowShape CSisanData::RowShape(const QList<int> &resolved)
{
    // Each column read as ReadRow reads it.
    return {resolved, rowKinds()};
}

QList<int> CSisanData::ResolveColumns(const DaoRecordset &rs)
{
    QList<int> out;
    out.reserve(qsizetype(columns().size()));
    for (const ColumnDef &c : columns())
        out.append(rs.GetFieldIndex(c.name));
    return out;
}

std::vector<int> CSisanData::UnwrittenColumns(const DaoRecordset &rs, const QList<int> &resolved)
{
    std::vector<bool> written(size_t(std::max(rs.GetFieldCount(), 0)), false);
    for (int idx : resolved)
        if (idx >= 0 && size_t(idx) < written.size())
            written[size_t(idx)] = true;
    std::vector<int> unwritten;
    for (size_t i = 0; i < written.size(); ++i)
        if (!written[i])
            unwritten.push_back(int(i));
    return unwritten;
}

void CSisanData::WriteRow(QString &error, DaoRecordset &rs, const QList<int> *resolved) const
{
    error.clear();
    try {
        QList<int> fields = resolved ? *resolved : QList<int>();
        if (!resolved)
            for (const ColumnDef &c : columns())
                fields.append(rs.GetFieldIndex(c.name));
        WriteRow(error, rs, RowShape(fields));
    } catch (const DaoException &e) {
        error = DaoErrorText(e);
    }
}

void CSisanData::WriteRow(QString &error, DaoRecordset &rs, const DaoRowShape &shape) const
{
    error.clear();
    try {
        requireRowShape(shape);
        DaoFieldWriter writer(rs, shape); // refuses a column the table lacks
        writeColumns(writer);
    } catch (const DaoException &e) {
        // A column the table lacks is told by its name.
        const qsizetype missing = shape.fields.indexOf(-1);
        error = DaoErrorText(missing < 0 ? e
                                         : DaoException(DaoError::ItemNotFound,
                                                        QStringLiteral("このコレクションにアイテムがありません。"),
                                                        columns()[size_t(missing)].name));
    }
}

void CSisanData::ReadRow(QString &error, const DaoRecordset &rs, const DaoRowShape &shape,
                         const CTVRXchgultbl *xchg1, const CTVRXchgultbl *xchg2, bool *oldRow, bool *oldTaxRow,
                         RowDigest *stored)
{
    error.clear();
    noteChange();
    try {
        requireRowShape(shape);
        const auto &cols = columns();
        // The whole row in one step, its fingerprint from the values as they
        // pass: the register is loaded whole, so no value goes through a
        // QVariant or a call of its own. A column the table lacks reads as
        // Null, as in a row written before it existed.
        RowValues values;
        DaoRowHash rowHash;
        rs.ReadFields(shape, values.data(), stored ? &rowHash : nullptr);
        std::array<float, 3> rates{};
        int rateIndex = 0;
        for (size_t i = 0; i < cols.size(); ++i) {
            const ColumnDef &c = cols[i];
            const DaoRowValue &v = values[i];
            const bool null = v.null;
            // Only the member of the column's kind is set, and only when not Null.
            const auto n = [&] { return null ? qint64(0) : v.i; };
            const auto x = [&] { return null ? 0.0 : v.d; };
            switch (c.kind) {
            case Col::Seq:
                m_nSeq = int(n());
                break;
            case Col::Text: {
                // The marker of an empty text is read as one, without a string made for it.
                static const QByteArray nullMarker = kNullString.toUtf8();
                QString &text = m_strValue[size_t(textSlot(c.field))];
                if (null || QByteArrayView(v.utf8, v.size) == QByteArrayView(nullMarker))
                    text.clear();
                else
                    text = QString::fromUtf8(v.utf8, v.size);
                break;
            }
            case Col::Int:
            case Col::Flag:
            case Col::Teiritsu: {
                const int value = null && c.nullRule ? int(c.nullValue) : int(n());
                if (c.kind == Col::Int)
                    m_nValue[size_t(c.field)] = value;
                else if (c.kind == Col::Flag)
                    m_nFlag[size_t(c.field)] = value;
                else
                    m_nTeiritsuSyubetsu = value;
                break;
            }
            case Col::Rate:
                rates[size_t(rateIndex++)] = float(x());
                break;
            case Col::Amount:
                m_dValue[size_t(c.field)] = null && c.nullRule ? c.nullValue : x();
                break;
            case Col::Chinpuka:
                if (const int slot = chinpukaSlot(c.field); slot >= 0)
                    m_dChinpuka[size_t(slot)] = x();
                break;
            case Col::Pending: {
                int pending = int(n());
                // 65535 in the date or reason is an unset value of older versions.
                if (c.field != 0 && pending == 65535)
                    pending = 0;
                (c.field == 0 ? m_nPendingMotoCode : c.field == 1 ? m_nPendingDate : m_nPendingReason) = pending;
                break;
            }
            case Col::Zero:
                if (null && oldRow)
                    *oldRow = true;
                break;
            }
            if (null && oldTaxRow && c.oldTax)
                *oldTaxRow = true;
        }
        if (stored)
            *stored = rowHash.Digest();
        const std::array<int, 3> decoded = decodeRates(rates);
        m_nValue[SF_SYOUKYAKU_RITSU] = decoded[0];
        m_nValue[SF_TEIRITSU_KAITEI_SYOUKYAKU_RITSU] = decoded[1];
        m_nValue[SF_KAITEI_SYOUKYAKU_RITSU] = decoded[2];
        convertKindCodes(error, xchg1, xchg2);
    } catch (const DaoException &e) {
        error = DaoErrorText(e);
    }
}

// Codes of an older useful-life table are carried into the version in force
// for the open company's fiscal year, through both conversion tables when
// the code is two versions behind.
void CSisanData::convertKindCodes(QString &error, const CTVRXchgultbl *xchg1, const CTVRXchgultbl *xchg2)
{
    const CompanyInfo &company = AppData().m_companyInfo;
    const int target = CTaiyounensuuData::VersionForFiscalStart(company.periodStart, company.isKojin());
    auto usable = [](const CTVRXchgultbl *t) { return t && t->IsLoaded(); };
    for (int field : {SF_SYURUI, SF_KOUZOU, SF_SAIMOKU}) {
        int code = m_nValue[size_t(field)];
        if (code == -1)
            continue;
        const int version = KindCodeVersion(code);
        const bool needs1 = target >= 1 && version == 0;
        const bool needs2 = target == 2 && (version == 0 || version == 1);
        // Without its table a code cannot be carried over; dropping it would
        // lose the asset's kind, so the read fails instead.
        if ((needs1 && !usable(xchg1)) || (needs2 && !usable(xchg2))) {
            error = QStringLiteral("耐用年数の変換表 %1 を読み込めません。")
                        .arg(needs1 && !usable(xchg1) ? QStringLiteral("xchgultbl00000001.bin")
                                                      : QStringLiteral("xchgultbl00000002.bin"));
            return;
        }
        if (needs1)
            code = xchg1->Convert(code);
        if (needs2 && code != -1)
            code = xchg2->Convert(code);
        m_nValue[size_t(field)] = code;
    }
}
