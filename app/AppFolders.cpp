// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Works out the program's own folder, a folder's parent and the data folder, on paths with forward
// slashes. FindDataDirMarker lets FindFilesRecursive collect candidates and takes the first with
// the right content; the parent is searched only when no file of that name turned up below the
// start folder.
QString withSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}
} // namespace

QString GetModuleFolder()
{
    const QString dir = QCoreApplication::applicationDirPath();
    // An empty path stays empty, since withSlash would turn it into the root folder.
    return dir.isEmpty() ? QString() : withSlash(dir);
}

QString GetParentFolder(const QString &folder)
{
    QString f = folder;
    // Stops at one character, so the root stays "/".
    while (f.endsWith(QLatin1Char('/')) && f.size() > 1)
        f.chop(1);
    // "/opt/app/" has become "/opt/app" here; the last slash is at index 4 and the result is
    // "/opt/".
    const qsizetype slash = f.lastIndexOf(QLatin1Char('/'));
    // A bare name has no parent to cut to and comes back itself with a slash.
    if (slash < 0)
        return withSlash(f);
    return slash == 0 ? QStringLiteral("/") : f.left(slash + 1);
}

void FindFilesRecursive(const QString &folder, const QString &fileName, QStringList &found)
{
    QDir dir(folder);
    if (!dir.exists())
        return;
    // Unsorted, so the order of several matches is whatever the file system delivers.
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                                    QDir::Unsorted);
    for (const QFileInfo &e : entries) {
        // A link to a folder could lead back up the tree: only real folders.
        if (e.isDir() && !e.isSymLink())
            FindFilesRecursive(withSlash(e.filePath()), fileName, found);
        else if (e.isFile() && e.fileName().compare(fileName, Qt::CaseInsensitive) == 0)
            found.append(e.filePath());
    }
}

QByteArray DataDirMarkerText()
{
    // ﾊｰﾍﾞｯｸ社 CR LF HARBECK CO, in CP932: exactly 20 bytes.
    static const char kMarker[] = "\xca\xb0\xcd\xde\xaf\xb8\x8e\xd0\r\nHARBECK CO";
    // The explicit length leaves out the literal's terminating zero.
    return QByteArray(kMarker, 20);
}

QString FindDataDirMarker(const QString &startFolder, const QByteArray &marker)
{
    QStringList found;
    FindFilesRecursive(startFolder, QStringLiteral("datadir.pos"), found);
    if (found.isEmpty())
        FindFilesRecursive(GetParentFolder(startFolder), QStringLiteral("datadir.pos"), found);
    for (const QString &path : found) {
        QFile f(path);
        // A file of another size, or one that cannot be opened, is passed over and the search goes
        // on.
        if (f.size() != 20 || !f.open(QIODevice::ReadOnly))
            continue;
        if (f.readAll() == marker)
            return withSlash(QFileInfo(path).absolutePath());
    }
    return startFolder;
}
