// SPDX-License-Identifier: GPL-3.0-or-later
#include "assetscreens/TVRTaiyounensuuhyou.h"

#include <QMetaObject>
#include <QPainter>
#include <QResizeEvent>

#include "controls/MTabCtrl.h"
#include "controls/ScaledFont.h"
#include "controls/TLCtrlL.h"
#include "controls/TLCtrlT.h"
#include "controls/TVREditEx.h"
#include "controls/UiScale.h"
#include "framework/FunctionBar.h"
#include "framework/HelpLinks.h"
#include "framework/ScreenFactory.h"
#include "printing/PrintDCEX.h"
#include "session/AppData.h"

namespace {
// Shows the life tables as a collapsible tree with one tab per table version, for reading only.
// The document loads the tables for the company's fiscal start, and the view picks the matching
// tab from it. Each change of tab runs RebuildTree, which empties the one shared grid and fills it
// from the chosen version, recording a node per row so that later items find their parent's row.
// The grid reuses the bulk correction's control with columns of its own and no ratio editor.
const QColor kViewBack(236, 233, 216);
constexpr int kTaiyounensuuHelpTopic = 30340;
} // namespace

// ---- document ---------------------------------------------------------------

bool CTVRTaiyounensuuhyouDoc::OnNewDocument()
{
    if (!printContext().SetPaper(9, 1) || !CTVRBaseDoc::OnNewDocument())
        return false;
    const CTavroAppData &app = AppData();
    // Both values are set before Load. A failed load does not keep the screen from opening: the
    // tables are cleared and the function still returns true.
    m_lifeData.m_nFiscalStart = app.m_companyInfo.periodStart;
    m_lifeData.m_nKojin = app.m_companyInfo.isKojin() ? 1 : 0;
    if (!m_lifeData.Load())
        m_lifeData.Clear();
    // Clear forgets the company; the tab choice still needs it.
    m_lifeData.m_nFiscalStart = app.m_companyInfo.periodStart;
    m_lifeData.m_nKojin = app.m_companyInfo.isKojin() ? 1 : 0;
    return true;
}

// ---- grid ---------------------------------------------------------------------

bool CTVRTaiyounensuuhyouCtrl::Create(QWidget *parent, const QRect &rect)
{
    // The base call makes the list, the tree and the editor that the lines below rearrange, so it
    // has to come first.
    if (!CTVRMatometeCtrl::Create(parent, rect) || !list())
        return false;
    // Two columns of its own instead of the bulk correction's five.
    list()->setColumnCount(0);
    m_table.m_nColumnCount = 1;
    InsertColumn(0, QString(), Qt::AlignLeft, ScaleX(300));
    InsertColumn(1, QStringLiteral("耐用年数"), Qt::AlignRight, ScaleX(100));
    list()->m_bTableMode = true;
    // Nothing is typed on this screen, so the ratio editor of the base control is hidden.
    list()->m_pEditor->hide();
    return true;
}

bool CTVRTaiyounensuuhyouCtrl::SetLifeText(CGridRow *row, const QString &text)
{
    return SetCellText(row, 1, text);
}

// The list, the tree and the table describe the same rows and have to be emptied together. Nodes
// of the document still point to these rows, so RebuildTree clears them straight afterwards.
void CTVRTaiyounensuuhyouCtrl::DeleteAllRows()
{
    if (list())
        list()->setRowCount(0);
    if (tree())
        tree()->clear();
    m_table.m_rows.clear();
}

// Fills the flat list anew from the tree's visible items, in their order. Passing the current row
// count as the position appends: the first row goes to 0, the next behind it. Rows under a
// collapsed parent are left out.
void CTVRTaiyounensuuhyouCtrl::RebuildList()
{
    if (!list() || !tree())
        return;
    list()->setRowCount(0);
    QList<QTreeWidgetItem *> visible;
    tree()->GetVisibleItems(&visible);
    for (QTreeWidgetItem *item : visible)
        ShowRow(RowOf(item), list()->rowCount());
    RenumberRows();
}

// Opens the row and then, by recursion, everything below it; a row without children ends the
// descent. The row is first looked up in the table, so one that is no longer there is ignored.
void CTVRTaiyounensuuhyouCtrl::ExpandAll(CGridRow *row)
{
    row = m_table.Find(row);
    if (!row || !row->m_hItem)
        return;
    if (IsCollapsed(row))
        Expand(row, TVE_EXPAND);
    for (int c = 0; c < row->m_hItem->childCount(); ++c)
        ExpandAll(RowOf(row->m_hItem->child(c)));
}

// True means the double click was dealt with here; for a row not in the table it returns false.
bool CTVRTaiyounensuuhyouCtrl::OnItemDblClk(CGridRow *row)
{
    if (!m_table.Find(row))
        return false;
    ExpandAll(row);
    return true;
}

// ---- view ---------------------------------------------------------------------

CTVRTaiyounensuuhyouView::CTVRTaiyounensuuhyouView(QWidget *parent) : CTVRBaseView(parent)
{
    CreateScaledFont(12, 400, QStringLiteral("ＭＳ Ｐゴシック"), 12, false, &m_tabFont);
}

CTVRTaiyounensuuhyouDoc *CTVRTaiyounensuuhyouView::Doc() const
{
    return static_cast<CTVRTaiyounensuuhyouDoc *>(GetDocument());
}

QString CTVRTaiyounensuuhyouView::TabText(int version)
{
    switch (version) {
    case 0:
        return QStringLiteral("～平成20年3月31日");
    case 1:
        return QStringLiteral("平成20年4月1日～平成25年3月31日");
    default:
        // The current tables start where the second tab ends.
        return QStringLiteral("平成25年4月1日～");
    }
}

// The version number serves directly as the tab index, because Create inserts the tabs in version
// order.
int CTVRTaiyounensuuhyouView::TabForFiscalStart(int fiscalStart, bool kojin)
{
    return CTaiyounensuuData::VersionForFiscalStart(fiscalStart, kojin);
}

bool CTVRTaiyounensuuhyouView::Create()
{
    m_tab = new CMTabCtrl(this);
    m_tab->setObjectName(QStringLiteral("10000"));
    m_tab->setFont(m_tabFont);
    for (int v = 0; v < CTaiyounensuuData::kVersionCount; ++v)
        m_tab->InsertTab(v, TabText(v));
    m_grid = new CTVRTaiyounensuuhyouCtrl;
    const int m = ScaleX(8);
    // The grid is a child of the tab control and shared by its tabs. The small size is only a
    // placeholder until resizeEvent fits it to the page.
    if (!m_grid->Create(m_tab, QRect(m, m, ScaleX(10), ScaleY(10))))
        return false;
    m_grid->setAutoFillBackground(true);
    connect(m_tab, &CMTabCtrl::currentChanged, this, [this] {
        RebuildTree();
        update();
    });
    selectFiscalTab();
    // Chosen again once the screen is shown, as the document may have been
    // loaded after the view was made.
    QMetaObject::invokeMethod(this, [this] {
        selectFiscalTab();
        m_tab->update();
    }, Qt::QueuedConnection);
    return true;
}

void CTVRTaiyounensuuhyouView::selectFiscalTab()
{
    const CTaiyounensuuData &life = Doc()->m_lifeData;
    const int v = TabForFiscalStart(life.m_nFiscalStart, life.m_nKojin == 1);
    // The signal is blocked because its handler would build the tree a second time. The explicit
    // RebuildTree is needed in any case: when the tab is already the current one its content may
    // still be out of date.
    const QSignalBlocker block(m_tab);
    m_tab->SetCurSel(v);
    RebuildTree();
    update();
}

// Adds the grid row and the document's node for it. The node ties row and item together, which
// RebuildTree needs to hang children. A negative life leaves the cell blank, as for the root line
// with its -1.
CGridRow *CTVRTaiyounensuuhyouView::AddRow(CGridRow *parent, const QString &text, const CTaiyounensuuItem *item,
                                           int life)
{
    CGridRow *row = m_grid->InsertRow(text, parent);
    if (!row)
        return nullptr;
    auto node = std::make_unique<TaiyounensuuRowNode>();
    node->row = row;
    node->item = item;
    node->life = life;
    Doc()->m_rowNodes.push_back(std::move(node));
    m_grid->SetLifeText(row, life < 0 ? QString() : QString::number(life));
    return row;
}

void CTVRTaiyounensuuhyouView::RebuildTree()
{
    CTVRTaiyounensuuhyouDoc *doc = Doc();
    m_grid->DeleteAllRows();
    doc->m_rowNodes.clear();
    // With no tab selected the index would be negative; the first version is then shown.
    const int v = std::max(0, m_tab->GetCurSel());
    CGridRow *root = AddRow(nullptr, TabText(v), nullptr, -1);
    const CTaiyounensuuData &data = doc->m_lifeData;
    for (int i = 0; i < data.GetCount(v); ++i) {
        const CTaiyounensuuItem *item = data.GetAt(v, i);
        CGridRow *parent = root;
        // The row of the last node holding the parent item; items without
        // one hang below the root.
        for (auto it = doc->m_rowNodes.rbegin(); item->GetParent() && it != doc->m_rowNodes.rend(); ++it)
            if ((*it)->item == item->GetParent()) {
                parent = (*it)->row;
                break;
            }
        AddRow(parent, item->GetName(), item, item->GetTaiyounensuu());
    }
    // Every row starts collapsed: only the root line shows.
    for (auto &node : doc->m_rowNodes)
        if (node->row->m_hItem)
            CTLCtrlT::SetItemExpanded(node->row->m_hItem, false);
    // Adding rows and collapsing them in the tree leaves the list to be brought into line, which
    // is done once at the end.
    m_grid->RebuildList();
}

void CTVRTaiyounensuuhyouView::OnUpdate()
{
    RebuildTree();
    m_grid->list()->setFocus();
}

void CTVRTaiyounensuuhyouView::resizeEvent(QResizeEvent *e)
{
    CTVRBaseView::resizeEvent(e);
    const int m = ScaleX(8);
    const QSize size = e->size();
    // The margin is taken on both sides but only once in height, so the tab reaches the bottom
    // edge: unscaled, a height of 600 gives 592 from 8 down. The max keeps a very small window
    // from giving negative sizes.
    m_tab->setGeometry(m, m, std::max(0, size.width() - 2 * m), std::max(0, size.height() - m));
    // Follows the tab's own resize, since PageRect depends on it.
    m_grid->setGeometry(m_tab->PageRect().adjusted(2, 2, -2, -2));
}

void CTVRTaiyounensuuhyouView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), kViewBack);
}

// ---- frame --------------------------------------------------------------------

CTVRTaiyounensuuhyouFrm *CTVRTaiyounensuuhyouFrm::CreateScreen()
{
    CTVRTaiyounensuuhyouDoc *doc = nullptr;
    CTVRTaiyounensuuhyouView *view = nullptr;
    auto *frm = NewScreenFrame<CTVRTaiyounensuuhyouFrm>(doc, view);
    if (!frm)
        return nullptr;
    // The frame exists by now, so it is deleted when the view cannot be built.
    if (!view->Create()) {
        delete frm;
        return nullptr;
    }
    // Cut before the title is set, so that later title changes of the document do not replace the
    // fixed one.
    disconnect(doc, &CTVRBaseDoc::titleChanged, frm, nullptr);
    frm->setWindowTitle(QStringLiteral("耐用年数表"));
    frm->UpdateFunctionKeys();
    return frm;
}

CTVRTaiyounensuuhyouView *CTVRTaiyounensuuhyouFrm::View() const
{
    return static_cast<CTVRTaiyounensuuhyouView *>(view());
}

void CTVRTaiyounensuuhyouFrm::UpdateFunctionKeys()
{
    CFunctionBar *bar = functionBar();
    if (!bar)
        return;
    // Only the first key (help) and the last (close) carry a command; there is nothing to edit or
    // register.
    for (int k = 0; k < 12; ++k)
        bar->SetKeyCommand(k, k == 0 ? 57670 : k == 11 ? 32836 : -1);
    bar->UpdateKeyStates();
}

bool CTVRTaiyounensuuhyouFrm::OnCommand(int command)
{
    switch (command) {
    case 57670:
        OpenHelpTopic(kTaiyounensuuHelpTopic);
        return true;
    // Answered as handled without doing anything, so they do not reach the base frame. 32835 and
    // 32837 are the cancel and register commands of the bulk correction screen.
    case 35006:
    case 32835:
    case 32837:
        return true;
    default:
        return CTVRBaseFrm::OnCommand(command);
    }
}
