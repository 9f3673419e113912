// SPDX-License-Identifier: GPL-3.0-or-later
// While alive the process may not grow a file past limit bytes; SIGXFSZ is
// ignored meanwhile, so a write past it fails with EFBIG instead of ending
// the process.
#pragma once

#include <csignal>

#include <sys/resource.h>

class FileGrowthLimit {
public:
    explicit FileGrowthLimit(rlim_t limit)
    {
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit small = m_saved;
        small.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileGrowthLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    FileGrowthLimit(const FileGrowthLimit &) = delete;
    FileGrowthLimit &operator=(const FileGrowthLimit &) = delete;

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};
