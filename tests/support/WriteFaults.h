// SPDX-License-Identifier: GPL-3.0-or-later
// The three ways a test makes a file write fail without root rights: a
// file-size limit (RLIMIT_FSIZE with SIGXFSZ ignored, so a write past it
// fails with EFBIG part-way), a folder without write permission, and a
// folder standing where the file should go. A scope prepares the target
// (its old bytes, or the folder), arms the fault around the write and
// then tells whether the write left everything as it was.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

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
    // folder read-only); false when this process ignores it (root).
    bool Arm();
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
    unsigned long long m_oldLimit = 0;
    unsigned long long m_oldMax = 0;
    void (*m_oldHandler)(int) = nullptr;
};
