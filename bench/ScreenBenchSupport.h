// SPDX-License-Identifier: GPL-3.0-or-later
// The two loops the screen benchmarks share: loading the register of the
// open company file (the bare work a screen stands on) and making a screen
// by its factory until it is shown with its events run.
#pragma once

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "assets/SisanDataList.h"
#include "framework/TVRBaseFrm.h"

inline void LoadRegisterLoop(benchmark::State &state)
{
    for (auto _ : state) {
        CSisanDataList list;
        list.SetTableName(CSisanDataList::kTableSisan);
        list.Load();
        benchmark::DoNotOptimize(list.GetCount());
    }
}

// A screen made by its factory and shown with its events run, for the
// benchmarks that use one screen throughout (what: its name for the error).
inline CTVRBaseFrm *MakeShownScreen(CTVRBaseFrm *(*make)(), int width, int height, const char *what)
{
    CTVRBaseFrm *f = make();
    if (!f)
        qFatal("%s did not open", what);
    f->resize(width, height);
    f->show();
    QCoreApplication::processEvents();
    return f;
}

// A screen made by its factory, sized as the screen benchmarks size it and
// shown with its events run; null when it did not open.
template <class Make>
CTVRBaseFrm *ShowNewScreen(Make make)
{
    CTVRBaseFrm *frm = make();
    if (!frm)
        return nullptr;
    frm->resize(1100, 720);
    frm->show();
    QCoreApplication::processEvents();
    return frm;
}

// make: the screen's factory. The screen is freed outside the timing.
template <class Make>
void ScreenShownLoop(benchmark::State &state, Make make)
{
    for (auto _ : state) {
        CTVRBaseFrm *frm = ShowNewScreen(make);
        if (!frm) {
            state.SkipWithError("the screen did not open");
            return;
        }
        state.PauseTiming();
        delete frm;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
