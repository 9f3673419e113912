// SPDX-License-Identifier: GPL-3.0-or-later
#include "accountscreens/AccountItemsCommand.h"

#include "accountscreens/TAMainDlg.h"
#include "ledger/BumonMas.h"
#include "ledger/KanjouMas.h"
#include "session/AppData.h"
#include "session/KyoutuuSettei.h"
#include "session/SyouhizeiSettei.h"

void RunAccountItemsCommand(QWidget *frame)
{
    CTavroAppData &app = AppData();
    if (!app.isCompanyOpen())
        return;
    // The editor always starts from the stored chart of accounts.
    app.bumonMas().Load();
    app.kanjouMas().Load();
    app.syouhizeiSettei().Load();
    app.kyoutuuSetteiH().Load(0);
    app.kyoutuuSetteiD().Load();
    CTAMainDlg dlg(frame);
    dlg.exec();
}
