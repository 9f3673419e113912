// SPDX-License-Identifier: GPL-3.0-or-later
// The three ways a test makes a file write fail, for an ordinary user and
// for root alike: a file-size limit (RLIMIT_FSIZE with SIGXFSZ ignored, so
// a write past it fails with EFBIG part-way), a folder that refuses new
// files (FrozenFolder), and a folder standing where the file should go. A
// scope prepares the target (its old bytes, or the folder), arms the fault
// around the write and then tells whether the write left everything as it
// was.
#pragma once

#include <cerrno>
#include <memory>
#include <string>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// Makes a folder refuse new, renamed and removed entries for as long as it
// lives. For an ordinary user the folder's mode does it; root's rights pass
// over modes, so for root the folder gets the immutable attribute
// (FS_IMMUTABLE_FL), which holds for root too (setting it takes
// CAP_LINUX_IMMUTABLE, which root has unless a container took it away).
// Both are undone when the object goes, when the test program exits, and
// when a sanitizer ends it; a folder left immutable by a harder kill is
// freed with "chattr -i".
class FrozenFolder {
public:
    explicit FrozenFolder(const QString &folder);
    ~FrozenFolder();
    FrozenFolder(const FrozenFolder &) = delete;
    FrozenFolder &operator=(const FrozenFolder &) = delete;

    // A new file in the folder is refused.
    bool Frozen() const { return m_frozen; }
    // Why the folder could not be frozen (empty when it is).
    std::string WhyNot() const { return m_whyNot; }
    void Thaw();

private:
    QString m_folder;
    int m_fd = -1; // the folder, while it carries the immutable attribute
    unsigned m_mode = 0; // the folder's mode before, while it is changed
    bool m_frozen = false;
    std::string m_whyNot;
};

// The errors a write into a frozen folder meets: EACCES from the mode,
// EPERM from the immutable attribute.
inline bool IsFrozenFolderError(int err)
{
    return err == EACCES || err == EPERM;
}

enum class WriteFault { FileSizeLimit, ReadOnlyFolder, FolderTarget };

inline constexpr WriteFault kWriteFaults[] = {WriteFault::FileSizeLimit, WriteFault::ReadOnlyFolder,
                                              WriteFault::FolderTarget};

std::string WriteFaultName(WriteFault fault);

class WriteFaultScope {
public:
    // target: the file the writer will be asked to write; it is made now
    // with oldBytes (or, for FolderTarget, made a folder holding a file).
    WriteFaultScope(WriteFault fault, const QString &target, const QByteArray &oldBytes = QByteArray("old contents\r\n"));
    ~WriteFaultScope();
    WriteFaultScope(const WriteFaultScope &) = delete;
    WriteFaultScope &operator=(const WriteFaultScope &) = delete;

    // Starts the fault (limit 16 bytes past which no file grows, or the
    // folder frozen); false only where no means of freezing the folder
    // works here (WhyNotArmed() says why).
    bool Arm();
    std::string WhyNotArmed() const { return m_whyNot; }
    void Disarm();

    // The target is byte-identical (or still the same folder) and its
    // folder holds exactly the names it held before (no temporary file).
    ::testing::AssertionResult LeftAsItWas() const;
    // text names the target file and reads as Japanese.
    ::testing::AssertionResult NamesTheFile(const QString &text) const;

private:
    WriteFault m_fault;
    QString m_target;
    QByteArray m_old;
    QStringList m_before;
    bool m_armed = false;
    std::unique_ptr<FrozenFolder> m_frozen;
    std::string m_whyNot;
    unsigned long long m_oldLimit = 0;
    unsigned long long m_oldMax = 0;
    void (*m_oldHandler)(int) = nullptr;
};
