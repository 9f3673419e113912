// SPDX-License-Identifier: GPL-3.0-or-later
// The account items editor's rules, apart from any window: the checks of a
// typed account code, the code proposed for a new account, the path of a
// new group, and what an accepted code or name change does to the master
// and the tree. Changes are kept in the order they were made, so that a
// chain (101→105→107) or a swap resolves to what each account was at the
// last registration and what it is now.
#pragma once

#include <array>
#include <map>
#include <utility>
#include <vector>

#include <QString>

class CKanjouMas;
class CTATreeNode;
struct KanjouKubunNode;

// The editor's message with its reference, e.g. "…\n(10220-3)".
QString TAEditMessage(int serial);

// 0 when the typed code can be taken, else the serial of its refusal:
// 2 empty, 3 another account has it, 4 the 当期製品製造原価 code, 25 zero.
int CheckAccountCode(const CKanjouMas &master, const QString &text, int cogmCode);

// The code a new account in `group` gets; 0 when the range holds no free
// code (10220-11). `anchor` is the selected row's node (an account or any
// other row of the group), or null. Only an account row gives its own code
// as the base; any other anchor, a total line included, counts as none.
int ProposeAccountCode(const CKanjouMas &master, const KanjouKubunNode *group, const CTATreeNode *anchor,
                       bool fourDigitCodes);

// The path of the n-th (1-based) child group of `parent`; false when the
// parent uses all ten levels and can take no sub-group (10220-6).
bool ChildGroupPath(const KanjouKubunNode &parent, int n, std::array<int, 10> *path);

class TAPendingChanges {
public:
    void RecordCode(int oldCode, int newCode);
    void RecordName(int code, const QString &name);
    void Clear();
    bool HasCodeChanges() const;
    bool HasNameChanges() const { return !m_names.empty(); }
    bool IsEmpty() const { return m_codes.empty() && m_names.empty(); }

    // Code at the last registration → code now, each account once, only
    // those that differ; in ascending order of the old code.
    std::vector<std::pair<int, int>> ResolvedCodes() const;
    // Current code → the name typed last for that account.
    const std::map<int, QString> &ResolvedNames() const { return m_names; }

private:
    std::map<int, int> m_currentToOriginal;
    std::vector<std::pair<int, int>> m_codes;
    std::map<int, QString> m_names;
};

// An accepted code (CheckAccountCode gave 0) on an account node: the
// record, its cash-flow references (all twelve slots, and those of its
// sub-accounts), its sub-account records and their keys take the new code.
void ApplyAccountCodeChange(CTATreeNode *node, const QString &newText, TAPendingChanges *pending);
// A typed name; an account without a search key takes `keyFromReading`
// (already in the company's key style), cut to 8 bytes. Returns the key
// set, or an empty text when the key was kept.
QString ApplyAccountNameChange(CTATreeNode *node, const QString &name, const QString &keyFromReading,
                               TAPendingChanges *pending);
