// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgerscreens/TVRSiwakeSettei.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>

#include "assets/KamokuAttributeData.h"
#include "controls/MTabCtrl.h"
#include "controls/ScaledFont.h"
#include "controls/TVRCCB2.h"
#include "controls/TVREditEx.h"
#include "controls/UiScale.h"
#include "framework/FunctionBar.h"
#include "framework/HelpLinks.h"
#include "framework/ScreenFactory.h"
#include "ledger/KanjouMas.h"
#include "ledgerscreens/TVRSiwakeSetteiWnd.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "platform/dao/DaoLoadCheck.h"
#include "session/TVRDatabase.h"

namespace {

// The cancel, register and help commands are handled in CTVRSiwakeSetteiFrm::OnCommand. The close
// command has no case there and goes on to the base frame.
constexpr int kSiwakeCmdHelp = 57670, kCmdCancel = 32835, kSiwakeCmdClose = 32836, kCmdRegister = 32837;
constexpr int kHelpTopic = 11850;
const QString kSiwakeTitle = QStringLiteral("仕訳設定");
const QString kAskDiscard = QStringLiteral("作業を中止してもよろしいですか？");
const QColor kScreenBack(254, 247, 242);
const QColor kComboOn(255, 255, 255);
const QColor kComboOff(240, 240, 240);

// The four ids must stay consecutive and in this order: radio() and Create use id - kDirect as the
// index into m_radios, so 1102 is entry 2, and OnRadioClicked tells the two pairs apart by id <=
// kIndirect.
constexpr int kDirect = 1100, kIndirect = 1101, kExpense = 1102, kCapitalise = 1103;

} // namespace

// ---------------------------------------------------------------- document

bool CTVRSiwakeSetteiDoc::OnNewDocument()
{
    SetTitle(kSiwakeTitle);
    // Settings that could not be read are not shown for changing.
    DaoScreenLoad screenLoad(CompanyFileName(QString()));
    m_attributes.Load(nullptr);
    m_siwake.Load(AppData().m_strDataPath);
    m_bModified = false;
    return screenLoad.TellScreen(QStringLiteral("減価償却仕訳設定"));
}

// Rereads both sets of data and so drops whatever Register put into m_siwake. The grid's account
// rows hold indexes into m_attributes, so FillControls has to follow; the modified flag is left to
// the caller.
void CTVRSiwakeSetteiDoc::Reload()
{
    m_attributes.Load(nullptr);
    m_siwake.Load(AppData().m_strDataPath);
}

// A repeated value returns at once, so the function keys change only when the state flips. Mode 1
// makes UpdateFunctionKeys offer cancel and register in place of close.
void CTVRSiwakeSetteiDoc::SetModifiedFlag(bool modified)
{
    if (modified == m_bModified)
        return;
    m_bModified = modified;
    if (auto *frm = qobject_cast<CTVRBaseFrm *>(parent()))
        frm->SetFunctionKeyMode(modified ? 1 : 0);
}

// Nothing is stored here: true means the caller may go on and lose the changes. bTyped forces the
// question even while m_bModified is still false, which can happen because changes reach the flag
// through a queued call.
bool CTVRSiwakeSetteiDoc::SaveModified(bool bTyped)
{
    if (!m_bModified && !bTyped)
        return true;
    return TvrMessageBox(kAskDiscard, kSiwakeTitle, MB_YESNO | MB_ICONINFORMATION) == IDYES;
}

// Writes the controls' values into m_siwake and stores them. False means that there was no view or
// that the save failed; in the latter case m_siwake already holds the new values, and Reload
// brings the stored ones back.
bool CTVRSiwakeSetteiDoc::Register()
{
    auto *frm = qobject_cast<CTVRSiwakeSetteiFrm *>(parent());
    CTVRSiwakeSetteiView *view = frm ? frm->settingsView() : nullptr;
    if (!view)
        return false;
    view->CollectSettings(m_siwake);
    // The general values and the rows go in one transaction; on a failure
    // (already reported) the screen keeps its changes and stays modified.
    if (!m_siwake.Save(AppData().m_strDataPath))
        return false;
    SetModifiedFlag(false);
    // The saved state becomes the new baseline; otherwise the next change would still be compared
    // with the values shown before saving.
    view->MarkShown();
    return true;
}

// ---------------------------------------------------------------- view

CTVRSiwakeSetteiView::CTVRSiwakeSetteiView(QWidget *parent) : CTVRBaseView(parent)
{
    const QString face = QStringLiteral("ＭＳ Ｐゴシック");
    CreateScaledFont(12, 400, face, 12, false, &m_font12);
    CreateScaledFont(13, 400, face, 13, false, &m_font13);
    CreateScaledFont(12, 700, face, 12, false, &m_font12Bold);
    setFont(m_font12);
    // Keyboard focus belongs to the buttons, pickers and grid, whose key presses come through
    // eventFilter.
    setFocusPolicy(Qt::NoFocus);
}

// The cast is unchecked: the view has to be attached to a CTVRSiwakeSetteiDoc, as
// CreateSiwakeSetteiScreen does.
CTVRSiwakeSetteiDoc *CTVRSiwakeSetteiView::Doc() const
{
    return static_cast<CTVRSiwakeSetteiDoc *>(GetDocument());
}

// Gives null outside 0 to 3 and for a slot that Create left empty, as 1 to 3 are for a
// corporation.
CTVRCCB2 *CTVRSiwakeSetteiView::lossCombo(int n) const
{
    return n >= 0 && n < 4 ? m_loss[n] : nullptr;
}

QRadioButton *CTVRSiwakeSetteiView::radio(int id) const
{
    return id >= kDirect && id <= kCapitalise ? m_radios[id - kDirect] : nullptr;
}

// Runs once, after the document is attached, because the grid is given a pointer to the document's
// attributes. The two flags read here decide which fields of the settings the accessors below use
// and how many pickers exist.
void CTVRSiwakeSetteiView::Create()
{
    const CompanyInfo &company = AppData().m_companyInfo;
    m_bCorporation = !company.isKojin();
    m_bKC4 = company.fourDigitCodes != 0;
    // Positions and widths are given unscaled; the id is kept as the object name.
    auto label = [this](int id, const QString &text, int x, int y, int w) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::number(id));
        l->setFont(m_font13);
        l->setGeometry(ScaleX(x), ScaleY(y), ScaleX(w), ScaleY(20));
        return l;
    };
    label(1000, QStringLiteral("有形固定資産の減価償却方法"), 8, 8, 180);
    label(1001, QStringLiteral("少額特例償却資産の処理方法"), 8, 32, 180);
    label(1002, QStringLiteral("損金算入科目"), 8, 56, 180);
    struct RadioDef {
        int id;
        const char *text;
        int x, y, w;
    };
    static const RadioDef kRadios[4] = {{kDirect, "直接法", 203, 8, 60},
                                        {kIndirect, "間接法（減価償却累計額を使用）", 273, 8, 185},
                                        {kExpense, "取得時に損金算入", 203, 32, 115},
                                        {kCapitalise, "資産計上", 328, 32, 70}};
    for (const RadioDef &d : kRadios) {
        auto *b = new QRadioButton(QString::fromUtf8(d.text), this);
        b->setObjectName(QString::number(d.id));
        b->setFont(m_font12);
        // Plain buttons: the view sets the checks itself.
        b->setAutoExclusive(false);
        // Never narrower than its caption in the font at hand.
        b->setGeometry(ScaleX(d.x), ScaleY(d.y), std::max(ScaleX(d.w), b->sizeHint().width()), ScaleY(20));
        b->installEventFilter(this);
        // The signal is clicked, not toggled: setChecked does not emit it, so filling the controls
        // or correcting a pair does not come back into OnRadioClicked.
        connect(b, &QRadioButton::clicked, this, [this, id = d.id] { OnRadioClicked(id); });
        m_radios[d.id - kDirect] = b;
    }
    static const char *const kKinds[4] = {"営業（販売費）", "営業（製造原価）", "不動産", "農業"};
    // A corporation has one loss account, other companies one for each of the four kinds. Entries
    // of m_loss beyond the count stay empty, which is why the loops over it test each pointer.
    const int combos = m_bCorporation ? 1 : 4;
    for (int n = 0; n < combos; ++n) {
        if (!m_bCorporation)
            label(1003 + n, QString::fromUtf8(kKinds[n]), 100, 56 + 22 * n, 100);
        auto *c = new CTVRCCB2(this);
        // The pickers stand 22 units apart: rows 0 to 3 start at 56, 78, 100 and 122.
        c->Create(1200 + n, this, QRect(ScaleX(203), ScaleY(56 + 22 * n), ScaleX(240), ScaleY(20)));
        c->CodeEdit()->installEventFilter(this);
        connect(c, &CTVRCCB2::committed, this, &CTVRSiwakeSetteiView::OnLossAccountChanged);
        m_loss[n] = c;
    }
    m_tab = new CMTabCtrl(this);
    m_tab->setObjectName(QStringLiteral("1400"));
    m_tab->setFont(m_font12);
    m_tab->InsertTab(0, QStringLiteral("1/2"));
    m_tab->InsertTab(1, QStringLiteral("2/2"));
    m_tab->SetCurSel(0);
    m_grid = new CTVRSiwakeSetteiWnd(this);
    // The grid works on the document's own attribute list, not on one of the view's, so the list
    // must stay in place while the grid is in use.
    m_grid->Create(m_bCorporation, &Doc()->m_attributes);
    m_grid->m_keyFilter = this;
    m_grid->installEventFilter(this);
    connect(m_grid, &CTVRSiwakeSetteiWnd::settingsChanged, this, &CTVRSiwakeSetteiView::postSettingsChanged);
    connect(m_tab, &CMTabCtrl::currentChanged, m_grid, &CTVRSiwakeSetteiWnd::SetTab);
}

void CTVRSiwakeSetteiView::resizeEvent(QResizeEvent *e)
{
    CTVRBaseView::resizeEvent(e);
    // Resize events can arrive before Create has made the tab control and the grid.
    if (!m_tab)
        return;
    // Leaves 4 units under the last picker: a single one ends at 56 + 20 = 76, giving 80, and the
    // fourth at 122 + 20 = 142, giving 146.
    const int top = ScaleX(m_bCorporation ? 80 : 146);
    const int m = ScaleX(8);
    m_tab->setGeometry(m, top, std::max(1, width() - 2 * m), std::max(1, height() - top - ScaleY(8)));
    // The grid is a child of the view and not of the tab control, so the page rectangle is moved
    // into view coordinates; the inset of 2 keeps the page's edge visible.
    m_grid->setGeometry(m_tab->PageRect().translated(m_tab->pos()).adjusted(2, 2, -2, -2));
}

void CTVRSiwakeSetteiView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), kScreenBack);
}

// Hands the wheel to the grid, so it also scrolls when the pointer is on the view outside the
// grid.
void CTVRSiwakeSetteiView::wheelEvent(QWheelEvent *e)
{
    if (m_grid)
        QApplication::sendEvent(m_grid, e);
}

// Returns a reference, so the same choice of field serves reading in FillControls and writing in
// CollectSettings, on whichever settings object is passed.
int &CTVRSiwakeSetteiView::methodValue(CSiwakeSetteiData &s) const
{
    return m_bCorporation ? s.IncSyoukyakuHouhou : s.IndSyoukyakuHouhou;
}

int &CTVRSiwakeSetteiView::tokureiValue(CSiwakeSetteiData &s) const
{
    return m_bCorporation ? s.IncTokureiSyori : s.IndTokureiSyori;
}

// Picks one of four arrays by company kind and code system: a non-corporation with four-digit
// codes, for example, uses IndSonkinKC4. The entries run parallel to m_loss.
std::array<int, 4> &CTVRSiwakeSetteiView::lossAccounts(CSiwakeSetteiData &s) const
{
    if (m_bCorporation)
        return m_bKC4 ? s.IncSonkinKC4 : s.IncSonkinKC3;
    return m_bKC4 ? s.IndSonkinKC4 : s.IndSonkinKC3;
}

void CTVRSiwakeSetteiView::OnInitialUpdate()
{
    FillControls();
}

// Rebuilds all controls from the document, both at the start and after a cancel. The baseline for
// detecting changes is not taken here but in OnAfterFill, once the event loop runs again.
void CTVRSiwakeSetteiView::FillControls()
{
    CTVRSiwakeSetteiDoc *doc = Doc();
    m_grid->RemoveAllRows();
    for (CTVRCCB2 *c : m_loss)
        if (c)
            c->RemoveAllItems();
    const CKanjouMas &mas = AppData().kanjouMas();
    for (const auto &k : mas.m_kamokuList) {
        // Leaves out inactive accounts and entries that have neither code nor name; an entry with
        // code 0 and a name stays.
        if (k->activeFlag == 0 || (k->code() == 0 && k->name.isEmpty()))
            continue;
        for (CTVRCCB2 *c : m_loss)
            if (c)
                c->AddItem(k->code(), k->name, k->searchKey, quintptr(k.get()));
    }
    // Sorting comes before the selection below, because it changes the indexes that SetCurSel
    // needs.
    for (CTVRCCB2 *c : m_loss)
        if (c)
            c->SortItems();

    CSiwakeSetteiData &s = doc->m_siwake;
    const bool indirect = methodValue(s) != 0;
    m_radios[0]->setChecked(!indirect);
    m_radios[1]->setChecked(indirect);
    const bool capitalise = tokureiValue(s) != 0;
    m_radios[2]->setChecked(!capitalise);
    m_radios[3]->setChecked(capitalise);
    // A loss account matters only when small assets are expensed on acquisition, so capitalising
    // disables the pickers.
    enableLossCombos(!capitalise);
    const std::array<int, 4> &loss = lossAccounts(s);
    for (int n = 0; n < 4; ++n) {
        CTVRCCB2 *c = m_loss[n];
        if (!c)
            continue;
        // Takes the first item with the stored code. Without a match the index stays -1, the
        // picker shows no selection and CollectSettings returns -1 for it.
        int index = -1;
        for (int i = 0; i < c->GetCount() && index < 0; ++i)
            if (c->GetItemCode(i) == loss[size_t(n)])
                index = i;
        c->SetCurSel(index, true);
    }

    // The grid: per group the accounts of the attributes, each once, with
    // the values of the first settings row of its account.
    const std::array<int, CTVRSiwakeSetteiWnd::kValues> zeros{};
    for (int group : {1, 0, 2}) {
        // The meaning of the second argument depends on the row kind: the group for a header, the
        // index into m_attributes for an account, -1 for a blank row.
        m_grid->AddRow(CTVRSiwakeSetteiWnd::Header, group, zeros);
        std::vector<int> taken;
        for (int i = 0; i < doc->m_attributes.GetCount(); ++i) {
            const CKamokuAttributeData *d = doc->m_attributes.GetAt(i);
            if (d->Bunrui != group || std::find(taken.begin(), taken.end(), d->Kamoku) != taken.end())
                continue;
            // Noted before the master is asked, so further attributes of an account missing there
            // are skipped without another search.
            taken.push_back(d->Kamoku);
            if (!mas.FindKamoku(d->Kamoku))
                continue;
            // An account without a settings row starts with all values zero.
            std::array<int, CTVRSiwakeSetteiWnd::kValues> values{};
            for (const SiwakeSetteiRow &r : s.rows)
                if (r.code == d->Kamoku) {
                    values = r.params;
                    break;
                }
            m_grid->AddRow(CTVRSiwakeSetteiWnd::Account, i, values);
        }
        m_grid->AddRow(CTVRSiwakeSetteiWnd::Blank, -1, zeros);
    }
    m_grid->RefreshCellCombos();
    m_grid->UpdateScrollBars();
    m_grid->update();
    // Queued so that it runs after change notices posted while filling; OnAfterFill then clears a
    // modified flag that they may have raised.
    QMetaObject::invokeMethod(this, &CTVRSiwakeSetteiView::OnAfterFill, Qt::QueuedConnection);
}

void CTVRSiwakeSetteiView::OnAfterFill()
{
    (m_radios[1]->isChecked() ? m_radios[1] : m_radios[0])->setFocus(Qt::OtherFocusReason);
    // The baseline comes before the flag is cleared, so that both describe the freshly filled
    // controls.
    MarkShown();
    Doc()->SetModifiedFlag(false);
}

// The baseline is read back from the controls, not copied from the document. What the controls
// cannot show, such as a loss account missing from the list, therefore does not count as a change
// by the user.
void CTVRSiwakeSetteiView::MarkShown()
{
    CollectSettings(m_shown);
}

// Builds a full settings object from the controls, for saving (Register), as the baseline
// (MarkShown) and for comparison (OnSettingsChanged). Only the fields of the current company kind
// and code system come from the controls.
void CTVRSiwakeSetteiView::CollectSettings(CSiwakeSetteiData &target) const
{
    const CSiwakeSetteiData &doc = Doc()->m_siwake;
    // Copies of the document's values first: the other kind's and code
    // system's stay as loaded.
    std::vector<SiwakeSetteiRow> rows;
    std::array<int, CTVRSiwakeSetteiWnd::kValues> values{};
    int kind = 0, item = 0;
    // GetRow returns a negative value past the last row, which ends the loop; header and blank
    // rows carry no settings.
    for (int r = 0; m_grid->GetRow(r, &kind, &item, &values) >= 0; ++r) {
        if (kind != CTVRSiwakeSetteiWnd::Account)
            continue;
        SiwakeSetteiRow row;
        // The owner is the object that receives the rows at the end, not the document they were
        // shown from.
        row.owner = &target;
        row.code = m_grid->RowAccount(r);
        row.params = values;
        rows.push_back(row);
    }
    // The target may be the document's own settings: the values are taken
    // before it is cleared.
    const std::array<int, 4> methods{doc.IncSyoukyakuHouhou, doc.IndSyoukyakuHouhou, doc.IncTokureiSyori,
                                     doc.IndTokureiSyori};
    const std::array<std::array<int, 4>, 4> arrays{doc.IncSonkinKC3, doc.IncSonkinKC4, doc.IndSonkinKC3,
                                                   doc.IndSonkinKC4};
    // Nothing may be read through doc from here on, as it can be the object being cleared.
    target.Clear();
    target.IncSyoukyakuHouhou = methods[0];
    target.IndSyoukyakuHouhou = methods[1];
    target.IncTokureiSyori = methods[2];
    target.IndTokureiSyori = methods[3];
    target.IncSonkinKC3 = arrays[0];
    target.IncSonkinKC4 = arrays[1];
    target.IndSonkinKC3 = arrays[2];
    target.IndSonkinKC4 = arrays[3];
    methodValue(target) = m_radios[0]->isChecked() ? 0 : 1;
    tokureiValue(target) = m_radios[2]->isChecked() ? 0 : 1;
    std::array<int, 4> &loss = lossAccounts(target);
    for (int n = 0; n < 4; ++n)
        if (const CTVRCCB2 *c = m_loss[n])
            loss[size_t(n)] = c->m_nCurSel >= 0 ? c->GetItemCode(c->m_nCurSel) : -1;
    target.rows = std::move(rows);
}

// Queued so that the comparison sees the controls in their final state: OnRadioClicked, for
// instance, posts this before it has unchecked the other button.
void CTVRSiwakeSetteiView::postSettingsChanged()
{
    QMetaObject::invokeMethod(this, &CTVRSiwakeSetteiView::OnSettingsChanged, Qt::QueuedConnection);
}

// Only raises the flag. Setting a value back by hand does not lower it; that is left to Register,
// OnCancelEdit and OnAfterFill.
void CTVRSiwakeSetteiView::OnSettingsChanged()
{
    CSiwakeSetteiData now;
    CollectSettings(now);
    if (now.Equals(m_shown) != 0)
        Doc()->SetModifiedFlag(true);
}

// Does the work of an exclusive pair by hand. With 1100 checked, a click on 1101 gives pair 1100
// and other 1100: 1101 stays checked, 1100 is unchecked and a change is posted. A click on the
// checked button posts nothing and checks it again.
void CTVRSiwakeSetteiView::OnRadioClicked(int id)
{
    const int pair = id <= kIndirect ? kDirect : kExpense;
    QRadioButton *self = radio(id);
    QRadioButton *other = radio(id == pair ? pair + 1 : pair);
    // The click has toggled the button: it was checked before when it is
    // unchecked now.
    if (self->isChecked())
        postSettingsChanged();
    self->setChecked(true);
    other->setChecked(false);
    if (id == kExpense)
        enableLossCombos(true);
    else if (id == kCapitalise)
        enableLossCombos(false);
}

// The face colour is set along with the state, and the selection is left as it is.
void CTVRSiwakeSetteiView::enableLossCombos(bool enable)
{
    for (CTVRCCB2 *c : m_loss) {
        if (!c)
            continue;
        c->setEnabled(enable);
        c->m_crFace = enable ? kComboOn : kComboOff;
        c->update();
    }
}

void CTVRSiwakeSetteiView::OnLossAccountChanged()
{
    postSettingsChanged();
    m_grid->setFocus(Qt::OtherFocusReason);
}

// Arrows and Tab on the four method buttons; true when handled.
bool CTVRSiwakeSetteiView::keyFromRadios(int key)
{
    QWidget *focus = QApplication::focusWidget();
    // Stays -1 when the focus is on none of the four buttons; the key is then left to eventFilter.
    int index = -1;
    for (int i = 0; i < 4; ++i)
        if (m_radios[i] == focus)
            index = i;
    if (index < 0)
        return false;
    // Gives the checked button of the pair starting at first, so moving between the pairs lands on
    // the current choice.
    auto checkedOf = [this](int first) { return m_radios[first]->isChecked() ? m_radios[first] : m_radios[first + 1]; };
    const bool method = index < 2;
    switch (key) {
    case Qt::Key_Left:
    // index ^ 1 swaps within a pair: 0 with 1, 2 with 3. Only the focus moves; the checks stay.
    case Qt::Key_Right: m_radios[index ^ 1]->setFocus(Qt::TabFocusReason); break;
    case Qt::Key_Up:
        // Up on the upper pair has nowhere to go, but still counts as handled.
        if (!method)
            checkedOf(0)->setFocus(Qt::TabFocusReason);
        break;
    default: // Down, Tab
        if (method)
            checkedOf(2)->setFocus(Qt::TabFocusReason);
        else if (m_loss[0])
            m_loss[0]->setFocus(Qt::TabFocusReason);
        break;
    }
    return true;
}

// Takes Tab and the arrows before the watched control does; other keys pass. The method buttons
// come first, then an open list, and what remains moves through the grid. True swallows the key,
// false lets the control have it.
bool CTVRSiwakeSetteiView::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return CTVRBaseView::eventFilter(watched, e);
    const int key = static_cast<QKeyEvent *>(e)->key();
    if (key != Qt::Key_Tab && key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up &&
        key != Qt::Key_Down)
        return false;
    if (keyFromRadios(key))
        return true;
    // An open drop-down list keeps its arrows.
    for (QWidget *w = qobject_cast<QWidget *>(watched); w; w = w->parentWidget())
        if (auto *combo = qobject_cast<CTVRCCB2 *>(w)) {
            if (combo->IsDroppedDown() && (key == Qt::Key_Up || key == Qt::Key_Down))
                return false;
            break;
        }
    switch (key) {
    case Qt::Key_Left:
    // Left and Right stop here, so they do not move the caret in a picker's code field.
    case Qt::Key_Right: return true;
    case Qt::Key_Up: m_grid->MoveToPreviousRow(); return true;
    case Qt::Key_Down: m_grid->MoveToNextRow(); return true;
    default: break;
    }
    // Tab enters the grid's current cell, then goes on: in a cell picker
    // it commits the choice.
    CTVRCCB2 *current = m_grid->CellCombo(m_grid->CurrentRow(), m_grid->CurrentColumn());
    QWidget *focus = QApplication::focusWidget();
    // The cell picker handles this Tab itself.
    if (current && focus && current->isAncestorOf(focus) && current->isVisible())
        return false;
    if (watched == m_grid) {
        // On the grid itself nothing more happens.
        enterCurrentCell();
        return true;
    }
    // Elsewhere (a loss-account picker) the key first commits where it is.
    QMetaObject::invokeMethod(this, &CTVRSiwakeSetteiView::enterCurrentCell, Qt::QueuedConnection);
    return false;
}

// With no current row it goes to the first account row. If the first group has no accounts, rows 0
// to 2 are header, blank and header, and row 3 is the first candidate. Without any account row it
// falls back to row 0.
void CTVRSiwakeSetteiView::enterCurrentCell()
{
    int row = m_grid->CurrentRow();
    const int column = m_grid->CurrentColumn();
    if (row < 0) {
        int kind = 0;
        for (row = 0; m_grid->GetRow(row, &kind, nullptr, nullptr) >= 0; ++row)
            if (kind == CTVRSiwakeSetteiWnd::Account)
                break;
        if (row >= m_grid->RowCount())
            row = 0;
    }
    // Column 0 or less means that no value column is current; the first one is 1 on the first tab
    // and N1() + 2 on the second.
    m_grid->MoveToCell(row, column <= 0 ? (m_grid->Tab() == 0 ? 1 : m_grid->N1() + 2) : column);
}

// ---------------------------------------------------------------- frame

CTVRSiwakeSetteiFrm::CTVRSiwakeSetteiFrm(QWidget *parent) : CTVRBaseFrm(parent)
{
    setWindowTitle(kSiwakeTitle);
}

CTVRSiwakeSetteiView *CTVRSiwakeSetteiFrm::settingsView() const
{
    return qobject_cast<CTVRSiwakeSetteiView *>(view());
}

// Key indexes count from 0. All keys are emptied first, so none keeps a command from the other
// mode; the last key closes the screen while nothing is changed and registers once something is.
void CTVRSiwakeSetteiFrm::UpdateFunctionKeys()
{
    CFunctionBar *bar = functionBar();
    if (!bar)
        return;
    const bool modified = GetFunctionKeyMode() == 1;
    for (int k = 0; k < 12; ++k)
        bar->SetKeyCommand(k, -1);
    bar->SetKeyCommand(0, kSiwakeCmdHelp);
    bar->SetKeyCommand(10, modified ? kCmdCancel : -1);
    bar->SetKeyCommand(11, modified ? kCmdRegister : kSiwakeCmdClose);
    bar->UpdateKeyStates();
}

// True means the command was handled, not that it succeeded: a failed Register also ends here with
// true.
bool CTVRSiwakeSetteiFrm::OnCommand(int command)
{
    auto *doc = static_cast<CTVRSiwakeSetteiDoc *>(document());
    switch (command) {
    case kSiwakeCmdHelp: OpenHelpTopic(kHelpTopic); return true;
    case kCmdCancel: OnCancelEdit(); return true;
    case kCmdRegister:
        if (doc)
            doc->Register();
        return true;
    default: return CTVRBaseFrm::OnCommand(command);
    }
}

void CTVRSiwakeSetteiFrm::OnCancelEdit()
{
    auto *doc = static_cast<CTVRSiwakeSetteiDoc *>(document());
    CTVRSiwakeSetteiView *v = settingsView();
    if (!doc || !v || TvrMessageBox(kAskDiscard, kSiwakeTitle, MB_YESNO | MB_ICONINFORMATION) != IDYES)
        return;
    // The order matters: the data is reread first, then the controls are rebuilt from it, since
    // the old grid rows index the previous attribute list.
    doc->Reload();
    doc->SetModifiedFlag(false);
    v->FillControls();
}

// Builds the screen in the order its parts need and returns null when no frame could be made.
CTVRBaseFrm *CreateSiwakeSetteiScreen()
{
    CTVRSiwakeSetteiDoc *doc = nullptr;
    CTVRSiwakeSetteiView *view = nullptr;
    // The view's controls depend on the document's attributes: the view is
    // built once the frame holds both.
    auto *frm = NewScreenFrame<CTVRSiwakeSetteiFrm>(doc, view);
    if (!frm)
        return nullptr;
    // The frame keeps its own title, whatever the document is called.
    QObject::disconnect(doc, &CTVRBaseDoc::titleChanged, frm, nullptr);
    // OnInitialUpdate fills the buttons, pickers and grid, so Create must have made them first.
    view->Create();
    view->OnInitialUpdate();
    return frm;
}
