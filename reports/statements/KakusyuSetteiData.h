// SPDX-License-Identifier: GPL-3.0-or-later
// The company's report and screen options, kept in the company file (table
// 各種設定_v0, one row, one Long column per option) so that they travel with
// it. Each screen holds its own copy, loads it when created and saves it
// whole when one of its options changes.
#pragma once

#include "platform/dao/DaoLoadCheck.h"

#include <array>

#include <QString>

class CKakusyuSetteiData {
public:
    static const QString kTable; // 各種設定_v0
    // Slot 0 (m_nValue[0]) is never stored; slots 1..48 are the option
    // slots 0..47 (slot 14 has no column).
    static constexpr int kSlotCount = 48;

    enum Slot {
        ZougenChk0 = 0, ZougenChk1, ZougenRad0, ZougenCmb0, ZougenEdt0, ZougenEdt1, ZougenEdt2, ZougenEdt3,
        ZougenEdt4, ZougenEdt5, ZougenChk2, ZougenChk3, ZougenChk4, FlagKojinZokusei, NoColumn14, KakuninZeroDsp,
        OutputMeisaiCheck1, OutputMeisaiCheck2, OutputMeisaiCheck3, OutputMeisaiCheck4, OutputMeisaiCheck5,
        OutputMeisaiCheck6, OutputMeisaiYousiki, OutputMeisaiSyuukei, OutputMeisaiJunjo, OutputMeisaiKikan,
        OutputMeisaiSyubetsu, OutputMeisaiBumon, OutputMeisaiHouhou, SZeiShinSeleSTSUID,
        SZeiPrintCheck0, SZeiPrintCheck00, SZeiPrintCheck01, SZeiPrintCheck02,
        SZeiPrintCheck1, SZeiPrintCheck10, SZeiPrintCheck11, SZeiPrintCheck12,
        SZeiPrintCheck2, SZeiPrintCheck20, SZeiPrintCheck21, SZeiPrintCheck22,
        TVRSiwakeradio, TVRSiwakesmon, TVRSiwakeemon, TVRSiwakeyear, TVRSiwakemonth, TVRSiwakeday
    };

    CKakusyuSetteiData() { Reset(); }
    ~CKakusyuSetteiData() { Reset(); }

    // Every value -1 (unset).
    void Reset();
    // Adds the columns the file lacks (empty path: the open company); the
    // open runs it once. Does nothing on a read-only session: its file is
    // not to be altered.
    void EnsureFields(const QString &path = QString());
    // true on success, also when the table has no row (every slot -1 then).
    // Only reads the file: a column it lacks loads as Null.
    bool Load();
    // Replaces the table's row by this record in one transaction: a failed
    // save leaves the stored row as it was. A read-only session saves
    // nothing and says so.
    bool Save(const QString &path = QString());

    int Get(int slot) const { return unsigned(slot) < unsigned(kSlotCount) ? m_nValue[size_t(slot) + 1] : -1; }
    void Set(int slot, int value)
    {
        if (unsigned(slot) < unsigned(kSlotCount))
            m_nValue[size_t(slot) + 1] = value;
    }
    // The unstored first integer.
    int GetUnstored() const { return m_nValue[0]; }

    // Column name of a slot; empty for slot 14 and outside 0..47.
    static QString ColumnName(int slot);
    // The value a slot takes when its column is Null.
    static int NullDefault(int slot);

private:
    std::array<int, kSlotCount + 1> m_nValue{};
    DaoLoadCheck m_load; // a save after a failed Load is refused
};
