// SPDX-License-Identifier: GPL-3.0-or-later
// The entries a department picker gets from the department tree: a path
// text per entry ("/" separates the levels) and the department it stands
// for. Modes 0 and 1 list every department (mode 1 adds the department
// itself as a "(共通)" leaf after its children); mode 2 only those with
// children.
#pragma once

#include <memory>
#include <vector>

#include <QString>

struct CBumonData;

struct BumonComboItem {
    QString text;
    const CBumonData *dept = nullptr;
};

std::vector<BumonComboItem> BumonComboItems(const std::vector<CBumonData *> &list, const QString &prefix,
                                            int mode);
std::vector<BumonComboItem> BumonComboItems(const std::vector<std::unique_ptr<CBumonData>> &list,
                                            const QString &prefix, int mode);
