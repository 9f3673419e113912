// SPDX-License-Identifier: GPL-3.0-or-later
// The ledger's one-row options table その他の設定 (Data1-Data10). Data1 is
// the consumption-tax processing choice, 1-based, 0 not yet set (it then
// takes the profile's "SyouhizeiSyoriInit"); Data2-Data10 are carried
// unchanged.
#pragma once

#include <array>
#include <memory>

#include <QString>

#include "platform/dao/DaoLoadCheck.h"

class DaoDatabase;
class DaoRecordset;

class CSonotaSettei {
public:
    static const QString kTable; // その他の設定

    CSonotaSettei();
    ~CSonotaSettei();
    CSonotaSettei(const CSonotaSettei &) = delete;
    CSonotaSettei &operator=(const CSonotaSettei &) = delete;

    // Opens the company file (read-only in a read-only session) and the
    // table; 1 when open, 0 after an error (shown, everything closed; noted
    // in load when given).
    int Open(DaoLoadCheck *load = nullptr);
    // 0, or -1 after an error (shown). Data1 0 takes the profile's value
    // and is saved, unless the session is read-only (kept in memory only).
    int Load();
    // Replaces the row by Data1-Data10 in one transaction; 0 or -1. Refused
    // (with the message) after a failed Load.
    int Save();
    void CloseAll();

    int Data(int n) const { return n >= 1 && n <= 10 ? m_data[size_t(n - 1)] : 0; }
    void SetData(int n, int value)
    {
        if (n >= 1 && n <= 10)
            m_data[size_t(n - 1)] = value;
    }
    // The company file's base path (the open company's by default).
    QString m_strPath;

private:
    std::array<int, 10> m_data{};
    std::unique_ptr<DaoDatabase> m_db;
    std::unique_ptr<DaoRecordset> m_rs;
    DaoLoadCheck m_load;
};
