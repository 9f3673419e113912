// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/profile/Profile.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <map>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSettings>
#include <QTemporaryDir>
#include <QStringList>

#include "platform/file/SafeFile.h"

namespace {

QString &profileFileOverride()
{
    static QString file;
    return file;
}

QString profilePath(const QString &iniFile)
{
    if (!iniFile.isEmpty())
        return QFileInfo(iniFile).absoluteFilePath();
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("HARBECK"),
                     QStringLiteral("Velnor-減価償却"))
        .fileName();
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
};

QByteArray fileStamp(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QByteArray();
    return QByteArray::number(qulonglong(st.st_ino)) + ':' + QByteArray::number(qlonglong(st.st_size)) + ':' +
           QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + '.' + QByteArray::number(qlonglong(st.st_mtim.tv_nsec));
}

QTemporaryDir &workFolder()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tavro-profile-XXXXXX"));
    return dir;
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

// The private copy of the profile at path, fresh when the profile changed.
QString workCopyOf(const QString &path)
{
    static int serial = 0;
    QMutexLocker locker(&workLock());
    WorkCopy &copy = workCopies()[path];
    const QByteArray stamp = fileStamp(path);
    if (!copy.file.isEmpty() && copy.stamp == stamp)
        return copy.file;
    // A new name each time: settings objects cache a file's contents by name.
    copy.file = workFolder().filePath(QStringLiteral("profile%1.ini").arg(++serial));
    copy.stamp = stamp;
    QFile in(path);
    if (in.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = in.readAll();
        WriteWholeFile(copy.file, bytes, FileAccess::OwnerOnly);
    }
    return copy.file;
}

std::unique_ptr<QSettings> openSettings(const QString &iniFile)
{
    auto settings = std::make_unique<QSettings>(workCopyOf(profilePath(iniFile)), QSettings::IniFormat);
    // The profile is one user's values only: no organisation-wide or system fall-backs.
    settings->setFallbacksEnabled(false);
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
    if (m_error == 0) {
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        m_error = ReplaceFileFrom(m_path, m_settings->fileName(), FileAccess::OwnerOnly);
    }
    QMutexLocker locker(&workLock());
    if (m_error != 0) {
        // The copy holds what could not be kept: the next profile starts
        // again from the file.
        workCopies().erase(m_path);
        return false;
    }
    workCopies()[m_path].stamp = fileStamp(m_path);
    return true;
}

int CProfile::checkedWorkCopy() const
{
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        return EIO;
    // Read back under a name no settings object has seen: every value must
    // be there as it was set.
    QTemporaryDir check(QDir::tempPath() + QStringLiteral("/tavro-profile-check-XXXXXX"));
    if (!check.isValid())
        return EIO;
    const QString probe = check.filePath(QStringLiteral("probe.ini"));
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
