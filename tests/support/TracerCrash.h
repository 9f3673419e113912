// SPDX-License-Identifier: GPL-3.0-or-later
// LeakSanitizer's stop-the-world tracer now and then dies of a segmentation
// fault at process exit, on a loaded machine more often. It then prints
//   ==N==Tracer caught signal 11: addr=… pc=… sp=…
//   ==N==LeakSanitizer has encountered a fatal error.
// and the process fails, although every test passed and no leak was found:
// the leak check simply did not run. A test program that ended so is run
// once more; anything else keeps its verdict. This decides which runs
// qualify, for the test launcher and for the children a test starts.
#pragma once

#include <cstddef>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>

namespace tracer_crash {

namespace detail {

// What one pass over a program's output found.
struct Findings
{
    bool otherReport = false; // anything else a sanitizer reports
    int tracer = 0, fatal = 0;
    bool tracerOnEleven = false, fatalAfterTracer = false;
    int ran = 0, passed = 0, failed = 0;
    long ranCount = -1, passedCount = -2, skippedCount = 0;
};

inline Findings Read(std::string_view output)
{
    static const std::regex tracerLine(R"(^==\d+==Tracer caught signal (\d+): .*$)");
    static const std::regex fatalLine(R"(^==\d+==LeakSanitizer has encountered a fatal error\.\s*$)");
    static const std::regex ranLine(R"(^\[==========\] (\d+) tests? from \d+ test (suites?|cases?) ran\..*$)");
    static const std::regex passedLine(R"(^\[  PASSED  \] (\d+) tests?\.\s*$)");
    static const std::regex skippedLine(R"(^\[  SKIPPED \] (\d+) tests?, listed below:\s*$)");
    // What any sanitizer prints when it found something, or died of it.
    static const std::regex reportLine(
        R"((ERROR: (Address|Leak|Thread|Memory|UndefinedBehavior)Sanitizer)|(Sanitizer:DEADLYSIGNAL)|(runtime error: )|(^SUMMARY: )|(WARNING: .*Sanitizer))");

    Findings f;
    std::istringstream lines{std::string(output)};
    std::string line;
    std::smatch m;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (std::regex_match(line, m, tracerLine)) {
            ++f.tracer;
            f.tracerOnEleven = m[1] == "11";
        } else if (std::regex_match(line, fatalLine)) {
            ++f.fatal;
            f.fatalAfterTracer = f.tracer == 1;
        } else if (std::regex_search(line, reportLine)) {
            f.otherReport = true;
        } else if (std::regex_match(line, m, ranLine)) {
            ++f.ran;
            f.ranCount = std::stol(m[1]);
        } else if (std::regex_match(line, m, passedLine)) {
            ++f.passed;
            f.passedCount = std::stol(m[1]);
        } else if (std::regex_match(line, m, skippedLine)) {
            f.skippedCount = std::stol(m[1]);
        } else if (line.rfind("[  FAILED  ]", 0) == 0) {
            ++f.failed;
        }
    }
    return f;
}

inline bool OnlyTheTracerCrash(const Findings &f)
{
    return !f.otherReport && f.tracer == 1 && f.tracerOnEleven && f.fatal == 1 && f.fatalAfterTracer;
}

} // namespace detail

// Whether `output` (a program's whole output, or its error channel) shows
// the tracer's crash on signal 11, once, and no other report of a
// sanitizer. For a child that is no test program: its caller judges the
// rest of what it did.
inline bool OnlyTheLeakTracerCrashed(std::string_view output)
{
    return detail::OnlyTheTracerCrash(detail::Read(output));
}

// Whether `output` (a test program's whole output, both channels) shows
// that program's tests all passed, then only the tracer's crash. A failed
// test, a run that never reached GoogleTest's summary, half the signature,
// another signal, a second crash or any other report does not qualify.
inline bool OnlyTheLeakTracerCrashedAfterAPass(std::string_view output)
{
    const detail::Findings f = detail::Read(output);
    return detail::OnlyTheTracerCrash(f) && f.ran == 1 && f.passed == 1 && f.failed == 0
           && f.ranCount == f.passedCount + f.skippedCount;
}

} // namespace tracer_crash
