// SPDX-License-Identifier: GPL-3.0-or-later
#include "assetlist/TVRSisanPropertyFrm.h"

#include <memory>

#include <QApplication>
#include <QEvent>
#include <QMdiArea>

#include "assetdialog/SisanPropertyCommands.h"
#include "assetdialog/TVRSisanPropertyDlg.h"
#include "assetdialog/TVRSisanPropertyJobaikyakuDlg.h"
#include "assets/AssetEnums.h"
#include "session/DateHelpers.h"
#include "assetlist/SisanListColumns.h"
#include "assetlist/SisanListPrintout.h"
#include "assetlist/TVRSisanPropertyListCtrl.h"
#include "assetlist/TVRSisanPropertyPrintDlg.h"
#include "assetlist/TVRSisanPropertyView.h"
#include "controls/TVRColumnSettingDlg.h"
#include "framework/FunctionBar.h"
#include "framework/HelpLinks.h"
#include "framework/ScreenFactory.h"
#include "platform/prompt/MessageBox.h"
#include "printing/PreviewViewExORG.h"
#include "printing/PrintDCEX.h"
#include "printing/PrintJob.h"
#include "session/AppData.h"
#include "session/FilePasswordData.h"

namespace {

constexpr int kScreenCommand = 35009;

CTVRSisanPropertyFrm::AssetDialogRunner &assetDialog()
{
    static CTVRSisanPropertyFrm::AssetDialogRunner runner;
    return runner;
}

// The sale and disposal dialog asked about a split from the list: the
// asset's own texts and quantity in, the user's choice out.
bool runSaleDialog(const CSisanData &asset, bool yuushiZumi, SisanSplitRequest *out)
{
    CTVRSisanProperty_JobaikyakuDlg sale(QApplication::activeWindow());
    sale.m_strSisanCode = QString::number(asset.GetInt(SF_SISAN_CODE));
    sale.m_strSisanName = asset.GetText(SF_SISAN_MEI);
    const int acquired = asset.GetInt(SF_SYUTOKU_DATE);
    sale.m_nSyutokuDate = acquired > 0 && IsValidDate(acquired) ? acquired : -1;
    sale.m_nGenshouDate = sale.m_nSyutokuDate;
    sale.m_nZentaiSuuryou = asset.GetInt(SF_SUURYOU);
    sale.m_bIkkatsu = asset.GetInt(SF_SYOUKYAKU_HOUHOU) == int(SyoukyakuHouhou::Ikkatsu);
    sale.m_bYuushiZumi = yuushiZumi;
    if (sale.exec() != QDialog::Accepted)
        return false;
    out->yuushiZumi = sale.m_bYuushiZumi;
    out->ichibu = sale.m_bIchibu != 0;
    out->genshouDate = sale.m_nGenshouDate;
    out->genshouRiyuu = sale.m_nGenshouRiyuu;
    out->syoukyakuKeisan = sale.m_nSyoukyakuKeisan;
    out->zentaiSuuryou = sale.m_nZentaiSuuryou;
    out->suuryou = sale.m_nSuuryou;
    out->kingaku = sale.m_dKingaku;
    return true;
}

// Tests put their own answer in place of the dialog; empty means the dialog.
CTVRSisanPropertyFrm::SplitDialogRunner &splitOverride()
{
    static CTVRSisanPropertyFrm::SplitDialogRunner runner;
    return runner;
}

CTVRSisanPropertyFrm::SplitDialogRunner splitDialog()
{
    return splitOverride() ? splitOverride() : CTVRSisanPropertyFrm::SplitDialogRunner(runSaleDialog);
}

CTVRSisanPropertyFrm::PrintDialogRunner &printDialog()
{
    static CTVRSisanPropertyFrm::PrintDialogRunner runner;
    return runner;
}

} // namespace

CTVRSisanPropertyFrm::CTVRSisanPropertyFrm(QWidget *parent) : CTVRBaseFrm(parent)
{
    setWindowTitle(QStringLiteral("償却資産リスト"));
}

CTVRSisanPropertyFrm::~CTVRSisanPropertyFrm() = default;

void CTVRSisanPropertyFrm::SetAssetDialogRunner(AssetDialogRunner runner)
{
    assetDialog() = std::move(runner);
}

void CTVRSisanPropertyFrm::SetSplitDialogRunner(SplitDialogRunner runner)
{
    splitOverride() = std::move(runner);
}

void CTVRSisanPropertyFrm::SetPrintDialogRunner(PrintDialogRunner runner)
{
    printDialog() = std::move(runner);
}

CTVRSisanPropertyFrm *CTVRSisanPropertyFrm::CreateScreen()
{
    CTVRSisanPropertyDoc *doc = nullptr;
    CTVRSisanPropertyView *view = nullptr;
    auto *frm = NewScreenFrame<CTVRSisanPropertyFrm>(doc, view);
    if (!frm)
        return nullptr;
    if (!view->Create()) {
        delete frm;
        return nullptr;
    }
    // The document title never shows: the screen keeps its own.
    disconnect(doc, &CTVRBaseDoc::titleChanged, frm, nullptr);
    connect(doc, &CTVRBaseDoc::titleChanged, frm, [frm] { frm->setWindowTitle(QStringLiteral("償却資産リスト")); });
    connect(doc, &CTVRSisanPropertyDoc::modifiedModeChanged, frm, [frm](bool modified) { frm->SetFunctionKeyMode(modified ? 1 : 0); });
    connect(doc, &CTVRSisanPropertyDoc::listsReloaded, view, &CTVRSisanPropertyView::RebuildList);
    connect(doc, &CTVRSisanPropertyDoc::listsAboutToBeFreed, view, &CTVRSisanPropertyView::DropRows);
    connect(doc, &CTVRSisanPropertyDoc::assetAboutToBeFreed, view, &CTVRSisanPropertyView::ForgetAsset);
    connect(view, &CTVRSisanPropertyView::contextCommand, frm, &CTVRBaseFrm::SendCommand);
    connect(frm, &QMdiSubWindow::aboutToActivate, frm, &CTVRSisanPropertyFrm::postFrontCheck);
    frm->UpdateFunctionKeys();
    view->PostInit();
    return frm;
}

CTVRSisanPropertyDoc *CTVRSisanPropertyFrm::Doc() const
{
    return static_cast<CTVRSisanPropertyDoc *>(document());
}

CTVRSisanPropertyView *CTVRSisanPropertyFrm::View() const
{
    return static_cast<CTVRSisanPropertyView *>(view());
}

void CTVRSisanPropertyFrm::UpdateFunctionKeys()
{
    CFunctionBar *bar = functionBar();
    if (!bar)
        return;
    const bool cancel = View() && View()->list() && View()->CanCancelDisposal();
    const int keys[12] = {57670, 33054, -1, -1, 32831, cancel ? 35005 : -1, -1, 32848, 32847, 32906, -1, 32836};
    for (int k = 0; k < 12; ++k)
        bar->SetKeyCommand(k, keys[k]);
    bar->UpdateKeyStates();
}

bool CTVRSisanPropertyFrm::IsCommandEnabled(int command) const
{
    switch (command) {
    case -1:
        return false;
    case 35003:
        return bool(splitDialog());
    case 35005: {
        const CSisanData *a = View() ? View()->GetSelectedAsset() : nullptr;
        return a && a->GetInt(SF_GENSYOU_RIYUU) != 0;
    }
    default:
        return true;
    }
}

bool CTVRSisanPropertyFrm::allowed(int rightBits) const
{
    return AppData().filePassword().CheckMenuRight(kScreenCommand, rightBits);
}

void CTVRSisanPropertyFrm::changeEvent(QEvent *e)
{
    CTVRBaseFrm::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && mdiArea() &&
        mdiArea()->activeSubWindow() == this)
        postFrontCheck();
}

void CTVRSisanPropertyFrm::postFrontCheck()
{
    if (m_bFrontCheckQueued)
        return;
    m_bFrontCheckQueued = true;
    QMetaObject::invokeMethod(this, &CTVRSisanPropertyFrm::onFront, Qt::QueuedConnection);
}

void CTVRSisanPropertyFrm::onFront()
{
    m_bFrontCheckQueued = false;
    if (isClosed() || !View())
        return;
    if (m_nCommandDepth > 0 || QApplication::activeModalWidget()) {
        m_bFrontCheckPending = true; // asked again when the command ends
        return;
    }
    m_bFrontCheckPending = false;
    View()->ReadRegisterIfChanged(true);
}

bool CTVRSisanPropertyFrm::OnCommand(int command)
{
    // A command may hold the list's assets until it returns (a dialog on
    // one of them): the list is not read again under it.
    ++m_nCommandDepth;
    const bool handled = runCommand(command);
    if (--m_nCommandDepth == 0 && m_bFrontCheckPending)
        postFrontCheck();
    return handled;
}

bool CTVRSisanPropertyFrm::runCommand(int command)
{
    if (CTVRSisanPropertyView *v = View())
        v->SaveColumnWidths();
    switch (command) {
    case 57670:
        OpenHelpTopic(30210);
        return true;
    case 33054:
        OnPrintDialog();
        return true;
    case 32906:
        OnDisplaySettings();
        return true;
    case 32831:
        OnDeleteAsset();
        return true;
    case 32848:
        OnEditAsset(false);
        return true;
    case 35004:
        OnEditAsset(true);
        return true;
    case 32847:
        OnNewAsset();
        return true;
    case 32939:
        OnRecalcAll();
        return true;
    case 35003:
        OnSplitByQuantity();
        return true;
    case 35005:
        OnCancelDisposal();
        return true;
    default:
        return CTVRBaseFrm::OnCommand(command);
    }
}

void CTVRSisanPropertyFrm::OnPrintDialog()
{
    if (!allowed(RightPrint))
        return;
    CTVRSisanPropertyPrintDlg dlg(Doc(), View(), this);
    const int result = printDialog() ? printDialog()(dlg) : dlg.exec();
    if (result == CTVRSisanPropertyPrintDlg::Print) {
        Doc()->m_bPreview = 0;
        QMetaObject::invokeMethod(this, [this] { OnPrint(); }, Qt::QueuedConnection);
    } else if (result == CTVRSisanPropertyPrintDlg::Preview) {
        Doc()->m_bPreview = 1;
        QMetaObject::invokeMethod(this, [this] { OnPreview(); }, Qt::QueuedConnection);
    }
}

void CTVRSisanPropertyFrm::OnPrint()
{
    CTVRSisanPropertyView *v = View();
    // The file as it is now; a register that cannot be read is not printed.
    if (!v->ReadForOutput(QStringLiteral("印刷しませんでした")))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The listed assets and the context are taken here, once: a PDF file is
    // drawn in parts on threads of their own, which must not touch the list.
    std::vector<const CSisanData *> assets = v->ListedAssets();
    const int pages = SisanPrintPageCount(int(assets.size()), SisanPrintBody(Doc()->printContext()).height());
    QString error;
    const bool printed =
        PrintPages(Doc()->printContext(), QStringLiteral("資産リスト"), pages,
                   SisanListPageDrawers(std::move(assets), v->ListContext(), AppData().m_strFontFace), &error);
    QApplication::restoreOverrideCursor();
    if (!printed && !error.isEmpty())
        TvrMessageBox(error, QString(), MB_OK | MB_ICONERROR);
}

void CTVRSisanPropertyFrm::OnPreview()
{
    CTVRSisanPropertyView *v = View();
    if (!v->ReadForOutput(QStringLiteral("プレビューを作成しませんでした")))
        return;
    auto texts = std::make_shared<SisanPrintTextCache>(); // as long as the preview
    auto *preview = new CPreviewViewExORG(
        Doc()->printContext(), [v] { return v->PrintPageCount(); },
        [v, texts](QPainter &p, int page) { v->PrintPage(p, page, texts.get()); });
    preview->setObjectName(QStringLiteral("SisanListPreview"));
    // The preview has no print button: closing it brings the print dialog
    // back, where the user prints or closes.
    connect(preview, &CPreviewViewExORG::closed, this, [this] {
        QMetaObject::invokeMethod(this, [this] { SendCommand(33054); }, Qt::QueuedConnection);
    });
    ShowPreviewInFrame(this, preview);
}

void CTVRSisanPropertyFrm::OnDisplaySettings()
{
    CTVRColumnSettingDlg dlg(this, AppData().m_companyInfo.isKojin());
    dlg.m_strKeyPrefix = QStringLiteral("TVRSisanPropertyView_ListColumn");
    dlg.m_nKeyOffset = 0;
    if (dlg.exec() != QDialog::Accepted)
        return;
    View()->SetupColumns();
    View()->RefreshList();
}

int CTVRSisanPropertyFrm::runAssetDialog(const SisanDialogRequest &r)
{
    if (assetDialog())
        return assetDialog()(r);
    CTVRSisanPropertyView *view = r.view;
    CTVRSisanPropertyDlg dlg(this, &view->lifeData());
    dlg.m_pSisanList = &r.doc->CurrentList();
    dlg.m_pSisan = r.asset;
    dlg.m_pKamokuAttrs = &r.doc->m_kamokuAttrs;
    dlg.m_nEditMode = r.editMode;
    dlg.m_bStartCapex = r.startCapex;
    dlg.m_bReadMunicipalities = true;
    dlg.m_pScsTree = &view->scsTree();
    // Previous and next follow the rows of the list as the user sees them.
    dlg.m_neighbour = [view](CSisanData *asset, int direction) {
        return direction < 0 ? view->GetPrevAsset(asset) : view->GetNextAsset(asset);
    };
    dlg.m_selectAsset = [view](CSisanData *asset) { view->SelectAsset(asset); };
    dlg.m_listChanged = [this, view](CSisanData *asset) {
        // The dialog saved the list: figures of 再計算 with it.
        Doc()->CurrentListSaved();
        view->UpdateAssetRow(asset);
        view->RefreshList();
    };
    // A registration refused over another screen's save reads the register
    // again: the whole document, and the rows with it.
    dlg.m_rereadList = [this, view] {
        m_bDialogReread = true;
        const bool read = Doc()->ReloadAssets();
        view->RebuildList();
        return read;
    };
    // F12, F6 and F7 register, dispose and start a capital expenditure in
    // the company file, as from any other opener of the dialog.
    InstallSisanPropertyCommands(dlg);
    m_bDialogReread = false;
    dlg.exec();
    CSisanDataList &list = r.doc->CurrentList();
    m_nDialogLastCode = dlg.m_pSisan && list.IndexOf(dlg.m_pSisan) >= 0 ? dlg.m_pSisan->GetInt(SF_SISAN_CODE) : -1;
    return dlg.m_nResult;
}

bool CTVRSisanPropertyFrm::afterDialogReread()
{
    // The dialog read the register again: every asset held before it is
    // gone. The rows show the file's; the asset the dialog showed last
    // stays selected.
    if (!m_bDialogReread)
        return false;
    m_bDialogReread = false;
    CSisanDataList &list = Doc()->CurrentList();
    list.RefreshCheckCodes();
    View()->RefreshList();
    View()->SelectAsset(m_nDialogLastCode >= 0 ? list.FindByCode(m_nDialogLastCode) : nullptr);
    return true;
}

bool CTVRSisanPropertyFrm::reloadIfStale()
{
    // A save of the dialog found the register changed by another screen
    // since this one read it: the list reads it again (every asset pointer
    // held before is gone).
    if (!Doc()->m_listSisan.IsStale() && !Doc()->m_listKakoSisan.IsStale())
        return false;
    Doc()->ReloadAssets();
    View()->RebuildList();
    return true;
}

void CTVRSisanPropertyFrm::OnNewAsset()
{
    if (!allowed(RightAdd))
        return;
    CSisanDataList &list = Doc()->CurrentList();
    CSisanData *asset = list.AddNewWithFreeSeq();
    asset->SetInt(SF_SISAN_CODE, list.GetFreeCode());
    list.RefreshCheckCodes();
    const int result = runAssetDialog({Doc(), View(), asset, 1, false});
    if (afterDialogReread() || reloadIfStale())
        return;
    // However the dialog ended, a new entry it never stored does not stay
    // in the list (a later save would write it).
    if (result != 1 && list.IndexOf(asset) >= 0)
        list.RemoveAt(list.IndexOf(asset));
    list.RefreshCheckCodes();
    View()->RefreshList();
    View()->SelectAsset(list.IndexOf(asset) >= 0 ? asset : nullptr);
}

void CTVRSisanPropertyFrm::OnEditAsset(bool capex)
{
    CSisanData *asset = View()->GetSelectedAsset();
    if (!asset || !allowed(capex ? RightAdd : RightEdit))
        return;
    CSisanDataList &list = Doc()->CurrentList();
    list.RefreshCheckCodes();
    runAssetDialog({Doc(), View(), asset, 0, capex});
    if (afterDialogReread() || reloadIfStale())
        return;
    list.RefreshCheckCodes();
    if (list.IndexOf(asset) < 0) {
        View()->RefreshList();
        return;
    }
    View()->UpdateAssetRow(asset);
    View()->RefreshList();
    View()->SelectAsset(asset);
}

void CTVRSisanPropertyFrm::OnDeleteAsset()
{
    CSisanData *asset = View()->GetSelectedAsset();
    if (!asset || !allowed(RightDelete))
        return;
    const QString text = QStringLiteral("資産データ [%1] を削除します。").arg(asset->GetInt(SF_SISAN_CODE));
    if (TvrMessageBox(text, QString(), MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) != IDOK)
        return;
    // A failed change reads the lists back and rebuilds the rows itself.
    if (Doc()->DeleteAsset(asset))
        View()->RefreshList();
}

void CTVRSisanPropertyFrm::OnSplitByQuantity()
{
    CSisanData *asset = View()->GetSelectedAsset();
    const int fs = AppData().m_companyInfo.periodStart;
    if (!asset || !splitDialog() || !CTVRSisanPropertyDoc::CanSplit(*asset, fs) || !allowed(RightEdit))
        return;
    SisanSplitRequest request;
    if (!splitDialog()(*asset, CTVRSisanPropertyDoc::IsEarlierYuushi(*asset, fs), &request) || request.genshouRiyuu == 4)
        return;
    bool ok = false;
    CSisanData *selected = Doc()->SplitAsset(asset, request, &View()->lifeData(), &ok);
    if (!ok)
        return;
    View()->UpdateAssetRow(asset);
    View()->RefreshList();
    View()->SelectAsset(asset);
    Q_UNUSED(selected);
}

void CTVRSisanPropertyFrm::OnCancelDisposal()
{
    CSisanData *asset = View()->GetSelectedAsset();
    const CTavroAppData &app = AppData();
    if (!asset || !CTVRSisanPropertyDoc::CanCancelInPeriod(*asset, app.m_companyInfo.periodStart, app.m_companyInfo.periodEnd))
        return;
    if (!allowed(RightEdit))
        return;
    if (TvrMessageBox(QStringLiteral("除売却の取り消しを実行します"), QString(), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    if (!Doc()->CancelDisposal(asset, &View()->lifeData()))
        return;
    View()->UpdateAssetRow(asset);
    View()->RefreshList();
    View()->SelectAsset(asset);
}

void CTVRSisanPropertyFrm::OnRecalcAll()
{
    if (!allowed(RightEdit))
        return;
    Doc()->RecalcAll(&View()->lifeData());
    View()->SetupColumns();
    View()->RefreshList();
}
