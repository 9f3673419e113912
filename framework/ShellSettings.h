// SPDX-License-Identifier: GPL-3.0-or-later
// The shell's profile values of section DATA that screens read: whether
// screens open maximised, the start screen's panes and tabs, its picture
// folder, the neighbouring-year files and the sibling program's data. The
// application object holds them; a screen reads them through
// ShellSettings(), null when no shell runs (a screen made on its own then
// keeps its defaults).
#pragma once

#include <array>

#include <QString>

class CShellSettings {
public:
    CShellSettings();
    ~CShellSettings();
    CShellSettings(const CShellSettings &) = delete;
    CShellSettings &operator=(const CShellSettings &) = delete;

    int m_nMaxWindow = 1;
    int m_nAsistantWindow = 1;
    int m_nMemoWnd = 1;
    int m_nInfoWnd = 1;
    int m_nWarnWnd = 1;
    int m_nKaikeiKikanWindow = 1;
    std::array<int, 3> m_tabOrder{0, 1, 2};
    std::array<int, 3> m_tabShow{1, 1, 1};
    QString m_strPictDir;
    // Neighbour-year files: flag 0 none, 1 primary, 2 alternative name.
    int m_nPrevYearFlag = 0;
    int m_nNextYearFlag = 0;
    // 1 while the sibling program runs and the open company is not the file
    // it works on (the start screen then says its data stays local).
    int m_bLocalData = 0;
};

// The settings of the running shell; null while none exists.
CShellSettings *ShellSettings();
