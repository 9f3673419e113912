// SPDX-License-Identifier: GPL-3.0-or-later
// The user's program profile: per-user settings kept in sections of named
// values, an INI file under the user's configuration folder (organisation
// "HARBECK", application "Velnor-減価償却"). Section and value names match
// without regard to case and keep the spelling they were first written with,
// as the Windows profile does, so "DATA" and "Data" are one section.
// A missing value gives the caller's default; nothing here throws. A write
// replaces the file whole (see platform/file/SafeFile.h), owner-only.
// A damaged file (a cut-off section header, NUL bytes, Shift_JIS text) is
// repaired when first read: what can be read is written back clean, the
// damaged file is kept beside it, and one message says so.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

class QSettings;

// The program's own sections: its folders and start-up and backup choices;
// and window places, list columns and print options (spelt so in every
// profile ever written).
inline constexpr QLatin1String kProfileDataSection("DATA");
inline constexpr QLatin1String kProfileWindowSection("WindowPostion");

class CProfile {
public:
    // The user's profile (or the file set by SetProfileFile).
    CProfile();
    // A profile kept in the given INI file.
    explicit CProfile(const QString &iniFile);
    ~CProfile();
    CProfile(const CProfile &) = delete;
    CProfile &operator=(const CProfile &) = delete;

    // Points every later default-constructed profile at an INI file (tests,
    // portable runs); an empty path goes back to the user's profile.
    static void SetProfileFile(const QString &iniFile);
    static QString ProfileFile();
    // The file dialogs keep their state beside the user's settings
    // (QtProject.conf, and its lock file QtProject.conf.lock while they are
    // written), read and written there by name. Anything but nothing or a
    // plain file of this user at either name (a pipe would hold
    // the first dialog for good, a link would be written through) sends
    // that state, for this run, to a work folder of the program's. A state
    // file not there yet is made here, new and empty, so that the settings
    // only ever replace it and never set its mode by its name.
    static void GuardDialogState();

    // The number stored under section/entry; the default when the value is
    // missing or is not a decimal number.
    int GetProfileInt(const QString &section, const QString &entry, int nDefault) const;
    // The text stored under section/entry; the default when it is missing.
    QString GetProfileString(const QString &section, const QString &entry,
                             const QString &strDefault = QString()) const;
    // The bytes stored under section/entry; false (and data untouched) when missing.
    bool GetProfileBinary(const QString &section, const QString &entry, QByteArray &data) const;

    // Each write is on disk when it returns; false when the file cannot be written.
    bool WriteProfileInt(const QString &section, const QString &entry, int nValue);
    bool WriteProfileString(const QString &section, const QString &entry, const QString &value);
    bool WriteProfileBinary(const QString &section, const QString &entry, const QByteArray &data);
    // Several texts of one section (entry, text; later ones win) put on disk
    // in one write: the file holds what writing them one by one would leave.
    // Texts already stored as given are not written again, and when none
    // changes the file is left alone. False when the file cannot be written.
    bool WriteProfileStrings(const QString &section, const std::vector<std::pair<QString, QString>> &values);
    // After a failed write: one sentence naming the file and the cause.
    QString ErrorMessage() const;

private:
    QString existingKey(const QString &section, const QString &entry) const;
    QString keyForWrite(const QString &section, const QString &entry) const;
    bool flush();
    // 0 when the private copy holds every value as set, else an errno.
    int checkedWorkCopy() const;
    // Keeps a repaired profile's damaged file beside it if that could not
    // be done at the repair; 0, else the errno.
    int keepPendingDamaged() const;

    QString m_path;
    std::unique_ptr<QSettings> m_settings;
    int m_error = 0;
};
