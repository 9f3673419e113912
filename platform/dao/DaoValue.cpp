// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dao/DaoValue.h"

#include <cmath>
#include <limits>

#include <QDateTime>
#include <sqlite3.h>

#include "platform/dao/DaoException.h"

namespace {

// Moves field values between QVariant and SQLite. On the way in, CoerceFieldValue brings a value
// to its field's canonical form or throws, and BindValue hands a variant to a statement by the
// variant's own type. On the way out, ReadColumn uses the field type and the storage class SQLite
// reports, since a column may hold another class than its declared one. Both directions share the
// conventions that true is -1, a Null is an invalid QVariant and dates are written as ISO text.
[[noreturn]] void conversionError(const DaoFieldInfo &f)
{
    throw DaoException(DaoError::TypeConversion, QStringLiteral("データ型変換エラーです。"), f.name);
}

[[noreturn]] void overflow(const DaoFieldInfo &f)
{
    throw DaoException(DaoError::NumericOverflow, QStringLiteral("数値フィールドでオーバーフローしました。"),
                       f.name);
}

// Returns false when the value is no number; callers deal with Null beforehand. Text is read in
// the C locale after trimming, so " 1.5 " gives 1.5 while "1,5" and an empty text fail.
bool toDouble(const QVariant &v, double *out)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        *out = v.toBool() ? -1.0 : 0.0;
        return true;
    case QMetaType::QString: {
        bool ok = false;
        *out = v.toString().trimmed().toDouble(&ok);
        return ok;
    }
    // Refused by name, so that the general conversion below never gets to turn a byte array of
    // digits into a number.
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QByteArray:
        return false;
    default: {
        bool ok = false;
        *out = v.toDouble(&ok);
        return ok;
    }
    }
}

// Tries the formats from ISO to slashed dates and takes the first that is valid. A value without a
// time becomes midnight. On failure ok is false and the result must not be used.
QDateTime toDateTime(const QVariant &v, bool *ok)
{
    *ok = true;
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(s, Qt::ISODate), QTime(0, 0));
        // The single-letter fields take numbers without leading zeros, as in "2024/3/5 9:7:0".
        if (!dt.isValid())
            dt = QDateTime::fromString(s, QStringLiteral("yyyy/M/d H:m:s"));
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(s, QStringLiteral("yyyy/M/d")), QTime(0, 0));
        *ok = dt.isValid();
        return dt;
    }
    *ok = false;
    return {};
}

// Keeps whole seconds only: milliseconds and any zone offset are dropped, so 10:20:30.900 is
// written as 10:20:30.
QString isoText(const QDateTime &dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

} // namespace

const char *SqliteDeclaredType(int16_t type)
{
    switch (type) {
    case dbBoolean:
    case dbByte:
    case dbInteger:
    case dbLong:
        return "INTEGER";
    case dbCurrency:
    case dbSingle:
    case dbDouble:
        return "REAL";
    case dbBinary:
    case dbLongBinary:
        return "BLOB";
    // Dates belong here too, because BindValue writes them as ISO text.
    default:
        return "TEXT";
    }
}

// Works in two passes: the first switch lets through what already fits, the second converts the
// rest by field type. A value that cannot be converted or does not fit throws an exception naming
// the field; Null passes for every type, as the required flag is not looked at here.
QVariant CoerceFieldValue(const DaoFieldInfo &f, const QVariant &value)
{
    // Values already in the field's canonical form pass unchanged.
    const int t = value.typeId();
    switch (f.type) {
    case dbLong:
        if (t == QMetaType::Int)
            return value;
        break;
    case dbInteger:
        // An int outside 16 bits is not refused here but falls to the range check below: 40000
        // ends in overflow().
        if (t == QMetaType::Int && value.toInt() >= -32768 && value.toInt() <= 32767)
            return value;
        break;
    case dbDouble:
    case dbCurrency:
        if (t == QMetaType::Double)
            return value;
        break;
    case dbText:
        if (t == QMetaType::QString && (f.size <= 0 || value.toString().size() <= f.size))
            return value;
        break;
    default:
        break;
    }
    if (IsNull(value))
        return QVariant();
    switch (f.type) {
    case dbBoolean: {
        double d = 0;
        if (!toDouble(value, &d))
            conversionError(f);
        // Any nonzero number counts as true, so 0.5 and 1 both become -1.
        return QVariant(d != 0.0 ? -1 : 0);
    }
    case dbByte:
    case dbInteger:
    case dbLong: {
        double d = 0;
        // NaN has to stop here: it would pass both range comparisons below, and casting it to int
        // is undefined.
        if (!toDouble(value, &d) || std::isnan(d))
            conversionError(f);
        // The engine rounds half to even when a fraction reaches an integer field.
        const double r = std::nearbyint(d);
        const double lo = f.type == dbByte ? 0 : f.type == dbInteger ? -32768.0 : -2147483648.0;
        const double hi = f.type == dbByte ? 255 : f.type == dbInteger ? 32767.0 : 2147483647.0;
        // The rounded value is tested, not the original: for dbInteger 32767.4 becomes 32767 and
        // fits, while 32767.5 becomes 32768 and overflows.
        if (r < lo || r > hi)
            overflow(f);
        return QVariant(static_cast<int>(r));
    }
    case dbCurrency:
    case dbDouble: {
        double d = 0;
        if (!toDouble(value, &d))
            conversionError(f);
        return QVariant(d);
    }
    case dbSingle: {
        double d = 0;
        if (!toDouble(value, &d))
            conversionError(f);
        // Only a finite value beyond the float range, such as 1e39, is an overflow; infinity and
        // NaN go through.
        if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
            overflow(f);
        // The trip through float drops the digits a Single cannot hold, so the value equals what a
        // real Single would give back.
        return QVariant(static_cast<double>(static_cast<float>(d)));
    }
    case dbDate: {
        bool ok = false;
        const QDateTime dt = toDateTime(value, &ok);
        if (!ok)
            conversionError(f);
        return QVariant(dt);
    }
    case dbBinary:
    case dbLongBinary:
        if (value.typeId() == QMetaType::QByteArray)
            return value;
        if (value.typeId() == QMetaType::QString)
            return QVariant(value.toString().toUtf8());
        conversionError(f);
    default: {
        QString s;
        // Dates and doubles are formatted here instead of by QVariant: dates get the same text
        // BindValue writes, and 15 digits hide binary noise, so 0.1 + 0.2 becomes "0.3".
        if (value.typeId() == QMetaType::QDateTime)
            s = isoText(value.toDateTime());
        else if (value.typeId() == QMetaType::Double)
            s = QString::number(value.toDouble(), 'g', 15);
        else if (value.canConvert<QString>())
            s = value.toString();
        else
            conversionError(f);
        // The limit counts UTF-16 units, not UTF-8 bytes. Memo has none, and a size of 0 or less
        // means unlimited.
        if ((f.type == dbText || f.type == dbGUID) && f.size > 0 && s.size() > f.size)
            throw DaoException(DaoError::FieldTooSmall,
                               QStringLiteral("フィールドが小さすぎて、追加しようとしたデータを格納できません。"
                                              "より少ないデータを挿入または貼り付けてください。"),
                               f.name);
        return QVariant(s);
    }
    }
}

// Parameter indexes start at 1, as SQLite counts them. The type of the variant alone decides the
// binding, so a value meant for a given field should have gone through CoerceFieldValue first.
void BindValue(sqlite3_stmt *stmt, int idx, const QVariant &v)
{
    // The common kinds first: an int or double variant is never Null.
    switch (v.typeId()) {
    case QMetaType::Int:
        sqlite3_bind_int(stmt, idx, *static_cast<const int *>(v.constData()));
        return;
    case QMetaType::Double:
        sqlite3_bind_double(stmt, idx, *static_cast<const double *>(v.constData()));
        return;
    case QMetaType::QString: {
        const QString &s = *static_cast<const QString *>(v.constData());
        // The length is in bytes, two for each UTF-16 unit. SQLITE_TRANSIENT makes SQLite copy the
        // text, so the variant need not outlive the call.
        sqlite3_bind_text16(stmt, idx, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
        return;
    }
    default:
        break;
    }
    if (IsNull(v)) {
        sqlite3_bind_null(stmt, idx);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int(stmt, idx, v.toBool() ? -1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        sqlite3_bind_int(stmt, idx, v.toInt());
        break;
    // Bound as 64 bits, since an unsigned int such as 3000000000 does not fit the int binding.
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        sqlite3_bind_int64(stmt, idx, v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(stmt, idx, v.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(stmt, idx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QDate:
        // The length -1 lets SQLite read to the terminator; the temporary text lives until the
        // call ends and is copied by then.
        sqlite3_bind_text16(stmt, idx, isoText(QDateTime(v.toDate(), QTime(0, 0))).utf16(), -1,
                            SQLITE_TRANSIENT);
        break;
    case QMetaType::QDateTime: {
        const QString s = isoText(v.toDateTime());
        sqlite3_bind_text16(stmt, idx, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QString s = v.toString();
        sqlite3_bind_text16(stmt, idx, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
        break;
    }
    }
}

// Columns count from 0, unlike the parameters of BindValue. A stored Null gives an invalid
// QVariant whatever the field type.
QVariant ReadColumn(sqlite3_stmt *stmt, int col, int16_t type)
{
    // Asked before any typed read, because SQLite leaves the reported type undefined once a value
    // has been converted.
    const int storage = sqlite3_column_type(stmt, col);
    if (storage == SQLITE_NULL)
        return QVariant();
    // UTF-8 straight from the row: asking SQLite for UTF-16 would make it
    // convert into a buffer of its own first.
    auto text = [&]() {
        // The text must be fetched before its byte count, which then refers to the UTF-8 form.
        const char *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, col));
        return QString::fromUtf8(p, sqlite3_column_bytes(stmt, col));
    };
    switch (type) {
    case dbBoolean:
        // Any nonzero number reads as -1, so a table that stores 1 for true gives the same value.
        return QVariant(sqlite3_column_int64(stmt, col) != 0 ? -1 : 0);
    case dbByte:
    case dbInteger:
    case dbLong:
        // A fraction in an integer column is rounded as CoerceFieldValue does; the integer read
        // below would cut 2.7 to 2 instead of giving 3.
        if (storage == SQLITE_FLOAT)
            return QVariant(static_cast<int>(std::nearbyint(sqlite3_column_double(stmt, col))));
        return QVariant(static_cast<int>(sqlite3_column_int64(stmt, col)));
    case dbCurrency:
    case dbSingle:
    case dbDouble:
        return QVariant(sqlite3_column_double(stmt, col));
    case dbDate: {
        if (storage == SQLITE_TEXT) {
            bool ok = false;
            const QDateTime dt = toDateTime(QVariant(text()), &ok);
            // Text that is no date reads as Null instead of throwing, so one bad value does not
            // stop the reading of a row.
            return ok ? QVariant(dt) : QVariant();
        }
        // A day count as the engine keeps dates (days since 1899-12-30).
        const double days = sqlite3_column_double(stmt, col);
        const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
        // 86400000 is the milliseconds in a day: 1.5 days are 129600000 ms, noon on 1899-12-31.
        return QVariant(base.addMSecs(static_cast<qint64>(std::llround(days * 86400000.0))));
    }
    case dbBinary:
    case dbLongBinary: {
        const void *p = sqlite3_column_blob(stmt, col);
        // Copied, because SQLite's pointer is valid only until the statement moves on.
        return QVariant(QByteArray(static_cast<const char *>(p), sqlite3_column_bytes(stmt, col)));
    }
    case dbText:
    case dbMemo:
    case dbGUID:
        return QVariant(text());
    default:
        break;
    }
    // For a type code not listed above, the storage class decides the kind of variant.
    switch (storage) {
    case SQLITE_INTEGER: {
        const qint64 n = sqlite3_column_int64(stmt, col);
        // Numbers within int range come back as Int, like those of the integer types; 3000000000
        // stays 64-bit.
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return QVariant(static_cast<int>(n));
        return QVariant(n);
    }
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, col));
    case SQLITE_BLOB: {
        const void *p = sqlite3_column_blob(stmt, col);
        return QVariant(QByteArray(static_cast<const char *>(p), sqlite3_column_bytes(stmt, col)));
    }
    default:
        return QVariant(text());
    }
}

// Turns the catalog's default text into a value in the field's canonical form, or Null when there
// is no usable one.
QVariant DefaultFieldValue(const DaoFieldInfo &f)
{
    QString d = f.defaultValue.trimmed();
    if (d.isEmpty())
        return QVariant();
    // Quotes are tested first, so a quoted "True" stays the word while a bare True becomes -1. The
    // size check keeps a lone quote mark from counting as a pair.
    if (d.size() >= 2 && (d.front() == u'"' || d.front() == u'\'') && d.back() == d.front())
        d = d.mid(1, d.size() - 2);
    else if (d.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        d = QStringLiteral("-1");
    else if (d.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        d = QStringLiteral("0");
    try {
        return CoerceFieldValue(f, QVariant(d));
    } catch (const DaoException &) {
        return QVariant(); // an expression default (Now() …) is not evaluated here
    }
}
