// SPDX-License-Identifier: GPL-3.0-or-later
// libmdb pulls in glib. Its header opens a C linkage block around glib's
// headers, which hold C++ templates: glib comes in first, outside it.
#include <glib.h>
#include <iconv.h>
#include <mdbtools.h>

#include "platform/mdb/MdbDatabase.h"

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "platform/mdb/MdbFileCheck.h"

namespace {

[[noreturn]] void fail(int code, const std::string &text)
{
    throw MdbError(code, text);
}

std::string quoted(const std::string &name)
{
    return "'" + name + "'";
}

} // namespace

struct CMdbDatabase::Private {
    MdbHandle *mdb = nullptr;
};

CMdbDatabase::CMdbDatabase() : d(std::make_unique<Private>()) {}

CMdbDatabase::~CMdbDatabase()
{
    Close();
}

void CMdbDatabase::Open(const std::string &path)
{
    Close();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        fail(MdbCode::FileNotFound, "ファイル " + quoted(path) + " が見つかりません。");
    // The older format's texts are CP932; libmdb takes the character set
    // of that format from its environment when a file is opened.
    ::setenv("MDB_JET3_CHARSET", "CP932", 0);
    if (MdbFileLooksWhole(path))
        d->mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
    if (!d->mdb || !mdb_read_catalog(d->mdb, MDB_ANY)) {
        Close();
        fail(MdbCode::NotADatabase, quoted(path) + " はデータベース ファイルではないか、壊れています。");
    }
    m_path = path;
}

void CMdbDatabase::Close()
{
    if (d->mdb)
        mdb_close(d->mdb);
    d->mdb = nullptr;
    m_path.clear();
}

bool CMdbDatabase::IsOpen() const
{
    return d->mdb != nullptr;
}

struct CMdbRecordset::Private {
    MdbTableDef *table = nullptr;
    // One buffer of MDB_BIND_SIZE per column, left uncleared: libmdb ends
    // every value it writes with a NUL and MoveNext clears the first byte,
    // so only the bytes of values are ever read. Clearing them all would
    // touch every page of them, and in the reader's fresh process each
    // page touched first is a fault, dearer than reading a row.
    std::unique_ptr<char[]> values;
    std::vector<int> lengths;
    int read = 0;
    std::string name;
};

CMdbRecordset::CMdbRecordset(CMdbDatabase &db, const std::string &table, const std::vector<std::string> &columns)
    : d(std::make_unique<Private>())
{
    if (!db.IsOpen())
        fail(MdbCode::InvalidOperation, "データベースが開かれていません。");
    d->name = table;
    std::string name = table;
    d->table = mdb_read_table_by_name(db.d->mdb, name.data(), MDB_TABLE);
    if (!d->table || !mdb_read_columns(d->table)) {
        if (d->table)
            mdb_free_tabledef(d->table);
        d->table = nullptr;
        // A table the catalog names whose definition cannot be read (a
        // file cut short, a damaged page) is damage, not a missing table.
        const MdbCatalogEntry *entry = mdb_get_catalogentry_by_name(db.d->mdb, name.c_str());
        if (entry && entry->object_type == MDB_TABLE)
            fail(MdbCode::NotADatabase, "テーブル " + quoted(table) + " のデータが壊れています。");
        fail(MdbCode::TableNotFound, "テーブル " + quoted(table) + " が見つかりません。");
    }
    d->values.reset(new char[columns.size() * MDB_BIND_SIZE]);
    d->lengths.assign(columns.size(), 0);
    for (size_t i = 0; i < columns.size(); ++i) {
        char *buffer = d->values.get() + i * MDB_BIND_SIZE;
        buffer[0] = '\0';
        std::string column = columns[i];
        if (mdb_bind_column_by_name(d->table, column.data(), buffer, &d->lengths[i]) < 0) {
            mdb_free_tabledef(d->table);
            d->table = nullptr;
            fail(MdbCode::ItemNotFound, "この コレクションには項目 " + quoted(columns[i]) + " がありません。");
        }
    }
    mdb_rewind_table(d->table);
}

CMdbRecordset::~CMdbRecordset()
{
    if (d->table)
        mdb_free_tabledef(d->table);
}

int CMdbRecordset::RecordCount() const
{
    return int(d->table->num_rows);
}

bool CMdbRecordset::MoveNext()
{
    for (size_t i = 0; i < d->lengths.size(); ++i)
        d->values[i * MDB_BIND_SIZE] = '\0';
    if (mdb_fetch_row(d->table)) {
        ++d->read;
        return true;
    }
    // libmdb passes over a page it cannot read: a table that ends before
    // the rows its definition counts is damaged.
    if (d->read != RecordCount())
        fail(MdbCode::NotADatabase, "テーブル " + quoted(d->name) + " のデータが壊れています。(" +
                                         std::to_string(d->read) + "/" + std::to_string(RecordCount()) + ")");
    return false;
}

std::string_view CMdbRecordset::GetText(int column) const
{
    if (column < 0 || size_t(column) >= d->lengths.size())
        throw std::out_of_range("CMdbRecordset::GetText");
    const char *buffer = d->values.get() + size_t(column) * MDB_BIND_SIZE;
    return std::string_view(buffer, ::strnlen(buffer, MDB_BIND_SIZE));
}
