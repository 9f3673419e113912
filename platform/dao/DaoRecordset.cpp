// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dao/DaoRecordset.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringEncoder>
#include <sqlite3.h>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoValue.h"
#include "platform/dao/JetSql.h"

namespace {

// Marked noreturn, so that callers can use it as the last word of a branch without returning a
// value after it.
[[noreturn]] void noCurrentRecord()
{
    throw DaoException(DaoError::NoCurrentRecord, QStringLiteral("カレント レコードがありません。"));
}

[[noreturn]] void notOpen()
{
    throw DaoException(DaoError::ObjectInvalid, QStringLiteral("オブジェクトが無効か、または設定されていません。"));
}

// Text compares without regard to case, as the engine's indexes do.
int compareValues(const QVariant &a, const QVariant &b)
{
    // Null equals Null and comes before every value. An ascending index order therefore begins
    // with the Null rows, and the sort in SetCurrentIndex gets a consistent order.
    const bool an = IsNull(a), bn = IsNull(b);
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    const int ta = a.typeId(), tb = b.typeId();
    auto numeric = [](int t) {
        return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double || t == QMetaType::Bool ||
               t == QMetaType::UInt || t == QMetaType::Float;
    };
    // Two numbers of different types compare by value, so an Int 2 equals a Double 2.0. A number
    // against a text goes on to the text comparison below, where "10" comes before "9".
    if (numeric(ta) && numeric(tb)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // One date is enough for both sides to be read as dates, so a key given as text can still meet
    // a stored date.
    if (ta == QMetaType::QDateTime || tb == QMetaType::QDateTime) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

// A row's fingerprint inside a statement, from the values the statement
// reads: tavro_row_image(kinds, value…) gives the bytes a DaoRowHash is fed
// with for the values read as the kinds say (one letter each, 'b' for a
// Yes/No field), and tavro_row_digest(image…) the fingerprint of those
// images one after the other, as 16 bytes. A function takes at most 127
// values, so the image of a wide row is made in parts.
constexpr int kImagePart = 100;
// Used only between digestCondition and hashStoredValue: the SQL function sees a bare number and
// cannot know that its field is a yes/no field, so the kind letter has to tell it.
constexpr char kBooleanKind = 'b';

// This must feed the hash exactly as ReadFields and the ReadField methods do. If the two ever
// differ, the fingerprint of an untouched row no longer equals the one taken when it was read, and
// a checked write reports it as Changed.
void hashStoredValue(DaoRowHash &hash, char kind, sqlite3_value *v)
{
    // As the typed reads of a streamed row read the value.
    const int storage = sqlite3_value_type(v);
    // Null is settled before the kind is looked at, so it adds the same mark to the hash whatever
    // the field is read as.
    if (storage == SQLITE_NULL) {
        hash.AddNull();
        return;
    }
    switch (kind) {
    case char(DaoRowKind::Double):
        hash.AddDouble(sqlite3_value_double(v));
        return;
    case char(DaoRowKind::Text): {
        // The text is asked for before its length: asking may convert the value, and the byte
        // count then belongs to the converted text.
        const char *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
        hash.AddUtf8(text, sqlite3_value_bytes(v));
        return;
    }
    default: {
        // A stored real is rounded to the nearest whole number, not cut: 2.7 gives 3, where
        // SQLite's own integer read would give 2. The typed reads below round the same way.
        const qint64 n =
            storage == SQLITE_FLOAT ? qint64(std::nearbyint(sqlite3_value_double(v))) : sqlite3_value_int64(v);
        // Every nonzero yes/no value counts as -1, so a row storing 1 and a row storing -1 have
        // the same fingerprint.
        hash.AddInt(kind == kBooleanKind ? (n != 0 ? -1 : 0) : n);
        return;
    }
    }
}

void rowImageFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const char *kinds = argc > 0 ? reinterpret_cast<const char *>(sqlite3_value_text(argv[0])) : nullptr;
    // The first argument holds one letter for each value after it, so three letters go with argc
    // 4. This check keeps kinds[i - 1] within the text in the loop below.
    if (!kinds || sqlite3_value_bytes(argv[0]) != argc - 1) {
        sqlite3_result_error(ctx, "tavro_row_image: one kind for each value", -1);
        return;
    }
    DaoRowHash hash;
    for (int i = 1; i < argc; ++i)
        hashStoredValue(hash, kinds[i - 1], argv[i]);
    // The bytes belong to the local hash, which is gone at the return, so SQLite is told to make
    // its own copy.
    sqlite3_result_blob(ctx, hash.Data(), int(hash.Size()), SQLITE_TRANSIENT);
}

void rowDigestFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    DaoRowHash hash;
    // The images are added in the order of the arguments. A row of 250 fields arrives as images of
    // 100, 100 and 50 fields and so gives the same fingerprint as the one run of reads that
    // ReadFields feeds.
    for (int i = 0; i < argc; ++i)
        hash.AddBytes(static_cast<const char *>(sqlite3_value_blob(argv[i])), sqlite3_value_bytes(argv[i]));
    const DaoRowDigest digest = hash.Digest();
    char out[16];
    std::memcpy(out, &digest.a, 8);
    std::memcpy(out + 8, &digest.b, 8);
    sqlite3_result_blob(ctx, out, sizeof out, SQLITE_TRANSIENT);
}

// Lays the two halves out as rowDigestFunction does, a first and then b, in the machine's own byte
// order. The two are compared as plain blobs, so a change of layout has to be made in both.
void bindDigest(sqlite3_stmt *st, int idx, const DaoRowDigest &digest)
{
    char bytes[16];
    std::memcpy(bytes, &digest.a, 8);
    std::memcpy(bytes + 8, &digest.b, 8);
    sqlite3_bind_blob(st, idx, bytes, sizeof bytes, SQLITE_TRANSIENT);
}

} // namespace

// The state behind one recordset. Rows are either held in the list, with pos, bof and eof as the
// place in it, or streamed from the cursor with nothing held. An edit lives in the buffer arrays,
// apart from the rows, until a write succeeds.
struct DaoRecordset::Private {
    DaoDatabase *db = nullptr;
    bool open = false;
    QString source;
    QString table; // the base table when rows can be written
    // The table name is also kept for a snapshot or another read-only open, so it is this flag,
    // and not a filled table name, that says whether rows may be written.
    bool updatable = false;
    bool appendOnly = false;
    QList<DaoFieldInfo> fields;
    // Maps lower-case names to field positions, so that lookups by name ignore case.
    QHash<QString, int> indexOfLower;
    bool hasRowid = false;

    struct Row {
        qint64 key = 0; // rowid, or a running number without one
        QList<QVariant> values;
        bool deleted = false;
        bool loaded = true; // rows added here are read back only when visited
    };
    QList<Row> rows;
    // For held rows: before the first row pos is -1 with bof set, past the last it is rows.size()
    // with eof set. Both flags go up together when fixEnds finds no live row. Use onRecord to ask
    // whether there is a current record, since pos may also rest on a deleted row.
    int pos = -1;
    bool bof = true;
    bool eof = true;
    bool noMatch = false;
    // The key of the row last added or updated through this recordset; -1 until there is one, and
    // again after Close.
    qint64 lastModified = -1;

    int editMode = dbEditNone;
    // The record being edited or added: a field not set since AddNew holds
    // its default, so starting a new record costs no per-field work. A
    // value set through a typed write that already fits its field is kept
    // in a typed cell and bound as it is, without a QVariant.
    enum Cell : char { CellDefault, CellVariant, CellInt, CellDouble, CellText };
    // These arrays run side by side, one entry for each field, and bufferSet says which of them
    // holds the field's value. Entries in the others may be left from an earlier record and must
    // not be read.
    QList<QVariant> buffer;
    std::vector<char> bufferSet; // Cell of each field
    std::vector<qint64> bufferInt;
    std::vector<double> bufferDouble;
    std::vector<QString> bufferText;
    std::vector<std::string> bufferUtf8; // a text cell's bytes while bound
    // Gives the field's value whichever array it lies in. A cell not set falls back to the field's
    // default, so what an earlier record left in the arrays never shows through.
    QVariant bufferValue(int i) const
    {
        switch (bufferSet[size_t(i)]) {
        case CellVariant:
            return buffer[i];
        case CellInt:
            return QVariant(int(bufferInt[size_t(i)])); // only values in the range of int
        case CellDouble:
            return QVariant(bufferDouble[size_t(i)]);
        case CellText:
            return QVariant(bufferText[size_t(i)]);
        default:
            return defaults[i];
        }
    }
    void resizeBuffer()
    {
        const size_t n = size_t(defaults.size());
        // Tested apart from the typed arrays because CancelUpdate and the end of an edit empty
        // this list alone. The typed arrays keep their size from record to record, so filling many
        // rows allocates them once.
        if (size_t(buffer.size()) != n)
            buffer.resize(qsizetype(n));
        if (bufferInt.size() != n) {
            bufferInt.resize(n);
            bufferDouble.resize(n);
            bufferText.resize(n);
            bufferUtf8.resize(n);
        }
    }
    void bindBuffered(sqlite3_stmt *st, int i)
    {
        switch (bufferSet[size_t(i)]) {
        case CellInt:
            sqlite3_bind_int64(st, i + 1, bufferInt[size_t(i)]);
            return;
        case CellDouble:
            sqlite3_bind_double(st, i + 1, bufferDouble[size_t(i)]);
            return;
        case CellText: {
            // UTF-8 as the file keeps it, in a buffer of the field's own that
            // stays until the next bind of the field: SQLite neither copies
            // nor converts it.
            const QString &t = bufferText[size_t(i)];
            std::string &u = bufferUtf8[size_t(i)];
            // One byte for each UTF-16 unit is enough for plain ASCII, which is tried first.
            // Otherwise the string grows to the most the encoder may need and is then cut to what
            // it wrote: two kanji take 2 units but end as 6 bytes.
            u.resize(size_t(t.size()));
            if (!DaoAsciiUtf8(t, u.data())) {
                QStringEncoder utf8(QStringEncoder::Utf8);
                u.resize(size_t(utf8.requiredSpace(t.size())));
                char *end = utf8.appendToBuffer(u.data(), t);
                u.resize(size_t(end - u.data()));
            }
            sqlite3_bind_text(st, i + 1, u.c_str(), int(u.size()), SQLITE_STATIC);
            return;
        }
        case CellVariant:
            BindValue(st, i + 1, buffer[i]);
            return;
        default:
            BindValue(st, i + 1, defaults[i]);
            return;
        }
    }
    // The checks of SetFieldValue before a value is set.
    // Inline, with the refusals out of line: a row writer sets every field
    // of every row through it.
    Q_ALWAYS_INLINE void requireSettable(int index) const
    {
        if (Q_UNLIKELY(!open || index < 0 || index >= fields.size() || editMode == dbEditNone))
            refuseSetting(index);
    }
    // Goes through the conditions of requireSettable again, one by one, to choose the error: a
    // closed recordset first, then an unknown field. What remains is that no edit was begun.
    Q_DECL_COLD_FUNCTION Q_NEVER_INLINE void refuseSetting(int index) const
    {
        ensureOpen();
        if (index < 0 || index >= fields.size())
            throw DaoException(DaoError::ItemNotFound, QStringLiteral("このコレクションにアイテムがありません。"),
                               QString::number(index));
        throw DaoException(DaoError::UpdateWithoutEdit,
                           QStringLiteral("Edit メソッドまたは AddNew メソッドを使わずに Update メソッドまたは "
                                          "CancelUpdate メソッドを実行したか、フィールドを変更しようとしました。"));
    }
    // The current streamed row's column of a field, for the typed reads;
    // null when those go through GetFieldValue instead.
    sqlite3_value *streamedValue(int index) const
    {
        // An index out of range gives null here as well and is not refused, since GetFieldValue,
        // to which the typed reads then turn, throws for it.
        if (!forwardOnly || editMode != dbEditNone || index < 0 || index >= fields.size())
            return nullptr;
        if (eof || bof)
            noCurrentRecord();
        // The connection is used by one thread, so the column's value can be
        // read directly (one call instead of a type test and a read).
        return sqlite3_column_value(cursor, firstValueCol + index);
    }

    // The keys of the rows that met findCriteria when it was last evaluated. Repeated FindNext
    // calls with the same criteria only walk the rows; each successful write through this
    // recordset clears findValid, because the written row may now match or no longer match.
    QString findCriteria;
    QSet<qint64> findKeys;
    bool findValid = false;

    // The texts are put together once in OpenQuery. Update prepares its statements from them at
    // first use and keeps them until Close, so writing many rows costs one prepare for each kind
    // of write.
    QString insertSql, insertAtSql, updateSql, deleteSql;
    QVariantList params;
    sqlite3_stmt *insertStmt = nullptr;
    sqlite3_stmt *insertAtStmt = nullptr; // with the rowid given (AddNewAt)
    qint64 addKey = 0;                    // that rowid; 0: the engine's choice
    sqlite3_stmt *updateStmt = nullptr;
    QList<QVariant> defaults;
    // What AddNew leaves in a field: its default, Null for a counter (whose
    // number the engine gives).
    static QVariant addNewValue(const DaoFieldInfo &f) { return f.isAutoIncrement() ? QVariant() : DefaultFieldValue(f); }
    // The same for every field of a query's recordset, which keeps no
    // defaults of its own, worked out once for the rows it streams.
    mutable QList<QVariant> streamedDefaults;
    QList<int> constrained; // fields that are required or refuse the empty string
    QList<int> seekCols;
    QList<bool> seekDesc;

    // After Delete, pos still rests on the removed row; this is then false until the caller moves.
    bool onRecord() const { return pos >= 0 && pos < rows.size() && !rows[pos].deleted && !bof && !eof; }
    void ensureOpen() const
    {
        if (!open)
            notOpen();
    }
    void fixEnds()
    {
        // Place on the first live row, or mark the set empty.
        int i = 0;
        while (i < rows.size() && rows[i].deleted)
            ++i;
        pos = i;
        bof = eof = i >= rows.size();
    }
    // For callers that need the field to exist: an unknown name throws here, while GetFieldIndex
    // answers -1.
    int fieldIndex(const QString &name) const
    {
        const int i = indexOfLower.value(name.toLower(), -1);
        if (i < 0)
            throw DaoException(DaoError::ItemNotFound, QStringLiteral("このコレクションにアイテムがありません。"), name);
        return i;
    }
    // Reads back a row that was added through this recordset.
    void ensureLoaded(int i)
    {
        Row &r = rows[i];
        if (r.loaded)
            return;
        // The columns are named in the order of the field list, so that column c of the result is
        // field c.
        QStringList cols;
        for (const DaoFieldInfo &f : std::as_const(fields))
            cols << DaoQuote(f.name);
        sqlite3_stmt *q = db->cachedStatement(
            QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(cols.join(u','), DaoQuote(table)));
        sqlite3_bind_int64(q, 1, r.key);
        if (sqlite3_step(q) == SQLITE_ROW) {
            r.values.reserve(fields.size());
            for (int c = 0; c < fields.size(); ++c)
                r.values.append(ReadColumn(q, c, fields[c].type));
        } else {
            r.deleted = true; // gone from the table meanwhile
        }
        // Reset once the values are taken, so that the shared cached statement is not left in the
        // middle of a read.
        sqlite3_reset(q);
        r.loaded = true;
    }
    // Find, Seek and SetCurrentIndex work on the values in memory, so rows added or written
    // without being read have to be fetched before them.
    void loadAll()
    {
        for (int i = 0; i < rows.size(); ++i)
            ensureLoaded(i);
    }
    // Forward-only reading.
    sqlite3_stmt *cursor = nullptr;
    int firstValueCol = 0;
    bool forwardOnly = false;
    long visited = 0;
    // The one place the stream moves on. The count of rows reached doubles as the number of the
    // current row, which storageOf relies on.
    void stepCursor()
    {
        const int rc = sqlite3_step(cursor);
        if (rc == SQLITE_ROW) {
            bof = eof = false;
            ++visited;
        } else if (rc == SQLITE_DONE) {
            // An end reached without any row means an empty result, and then both flags are set.
            // After three rows only eof is.
            bof = visited == 0;
            eof = true;
        } else {
            db->throwEngineError(rc, source);
        }
    }
    void requireUpdatable() const
    {
        if (!updatable)
            throw DaoException(DaoError::ReadOnly,
                               QStringLiteral("更新できません。データベースまたはオブジェクトが読み取り専用です。"), source);
    }
    // Whether a field of the streamed rows is a yes/no field, which reads as -1 or 0.
    bool streamedBooleans = false;
    // The texts ReadFields read off the streamed path, as UTF-8.
    mutable std::vector<QByteArray> readTexts;
    // Storage class of a column of the current streamed row; a loader asks
    // for it (Null or not) and then reads the value, so it is remembered.
    mutable int typedCol = -1;
    mutable long typedRow = -1;
    mutable int typedStorage = 0;
    // The type is asked of SQLite once for each column and row, and before the value is read: once
    // a read has converted the value, SQLite no longer promises the type it was stored with.
    int storageOf(int col) const
    {
        if (col != typedCol || visited != typedRow) {
            typedCol = col;
            typedRow = visited;
            typedStorage = sqlite3_column_type(cursor, col);
        }
        return typedStorage;
    }
    void refuseForwardOnly() const
    {
        if (forwardOnly)
            throw DaoException(DaoError::InvalidOperation, QStringLiteral("操作が無効です。"), source);
    }
    // Finalizing a null statement does nothing, so those never prepared need no test. The pointers
    // are cleared because Close runs this and the destructor runs it again.
    void finalizeStatements()
    {
        sqlite3_finalize(cursor);
        cursor = nullptr;
        forwardOnly = false;
        sqlite3_finalize(insertStmt);
        sqlite3_finalize(insertAtStmt);
        insertAtStmt = nullptr;
        sqlite3_finalize(updateStmt);
        insertStmt = updateStmt = nullptr;
        for (CheckedStatement *c : {&checkedUpdate, &checkedDelete}) {
            sqlite3_finalize(c->st);
            *c = CheckedStatement();
        }
    }
    // The persistent flag tells SQLite that the statement will be kept and used many times. The
    // caller owns the result and has to finalize it.
    sqlite3_stmt *prepare(const QString &sql)
    {
        sqlite3_stmt *st = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        const int rc = sqlite3_prepare_v3(db->handle(), utf8.constData(), int(utf8.size()),
                                          SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        if (rc != SQLITE_OK)
            db->throwEngineError(rc, sql);
        return st;
    }

    // Rows written by bookmark, unread (EditBookmark), and the statements
    // that write them, kept while the same fields are written and checked.
    bool editUnread = false;
    qint64 editKey = 0;
    // A prepared write together with what it was prepared for. The key describes the SQL but none
    // of the bound values; when a write needs another key, the old statement is finalized and a
    // new one made.
    struct CheckedStatement {
        QByteArray key;
        sqlite3_stmt *st = nullptr;
        std::vector<QByteArray> kinds; // the parts' kinds, bound as they are
        int kindsParam = 0;            // the first part's parameter
    };
    CheckedStatement checkedUpdate;
    CheckedStatement checkedDelete;
    // The condition "the row's fingerprint is one of n" for the fields of
    // shape, its parameters numbered from first.
    QString digestCondition(const DaoRowShape &shape, int first, int n, CheckedStatement &c) const
    {
        // Fields and kinds are read in pairs, so lists of different length are refused before any
        // SQL is built.
        if (shape.fields.size() != shape.kinds.size())
            throw DaoException(DaoError::InvalidArgument, QStringLiteral("引数が無効です。"), source);
        QStringList parts;
        c.kinds.clear();
        c.kindsParam = first;
        int param = first;
        // Each round makes the image of at most 100 fields: 250 fields take three rounds, from 0,
        // 100 and 200. The test for 0 lets an empty shape make one image too, so that the digest
        // function still gets an argument.
        for (qsizetype from = 0; from < shape.fields.size() || from == 0; from += kImagePart) {
            // The kinds go in as a bound parameter at the head of each image. Their parameters
            // come first and those of the accepted fingerprints after them, the order in which
            // bindCheck binds.
            QStringList args{QStringLiteral("?%1").arg(param++)};
            QByteArray kinds;
            for (qsizetype i = from; i < std::min(shape.fields.size(), from + kImagePart); ++i) {
                const int f = shape.fields[i];
                if (f >= fields.size())
                    throw DaoException(DaoError::ItemNotFound,
                                       QStringLiteral("このコレクションにアイテムがありません。"), QString::number(f));
                // A field the table lacks counts as Null here, just as ReadFields adds Null to the
                // hash for it.
                args << (f < 0 ? QStringLiteral("NULL") : DaoQuote(fields[f].name));
                const char kind = char(shape.kinds[i]);
                kinds += kind == char(DaoRowKind::Int) && f >= 0 && fields[f].type == dbBoolean ? kBooleanKind : kind;
            }
            parts << QStringLiteral("tavro_row_image(%1)").arg(args.join(u','));
            c.kinds.push_back(kinds);
        }
        QStringList accepted;
        for (int k = 0; k < n; ++k)
            accepted << QStringLiteral("?%1").arg(param++);
        // For two fields a and b, one accepted fingerprint and first = 5, this reads:
        // tavro_row_digest(tavro_row_image(?5,a,b)) IN (?6). With two fingerprints the list is
        // (?6,?7), and a row matching either one passes.
        return QStringLiteral("tavro_row_digest(%1) IN (%2)").arg(parts.join(u','), accepted.join(u','));
    }
    // The raw bytes of the field numbers, then those of the kinds, then how many fingerprints are
    // accepted, since each has a placeholder in the SQL. The fingerprints themselves are bound
    // anew for every write and do not belong to the key. No shape gives an empty key.
    static QByteArray shapeKey(const DaoRowShape *shape, size_t accepted)
    {
        QByteArray key;
        if (!shape)
            return key;
        key.append(reinterpret_cast<const char *>(shape->fields.constData()), shape->fields.size() * qsizetype(sizeof(int)));
        key.append(reinterpret_cast<const char *>(shape->kinds.constData()), shape->kinds.size());
        key.append(char(accepted));
        return key;
    }
    sqlite3_stmt *prepareChecked(const QString &sql)
    {
        sqlite3 *h = db->handle();
        const QByteArray utf8 = sql.toUtf8();
        sqlite3_stmt *st = nullptr;
        // Tried before the functions are made: on a connection that already has them this succeeds
        // at once. Only an error text naming one of them leads to registering both and preparing
        // again.
        int rc = sqlite3_prepare_v3(h, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        if (rc != SQLITE_OK && std::strstr(sqlite3_errmsg(h), "tavro_row_")) {
            // The fingerprint functions, made once on each connection (a
            // function made again would stop the connection's statements).
            const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
            sqlite3_create_function_v2(h, "tavro_row_image", -1, flags, nullptr, rowImageFunction, nullptr, nullptr,
                                       nullptr);
            sqlite3_create_function_v2(h, "tavro_row_digest", -1, flags, nullptr, rowDigestFunction, nullptr,
                                       nullptr, nullptr);
            rc = sqlite3_prepare_v3(h, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        }
        if (rc != SQLITE_OK)
            db->throwEngineError(rc, sql);
        return st;
    }
    // The kinds are bound without a copy, so they must live as long as the statement may run. They
    // do, because a CheckedStatement is replaced only after its statement was finalized.
    void bindCheck(sqlite3_stmt *st, const CheckedStatement &c, std::initializer_list<DaoRowDigest> accepted)
    {
        int param = c.kindsParam;
        for (const QByteArray &kinds : c.kinds)
            sqlite3_bind_text(st, param++, kinds.constData(), int(kinds.size()), SQLITE_STATIC);
        for (const DaoRowDigest &digest : accepted)
            bindDigest(st, param++, digest);
    }
    // Asked after a write that touched no row, to tell a row whose contents differ from one that
    // is no longer there.
    bool rowExists(qint64 key)
    {
        sqlite3_stmt *q = db->cachedStatement(QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ?1").arg(DaoQuote(table)));
        sqlite3_bind_int64(q, 1, key);
        const int rc = sqlite3_step(q);
        // Reset before a possible throw, so that the cached statement can be used again whatever
        // the outcome.
        sqlite3_reset(q);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            db->throwEngineError(rc, table);
        return rc == SQLITE_ROW;
    }
    // What this recordset holds of a row written unread is read again when
    // the row is visited.
    void forgetRow(qint64 key, bool deleted)
    {
        // A written row is marked as not loaded, and the next visit reads it back through
        // ensureLoaded. A deleted one counts as loaded, so that nobody looks for it in the table
        // again.
        for (Row &r : rows) {
            if (r.key == key && !r.deleted) {
                r.deleted = deleted;
                r.loaded = deleted;
                r.values.clear();
            }
        }
    }
    // The fields set in the edit of an unread row written, when shape is
    // null or the row's fingerprint is accepted.
    DaoRecordset::RowCheck writeUnread(const DaoRowShape *shape, std::initializer_list<DaoRowDigest> accepted)
    {
        const int n = int(fields.size());
        // The first n bytes of the key say which fields are set. With four fields of which the
        // second and fourth are set they read "0101".
        QByteArray key(bufferSet.data(), qsizetype(bufferSet.size()));
        // Only set or not set matters to the SQL. Whether the value lies in an int, double, text
        // or variant cell changes the binding alone, so all of these share one statement.
        for (char &cell : key)
            cell = cell == CellDefault ? '0' : '1';
        key += shapeKey(shape, accepted.size());
        CheckedStatement &c = checkedUpdate;
        if (!c.st || c.key != key) {
            sqlite3_finalize(c.st);
            c = CheckedStatement();
            QStringList sets;
            // Each field keeps the parameter number of its place, gaps and all, so that
            // bindBuffered works unchanged. With four fields a to d and b and d set: SET b = ?2, d
            // = ?4 WHERE rowid = ?5, and the fingerprint's parameters begin at ?6.
            for (int i = 0; i < n; ++i)
                if (bufferSet[size_t(i)] != CellDefault)
                    sets << QStringLiteral("%1 = ?%2").arg(DaoQuote(fields[i].name)).arg(i + 1);
            // With no field set, the rowid is written to itself. The statement then still tests
            // the row and its fingerprint, and the change count still tells whether it matched.
            QString sql = sets.isEmpty()
                              ? QStringLiteral("UPDATE %1 SET rowid = rowid WHERE rowid = ?%2").arg(DaoQuote(table)).arg(n + 1)
                              : QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                                    .arg(DaoQuote(table), sets.join(u','))
                                    .arg(n + 1);
            if (shape)
                sql += QStringLiteral(" AND ") + digestCondition(*shape, n + 2, int(accepted.size()), c);
            c.st = prepareChecked(sql);
            c.key = key;
        }
        sqlite3_stmt *st = c.st;
        for (int i = 0; i < n; ++i)
            if (bufferSet[size_t(i)] != CellDefault)
                bindBuffered(st, i);
        sqlite3_bind_int64(st, n + 1, editKey);
        if (shape)
            bindCheck(st, c, accepted);
        const int rc = sqlite3_step(st);
        // Reset before the result is judged, so the kept statement is ready for the next write.
        // When the step failed, the throw below comes before the edit mode is cleared: the edit
        // stays open with its values.
        sqlite3_reset(st);
        if (rc != SQLITE_DONE)
            db->throwEngineError(rc, table);
        // No row changed means that the rowid is missing or that the fingerprint was not among the
        // accepted ones; rowExists then decides between Gone and Changed. The edit is over in
        // either case, and lastModified keeps its earlier value.
        const bool written = sqlite3_changes(db->handle()) > 0;
        editMode = dbEditNone;
        editUnread = false;
        findValid = false;
        if (!written)
            return rowExists(editKey) ? DaoRecordset::RowCheck::Changed : DaoRecordset::RowCheck::Gone;
        forgetRow(editKey, false);
        lastModified = editKey;
        return DaoRecordset::RowCheck::Written;
    }
    // The write of an EditBookmark, checked against the fingerprints
    // accepted over shape, or unchecked without one.
    DaoRecordset::RowCheck updateByBookmark(const DaoRowShape *shape, std::initializer_list<DaoRowDigest> accepted)
    {
        ensureOpen();
        // Only an edit begun by EditBookmark may end here. An ordinary Edit or AddNew is refused,
        // as it has no editKey of its own and belongs to Update.
        if (editMode != dbEditInProgress || !editUnread)
            throw DaoException(DaoError::UpdateWithoutEdit,
                               QStringLiteral("Edit メソッドまたは AddNew メソッドを使わずに Update メソッドまたは "
                                              "CancelUpdate メソッドを実行しました。"));
        checkConstraints();
        return writeUnread(shape, accepted);
    }
    DaoRecordset::RowCheck deleteByBookmark(qint64 bookmark, const DaoRowShape *shape,
                                            std::initializer_list<DaoRowDigest> accepted)
    {
        ensureOpen();
        requireUpdatable();
        // The condition is on the rowid, which only a recordset over a single table has.
        if (!hasRowid || table.isEmpty())
            throw DaoException(DaoError::InvalidOperation, QStringLiteral("操作が無効です。"), source);
        // Like Delete, this drops an edit that was under way, and it does so even when the row
        // turns out to be changed or gone.
        editMode = dbEditNone;
        editUnread = false;
        CheckedStatement &c = checkedDelete;
        const QByteArray key = shapeKey(shape, accepted.size());
        // An unchecked delete has an empty key, the same as a fresh CheckedStatement, so the test
        // for a missing statement is needed besides the comparison of keys.
        if (!c.st || c.key != key) {
            sqlite3_finalize(c.st);
            c = CheckedStatement();
            QString sql = QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(DaoQuote(table));
            // The bookmark takes ?1, so the kinds and fingerprints are numbered from 2.
            if (shape)
                sql += QStringLiteral(" AND ") + digestCondition(*shape, 2, int(accepted.size()), c);
            c.st = prepareChecked(sql);
            c.key = key;
        }
        sqlite3_bind_int64(c.st, 1, bookmark);
        if (shape)
            bindCheck(c.st, c, accepted);
        const int rc = sqlite3_step(c.st);
        sqlite3_reset(c.st);
        if (rc != SQLITE_DONE)
            db->throwEngineError(rc, table);
        findValid = false;
        if (sqlite3_changes(db->handle()) == 0)
            return rowExists(bookmark) ? DaoRecordset::RowCheck::Changed : DaoRecordset::RowCheck::Gone;
        forgetRow(bookmark, true);
        return DaoRecordset::RowCheck::Written;
    }
    // The checks of Update before a row is written: a field the edit of an
    // unread row did not set keeps what it holds.
    void checkConstraints() const
    {
        // Runs before anything is bound or written, so a refused value leaves both the table and
        // the open edit as they were. Only the fields listed at the open are looked at.
        for (int i : std::as_const(constrained)) {
            const DaoFieldInfo &f = fields[i];
            const char cell = bufferSet[size_t(i)];
            // In an AddNew a field not set does go on to the checks, with its default: a required
            // field whose default is Null is refused unless the caller sets it.
            if (cell == CellInt || cell == CellDouble || (cell == CellDefault && editUnread))
                continue; // a number: neither Null nor a text
            if (cell == CellText) {
                // A text cell cannot be Null, so only the rule on empty strings applies to it.
                if ((f.type == dbText || f.type == dbMemo) && !f.allowZeroLength && bufferText[size_t(i)].isEmpty())
                    throw DaoException(DaoError::ZeroLength,
                                       QStringLiteral("フィールド '%1.%2' には長さ 0 の文字列を入力できません。").arg(table, f.name),
                                       f.name);
                continue;
            }
            const QVariant v = bufferValue(i);
            // A counter is let through with Null, because the engine gives it its number on
            // insert.
            if (f.required && IsNull(v) && !f.isAutoIncrement())
                throw DaoException(DaoError::RequiredNull,
                                   QStringLiteral("フィールド '%1.%2' は Null 値にできません。").arg(table, f.name), f.name);
            // Null is no empty string: a text field that is not required may be Null even where
            // the empty string is refused.
            if ((f.type == dbText || f.type == dbMemo) && !f.allowZeroLength && !IsNull(v) &&
                v.typeId() == QMetaType::QString && v.toString().isEmpty())
                throw DaoException(DaoError::ZeroLength,
                                   QStringLiteral("フィールド '%1.%2' には長さ 0 の文字列を入力できません。").arg(table, f.name),
                                   f.name);
        }
    }

    void load(sqlite3_stmt *st, int firstValueCol)
    {
        rows.clear();
        qint64 serial = 0;
        int rc;
        const int n = int(fields.size());
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            Row r;
            // Without a rowid the rows are numbered 1, 2, 3 as they are read. Such a key works as
            // a bookmark in this recordset, but it finds nothing in a table.
            r.key = hasRowid ? sqlite3_column_int64(st, 0) : ++serial;
            r.values.reserve(n);
            for (int i = 0; i < n; ++i)
                r.values.append(ReadColumn(st, firstValueCol + i, fields[i].type));
            rows.append(std::move(r));
        }
        // An error in the middle throws and does not pass off the rows read so far as the whole
        // result. The statement stays the caller's to finalize.
        if (rc != SQLITE_DONE)
            db->throwEngineError(rc, source);
    }
};

DaoRecordset::DaoRecordset(DaoDatabase *db) : d(std::make_unique<Private>())
{
    d->db = db;
}

DaoRecordset::~DaoRecordset()
{
    d->finalizeStatements();
}

void DaoRecordset::Open(int type, const QString &source, int options)
{
    OpenQuery(type, source, QVariantList(), options);
}

void DaoRecordset::OpenQuery(int type, const QString &source, const QVariantList &params, int options)
{
    Close();
    d->params = params;
    if (!d->db || !d->db->IsOpen())
        notOpen();
    d->source = source;
    d->appendOnly = (options & dbAppendOnly) != 0;
    // Any one of these is enough: the option, a snapshot or forward-only type, or a database that
    // cannot be updated itself.
    const bool readOnly = (options & dbReadOnly) != 0 || type == dbOpenSnapshot || type == dbOpenForwardOnly ||
                          !d->db->CanUpdate();

    // A table name, or "SELECT * FROM table …" over one table: rows carry their
    // rowid and can be written, and fields come in the catalog's order.
    QString table;
    QString rest;
    // "SELECT * FROM [Order Details] WHERE Qty > 5;" gives the table "[Order Details]" and the
    // rest "WHERE Qty > 5;". A join or a list of tables does not match, because after the name
    // only WHERE, ORDER BY or the end may follow; it runs as a query whose rows cannot be written.
    static const QRegularExpression starSelect(
        QStringLiteral(R"(^\s*select\s+\*\s+from\s+(\[[^\]]+\]|"[^"]+"|[^\s,;()\[\]"]+)\s*((?:where|order\s+by)\b.*|;?\s*)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = starSelect.match(source);
    if (m.hasMatch()) {
        table = m.captured(1);
        // The brackets or quotes are taken off, since the name is looked up in the catalog and
        // quoted again by DaoQuote.
        if (table.startsWith(u'[') || table.startsWith(u'"'))
            table = table.mid(1, table.size() - 2);
        rest = m.captured(2).trimmed();
        // The semicolon has to go because the statement may still be wrapped in parentheses below,
        // where SQLite would refuse it.
        if (rest.endsWith(u';'))
            rest.chop(1);
    } else if (!source.contains(u' ') || d->db->TableExists(source)) {
        // A source without a space is always taken for a table name. One with spaces is a table
        // only if the database has one of that name; otherwise it is a query, or an error when a
        // table was asked for.
        table = source;
    } else if (type == dbOpenTable) {
        throw DaoException(DaoError::InvalidArgument, QStringLiteral("引数が無効です。"), source);
    }

    sqlite3 *h = d->db->handle();
    QString sql;
    int firstValueCol = 0;
    if (!table.isEmpty()) {
        const DaoTableMeta &meta = d->db->meta(table);
        d->fields = meta.fields;
        d->table = meta.name;
        d->hasRowid = true;
        QStringList cols;
        for (const DaoFieldInfo &f : std::as_const(d->fields))
            cols << DaoQuote(f.name);
        // The rowid comes first, so field i is read from column i + 1; firstValueCol carries that
        // offset. The fields are named one by one to keep the catalog's order.
        sql = QStringLiteral("SELECT rowid, %1 FROM %2").arg(cols.join(u','), DaoQuote(meta.name));
        // Without a clause of its own the table is read in rowid order, which makes the order of
        // the rows the same at every open. With only a WHERE clause the order is left to the
        // engine.
        if (!rest.isEmpty())
            sql += u' ' + TranslateJetExpression(rest);
        else
            sql += QStringLiteral(" ORDER BY rowid");
        firstValueCol = 1;
        d->updatable = !readOnly;
    } else {
        sql = TranslateJetStatement(source).sql;
        d->updatable = false;
        d->hasRowid = false;
    }
    // The condition is never true, so no stored row is read: a recordset opened just to add rows
    // costs the same however large the table is.
    if (d->appendOnly && d->hasRowid)
        sql = QStringLiteral("SELECT rowid, * FROM (%1) WHERE 0").arg(sql);

    sqlite3_stmt *st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    int rc = sqlite3_prepare_v2(h, utf8.constData(), int(utf8.size()), &st, nullptr);
    if (rc != SQLITE_OK)
        d->db->throwEngineError(rc, source);
    // Positional parameters: the first value goes to ?1.
    for (int i = 0; i < params.size(); ++i)
        BindValue(st, i + 1, params[i]);
    if (table.isEmpty()) {
        // Describe each result column from its origin field when it has one.
        const int n = sqlite3_column_count(st);
        for (int i = 0; i < n; ++i) {
            DaoFieldInfo f;
            const char *t = sqlite3_column_table_name(st, i);
            const char *o = sqlite3_column_origin_name(st, i);
            // A column that comes straight from a table takes over that field's type and rules. A
            // computed one, such as a count, has no origin and gets type 0. The name is in both
            // cases the one the query gives the column, so an alias wins.
            if (!(t && o && d->db->GetFieldInfo(QString::fromUtf8(t), QString::fromUtf8(o), &f))) {
                f = DaoFieldInfo();
                f.type = 0;
                f.size = 0;
            }
            f.name = QString::fromUtf8(sqlite3_column_name(st, i));
            f.ordinalPosition = i + 1;
            d->fields.append(f);
        }
    }
    // When a query returns two columns of the same name, the later one is what a lookup by name
    // finds; the earlier can still be read by its index.
    for (int i = 0; i < d->fields.size(); ++i)
        d->indexOfLower.insert(d->fields[i].name.toLower(), i);
    if (type == dbOpenForwardOnly) {
        // Rows stream from the statement: nothing is held but the current one.
        d->cursor = st;
        // From here on the statement belongs to Private, so that an error in the first step below
        // leaves it to Close or the destructor to finalize.
        d->firstValueCol = firstValueCol;
        d->streamedBooleans = std::any_of(d->fields.cbegin(), d->fields.cend(),
                                          [](const DaoFieldInfo &f) { return f.type == dbBoolean; });
        d->forwardOnly = true;
        d->open = true;
        d->updatable = false;
        d->visited = 0;
        // The count of rows starts again at 0, so a type remembered from an earlier statement
        // could be taken for that of the same row number here.
        d->typedCol = -1;
        // The first step is taken now, so that the recordset opens on its first row, as one with
        // held rows does.
        d->stepCursor();
        return;
    }
    // Here the statement is still a local one that nothing else would free, so it is finalized on
    // the way out of an error too.
    try {
        d->load(st, firstValueCol);
    } catch (...) {
        sqlite3_finalize(st);
        throw;
    }
    sqlite3_finalize(st);

    // For two fields a and b the insert takes ?1 and ?2, the insert with a given rowid adds it as
    // ?3, and the update is SET a = ?1, b = ?2 WHERE rowid = ?3. In both of the latter the key is
    // parameter n + 1, which is what Update binds.
    if (!d->table.isEmpty()) {
        QStringList cols, marks, sets;
        for (int i = 0; i < d->fields.size(); ++i) {
            cols << DaoQuote(d->fields[i].name);
            marks << QStringLiteral("?%1").arg(i + 1);
            sets << QStringLiteral("%1 = ?%2").arg(DaoQuote(d->fields[i].name)).arg(i + 1);
        }
        const QString t = DaoQuote(d->table);
        d->insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(t, cols.join(u','), marks.join(u','));
        d->insertAtSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(t, (cols + QStringList{QStringLiteral("rowid")}).join(u','),
                                  (marks + QStringList{QStringLiteral("?%1").arg(d->fields.size() + 1)}).join(u','));
        d->updateSql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3").arg(t, sets.join(u',')).arg(d->fields.size() + 1);
        d->deleteSql = QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(t);
        for (int i = 0; i < d->fields.size(); ++i) {
            const DaoFieldInfo &f = d->fields[i];
            // One entry for each field, which resizeBuffer takes as the size of the edit buffers.
            // Recordsets over a query or a stream never get here and have no defaults.
            d->defaults.append(Private::addNewValue(f));
            if (f.required || ((f.type == dbText || f.type == dbMemo) && !f.allowZeroLength))
                d->constrained.append(i);
        }
    }
    d->open = true;
    d->fixEnds();
}

void DaoRecordset::Close()
{
    // Statements go before the state they serve. An edit still open is dropped without being
    // written, and OpenQuery calls this first, so a recordset can be opened again at any time.
    d->finalizeStatements();
    d->defaults.clear();
    d->streamedDefaults.clear();
    d->constrained.clear();
    d->buffer.clear();
    d->open = false;
    d->rows.clear();
    d->fields.clear();
    d->indexOfLower.clear();
    d->table.clear();
    d->editMode = dbEditNone;
    d->findValid = false;
    d->pos = -1;
    d->bof = d->eof = true;
    d->lastModified = -1;
}

bool DaoRecordset::IsOpen() const { return d->open; }
bool DaoRecordset::CanUpdate() const { return d->open && d->updatable; }
QString DaoRecordset::GetName() const { return d->source; }
QString DaoRecordset::GetTableName() const { return d->table; }

bool DaoRecordset::IsEOF() const
{
    d->ensureOpen();
    return d->eof;
}

bool DaoRecordset::IsBOF() const
{
    d->ensureOpen();
    return d->bof;
}

void DaoRecordset::MoveFirst()
{
    d->ensureOpen();
    d->refuseForwardOnly();
    // Moving drops an edit under way without writing it; the other moves over held rows do the
    // same.
    d->editMode = dbEditNone;
    d->fixEnds();
    if (d->eof)
        noCurrentRecord();
}

void DaoRecordset::MoveLast()
{
    d->ensureOpen();
    d->refuseForwardOnly();
    d->editMode = dbEditNone;
    int i = int(d->rows.size()) - 1;
    while (i >= 0 && d->rows[i].deleted)
        --i;
    if (i < 0) {
        d->bof = d->eof = true;
        noCurrentRecord();
    }
    d->pos = i;
    d->bof = d->eof = false;
}

void DaoRecordset::MoveNext()
{
    d->ensureOpen();
    // Stepping onto the end is allowed, stepping on from there is an error.
    if (d->eof)
        noCurrentRecord();
    if (d->forwardOnly) {
        d->stepCursor();
        return;
    }
    d->editMode = dbEditNone;
    // After a Delete pos still rests on the removed row, so pos + 1 is the row that followed it
    // and none is skipped.
    int i = d->bof ? 0 : d->pos + 1;
    while (i < d->rows.size() && d->rows[i].deleted)
        ++i;
    d->pos = i;
    d->bof = false;
    d->eof = i >= d->rows.size();
}

void DaoRecordset::MovePrev()
{
    d->ensureOpen();
    d->refuseForwardOnly();
    if (d->bof)
        noCurrentRecord();
    d->editMode = dbEditNone;
    // From the end this goes to the last row, from elsewhere to the nearest live row before pos.
    // When there is none, pos becomes -1 and bof is set without an error; only the next call
    // throws.
    int i = d->eof ? int(d->rows.size()) - 1 : d->pos - 1;
    while (i >= 0 && d->rows[i].deleted)
        --i;
    d->pos = i;
    d->eof = false;
    d->bof = i < 0;
}

void DaoRecordset::Move(long rows)
{
    // Each step is taken only while the end is not reached, so going too far stops there quietly:
    // Move(10) from the first of five rows ends at eof. Zero does nothing.
    if (rows > 0)
        for (long i = 0; i < rows && !IsEOF(); ++i)
            MoveNext();
    else
        for (long i = 0; i < -rows && !IsBOF(); ++i)
            MovePrev();
}

long DaoRecordset::GetRecordCount() const
{
    d->ensureOpen();
    if (d->forwardOnly)
        return d->visited; // the rows reached so far
    // Deleted rows stay in the list and are left out of the count. Rows added to an append-only
    // recordset are never put in the list and so are not counted either.
    return long(std::count_if(d->rows.cbegin(), d->rows.cend(), [](const Private::Row &r) { return !r.deleted; }));
}

long DaoRecordset::GetAbsolutePosition() const
{
    d->ensureOpen();
    d->refuseForwardOnly();
    if (!d->onRecord())
        return -1;
    // The position counts from 0 and passes over deleted rows: with A, a deleted B and then C, C
    // is at 1.
    long n = 0;
    for (int i = 0; i < d->pos; ++i)
        if (!d->rows[i].deleted)
            ++n;
    return n;
}

void DaoRecordset::SetAbsolutePosition(long position)
{
    d->ensureOpen();
    d->refuseForwardOnly();
    // Starts at -1 so that the first live row has position 0, the counterpart of
    // GetAbsolutePosition. A negative position, or one past the last live row, matches nothing and
    // throws with the current record unchanged.
    long n = -1;
    for (int i = 0; i < d->rows.size(); ++i) {
        if (d->rows[i].deleted)
            continue;
        if (++n == position) {
            d->pos = i;
            d->bof = d->eof = false;
            d->editMode = dbEditNone;
            return;
        }
    }
    throw DaoException(DaoError::InvalidArgument, QStringLiteral("引数が無効です。"));
}

int DaoRecordset::GetFieldCount() const
{
    return int(d->fields.size());
}

DaoFieldInfo DaoRecordset::GetFieldInfo(int index) const
{
    if (index < 0 || index >= d->fields.size())
        throw DaoException(DaoError::ItemNotFound, QStringLiteral("このコレクションにアイテムがありません。"),
                           QString::number(index));
    return d->fields[index];
}

bool DaoRecordset::GetFieldInfo(const QString &name, DaoFieldInfo *out) const
{
    const int i = GetFieldIndex(name);
    if (i < 0)
        return false;
    if (out)
        *out = d->fields[i];
    return true;
}

int DaoRecordset::GetFieldIndex(const QString &name) const
{
    return d->indexOfLower.value(name.toLower(), -1);
}

bool DaoRecordset::HoldsDefault(int index) const
{
    // Answers only for a streamed row. For held rows, during an edit and for counters the answer
    // is false, which means "not known to be the default", so the caller has to read the value.
    sqlite3_value *v = d->streamedValue(index);
    if (!v || d->fields[index].isAutoIncrement())
        return false;
    // Worked out at the first call and kept for the rows that follow; Close clears it together
    // with the fields it belongs to.
    if (d->defaults.isEmpty() && d->streamedDefaults.isEmpty())
        for (const DaoFieldInfo &f : std::as_const(d->fields))
            d->streamedDefaults.append(Private::addNewValue(f));
    const QVariant &def = d->defaults.isEmpty() ? d->streamedDefaults[index] : d->defaults[index];
    const int type = sqlite3_value_type(v);
    if (def.isNull())
        return type == SQLITE_NULL;
    switch (def.typeId()) {
    case QMetaType::QString:
        // Stored text has to equal the default exactly, case included, unlike the comparisons of
        // Seek.
        return type == SQLITE_TEXT &&
               QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v)) ==
                   def.toString();
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UChar:
        // A whole number may have been stored as a real, so 0.0 counts as a default of 0 too.
        return (type == SQLITE_INTEGER && sqlite3_value_int64(v) == def.toLongLong()) ||
               (type == SQLITE_FLOAT && sqlite3_value_double(v) == def.toDouble());
    case QMetaType::Double:
    case QMetaType::Float:
        return (type == SQLITE_INTEGER || type == SQLITE_FLOAT) && sqlite3_value_double(v) == def.toDouble();
    default:
        return false;
    }
}

QVariant DaoRecordset::GetFieldValue(int index) const
{
    d->ensureOpen();
    if (index < 0 || index >= d->fields.size())
        throw DaoException(DaoError::ItemNotFound, QStringLiteral("このコレクションにアイテムがありません。"),
                           QString::number(index));
    if (d->editMode != dbEditNone) {
        if (d->editUnread && d->bufferSet[size_t(index)] == Private::CellDefault) {
            // Not set in the edit of an unread row: what the row holds.
            sqlite3_stmt *q = d->db->cachedStatement(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1")
                                                         .arg(DaoQuote(d->fields[index].name), DaoQuote(d->table)));
            sqlite3_bind_int64(q, 1, d->editKey);
            const int rc = sqlite3_step(q);
            // The value is read before the reset, which ends the life of the statement's columns.
            const QVariant v = rc == SQLITE_ROW ? ReadColumn(q, 0, d->fields[index].type) : QVariant();
            sqlite3_reset(q);
            if (rc != SQLITE_ROW)
                noCurrentRecord();
            return v;
        }
        return d->bufferValue(index);
    }
    if (d->forwardOnly) {
        if (d->eof || d->bof)
            noCurrentRecord();
        return ReadColumn(d->cursor, d->firstValueCol + index, d->fields[index].type);
    }
    if (!d->onRecord())
        noCurrentRecord();
    d->ensureLoaded(d->pos);
    // Loading may have found that the row is gone from the table and marked it deleted, leaving no
    // values to index.
    if (d->rows[d->pos].deleted)
        noCurrentRecord();
    return d->rows[d->pos].values[index];
}

namespace {

// The rules of the streamed integer read for a value already in a variant: Null gives 0, yes/no
// gives -1 or 0, and 2.7 gives 3. The two must agree, so that a row reads alike whichever way it
// was opened.
qint64 intOf(const QVariant &v, int16_t type)
{
    if (IsNull(v))
        return 0;
    if (type == dbBoolean)
        return v.toLongLong() != 0 ? -1 : 0;
    if (v.typeId() == QMetaType::Double)
        return qint64(std::nearbyint(v.toDouble()));
    return v.toLongLong();
}

} // namespace

bool DaoRecordset::IsFieldNull(int index) const
{
    // The short way for a streamed row, without building a variant. An index out of range fails
    // this test and falls through to GetFieldValue, which throws for it.
    if (d->forwardOnly && d->editMode == dbEditNone && index >= 0 && index < d->fields.size()) {
        if (d->eof || d->bof)
            noCurrentRecord();
        return d->storageOf(d->firstValueCol + index) == SQLITE_NULL;
    }
    return IsNull(GetFieldValue(index));
}

qint64 DaoRecordset::GetFieldInt(int index) const
{
    if (d->forwardOnly && d->editMode == dbEditNone && index >= 0 && index < d->fields.size()) {
        if (d->eof || d->bof)
            noCurrentRecord();
        sqlite3_stmt *st = d->cursor;
        const int col = d->firstValueCol + index;
        const int storage = d->storageOf(col);
        if (storage == SQLITE_NULL)
            return 0;
        const qint64 n = storage == SQLITE_FLOAT ? qint64(std::nearbyint(sqlite3_column_double(st, col)))
                                                 : sqlite3_column_int64(st, col);
        return d->fields[index].type == dbBoolean ? (n != 0 ? -1 : 0) : n;
    }
    // The type is looked up with value(), which gives an empty entry for an index out of range.
    // The refusal thus comes from GetFieldValue whichever argument is worked out first.
    return intOf(GetFieldValue(index), d->fields.value(index).type);
}

double DaoRecordset::GetFieldDouble(int index) const
{
    if (d->forwardOnly && d->editMode == dbEditNone && index >= 0 && index < d->fields.size()) {
        if (d->eof || d->bof)
            noCurrentRecord();
        return sqlite3_column_double(d->cursor, d->firstValueCol + index); // Null reads 0.0
    }
    const QVariant v = GetFieldValue(index);
    return IsNull(v) ? 0.0 : v.toDouble();
}

QString DaoRecordset::GetFieldText(int index) const
{
    if (d->forwardOnly && d->editMode == dbEditNone && index >= 0 && index < d->fields.size()) {
        if (d->eof || d->bof)
            noCurrentRecord();
        sqlite3_stmt *st = d->cursor;
        const int col = d->firstValueCol + index;
        if (d->storageOf(col) == SQLITE_NULL)
            return QString();
        // As in the hash functions, the text is fetched first and its byte count afterwards.
        const char *p = reinterpret_cast<const char *>(sqlite3_column_text(st, col));
        return QString::fromUtf8(p, sqlite3_column_bytes(st, col));
    }
    const QVariant v = GetFieldValue(index);
    return IsNull(v) ? QString() : v.toString();
}

namespace {

// One field's value as the load streams it (or, off the streamed path,
// through its Variant), added to the row's fingerprint as read.
template <typename T, typename FromValue, typename ReadVariant>
bool readFieldAs(sqlite3_value *streamed, T *out, DaoRowHash *hash, FromValue fromValue, ReadVariant readVariant)
{
    // Returns false for Null and then leaves *out as the caller set it, so a caller can put its
    // own default there beforehand. The hash is given the value after rounding and yes/no
    // conversion, the form hashStoredValue arrives at.
    bool read = false;
    if (streamed) {
        if (const int type = sqlite3_value_type(streamed); type != SQLITE_NULL) {
            *out = fromValue(streamed, type);
            read = true;
        }
    } else {
        read = readVariant(out);
    }
    if (hash) {
        if (!read)
            hash->AddNull();
        else if constexpr (std::is_same_v<T, double>)
            hash->AddDouble(*out);
        else
            hash->AddInt(*out);
    }
    return read;
}

} // namespace

bool DaoRecordset::ReadFieldInt(int index, qint64 *out, DaoRowHash *hash) const
{
    // The index has to be one of the recordset's fields, as the type is taken before any check.
    // Only ReadFields accepts -1 for a field the table lacks.
    const int16_t type = d->fields[index].type;
    return readFieldAs(
        d->streamedValue(index), out, hash,
        [type](sqlite3_value *v, int stored) {
            const qint64 n = stored == SQLITE_FLOAT ? qint64(std::nearbyint(sqlite3_value_double(v)))
                                                    : sqlite3_value_int64(v);
            return type == dbBoolean ? qint64(n != 0 ? -1 : 0) : n;
        },
        [&](qint64 *o) {
            const QVariant value = GetFieldValue(index);
            if (IsNull(value))
                return false;
            *o = intOf(value, type);
            return true;
        });
}

bool DaoRecordset::ReadFieldDouble(int index, double *out, DaoRowHash *hash) const
{
    return readFieldAs(
        d->streamedValue(index), out, hash, [](sqlite3_value *v, int) { return sqlite3_value_double(v); },
        [&](double *o) {
            const QVariant value = GetFieldValue(index);
            if (IsNull(value))
                return false;
            *o = value.toDouble();
            return true;
        });
}

bool DaoRecordset::ReadFieldText(int index, QString *out, DaoRowHash *hash) const
{
    const Private &p = *d;
    // Not done through readFieldAs, so that the stored UTF-8 bytes can go into the hash directly,
    // without being turned into a QString and back.
    if (sqlite3_value *v = p.streamedValue(index)) {
        if (sqlite3_value_type(v) == SQLITE_NULL) {
            if (hash)
                hash->AddNull();
            return false;
        }
        const char *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
        const int size = sqlite3_value_bytes(v);
        if (hash)
            hash->AddUtf8(text, size); // the bytes as stored
        *out = QString::fromUtf8(text, size);
        return true;
    }
    const QVariant v = GetFieldValue(index);
    if (IsNull(v)) {
        if (hash)
            hash->AddNull();
        return false;
    }
    *out = v.toString();
    if (hash)
        hash->AddText(*out);
    return true;
}

// Fills one DaoRowValue for each field of shape, in its order, and feeds the hash in that same
// order. A fingerprint can therefore only be checked later with the same shape.
void DaoRecordset::ReadFields(const DaoRowShape &shape, DaoRowValue *out, DaoRowHash *hash) const
{
    const Private &p = *d;
    const qsizetype n = shape.fields.size();
    if (shape.kinds.size() != n)
        throw DaoException(DaoError::InvalidArgument, QStringLiteral("引数が無効です。"), p.source);
    const unsigned fieldCount = unsigned(p.fields.size());
    const int *fields = shape.fields.constData();
    const DaoRowKind *kinds = shape.kinds.constData();
    // Whether the i-th field is none of the recordset's: a field the table
    // lacks (-1) reads as Null, any other is refused.
    auto outside = [&](qsizetype i) {
        // As unsigned, -1 becomes a very large number, so a single comparison catches both a
        // missing field and an index too high.
        if (unsigned(fields[i]) < fieldCount)
            return false;
        if (fields[i] >= 0)
            throw DaoException(DaoError::ItemNotFound, QStringLiteral("このコレクションにアイテムがありません。"),
                               QString::number(fields[i]));
        out[i].null = true;
        if (hash)
            hash->AddNull();
        return true;
    };
    if (!p.forwardOnly || p.editMode != dbEditNone) {
        // Off the streamed path each value goes through its own typed read.
        if (p.readTexts.size() < size_t(n))
            p.readTexts.resize(size_t(n));
        for (qsizetype i = 0; i < n; ++i) {
            if (outside(i))
                continue;
            const int f = fields[i];
            DaoRowValue &o = out[i];
            switch (kinds[i]) {
            case DaoRowKind::Int:
                o.null = !ReadFieldInt(f, &o.i, hash);
                break;
            case DaoRowKind::Double:
                o.null = !ReadFieldDouble(f, &o.d, hash);
                break;
            case DaoRowKind::Text: {
                QString text;
                o.null = !ReadFieldText(f, &text, hash);
                // The text is kept in a slot of the recordset's own, because out holds only a
                // pointer to it. It stays good until a later ReadFields overwrites the slot.
                QByteArray &kept = p.readTexts[size_t(i)];
                kept = text.toUtf8();
                o.utf8 = kept.constData();
                o.size = kept.size();
                break;
            }
            }
        }
        return;
    }
    if (p.eof || p.bof)
        noCurrentRecord();
    // As ReadFieldInt, ReadFieldDouble and ReadFieldText read a streamed
    // value, without their checks and calls for each one.
    sqlite3_stmt *const cursor = p.cursor;
    const int first = p.firstValueCol;
    for (qsizetype i = 0; i < n; ++i) {
        if (outside(i))
            continue;
        const int f = fields[i];
        DaoRowValue &o = out[i];
        sqlite3_value *v = sqlite3_column_value(cursor, first + f);
        const int stored = sqlite3_value_type(v);
        o.null = stored == SQLITE_NULL;
        if (o.null) {
            if (hash)
                hash->AddNull();
            continue;
        }
        switch (kinds[i]) {
        case DaoRowKind::Int: {
            qint64 x = stored == SQLITE_FLOAT ? qint64(std::nearbyint(sqlite3_value_double(v))) : sqlite3_value_int64(v);
            // The flag for the whole recordset is tested first, so results without yes/no fields
            // skip the look at the field's type for every value.
            if (Q_UNLIKELY(p.streamedBooleans) && p.fields[f].type == dbBoolean)
                x = x != 0 ? -1 : 0;
            o.i = x;
            if (hash)
                hash->AddInt(x);
            break;
        }
        case DaoRowKind::Double:
            o.d = sqlite3_value_double(v);
            if (hash)
                hash->AddDouble(o.d);
            break;
        case DaoRowKind::Text:
            // This points into SQLite's own memory and is good only until the cursor steps or is
            // finalized. A caller that keeps the text beyond MoveNext has to copy it.
            o.utf8 = reinterpret_cast<const char *>(sqlite3_value_text(v));
            o.size = sqlite3_value_bytes(v);
            if (hash)
                hash->AddUtf8(o.utf8, o.size);
            break;
        }
    }
}

QVariant DaoRecordset::GetFieldValue(const QString &name) const
{
    return GetFieldValue(d->fieldIndex(name));
}

void DaoRecordset::SetFieldValue(int index, const QVariant &value)
{
    Private &p = *d;
    p.requireSettable(index);
    const DaoFieldInfo &f = p.fields[index];
    const size_t i = size_t(index);
    // A value that already is what the field keeps goes into a typed cell,
    // as the typed writes put it: no QVariant is copied or converted.
    switch (value.typeId()) {
    case QMetaType::Int: {
        const int n = *static_cast<const int *>(value.constData());
        // A dbInteger field takes -32768 to 32767 directly; 40000 goes on to CoerceFieldValue
        // instead. A yes/no field is brought to -1 or 0 here, so that the cell holds what will be
        // stored.
        if (f.type == dbLong || (f.type == dbInteger && n >= -32768 && n <= 32767) || f.type == dbBoolean) {
            p.bufferInt[i] = f.type == dbBoolean ? (n != 0 ? -1 : 0) : n;
            p.bufferSet[i] = Private::CellInt;
            return;
        }
        break;
    }
    case QMetaType::Double:
        if (f.type == dbDouble || f.type == dbCurrency) {
            p.bufferDouble[i] = *static_cast<const double *>(value.constData());
            p.bufferSet[i] = Private::CellDouble;
            return;
        }
        break;
    case QMetaType::QString: {
        const QString &text = *static_cast<const QString *>(value.constData());
        // The size is counted in UTF-16 units, and a size of 0 or less means no limit. A longer
        // text is left to CoerceFieldValue.
        if (f.type == dbText && (f.size <= 0 || text.size() <= f.size)) {
            p.bufferText[i] = text;
            p.bufferSet[i] = Private::CellText;
            return;
        }
        break;
    }
    default:
        break;
    }
    // The cell is marked only after the conversion. If CoerceFieldValue throws, the field keeps
    // the value it had before the call.
    p.buffer[index] = CoerceFieldValue(f, value);
    p.bufferSet[i] = Private::CellVariant;
}

void DaoRecordset::SetFieldInt(int index, qint64 value)
{
    const Private &p = *d;
    p.requireSettable(index);
    // An int cell is read back as int by bufferValue, so a wider value must not be put in one. It
    // goes on as a 64-bit variant.
    const bool fitsInt = value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
    if (fitsInt && p.fields[index].type == dbLong) {
        d->bufferInt[size_t(index)] = value;
        d->bufferSet[size_t(index)] = Private::CellInt;
        return;
    }
    SetFieldValue(index, fitsInt ? QVariant(int(value)) : QVariant(value));
}

void DaoRecordset::SetFieldDouble(int index, double value)
{
    const Private &p = *d;
    p.requireSettable(index);
    const int16_t type = p.fields[index].type;
    if (type == dbDouble || type == dbCurrency) {
        d->bufferDouble[size_t(index)] = value;
        d->bufferSet[size_t(index)] = Private::CellDouble;
        return;
    }
    // A finite value beyond the range of float is not cast here but left to SetFieldValue. One
    // within it is rounded to float first, so 0.1 is kept as about 0.100000001.
    if (type == dbSingle && !(std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max())) {
        // Kept at single precision, as SetFieldValue keeps it.
        d->bufferDouble[size_t(index)] = double(float(value));
        d->bufferSet[size_t(index)] = Private::CellDouble;
        return;
    }
    SetFieldValue(index, QVariant(value));
}

void DaoRecordset::SetFieldText(int index, const QString &value)
{
    const Private &p = *d;
    p.requireSettable(index);
    const DaoFieldInfo &f = p.fields[index];
    if (f.type == dbText && (f.size <= 0 || value.size() <= f.size)) {
        d->bufferText[size_t(index)] = value;
        d->bufferSet[size_t(index)] = Private::CellText;
        return;
    }
    SetFieldValue(index, QVariant(value));
}

// Checks the whole shape and the open edit once and then takes raw pointers into the recordset's
// buffers, so that later writes need no check each. The writer must not outlive the shape or this
// opening of the recordset.
DaoFieldWriter::DaoFieldWriter(DaoRecordset &rs, const DaoRowShape &shape)
    : m_rs(rs)
{
    // The writer puts its own cell numbers straight into bufferSet, so they have to be the same as
    // those Private reads there.
    static_assert(kCellInt == DaoRecordset::Private::CellInt && kCellDouble == DaoRecordset::Private::CellDouble);
    DaoRecordset::Private &p = *rs.d;
    const unsigned fieldCount = unsigned(p.fields.size());
    for (const int index : shape.fields)
        if (Q_UNLIKELY(unsigned(index) >= fieldCount))
            p.requireSettable(index); // refuses it
    if (!shape.fields.isEmpty())
        p.requireSettable(shape.fields[0]); // open and editing
    m_indexes = shape.fields.constData();
    m_fields = p.fields.constData();
    m_ints = p.bufferInt.data();
    m_doubles = p.bufferDouble.data();
    m_cells = p.bufferSet.data();
}

void DaoRecordset::SetFieldValue(const QString &name, const QVariant &value)
{
    SetFieldValue(d->fieldIndex(name), value);
}

void DaoRecordset::AddNew()
{
    d->ensureOpen();
    d->requireUpdatable();
    d->resizeBuffer();
    // Marking every cell as default is all it takes to begin a record: values of the one before
    // stay in the arrays but no longer count.
    d->bufferSet.assign(d->defaults.size(), Private::CellDefault);
    d->editMode = dbEditAdd;
    d->editUnread = false;
    // Cleared each time, so that a rowid given to AddNewAt serves that one record only. AddNewAt
    // therefore sets it after calling this.
    d->addKey = 0;
}

void DaoRecordset::AddNewAt(qint64 bookmark)
{
    AddNew();
    // A bookmark of 0 is refused because addKey uses 0 for "the engine chooses". The edit that
    // AddNew has just begun is taken back before the throw.
    if (!d->hasRowid || d->table.isEmpty() || bookmark == 0) {
        d->editMode = dbEditNone;
        throw DaoException(DaoError::InvalidOperation, QStringLiteral("操作が無効です。"), d->source);
    }
    d->addKey = bookmark;
}

void DaoRecordset::Edit()
{
    d->ensureOpen();
    d->requireUpdatable();
    if (!d->onRecord())
        noCurrentRecord();
    d->ensureLoaded(d->pos);
    // The buffer starts as the row's own values and every cell is marked as set. Update then
    // writes all fields back, the unchanged ones with the values held in memory.
    d->buffer = d->rows[d->pos].values;
    // The typed writes need their buffers even when no row was added yet.
    d->resizeBuffer();
    d->bufferSet.assign(size_t(d->buffer.size()), Private::CellVariant);
    d->editMode = dbEditInProgress;
    d->editUnread = false;
}

void DaoRecordset::CancelUpdate()
{
    d->ensureOpen();
    if (d->editMode == dbEditNone)
        throw DaoException(DaoError::UpdateWithoutEdit,
                           QStringLiteral("Edit メソッドまたは AddNew メソッドを使わずに Update メソッドまたは "
                                          "CancelUpdate メソッドを実行しました。"));
    d->editMode = dbEditNone;
    // Nothing was written to the table or to the held row during the edit, so dropping the buffer
    // is enough to undo it.
    d->buffer.clear();
}

int DaoRecordset::GetEditMode() const
{
    return d->editMode;
}

void DaoRecordset::Update()
{
    d->ensureOpen();
    if (d->editMode == dbEditNone)
        throw DaoException(DaoError::UpdateWithoutEdit,
                           QStringLiteral("Edit メソッドまたは AddNew メソッドを使わずに Update メソッドまたは "
                                          "CancelUpdate メソッドを実行しました。"));
    const int n = int(d->fields.size());
    d->checkConstraints();
    if (d->editUnread) {
        // Without a fingerprint to compare, a missing row is what can keep this write from
        // happening, and it is reported as no current record.
        if (d->writeUnread(nullptr, {}) == RowCheck::Gone)
            noCurrentRecord();
        return;
    }
    sqlite3 *h = d->db->handle();
    const bool adding = d->editMode == dbEditAdd;
    const bool addingAt = adding && d->addKey != 0;
    // A reference to the pointer itself, so that the statement prepared below is stored in the
    // right slot and found there by the next Update of the same kind.
    sqlite3_stmt *&own = addingAt ? d->insertAtStmt : adding ? d->insertStmt : d->updateStmt;
    if (!own) {
        own = d->prepare(addingAt ? d->insertAtSql : adding ? d->insertSql : d->updateSql);
    }
    sqlite3_stmt *st = own;
    // The numbers bound here, the rest by bindBuffered: a row writer sets
    // most fields of most rows as numbers.
    const char *cells = d->bufferSet.data();
    const qint64 *ints = d->bufferInt.data();
    const double *doubles = d->bufferDouble.data();
    for (int i = 0; i < n; ++i) {
        if (cells[i] == Private::CellInt)
            sqlite3_bind_int64(st, i + 1, ints[i]);
        else if (cells[i] == Private::CellDouble)
            sqlite3_bind_double(st, i + 1, doubles[i]);
        else
            d->bindBuffered(st, i);
    }
    // Parameter n + 1 is the rowid to insert at, or the key of the row to change. A plain insert
    // has only the n field parameters.
    if (addingAt)
        sqlite3_bind_int64(st, n + 1, d->addKey);
    else if (!adding)
        sqlite3_bind_int64(st, n + 1, d->rows[d->pos].key);
    // Autocommit on means that no transaction is open and this write commits by itself. Inside a
    // transaction the size limit is not looked at here.
    if (sqlite3_get_autocommit(h))
        d->db->refuseWriteBeyondSizeLimit(d->table);
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    // A failed write throws with the edit still open and its values still in the buffer: the
    // caller can correct them and call Update again, or cancel.
    if (rc != SQLITE_DONE)
        d->db->throwEngineError(rc, d->table);
    d->findValid = false;
    if (adding) {
        Private::Row r;
        // Has to be read before anything else inserts on this connection, as it tells only of the
        // last insert.
        r.key = sqlite3_last_insert_rowid(h);
        // The row is read back (with the numbers counters were given) only
        // when the caller visits it.
        r.loaded = false;
        d->lastModified = r.key;
        d->editMode = dbEditNone;
        // An append-only recordset keeps nothing of the rows it writes, so its memory does not
        // grow with their number. Only lastModified tells of the newest.
        if (!d->appendOnly) {
            // The new row does not become the current record. To visit it, pass
            // GetLastModifiedBookmark to SetBookmark. In a set that was empty both end flags stay
            // up until the caller moves.
            const bool wasEmpty = d->eof && d->bof;
            d->rows.append(std::move(r));
            if (wasEmpty) {
                // An empty set stays at its end until the caller moves.
                d->pos = int(d->rows.size());
            }
        }
        return;
    } else {
        // The held row takes over the written values, so reads after the edit see them without
        // going to the table again.
        QList<QVariant> &values = d->rows[d->pos].values;
        for (int i = 0; i < n; ++i)
            values[i] = d->bufferValue(i);
        d->lastModified = d->rows[d->pos].key;
    }
    d->buffer = QList<QVariant>();
    d->editMode = dbEditNone;
}

void DaoRecordset::EditBookmark(qint64 bookmark)
{
    d->ensureOpen();
    d->requireUpdatable();
    if (!d->hasRowid || d->table.isEmpty())
        throw DaoException(DaoError::InvalidOperation, QStringLiteral("操作が無効です。"), d->source);
    d->resizeBuffer();
    // In this kind of edit an untouched cell means "leave the field as it is", not "use its
    // default"; editUnread makes the difference. The row is not read here, and a missing one shows
    // only when the edit is written.
    d->bufferSet.assign(size_t(d->defaults.size()), Private::CellDefault);
    d->editMode = dbEditInProgress;
    d->editUnread = true;
    d->editKey = bookmark;
}

DaoRecordset::RowCheck DaoRecordset::UpdateChecked(const DaoRowShape &shape,
                                                   std::initializer_list<DaoRowDigest> accepted)
{
    // The fingerprint is tested and the fields are written in a single statement, so no other
    // connection can change the row in between. Accepting two fingerprints lets either state of
    // the row be overwritten.
    return d->updateByBookmark(&shape, accepted);
}

DaoRecordset::RowCheck DaoRecordset::UpdateBookmark()
{
    // The same write without a fingerprint: whatever the row holds by now, the fields set are
    // written over it.
    return d->updateByBookmark(nullptr, {});
}

DaoRecordset::RowCheck DaoRecordset::DeleteChecked(qint64 bookmark, const DaoRowShape &shape,
                                                   std::initializer_list<DaoRowDigest> accepted)
{
    // Removes the row only while its contents still give an accepted fingerprint; otherwise it
    // stays and the result says Changed or Gone.
    return d->deleteByBookmark(bookmark, &shape, accepted);
}

DaoRecordset::RowCheck DaoRecordset::DeleteBookmark(qint64 bookmark)
{
    return d->deleteByBookmark(bookmark, nullptr, {});
}

void DaoRecordset::Delete()
{
    d->ensureOpen();
    d->requireUpdatable();
    if (!d->onRecord())
        noCurrentRecord();
    if (sqlite3_get_autocommit(d->db->handle()))
        d->db->refuseWriteBeyondSizeLimit(d->table);
    sqlite3_stmt *st = d->db->cachedStatement(d->deleteSql);
    sqlite3_bind_int64(st, 1, d->rows[d->pos].key);
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE)
        d->db->throwEngineError(rc, d->table);
    // The row is flagged but stays in the list, so the places of the others do not shift. There is
    // no current record until the caller moves.
    d->rows[d->pos].deleted = true;
    d->editMode = dbEditNone;
    d->findValid = false;
}

bool DaoRecordset::NoMatch() const
{
    return d->noMatch;
}

namespace {

enum FindDir { First, Last, Next, Prev };

} // namespace

bool DaoRecordset::FindFirst(const QString &criteria) { return find(criteria, FindDir::First); }
bool DaoRecordset::FindLast(const QString &criteria) { return find(criteria, FindDir::Last); }
bool DaoRecordset::FindNext(const QString &criteria) { return find(criteria, FindDir::Next); }
bool DaoRecordset::FindPrev(const QString &criteria) { return find(criteria, FindDir::Prev); }

bool DaoRecordset::find(const QString &criteria, int dir)
{
    d->ensureOpen();
    d->refuseForwardOnly();
    if (!d->findValid || d->findCriteria != criteria) {
        // Evaluate the criteria over the rows as they are held, by SQLite.
        d->findKeys.clear();
        // Rows added or written here may not have been read back yet, and their values are about
        // to be bound.
        d->loadAll();
        QStringList cols, marks;
        for (int i = 0; i < d->fields.size(); ++i) {
            cols << DaoQuote(d->fields[i].name);
            marks << QStringLiteral("?%1").arg(i + 1);
        }
        // For fields a and b this is WITH r(a,b) AS (SELECT ?1,?2) SELECT 1 FROM r WHERE followed
        // by the criteria. Each run makes one row out of the bound values and returns it if it
        // matches, so the search sees what is held in memory and not what the table holds by now.
        const QString sql = QStringLiteral("WITH r(%1) AS (SELECT %2) SELECT 1 FROM r WHERE %3")
                                .arg(cols.join(u','), marks.join(u','), TranslateJetExpression(criteria));
        sqlite3_stmt *st = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        const int rc = sqlite3_prepare_v2(d->db->handle(), utf8.constData(), int(utf8.size()), &st, nullptr);
        if (rc != SQLITE_OK)
            d->db->throwEngineError(rc, criteria);
        for (const auto &row : std::as_const(d->rows)) {
            if (row.deleted)
                continue;
            for (int i = 0; i < row.values.size(); ++i)
                BindValue(st, i + 1, row.values[i]);
            if (sqlite3_step(st) == SQLITE_ROW)
                d->findKeys.insert(row.key);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        d->findCriteria = criteria;
        d->findValid = true;
    }
    const int n = int(d->rows.size());
    int start = 0, step = 1;
    switch (dir) {
    case FindDir::First:
        start = 0;
        break;
    case FindDir::Last:
        start = n - 1;
        step = -1;
        break;
    case FindDir::Next:
        if (d->eof)
            noCurrentRecord();
        // Next begins after the current record and Prev before it, so a repeated search does not
        // find the same row again. From before the first row Next starts at 0; from past the end
        // Prev starts at the last row.
        start = d->bof ? 0 : d->pos + 1;
        break;
    case FindDir::Prev:
        if (d->bof)
            noCurrentRecord();
        start = d->eof ? n - 1 : d->pos - 1;
        step = -1;
        break;
    }
    // An edit under way is dropped even when nothing is found.
    d->editMode = dbEditNone;
    for (int i = start; i >= 0 && i < n; i += step) {
        if (!d->rows[i].deleted && d->findKeys.contains(d->rows[i].key)) {
            d->pos = i;
            d->bof = d->eof = false;
            d->noMatch = false;
            return true;
        }
    }
    // No match: the current record stays where it was.
    d->noMatch = true;
    return false;
}

void DaoRecordset::SetCurrentIndex(const QString &indexName)
{
    d->ensureOpen();
    d->refuseForwardOnly();
    if (d->table.isEmpty())
        throw DaoException(DaoError::InvalidOperation, QStringLiteral("操作が無効です。"));
    const QList<DaoIndexInfo> indexes = d->db->GetIndexes(d->table);
    const DaoIndexInfo *ix = nullptr;
    for (const DaoIndexInfo &i : indexes)
        if (i.name.compare(indexName, Qt::CaseInsensitive) == 0)
            ix = &i;
    if (!ix)
        throw DaoException(DaoError::ItemNotFound, QStringLiteral("このコレクションにアイテムがありません。"), indexName);
    QList<int> cols;
    QList<bool> desc;
    for (QString f : ix->fields) {
        // A leading minus marks a descending field and a plus an ascending one; the sign is taken
        // off before the name is looked up.
        const bool down = f.startsWith(u'-');
        if (down || f.startsWith(u'+'))
            f = f.mid(1);
        cols << d->fieldIndex(f);
        desc << down;
    }
    d->loadAll();
    // The sort is stable, so rows equal in all index fields keep the order they had. The first
    // differing field decides, with its sense turned round where it is descending.
    std::stable_sort(d->rows.begin(), d->rows.end(), [&](const Private::Row &a, const Private::Row &b) {
        for (int k = 0; k < cols.size(); ++k) {
            const int c = compareValues(a.values[cols[k]], b.values[cols[k]]);
            if (c != 0)
                return desc[k] ? c > 0 : c < 0;
        }
        return false;
    });
    // Remembered for Seek, which relies on the rows being in just this order. The current record
    // moves to the first live row.
    d->seekCols = cols;
    d->seekDesc = desc;
    d->fixEnds();
}

bool DaoRecordset::Seek(const QString &op, const QVariantList &keys)
{
    d->ensureOpen();
    d->refuseForwardOnly();
    if (d->seekCols.isEmpty())
        throw DaoException(DaoError::InvalidOperation, QStringLiteral("インデックスが設定されていません。"));
    d->loadAll();
    // Fewer keys than index fields compare only the leading fields: one key on an index of three
    // finds the first row with that leading value. Keys beyond the index fields are ignored.
    const int nk = std::min<int>(int(keys.size()), int(d->seekCols.size()));
    auto cmp = [&](const Private::Row &r) {
        for (int k = 0; k < nk; ++k) {
            const DaoFieldInfo &f = d->fields[d->seekCols[k]];
            QVariant key = keys[k];
            // The key is brought to the field's type, so that it compares as a stored value would.
            // One that cannot be converted is compared as it was given.
            try {
                key = CoerceFieldValue(f, key);
            } catch (const DaoException &) {
            }
            int c = compareValues(r.values[d->seekCols[k]], key);
            // Turned round for a descending field, so that "greater" means later in the index
            // order. On a descending 30, 20, 10, Seek ">" with 20 finds 10.
            if (d->seekDesc[k])
                c = -c;
            if (c != 0)
                return c;
        }
        return 0;
    };
    const int n = int(d->rows.size());
    int found = -1;
    if (op == QLatin1String("=") || op == QLatin1String(">=") || op == QLatin1String(">")) {
        // From the front, so the first row in index order that meets the condition is taken.
        for (int i = 0; i < n && found < 0; ++i) {
            if (d->rows[i].deleted)
                continue;
            const int c = cmp(d->rows[i]);
            if ((op == QLatin1String("=") && c == 0) || (op == QLatin1String(">=") && c >= 0) ||
                (op == QLatin1String(">") && c > 0))
                found = i;
        }
    } else if (op == QLatin1String("<=") || op == QLatin1String("<")) {
        // From the back, so the last row that meets the condition is taken: on an ascending 10,
        // 20, 30, "<" with 30 finds 20.
        for (int i = n - 1; i >= 0 && found < 0; --i) {
            if (d->rows[i].deleted)
                continue;
            const int c = cmp(d->rows[i]);
            if ((op == QLatin1String("<=") && c <= 0) || (op == QLatin1String("<") && c < 0))
                found = i;
        }
    } else {
        throw DaoException(DaoError::InvalidArgument, QStringLiteral("引数が無効です。"), op);
    }
    d->editMode = dbEditNone;
    // When nothing is found, only noMatch is set and the current record stays where it was.
    d->noMatch = found < 0;
    if (found >= 0) {
        d->pos = found;
        d->bof = d->eof = false;
    }
    return found >= 0;
}

QVariant DaoRecordset::GetBookmark() const
{
    d->ensureOpen();
    if (d->forwardOnly) {
        // A streamed row of a table carries its rowid in the first column.
        if (d->eof || d->bof || !d->hasRowid)
            noCurrentRecord();
        return QVariant(qint64(sqlite3_column_int64(d->cursor, 0)));
    }
    if (!d->onRecord())
        noCurrentRecord();
    // The rowid for rows of a table, otherwise the running number given when the rows were read.
    // The latter means nothing to another recordset.
    return QVariant(d->rows[d->pos].key);
}

void DaoRecordset::SetBookmark(const QVariant &bookmark)
{
    d->ensureOpen();
    d->refuseForwardOnly();
    // Only live rows held here can be reached. The bookmark of a deleted row, or of one the
    // recordset does not hold, throws and leaves the position unchanged.
    const qint64 key = bookmark.toLongLong();
    for (int i = 0; i < d->rows.size(); ++i) {
        if (d->rows[i].key == key && !d->rows[i].deleted) {
            d->pos = i;
            d->bof = d->eof = false;
            d->editMode = dbEditNone;
            return;
        }
    }
    throw DaoException(DaoError::InvalidArgument, QStringLiteral("ブックマークが無効です。"));
}

QVariant DaoRecordset::GetLastModifiedBookmark() const
{
    // Nothing has been added or updated since the open. Deleting a row does not set this value.
    if (d->lastModified < 0)
        noCurrentRecord();
    return QVariant(d->lastModified);
}

void DaoRecordset::Requery()
{
    d->ensureOpen();
    // Copied first, because OpenQuery closes the recordset and writes these same members while it
    // still reads its arguments.
    const QString source = d->source;
    // The options are worked out again from the present state, as the original ones are not kept.
    // Afterwards the rows are in the order of the statement, not in that of an index set earlier,
    // and the first one is current.
    const int options = (d->updatable ? 0 : dbReadOnly) | (d->appendOnly ? dbAppendOnly : 0);
    const QVariantList params = d->params;
    OpenQuery(d->table.isEmpty() ? dbOpenSnapshot : dbOpenDynaset, source, params, options);
}
