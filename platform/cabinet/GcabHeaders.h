// SPDX-License-Identifier: GPL-3.0-or-later
// The cabinet library's headers, for a source that also sees Qt's. glib's
// D-Bus headers under them name a struct member `signals`, which Qt's
// keyword of that name would rewrite: the keyword is lifted around them
// and put back, so such a source needs no build flag of its own and can
// share the precompiled Qt headers and a batch with its neighbours.
#pragma once

#ifdef signals
#define TAVRO_GCAB_LIFTED_SIGNALS
#undef signals
#endif
#include <libgcab.h>
#ifdef TAVRO_GCAB_LIFTED_SIGNALS
#define signals Q_SIGNALS
#undef TAVRO_GCAB_LIFTED_SIGNALS
#endif
