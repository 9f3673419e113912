// SPDX-License-Identifier: GPL-3.0-or-later
#include "company/BackupRestore.h"
#include "company/NewCompanyFile.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoHotJournal.h"
#include "platform/dao/DaoInUse.h"
#include "platform/file/Leftovers.h"
#include "platform/file/OwnedPath.h"
#include "platform/file/SafeFile.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "session/TVRDatabase.h"

namespace {

const QString kExtractCaption = QStringLiteral("解凍");

int refuse(const QString &text)
{
    TvrMessageBox(text, kExtractCaption, MB_OK | MB_ICONERROR);
    return 0;
}

// One member under a bare name of a company file, with the extension every
// backup gives it; anything else (several members, folder parts, "..", a
// name changed by damage) could write beside or over other files.
bool isRestorableMember(const QString &name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && !name.contains(u':') &&
           !name.contains(QStringLiteral("..")) && name.size() > 4 && name.endsWith(QStringLiteral(".ma1"));
}

// The company file a cabinet was made of, read from the names the program
// gives its cabinets: "<title>_<yyyyMMddHHmmss>.cab" (the wizard) and
// "<title>_償却_<n>.cab" (the backup at close). Empty for a cabinet the user
// renamed.
QString companyFileOfCabinet(const QString &cabinetPath)
{
    static const QRegularExpression name(QStringLiteral("^(.+)_(?:\\d{14}|償却_\\d+)\\.[cC][aA][bB]$"));
    const QRegularExpressionMatch m = name.match(QFileInfo(cabinetPath).fileName());
    return m.hasMatch() ? m.captured(1) + QStringLiteral(".ma1") : QString();
}

// The unpacked file must be a company file before it may replace anything.
bool opensAsCompanyFile(const QString &path)
{
    try {
        DaoDatabase db;
        db.Open(path, false, true, CompanyConnectString(), DaoPath::Chosen);
        for (const char *table : {"Version", "基本情報H", "基本情報D"}) {
            if (!db.TableExists(QString::fromUtf8(table)))
                return false;
        }
        db.Close();
    } catch (const DaoException &) {
        return false;
    }
    return true;
}

// Why file could not be packed, in one message naming it: a file another
// program is writing is said to be busy for a read (not "could not be
// updated"), an interrupted write names the file and its cause itself.
QString unreadableText(const QString &file, const DaoException &e)
{
    const QString name = QDir::toNativeSeparators(file);
    if (e.code() == DaoError::InterruptedWrite)
        return e.description();
    if (e.code() == DaoError::LockedByUser)
        return QStringLiteral("ファイル '%1' は別のプログラムが書き込み中でロックしているため、読み込めません。"
                              "バックアップできませんでした。\nしばらくしてから、もう一度実行して下さい。")
            .arg(name);
    return QStringLiteral("ファイル '%1' を読み込めないため、バックアップできませんでした。\n%2").arg(name, e.description());
}

// What stands at a companion's name of the company file at path (its
// journal, log or lock) that is none of the file's own (a link, a pipe,
// another user's file): "'<where>' の場所に<what>", empty when nothing does.
// Such a thing holds nothing, and "in use" would not say what to remove.
QString thingBesideCompany(const QString &path)
{
    if (!QFileInfo::exists(path))
        return QString();
    try {
        DaoDatabase db;
        db.Open(path, true, false, CompanyConnectString(), DaoPath::Chosen);
        db.Close();
    } catch (const DaoInUseException &e) {
        const DaoHolder &holder = e.holder();
        if (!holder.found.isEmpty())
            return QStringLiteral("'%1' の場所に%2")
                .arg(QDir::toNativeSeparators(holder.kind == DaoHolder::Journal ? holder.journal : holder.lockPath),
                     holder.found);
    } catch (const DaoException &) {
    }
    return QString();
}

} // namespace

QString BackupFolderWithSeparator(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

QString BackupFileTitle(const QString &sourceBase)
{
    return sourceBase.mid(sourceBase.lastIndexOf(u'/') + 1);
}

QString BackupCabinetName(const QString &title, const QDateTime &when)
{
    return title + when.toString(QStringLiteral("_yyyyMMddHHmmss")) + QStringLiteral(".cab");
}

int BackupToCabinet(const QString &backupDir, const QString &sourceBase, const QDateTime &when,
                    CCabinet::Progress progress)
{
    const QString folder = BackupFolderWithSeparator(backupDir);
    CProfile().WriteProfileString(kProfileDataSection, QStringLiteral("BackupDir"), folder);
    const QString title = BackupFileTitle(sourceBase);
    const QString stamped = BackupCabinetName(title, when).chopped(4);
    const QString cabinet = folder + stamped + QStringLiteral(".cab");
    // The name is the program's own: what holds it other than a plain file
    // of this user (a link, a pipe, another user's file) is never replaced,
    // so there is nothing to ask; the user is told what is there.
    struct stat found {};
    if (::lstat(QFile::encodeName(cabinet).constData(), &found) == 0 && !IsPlainFileOf(found, OwnedBy::Me)) {
        TvrMessageBox(QStringLiteral("バックアップ先 '%1' の場所に%2があるため、バックアップできません。"
                                     "別のバックアップ先を指定して下さい。")
                          .arg(QDir::toNativeSeparators(cabinet), OwnedFoundText(cabinet, found)),
                      QStringLiteral("圧縮"), MB_OK | MB_ICONERROR);
        return 0;
    }
    // An existing cabinet of that name is replaced only by a complete new
    // one (the wrapper writes beside it and renames over it), never deleted
    // first.
    if (QFileInfo::exists(cabinet) &&
        TvrMessageBox(QStringLiteral("バックアップ先に同一ファイルが存在します。\n上書きしてもよろしいですか？"), QString(),
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 1;
    // The file is packed as last committed: a write left unfinished beside
    // it (another program killed while writing) is rolled back first, never
    // packed half-written; where another holder's write may still be under
    // way, the private copy of the last commit the read-only open reads is
    // packed. The open company of the session is read on the session's
    // own connection, so that it stays held, its lock entry in place, and
    // no other program takes it while it is packed. A file that cannot be
    // read so is not packed at all.
    const QString source = sourceBase + QStringLiteral(".ma1");
    CommittedFile packed;
    {
        DaoDatabase probe;
        if (!OpenCommittedForBackup(probe, source, QString(), QStringLiteral("圧縮")) ||
            !ReadCommittedForBackup(probe, source, &packed, QString(), QStringLiteral("圧縮")))
            return 0;
    }
    CCabinet cab({}, 1);
    if (!cab.CreateCabinet(folder.isEmpty() ? QStringLiteral(".") : folder, stamped))
        return 0;
    if (!cab.AddData(packed.name, packed.bytes, packed.modified, packed.readOnly))
        return 0;
    if (progress)
        progress(100);
    return cab.FlushCabinet() ? 1 : 0;
}

bool OpenCommittedForBackup(DaoDatabase &db, const QString &file, const QString &prefix, const QString &caption)
{
    try {
        db.Open(file, false, true, CompanyConnectString(), DaoPath::Chosen);
        return true;
    } catch (const DaoException &e) {
        TvrMessageBox(prefix + unreadableText(file, e), caption, MB_OK | MB_ICONERROR);
        return false;
    }
}

bool ReadCommittedForBackup(DaoDatabase &db, const QString &file, CommittedFile *out, const QString &prefix,
                            const QString &caption)
{
    try {
        out->name = QFileInfo(file).fileName();
        out->bytes = db.ReadCommittedFile(&out->modified, &out->readOnly);
        return true;
    } catch (const DaoException &e) {
        TvrMessageBox(prefix + unreadableText(file, e), caption, MB_OK | MB_ICONERROR);
        return false;
    }
}

int RestoreFromCabinet(const QString &cabinetPath, const QString &dataDir, CCabinet::Progress progress)
{
    const QDir dir(dataDir.isEmpty() ? QStringLiteral(".") : dataDir);
    const QString cabinetName = QFileInfo(cabinetPath).fileName();
    // The cabinet is checked whole before anything is asked: its one member,
    // the name it was made of, and the member unpacked into a private work
    // folder, where it must open as a company file. Only then is the user
    // asked, and the checked file copied into place through the safe writer,
    // which replaces the company file only when the whole copy reached the
    // disk.
    QTemporaryDir work(WorkFolderTemplate(QStringLiteral("restore")));
    if (!work.isValid())
        return refuse(CCabinet::ExtractError(8));
    CCabinet cab(std::move(progress), 0);
    QStringList members;
    if (!CCabinet::ListMembers(cabinetPath, &members)) {
        // Unpacking tells why the cabinet cannot be read; nothing is written.
        cab.ExtractCabinet(cabinetPath, work.path());
        return refuse(cab.lastError());
    }
    if (members.size() != 1 || !isRestorableMember(members.first()))
        return refuse(QStringLiteral("バックアップファイル「%1」の内容が正しくありません。\n(10060-3)").arg(cabinetName));
    const QString member = members.first();
    const QString madeOf = companyFileOfCabinet(cabinetPath);
    if (!madeOf.isEmpty() && member != madeOf)
        return refuse(QStringLiteral("バックアップファイル「%1」はデータファイル「%2」のバックアップですが、"
                                     "中のファイル名が「%3」になっています。\nファイルが壊れているため復元できません。\n(10060-7)")
                          .arg(cabinetName, madeOf, member));
    const QString target = dir.filePath(member);
    if (!cab.ExtractCabinet(cabinetPath, work.path())) {
        // A cabinet that unpacks in memory but cannot be written out (a full
        // disk, a size limit) names the file that was to be restored.
        if (const int err = cab.lastOsError(); err != 0)
            return refuse(FileWriteErrorText(target, err) + u'\n' + cab.lastError());
        return refuse(QStringLiteral("バックアップファイル「%1」は壊れているため復元できません。\n%2").arg(cabinetName, cab.lastError()));
    }
    const QString unpacked = QDir(work.path()).filePath(member);
    if (!QFileInfo(unpacked).isFile() || !opensAsCompanyFile(unpacked))
        return refuse(QStringLiteral("復元したファイルはデータファイルとして開けません。\n(10060-4)"));
    if (QFileInfo::exists(target) &&
        TvrMessageBox(QStringLiteral("復元先にファイルが存在します。\n上書きしてもよろしいですか？"), QString(),
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 1;
    if (const QString thing = thingBesideCompany(target); !thing.isEmpty())
        return refuse(QStringLiteral("復元先のデータファイル '%1' に書き戻せません。%2があります。\n(10060-5)")
                          .arg(QDir::toNativeSeparators(target), thing));
    if (CompanyFileHeldByAnother(target))
        return refuse(QStringLiteral("復元先のデータファイルは使用中です。\n(10060-5)"));
    if (const QString found = DaoClearJournalBeforeReplace(target); !found.isEmpty())
        return refuse(QStringLiteral("復元先のデータファイル '%1' に書き戻せません。'%2' の場所に%3があります。\n(10060-5)")
                          .arg(QDir::toNativeSeparators(target),
                               QDir::toNativeSeparators(target + QStringLiteral("-journal")), found));
    if (const int err = ReplaceFileFrom(target, unpacked, FileAccess::OwnerOnly); err != 0)
        return refuse(FileWriteErrorText(target, err) + u'\n' + CCabinet::ExtractError(8));
    return 1;
}
