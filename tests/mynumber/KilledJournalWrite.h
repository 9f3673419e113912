// SPDX-License-Identifier: GPL-3.0-or-later
// A save of the personal-number store killed while it writes the store's
// journal, before the journal is whole: what the program killed at the
// company's first 法人番号 登録 leaves beside the new store.
#pragma once

#include <csignal>
#include <cstdio>
#include <sys/types.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "MyNumberFixture.h"
#include "mynumber/MyNumberData.h"
#include "session/AppData.h"
#include "support/KilledWrite.h"

// In the writer: SIGKILL at the engine's first write into journal after
// its header, half of that write done. The journal then holds its header
// not yet finished (the engine sets its first bytes only once every page
// to restore is in and synced, before the file itself is written) and part
// of the first page: the engine never plays it back. The engine's own
// system calls are replaced for this, as KillWriterPastOffset does.
inline void KillAtTheJournalsFirstRecord(const QString &journal)
{
    using Pwrite = ssize_t (*)(int, const void *, size_t, off_t);
    using Write = ssize_t (*)(int, const void *, size_t);
    static QByteArray watched;
    static Pwrite realPwrite = nullptr, realPwrite64 = nullptr;
    static Write realWrite = nullptr;
    // The engine opens the journal only later: it is known by its name.
    const QFileInfo fi(journal);
    watched = QFile::encodeName(QFileInfo(fi.absolutePath()).canonicalFilePath() + u'/' + fi.fileName());
    static const auto isJournal = [](int fd) {
        char name[4096];
        const ssize_t n = ::readlink(("/proc/self/fd/" + QByteArray::number(fd)).constData(), name, sizeof name);
        return n > 0 && QByteArray(name, int(n)) == watched;
    };
    static const auto cut = [](auto real, int fd, const void *buf, size_t n, off_t at, auto... offset) {
        if (at > 0 && isJournal(fd)) {
            real(fd, buf, n / 2, offset...);
            ::kill(::getpid(), SIGKILL);
        }
        return real(fd, buf, n, offset...);
    };
    sqlite3_vfs *vfs = EngineVfsToKillIn();
    realPwrite = reinterpret_cast<Pwrite>(vfs->xGetSystemCall(vfs, "pwrite"));
    realPwrite64 = reinterpret_cast<Pwrite>(vfs->xGetSystemCall(vfs, "pwrite64"));
    realWrite = reinterpret_cast<Write>(vfs->xGetSystemCall(vfs, "write"));
    if (realPwrite) {
        Pwrite p = [](int fd, const void *buf, size_t n, off_t at) { return cut(realPwrite, fd, buf, n, at, at); };
        vfs->xSetSystemCall(vfs, "pwrite", reinterpret_cast<sqlite3_syscall_ptr>(p));
    }
    if (realPwrite64) {
        Pwrite p = [](int fd, const void *buf, size_t n, off_t at) { return cut(realPwrite64, fd, buf, n, at, at); };
        vfs->xSetSystemCall(vfs, "pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(p));
    }
    if (realWrite) {
        Write w = [](int fd, const void *buf, size_t n) { return cut(realWrite, fd, buf, n, ::lseek(fd, 0, SEEK_CUR)); };
        vfs->xSetSystemCall(vfs, "write", reinterpret_cast<sqlite3_syscall_ptr>(w));
    }
}

// In the writer: the company "テスト商店" opened in folder, where it has no
// personal-number store yet, and its first 法人番号 saved, killed while the
// save writes the new store's journal. Says "SAVING" as the save begins;
// a save that ran whole says "SAVED".
inline void SaveFirstCompanyNumberUntilKilled(const QString &folder)
{
    MyNumberCompany::OpenCompanyIn(folder);
    CMyNumberData data;
    data.Load();
    if (!data.SetCompanyNumber(QStringLiteral("123456789018")))
        std::_Exit(2);
    KillAtTheJournalsFirstRecord(AppData().m_strMyNumberDbPath + QStringLiteral("-journal"));
    std::printf("SAVING\n");
    std::fflush(stdout);
    const int saved = data.Save();
    std::printf("SAVED %d %s\n", saved, data.m_strLastError.toUtf8().constData());
    std::fflush(stdout);
}

// What that kill left: the store made, and its journal beside it with the
// header not finished. Checked in the test after the writer ended.
inline ::testing::AssertionResult LeftAnUnfinishedJournal(const QString &store)
{
    if (!QFileInfo(store).isFile())
        return ::testing::AssertionFailure() << "the kill came before the store was made";
    QFile journal(store + QStringLiteral("-journal"));
    if (!journal.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure() << "no journal beside the store";
    const QByteArray head = journal.read(1);
    if (head != QByteArray(1, '\0'))
        return ::testing::AssertionFailure() << "the journal's header was finished (or it is empty)";
    return ::testing::AssertionSuccess();
}
