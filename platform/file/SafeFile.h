// SPDX-License-Identifier: GPL-3.0-or-later
// The one way the program writes a whole file. The bytes go to a temporary
// file beside the target (".<target>.tavro-XXXXXX", locked while it is
// written: see Leftovers.h; such files left by a killed writer are removed
// by the next write of that target); every write and the final flush are checked, the
// data is synced to the disk and the written size compared, and only then is
// the temporary file renamed over the target. A failure at any step removes
// the temporary file and leaves the target byte-identical, with the errno of
// the failure for the user's message. Library "success" is never taken on
// trust: a full disk or a file-size limit shows as the error it is.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

class QFileInfo;

// Who may read the file written: the owner only (company files, backups,
// side files with personal data, the profile) or, for files the user hands
// on (exports, printouts, workbooks), what the user's umask allows.
enum class FileAccess { OwnerOnly, UserDefault };

// Whose choice the target is. A name the program makes itself (a backup,
// an unpacked member, the profile, a side file) is written only where
// nothing, or a plain file of this user with no other name, is: a link, a
// pipe, a device, another user's file is never followed, opened or
// replaced, and is told for what it is. A file the user chose in a file
// dialog (or a company file they opened) may be a link of theirs: the file
// it names is replaced and the link stays.
enum class WriteTarget { ProgramNamed, UserChosen };

// A file being written. open() makes the temporary file, write() goes into
// it, commit() puts it in place; destroyed without commit() (or after a
// failure) the temporary file is removed and the target left alone.
class CSafeFile : public QIODevice
{
public:
    explicit CSafeFile(const QString &target, FileAccess access = FileAccess::UserDefault,
                       WriteTarget kind = WriteTarget::ProgramNamed);
    ~CSafeFile() override;
    CSafeFile(const CSafeFile &) = delete;
    CSafeFile &operator=(const CSafeFile &) = delete;

    // WriteOnly is the only mode; false (with Error()) when the target
    // cannot be replaced: a folder, a read-only file, a folder without the
    // right to create files; for a program-named target also anything but
    // a plain file of this user (ELOOP for a link, else EEXIST).
    bool open(OpenMode mode = WriteOnly) override;
    // Flushes, syncs, checks the size and renames; false leaves the target
    // as it was. The device is closed either way.
    bool commit();
    // Drops what was written; the target stays as it was.
    void cancel();

    bool isSequential() const override { return true; }
    // errno of the first failure (0 while none).
    int Error() const { return m_error; }
    QString Target() const { return m_target; }
    // One sentence for the user naming the file and the cause.
    QString ErrorMessage() const;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    // Makes the temporary file beside the target and locks it.
    bool makeHeldTemp(const QFileInfo &info);
    void releaseHold();
    bool flushBuffer();
    void fail(int err);
    void discard();

    QString m_target;
    QByteArray m_temp; // encoded name of the temporary file
    QByteArray m_buffer;
    FileAccess m_access;
    WriteTarget m_kind;
    qint64 m_written = 0;
    int m_fd = -1;
    int m_holdFd = -1; // holds the temporary file's lock
    int m_error = 0;
};

// Writes bytes as the whole file path. 0 on success, else the errno.
int WriteWholeFile(const QString &path, const QByteArray &bytes, FileAccess access = FileAccess::UserDefault,
                   WriteTarget kind = WriteTarget::ProgramNamed);

// Copies the file made by a library into place as path, checked as above.
// 0 on success, else the errno (of reading source or writing the target).
int ReplaceFileFrom(const QString &path, const QString &source, FileAccess access = FileAccess::UserDefault,
                    WriteTarget kind = WriteTarget::ProgramNamed);

// "ファイル「<path>」を保存できませんでした。" with the cause in Japanese;
// for a target refused as no plain file of this user (ELOOP, EEXIST), what
// is there.
QString FileWriteErrorText(const QString &path, int err);
// The same with the cause already worded (a library's error).
QString FileWriteErrorText(const QString &path, const QString &cause);
