// SPDX-License-Identifier: GPL-3.0-or-later
#include "seedlink/SeedlinkExports.h"

int SeedlinkVersion()
{
    return 1;
}
