// SPDX-License-Identifier: GPL-3.0-or-later
// The journal-entry settings for fixed assets: one row of general values
// (仕訳設定2_v1) and one row of account codes per account (仕訳設定_v2),
// loaded from and saved to a company file given by its base path. A save
// replaces both tables in one transaction; a failure leaves both as they
// were.
#pragma once

#include <array>
#include <vector>

#include <QString>

#include "platform/dao/DaoLoadCheck.h"

class CSiwakeSetteiData;
class DaoDatabase;

struct SiwakeSetteiRow {
    CSiwakeSetteiData *owner = nullptr;
    int code = -1;
    std::array<int, 15> params; // Param0-Param9, ParamA-ParamE; -1 none

    SiwakeSetteiRow() { params.fill(-1); }
    bool sameContent(const SiwakeSetteiRow &o) const { return code == o.code && params == o.params; }
};

class CSiwakeSetteiData {
public:
    ~CSiwakeSetteiData() { Clear(); }

    bool Load(const QString &path);
    bool Save(const QString &path);
    bool Read2(const QString &path);
    bool Write2(const QString &path);
    bool ReadRows(const QString &path);
    bool WriteRows(const QString &path);
    void Clear();
    // 0 when both hold the same stored values and the same rows (in any
    // order), -1 otherwise.
    int Equals(const CSiwakeSetteiData &other) const;
    static void InitRow(SiwakeSetteiRow &row);

    int IncSyoukyakuHouhou = 0;
    int IndSyoukyakuHouhou = 0;
    int IncTokureiSyori = 0;
    int IndTokureiSyori = 0;
    std::array<int, 4> IncSonkinKC3{};
    std::array<int, 4> IncSonkinKC4{};
    // By business kind: Hanbaihi, Seizougenka, Fudousan, Nougyou.
    std::array<int, 4> IndSonkinKC3{};
    std::array<int, 4> IndSonkinKC4{};
    std::vector<SiwakeSetteiRow> rows;

private:
    void validateRows();
    void write2(DaoDatabase &db) const;
    void writeRows(DaoDatabase &db) const;
    // Refused (with the message) where the table's last read failed.
    bool write(const QString &path, bool general, bool perAccount) const;

    DaoLoadCheck m_loadGeneral; // 仕訳設定2_v1
    DaoLoadCheck m_loadRows;    // 仕訳設定_v2
};
