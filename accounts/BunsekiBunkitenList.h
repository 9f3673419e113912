// SPDX-License-Identifier: GPL-3.0-or-later
// The break-even account list (table [分析分岐点]): the leaf account groups
// of the profit-and-loss side in tree order, each heading followed by its
// accounts with their class (Kubun), fixed-cost percentage (Koteihi) and
// the variable-cost percentage that follows from it. Heading rows are
// matched back to the tree by their position, so row order carries meaning.
#pragma once

#include "platform/dao/DaoLoadCheck.h"

#include <memory>
#include <vector>

#include <QString>

class CKanjouMas;
class DaoDatabase;

struct BunkitenItem {
    int kind = 0; // 0 group heading, 1 account
    int spare = 0;
    int number = 0; // order key
    int KanjouCode = 0;
    int HojoCode = 0;
    QString name; // at most 39 bytes
    int Kubun = 0;
    int Koteihi = 0;
    int Hendouhi = 0; // 100 - Koteihi
    int flag = 0;     // the account's side (column 54 of 勘定科目)
};

using BunkitenItems = std::vector<std::unique_ptr<BunkitenItem>>;

class CBunsekiBunkitenList {
public:
    // Reloads from the table, seeding an empty table from the account tree
    // first (never a table that could not be read), then appends the
    // accounts still missing. The last load's result.
    int Rebuild(const CKanjouMas &master);
    // Reads the open company's table over a read-only connection of its own.
    int Load(const CKanjouMas &master);
    int ReadTable(const CKanjouMas &master, DaoDatabase &db);
    // Rewrites the table from the list in one transaction on a connection
    // of its own; 0 (message shown, the table as it was) on a database error.
    int Save();
    // The same on an open connection: inside the caller's transaction the
    // rows are a savepoint of it, so a later failure of the caller's takes
    // them back too. 0 (message shown, the table as it was) on an error.
    // Both refuse (message shown) after a failed load.
    int Save(DaoDatabase &db);
    void RemoveAll() { m_items.clear(); }
    BunkitenItem *FindByCode(int code) const;
    BunkitenItem *Add(int code, const QString &name, int kubun, int flag);

    BunkitenItems m_items;

private:
    DaoLoadCheck m_load;
};

// The headings and accounts of the tree with the break-even defaults of the
// account assignments.
void CollectBunkitenItems(const CKanjouMas &master, BunkitenItems *out);
// Writes the items over the table's rows through the session database,
// deleting the rows left over.
void WriteBunkitenDefaults(const BunkitenItems &items);
