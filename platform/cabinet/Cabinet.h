// SPDX-License-Identifier: GPL-3.0-or-later
// Cabinet archives (MSZIP), the format of the company backups: a cabinet
// holds one member per added file, under the file's bare name, with its
// last-write time and its read-only/archive attributes. A cabinet is
// made in memory and written whole through the safe writer (owner-only), so
// a failed write never leaves a partial file under that name and never
// replaces the cabinet that was there. Extraction
// unpacks every member in memory first, so a damaged cabinet writes
// nothing, then writes only members whose name has no folder part and no
// "..", each through the safe writer. Failures return false with the error
// text of the operation code; with showErrors the text is also shown
// (captions "圧縮" and "解凍").
#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QDateTime>
#include <QString>

class CCabinet {
public:
    using Progress = std::function<void(int percent)>;

    explicit CCabinet(Progress progress = {}, int showErrors = 1);
    ~CCabinet();
    CCabinet(const CCabinet &) = delete;
    CCabinet &operator=(const CCabinet &) = delete;

    // folder: where the cabinet is written; cabinetPath: its name (any
    // folder part is ignored), ".cab" is appended.
    bool CreateCabinet(const QString &folder, const QString &cabinetPath);
    bool AddFile(const QString &sourcePath);
    // Adds one member from memory under name (no folder part) with its
    // last-write time and read-only attribute: for a file read under a lock
    // that must not be held while the cabinet is written. The bytes are
    // kept until the cabinet is written or dropped.
    bool AddData(const QString &name, const QByteArray &bytes, const QDateTime &modified, bool readOnly = false);
    bool FlushCabinet();
    bool ExtractCabinet(const QString &cabinetPath, const QString &destinationFolder);

    QString lastError() const { return m_lastError; }
    // After an extraction that could not write its files, or a cabinet
    // that could not be written: the errno (0 for any other failure), so
    // the caller can say which file it could not write and why.
    int lastOsError() const { return m_lastOsError; }
    // The file names of a cabinet's members, for checks before a restore.
    static bool ListMembers(const QString &cabinetPath, QStringList *names);

    static QString CompressError(int code);
    static QString ExtractError(int code);

private:
    bool failCompress(int code, const QString &cause = QString());
    bool failExtract(int code, const QString &text = QString());

    struct Private;
    std::unique_ptr<Private> d;
    Progress m_progress;
    int m_showErrors;
    QString m_lastError;
    int m_lastOsError = 0;
};
