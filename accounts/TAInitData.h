// SPDX-License-Identifier: GPL-3.0-or-later
// The suite's account assignments: which account codes the suite's modules
// (consumption tax, budget and actual, break-even analysis, annual
// summary, business plan) and the company record use for their fixed
// roles, for three-digit (index 0) and four-digit (index 1) charts. Stored
// in the company database as table "TAI-ソース内初期値1": 91 rows, one per
// array, each a little-endian int32 count followed by the values (the
// first row is the version alone).
//
// Short-lived: a caller constructs it, reads what it needs and drops it.
// The default construction brings the open company's table into a valid
// state (load, copy from the template, or import from the company's own
// suite tables and write back).
#pragma once

#include "platform/dao/DaoLoadCheck.h"

#include <array>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

struct IntTripleTable;

class CTAInitData {
public:
    static constexpr int kVersion = 110517;
    static constexpr int kArrayCount = 91;
    // Tag of the annual-summary setting blob.
    static constexpr int kNenSettingTag = 16032501;

    using IntArray = std::vector<int>;

    // The assignments of the open company file (the defaults when none is open).
    CTAInitData();
    // For a company file just created from the accounts of another one:
    // sourcePath is that company's path without extension but with its
    // trailing "." (appending "ma1" names its database).
    explicit CTAInitData(const QString &sourcePath);
    ~CTAInitData();

    // m_Version holds 110517 alone; every other array is empty.
    void Reset();
    // Appends the built-in defaults to every array but m_Version.
    void SetDefaults();
    // 0 no company open, 2 the company's table carries the version, 3 it
    // could not be read (a file refused, held, …), 1 otherwise.
    static int GetCompanyDataState();

    // Reads the open company's table; false (arrays empty) when it is not
    // exactly 91 rows of the version, or a row claims more values than it holds.
    bool Load();
    // Rewrites the open company's table in one transaction; false (message
    // shown, old rows kept) on a database error, and after a Load that met
    // one (the rows it did not read stay).
    bool Save();
    // From the template company file, else imported from the open
    // company's own suite tables.
    bool LoadFromTemplate();
    // Fills the lists from a company database's suite tables and, when
    // that database is another company's, copies its chart-dependent
    // tables into the open company's database. Each argument is a full
    // ".ma1" file name; callers pass the same file three times.
    bool ImportFromCompany(const QString &recordFile, const QString &tableFile, const QString &thirdFile);

    // Special account index of the given width (outside 0..1: the open
    // company's); an index past the list gives its first element, an empty
    // list 0.
    int GetTokusyuKamoku(int width, int index) const;
    // The break-even triples of both widths, for FindIntTriple.
    IntTripleTable BunkitenTriples() const;

    // The 91 arrays in storage order.
    std::array<IntArray *, kArrayCount> Arrays();
    std::array<const IntArray *, kArrayCount> Arrays() const;
    // The stored rows of the arrays (row 1 is always the version).
    QList<QByteArray> ToRows() const;
    // Reads stored rows; false (arrays as after Reset) when they are not
    // 91 rows of the version or a count runs past its row.
    bool FromRows(const QList<QByteArray> &rows);

    // The open company's width index from its record's code-width byte.
    static int CompanyWidth();
    // The special accounts of the open company's width and the session
    // record's account fields (176, 188, 224, 228) that name no account of
    // accounts become 0 (no assignment). Element 3, a position and no
    // account, stays.
    void DropMissingAccounts(const QSet<int> &accounts);

    IntArray m_Version;
    IntArray m_SyouhizeiCode[2];
    IntArray m_TanaorosiCode[2];
    IntArray m_BRSettingKamoku[2][7];
    IntArray m_BunkitenCode[2];
    IntArray m_KamokuGroup[2][15];
    IntArray m_ItemGroup[2][15];
    IntArray m_KamokuPair[2];
    IntArray m_ItemTriple[2];
    IntArray m_NENSetting[2];
    IntArray m_TokusyuKamoku[2];
    IntArray m_Reserved[2];

private:
    void fallBack();

    DaoLoadCheck m_load;
};

// Reads the version (the first int32 of the first row) of the assignment
// table of a database file, opened shared and read-only; false when the
// file, table, row or four bytes are missing, and when it cannot be read
// (then unreadable, where given, is set).
bool ReadInitDataVersion(const QString &path, int *version, bool *unreadable = nullptr);
// True when the file can be opened for reading.
bool FileExists(const QString &path);
// The account codes of a company file's account master; empty when it
// cannot be read.
QSet<int> AccountCodesOf(const QString &file);
