// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/statements/OutputMeisai.h"

#include <array>
#include <type_traits>

#include "assets/SisanData.h"

// Keeps the rows of list-style statements and gives an asset's depreciation method an index and a
// label. Adding a row first reuses one that RemoveAll put aside and allocates only when none is
// left; the list owns both the rows in use and the spare ones. The method index is worked out from
// the stored method, the rule date and, for one method, the rate kind. It then selects the label
// from a short or a long table, so both tables must stay in index order.
CTVROutputMeisaiCell::~CTVROutputMeisaiCell()
{
    m_strText.clear();
    m_nData = 0;
    m_nAlign = 0;
    m_dAmount = 0.0;
}

void CTVROutputMeisaiRecL::CopyCells(const CTVROutputMeisaiRecL &src)
{
    for (int i = 0; i < kCellCount; ++i) {
        m_Cells[i].m_strText = src.m_Cells[i].m_strText;
        m_Cells[i].m_nData = src.m_Cells[i].m_nData;
        m_Cells[i].m_nAlign = src.m_Cells[i].m_nAlign;
        m_Cells[i].m_dAmount = src.m_Cells[i].m_dAmount;
    }
}

CTVROutputMeisaiList::CTVROutputMeisaiList()
{
    m_rows.growBy = 1024;
}

CTVROutputMeisaiList::~CTVROutputMeisaiList()
{
    // Must come before the loops: it moves the rows in use to the spare lists, which are then
    // deleted.
    RemoveAll();
    for (CTVROutputMeisaiRec *row : m_spare)
        delete row;
    for (CTVROutputMeisaiRecL *row : m_spareL)
        delete row;
}

template <class Row> Row *CTVROutputMeisaiList::insert(int index, int kind, void *source, unsigned int flags)
{
    Row *row = nullptr;
    std::vector<Row *> &spare = [this]() -> std::vector<Row *> & {
        if constexpr (std::is_same_v<Row, CTVROutputMeisaiRec>)
            return m_spare;
        else
            return m_spareL;
    }();
    if (!spare.empty()) {
        // Emptied here, not when it was put aside: each old text is freed
        // just before new ones are made, which reuse its memory.
        static const Row kNew;
        row = spare.back();
        spare.pop_back();
        *row = kNew;
    }
    if (!row)
        row = new Row;
    row->m_nKind = kind;
    row->m_pSource = source;
    row->m_nFlags = flags;
    // Converted to the base class before it is stored as void*, because GetAt casts the stored
    // pointer back to exactly that type.
    CTVROutputMeisaiRow *base = row;
    const int at = index < 0 ? m_rows.Add(base) : m_rows.InsertAt(index, base);
    // If the vector refuses the position, the row is freed and the caller gets null.
    if (at < 0) {
        delete row;
        return nullptr;
    }
    return row;
}

CTVROutputMeisaiRec *CTVROutputMeisaiList::AddRec(int index, int kind, void *source, unsigned int flags)
{
    return insert<CTVROutputMeisaiRec>(index, kind, source, flags);
}

CTVROutputMeisaiRecL *CTVROutputMeisaiList::AddRecL(int index, int kind, void *source, unsigned int flags)
{
    return insert<CTVROutputMeisaiRecL>(index, kind, source, flags);
}

void CTVROutputMeisaiList::RemoveRec(const void *row)
{
    if (!row)
        return;
    for (int i = 0; i < m_rows.GetCount(); ++i) {
        // The pointer is only compared until a match is found. The matching row is deleted at
        // once, not put aside for reuse.
        if (m_rows.GetAt(i) == row) {
            delete static_cast<CTVROutputMeisaiRow *>(m_rows.RemoveAt(i));
            return;
        }
    }
}

void CTVROutputMeisaiList::RemoveAll()
{
    for (int i = 0; i < m_rows.GetCount(); ++i) {
        auto *row = static_cast<CTVROutputMeisaiRow *>(m_rows.GetAt(i));
        // A kept row is made as new (every cell empty, no kind or source)
        // when it is taken again.
        if (auto *rec = dynamic_cast<CTVROutputMeisaiRec *>(row)) {
            m_spare.push_back(rec);
        } else if (auto *wide = dynamic_cast<CTVROutputMeisaiRecL *>(row)) {
            m_spareL.push_back(wide);
        } else {
            delete row;
        }
    }
    // Empties the vector without freeing anything, as the spare lists now own the rows. A pointer
    // still held to such a row will see it refilled by a later add.
    m_rows.SetSize(0);
}

QString FormatRateTenth(int n)
{
    // Integer arithmetic, so nothing is rounded: 5 gives "0.5%" and 125 gives "12.5%".
    return QString::asprintf("%d.%d%%", n / 10, n % 10);
}

namespace {

// Old rules: in service on or before 31 March 2007 (-1, not set, counts as old).
constexpr int kLastOldServiceDate = 20070331;
// Leases change over a year later: a date of 20071001 is new for methods 1 to 3 but still old for
// method 5.
constexpr int kLastOldLeaseServiceDate = 20080331;

const std::array<QString, 16> &shortNames()
{
    // Indexes 8 and 14 share a short name, so a short label cannot be traced back to its index;
    // the long names all differ.
    static const std::array<QString, 16> names = {
        QStringLiteral("非償却"),  QStringLiteral("旧定額"), QStringLiteral("定額法"), QStringLiteral("旧定率"),
        QStringLiteral("250定率"), QStringLiteral("200定率"), QStringLiteral("旧営定"), QStringLiteral("営定額"),
        QStringLiteral("任意"),    QStringLiteral("旧ﾘｰｽ"),  QStringLiteral("リース"), QStringLiteral("一括"),
        QStringLiteral("額～率"),  QStringLiteral("少額特"), QStringLiteral("任意"),   QStringLiteral("均等")};
    return names;
}

const std::array<QString, 16> &longNames()
{
    static const std::array<QString, 16> names = {
        QStringLiteral("非償却"),           QStringLiteral("旧定額法"),         QStringLiteral("定額法"),
        QStringLiteral("旧定率法"),         QStringLiteral("250定率法"),        QStringLiteral("200定率"),
        QStringLiteral("旧営業権定額法"),   QStringLiteral("営業権定額法"),     QStringLiteral("任意償却"),
        QStringLiteral("旧国外リース定額法"), QStringLiteral("リース期間定額法"), QStringLiteral("一括償却"),
        QStringLiteral("定額法から定率法"), QStringLiteral("少額特例償却"),     QStringLiteral("繰延（任意償却）"),
        QStringLiteral("繰延（均等償却）")};
    return names;
}

} // namespace

// The index is not the stored method code: code 8 becomes 13, and codes outside 1 to 10 become 0.
// Code 2 with a rule date of 20120401 gives 5 if the rate kind is 200, else 4; with an old date it
// gives 3 and the rate kind is not asked for.
int GetSyoukyakuHouhouIndex(const CSisanData &asset)
{
    const int service = asset.GetMethodRuleDate();
    const bool old = service == -1 || service <= kLastOldServiceDate;
    switch (asset.GetInt(SF_SYOUKYAKU_HOUHOU)) {
    case 1: return old ? 1 : 2;
    case 2: return old ? 3 : asset.GetTeiritsuSyubetsu() == 200 ? 5 : 4;
    case 3: return old ? 6 : 7;
    case 4: return 8;
    case 5: return service == -1 || service <= kLastOldLeaseServiceDate ? 9 : 10;
    case 6: return 11;
    case 7: return 12;
    case 8: return 13;
    case 9: return 14;
    case 10: return 15;
    default: return 0;
    }
}

QString GetSyoukyakuHouhouLabel(int index, bool bShort)
{
    // Checked before the lookup, since a negative index cast to size_t would become a huge
    // position.
    if (index < 0)
        return QStringLiteral("ERR0");
    if (index >= 16)
        return QStringLiteral("ERR1");
    return bShort ? shortNames()[size_t(index)] : longNames()[size_t(index)];
}
