// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/oserror/OsErrorText.h"

#include <cerrno>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QFile>
#include <QLocale>

namespace {

// Gives only the sentence for a known errno; OsErrorText adds the number. Codes that share a
// sentence, such as ENOSPC and EDQUOT, can then still be told apart in the final message.
QString osText(int err)
{
    switch (err) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("ディスクの空き容量が不足しています。");
    case EFBIG:
        // The file-size limit of the process (or of the file system).
        return QStringLiteral("ファイルの大きさが上限に達したため、これ以上大きくできません。");
    case EROFS:
        return QStringLiteral("読み取り専用の場所には書き込めません。");
    case EACCES:
    case EPERM:
        return QStringLiteral("アクセスが許可されていません。");
    case EEXIST:
        return QStringLiteral("同じ名前のファイルが既にあります。");
    case ENOENT:
        return QStringLiteral("ファイルまたはフォルダが見つかりません。");
    case ENOTDIR:
        return QStringLiteral("フォルダが見つかりません。");
    case EISDIR:
        return QStringLiteral("同じ名前のフォルダがあるため書き込めません。");
    case EIO:
        return QStringLiteral("ディスクの読み書きでエラーが発生しました。");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("ファイルは使用中です。");
    case ENAMETOOLONG:
        return QStringLiteral("ファイル名が長すぎます。");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("開いているファイルが多すぎます。");
    case ENOMEM:
        return QStringLiteral("メモリが不足しています。");
    // The empty text is the signal on which OsErrorText falls back to its general sentence, so no
    // listed case may return one.
    default:
        return QString();
    }
}

QString sqliteText(int primary)
{
    // Primary result codes of SQLite (the low byte of an extended code).
    switch (primary) {
    case 13: // SQLITE_FULL
        return QStringLiteral("ディスクの空き容量が不足しています。");
    case 8: // SQLITE_READONLY
        return QStringLiteral("読み取り専用のため書き込めません。");
    case 23: // SQLITE_AUTH
    case 3: // SQLITE_PERM
        return QStringLiteral("アクセスが許可されていません。");
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return QStringLiteral("ファイルは他の処理で使用中です。");
    case 10: // SQLITE_IOERR
        return QStringLiteral("ディスクの読み書きでエラーが発生しました。");
    case 14: // SQLITE_CANTOPEN
        return QStringLiteral("ファイルを開けません。");
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return QStringLiteral("ファイルが壊れているか、データベースではありません。");
    case 7: // SQLITE_NOMEM
        return QStringLiteral("メモリが不足しています。");
    case 18: // SQLITE_TOOBIG
        return QStringLiteral("データが大きすぎます。");
    default:
        return QString();
    }
}

} // namespace

QString OsErrorText(int errnoValue)
{
    const QString text = osText(errnoValue);
    if (text.isEmpty())
        return QStringLiteral("ファイルの操作でエラーが発生しました。(errno %1)").arg(errnoValue);
    // The second arg fills %2 only because none of the sentences holds a % marker of its own; one
    // added with such a marker would take the number instead.
    return QStringLiteral("%1(errno %2)").arg(text).arg(errnoValue);
}

QString SqliteErrorText(int sqliteCode)
{
    // An extended code keeps its primary code in the low byte: 778 & 0xff is 10, the disk I/O
    // sentence, while the message still ends with the full 778.
    const QString text = sqliteText(sqliteCode & 0xff);
    if (text.isEmpty())
        return QStringLiteral("データベースでエラーが発生しました。(SQLite %1)").arg(sqliteCode);
    return QStringLiteral("%1(SQLite %2)").arg(text).arg(sqliteCode);
}

// The soft limit in bytes, or -1 both when there is none and when it cannot be read. 0 is a real
// limit, so callers test for a negative value.
qint64 ProcessFileSizeLimit()
{
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return -1;
    return qint64(limit.rlim_cur);
}

QString FileSizeLimitText()
{
    const qint64 limit = ProcessFileSizeLimit();
    if (limit < 0)
        return QString();
    // The Japanese locale groups the digits, so 1048576 reads as 1,048,576.
    return QStringLiteral("ファイルサイズの上限: %1 バイト").arg(QLocale(QLocale::Japanese).toString(limit));
}

bool AtFileSizeLimit(qint64 size)
{
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return false;
    // A file exactly at the limit counts, since it cannot grow by another byte: with a limit of
    // 1000, 999 gives false and 1000 true. The sign is tested first because a negative size would
    // turn into a huge unsigned rlim_t and pass.
    return size >= 0 && rlim_t(size) >= limit.rlim_cur;
}

bool ReachedFileSizeLimit(const QString &path)
{
    struct stat st {};
    // When stat fails the size is never looked at; the zeroed st would otherwise count as a file
    // at its limit where the limit is 0.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && AtFileSizeLimit(qint64(st.st_size));
}
