// SPDX-License-Identifier: GPL-3.0-or-later
#include "cashflow/PlwStartup.h"

#include "cashflow/PlwTables.h"

void RunPlwStartup(const QString &dataPath, int shortageDate[3])
{
    shortageDate[0] = shortageDate[1] = shortageDate[2] = -1;
    if (IsPlwHeaderEmpty(dataPath))
        InitPlwTables(dataPath);
}
