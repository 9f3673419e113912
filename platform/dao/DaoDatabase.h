// SPDX-License-Identifier: GPL-3.0-or-later
// A database file and its connection. Company files and side databases are
// SQLite files; this class gives them the behaviour the program's code
// expects of its database engine: declared field types and sizes with
// ordinal positions (kept in a catalog table of each file), counters,
// defaults, the engine's error codes, shared or exclusive use with a lock
// file beside the database, transactions and compaction. Every failure is
// thrown as DaoException.
#pragma once

#include <functional>
#include <memory>

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/dao/DaoTypes.h"

struct sqlite3;
struct sqlite3_stmt;
struct SharedConnection;

// Catalog view of one table, fields in ordinal order.
struct DaoTableMeta {
    QString name;
    QList<DaoFieldInfo> fields;
    QHash<QString, int> indexOfLower; // lower-case field name -> index in fields
    bool fromCatalog = false;

    int find(const QString &field) const { return indexOfLower.value(field.toLower(), -1); }
};

// Where the path of a database comes from. A name the program makes
// itself (a side database beside the company, a work file, a file it
// creates) may hold whatever another user or program put there: it is
// opened only as a plain file of this user's with no other name, and no
// link on the way to it in its last part is followed. A file the user
// chose (the company file they opened, a file picked in a dialog) or one
// of the installation is opened where the path leads.
enum class DaoPath { Named, Chosen };

class DaoDatabase {
public:
    DaoDatabase();
    ~DaoDatabase();
    DaoDatabase(const DaoDatabase &) = delete;
    DaoDatabase &operator=(const DaoDatabase &) = delete;

    // Opens an existing file. exclusive refuses other holders (3356); a
    // damaged or foreign file gives 3343, a missing one 3024, a named path
    // that holds no plain file of this user's 3051 (saying what is there).
    // The connect string (";PWD=…") is kept but protects nothing in this
    // engine. The journal of an interrupted write beside the file is played
    // back only when it is a plain file of a user who may write the file;
    // any other (a link, a pipe, another user's) is never read: the open is
    // refused as held (3356, naming the journal), and a read-only open reads
    // the file without it.
    void Open(const QString &path, bool exclusive = false, bool readOnly = false,
              const QString &connect = QString(), DaoPath origin = DaoPath::Named);
    // Creates a new, empty database (3204 when the file exists).
    void Create(const QString &path, const QString &connect = QString());
    // Lets other holders in: an exclusive open becomes a shared one on the
    // same connection (its lock entry changed in place), as closing it and
    // opening shared would leave it, without a second read of the schema
    // and without a moment in which the file is not held.
    void EndExclusive();
    void Close();
    bool IsOpen() const;
    QString GetName() const;
    QString GetConnect() const;
    bool CanUpdate() const;
    bool IsExclusive() const;
    // The private copy a read-only open reads when the file's holder left
    // the journal of an unfinished write beside it (another computer or
    // user, whose write may still be under way): the file's last commit,
    // named as the file, kept while the connection is open. Empty when the
    // open reads the file itself.
    QString CommittedCopy() const;

    // Runs one statement written in the engine's SQL dialect (translated for
    // SQLite in one place). Values go in as bound '?' parameters, as many
    // as the statement has. The options of the first form are a DaoOption,
    // so that `Execute(sql, {n})` binds n instead of taking it as options.
    void Execute(const QString &sql, DaoOption options = dbFailOnError);
    void Execute(const QString &sql, const QVariantList &params, int options = dbFailOnError);
    // Runs one statement in SQLite's own dialect, untranslated.
    void ExecuteRaw(const QString &sql, const QVariantList &params = {});
    long GetRecordsAffected() const;
    // First column of the first row of a query, Null when there is none.
    QVariant QueryValue(const QString &sql, const QVariantList &params = {});

    // Schema.
    bool TableExists(const QString &name) const;
    QStringList GetTableNames() const;
    // The fields of a table in ordinal order (3078 when the table is missing).
    QList<DaoFieldInfo> GetFields(const QString &table) const;
    bool GetFieldInfo(const QString &table, const QString &field, DaoFieldInfo *out) const;
    // Creates a table with its fields (and indexes) in one step: either the
    // whole table exists afterwards or nothing was created.
    void CreateTable(const QString &name, const QList<DaoFieldInfo> &fields,
                     const QList<DaoIndexInfo> &indexes = {});
    // Adds one field to an existing table (3367 when a field of that name,
    // in any letter case, exists). Existing rows hold Null in it.
    void CreateField(const QString &table, const DaoFieldInfo &field);
    void DeleteTable(const QString &name);
    void RenameTable(const QString &from, const QString &to);
    // Changes a column's declared type and size; stored values are converted.
    void AlterColumn(const QString &table, const QString &column, int16_t type, int32_t size);
    void CreateIndex(const QString &table, const DaoIndexInfo &index);
    QList<DaoIndexInfo> GetIndexes(const QString &table) const;

    // Transactions nest: an inner level is a savepoint.
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    int TransactionDepth() const;
    // Inside a transaction of the file (this object's or one around it):
    // undo runs if the level open now, or one around it, is rolled back,
    // and is dropped when the outermost level commits. Lets a caller keep
    // what it remembers of the file in step with what the file keeps.
    // False (undo dropped) outside any transaction.
    bool OnRollback(std::function<void()> undo);

    // Writes a compacted copy of a closed database file to dst (which must not exist).
    static void CompactDatabase(const QString &src, const QString &dst);
    // Copies a database file another program may be writing, together with
    // the journal files beside it, so that the copy opens at the last commit
    // (the open rolls an unfinished write back). dst must not exist; false
    // with *error set when a file could not be copied (dst then removed).
    static bool CopyWithJournal(const QString &src, const QString &dst, QString *error);
    // The same, and the copy (owner-only) opened once to roll such a write
    // back: it then holds the last commit and must pass the engine's check.
    // false with *error set when the files could not be copied, or with
    // *unsound set when the copy does not hold together (the writer moved
    // on while it was copied); dst is then removed.
    static bool CopyLastCommit(const QString &src, const QString &dst, QString *error, bool *unsound = nullptr);
    // Why a file another computer holds cannot be read when that copy does
    // not hold together: names the file and the computer (computer as
    // shown: "'HOST'", "自分") and says the copy of its last commit is
    // damaged.
    static QString DamagedLastCommitText(const QString &src, const QString &computer);
    // The file this connection reads, byte for byte, with its last-write
    // time and mode (when asked for), read under a read lock of this
    // connection: no other program can write into the file meanwhile, so
    // what is read is the file's last commit, and the file stays held as it
    // was (its lock entry untouched). Throws 3260 naming the file when
    // another program is writing it past the wait, the file failure naming
    // it and the cause when it cannot be read, or 3219 when a transaction
    // of this connection is open (its changes are not in the file yet).
    QByteArray ReadCommittedFile(QDateTime *modified = nullptr, bool *readOnly = nullptr);
    // The engine's own check of the whole file: empty when sound, else the
    // problems found (at most a few).
    QStringList CheckIntegrity();

    // For the recordset and table-definition classes of this layer.
    const DaoTableMeta &meta(const QString &table) const;
    sqlite3 *handle() const;
    sqlite3_stmt *cachedStatement(const QString &sql);
    void invalidateSchema();
    void setRecordsAffected(long n);
    qint64 nextCounterValue(const QString &table, const QString &field);
    [[noreturn]] void throwEngineError(int rc, const QString &context) const;
    // Before a write that begins a transaction of the file (BeginTrans, or
    // a change outside any transaction): refused (the file-size error,
    // naming the file and the limit) where the file-size limit leaves no
    // room for it to be written whole or rolled back.
    void refuseWriteBeyondSizeLimit(const QString &context) const;
    // Whether the process's file-size limit leaves the file room for a
    // write to begin (false where refuseWriteBeyondSizeLimit refuses it).
    static bool RoomBelowSizeLimit(const QString &path);

private:
    std::shared_ptr<SharedConnection> openConnection(const QString &path, bool exclusive, bool readOnly,
                                                     DaoPath origin);
    // Makes the field and index catalog on the first change of the schema.
    void ensureCatalog();

    struct Private;
    std::unique_ptr<Private> d;
};

// Quotes an identifier for SQLite ("name" with inner quotes doubled).
QString DaoQuote(const QString &identifier);

// The name of this computer as the lock file beside a database records its
// holders. A file-in-use error (3356) names its holder's computer as the
// exception's origin; compared with this, it tells this computer from
// another one.
QString DaoThisHost();
