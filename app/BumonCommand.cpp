// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/BumonCommand.h"

#include "company/CompanySession.h"
#include "framework/StringTable.h"
#include "platform/prompt/MessageBox.h"
#include "seedlink/SeedlinkExports.h"
#include "session/AppData.h"

namespace {

const QString kNoDepartments = QStringLiteral(
    "この会社は部門管理をしない設定です。\n"
    "部門を使うときは、設定 > 基本情報 で\n"
    "「部門管理」にチェックを付けてください。");

// The library's boxes go through the program's own prompt path.
int hostMessageBox(const char *text, const char *caption, unsigned flags)
{
    return TvrMessageBox(QString::fromUtf8(text), QString::fromUtf8(caption), flags);
}

} // namespace

void RunBumonCommand(CMainFrame *)
{
    CTavroAppData &app = AppData();
    if (!app.isCompanyOpen())
        return;
    // The item stays enabled in every company; where departments are not
    // managed the user is told why nothing opens and where to switch
    // them on.
    if (app.m_companyInfo.departments == 0) {
        TvrMessageBox(kNoDepartments, LoadString(128), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (app.m_bReadOnly) {
        TvrMessageBox(LoadString(32969), LoadString(128), MB_OK | MB_ICONWARNING);
        return;
    }
    SeedlinkSetMessageBoxHandler(&hostMessageBox);
    if (DllBumonDialog(app.m_strDataPath.toUtf8().constData()) != 1)
        return;
    ReloadSessionCaches();
}
