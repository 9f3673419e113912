// SPDX-License-Identifier: GPL-3.0-or-later
// Our path and the bare library's doing the same work, timed in turn within
// each iteration (which goes first alternates), so that both meet the same
// load of a shared machine.
#pragma once

#include <algorithm>
#include <chrono>
#include <ctime>

#include <benchmark/benchmark.h>

// ours and bare run once each per iteration; afterOurs runs untimed after
// ours (freeing what ours made). Counters: the mean wall and CPU
// milliseconds of each and the ratios of their sums (ours / bare).
template <class Ours, class Bare, class After>
void AgainstBareLoop(benchmark::State &state, Ours ours, Bare bare, After afterOurs)
{
    struct Clock {
        std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
        std::clock_t cpu = std::clock();
    };
    double wall[2] = {0, 0}, cpu[2] = {0, 0}; // 0 ours, 1 bare
    auto timed = [&](int who) {
        const Clock start;
        if (who == 0)
            ours();
        else
            bare();
        const Clock end;
        wall[who] += std::chrono::duration<double, std::milli>(end.wall - start.wall).count();
        cpu[who] += 1000.0 * double(end.cpu - start.cpu) / CLOCKS_PER_SEC;
        if (who == 0)
            afterOurs();
    };
    int n = 0;
    for (auto _ : state) {
        timed(n % 2);
        timed(1 - n % 2);
        ++n;
    }
    state.counters["ours_ms"] = wall[0] / std::max(n, 1);
    state.counters["bare_ms"] = wall[1] / std::max(n, 1);
    state.counters["ours_cpu_ms"] = cpu[0] / std::max(n, 1);
    state.counters["bare_cpu_ms"] = cpu[1] / std::max(n, 1);
    state.counters["ratio"] = wall[1] > 0 ? wall[0] / wall[1] : 0;
    state.counters["ratio_cpu"] = cpu[1] > 0 ? cpu[0] / cpu[1] : 0;
}

template <class Ours, class Bare>
void AgainstBareLoop(benchmark::State &state, Ours ours, Bare bare)
{
    AgainstBareLoop(state, ours, bare, [] {});
}
