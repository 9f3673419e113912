// SPDX-License-Identifier: GPL-3.0-or-later
// Limits on the growth of files while an object lives. FileSizeLimit sets
// the limit alone, as a shell's "ulimit -f" does: a write past it raises
// SIGXFSZ, which ends the process unless the program ignores the signal.
// FileGrowthLimit ignores SIGXFSZ meanwhile as well, so a write past the
// limit fails with EFBIG instead of ending the process.
#pragma once

#include <csignal>

#include <sys/resource.h>

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit small = m_saved;
        small.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_saved); }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_saved{};
};

class FileGrowthLimit {
public:
    explicit FileGrowthLimit(rlim_t limit) : m_limit(limit) {}

private:
    // Ignored before the limit is set and again at default only after it
    // is lifted.
    struct IgnoredSignal {
        void (*handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
        IgnoredSignal() = default;
        ~IgnoredSignal() { std::signal(SIGXFSZ, handler); }
        IgnoredSignal(const IgnoredSignal &) = delete;
        IgnoredSignal &operator=(const IgnoredSignal &) = delete;
    } m_ignored;
    FileSizeLimit m_limit;
};
