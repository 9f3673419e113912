// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dao/DaoErrorBox.h"

#include "platform/dao/DaoException.h"
#include "platform/dao/DaoInUse.h"
#include "platform/dao/DaoLoadCheck.h"
#include "platform/prompt/MessageBox.h"

// Decides whether a database error is shown under a heading, builds its text, and passes it to the
// loading screen or a message box.
QString DaoErrorHeading(const DaoException &e, const QString &heading)
{
    const bool saysItself =
        DaoHolderOf(e).kind == DaoHolder::Journal || dynamic_cast<const DaoRefusedException *>(&e) != nullptr;
    return saysItself ? QString() : heading;
}

QString DaoErrorText(const DaoException &e)
{
    // The heading brings its own trailing space, so a refusal's text starts directly with its
    // description.
    return DaoErrorHeading(e, QStringLiteral("DAO Error %1 ").arg(e.code())) + e.description();
}

int ShowDaoErrorCode(const DaoException &e)
{
    // A screen that is loading says it once, naming its file.
    if (DaoScreenLoad *screen = DaoScreenLoad::Current()) {
        screen->Take(e);
        // The caller gets IDOK although no button was pressed.
        return IDOK;
    }
    return TvrMessageBox(DaoErrorText(e), QString(), MB_OK);
}
