// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/CommandSink.h"

namespace {

// Borrowed, never deleted here; a sink must be reset before it dies.
CCommandSink *g_sink = nullptr;

} // namespace

CCommandSink *MainCommandSink()
{
    return g_sink;
}

void SetMainCommandSink(CCommandSink *sink)
{
    g_sink = sink;
}

void ResetMainCommandSink(const CCommandSink *sink)
{
    // With B set after A, resetting A keeps B.
    if (g_sink == sink)
        g_sink = nullptr;
}
