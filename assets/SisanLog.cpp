// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/SisanLog.h"

#include <pwd.h>
#include <unistd.h>

#include <QDateTime>

#include <memory>

#include "assets/AssetEnums.h"
#include "session/TVRDatabase.h"
#include "assets/KamokuAttributeData.h"
#include "assets/SisanData.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/prompt/MessageBox.h"
#include "platform/dao/DaoErrorBox.h"

// Appends rows to the asset log table, each holding four log columns (time, type, action, user)
// and an image of one asset or account attribute. Single writes open a connection of their own,
// while CSisanLogWriter keeps one connection and recordset open over many rows; both fill their
// rows through fillRow. Before a change or deletion is logged, the code checks whether the item
// already has log rows, and if not stores its earlier state first. Database exceptions are shown
// to the user and reach the caller at most as false.
const QString CSisanLog::kTableName = QStringLiteral("償却資産ログ");

namespace
{

constexpr int kWriterColumnLength = 64;

// Adds one row to an open log table; writeImage fills the image columns
// and returns its error text.
// The log's own columns by position, for a writer that appends many rows.
struct LogColumns {
    // -1 stands for a position not found; CSisanLogWriter::Write hands these to fillRow only when
    // all four are 0 or more.
    int date = -1, type = -1, action = -1, writter = -1;
};

// The row is stored only by the final Update, so the log columns and the image must both be set
// between AddNew and that call. With cols given, every position in it must be valid, because the
// by-name path is then skipped.
template <typename WriteImage>
bool fillRow(DaoRecordset &rs, SisanLogType type, int action, const QString &writer, WriteImage writeImage,
             const LogColumns *cols = nullptr)
{
    rs.AddNew();
    const QVariant date = CSisanLog::EncodeTime(QDateTime::currentSecsSinceEpoch());
    // An unknown user is stored as null, not as an empty string.
    const QVariant by = writer.isEmpty() ? QVariant() : QVariant(writer);
    if (cols) {
        rs.SetFieldValue(cols->date, date);
        rs.SetFieldValue(cols->type, int(type));
        rs.SetFieldValue(cols->action, action);
        rs.SetFieldValue(cols->writter, by);
    } else {
        rs.SetFieldValue(QStringLiteral("date"), date);
        rs.SetFieldValue(QStringLiteral("type"), int(type));
        rs.SetFieldValue(QStringLiteral("action"), action);
        rs.SetFieldValue(QStringLiteral("writter"), by);
    }
    const QString error = writeImage(rs);
    if (!error.isEmpty()) {
        // Leaving before Update keeps a row with an incomplete image out of the table.
        TvrMessageBox(error);
        return false;
    }
    rs.Update();
    return true;
}

// Appends one row through a connection of its own (path: a company file,
// or empty for the open company).
template <typename WriteImage>
bool appendRow(SisanLogType type, int action, WriteImage writeImage, const QString &path = QString())
{
    try {
        CCompanyConnection connection(path, true);
        // Declared after the connection whose database it points to, so on every way out,
        // exceptions included, the recordset is destroyed first.
        DaoRecordset rs(&connection.db());
        rs.Open(dbOpenDynaset, CSisanLog::kTableName, dbAppendOnly);
        if (!fillRow(rs, type, action, CSisanLog::CurrentUserName(), writeImage))
            return false;
        rs.Close();
    } catch (const DaoException &e) {
        ShowDaoErrorCode(e);
        return false;
    }
    return true;
}

// Turns WriteRow's error parameter into the returned text fillRow expects, where empty means
// success.
QString assetImage(const CSisanData &asset, DaoRecordset &rs)
{
    QString error;
    asset.WriteRow(error, rs);
    return error;
}

} // namespace

// Lowest byte first, whatever the machine's byte order: 258 (0x0102) becomes 02 01 followed by six
// zero bytes. The unsigned cast lets negative times survive the round trip through DecodeTime.
QByteArray CSisanLog::EncodeTime(qint64 seconds)
{
    QByteArray out(8, '\0');
    for (int i = 0; i < 8; ++i)
        out[i] = char((quint64(seconds) >> (8 * i)) & 0xff);
    return out;
}

qint64 CSisanLog::DecodeTime(const QByteArray &bytes)
{
    quint64 v = 0;
    // Missing high bytes count as zero, so an empty array gives 0, and bytes after the eighth are
    // ignored. Without the uchar cast a byte of 0x80 or more could be sign-extended and set all
    // the bits above it.
    for (int i = 0; i < 8 && i < bytes.size(); ++i)
        v |= quint64(uchar(bytes[i])) << (8 * i);
    return qint64(v);
}

QString CSisanLog::CurrentUserName()
{
    QString name;
    // getpwuid returns null when the effective user has no account entry; the USER variable then
    // serves instead.
    if (const passwd *pw = getpwuid(geteuid()))
        name = QString::fromLocal8Bit(pw->pw_name);
    if (name.isEmpty())
        name = QString::fromLocal8Bit(qgetenv("USER"));
    return name.left(kWriterColumnLength);
}

bool CSisanLog::Write(int action, const CSisanData &asset, const QString &path)
{
    return appendRow(SisanLogType::Sisan, action, [&](DaoRecordset &rs) { return assetImage(asset, rs); }, path);
}

bool CSisanLog::Write(int action, const CKamokuAttributeData &attribute)
{
    return appendRow(SisanLogType::KamokuAttribute, action, [&](DaoRecordset &rs) {
        QString error;
        attribute.WriteRow(error, rs, true);
        return error;
    });
}

// Tells whether a matching row exists, not how many; false also follows a database error, already
// shown. keyColumn becomes part of the SQL text, since a placeholder can stand only for a value,
// while type and key are bound.
bool CSisanLog::count(int type, const QString &keyColumn, int key, const QString &path)
{
    try {
        CCompanyConnection connection(path, false);
        const QVariant n = connection.db().QueryValue(
            QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE type=? AND %2=?").arg(kTableName, keyColumn),
            {type, key});
        return n.toLongLong() != 0;
    } catch (const DaoException &e) {
        ShowDaoErrorCode(e);
        return false;
    }
}

bool CSisanLog::CountEntries(const CSisanData &asset, const QString &path)
{
    return count(int(SisanLogType::Sisan), QStringLiteral("data049"), asset.GetInt(SF_SISAN_CODE), path);
}

bool CSisanLog::CountEntries(const CKamokuAttributeData &attribute)
{
    return count(int(SisanLogType::KamokuAttribute), QStringLiteral("data086"), attribute.Seq);
}

bool CSisanLog::WriteChange(const CSisanData &after, const CSisanData &before)
{
    if (CountEntries(after))
        return Write(int(SisanLogAction::Changed), after);
    // The first logged change gives two rows, later ones a single row. If the earlier state can't
    // be written, the new one isn't either, so the history doesn't start without its starting
    // point.
    return Write(int(SisanLogAction::BeforeFirstChange), before) && Write(int(SisanLogAction::Changed), after);
}

bool CSisanLog::LoggedAssetCodes(QSet<int> *codes)
{
    // Emptied first, so codes from an earlier call don't linger; after an error the set may be
    // incomplete.
    codes->clear();
    try {
        CCompanyConnection connection(QString(), false);
        DaoRecordset rs(&connection.db());
        rs.Open(dbOpenSnapshot, QStringLiteral("SELECT DISTINCT data049 FROM [%1] WHERE type=%2")
                                    .arg(kTableName)
                                    .arg(int(SisanLogType::Sisan)));
        for (; !rs.IsEOF(); rs.MoveNext())
            codes->insert(rs.GetFieldValue(0).toInt());
    } catch (const DaoException &e) {
        ShowDaoErrorCode(e);
        return false;
    }
    return true;
}

void CSisanLog::WriteChange(const CKamokuAttributeData &after, const CKamokuAttributeData &before)
{
    if (CountEntries(after))
        Write(int(SisanLogAction::Changed), after);
    else if (Write(int(SisanLogAction::BeforeFirstChange), before))
        Write(int(SisanLogAction::Changed), after);
}

bool CSisanLog::WriteDelete(const CSisanData &asset)
{
    if (CountEntries(asset))
        return Write(int(SisanLogAction::Deleted), asset);
    // Both rows carry the same image and differ in their action code.
    return Write(int(SisanLogAction::BeforeDeletion), asset) && Write(int(SisanLogAction::Deleted), asset);
}

void CSisanLog::WriteDelete(const CKamokuAttributeData &attribute)
{
    if (CountEntries(attribute))
        Write(int(SisanLogAction::Deleted), attribute);
    else if (Write(int(SisanLogAction::BeforeDeletion), attribute))
        Write(int(SisanLogAction::Deleted), attribute);
}

// The recordset is declared after the connection so that it is destroyed before it. The user name
// is read once per writer, not for each row.
struct CSisanLogWriter::Private {
    std::unique_ptr<CCompanyConnection> connection;
    std::unique_ptr<DaoRecordset> rs;
    QString writer = CSisanLog::CurrentUserName();
    // The log's own columns and the asset image's, looked up once per open
    // table rather than by name for every row.
    LogColumns cols;
    QList<int> image;
};

CSisanLogWriter::CSisanLogWriter() : d(std::make_unique<Private>()) {}

CSisanLogWriter::~CSisanLogWriter()
{
    Close();
}

// Releases the recordset before the connection it uses. Exceptions are swallowed because the
// destructor calls this. A later Write finds no recordset and opens the table again.
void CSisanLogWriter::Close()
{
    try {
        d->rs.reset();
        d->connection.reset();
    } catch (...) {
    }
}

bool CSisanLogWriter::Write(int action, const CSisanData &asset)
{
    try {
        // Opening waits for the first row, so a writer that logs nothing makes no connection.
        if (!d->rs) {
            d->connection = std::make_unique<CCompanyConnection>(QString(), true);
            d->rs = std::make_unique<DaoRecordset>(&d->connection->db());
            d->rs->Open(dbOpenDynaset, CSisanLog::kTableName, dbAppendOnly);
            d->cols = {d->rs->GetFieldIndex(QStringLiteral("date")), d->rs->GetFieldIndex(QStringLiteral("type")),
                       d->rs->GetFieldIndex(QStringLiteral("action")),
                       d->rs->GetFieldIndex(QStringLiteral("writter"))};
            d->image = CSisanData::ResolveColumns(*d->rs);
        }
        // One missing position is enough: an image list of 3, -1, 5 sends the whole row by name,
        // log columns included.
        const bool resolved = d->cols.date >= 0 && d->cols.type >= 0 && d->cols.action >= 0 && d->cols.writter >= 0
                              && !d->image.contains(-1);
        // A table lacking a column takes the by-name path, which reports it
        // exactly as a single write does.
        return fillRow(*d->rs, SisanLogType::Sisan, action, d->writer,
                       [&](DaoRecordset &rs) {
                           QString error;
                           asset.WriteRow(error, rs, resolved ? &d->image : nullptr);
                           return error;
                       },
                       resolved ? &d->cols : nullptr);
    } catch (const DaoException &e) {
        ShowDaoErrorCode(e);
        return false;
    }
}

// Looks the asset up in the caller's set instead of querying the table for each change. With code
// 7 absent, its first change writes two rows and adds 7; the next writes one.
bool CSisanLogWriter::WriteChange(const CSisanData &after, const CSisanData &before, QSet<int> *logged)
{
    const int code = after.GetInt(SF_SISAN_CODE);
    const bool ok = logged->contains(code)
                        ? Write(int(SisanLogAction::Changed), after)
                        : Write(int(SisanLogAction::BeforeFirstChange), before) && Write(int(SisanLogAction::Changed), after);
    // The code is added only once every row is written, so after a failure the next change stores
    // the earlier state again.
    if (ok)
        logged->insert(code);
    return ok;
}
