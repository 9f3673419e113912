// SPDX-License-Identifier: GPL-3.0-or-later
// Seedlink's read-only view of a company's account master: the class tree
// (勘定区分, stored in pre-order with each class's child count) and the
// accounts (勘定科目) with their opening and period amounts. The program's
// own cached master lives in the ledger; this one reads any suite file.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include <QString>

struct KamokuKubunNode {
    std::array<int, 10> path{}; // 1-based position at each level, 0 below
    QString name;
    std::vector<std::unique_ptr<KamokuKubunNode>> children;
};

struct KamokuItemRec {
    std::array<int, 10> path{};
    QString codeText; // at most 5 characters
    QString name;     // first 30 bytes
    double opening = 0;
    std::array<std::array<double, 3>, 13> amounts{};
};

class CKanjouMasReader {
public:
    // Reads path + ".ma1" for host mode 2, else + ".md1". A file that cannot
    // be opened loads nothing and says nothing.
    void Load(const QString &path, int hostMode);
    void Clear();

    std::vector<std::unique_ptr<KamokuKubunNode>> m_kubunTree;
    std::vector<std::unique_ptr<KamokuItemRec>> m_items;
};
