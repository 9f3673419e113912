// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/RegisterVersion.h"

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "session/AppData.h"
#include "session/TVRDatabase.h"

RegisterVersion CurrentRegisterVersion(bool *unsettled)
{
    RegisterVersion now;
    now.file = AppData().companyDbFile();
    if (unsettled)
        *unsettled = false;
    try {
        // Read-only, this opens the program's connection of the file (a
        // writer's too) without the company connection's overlap check: a
        // version may be asked for while a load or save is under way.
        DaoDatabase db;
        db.Open(now.file, false, true, CompanyConnectString(), DaoPath::Chosen);
        now.mark = DaoChangeMarkOf(db);
        if (unsettled)
            *unsettled = !now.mark.IsValid();
    } catch (const DaoException &) {
        // No version: the read that follows says what is wrong.
    }
    return now;
}
