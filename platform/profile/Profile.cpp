// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/profile/Profile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSettings>
#include <QTemporaryDir>
#include <QStringDecoder>
#include <QStringList>

#include "platform/file/Leftovers.h"
#include "platform/file/OwnedPath.h"
#include "platform/file/SafeFile.h"
#include "platform/oserror/OsErrorText.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"

namespace {

QString &profileFileOverride()
{
    static QString file;
    return file;
}

// The folder of the user's settings files for format, as the settings
// object names it, asked of a name nothing is kept under: a settings object
// reads its files as it is made.
QString userSettingsFolder(QSettings::Format format)
{
    return QFileInfo(QSettings(format, QSettings::UserScope, QStringLiteral(".tavro-no-such-settings")).fileName())
        .absolutePath();
}

QString profilePath(const QString &iniFile)
{
    if (!iniFile.isEmpty())
        return QFileInfo(iniFile).absoluteFilePath();
    // Only ever read as a plain file (see workCopyOf).
    return QDir(userSettingsFolder(QSettings::IniFormat)).filePath(QStringLiteral("HARBECK/Velnor-減価償却.ini"));
}

// QSettings replaces its file through QSaveFile, whose commit can report
// success after a failed write and so leave a cut-off profile. The
// settings objects therefore work on a private copy of each profile; a
// write checks the copy by reading it back under a fresh name and then puts
// it in place through the safe writer. The copy is made again when the
// profile changed behind the program's back.
struct WorkCopy {
    QString file;
    QByteArray stamp; // the profile's identity, size and time when copied or written
    // A damaged profile whose copy could not yet be kept beside it: kept
    // before the clean profile first replaces it.
    QByteArray damaged;
    QByteArray reported; // the stamp of the damaged profile last reported
};

QByteArray fileStamp(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QByteArray();
    return QByteArray::number(qulonglong(st.st_ino)) + ':' + QByteArray::number(qlonglong(st.st_size)) + ':' +
           QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + '.' + QByteArray::number(qlonglong(st.st_mtim.tv_nsec));
}

// A new work folder of the given kind for the profile at path: in the
// temporary folder or, where that takes none (full, read-only, gone),
// beside the profile, in a folder the program writes anyway (the start-up
// sweep removes one a killed program left there). Null when neither takes
// one; *error then gets the temporary folder's cause.
std::unique_ptr<QTemporaryDir> newWorkFolder(const QString &kind, const QString &path, int *error = nullptr)
{
    errno = 0;
    auto dir = std::make_unique<QTemporaryDir>(WorkFolderTemplate(kind));
    if (dir->isValid())
        return dir;
    const int tempError = errno != 0 ? errno : EACCES;
    const QString beside = QFileInfo(path).absolutePath();
    QDir().mkpath(beside);
    dir = std::make_unique<QTemporaryDir>(QDir(beside).filePath(WorkFolderName(kind)));
    if (dir->isValid())
        return dir;
    if (error)
        *error = tempError;
    return nullptr;
}

// The folder of the private copies, made at the first read of a profile;
// null when no folder takes it (*error: why).
QTemporaryDir *workFolder(const QString &path, int *error)
{
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir)
        dir = newWorkFolder(QStringLiteral("profile"), path, error);
    return dir.get();
}

std::map<QString, WorkCopy> &workCopies()
{
    static std::map<QString, WorkCopy> copies;
    return copies;
}

QMutex &workLock()
{
    static QMutex lock;
    return lock;
}

// A quote the line leaves open: a settings object would read every later
// line into that value. A backslash escapes the next character, and a ";"
// outside quotes starts a comment, as the settings object reads them.
bool leavesQuoteOpen(const QString &line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line.at(i);
        if (ch == u'\\')
            ++i;
        else if (ch == u'"')
            quoted = !quoted;
        else if (ch == u';' && !quoted)
            break;
    }
    return quoted;
}

// A section name as the settings object writes one: ASCII letters, digits
// and the few marks of its escapes.
bool plainSectionName(const QByteArray &name)
{
    return !name.isEmpty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '%' ||
               c == '-' || c == '.';
    });
}

// The section header in a line with stray bytes before, after or inside it
// ("[DATA]" of "[DATA]\xff", "\x01[DATA]", "x[DATA]" or "[DA\0TA]"); empty
// when the line holds none, or a "=" that makes it a value line. NUL bytes
// are no part of any name. A printable byte before the bracket is taken
// for damage only before a name the settings object could have written
// (its sections' values would otherwise fall into the section before).
QByteArray headerWithStrayBytes(const QByteArray &line)
{
    const qsizetype open = line.indexOf('[');
    const qsizetype close = open < 0 ? -1 : line.indexOf(']', open + 1);
    if (close <= open + 1 || line.contains('='))
        return QByteArray();
    const QByteArray name = line.mid(open + 1, close - open - 1).replace('\0', QByteArray());
    for (qsizetype i = 0; i < open && !plainSectionName(name); ++i) {
        const uchar c = uchar(line.at(i));
        if (c >= 0x21 && c < 0x7F)
            return QByteArray();
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(name);
    if (utf8.hasError() || text.trimmed().isEmpty())
        return QByteArray();
    return '[' + text.trimmed().toUtf8() + ']';
}

// The lines of a profile a settings object can read: NUL bytes a crash
// left after a line's value are dropped (a value line torn by them in the
// middle is dropped whole), lines in Shift_JIS (an old Windows profile) are read
// as CP932, a section header keeps its name beside stray bytes, a section
// header without its closing bracket is closed, a quote left open is
// closed at the end of its line, and a value line without "=" is dropped.
// True when anything had to be changed.
bool readableLines(const QByteArray &bytes, QByteArray *out)
{
    bool changed = false;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.contains('\0')) {
            changed = true;
            qsizetype end = line.size();
            while (end > 0 && line.at(end - 1) == '\0')
                --end;
            line.truncate(end);
            if (line.contains('\0')) {
                if (const QByteArray header = headerWithStrayBytes(line); !header.isEmpty())
                    *out += header + '\n';
                continue;
            }
            if (line.endsWith('\r'))
                line.chop(1);
        }
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString text = utf8(line);
        if (utf8.hasError()) {
            changed = true;
            text = sjis::decode(line, false);
            if (sjis::encode(text) != line) {
                // Neither UTF-8 nor CP932: only a section header is kept.
                if (const QByteArray header = headerWithStrayBytes(line); !header.isEmpty())
                    *out += header + '\n';
                continue;
            }
        }
        const QString trimmed = text.trimmed();
        if (trimmed.startsWith(u'[') && !trimmed.contains(u']')) {
            text = trimmed + u']';
            changed = true;
        } else if (!trimmed.isEmpty() && !trimmed.startsWith(u';') && !trimmed.startsWith(u'[') && !trimmed.contains(u'=')) {
            changed = true;
            if (const QByteArray header = headerWithStrayBytes(line); !header.isEmpty())
                *out += header + '\n';
            continue;
        }
        if (!trimmed.startsWith(u';') && leavesQuoteOpen(text)) {
            text += u'"';
            changed = true;
        }
        *out += text.toUtf8() + '\n';
    }
    return changed;
}

// A damaged profile's values that can still be read, written out afresh by
// a settings object; empty when bytes are a sound profile (the lines above
// are what a settings object refuses to read).
QByteArray salvagedProfile(const QByteArray &bytes, const QString &path)
{
    QByteArray readable;
    if (!readableLines(bytes, &readable))
        return QByteArray();
    const std::unique_ptr<QTemporaryDir> work = newWorkFolder(QStringLiteral("profile-repair"), path);
    if (!work)
        return QByteArray();
    QFile read(work->filePath(QStringLiteral("read.ini")));
    if (!read.open(QIODevice::WriteOnly) || read.write(readable) != readable.size())
        return QByteArray();
    read.close();
    const QString clean = work->filePath(QStringLiteral("clean.ini"));
    {
        const QSettings from(read.fileName(), QSettings::IniFormat);
        QSettings to(clean, QSettings::IniFormat);
        for (const QString &key : from.allKeys())
            to.setValue(key, from.value(key));
        to.sync();
    }
    QFile in(clean);
    const QByteArray out = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    // Nothing readable is still a repair: an empty profile.
    return out.isEmpty() ? QByteArray("\n") : out;
}

// Keeps the damaged profile beside path under a name of its own; 0, or the
// errno of the failed write (*kept names the file either way).
int keepDamaged(const QString &path, const QByteArray &damaged, QString *kept)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    *kept = QStringLiteral("%1.damaged-%2").arg(path, stamp);
    for (int n = 2; QFileInfo::exists(*kept); ++n)
        *kept = QStringLiteral("%1.damaged-%2-%3").arg(path, stamp).arg(n);
    return WriteWholeFile(*kept, damaged, FileAccess::OwnerOnly);
}

// Writes the clean profile over the damaged one, the damaged file kept
// beside it first; the message for the user.
QString repairProfile(const QString &path, WorkCopy &copy, const QByteArray &damaged, const QByteArray &clean)
{
    QString kept;
    int err = keepDamaged(path, damaged, &kept);
    if (err == 0)
        err = WriteWholeFile(path, clean, FileAccess::OwnerOnly);
    else
        copy.damaged = damaged; // kept by the first write that succeeds
    if (err == 0) {
        copy.stamp = fileStamp(path);
        return QStringLiteral("設定ファイル「%1」の一部が壊れていたため、読み取れた設定を残して修復しました。\n"
                              "壊れていたファイルは「%2」として残してあります。")
            .arg(QDir::toNativeSeparators(path), QFileInfo(kept).fileName());
    }
    return QStringLiteral("設定ファイル「%1」の一部が壊れています。読み取れた設定を使いますが、修復して保存できませんでした。\n%2")
        .arg(QDir::toNativeSeparators(path), OsErrorText(err));
}

// The private copy of the profile at path, fresh when the profile changed.
// A damaged profile is repaired on the way; *notice then gets the message
// for the user.
QString workCopyOf(const QString &path, QString *notice)
{
    static int serial = 0;
    QMutexLocker locker(&workLock());
    WorkCopy &copy = workCopies()[path];
    const QByteArray stamp = fileStamp(path);
    if (!copy.file.isEmpty() && copy.stamp == stamp)
        return copy.file;
    int error = 0;
    const QTemporaryDir *folder = workFolder(path, &error);
    if (!folder) {
        // Read as empty and never written: said once.
        static bool told = false;
        if (!told)
            *notice = QStringLiteral("設定ファイル「%1」を読み込めません。一時フォルダー「%2」にも設定ファイルのフォルダーにも"
                                     "作業用のフォルダーを作成できませんでした。\n%3")
                          .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(QDir::tempPath()), OsErrorText(error));
        told = true;
        copy.file.clear();
        return QString();
    }
    // A new name each time: settings objects cache a file's contents by name.
    copy.file = folder->filePath(QStringLiteral("profile%1.ini").arg(++serial));
    copy.stamp = stamp;
    copy.damaged.clear();
    // Read only as a plain file of this user: a pipe there would hold the
    // program for good, and a link may name any file. Anything else is
    // said once and read as no settings (the first write says it again).
    const OwnedFile owned = OpenOwnedFile(path, O_RDONLY, OwnedBy::Me);
    // (A folder there is said by the first write, as before.)
    if (owned.occupied && !S_ISDIR(owned.found.st_mode)) {
        if (copy.reported != stamp)
            *notice = QStringLiteral("設定ファイル「%1」の場所に%2があるため、設定を読み込めません。")
                          .arg(QDir::toNativeSeparators(path), OwnedFoundText(path, owned.found));
        copy.reported = stamp;
    }
    QFile in;
    if (owned && in.open(owned.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        QByteArray bytes = in.readAll();
        if (const QByteArray clean = salvagedProfile(bytes, path); !clean.isEmpty()) {
            const QString message = repairProfile(path, copy, bytes, clean);
            // One message for one damaged file, however often it is read.
            if (copy.reported != stamp)
                *notice = message;
            copy.reported = stamp;
            bytes = clean;
        }
        WriteWholeFile(copy.file, bytes, FileAccess::OwnerOnly);
    }
    return copy.file;
}

std::unique_ptr<QSettings> openSettings(const QString &iniFile)
{
    QString notice;
    auto settings = std::make_unique<QSettings>(workCopyOf(profilePath(iniFile), &notice), QSettings::IniFormat);
    // The profile is one user's values only: no organisation-wide or system fall-backs.
    settings->setFallbacksEnabled(false);
    // Shown once the profile's lock is released: the box may read the profile.
    if (!notice.isEmpty())
        TvrMessageBox(notice, QString(), MB_OK | MB_ICONWARNING);
    return settings;
}

// The name in names that equals name without regard to case; empty when none.
QString findName(const QStringList &names, const QString &name)
{
    for (const QString &candidate : names) {
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return QString();
}

} // namespace

CProfile::CProfile() : m_path(profilePath(profileFileOverride())), m_settings(openSettings(profileFileOverride())) {}

CProfile::CProfile(const QString &iniFile) : m_path(profilePath(iniFile)), m_settings(openSettings(iniFile)) {}

CProfile::~CProfile() = default;

void CProfile::SetProfileFile(const QString &iniFile)
{
    profileFileOverride() = iniFile;
}

void CProfile::GuardDialogState()
{
    const QString settingsFolder = userSettingsFolder(QSettings::NativeFormat);
    const QString state = QDir(settingsFolder).filePath(QStringLiteral("QtProject.conf"));
    // The settings' first write of a state file that is not there yet
    // links it in place and then sets its mode by its name, which by then
    // may be anything. Made here, new and empty (never through a link, never
    // over anything), the file is only ever replaced whole by them.
    if (QDir().mkpath(settingsFolder)) {
        const OwnedFile made = OpenOwnedFile(state, O_RDWR | O_CREAT, OwnedBy::Me, 0600);
        if (made)
            ::close(made.fd);
    }
    // The lock file the settings take beside it while they write is read
    // by name too when it is already there.
    if (OwnedFileOrNothing(state, OwnedBy::Me) && OwnedFileOrNothing(state + QStringLiteral(".lock"), OwnedBy::Me))
        return;
    static std::unique_ptr<QTemporaryDir> folder;
    if (!folder)
        folder = newWorkFolder(QStringLiteral("dialogs"), ProfileFile());
    if (folder)
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder->path());
}

QString CProfile::ProfileFile()
{
    return profilePath(profileFileOverride());
}

QString CProfile::existingKey(const QString &section, const QString &entry) const
{
    const QString group = findName(m_settings->childGroups(), section);
    if (group.isEmpty())
        return QString();
    m_settings->beginGroup(group);
    const QString key = findName(m_settings->childKeys(), entry);
    m_settings->endGroup();
    return key.isEmpty() ? QString() : group + QLatin1Char('/') + key;
}

QString CProfile::keyForWrite(const QString &section, const QString &entry) const
{
    const QString existing = existingKey(section, entry);
    if (!existing.isEmpty())
        return existing;
    const QString group = findName(m_settings->childGroups(), section);
    return (group.isEmpty() ? section : group) + QLatin1Char('/') + entry;
}

bool CProfile::flush()
{
    m_error = checkedWorkCopy();
    if (m_error == 0)
        m_error = keepPendingDamaged();
    if (m_error == 0) {
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        m_error = ReplaceFileFrom(m_path, m_settings->fileName(), FileAccess::OwnerOnly);
    }
    QMutexLocker locker(&workLock());
    if (m_error != 0) {
        // The copy holds what could not be kept: the next profile starts
        // again from the file.
        workCopies()[m_path].file.clear();
        return false;
    }
    // The profile is now what this object's copy holds.
    WorkCopy &copy = workCopies()[m_path];
    copy.file = m_settings->fileName();
    copy.stamp = fileStamp(m_path);
    return true;
}

int CProfile::keepPendingDamaged() const
{
    QMutexLocker locker(&workLock());
    WorkCopy &copy = workCopies()[m_path];
    if (copy.damaged.isEmpty())
        return 0;
    QString kept;
    const int err = keepDamaged(m_path, copy.damaged, &kept);
    if (err == 0)
        copy.damaged.clear();
    return err;
}

int CProfile::checkedWorkCopy() const
{
    if (m_settings->fileName().isEmpty()) // no private copy: never written
        return EIO;
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        return EIO;
    // Read back under a name no settings object has seen: every value must
    // be there as it was set.
    const std::unique_ptr<QTemporaryDir> check = newWorkFolder(QStringLiteral("profile-check"), m_path);
    if (!check)
        return EIO;
    const QString probe = check->filePath(QStringLiteral("probe.ini"));
    QFile work(m_settings->fileName());
    if (!work.open(QIODevice::ReadOnly))
        return EIO;
    if (const int err = WriteWholeFile(probe, work.readAll(), FileAccess::OwnerOnly); err != 0)
        return err;
    QSettings read(probe, QSettings::IniFormat);
    const QStringList keys = m_settings->allKeys();
    if (read.status() != QSettings::NoError || read.allKeys().size() != keys.size() ||
        std::any_of(keys.begin(), keys.end(), [&](const QString &k) { return read.value(k) != m_settings->value(k); }))
        return EIO;
    return 0;
}

QString CProfile::ErrorMessage() const
{
    return FileWriteErrorText(m_path, m_error);
}

int CProfile::GetProfileInt(const QString &section, const QString &entry, int nDefault) const
{
    const QString key = existingKey(section, entry);
    if (key.isEmpty())
        return nDefault;
    const QVariant value = m_settings->value(key);
    if (value.typeId() == QMetaType::QByteArray)
        return nDefault;
    bool ok = false;
    const qlonglong n = value.toString().trimmed().toLongLong(&ok, 10);
    // Values written as unsigned 32-bit numbers read back as their int pattern.
    if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<unsigned>::max())
        return nDefault;
    return int(static_cast<unsigned>(n));
}

QString CProfile::GetProfileString(const QString &section, const QString &entry,
                                   const QString &strDefault) const
{
    const QString key = existingKey(section, entry);
    if (key.isEmpty())
        return strDefault;
    const QVariant value = m_settings->value(key);
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        return strDefault;
    case QMetaType::QStringList: // an unquoted text with commas in a hand-edited file
        return value.toStringList().join(QLatin1Char(','));
    default:
        return value.toString();
    }
}

bool CProfile::GetProfileBinary(const QString &section, const QString &entry, QByteArray &data) const
{
    const QString key = existingKey(section, entry);
    if (key.isEmpty())
        return false;
    const QVariant value = m_settings->value(key);
    if (value.typeId() != QMetaType::QByteArray)
        return false;
    data = value.toByteArray();
    return true;
}

bool CProfile::WriteProfileInt(const QString &section, const QString &entry, int nValue)
{
    m_settings->setValue(keyForWrite(section, entry), QString::number(nValue));
    return flush();
}

bool CProfile::WriteProfileString(const QString &section, const QString &entry, const QString &value)
{
    m_settings->setValue(keyForWrite(section, entry), value);
    return flush();
}

bool CProfile::WriteProfileStrings(const QString &section, const std::vector<std::pair<QString, QString>> &values)
{
    bool changed = false;
    for (const auto &[entry, text] : values) {
        const QString key = keyForWrite(section, entry);
        const QVariant stored = m_settings->value(key);
        if (stored.typeId() == QMetaType::QString && stored.toString() == text)
            continue;
        m_settings->setValue(key, text);
        changed = true;
    }
    if (!changed) {
        m_error = 0;
        return true;
    }
    return flush();
}

bool CProfile::WriteProfileBinary(const QString &section, const QString &entry, const QByteArray &data)
{
    m_settings->setValue(keyForWrite(section, entry), data);
    return flush();
}
