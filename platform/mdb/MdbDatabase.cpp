// SPDX-License-Identifier: GPL-3.0-or-later
// libmdb pulls in glib: this file is built with QT_NO_KEYWORDS and includes
// it before any Qt header. Its header opens a C linkage block around glib's
// headers, which hold C++ templates: glib comes in first, outside it.
#include <glib.h>
#include <iconv.h>
#include <mdbtools.h>

#include "platform/mdb/MdbDatabase.h"

#include <vector>

#include <QFile>
#include <QFileInfo>

#include "platform/dao/DaoException.h"
#include "platform/mdb/MdbFileCheck.h"

namespace {

const QString kOrigin = QStringLiteral("MdbDatabase");

[[noreturn]] void fail(int code, const QString &text)
{
    throw DaoException(code, text, kOrigin);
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

void CMdbDatabase::Open(const QString &path, const QString &connect)
{
    Q_UNUSED(connect);
    Close();
    if (!QFileInfo(path).isFile())
        fail(DaoError::FileNotFound, QStringLiteral("ファイル '%1' が見つかりません。").arg(path));
    // The older format's texts are CP932; libmdb takes the character set
    // of that format from its environment when a file is opened.
    if (qEnvironmentVariableIsEmpty("MDB_JET3_CHARSET"))
        qputenv("MDB_JET3_CHARSET", "CP932");
    if (MdbFileLooksWhole(path))
        d->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!d->mdb || !mdb_read_catalog(d->mdb, MDB_ANY)) {
        Close();
        fail(DaoError::NotADatabase, QStringLiteral("'%1' はデータベース ファイルではないか、壊れています。").arg(path));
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
    std::vector<std::vector<char>> values;
    std::vector<int> lengths;
    int read = 0;
    QString name;
    QString path;
};

CMdbRecordset::CMdbRecordset(CMdbDatabase &db, const QString &table, const QStringList &columns)
    : d(std::make_unique<Private>())
{
    if (!db.IsOpen())
        fail(DaoError::InvalidOperation, QStringLiteral("データベースが開かれていません。"));
    d->name = table;
    d->path = db.path();
    QByteArray name = table.toUtf8();
    d->table = mdb_read_table_by_name(db.d->mdb, name.data(), MDB_TABLE);
    if (!d->table || !mdb_read_columns(d->table)) {
        if (d->table)
            mdb_free_tabledef(d->table);
        d->table = nullptr;
        // A table the catalog names whose definition cannot be read (a
        // file cut short, a damaged page) is damage, not a missing table.
        const MdbCatalogEntry *entry = mdb_get_catalogentry_by_name(db.d->mdb, name.constData());
        if (entry && entry->object_type == MDB_TABLE)
            fail(DaoError::NotADatabase, QStringLiteral("テーブル '%1' のデータが壊れています。").arg(table));
        fail(DaoError::TableNotFound, QStringLiteral("テーブル '%1' が見つかりません。").arg(table));
    }
    d->values.resize(size_t(columns.size()));
    d->lengths.assign(size_t(columns.size()), 0);
    for (qsizetype i = 0; i < columns.size(); ++i) {
        auto &buffer = d->values[size_t(i)];
        buffer.assign(MDB_BIND_SIZE, '\0');
        QByteArray column = columns[i].toUtf8();
        if (mdb_bind_column_by_name(d->table, column.data(), buffer.data(), &d->lengths[size_t(i)]) < 0) {
            mdb_free_tabledef(d->table);
            d->table = nullptr;
            fail(DaoError::ItemNotFound, QStringLiteral("この コレクションには項目 '%1' がありません。").arg(columns[i]));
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
    for (auto &buffer : d->values)
        buffer[0] = '\0';
    if (mdb_fetch_row(d->table)) {
        ++d->read;
        return true;
    }
    // libmdb passes over a page it cannot read: a table that ends before
    // the rows its definition counts is damaged.
    if (d->read != RecordCount())
        fail(DaoError::NotADatabase, QStringLiteral("テーブル '%1' のデータが壊れています。(%2/%3)")
                                         .arg(d->name)
                                         .arg(d->read)
                                         .arg(RecordCount()));
    return false;
}

QString CMdbRecordset::GetText(int column) const
{
    const auto &buffer = d->values.at(size_t(column));
    return QString::fromUtf8(buffer.data(), qsizetype(qstrnlen(buffer.data(), buffer.size())));
}

int CMdbRecordset::GetInt(int column) const
{
    return GetText(column).trimmed().toInt();
}
