// SPDX-License-Identifier: GPL-3.0-or-later
// A set of rows of one table or query, with a current record, the way the
// program's code walks and edits its tables: move, find by a criteria, seek
// on an index, add, edit, update and delete, field values by name or by
// ordinal position (the catalog's order). Rows are read when the recordset
// opens; every Update and Delete goes to the database at once.
#pragma once

#include <initializer_list>
#include <memory>

#include <QString>
#include <QVariant>

#include "platform/dao/DaoRowHash.h"
#include "platform/dao/DaoTypes.h"

class DaoDatabase;

class DaoRecordset {
public:
    explicit DaoRecordset(DaoDatabase *db);
    ~DaoRecordset();
    DaoRecordset(const DaoRecordset &) = delete;
    DaoRecordset &operator=(const DaoRecordset &) = delete;

    // type: dbOpenTable (a table name), dbOpenDynaset or dbOpenSnapshot (a
    // table name or a SELECT), or dbOpenForwardOnly, which streams the rows
    // for one pass with MoveNext and allows no other movement (3219).
    // options: dbReadOnly, dbAppendOnly.
    void Open(int type, const QString &source, int options = 0);
    // The same with values bound to the '?' parameters of a SELECT (a name
    // of its own, so a braced value is never taken for the options).
    void OpenQuery(int type, const QString &source, const QVariantList &params, int options = 0);
    void Close();
    bool IsOpen() const;
    bool CanUpdate() const;
    QString GetName() const;
    QString GetTableName() const;

    bool IsEOF() const;
    bool IsBOF() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrev();
    void Move(long rows);
    long GetRecordCount() const;
    long GetAbsolutePosition() const;
    void SetAbsolutePosition(long position);

    int GetFieldCount() const;
    DaoFieldInfo GetFieldInfo(int index) const;
    bool GetFieldInfo(const QString &name, DaoFieldInfo *out) const;
    int GetFieldIndex(const QString &name) const; // -1 when missing
    QVariant GetFieldValue(int index) const;
    // Whether the field of the current row, streamed (dbOpenForwardOnly),
    // holds just what AddNew would write to it unset; false when unsure.
    bool HoldsDefault(int index) const;
    QVariant GetFieldValue(const QString &name) const;
    // Typed reads of the current row that build no QVariant, for loaders of
    // large tables; Null reads as 0 or the empty text.
    bool IsFieldNull(int index) const;
    qint64 GetFieldInt(int index) const;
    double GetFieldDouble(int index) const;
    QString GetFieldText(int index) const;
    // The same in one step for a loader that reads every column: false for
    // Null (out left as it was), else the value as the reads above give it.
    // A hash given is fed the value as read (a text's bytes as stored).
    bool ReadFieldInt(int index, qint64 *out, DaoRowHash *hash = nullptr) const;
    bool ReadFieldDouble(int index, double *out, DaoRowHash *hash = nullptr) const;
    bool ReadFieldText(int index, QString *out, DaoRowHash *hash = nullptr) const;
    // The fields of shape (-1: a field the table lacks, read as Null) of
    // the current row in one step, each as the typed read of its kind
    // gives it and feeds the hash: for a loader of a large table, which
    // then pays for no call and no check per value. out holds one value a
    // field; a text read from a streamed row stays valid until the next move.
    void ReadFields(const DaoRowShape &shape, DaoRowValue *out, DaoRowHash *hash = nullptr) const;
    void SetFieldValue(int index, const QVariant &value);
    // Typed writes: the same as SetFieldValue with a QVariant of the value,
    // without building one when the value already fits the field's type.
    void SetFieldInt(int index, qint64 value);
    void SetFieldDouble(int index, double value);
    void SetFieldText(int index, const QString &value);
    void SetFieldValue(const QString &name, const QVariant &value);
    void SetFieldValueNull(int index) { SetFieldValue(index, QVariant()); }
    void SetFieldValueNull(const QString &name) { SetFieldValue(name, QVariant()); }

    void AddNew();
    // AddNew of a row that Update stores under the bookmark given, for a
    // saver that writes a table anew and keeps each row where it was.
    void AddNewAt(qint64 bookmark);
    void Edit();
    void Update();

    // Writing rows of the table known by their bookmarks without reading
    // them, for a saver of a large table that remembers the fingerprint
    // (platform/dao/DaoRowHash.h) of each row it read; best on a recordset
    // opened dbAppendOnly, which reads no rows.
    // EditBookmark starts an edit of the row: the fields not set keep what
    // the row holds, and Update writes the fields set.
    void EditBookmark(qint64 bookmark);
    // The row of an EditBookmark written, or the row with the bookmark
    // deleted, only while its fingerprint over shape, as the table holds
    // it, is one of accepted: else nothing is written (the edit ends).
    enum class RowCheck { Written, Changed, Gone };
    RowCheck UpdateChecked(const DaoRowShape &shape, std::initializer_list<DaoRowDigest> accepted);
    RowCheck DeleteChecked(qint64 bookmark, const DaoRowShape &shape, std::initializer_list<DaoRowDigest> accepted);
    // The same unchecked, for a saver that knows no row can have changed
    // since it read them (DaoRowsMarkOf): Written, or Gone without the row.
    RowCheck UpdateBookmark();
    RowCheck DeleteBookmark(qint64 bookmark);
    void CancelUpdate();
    void Delete();
    int GetEditMode() const;

    // Criteria in the engine's dialect ("[Code] = 5 AND [Name] = 'x'").
    bool FindFirst(const QString &criteria);
    bool FindLast(const QString &criteria);
    bool FindNext(const QString &criteria);
    bool FindPrev(const QString &criteria);
    bool NoMatch() const;

    // Orders the rows by an index of the table and seeks on its key:
    // op is "=", ">=", ">", "<=" or "<".
    void SetCurrentIndex(const QString &indexName);
    bool Seek(const QString &op, const QVariantList &keys);

    // The current row's key: its rowid for the rows of a table (while
    // streaming forward-only too).
    QVariant GetBookmark() const;
    void SetBookmark(const QVariant &bookmark);
    QVariant GetLastModifiedBookmark() const;
    void Requery();

private:
    friend class DaoFieldWriter;
    bool find(const QString &criteria, int direction);

    struct Private;
    std::unique_ptr<Private> d;
};

// The typed writes of a recordset (SetFieldInt, SetFieldDouble and
// SetFieldText) for the fields of a shape, each named by its place in the
// shape, into the record being added or edited: for a row writer that sets
// every field of every row, and pays then for no call and no check of the
// record for each value that fits its field as it is.
class DaoFieldWriter {
public:
    // Refused as SetFieldValue refuses: no record being added or edited,
    // or a field of shape that is none of the recordset's (-1 included).
    DaoFieldWriter(DaoRecordset &rs, const DaoRowShape &shape);

    void SetFieldInt(int i, qint64 value)
    {
        const int index = m_indexes[i];
        if (Q_LIKELY(m_fields[index].type == dbLong && value == qint64(int(value)))) {
            m_ints[index] = value;
            m_cells[index] = kCellInt;
        } else {
            m_rs.SetFieldInt(index, value);
        }
    }
    void SetFieldDouble(int i, double value)
    {
        const int index = m_indexes[i];
        const int16_t type = m_fields[index].type;
        if (Q_LIKELY(type == dbDouble || type == dbCurrency)) {
            m_doubles[index] = value;
            m_cells[index] = kCellDouble;
        } else {
            m_rs.SetFieldDouble(index, value);
        }
    }
    void SetFieldText(int i, const QString &value) { m_rs.SetFieldText(m_indexes[i], value); }

    // The recordset's marks of a field set as an integer or a double.
    static constexpr char kCellInt = 2;
    static constexpr char kCellDouble = 3;

private:
    DaoRecordset &m_rs;
    const int *m_indexes;
    const DaoFieldInfo *m_fields;
    qint64 *m_ints;
    double *m_doubles;
    char *m_cells;
};
