// SPDX-License-Identifier: GPL-3.0-or-later
#include "assetscreens/TVRKamokuAttribute.h"

#include <QCheckBox>
#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>

#include "assetdialog/SisanRegistration.h"
#include "assets/AssetEnums.h"
#include "assets/BaseSettingData.h"
#include "assets/SisanLog.h"
#include "assetscreens/EditingScreen.h"
#include "assetscreens/TVRKamokuAttributeWnd.h"
#include "company/CompanySession.h"
#include "controls/ScaledFont.h"
#include "framework/FunctionBar.h"
#include "framework/HelpLinks.h"
#include "ledger/KanjouMas.h"
#include "platform/dao/DaoLoadCheck.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "session/FilePasswordData.h"
#include "session/TVRDatabase.h"

namespace {
// Shared by the close check in SaveModified and by the cancel command, so both ways of dropping
// edits ask the same question.
const QString kAskDiscard = QStringLiteral("作業を中止してもよろしいですか？");
// Passed to CheckMenuRight when registering, so the user's edit right is looked up under this
// command number.
constexpr int kScreenCommand = 35008;
constexpr int kCmdHelp = 57670, kCmdPrint = 33054, kCmdDelete = 32831, kCmdNew = 32847, kCmdKamoku = 32918,
              kCmdCancel = 32835, kCmdClose = 32836, kCmdRegister = 32837, kCmdKamokuEditor = 32780;
constexpr int kHelpTopic = 30170;
const QColor kScreenBack(236, 233, 216);

bool writeLog(SisanLogAction action, const CKamokuAttributeData &row)
{
    return CSisanLog::Write(int(action), row);
}
} // namespace

// Three passes compare the lists by Seq, in the order added, changed, deleted, and the first
// failed write ends the work. With saved Seq 1 and 2 and working Seq 2 (edited) and 3, the entries
// are Added for 3, Changed for 2, then Deleted for 1. Both lists must still differ when this runs,
// so the saved list may be brought up to date only afterwards.
bool WriteKamokuAttributeLog(const CKamokuAttributeList &working, const CKamokuAttributeList &saved)
{
    using A = SisanLogAction;
    for (int i = 0; i < working.GetCount(); ++i)
        if (const CKamokuAttributeData *w = working.GetAt(i); !saved.FindBySeq(w->Seq) && !writeLog(A::Added, *w))
            return false;
    for (int i = 0; i < working.GetCount(); ++i) {
        const CKamokuAttributeData *w = working.GetAt(i);
        const CKamokuAttributeData *s = saved.FindBySeq(w->Seq);
        // A row without a saved partner was logged as added in the first pass, and an equal row
        // needs no entry.
        if (!s || w->Compare(*s) == 0)
            continue;
        // A row with no log entries yet first gets its saved values logged, so the log holds the
        // state before the change as well as after it. The && keeps the Changed entry from being
        // written when that first entry failed.
        const bool ok = CSisanLog::CountEntries(*w) ? writeLog(A::Changed, *w)
                                                    : writeLog(A::BeforeFirstChange, *s) && writeLog(A::Changed, *w);
        if (!ok)
            return false;
    }
    // Deleted rows exist only in the saved list, so this pass runs the other way round and takes
    // the values to log from there.
    for (int i = 0; i < saved.GetCount(); ++i) {
        const CKamokuAttributeData *s = saved.GetAt(i);
        if (working.FindBySeq(s->Seq))
            continue;
        const bool ok = CSisanLog::CountEntries(*s) ? writeLog(A::Deleted, *s)
                                                    : writeLog(A::BeforeDeletion, *s) && writeLog(A::Deleted, *s);
        if (!ok)
            return false;
    }
    return true;
}

// ---- document -----------------------------------------------------------------

CTVRKamokuAttributeDoc::CTVRKamokuAttributeDoc(QObject *parent) : CTVRBaseDoc(parent) {}

CTVRKamokuAttributeDoc::~CTVRKamokuAttributeDoc()
{
    // The lists must not tell a half-destroyed document of their end.
    m_kamokuAttributes.RemoveAll();
    m_savedKamokuAttributes.RemoveAll();
}

bool CTVRKamokuAttributeDoc::load()
{
    // A failed load is said once, and the screen shows nothing it could
    // not register.
    DaoScreenLoad screenLoad(CompanyFileName(QString()));
    const bool ok = m_kamokuAttributes.Load(this) && screenLoad.ReadWhole();
    if (!ok)
        screenLoad.TellScreen(QStringLiteral("勘定科目償却設定"));
    // The saved copy is the baseline for Register's comparison and for the log. It is taken
    // straight after loading, before any edit can reach the working list.
    m_savedKamokuAttributes.Copy(m_kamokuAttributes);
    // The two options come from the session's settings, so a reload also puts back check boxes
    // that were clicked but not registered.
    const CBaseSettingData &settings = AppData().kihonSettei();
    m_nTeigakuForceSet = settings.TeigakuForceSet;
    m_nEigyoukenForceSet = settings.EigyoukenForceSet;
    return ok;
}

bool CTVRKamokuAttributeDoc::OnNewDocument()
{
    if (!CTVRBaseDoc::OnNewDocument() || !load())
        return false;
    // The flag starts out true, so this first call passes the equality test in SetModifiedMode and
    // emits the signal for the unmodified state.
    SetModifiedMode(false);
    return true;
}

// On failure the modified mode is left as it was, and the caller has to settle it before closing
// the screen.
bool CTVRKamokuAttributeDoc::Reload()
{
    if (!load())
        return false;
    SetModifiedMode(false);
    return true;
}

void CTVRKamokuAttributeDoc::SetModifiedMode(bool modified)
{
    // The signal goes out on a real change only, so repeated edits in edit mode do not notify the
    // listeners again.
    if (m_bModified == modified)
        return;
    m_bModified = modified;
    emit modifiedModeChanged(modified);
}

bool CTVRKamokuAttributeDoc::SaveModified(bool /*bTyped*/)
{
    // The grid reads its editors at every change: what is typed is already
    // a change of the rows, or registered with them.
    return !m_bModified || TvrMessageBox(kAskDiscard, QString(), MB_YESNO | MB_ICONINFORMATION) == IDYES;
}

bool CTVRKamokuAttributeDoc::Register()
{
    // The options go into a copy, and the session's own settings are replaced only after the
    // transaction succeeds. A failed write therefore leaves the session as it was.
    CBaseSettingData settings = AppData().kihonSettei();
    settings.TeigakuForceSet = m_nTeigakuForceSet;
    settings.EigyoukenForceSet = m_nEigyoukenForceSet;
    // Decided before anything is written. If only a check box was clicked this is false: rows and
    // settings are still saved, but no log entry is made.
    const bool changed = m_kamokuAttributes.Compare(&m_savedKamokuAttributes) != 0;
    // Rows, their log and the settings are one change of the file: a failure
    // anywhere leaves all three tables as they were.
    const bool ok = RunInCompanyTransaction([&] {
        return m_kamokuAttributes.Save() && (!changed || WriteKamokuAttributeLog(m_kamokuAttributes, m_savedKamokuAttributes)) &&
               settings.Write();
    });
    if (!ok) {
        // Edit mode stays on and the saved copy is untouched, so a second attempt finds the same
        // differences and logs them.
        SetModifiedMode(true);
        return false;
    }
    // From here on the registered rows are the baseline; without this copy the next registration
    // would log the same changes again.
    if (changed)
        m_savedKamokuAttributes.Copy(m_kamokuAttributes);
    AppData().kihonSettei() = settings;
    SetModifiedMode(false);
    return true;
}

// ---- view ---------------------------------------------------------------------

CTVRKamokuAttributeView::CTVRKamokuAttributeView(QWidget *parent) : CTVRBaseView(parent)
{
    CreateScaledFont(12, 400, QStringLiteral("ＭＳ Ｐゴシック"), 12, false, &m_font);
}

CTVRKamokuAttributeDoc *CTVRKamokuAttributeView::Doc() const
{
    return static_cast<CTVRKamokuAttributeDoc *>(GetDocument());
}

// The document must already be attached, because the grid is given a pointer to its list and the
// check boxes write to its members.
bool CTVRKamokuAttributeView::Create()
{
    // QRect built from two points includes both corners: 30 to 1029 is 1000 pixels wide and 5 to
    // 24 is 20 high. The second box ends at 44, above the grid, which starts at 50.
    static const struct {
        int id;
        QRect rect;
        const char16_t *text;
    } kChecks[2] = {
        {1001, QRect(QPoint(30, 5), QPoint(1029, 24)),
         u"平成28年4月1日以降に取得した建物付属設備及び構築物の初期表示される償却方法を定額法にする。"},
        {1002, QRect(QPoint(30, 25), QPoint(1029, 44)),
         u"平成29年4月1日以降に取得した営業権の初期表示される償却方法を定額法にする"},
    };
    for (int i = 0; i < 2; ++i) {
        auto *check = new QCheckBox(QString::fromUtf16(kChecks[i].text), this);
        check->setObjectName(QString::number(kChecks[i].id));
        check->setFont(m_font);
        check->setGeometry(kChecks[i].rect);
        // The clicked signal comes from the user's action and not from setChecked, so OnUpdate can
        // set the boxes without switching the document to edit mode.
        connect(check, &QCheckBox::clicked, this, [this, i](bool checked) {
            (i == 0 ? Doc()->m_nTeigakuForceSet : Doc()->m_nEigyoukenForceSet) = checked ? 1 : 0;
            Doc()->SetModifiedMode(true);
        });
        m_checks[i] = check;
    }
    m_grid = new CTVRKamokuAttributeWnd;
    // The grid works directly on the document's list, not on a copy. The pointer has to be set
    // before RebuildRows builds the display rows from it.
    m_grid->m_pAttributes = &Doc()->m_kamokuAttributes;
    m_grid->RebuildRows();
    if (!m_grid->Create(this, 1000))
        return false;
    // The grid fills what is left below the 50 pixels of check boxes. The lower bound of 0 keeps
    // the height from going negative in a very small window.
    m_grid->setGeometry(0, 50, width(), std::max(0, height() - 50));
    m_grid->show();
    OnUpdate();
    return true;
}

void CTVRKamokuAttributeView::OnUpdate()
{
    m_checks[0]->setChecked(Doc()->m_nTeigakuForceSet != 0);
    m_checks[1]->setChecked(Doc()->m_nEigyoukenForceSet != 0);
    m_grid->Refresh();
}

// Stops at the first problem, tells the user and returns false. Conflicting methods are looked for
// before missing classes, so with both present only the conflict is reported.
bool CTVRKamokuAttributeView::ValidateAttributes()
{
    const CKamokuAttributeList &list = Doc()->m_kamokuAttributes;
    // One kind, one method.
    for (int i = 0; i < list.GetCount(); ++i) {
        CKamokuAttributeData *row = list.GetAt(i);
        // A row whose class or kind is still -1 cannot conflict with another; a missing class is
        // reported by the second loop.
        if (row->Bunrui == -1 || row->Syurui == -1)
            continue;
        bool fails = false;
        // Each row is compared with the rows before it, which covers every pair once. If rows 0
        // and 1 both have Syurui 3 but Houhou 1 and 2, the check fails at row 1, and that later
        // row is the one shown to the user.
        for (int j = i - 1; j >= 0 && !fails; --j) {
            const CKamokuAttributeData *e = list.GetAt(j);
            fails = e->Bunrui != -1 && e->Syurui != -1 && e->Syurui == row->Syurui && e->Houhou != row->Houhou;
        }
        if (!fails)
            continue;
        bool collapsed = false;
        // All rows with the failing row's Kamoku are set to Status 0, and the grid is refreshed if
        // that changed anything, before the cell is selected and scrolled into view.
        for (int j = 0; j < list.GetCount(); ++j)
            if (list.GetAt(j)->Kamoku == row->Kamoku && list.GetAt(j)->Status != 0) {
                list.GetAt(j)->Status = 0;
                collapsed = true;
            }
        if (collapsed)
            m_grid->Refresh();
        m_grid->SetCurrentCell(row, 4);
        m_grid->EnsureVisible();
        m_grid->update();
        TvrMessageBox(QStringLiteral("同一種類には同一償却方法を指定してください。\n(11640-3)"), QString(), MB_OK);
        return false;
    }
    // Every row has its class.
    for (int i = 0; i < list.GetCount(); ++i) {
        const CKamokuAttributeData *row = list.GetAt(i);
        if (row->Bunrui != -1)
            continue;
        // The message names the account when its number is known to the session; otherwise a
        // general text is used, as there is no name to show.
        if (const KamokuRecord *account = AppData().kanjouMas().FindKamoku(row->Kamoku))
            TvrMessageBox(QString::asprintf("%d ", row->Kamoku) + account->name +
                              QStringLiteral("の分類が設定されていません\n(11640-2)"),
                          QString(), MB_OK);
        else
            TvrMessageBox(QStringLiteral("分類が設定されていない科目が有ります\n(11640-1)"), QString(), MB_OK);
        return false;
    }
    return true;
}

void CTVRKamokuAttributeView::resizeEvent(QResizeEvent *e)
{
    CTVRBaseView::resizeEvent(e);
    // A resize can arrive before Create has made the grid, hence the test. The layout is the same
    // as in Create.
    if (m_grid)
        m_grid->setGeometry(0, 50, e->size().width(), std::max(0, e->size().height() - 50));
}

void CTVRKamokuAttributeView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), kScreenBack);
}

void CTVRKamokuAttributeView::wheelEvent(QWheelEvent *e)
{
    if (m_grid)
        m_grid->WheelRows(e->angleDelta().y());
    // Accepting the event keeps the wheel movement from being passed on to the parent widget.
    e->accept();
}

// ---- frame --------------------------------------------------------------------

CTVRKamokuAttributeFrm *CTVRKamokuAttributeFrm::CreateScreen()
{
    auto *frm = CreateEditingScreen<CTVRKamokuAttributeFrm, CTVRKamokuAttributeDoc, CTVRKamokuAttributeView>(
        QStringLiteral("勘定科目償却設定"));
    // The delete key depends on the grid's current row, so the key states are worked out again
    // whenever the current cell moves. With frm as context object, the connection ends when the
    // frame is destroyed.
    if (frm)
        connect(frm->View()->grid(), &CTVRKamokuAttributeWnd::currentCellChanged, frm, [frm] {
            if (CFunctionBar *bar = frm->functionBar())
                bar->UpdateKeyStates();
        });
    return frm;
}

CTVRKamokuAttributeDoc *CTVRKamokuAttributeFrm::Doc() const
{
    return static_cast<CTVRKamokuAttributeDoc *>(document());
}

CTVRKamokuAttributeView *CTVRKamokuAttributeFrm::View() const
{
    return static_cast<CTVRKamokuAttributeView *>(view());
}

void CTVRKamokuAttributeFrm::UpdateFunctionKeys()
{
    CFunctionBar *bar = functionBar();
    if (!bar)
        return;
    const bool edit = GetFunctionKeyMode() == 1;
    // All twelve keys are cleared to -1 first, which IsCommandEnabled reports as disabled, so no
    // command of the previous mode remains on a key.
    for (int k = 0; k < 12; ++k)
        bar->SetKeyCommand(k, -1);
    bar->SetKeyCommand(0, kCmdHelp);
    bar->SetKeyCommand(4, kCmdDelete);
    bar->SetKeyCommand(7, kCmdNew);
    // The last two keys change with the mode: cancel and register while editing, account editor
    // and close otherwise. The bar thus offers the account editor, which may reload the rows
    // without asking, only when there are no unregistered edits.
    bar->SetKeyCommand(10, edit ? kCmdCancel : kCmdKamoku);
    bar->SetKeyCommand(11, edit ? kCmdRegister : kCmdClose);
    bar->UpdateKeyStates();
}

bool CTVRKamokuAttributeFrm::IsCommandEnabled(int command) const
{
    if (command == kCmdDelete)
        return View() && View()->grid() && View()->grid()->m_pCurRow;
    return command != -1;
}

void CTVRKamokuAttributeFrm::reload()
{
    CTVRKamokuAttributeWnd *grid = View()->grid();
    // The grid keeps pointers to rows, so it must let go of them before the list is loaded again.
    grid->ForgetRows();
    // Rows that could not be read again are not shown for editing: the
    // screen closes (the load said why), with nothing left to keep.
    if (!Doc()->Reload()) {
        // Clearing the flag first keeps SaveModified from asking about discarding edits when the
        // screen closes.
        Doc()->SetModifiedMode(false);
        close();
        return;
    }
    Doc()->UpdateAllViews();
}

void CTVRKamokuAttributeFrm::registerAttributes()
{
    // A user who may not change the attributes writes nothing, as on the
    // other screens without a word.
    if (GetFunctionKeyMode() != 1 || !AppData().filePassword().CheckMenuRight(kScreenCommand, RightEdit) ||
        !View()->ValidateAttributes())
        return;
    // The notice that recalculated assets will take over the new attributes appears after
    // validation but before the write.
    TvrMessageBox(QStringLiteral("勘定科目の属性が変更されました。すでに登録している資産に対し再計算を行った場合"
                                 "（登録された資産を開いてEnterを押した場合）、上書された箇所以外は変更された内容に変更されます"),
                  QString(), MB_OK);
    // Register sets the mode itself on both outcomes: a success leaves edit mode, a failure keeps
    // it so that the user can try again.
    Doc()->Register();
    View()->grid()->update();
}

void CTVRKamokuAttributeFrm::deleteRow()
{
    CTVRKamokuAttributeWnd *grid = View()->grid();
    CKamokuAttributeList &list = Doc()->m_kamokuAttributes;
    // The current row must also still be in the list, since it is removed by its index there.
    if (!grid->m_pCurRow || list.IndexOf(grid->m_pCurRow) < 0)
        return;
    if (TvrMessageBox(QStringLiteral("選択されたデータを消去します。"), QString(), MB_OKCANCEL | MB_ICONINFORMATION) !=
        IDOK)
        return;
    // The pointer is kept here because clearing the current cell on the next line takes it away
    // from the grid.
    CKamokuAttributeData *row = grid->m_pCurRow;
    grid->SetCurrentCell(nullptr, -1);
    // The display rows forget the row before it is freed.
    grid->ForgetRows();
    // Only the working list loses the row. The saved copy keeps it until registration, which is
    // how the log finds the deletion; a row added and deleted in between leaves no entry.
    list.RemoveAt(list.IndexOf(row));
    grid->Refresh();
}

void CTVRKamokuAttributeFrm::newRow()
{
    CTVRKamokuAttributeWnd *grid = View()->grid();
    CKamokuAttributeData *row = Doc()->m_kamokuAttributes.AddNew(-1, -1, -1, -1, 0, 0, 0);
    if (!row)
        return;
    // The refresh has to come before the new row is selected, so that the grid has a display row
    // for it. The cursor then goes to column 1 at the end of the list.
    grid->SetCurrentCell(nullptr, -1);
    grid->Refresh();
    grid->ScrollToEnd();
    grid->SetCurrentCell(row, 1);
}

// Returns true for the commands dealt with here and leaves the others, among them closing, to the
// base class.
bool CTVRKamokuAttributeFrm::OnCommand(int command)
{
    switch (command) {
    case kCmdHelp:
        OpenHelpTopic(kHelpTopic);
        return true;
    case kCmdPrint:
        return true;
    case kCmdDelete:
        deleteRow();
        return true;
    case kCmdNew:
        newRow();
        return true;
    case kCmdKamoku:
    {
        // The account items editor runs modally in the main frame; removed
        // accounts take their rows with them on the reload. The editor reads
        // the accounts as it opens and again as it closes: only after both
        // reads are the rows read again, so that rows and the accounts that
        // name them come from the file as it now is. A read that failed has
        // said why, and the session kept its accounts: the rows stay as
        // they were read, each with its account.
        const unsigned read = SessionCachesReadCount();
        emit commandToMain(kCmdKamokuEditor);
        // The counter is compared with its value before the editor opened: from 7 to 9 gives 2 and
        // reloads, from 7 to 8 gives 1 and keeps the rows. Unsigned subtraction stays right even
        // if the counter wraps.
        if (SessionCachesReadCount() - read >= 2)
            reload();
        return true;
    }
    case kCmdCancel:
        // After a yes, the reload drops row edits and option clicks together and leaves edit mode.
        if (TvrMessageBox(kAskDiscard, QString(), MB_YESNO | MB_ICONINFORMATION) == IDYES)
            reload();
        return true;
    case kCmdRegister:
        registerAttributes();
        return true;
    default:
        return CTVRBaseFrm::OnCommand(command);
    }
}
