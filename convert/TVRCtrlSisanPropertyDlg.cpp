// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/TVRCtrlSisanPropertyDlg.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QScreen>

#include "assets/KamokuAttributeList.h"
#include "assets/SisanDataList.h"
#include "assets/TaiyounensuuData.h"
#include "convert/TVRConvert.h"
#include "convert/TVRConvertKanjouMatchDlg.h"
#include "framework/CommandSink.h"
#include "framework/ProgramFileDialog.h"
#include "framework/StringTable.h"
#include "ledger/KanjouMas.h"
#include "platform/dao/DaoErrorBox.h"
#include "platform/dao/DaoException.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"
#include "session/AppData.h"

namespace {

const QString kSection = QStringLiteral("TVRConvert");

void showReadError(const DaoException &e)
{
    TvrMessageBox(DaoErrorText(e), QString(), MB_OK | MB_ICONERROR);
}

} // namespace

CTVRCtrlSisanPropertyDlg::CTVRCtrlSisanPropertyDlg(QWidget *parent) : CMDialog(parent)
{
    setObjectName(QStringLiteral("512"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("CTVRCtrlSisanPropertyDlg { border: 1px solid palette(dark); }"));
    SetTemplateSize(120, 30);
    m_status = Place(new QLabel, 6065, 5, 10, 110, 10);
    m_status->setAlignment(Qt::AlignCenter);
}

void CTVRCtrlSisanPropertyDlg::SetStatusText(const QString &text)
{
    m_status->setText(text);
}

bool CTVRCtrlSisanPropertyDlg::chooseOldFile(OldRegister *old)
{
    CProfile profile;
    QFileDialog dlg(parentWidget(), QStringLiteral("開く"), profile.GetProfileString(kSection, QStringLiteral("InitDir")),
                    QStringLiteral("旧減価償却 ﾃﾞｰﾀﾌｧｲﾙ (*G.MDB *G.mdb *g.MDB *g.mdb);;全てのﾌｧｲﾙ (*)"));
    dlg.setFileMode(QFileDialog::ExistingFile);
    UseProgramFileDialog(dlg);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    const QString path = dlg.selectedFiles().first();
    profile.WriteProfileString(kSection, QStringLiteral("initDir"), QFileInfo(path).absolutePath() + u'/');
    *old = ReadOldRegister(path);
    // Without its rows nothing of the old file can be taken over: the user
    // is told once, with the engine's code, before any question or matching
    // (an unreadable file would otherwise say the same at every step).
    if (old->assets.error != 0) {
        showReadError(DaoException(old->assets.error, old->assets.description));
        return false;
    }

    const CompanyInfo &rec = AppData().m_companyInfo;
    QString notice;
    try {
        notice = OldCompanyNotice(*old, sjis::decode(rec.companyName, 41), rec.periodStart, rec.periodEnd);
    } catch (const DaoException &e) {
        showReadError(e);
    }
    return notice.isEmpty() ||
           TvrMessageBox(notice + QStringLiteral("\r\n続けますか？"), QString(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

int CTVRCtrlSisanPropertyDlg::OnConvert()
{
    const CompanyInfo &rec = AppData().m_companyInfo;
    CKamokuAttributeList attributes;
    if (!attributes.Load(nullptr))
        return 0;
    CTaiyounensuuData life;
    life.m_nFiscalStart = rec.periodStart;
    life.m_nKojin = rec.kojinFlag != 0 ? 1 : 0;
    // Without the tables no asset could be converted; the user is told
    // instead of the import ending unseen.
    if (!life.Load()) {
        TvrMessageBox(QStringLiteral("耐用年数表を読み込めないため、\n旧製品ﾃﾞｰﾀを取り込めません。"), LoadString(128),
                      MB_OK | MB_ICONERROR);
        return 0;
    }
    CSisanDataList list;
    list.SetTableName(CSisanDataList::kTableSisan);

    OldRegister old;
    if (!chooseOldFile(&old))
        return 0;
    QStringList pairs;
    CTVRConvertKanjouMatchDlg match(old, &AppData().kanjouMas(), &pairs, parentWidget());
    if (match.exec() != QDialog::Accepted)
        return 0;
    QList<OldAssetRecord> records;
    try {
        records = ReadOldAssets(old, pairs);
    } catch (const DaoException &e) {
        // Only a complete reading replaces the register.
        showReadError(e);
        return 0;
    }
    {
        CSisanDataList current;
        current.SetTableName(CSisanDataList::kTableSisan);
        if (!current.Load())
            return 0;
        if (current.GetCount() > 0 &&
            TvrMessageBox(QStringLiteral("登録されている資産 %1 件は、取り込む資産 %2 件に置き換えられます。\r\nよろしいですか？")
                              .arg(current.GetCount())
                              .arg(records.size()),
                          QString(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
            return 0;
    }

    // The window is centred on its parent, shown and painted before the work.
    if (QWidget *p = parentWidget())
        move(p->mapToGlobal(p->rect().center()) - rect().center());
    show();
    repaint();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::vector<MethodFamilyChange> changes = ConvertOldAssets(records, &list, &attributes, &life);
    const bool saved = SaveImportedRegister(list);
    QApplication::restoreOverrideCursor();
    hide();
    if (saved)
        TellMethodFamilyChanges(changes, true);
    return 0;
}

void RunImportCommand(CCommandSink *frame)
{
    if (!AppData().isCompanyOpen())
        return;
    // The register is replaced in the file: a read-only session has only
    // a private copy, and an open screen would hold the register it read.
    if (AppData().m_bReadOnly) {
        TvrMessageBox(LoadString(32969), LoadString(128), MB_OK | MB_ICONWARNING);
        return;
    }
    if (!frame->CloseAllScreens())
        return;
    CTVRCtrlSisanPropertyDlg dlg(frame->commandWindow());
    dlg.SetStatusText(QStringLiteral("コンバート中です"));
    dlg.OnConvert();
}
