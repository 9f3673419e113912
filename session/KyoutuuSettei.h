// SPDX-License-Identifier: GPL-3.0-or-later
// The company's common settings (addresses, readings, telephone numbers)
// that the suite keeps as texts addressed by group and slot: groups 0-4 in
// 共通設定H, groups 5-7 in 共通設定D. Loaded at every company open and
// completed from the consumption-tax settings and the company record.
// Database errors are swallowed; the texts keep what was read.
#pragma once

#include <vector>

#include <QString>

#include "platform/dao/DaoLoadCheck.h"

class CKyoutuuSetteiH {
public:
    CKyoutuuSetteiH();

    // mode 1 right after a new company file was created, else 0.
    void Load(int mode);
    // Rewrites 共通設定H from the texts, in one transaction; never after a
    // Load that could not read the table (the message says so).
    void Save();
    void Clear();

    QString get(int group, int slot) const;
    void set(int group, int slot, const QString &text);
    static int groupSize(int group);
    // Slot 3 followed by slot 10, and slot 4 followed by slot 11 of group 0.
    QString address() const { return get(0, 3) + get(0, 10); }
    QString addressReading() const { return get(0, 4) + get(0, 11); }
    // Half-width form of group 0 slot 1 (the company-name reading).
    QString ToHalfWidth() const;

private:
    bool read();
    void fillFromTaxSettings();
    void convertFromRecord(int mode);
    void completeFromGroup0();

    std::vector<std::vector<QString>> m_groups;
    DaoLoadCheck m_load;
};

class CKyoutuuSetteiD {
public:
    CKyoutuuSetteiD();

    void Load();
    void Clear();

    // group 5, 6 or 7.
    QString get(int group, int slot) const;
    void set(int group, int slot, const QString &text);
    static int groupSize(int group);

private:
    std::vector<std::vector<QString>> m_groups;
};
