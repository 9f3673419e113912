// SPDX-License-Identifier: GPL-3.0-or-later
// The tests of this program that need X11 (the middle button's primary
// selection, a drag the window system runs), all in one child process on a
// virtual X server.
#include <gtest/gtest.h>

#include "TextWays.h"

TEST(TextWaysOnX11, TheMouseAndTheSelectionTestsRunOnAVirtualXServer)
{
    if (InChildRun())
        GTEST_SKIP();
    RunTheX11TestsInAChild();
}
