// SPDX-License-Identifier: GPL-3.0-or-later
// Runs one test program for CTest: `tavro_test_launcher PROGRAM [ARGS…]`.
// The program's output is passed on as it comes and its exit status is
// this launcher's, except when the program's only fault was the leak
// tracer's crash at exit after every test passed (see TracerCrash.h): then
// it is run exactly once more, and that run's status is final.
//
// Built without the sanitizers: it must not itself be a process whose exit
// the tracer can fail.

#include "support/TracerCrash.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include <cerrno>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Run
{
    int status = 0;     // as waitpid gives it
    std::string output; // both channels, as written
};

// Starts the program with both channels on one pipe, copies what it writes
// to this launcher's standard output and keeps it.
bool RunOnce(char **argv, Run &run)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        std::perror("tavro_test_launcher: pipe");
        return false;
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("tavro_test_launcher: fork");
        return false;
    }
    if (pid == 0) {
        // CTest's time-out ends the launcher; the test must not outlive it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        execvp(argv[0], argv);
        std::fprintf(stderr, "tavro_test_launcher: cannot start %s: %s\n", argv[0], std::strerror(errno));
        _exit(127);
    }
    close(fds[1]);
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        run.output.append(buffer, static_cast<size_t>(n));
        ssize_t written = 0;
        while (written < n) {
            const ssize_t w = write(STDOUT_FILENO, buffer + written, static_cast<size_t>(n - written));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                break;
            written += w;
        }
    }
    close(fds[0]);
    while (waitpid(pid, &run.status, 0) < 0) {
        if (errno != EINTR) {
            std::perror("tavro_test_launcher: waitpid");
            return false;
        }
    }
    return true;
}

// The launcher's exit status for the program's: its code, or 128 + the
// signal that ended it, as a shell reports it.
int ExitCodeOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: tavro_test_launcher PROGRAM [ARGS...]\n");
        return 2;
    }
    Run first;
    if (!RunOnce(argv + 1, first))
        return 1;
    if (WIFEXITED(first.status) && WEXITSTATUS(first.status) != 0
        && tracer_crash::OnlyTheLeakTracerCrashedAfterAPass(first.output)) {
        std::printf("\ntavro_test_launcher: every test passed, then the leak checker's tracer crashed at exit "
                    "(no leak was reported): running %s once more.\n\n",
                    argv[1]);
        std::fflush(stdout);
        Run second;
        if (!RunOnce(argv + 1, second))
            return 1;
        return ExitCodeOf(second.status);
    }
    return ExitCodeOf(first.status);
}
