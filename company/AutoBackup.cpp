// SPDX-License-Identifier: GPL-3.0-or-later
// The automatic backup written when a company file is closed.
#include <cerrno>
#include <cstdio>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/cabinet/Cabinet.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/oserror/OsErrorText.h"
#include "platform/prompt/MessageBox.h"

#include "session/AppData.h"
#include "company/BackupRestore.h"
#include "company/CompanySession.h"
#include "session/TVRDatabase.h"

namespace {

constexpr int kGenerations = 5;

bool moveOver(const QString &from, const QString &to)
{
    if (!QFileInfo::exists(from))
        return true;
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

bool AutoBackup(const QString &basePath)
{
    CTavroAppData &app = AppData();
    if (app.m_bReadOnly || app.m_nEndBackupFlag == 0 || basePath.isEmpty())
        return true;
    const QString dbFile = basePath + QStringLiteral(".ma1");
    // Packed as last committed, or not at all and the user told why (see
    // BackupToCabinet).
    DaoDatabase probe;
    if (!OpenCommittedForBackup(probe, dbFile, QStringLiteral("自動バックアップを作成できませんでした。\n"), QString()))
        return false;
    QString folder = app.m_strEndBackupDir;
    if (folder.isEmpty()) {
        folder = QFileInfo(basePath).path() + QStringLiteral("/Backup");
        app.m_strEndBackupDir = folder;
    }
    const bool folderOk = QDir().mkpath(folder);
    const QDir dir(folder);
    const QString prefix = QFileInfo(basePath).fileName() + QStringLiteral("_償却_");
    auto generation = [&](int n) { return dir.filePath(QStringLiteral("%1%2.cab").arg(prefix).arg(n)); };

    // The new cabinet is complete before any older generation moves.
    const QString fresh = prefix + QStringLiteral("new");
    CCabinet cab({}, 0);
    bool ok = folderOk && cab.CreateCabinet(folder, fresh) && cab.AddFile(CommittedFileOf(probe, dbFile)) && cab.FlushCabinet();
    if (ok) {
        QFile::remove(generation(kGenerations));
        for (int n = kGenerations - 1; n >= 1 && ok; --n)
            ok = moveOver(generation(n), generation(n + 1));
        ok = ok && moveOver(dir.filePath(fresh + QStringLiteral(".cab")), generation(1));
    }
    if (!ok) {
        QFile::remove(dir.filePath(fresh + QStringLiteral(".cab")));
        // A cabinet larger than the process may write is no fault of the
        // folder: the cause is named with the limit.
        const bool tooLarge = cab.lastOsError() == EFBIG;
        TvrMessageBox(tooLarge ? QStringLiteral("自動バックアップに失敗しました。\n"
                                                "バックアップ先のフォルダー '%1' にバックアップを書き込めません。\n%2\n%3\n(13000-1)")
                                     .arg(QDir::toNativeSeparators(folder), OsErrorText(EFBIG), FileSizeLimitText())
                               : QStringLiteral("自動バックアップに失敗しました。\nバックアップ先のフォルダー等を確認して下さい。\n(13000-1)"),
                      QString(), MB_OK);
    }
    return ok;
}
