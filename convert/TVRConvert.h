// SPDX-License-Identifier: GPL-3.0-or-later
// Taking over the asset register of the previous depreciation product from
// its Jet files ("…G.MDB"): the company check, the old account items, the
// old rows, the account pair list the user fills, and the conversion of
// every old row into a new asset through the engine. An old file is read
// once, by one start of the reader program (platform/mdb/MdbReader.h),
// which needs no database password; each step then throws DaoException for
// what could not be read of its table (a damaged file, even one that
// crashes the reader, for every step). Nothing here changes the company
// file except SaveImportedRegister, which writes the log rows and the
// register in one transaction.
#pragma once

#include <vector>

#include <QList>
#include <QString>
#include <QStringList>

#include "assets/MethodFamily.h"
#include "platform/mdb/MdbAnswer.h"

class CKamokuAttributeList;
class CSisanDataList;
class CTaiyounensuuData;

// Pair list: key, value, key, value … (old "code  name", new "code  name").
int LookupPairIndex(const QStringList &pairs, const QString &key);
QString GetPairValueText(const QStringList &pairs, int index);
// The number before the value's first "  "; -1 without one.
int GetPairValueInt(const QStringList &pairs, int index);

// The previous product's method codes in this program's (0 for unknown).
int ConvertOldMethod(int oldMethod);
// 10,000,000 + first × 100 + second, or first alone when second is 0.
int OldAssetCode(const QString &first, const QString &second);
// A decimal number that may hold thousands separators.
double OldAmount(const QString &text);

struct OldAssetRecord {
    int code = 0;
    QString name;
    int account = -1;
    int acquired = 0;
    int inUse = 0;
    int quantity = 0;
    double cost = 0;
    double costBeforeCompression = 0;
    int method = 0;
    int life = 0;
    int shares[3] = {0, 0, 0};
    double openingBook = 0;
    double excessCarried = 0;
    double shortfallCarried = 0;
};

// What the import reads of an old file, in one reading: the company table,
// the account items and the asset rows, each with its rows or the error met
// reading it (a file that cannot be read at all gives each that error).
struct OldRegister {
    MdbAnswer company;
    MdbAnswer items;
    MdbAnswer assets;
};
OldRegister ReadOldRegister(const QString &path);

// The lines of the notice on company name, period start and end that
// differ from the open company's (empty when they agree or the old file
// has no company row).
QString OldCompanyNotice(const OldRegister &old, const QString &companyName, int periodStart, int periodEnd);
// The distinct old account items in the order of first appearance.
QStringList CollectOldAccountItems(const OldRegister &old);
// Every old row; throws on any read error (the caller then changes nothing).
QList<OldAssetRecord> ReadOldAssets(const OldRegister &old, const QStringList &pairs);

// Adds each record to the (empty) list as a new asset, its fields set in
// the old program's order with the engine's recalculation after each. An
// asset whose old method its kind and acquisition date do not allow (or
// whose figures were worked by its first use across the 2007 revision) is
// recalculated with the statute's method, as the register's own
// recalculation would: those are returned, for the user to be told.
std::vector<MethodFamilyChange> ConvertOldAssets(const QList<OldAssetRecord> &records, CSisanDataList *list,
                                                 CKamokuAttributeList *attributes, CTaiyounensuuData *lifeData);
// One log row "added" per asset and the list saved as the open company's
// register, all in one transaction; false (reported) leaves the file as it was.
bool SaveImportedRegister(CSisanDataList &list);
