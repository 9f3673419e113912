// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/profile/Profile.h"

#include <limits>

#include <QSettings>
#include <QStringList>

namespace {

QString &profileFileOverride()
{
    static QString file;
    return file;
}

std::unique_ptr<QSettings> openSettings(const QString &iniFile)
{
    std::unique_ptr<QSettings> settings;
    if (iniFile.isEmpty())
        settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                               QStringLiteral("HARBECK"), QStringLiteral("Velnor-減価償却"));
    else
        settings = std::make_unique<QSettings>(iniFile, QSettings::IniFormat);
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

CProfile::CProfile() : m_settings(openSettings(profileFileOverride())) {}

CProfile::CProfile(const QString &iniFile) : m_settings(openSettings(iniFile)) {}

CProfile::~CProfile() = default;

void CProfile::SetProfileFile(const QString &iniFile)
{
    profileFileOverride() = iniFile;
}

QString CProfile::ProfileFile()
{
    return openSettings(profileFileOverride())->fileName();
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
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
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

bool CProfile::WriteProfileBinary(const QString &section, const QString &entry, const QByteArray &data)
{
    m_settings->setValue(keyForWrite(section, entry), data);
    return flush();
}
