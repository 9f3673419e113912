// SPDX-License-Identifier: GPL-3.0-or-later
// The return screen's document and frame.
#include "taxreturn/SZeiShinkokusyo.h"

#include <QCloseEvent>
#include <QKeySequence>
#include <QShortcut>

#include "framework/FunctionBar.h"
#include "platform/prompt/MessageBox.h"
#include "printing/PrintDCEX.h"
#include "session/AppData.h"
#include "taxreturn/SZeiBuilder.h"
#include "taxreturn/SZeiPrint.h"
#include "platform/dao/DaoLoadCheck.h"
#include "session/TVRDatabase.h"

namespace {
// Opens the return screen, keeps its data and sends its commands on. CreateSZeiShinkokusyoScreen
// loads the document first, which reads the settings, master, registrations, assets and attributes
// and builds the returns from them; only then are the frame and view made. The function key mode,
// 0 for browsing and 1 for editing, is what the parts share: it decides the key bar, the question
// on closing and whether the number settings may open. Editing commands go through the frame to
// the view, and saving or rebuilding comes back to the document.
constexpr int kShinkokusyoCmdHelp = 57670, kCmdPrintSetup = 33054, kCmdMyNumber = 35088, kCmdPrevPage = 34000,
              kCmdNextPage = 34001, kCmdCancel = 32835, kShinkokusyoCmdClose = 32836, kCmdRegister = 32837,
              kShinkokusyoCmdPrint = 57607, kShinkokusyoCmdPreview = 57609;
const QString kShinkokusyoTitle = QStringLiteral("償却資産税");
const QString kAskDiscard = QStringLiteral("作業を中止してもよろしいですか？");
} // namespace

// ---------------------------------------------------------------- document

CTVRSZeiShinkokusyoDoc::CTVRSZeiShinkokusyoDoc() = default;

CTVRSZeiShinkokusyoDoc::~CTVRSZeiShinkokusyoDoc()
{
    // The returns link the master and the lists: they go first.
    m_returns.RemoveAll();
    ScsTreeFree(&m_scsRoots);
}

bool CTVRSZeiShinkokusyoDoc::OnNewDocument()
{
    SetTitle(kShinkokusyoTitle);
    printContext().SetReportNo(0);
    if (!printContext().SetPaper(9, 1))
        return false;
    if (!CTVRBaseDoc::OnNewDocument())
        return false;
    if (!printContext().SetPaper(9, 2))
        return false;
    DaoScreenLoad screenLoad(CompanyFileName(QString()));
    // The loads stop at the first one that fails, so the later lists stay unread and the whole
    // opening is refused below.
    const bool read = [&] {
        if (!m_settei.Load())
            return false;
        ScsTreeLoad(&m_scsRoots);
        m_municipalities.RemoveAll();
        if (!m_municipalities.Load())
            return false;
        m_assets.RemoveAll();
        m_assets.SetTableName(CSisanDataList::kTableSisan);
        return m_assets.Load() && m_attributes.Load(nullptr);
    }();
    // TellScreen stands first in the condition so that it also runs when read is false.
    if (!screenLoad.TellScreen(QStringLiteral("償却資産申告書作成")) || !read)
        return false;
    // No frame is attached yet, so setMode does nothing in this call, and without bRefresh no view
    // is touched.
    return Rebuild(false, false);
}

bool CTVRSZeiShinkokusyoDoc::build()
{
    const CompanyInfo &company = AppData().m_companyInfo;
    // The view's first selection after this takes the flag and clears it, which spares the current
    // return a second build.
    m_bFreshBuild = szei::Build(m_returns, &m_scsRoots, &m_municipalities, &m_assets, &m_attributes,
                                company.periodStart, company.periodEnd);
    return m_bFreshBuild;
}

void CTVRSZeiShinkokusyoDoc::setMode(int mode)
{
    if (m_pFrame)
        m_pFrame->SetFunctionKeyMode(mode);
}

bool CTVRSZeiShinkokusyoDoc::Rebuild(bool bAsk, bool bRefresh)
{
    if (bAsk && TvrMessageBox(kAskDiscard, kShinkokusyoTitle, MB_YESNO | MB_ICONINFORMATION) != IDYES)
        return true;
    if (!build())
        return false;
    setMode(0);
    // The view selects anew because the rebuilt list may lack a return that existed only in
    // memory.
    if (bRefresh) {
        if (CTVRSZeiShinkokusyoView *view = m_pFrame ? m_pFrame->returnView() : nullptr)
            view->ReselectReturn();
        UpdateAllViews();
    }
    return true;
}

bool CTVRSZeiShinkokusyoDoc::SaveReturns()
{
    // A failed save leaves the mode as it was, so 登録 and 取り消し stay on offer and closing still
    // asks.
    if (!m_returns.Save())
        return false;
    setMode(0);
    return true;
}

bool CTVRSZeiShinkokusyoDoc::SaveModified(bool bTyped)
{
    // Editing mode holds changes only in memory, and the open cell what is
    // typed into it: closing would drop them.
    if (!m_pFrame || (m_pFrame->GetFunctionKeyMode() != 1 && !bTyped))
        return true;
    // Yes means the changes may be dropped, so closing goes on; nothing is saved here.
    return TvrMessageBox(kAskDiscard, kShinkokusyoTitle, MB_YESNO | MB_ICONINFORMATION) == IDYES;
}

// ---------------------------------------------------------------- frame

CTVRSZeiShinkokusyoFrm::CTVRSZeiShinkokusyoFrm(QWidget *parent) : CTVRBaseFrm(parent)
{
    setWindowTitle(kShinkokusyoTitle);
}

CTVRSZeiShinkokusyoView *CTVRSZeiShinkokusyoFrm::returnView() const
{
    return qobject_cast<CTVRSZeiShinkokusyoView *>(view());
}

void CTVRSZeiShinkokusyoFrm::UpdateFunctionKeys()
{
    CFunctionBar *bar = functionBar();
    if (!bar)
        return;
    const bool editing = GetFunctionKeyMode() == 1;
    // The array index is the key's place on the bar, and -1 leaves a key without a command. While
    // editing, the last key registers instead of closing and the one before it cancels.
    const int keys[12] = {kShinkokusyoCmdHelp,     kCmdPrintSetup, -1, -1, kCmdMyNumber, -1, kCmdPrevPage, kCmdNextPage,
                          -1,           -1,             editing ? kCmdCancel : -1, editing ? kCmdRegister : kShinkokusyoCmdClose};
    for (int k = 0; k < 12; ++k)
        bar->SetKeyCommand(k, keys[k]);
    bar->UpdateKeyStates();
}

bool CTVRSZeiShinkokusyoFrm::IsCommandEnabled(int command) const
{
    if (command == kCmdMyNumber)
        return GetFunctionKeyMode() == 0;
    return CTVRBaseFrm::IsCommandEnabled(command);
}

bool CTVRSZeiShinkokusyoFrm::OnCommand(int command)
{
    CTVRSZeiShinkokusyoView *v = returnView();
    if (!v)
        return CTVRBaseFrm::OnCommand(command);
    switch (command) {
    case kCmdRegister: v->OnRegister(); return true;
    case kCmdCancel: v->OnCancelEdits(); return true;
    case kCmdPrevPage: v->OnPage(false); return true;
    case kCmdNextPage: v->OnPage(true); return true;
    case kCmdPrintSetup:
    case kShinkokusyoCmdPrint:
    case kShinkokusyoCmdPreview: {
        // The values typed so far are what prints.
        v->CollectReturnEdits();
        v->Recompute();
        auto *doc = static_cast<CTVRSZeiShinkokusyoDoc *>(document());
        // A failed check has already shown its message, so the command counts as handled and
        // nothing is printed.
        if (!v->CheckReturnDates() || !v->CheckReturnAmounts())
            return true;
        if (const CSZeiShinkokusyoData *ret = doc->m_returns.FindReturn(v->SelectedMunicipality());
            ret && !szei::ConfirmZougenWithNothingCarried(*ret))
            return true;
        if (command == kCmdPrintSetup)
            szei::RunReturnPrint(this, &doc->m_returns, v->SelectedMunicipality(), doc->printContext());
        else
            szei::PrintSelectedReturn(this, &doc->m_returns, v->SelectedMunicipality(), doc->printContext(),
                                      command == kShinkokusyoCmdPreview);
        return true;
    }
    case kCmdMyNumber:
        if (GetFunctionKeyMode() != 0)
            return true;
        // The main frame runs the settings dialog; the printed number
        // follows what was set there.
        emit commandToMain(command);
        v->AfterMyNumberSettings();
        return true;
    default: return CTVRBaseFrm::OnCommand(command);
    }
}

CTVRBaseFrm *CreateSZeiShinkokusyoScreen()
{
    auto *doc = new CTVRSZeiShinkokusyoDoc;
    // No frame owns the document yet, so it is deleted by hand when it refuses to open.
    if (!doc->OnNewDocument()) {
        delete doc;
        return nullptr;
    }
    auto *frm = new CTVRSZeiShinkokusyoFrm;
    doc->m_pFrame = frm;
    // Ctrl+P prints the return at once.
    auto *print = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), frm);
    // The shortcut works while the focus is in this frame or one of its children, not for the
    // whole application.
    print->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(print, &QShortcut::activated, frm, [frm] { frm->SendCommand(kShinkokusyoCmdPrint); });
    auto *view = new CTVRSZeiShinkokusyoView;
    if (!frm->Create(doc, view)) {
        delete frm;
        return nullptr;
    }
    // This comes after Create because the view reads its document and sets the mode through its
    // parent frame.
    view->OnInitialUpdate();
    return frm;
}
