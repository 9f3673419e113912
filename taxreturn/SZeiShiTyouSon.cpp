// SPDX-License-Identifier: GPL-3.0-or-later
#include "taxreturn/SZeiShiTyouSon.h"

#include <cmath>

#include <QApplication>
#include <QKeySequence>
#include <QPainter>
#include <QResizeEvent>
#include <QShortcut>

#include "controls/ZNDHeaderCtrl.h"
#include "framework/FunctionBar.h"
#include "framework/ScreenFactory.h"
#include "platform/prompt/MessageBox.h"
#include "printing/PreviewViewExORG.h"
#include "printing/PrintDCEX.h"
#include "printing/PrintJob.h"
#include "session/AppData.h"
#include "taxreturn/SZeiBuilder.h"
#include "taxreturn/SZeiListCtrl.h"
#include "taxreturn/SZeiShiTyouSonDlg.h"
#include "taxreturn/SZeiShiTyouSonTexts.h"
#include "platform/dao/DaoLoadCheck.h"
#include "session/TVRDatabase.h"

namespace {

// Keeps one set of registrations in step in three places: the document's list in memory, the rows
// of the list control and the company file. The document owns the records and the master tree,
// while a row of the control holds a plain pointer to its record, through which editing and
// deleting find it. The frame turns commands into calls on the view, which changes the record, has
// the list saved and only then touches the rows; a failed save is undone in memory. Printing and
// preview share one drawing routine that reads the control's cells. The view is filled once from
// the loaded document.
enum : int {
    kCmdHelp = 57670, kCmdNew = 32847, kCmdDelete = 32831, kCmdEdit = 32848, kCmdClose = 32836,
    kCmdUnused = 33054, kCmdPrint = 57607, kCmdPreview = 57609,
};

// The printout's page in 0.1 mm: caption band, then rows of one height.
constexpr int kPrintCaptionHeight = 150, kPrintRowHeight = 60;
const QString kPrintFace = QStringLiteral("ＭＳ ゴシック");

// Captions and alignment serve both the list control and the printout; the width counts on screen
// only, before scaling.
struct Column {
    const char *caption;
    int width;
    int format;
};
// Column 0 has no caption and no width, so the visible data starts at column 1. The order of
// columns 1 to 8 has to match the texts that ShiTyouSonRowTexts returns.
constexpr Column kColumns[9] = {
    {"", 0, CTVRSZeiListCtrl::FormatLeft},
    {"コード", 40, CTVRSZeiListCtrl::FormatRight},
    {"都道府県", 80, CTVRSZeiListCtrl::FormatLeft},
    {"市町村", 100, CTVRSZeiListCtrl::FormatLeft},
    {"税務事務所", 120, CTVRSZeiListCtrl::FormatLeft},
    {"資産コード", 220, CTVRSZeiListCtrl::FormatLeft},
    {"抹消コード", 220, CTVRSZeiListCtrl::FormatLeft},
    {"減少資産明細", 220, CTVRSZeiListCtrl::FormatLeft},
    {"資産名", 220, CTVRSZeiListCtrl::FormatLeft},
};

// A registration's values, to put back when the file refuses a change.
struct EntryValues {
    explicit EntryValues(CShiTyouSonData &e)
    {
        // values() hands out pointers to the record's fields, so the numbers themselves are copied
        // here; keeping the pointers would only show the later changes.
        const auto v = e.values();
        for (size_t i = 0; i < v.size(); ++i)
            values[i] = *v[i];
    }
    // Writes the 15 numbers back into the same record, so the row's pointer to it stays valid. The
    // owner is not among them and is left alone.
    void restore(CShiTyouSonData &e) const
    {
        const auto v = e.values();
        for (size_t i = 0; i < v.size(); ++i)
            *v[i] = values[i];
    }
    std::array<int, 15> values{};
};

} // namespace

// ---- Document ----

CTVRSZeiShiTyouSonDoc::CTVRSZeiShiTyouSonDoc(QObject *parent) : CTVRBaseDoc(parent) {}

CTVRSZeiShiTyouSonDoc::~CTVRSZeiShiTyouSonDoc()
{
    // The dialog's combo boxes keep raw addresses of nodes in this tree, so it has to live as long
    // as the document.
    ScsTreeFree(&m_scsRoots);
}

bool CTVRSZeiShiTyouSonDoc::OnNewDocument()
{
    if (!printContext().SetPaper(9, 1) || !CTVRBaseDoc::OnNewDocument())
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The tree is needed before the view fills its rows, because a record stores only node ids and
    // the row texts are made from the record and this tree.
    ScsTreeLoad(&m_scsRoots);
    QApplication::restoreOverrideCursor();
    m_list.RemoveAll();
    DaoScreenLoad screenLoad(CompanyFileName(QString()));
    m_list.Load();
    // The result of m_list.Load is dropped on purpose of this line: TellScreen alone decides what
    // the caller gets.
    return screenLoad.TellScreen(QStringLiteral("市町村登録"));
}

bool CTVRSZeiShiTyouSonDoc::DeleteEntry(CShiTyouSonData *entry)
{
    // Looked up by pointer, so an entry that is not in this list, null included, ends here with
    // nothing changed or saved.
    const int index = m_list.IndexOf(entry);
    if (index < 0)
        return false;
    // The entry leaves the list for the save but is kept until the file
    // has taken the change.
    std::unique_ptr<CShiTyouSonData> held = std::move(m_list.entries[size_t(index)]);
    // Moving the record out left an empty slot; it has to go before Save, which would otherwise
    // meet a null entry. Putting the record back at the same index on failure also restores the
    // order.
    m_list.entries.erase(m_list.entries.begin() + index);
    if (!m_list.Save()) {
        m_list.entries.insert(m_list.entries.begin() + index, std::move(held));
        return false;
    }
    held->Reset();
    // The record is destroyed as held goes out of scope, so after true the caller's pointer must
    // not be used again.
    return true;
}

// ---- View ----

CTVRSZeiShiTyouSonView::CTVRSZeiShiTyouSonView(QWidget *parent) : CMFormView(parent) {}

CTVRSZeiShiTyouSonView::~CTVRSZeiShiTyouSonView() = default;

CTVRSZeiShiTyouSonDoc *CTVRSZeiShiTyouSonView::Doc() const
{
    return static_cast<CTVRSZeiShiTyouSonDoc *>(GetDocument());
}

bool CTVRSZeiShiTyouSonView::Create()
{
    Doc()->printContext().SetPaper(9, 1);
    m_list = new CTVRSZeiListCtrl(this);
    m_list->setObjectName(QString::number(kListId));
    const double scale = AppData().m_fUiScale * AppData().m_fDpiScaleX;
    // Widths are scaled and rounded down: 40 at a scale of 1.25 gives 50.
    for (int c = 0; c < 9; ++c)
        m_list->InsertColumn(c, QString::fromUtf8(kColumns[c].caption), kColumns[c].format,
                             int(std::floor(kColumns[c].width * scale)));
    if (CZNDHeaderCtrl *header = m_list->HeaderCtrl())
        header->SetCellText(2, 8, QStringLiteral("償却資産申告市町村"));
    for (int i = 0; i < Doc()->m_list.GetCount(); ++i)
        AppendRow(Doc()->m_list.GetAt(i));
    // The selection is checked because the signal may come with no row selected, and OpenEntry(-1)
    // would then register a new municipality instead of doing nothing.
    connect(m_list, &CTVRSZeiListCtrl::openRequested, this, [this] {
        if (SelectedRow() >= 0)
            OpenEntry(SelectedRow());
    });
    // Delete and edit are enabled by the selected row, so the keys are refreshed whenever it
    // moves.
    connect(m_list, &CTVRSZeiListCtrl::selectionMoved, this, [this] {
        if (CTVRBaseFrm *frm = GetParentFrame(); frm && frm->functionBar())
            frm->functionBar()->UpdateKeyStates();
    });
    m_list->setGeometry(rect());
    // Registrations whose tax office a newer master no longer has are
    // pointed out once the screen is there.
    szei::SyncShiTyouSonOfAssets(nullptr, nullptr);
    return true;
}

void CTVRSZeiShiTyouSonView::resizeEvent(QResizeEvent *e)
{
    // m_list stays null until Create has run, and a resize can arrive before that.
    CMFormView::resizeEvent(e);
    if (m_list)
        m_list->setGeometry(rect());
}

int CTVRSZeiShiTyouSonView::SelectedRow() const
{
    return m_list ? m_list->GetSelectedRow() : -1;
}

// The row borrows the record's address. The document's vector holds records by unique_ptr, so
// growing it moves the pointers but not the records, and addresses held by other rows stay valid.
int CTVRSZeiShiTyouSonView::AppendRow(CShiTyouSonData *entry)
{
    const int row = m_list->InsertItem(m_list->GetItemCount(), QStringLiteral("data"));
    m_list->SetItemData(row, entry);
    FillRow(row);
    return row;
}

void CTVRSZeiShiTyouSonView::FillRow(int nRow)
{
    const auto *entry = static_cast<const CShiTyouSonData *>(m_list->GetItemData(nRow));
    if (!entry)
        return;
    // The eight texts start at column 1, so text 0, the code, lands in column 1 and text 7 in
    // column 8.
    const std::array<QString, 8> texts = ShiTyouSonRowTexts(*entry, &Doc()->m_scsRoots);
    for (int c = 0; c < 8; ++c)
        m_list->SetItemText(nRow, c + 1, texts[size_t(c)]);
}

void CTVRSZeiShiTyouSonView::OpenEntry(int nIndex)
{
    CShiTyouSonList &list = Doc()->m_list;
    CShiTyouSonData *entry = nullptr;
    if (nIndex == -1) {
        // A new entry is already in the document's list while the dialog is open, though it has no
        // row yet. Each way out other than a successful save therefore has to remove it again.
        entry = list.CreateEntry();
        if (!entry) {
            TvrMessageBox(QStringLiteral("市町村を作成できませんでした。"), QString(), MB_OK);
            return;
        }
    } else {
        // An index outside the rows gives null and ends in the message below, the same as a row
        // without a record.
        entry = nIndex >= 0 && nIndex < m_list->GetItemCount()
                    ? static_cast<CShiTyouSonData *>(m_list->GetItemData(nIndex))
                    : nullptr;
        if (!entry) {
            TvrMessageBox(QStringLiteral("市町村を開けませんでした。"), QString(), MB_OK);
            return;
        }
    }
    // Taken before the dialog opens, since the dialog writes straight into the entry when it is
    // accepted.
    const EntryValues before(*entry);
    CTVRSZeiShiTyouSonDlg dlg(Doc(), entry, this);
    const bool registered = dlg.exec() == QDialog::Accepted;
    // A registration the file refuses is taken back like a cancelled one:
    // the list keeps showing what the file holds.
    if (registered && list.Save()) {
        if (nIndex == -1)
            AppendRow(entry);
        else
            FillRow(nIndex);
        return;
    }
    // Reached on cancel and on a failed save alike. The new entry is looked up by pointer rather
    // than assumed to be the last one; an edited entry gets its old values back and its row needs
    // no refill, as it was never changed.
    if (nIndex == -1)
        list.DeleteAt(list.IndexOf(entry));
    else
        before.restore(*entry);
}

void CTVRSZeiShiTyouSonView::DeleteSelected()
{
    const int row = SelectedRow();
    auto *entry = row >= 0 ? static_cast<CShiTyouSonData *>(m_list->GetItemData(row)) : nullptr;
    if (!entry)
        return;
    // The code is read while the record still exists; after DeleteEntry succeeds it is gone.
    const QString question =
        QStringLiteral("市町村データ(コード:%1)を削除します。\r\nよろしいですか？").arg(entry->code);
    if (TvrMessageBox(question, QString(), MB_YESNO) != IDYES)
        return;
    // A deletion the file refuses leaves the registration in place; its
    // error has been shown and nothing claims success.
    if (!Doc()->DeleteEntry(entry))
        return;
    // The row still holds the address of the destroyed record, so it is removed before anything
    // reads row data again.
    m_list->DeleteItem(row);
    // The selection stays at the same position, or moves up when the last row went: of three rows,
    // deleting row 2 selects row 1. Deleting the only row gives -1 and selects nothing.
    const int next = std::min(row, m_list->GetItemCount() - 1);
    if (next >= 0)
        m_list->SelectRow(next);
    TvrMessageBox(QStringLiteral("削除しました。"), QString(), MB_OK);
}

// ---- Printing ----

namespace {

// Rows of the list on one page under the caption and the column heads.
int printRowsPerPage(const CPrintDCEX &dc)
{
    const PrintSettingsBlock &m = dc.settings();
    // Margins are multiplied by 10 to bring them to the page's 0.1 mm.
    const int height = dc.PaperHeight() - (m.marginTop + m.marginBottom) * 10;
    // One row is given up for the column heads. A usable height of 2570 gives (2570 - 150) / 60 =
    // 40, less one is 39. The lower bound of 1 keeps PrintPageCount from dividing by zero.
    return std::max(1, (height - kPrintCaptionHeight) / kPrintRowHeight - 1);
}

} // namespace

int CTVRSZeiShiTyouSonView::PrintPageCount() const
{
    const int rows = m_list ? m_list->GetItemCount() : 0;
    const int per = printRowsPerPage(Doc()->printContext());
    // Rounds up: 40 rows at 39 a page make 78 / 39 = 2 pages. An empty list still gives one page,
    // with the caption and heads alone.
    return std::max(1, (rows + per - 1) / per);
}

void CTVRSZeiShiTyouSonView::DrawPrintPage(QPainter &painter, int page)
{
    CPrintDCEX &dc = Doc()->printContext();
    const PrintSettingsBlock &m = dc.settings();
    const int width = dc.PaperWidth() - (m.marginLeft + m.marginRight) * 10;
    // Columns 1-8 across the page, each by the longest text it takes.
    static constexpr int kWeights[9] = {0, 60, 80, 110, 150, 270, 240, 320, 130};
    int total = 0;
    for (int c = 1; c < 9; ++c)
        total += kWeights[c];
    // x[c] is the left edge of column c and x[c + 1] its right edge. The weights add up to 1360,
    // so at a width of 1700 column 1 gets 60 * 1700 / 1360 = 75. Column 8 takes what is left, so
    // the loss from integer division does not leave a gap at the right edge.
    int x[10] = {0};
    for (int c = 1; c < 9; ++c)
        x[c + 1] = x[c] + (c == 8 ? width - x[c] : kWeights[c] * width / total);
    painter.save();
    painter.setPen(QPen(Qt::black, 2));
    dc.DrawTextFit(QStringLiteral("償却資産申告市町村"), DT_CENTER | DT_VCENTER | DT_SINGLELINE, kPrintFace, 14,
                   QRect(0, 0, width, kPrintCaptionHeight - 30));
    const int per = printRowsPerPage(dc);
    const int first = (page - 1) * per;
    // With 40 rows at 39 a page, page 2 starts at row 39 and has one row. The clamp gives 0 for an
    // empty list or a page past the end.
    const int rows = std::clamp(m_list->GetItemCount() - first, 0, per);
    auto cell = [&](int c, int line) {
        const int top = kPrintCaptionHeight + line * kPrintRowHeight;
        return QRect(x[c], top, x[c + 1] - x[c], kPrintRowHeight);
    };
    for (int line = 0; line <= rows; ++line) {
        for (int c = 1; c < 9; ++c) {
            const QRect r = cell(c, line);
            painter.drawRect(r);
            const QString text = line == 0 ? QString::fromUtf8(kColumns[c].caption)
                                           : m_list->GetItemText(first + line - 1, c);
            const unsigned align = line == 0 ? DT_CENTER : kColumns[c].format == CTVRSZeiListCtrl::FormatRight ? DT_RIGHT : DT_LEFT;
            dc.DrawTextFit(text, align | DT_VCENTER | DT_SINGLELINE, kPrintFace, 9, r.adjusted(10, 0, -10, 0));
        }
    }
    painter.restore();
}

void CTVRSZeiShiTyouSonView::OnPrint()
{
    // Qt stacks override cursors, so the restore below has to match this call.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PrintPages(Doc()->printContext(), QStringLiteral("市町村登録"), PrintPageCount(),
               [this](QPainter &p, int page) { DrawPrintPage(p, page); });
    QApplication::restoreOverrideCursor();
}

void CTVRSZeiShiTyouSonView::OnPrintPreview()
{
    CTVRBaseFrm *frm = GetParentFrame();
    if (!frm)
        return;
    // The page count is passed as a function, not a number, so it is worked out from the rows at
    // the time it is asked for.
    auto *preview = new CPreviewViewExORG(
        Doc()->printContext(), [this] { return PrintPageCount(); },
        [this](QPainter &p, int page) { DrawPrintPage(p, page); });
    preview->setObjectName(QStringLiteral("ShiTyouSonPreview"));
    ShowPreviewInFrame(frm, preview);
    preview->show();
    preview->setFocus();
}

// ---- Frame ----

CTVRSZeiShiTyouSonFrm::CTVRSZeiShiTyouSonFrm(QWidget *parent) : CTVRBaseFrm(parent) {}

CTVRSZeiShiTyouSonFrm::~CTVRSZeiShiTyouSonFrm() = default;

CTVRSZeiShiTyouSonFrm *CTVRSZeiShiTyouSonFrm::CreateScreen()
{
    CTVRSZeiShiTyouSonDoc *doc = nullptr;
    CTVRSZeiShiTyouSonView *view = nullptr;
    // doc and view are filled in by this call and are used only once the frame is known to exist.
    auto *frm = NewScreenFrame<CTVRSZeiShiTyouSonFrm>(doc, view);
    if (!frm)
        return nullptr;
    // Create reads the rows from the document, so it can run only after the document is in place.
    if (!view->Create()) {
        delete frm;
        return nullptr;
    }
    // Ctrl+P prints the list at once.
    auto *print = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), frm);
    // Limits the shortcut to when the focus is in this frame or a child of it, so other open
    // screens do not react.
    print->setContext(Qt::WidgetWithChildrenShortcut);
    connect(print, &QShortcut::activated, frm, [frm] { frm->SendCommand(kCmdPrint); });
    frm->UpdateFunctionKeys();
    return frm;
}

CTVRSZeiShiTyouSonDoc *CTVRSZeiShiTyouSonFrm::Doc() const
{
    return static_cast<CTVRSZeiShiTyouSonDoc *>(document());
}

CTVRSZeiShiTyouSonView *CTVRSZeiShiTyouSonFrm::View() const
{
    return static_cast<CTVRSZeiShiTyouSonView *>(view());
}

void CTVRSZeiShiTyouSonFrm::UpdateFunctionKeys()
{
    CFunctionBar *bar = functionBar();
    if (!bar)
        return;
    // The position in the array is the key's index on the bar; -1 marks a key without a command,
    // which IsCommandEnabled reports as disabled.
    const int keys[12] = {kCmdHelp, -1, kCmdNew, -1, kCmdDelete, -1, -1, kCmdEdit, -1, -1, -1, kCmdClose};
    for (int k = 0; k < 12; ++k)
        bar->SetKeyCommand(k, keys[k]);
    bar->UpdateKeyStates();
}

bool CTVRSZeiShiTyouSonFrm::IsCommandEnabled(int command) const
{
    switch (command) {
    case -1:
        return false;
    case kCmdDelete:
    case kCmdEdit:
        // With no view or no selected row there is no record to act on.
        return View() && View()->SelectedRow() >= 0;
    default:
        return true;
    }
}

bool CTVRSZeiShiTyouSonFrm::OnCommand(int command)
{
    CTVRSZeiShiTyouSonView *v = View();
    switch (command) {
    case kCmdHelp:
    case kCmdUnused:
        // Returning true counts the command as handled, so these two do nothing and do not reach
        // the base class.
        return true;
    case kCmdNew:
        v->OpenEntry(-1);
        return true;
    case kCmdDelete:
        // Checked again here because a command need not come from a key whose state is up to date.
        if (IsCommandEnabled(kCmdDelete))
            v->DeleteSelected();
        return true;
    case kCmdEdit:
        if (v->SelectedRow() >= 0)
            v->OpenEntry(v->SelectedRow());
        return true;
    case kCmdPrint:
        v->OnPrint();
        return true;
    case kCmdPreview:
        v->OnPrintPreview();
        return true;
    default:
        return CTVRBaseFrm::OnCommand(command);
    }
}
