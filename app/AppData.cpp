// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppData.h"

CTavroAppData &AppData()
{
    static CTavroAppData data;
    return data;
}
