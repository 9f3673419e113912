// SPDX-License-Identifier: GPL-3.0-or-later
#include "accountscreens/AccountItemsCommand.h"

#include "accountscreens/TAMainDlg.h"
#include "company/CompanySession.h"
#include "session/AppData.h"

void RunAccountItemsCommand(QWidget *frame)
{
    CTavroAppData &app = AppData();
    if (!app.isCompanyOpen())
        return;
    // The editor always starts from the stored chart of accounts; a chart
    // that cannot be read is not offered for editing (the session keeps
    // the one it had).
    if (!ReloadSessionCaches(QStringLiteral("勘定科目")))
        return;
    CTAMainDlg dlg(frame);
    dlg.exec();
}
