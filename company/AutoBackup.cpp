// SPDX-License-Identifier: GPL-3.0-or-later
// The automatic backup written when a company file is closed.
#include <cerrno>
#include <cstdio>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/cabinet/Cabinet.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/file/OwnedPath.h"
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

// What stands where the backup folder belongs, for the message: another
// user's folder is named with its owner, as the user must ask that user
// (or the administrator) to move it.
QString folderFoundText(const QString &path, const struct stat &found)
{
    if (S_ISDIR(found.st_mode) && found.st_uid != ::geteuid())
        return QStringLiteral("ユーザー '%1' のフォルダ").arg(UserNameOf(found.st_uid));
    return OwnedFoundText(path, found);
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
    // The folder is made, or used, only as a folder of this user: a link
    // there (to another user's folder, say) would put the user's backups
    // where someone else may remove them.
    struct stat folderFound {};
    const int folderErr = UseOwnedFolder(folder, &folderFound);
    if (folderErr == ENOTDIR) {
        TvrMessageBox(QStringLiteral("自動バックアップに失敗しました。\nバックアップ先のフォルダー '%1' の場所に%2があります。\n(13000-1)")
                          .arg(QDir::toNativeSeparators(folder), folderFoundText(QDir::cleanPath(folder), folderFound)),
                      QString(), MB_OK);
        return false;
    }
    const bool folderOk = folderErr == 0;
    const QDir dir(folder);
    const QString prefix = QFileInfo(basePath).fileName() + QStringLiteral("_償却_");
    auto generation = [&](int n) { return dir.filePath(QStringLiteral("%1%2.cab").arg(prefix).arg(n)); };

    // The new cabinet is complete before any older generation moves.
    const QString fresh = prefix + QStringLiteral("new");
    const QString freshPath = dir.filePath(fresh + QStringLiteral(".cab"));

    // The folder may be shared, and the names are known in advance: each
    // one written, moved or removed must hold nothing or a plain file of
    // this user. Anything else (a link, a pipe, another user's file) is
    // left as it is and no backup is made, so no generation goes missing.
    if (folderOk) {
        QStringList names{freshPath};
        for (int n = 1; n <= kGenerations; ++n)
            names << generation(n);
        for (const QString &name : names) {
            if (OwnedFileOrNothing(name, OwnedBy::Me))
                continue;
            struct stat found {};
            ::lstat(QFile::encodeName(name).constData(), &found);
            TvrMessageBox(QStringLiteral("自動バックアップに失敗しました。\nバックアップ '%1' の場所に%2があります。\n(13000-1)")
                              .arg(QDir::toNativeSeparators(name), OwnedFoundText(name, found)),
                          QString(), MB_OK);
            return false;
        }
    }
    // The file's last commit, read under a read lock, is what is packed.
    CommittedFile packed;
    if (folderOk &&
        !ReadCommittedForBackup(probe, dbFile, &packed, QStringLiteral("自動バックアップに失敗しました。\n"), QString()))
        return false;
    probe.Close();
    CCabinet cab({}, 0);
    bool ok = folderOk && cab.CreateCabinet(folder, fresh) &&
              cab.AddData(packed.name, packed.bytes, packed.modified, packed.readOnly) && cab.FlushCabinet();
    if (ok) {
        RemoveOwnedFile(generation(kGenerations));
        for (int n = kGenerations - 1; n >= 1 && ok; --n)
            ok = moveOver(generation(n), generation(n + 1));
        ok = ok && moveOver(freshPath, generation(1));
    }
    if (!ok) {
        RemoveOwnedFile(freshPath);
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
