// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How long a connection opened from now on waits for a file another program
// holds before it gives up (3 seconds unless set).
void DaoSetBusyTimeout(int milliseconds);
