// SPDX-License-Identifier: GPL-3.0-or-later
// The session's caches of the register's basic settings, the departments
// and the account master. They are defined here, above the asset and ledger
// code, so that the session state itself depends on neither.
#include "session/AppData.h"

#include "assets/BaseSettingData.h"
#include "ledger/BumonMas.h"
#include "ledger/KanjouMas.h"

CBaseSettingData &CTavroAppData::kihonSettei()
{
    static CBaseSettingData cache;
    return cache;
}

CBumonMas &CTavroAppData::bumonMas()
{
    static CBumonMas cache;
    return cache;
}

CKanjouMas &CTavroAppData::kanjouMas()
{
    static CKanjouMas cache;
    return cache;
}
