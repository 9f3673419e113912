// SPDX-License-Identifier: GPL-3.0-or-later
// The printable rows shared by the list-style statements (detail statement,
// monthly table, forecast, increase/decrease detail): a cell keeps its text,
// its alignment and the amount it was formatted from, so totals are summed
// from the amounts and never parsed back from texts. A row list owns its
// rows; the meaning of a row's kind and flags belongs to each statement.
#pragma once

#include <vector>

#include <QString>

#include "session/PtrVector.h"

class CSisanData;

class CTVROutputMeisaiCell {
public:
    virtual ~CTVROutputMeisaiCell();

    QString m_strText;
    int m_nData = 0;
    int m_nAlign = 0; // 0 left, 1 centre, 2 right
    double m_dAmount = 0.0;
};

// What every row has; rows of both sizes are deleted through it.
class CTVROutputMeisaiRow {
public:
    virtual ~CTVROutputMeisaiRow() = default;

    int m_nKind = -1; // -1 none; each statement defines its kinds
    unsigned int m_nFlags = 0;
    void *m_pSource = nullptr; // the asset of an asset row, else a small key
};

class CTVROutputMeisaiRec : public CTVROutputMeisaiRow {
public:
    static constexpr int kCellCount = 40;

    CTVROutputMeisaiCell m_Cells[kCellCount];
};

// The wide row of the forecast.
class CTVROutputMeisaiRecL : public CTVROutputMeisaiRow {
public:
    static constexpr int kCellCount = 260;

    // Copies every cell (text, data, alignment, amount); kind, flags and
    // source stay.
    void CopyCells(const CTVROutputMeisaiRecL &src);

    CTVROutputMeisaiCell m_Cells[kCellCount];
};

class CTVROutputMeisaiList {
public:
    CTVROutputMeisaiList();
    virtual ~CTVROutputMeisaiList();
    CTVROutputMeisaiList(const CTVROutputMeisaiList &) = delete;
    CTVROutputMeisaiList &operator=(const CTVROutputMeisaiList &) = delete;

    // index -1 appends; 0..count inserts before that position.
    CTVROutputMeisaiRec *AddRec(int index, int kind, void *source, unsigned int flags);
    CTVROutputMeisaiRecL *AddRecL(int index, int kind, void *source, unsigned int flags);
    // The row at index, or null outside 0..count-1. A list keeps to one row
    // size; the caller knows which.
    CTVROutputMeisaiRow *GetAt(int index) const { return static_cast<CTVROutputMeisaiRow *>(m_rows.GetAt(index)); }
    CTVROutputMeisaiRec *GetRec(int index) const { return static_cast<CTVROutputMeisaiRec *>(GetAt(index)); }
    CTVROutputMeisaiRecL *GetRecL(int index) const { return static_cast<CTVROutputMeisaiRecL *>(GetAt(index)); }
    int GetCount() const { return m_rows.GetCount(); }
    // Deletes the row when it is in this list; any other pointer changes
    // nothing.
    void RemoveRec(const void *row);
    void RemoveAll();
    // The pointer vector, for reordering with CPtrVector::Move.
    CPtrVector &Rows() { return m_rows; }

private:
    template <class Row> Row *insert(int index, int kind, void *source, unsigned int flags);

    CPtrVector m_rows; // of CTVROutputMeisaiRow*
    // Rows of the last RemoveAll, emptied, for the next build: a statement
    // of 10,000 assets rebuilds about 20 MB of rows each time, a forecast
    // (wide rows) over 100 MB.
    std::vector<CTVROutputMeisaiRec *> m_spare;
    std::vector<CTVROutputMeisaiRecL *> m_spareL;
};

// The forecast's list of wide rows: the same list.
class CTVROutputMeisaiListL : public CTVROutputMeisaiList {
};

// A percentage kept in tenths of a percent: 12 → "1.2%".
QString FormatRateTenth(int n);

// The report's method label index 0-15 of an asset.
int GetSyoukyakuHouhouIndex(const CSisanData &asset);
// The short (print) or long (export) label; "ERR0" below 0, "ERR1" from 16.
QString GetSyoukyakuHouhouLabel(int index, bool bShort);
