// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dao/DaoHotJournal.h"

#include <cerrno>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include "platform/dao/DaoException.h"
#include "platform/oserror/OsErrorText.h"

bool DaoRefusedForHotJournal(sqlite3 *db)
{
    return db && sqlite3_extended_errcode(db) == SQLITE_READONLY_ROLLBACK;
}

QString DaoRollBackHotJournal(const QString &path)
{
    // The engine restores the file from the journal and then removes the
    // journal: both the file and its folder must take writes. Asked first,
    // so that a file that cannot be restored is not half restored.
    const QByteArray file = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    for (const QByteArray &name : {file, folder}) {
        if (::access(name.constData(), W_OK) != 0)
            return OsErrorText(errno);
    }
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        // Another program may be rolling it back at this moment.
        sqlite3_busy_timeout(db, 3000);
        sqlite3_extended_result_codes(db, 1);
        // The first read of a writable connection plays the journal back.
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(db);
    return rc == SQLITE_OK ? QString() : SqliteErrorText(rc);
}

void DaoThrowHotJournal(const QString &path, const QString &why)
{
    throw DaoException(DaoError::InterruptedWrite,
                       QStringLiteral("ファイル '%1' への前回の書き込みが途中で中断されたままです。"
                                      "書き込み前の状態に戻せないため、読み込めません。\n%2\n"
                                      "ファイルとそのフォルダーに書き込みできるようにしてから、もう一度開いてください。")
                           .arg(path, why),
                       path);
}
