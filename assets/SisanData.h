// SPDX-License-Identifier: GPL-3.0-or-later
// One fixed asset: 139 numbered fields (0-113 the depreciation tabs, 114-138
// the depreciable-asset tax tab) with manual-input flags, and one row of the
// asset tables 償却資産 / 過去償却資産.
//
// Value kinds: dates yyyymmdd (-1 none), rates in thousandths, amounts as
// whole-yen doubles, shares in percent or tenths of a percent, codes (-1
// none), texts, and tax evaluation amounts whose 0.5 means "not entered".
// Fields 39/73, 57/66 and 106/107 are one value each. Fields 63, 67 and 68
// also hold a 陳腐化償却額 part. The setters of 59, 60 and both parts of 63
// floor to the yen and keep the amount at 0 or above.
#pragma once

#include <array>

#include <QList>
#include <QString>

#include "assets/SisanFieldDefs.h"
#include "platform/dao/DaoRowHash.h"

class CSisanDataList;
class CTVRXchgultbl;
class DaoRecordset;

class CSisanData {
public:
    static constexpr int kFieldCount = 139;
    // A tax evaluation amount with this value was not entered.
    static constexpr double kNotEntered = 0.5;
    // Text columns cannot hold an empty string; this marker stands for one.
    static const QString kNullString;

    // The value kinds of the field table (assets/SisanFieldDefs.h).
    using FieldKind = SisanValueKind;
    static inline FieldKind GetFieldKind(int field);
    static inline bool HasFieldFlag(int field);
    // The manual flag of this field is kept in memory only (84, 105).
    static bool IsFlagStored(int field);

    CSisanData();
    ~CSisanData() = default;
    CSisanData(const CSisanData &) = delete;
    CSisanData &operator=(const CSisanData &) = delete;

    // A register makes and drops its records by the ten thousand: they come
    // from blocks of records of their own, which a load fills without a
    // search of the heap for each.
    static void *operator new(std::size_t size);
    static void operator delete(void *p, std::size_t size) noexcept;

    void Clear();
    bool InitNew(CSisanDataList *owner, int seq);
    void CopyFrom(const CSisanData &src);

    // Field values. A getter of another kind reads 0 / ""; a setter of
    // another kind does nothing.
    // (Defined below the class: the engine reads them thousands of times
    // per asset, so they are inline over tables built at compile time.)
    inline int GetInt(int field) const;
    inline void SetInt(int field, int value);
    inline double GetAmount(int field) const;
    void SetAmount(int field, double value);
    double GetChinpuka(int field) const; // 陳腐化償却額 part of 63, 67, 68
    void SetChinpuka(int field, double value);
    QString GetText(int field) const;
    void SetText(int field, const QString &value);

    inline void SetFieldFlag(int field, int value);
    inline int GetFieldFlag(int field) const;

    CSisanDataList *GetOwner() const { return m_pOwner; }
    void SetOwner(CSisanDataList *owner) { m_pOwner = owner; }
    int GetSeq() const { return m_nSeq; }
    void SetSeq(int seq) { m_nSeq = seq; }
    int GetCheckCode() const { return m_nCheckCode; }
    void SetCheckCode(int code) { m_nCheckCode = code; }
    int GetTeiritsuSyubetsu() const { return m_nTeiritsuSyubetsu; }
    void SetTeiritsuSyubetsu(int kind)
    {
        m_nTeiritsuSyubetsu = kind;
        noteChange();
    }

    // The disposal waiting to be committed into fields 37, 38 and 36.
    int m_nPendingMotoCode = 0;
    int m_nPendingDate = 0;
    int m_nPendingReason = 0;

    // Interim recomputation state (never stored).
    bool m_bTyuukan = false;
    int m_nTyuukanMonths = 0;
    int m_nTyuukanMonthCount = 0;

    // The row format. columns: the recordset's ordinals of the row format's
    // columns (ResolveColumns), or null to look them up by name.
    static QList<int> ResolveColumns(const DaoRecordset &rs);
    // The columns of rs's table WriteRow does not set (resolved: its
    // ResolveColumns).
    static std::vector<int> UnwrittenColumns(const DaoRecordset &rs, const QList<int> &resolved);
    void WriteRow(QString &error, DaoRecordset &rs, const QList<int> *columns = nullptr) const;
    // The same over RowShape(columns), made once for the rows of a save.
    void WriteRow(QString &error, DaoRecordset &rs, const DaoRowShape &shape) const;
    // xchg1/xchg2 carry kind codes of older useful-life tables into the
    // version in force for the open company; a needed table that is null
    // or not loaded is an error (codes are never dropped for want of it).
    // stored, when given, receives the row's fingerprint (below) from the
    // values as they are read.
    using RowDigest = DaoRowDigest;
    // shape: RowShape(ResolveColumns(rs)), made once for the rows of a load.
    void ReadRow(QString &error, const DaoRecordset &rs, const DaoRowShape &shape, const CTVRXchgultbl *xchg1,
                 const CTVRXchgultbl *xchg2, bool *oldRow, bool *oldTaxRow, RowDigest *stored = nullptr);

    // A fingerprint of one row of the row format (platform/dao/DaoRowHash.h):
    // two rows have the same one only when every column holds the same
    // value. GetRowDigest: the row WriteRow writes for this record; ReadRow:
    // the row as the table holds it (a row WriteRow wrote has the record's
    // fingerprint). RowShape: the columns it covers and how each is read,
    // for a recordset's resolved columns, to check a row before writing it.
    RowDigest GetRowDigest() const;
    static DaoRowShape RowShape(const QList<int> &columns);

    // Moves on with every value or flag set in this record of a list (a
    // list's record only): what was shown of it is out of date when its
    // stamp has moved.
    unsigned long long GetChangeStamp() const { return m_nChangeStamp; }

    // Statutory rounding of the stored amounts 59, 60 and 63: down to the
    // yen, never below 0.
    static double FloorToYenNonNegative(double amount);

    // Engine: recalculation after a change, the formulas' classification,
    // interim recomputation, disposal, check code, replay and roll-forward
    // (assets/SisanRecalc.cpp and the other Sisan*.cpp engine sources).
    bool RecalcAfterChange(int field, class CKamokuAttributeList *attributes, class CTaiyounensuuData *lifeData);
    bool CalcTyuukoTaiyounensuu(CKamokuAttributeList *attributes, CTaiyounensuuData *lifeData);
    // Method code x 3 + 0 current rules, 1 old rules, 2 old rules at the 5% limit.
    int GetMethodClass() const;
    // The date that puts the method under the old rules or the current
    // ones (on or before 2007-03-31, for a lease 2008-03-31): 取得年月日,
    // for a corporation and a sole proprietor alike, whenever the asset was
    // first used. 法人税法施行令 第48条 and 第48条の2 and the rate tables of
    // 減価償却資産の耐用年数等に関する省令 go by the acquisition
    // (別表第七 「平成十九年三月三十一日以前に取得をされた減価償却資産」,
    // 別表第八 「平成十九年四月一日以後に取得をされた」), as 所得税法施行令
    // 第120条 and 第120条の2 do for a sole proprietor.
    int GetMethodRuleDate() const;
    // 0-15: the case of the interim formulas and the reports.
    int GetCalcCategory() const;
    // The method's index of the reports (0-16), -1 for an unknown method.
    int GetMethodIndex() const;
    // 償却保証額: 取得価額 x the 保証率 of the life / 100000, not rounded.
    double GetSyoukyakuHosyougaku() const;
    // 保証率 of the asset's life and 定率法種別 in 1/100000; 0 outside 2-100.
    int GetHosyouRitsu() const;
    // 調整前償却額: 償却率 x 償却基礎価額 / 1000, not rounded.
    double GetTyouseimaeSyoukyakugaku() const;
    // 定率法 whose 償却率 x 償却基礎価額 falls under the guarantee amount.
    bool UsesKaiteiRate() const;
    bool RecalcForInterim(CKamokuAttributeList *attributes, CTaiyounensuuData *lifeData);
    int GetInterimRate() const;
    void ApplyDisposal(CKamokuAttributeList *attributes, CTaiyounensuuData *lifeData);
    CSisanData *SplitByQuantity(CKamokuAttributeList *attributes, CTaiyounensuuData *lifeData, bool keepPending,
                                bool split, int disposalDate, int disposalReason, bool depreciateInDisposalYear,
                                int quantityBefore, int quantityDisposed, double saleAmount);
    // 0 for a consistent asset, else the first failed check's code
    // (GetCheckCode reads the code the list stored last).
    int ComputeCheckCode() const;
    double ReplayFromAcquisition(int referenceDate, CKamokuAttributeList *attributes,
                                 CTaiyounensuuData *lifeData) const;
    void ResetTaxEvaluation();
    static void RollForward(const CSisanData *src, CSisanData *dst, CKamokuAttributeList *attributes,
                            CTaiyounensuuData *lifeData, int start, int end);
    // The 備考 RollForward gives the next year's copy of src: its own, and
    // for an asset disposed of on site (有姿除却) the day of the disposal
    // added on a line of its own.
    static QString CarriedRemarks(const CSisanData &src);

private:
    template <class Sink>
    void writeColumns(Sink &sink) const;
    void convertKindCodes(QString &error, const CTVRXchgultbl *xchg1, const CTVRXchgultbl *xchg2);
    // A value or manual flag was set: the change count of the list that
    // keeps the record moves on (see CSisanDataList::GetChangeCount).
    void noteChange()
    {
        if (m_pListChanges)
            m_nChangeStamp = ++*m_pListChanges;
    }

    // The change count of the list that made the record (InitNew with an
    // owner); a copy does not take it.
    unsigned long long *m_pListChanges = nullptr;
    unsigned long long m_nChangeStamp = 0;
    CSisanDataList *m_pOwner = nullptr;
    int m_nSeq = -1;
    int m_nCheckCode = -1;
    int m_nTeiritsuSyubetsu = 250;
    // Set by Clear(), which every constructor runs: a register's load makes
    // its records by the ten thousand and fills them once.
    std::array<int, kFieldCount> m_nValue;
    std::array<double, kFieldCount> m_dValue;
    std::array<double, 3> m_dChinpuka;
    std::array<QString, 12> m_strValue; // by SisanDataLayout::kTextSlot
    std::array<int, kFieldCount> m_nFlag;
};

// The elapsed-months value (field 84) that stands for "the whole legal life
// has passed".
constexpr int kTyuukoWholeLifeElapsed = 99999999;

// The used-asset life (耐用年数省令 第3条, 簡便法) from the legal life, the
// elapsed months (kTyuukoWholeLifeElapsed: all of it), the cost, the capital
// expenditure flag (non-zero: there was one), its amount and the cost of a
// new asset. 0 for a legal life of 0 or less or of 9999 (never
// depreciated); otherwise at least 2 once months have passed. The engine's
// estimate of field 16 and the used-asset life dialog both use it.
double EstimateTyuukoTaiyounensuu(double legalLife, double elapsedMonths, double cost, double capexFlag,
                                  double capex, double newCost);

namespace SisanDataLayout
{

using Kind = CSisanData::FieldKind;
constexpr int kFieldCount = CSisanData::kFieldCount;
// No storage slot of this kind for the field.
constexpr unsigned char kNoSlot = 255;

// Kind of every field, by field number, from the field table.
extern const std::array<Kind, kFieldCount> kFieldKinds;

// Fields that show another field's value.
constexpr int canonical(int field)
{
    switch (field) {
    case SF_JOBAIKYAKU_BAIKYAKU_KINGAKU:
        return SF_BAIKYAKU_KINGAKU;
    case SF_GENDO_ZENKI_KURIKOSI_FUSOKUGAKU:
        return SF_ZENKI_KURIKOSI_FUSOKUGAKU;
    case SF_KEIHI_KUBUN_SEIZOU_GENKA:
        return SF_KEIHI_KUBUN_HANKANHI;
    default:
        return field;
    }
}

// Per field, the slot of its int value (kinds Int, Date and Rate), of its
// amount (Amount, TwoAmount and TaxEval) or of its text, kNoSlot for a
// field of another kind.
extern const std::array<unsigned char, kFieldCount> kIntSlot;
extern const std::array<unsigned char, kFieldCount> kAmountSlot;
extern const std::array<unsigned char, kFieldCount> kTextSlot;
constexpr int kTextCount = 12;

constexpr bool hasFieldFlag(int field)
{
    return (field >= 0 && field <= SF_TYUUKO_KEIKA_TSUKISUU) ||
           (field >= SF_TANI && field <= SF_SANNYUUGAKU_NOUGYOU) ||
           (field >= SF_SHINKOKU_SHITYOUSON && field <= SF_TEKIYOU_GENSYOU);
}

} // namespace SisanDataLayout

inline CSisanData::FieldKind CSisanData::GetFieldKind(int field)
{
    return unsigned(field) < unsigned(kFieldCount) ? SisanDataLayout::kFieldKinds[size_t(field)] : FieldKind::None;
}

inline bool CSisanData::HasFieldFlag(int field)
{
    return SisanDataLayout::hasFieldFlag(field);
}

inline int CSisanData::GetInt(int field) const
{
    if (unsigned(field) >= unsigned(kFieldCount))
        return 0;
    const unsigned char slot = SisanDataLayout::kIntSlot[size_t(field)];
    return slot == SisanDataLayout::kNoSlot ? 0 : m_nValue[slot];
}

inline void CSisanData::SetInt(int field, int value)
{
    if (unsigned(field) >= unsigned(kFieldCount))
        return;
    const unsigned char slot = SisanDataLayout::kIntSlot[size_t(field)];
    if (slot != SisanDataLayout::kNoSlot) {
        m_nValue[slot] = value;
        noteChange();
    }
}

inline double CSisanData::GetAmount(int field) const
{
    if (unsigned(field) >= unsigned(kFieldCount))
        return 0.0;
    const unsigned char slot = SisanDataLayout::kAmountSlot[size_t(field)];
    return slot == SisanDataLayout::kNoSlot ? 0.0 : m_dValue[slot];
}

inline void CSisanData::SetFieldFlag(int field, int value)
{
    if (SisanDataLayout::hasFieldFlag(field)) {
        m_nFlag[size_t(field)] = value;
        noteChange();
    }
}

inline int CSisanData::GetFieldFlag(int field) const
{
    return SisanDataLayout::hasFieldFlag(field) ? m_nFlag[size_t(field)] : 0;
}
