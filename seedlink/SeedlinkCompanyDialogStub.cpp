// SPDX-License-Identifier: GPL-3.0-or-later
// Stand-in for the new-company dialog: creates nothing.
#include "seedlink/SeedlinkCompanyDialog.h"

#include "platform/prompt/MessageBox.h"

int RunSeedlinkCompanyDialog(SeedlinkCompanyDialogArgs &)
{
    return IDCANCEL;
}
