// SPDX-License-Identifier: GPL-3.0-or-later
// Entry points of libseedlink.so that the suite's other programs call.
#pragma once

#define SEEDLINK_EXPORT __attribute__((visibility("default")))

extern "C" {
// Version of the export set, so a caller can tell what it may call.
SEEDLINK_EXPORT int SeedlinkVersion();
}
