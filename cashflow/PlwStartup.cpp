// SPDX-License-Identifier: GPL-3.0-or-later
#include "cashflow/PlwStartup.h"

#include "cashflow/AlertDlg.h"
#include "cashflow/PlwProjection.h"
#include "cashflow/PlwTables.h"

void RunPlwStartup(const QString &dataPath, int shortageDate[3])
{
    shortageDate[0] = shortageDate[1] = shortageDate[2] = -1;
    if (IsPlwHeaderEmpty(dataPath))
        InitPlwTables(dataPath);
    if (dataPath.isEmpty())
        return;
    int y = 0, m = 0, d = 0;
    if (!FindPlwShortageDate(&y, &m, &d))
        return;
    CAlertDlg dlg;
    // はい keeps the date for the receipts-and-payments schedule, which is
    // not part of this program: nothing more opens.
    if (dlg.exec() == QDialog::Accepted) {
        shortageDate[0] = y;
        shortageDate[1] = m;
        shortageDate[2] = d;
    }
}
