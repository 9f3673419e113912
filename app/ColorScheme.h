// SPDX-License-Identifier: GPL-3.0-or-later
// The program's colour table: twenty entries read by screens and controls,
// with the normal scheme and the grey one that marks a company file the
// sibling accounting program is not working on.
#pragma once

#include <array>

#include <QColor>

class CColorScheme {
public:
    enum Mode { Normal = 0, Grey = 1 };
    // Entries with a role of their own.
    enum Entry {
        ChangedEditBack = 3,
        EditBack = 4,
        Panel = 5,
        AppColor = 6,
        SecondPanel = 13,
        Count = 20,
    };

    CColorScheme();

    // Entry 1..20; an entry out of range gives black.
    QColor color(int entry) const;
    int mode() const { return m_mode; }
    // Grey: every entry with a grey value takes it; normal: every such
    // entry takes back its saved normal value.
    void SetMode(int mode);

private:
    std::array<QColor, Count + 1> m_current;
    std::array<QColor, Count + 1> m_saved;
    std::array<QColor, Count + 1> m_grey; // invalid: unchanged by the grey scheme
    int m_mode = Normal;
};
