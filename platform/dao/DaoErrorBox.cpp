// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dao/DaoErrorBox.h"

#include "platform/dao/DaoException.h"
#include "platform/dao/DaoLoadCheck.h"
#include "platform/prompt/MessageBox.h"

QString DaoErrorText(const DaoException &e)
{
    return QStringLiteral("DAO Error %1 %2").arg(e.code()).arg(e.description());
}

int ShowDaoErrorCode(const DaoException &e)
{
    // A screen that is loading says it once, naming its file.
    if (DaoScreenLoad *screen = DaoScreenLoad::Current()) {
        screen->Take(e);
        return IDOK;
    }
    return TvrMessageBox(DaoErrorText(e), QString(), MB_OK);
}
