// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgerscreens/TVRZandakakakunin.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "printing/PrintHelpers.h"
#include "framework/HelpLinks.h"
#include "assets/BaseSettingData.h"
#include "controls/SelHeaderCtrl.h"
#include "controls/UiScale.h"
#include "controls/WaitDialog.h"
#include "framework/FunctionBar.h"
#include "framework/ScreenFactory.h"
#include "printing/FontFaces.h"
#include "printing/PreviewViewExORG.h"
#include "printing/PrintDCEX.h"
#include "printing/PrintJob.h"
#include "printing/TVROutputBeppyou16PreviewView.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "session/DateHelpers.h"
#include "platform/dao/DaoLoadCheck.h"
#include "session/TVRDatabase.h"

namespace {

// Shows the period-end balance check as a grid, a preview and a printout, for corporations in ten
// columns and for sole proprietors in four. The document loads the assets, attributes, settings
// and journal data. The view then turns them into one row list, which the grid, the preview and
// the printer all draw from, so the three agree. The frame routes function-key commands to the
// view, and a small dialog switches the display of zero-amount accounts. The document has to be
// loaded before the view's initial update, and the paper has to be set before page counts or page
// drawing are asked for.
constexpr int kCmdHelp = 57670, kCmdPreview = 57609, kCmdSetup = 57606, kCmdPrint = 57607;
constexpr int kCmdOptions = 35002, kCmdDisplay = 32906, kCmdClose = 32836;
const QString kTitle = QStringLiteral("期末残高確認表");

// Column 0 carries the account names and has no title. DrawPage also reads entries 7 to 9 by index
// for its own heading, so moving an entry here changes the printout as well as the grid.
const QStringList kCorporateHeads{QString(),
                                  QStringLiteral("別表１６（１）"),
                                  QStringLiteral("別表１６（２）"),
                                  QStringLiteral("別表１６（４）"),
                                  QStringLiteral("別表１６（６）"),
                                  QStringLiteral("別表１６（８）"),
                                  QStringLiteral("その他"),
                                  QStringLiteral("合計"),
                                  QStringLiteral("試算表期末残高"),
                                  QStringLiteral("差異")};
const QStringList kProprietorHeads{QString(), QStringLiteral("減価償却期末帳簿価額"), QStringLiteral("試算表期末残高"),
                                   QStringLiteral("差異")};

bool isCorporation()
{
    return !AppData().m_companyInfo.isKojin();
}

} // namespace

// ---------------------------------------------------------------- document

bool CTVRZandakakakuninDoc::OnNewDocument()
{
    // A refused paper ends the opening here with false, before any data is loaded.
    printContext().SetReportNo(kReportNo);
    if (!printContext().SetPaper(9, 1))
        return false;
    m_assets.RemoveAll();
    m_assets.SetTableName(CSisanDataList::kTableSisan);
    // Built ahead of the loads and asked only after the last one, so its answer covers them
    // together and becomes the result of opening the document.
    DaoScreenLoad screenLoad(CompanyFileName(QString()));
    m_assets.Load();
    m_attributes.Load(nullptr);
    m_settei.Load();
    m_siwake.Load(AppData().m_strDataPath);
    return screenLoad.TellScreen(QStringLiteral("期末残高確認表"));
}

// ---------------------------------------------------------------- list

CTVRZandakaKakuninCtrl::CTVRZandakaKakuninCtrl(QWidget *parent) : QTableWidget(parent)
{
    setObjectName(QStringLiteral("1000"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::StrongFocus);
    verticalHeader()->hide();
    setShowGrid(true);
    setStyleSheet(QStringLiteral("QTableWidget { gridline-color: rgb(224,224,224); }"));
    setFont(ScaledControlFont(14));
    auto *header = new CSelHeaderCtrl(this);
    header->m_clrBack = 0xC3CFDA;    // RGB(218, 207, 195) as 0x00BBGGRR
    header->m_clrCaption = 0x5E5C57; // RGB(87, 92, 94)
    header->m_clrGrid = 0xFFFFFF;
    header->m_headerFont = ScaledControlFont(12);
    header->m_nRowHeight = ScaleY(22);
    header->m_bSecondRow = true;
    // The colours, font, row height and second-row flag are set before the header is attached to
    // the table. SetColumns later finds this same header through horizontalHeader().
    header->SubclassHeader(this);
    verticalHeader()->setDefaultSectionSize(ScaleY(22));
}

// Sets count, titles and widths for one of the two layouts. Before scaling, a corporation gets 200
// + 9 x 120 = 1280 and a sole proprietor 250 + 3 x 200 = 850. It has to run before SetRows, which
// drops cells beyond the current column count.
void CTVRZandakaKakuninCtrl::SetColumns(bool corporation)
{
    const QStringList &heads = corporation ? kCorporateHeads : kProprietorHeads;
    setColumnCount(int(heads.size()));
    setHorizontalHeaderLabels(heads);
    for (int c = 0; c < columnCount(); ++c)
        setColumnWidth(c, ScaleX(c == 0 ? (corporation ? 200 : 250) : (corporation ? 120 : 200)));
    // Only the corporate layout has a group title, laid over columns 1 to 6. The cast gives null
    // for a header of another class, and the title is then left out.
    if (auto *h = qobject_cast<CSelHeaderCtrl *>(horizontalHeader()); h && corporation)
        h->SetCellText(1, 6, QStringLiteral("減価償却期末帳簿価額"));
}

void CTVRZandakaKakuninCtrl::SetRows(const std::vector<kakunin::Row> &rows, bool corporation)
{
    // Removes the old cells but keeps the column titles that SetColumns put in place.
    clearContents();
    setRowCount(int(rows.size()));
    QFont bold = font();
    bold.setBold(true);
    for (int r = 0; r < int(rows.size()); ++r) {
        const QStringList cells = kakunin::CellTexts(rows[size_t(r)], corporation);
        const QColor back = r % 2 ? QColor(255, 251, 248) : QColor(253, 246, 239);
        for (int c = 0; c < int(cells.size()) && c < columnCount(); ++c) {
            // Amounts are right-aligned, and the trailing space keeps them off the grid line. The
            // table takes ownership of each item in setItem.
            auto *item = new QTableWidgetItem(c == 0 ? cells[c] : cells[c] + QStringLiteral(" "));
            item->setTextAlignment(Qt::AlignVCenter | (c == 0 ? Qt::AlignLeft : Qt::AlignRight));
            item->setBackground(back);
            // The row kind travels with the cells, so RowKind can answer from column 0 without
            // access to the row list.
            item->setData(Qt::UserRole, rows[size_t(r)].kind);
            if (c == 0 && rows[size_t(r)].kind != kakunin::Account)
                item->setFont(bold);
            setItem(r, c, item);
        }
    }
}

// Gives -1 for a row that does not exist or has no cell in column 0, since item() returns null
// there.
int CTVRZandakaKakuninCtrl::RowKind(int row) const
{
    const QTableWidgetItem *i = item(row, 0);
    return i ? i->data(Qt::UserRole).toInt() : -1;
}

// ---------------------------------------------------------------- view

CTVRZandakakakuninView::CTVRZandakakakuninView(QWidget *parent) : CMFormView(parent)
{
    m_list = new CTVRZandakaKakuninCtrl(this);
}

// The cast is unchecked: the view must be paired with a document of this class, as
// CreateZandakakakuninScreen does.
CTVRZandakakakuninDoc *CTVRZandakakakuninView::GetDocument() const
{
    return static_cast<CTVRZandakakakuninDoc *>(CTVRBaseView::GetDocument());
}

void CTVRZandakakakuninView::resizeEvent(QResizeEvent *e)
{
    CMFormView::resizeEvent(e);
    m_list->setGeometry(rect());
}

// The company kind is read once and kept, because the columns, the rows and the paper setup all
// depend on it. Columns come before rows, as SetRows limits itself to the columns present.
void CTVRZandakakakuninView::OnInitialUpdate()
{
    m_corporation = isCorporation();
    GetDocument()->printContext().SetPaper(9, 1);
    m_list->SetColumns(m_corporation);
    FillList();
    applyOrientation();
}

void CTVRZandakakakuninView::applyOrientation()
{
    InitPrinterPaperSize(&GetDocument()->printContext(), m_corporation);
}

// Rebuilds the rows from the document and the application data and keeps them in m_rows, which
// paging and printing use afterwards. The wait dialog is local and disappears when the method
// returns.
void CTVRZandakakakuninView::FillList()
{
    CTVRZandakakakuninDoc *doc = GetDocument();
    CWaitDialog wait(this);
    wait.SetDlgItemText(3434, QStringLiteral("集計中です"));
    wait.show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    kakunin::Inputs in;
    in.corporation = m_corporation;
    // Exactly 1 means zero-amount accounts are shown; any other stored value counts as off.
    in.showZero = doc->m_settei.Get(CKakusyuSetteiData::Slot::KakuninZeroDsp) == 1;
    // The inputs hold pointers, not copies, so the document and the application data must outlive
    // the BuildRows call.
    in.assets = &doc->m_assets;
    in.attributes = &doc->m_attributes;
    in.kanjou = &AppData().kanjouMas();
    in.siwake = &doc->m_siwake;
    in.trial = kakunin::TrialBalanceClosings(AppData().kihonSettei().Ikkatsusyoukyaku == 0);
    m_rows = kakunin::BuildRows(in);
    m_list->SetRows(m_rows, m_corporation);
    // Override cursors stack in Qt, so each set needs its own restore; a return added between the
    // two would leave the wait cursor on.
    QApplication::restoreOverrideCursor();
}

void CTVRZandakakakuninView::OnDisplaySettings()
{
    CTVRZandakakakuninDoc *doc = GetDocument();
    // Reduced to 0 or 1 so that it can be compared directly with the dialog's answer.
    const int old = doc->m_settei.Get(CKakusyuSetteiData::Slot::KakuninZeroDsp) == 1 ? 1 : 0;
    CCfPrintSetteiDialog dlg(old, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The setting must be stored before FillList runs, because FillList reads it back from the
    // document. Accepting saves even an unchanged choice, but the rows are rebuilt only when it
    // differs.
    doc->m_settei.Set(CKakusyuSetteiData::Slot::KakuninZeroDsp, dlg.showZero());
    doc->m_settei.Save();
    if (dlg.showZero() != old)
        FillList();
}

int CTVRZandakakakuninView::RowsPerPage() const
{
    const CPrintDCEX &dc = GetDocument()->printContext();
    const PrintSettingsBlock &s = dc.settings();
    // Paper sizes are in 0.1 mm and margins in mm, hence the factor 10.
    const int body = dc.PaperHeight() - (s.marginTop + s.marginBottom) * 10;
    // 90 is the row height DrawPage uses, so the two must change together. The lower limit of 1
    // also protects PageCount from dividing by zero.
    return std::max(1, body / 90 - 1);
}

int CTVRZandakakakuninView::PageCount() const
{
    const int per = RowsPerPage();
    // Rounds up: 41 rows at 20 per page give (41 + 19) / 20 = 3 pages. An empty list still gives
    // one page, which carries the title and the headings.
    return std::max(1, (int(m_rows.size()) + per - 1) / per);
}

// Draws one page, numbered from 1, with its origin at the top left inside the margins and all
// measures in 0.1 mm. It reads m_rows as FillList left it and calculates nothing anew.
void CTVRZandakakakuninView::DrawPage(QPainter &dc, int page)
{
    CPrintDCEX &pdc = GetDocument()->printContext();
    const PrintSettingsBlock &s = pdc.settings();
    const int width = pdc.PaperWidth() - (s.marginLeft + s.marginRight) * 10;
    const QString face =
        AppData().m_strFontFace.isEmpty() ? QStringLiteral("ＭＳ 明朝") : AppData().m_strFontFace;
    // Points in 0.1 mm: a character height of points / 72 inch.
    auto font = [&](double points, bool bold) {
        // 10 points become 10 x 254 / 72 = 35.3, rounded to 35 units, and 15 points become 53.
        return MakePrintFont(face, std::max(1, int(std::lround(points * 254.0 / 72.0))), bold ? 700 : 400, false);
    };
    dc.save();
    dc.setPen(Qt::black);
    dc.setFont(font(15, false));
    dc.drawText(QRect(0, 20, width, 70), Qt::AlignCenter, kTitle);
    const int end = AppData().m_companyInfo.periodEnd;
    dc.setFont(font(10, false));
    dc.drawText(QRect(0, 90, width, 40), Qt::AlignCenter,
                FormatDate(end, AppData().m_companyInfo.westernCalendar != 0) + QStringLiteral("現在"));
    dc.drawText(QRect(0, 120, width, 40), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("単位円"));

    const int cols = m_corporation ? 10 : 4;
    // Holds the left edge of each column plus one closing edge, so a cell's width is the
    // difference of two entries. At a width of 1900 a corporate column is 190; for a sole
    // proprietor the first is 522 and the others 446, because integer division drops the fraction.
    std::vector<int> x(size_t(cols) + 1, 0);
    for (int c = 0; c < cols; ++c)
        x[size_t(c) + 1] = x[size_t(c)] + (m_corporation ? width / 10 : (c == 0 ? width * 275 / 1000 : width * 235 / 1000));
    int y = 250;
    constexpr int kRow = 90;
    // Draws a framed box from column c0 through c1 inclusive, with the text inset 15 units on both
    // sides.
    auto cell = [&](int c0, int c1, int top, int height, const QString &text, int align) {
        const QRect rc(x[size_t(c0)], top, x[size_t(c1) + 1] - x[size_t(c0)], height);
        dc.drawRect(rc);
        dc.drawText(rc.adjusted(15, 0, -15, 0), align | Qt::AlignVCenter, text);
    };
    dc.setFont(font(10, false));
    if (m_corporation) {
        // The corporate heading is two rows high: the name column and columns 7 to 9 take both,
        // while the group title lies over six separate headings. Data rows therefore start at 250
        // + 180 = 430, against 340 for a sole proprietor.
        cell(0, 0, y, 2 * kRow, QString(), Qt::AlignHCenter);
        cell(1, 6, y, kRow, QStringLiteral("減価償却期末帳簿価額"), Qt::AlignHCenter);
        const QStringList second{QStringLiteral("別表１６(１)"), QStringLiteral("別表１６(２)"),
                                 QStringLiteral("別表１６(４)"), QStringLiteral("別表１６(６)"),
                                 QStringLiteral("別表１６(８)"), QStringLiteral("その他")};
        for (int c = 0; c < 6; ++c)
            cell(c + 1, c + 1, y + kRow, kRow, second[c], Qt::AlignHCenter);
        for (int c = 7; c < 10; ++c)
            cell(c, c, y, 2 * kRow, kCorporateHeads[c], Qt::AlignHCenter);
        y += 2 * kRow;
    } else {
        const QStringList heads{QString(), QStringLiteral("償却システム期末帳簿価額"), QStringLiteral("試算表期末残高"),
                                QStringLiteral("差異")};
        for (int c = 0; c < 4; ++c)
            cell(c, c, y, kRow, heads[c], Qt::AlignHCenter);
        y += kRow;
    }
    const int per = RowsPerPage();
    // Page 1 starts at row 0; with 20 rows per page, page 2 starts at row 20. The loop also stops
    // at the end of the list, so the last page may be short.
    const int first = (page - 1) * per;
    for (int r = first; r < first + per && r < int(m_rows.size()); ++r) {
        const QStringList texts = kakunin::CellTexts(m_rows[size_t(r)], m_corporation);
        for (int c = 0; c < cols; ++c) {
            dc.setFont(font(10, c == 0 && m_rows[size_t(r)].kind > 0));
            // value(c) gives an empty text when the row has fewer texts than columns, so the frame
            // is still drawn.
            cell(c, c, y, kRow, texts.value(c), c == 0 ? Qt::AlignLeft : Qt::AlignRight);
        }
        y += kRow;
    }
    dc.restore();
}

QSize CTVRZandakakakuninView::PreviewPageSize()
{
    const CPrintDCEX &dc = GetDocument()->printContext();
    return QSize(dc.PaperWidth(), dc.PaperHeight());
}

void CTVRZandakakakuninView::DrawPreviewPage(QPainter &painter, int page)
{
    const CPrintDCEX &dc = GetDocument()->printContext();
    const PrintSettingsBlock &s = dc.settings();
    // The whole sheet is painted white before the origin moves, so the margins are covered too.
    // The shift then puts DrawPage's origin inside them: a 15 mm margin moves it by 150.
    painter.fillRect(QRect(QPoint(0, 0), PreviewPageSize()), Qt::white);
    painter.save();
    painter.translate(s.marginLeft * 10, s.marginTop * 10);
    DrawPage(painter, page);
    painter.restore();
}

void CTVRZandakakakuninView::OnPrintPreview()
{
    // The paper setup is renewed first, because the preview's page size and page count are taken
    // from the print context.
    applyOrientation();
    CTVRBaseFrm *frm = GetParentFrame();
    if (!frm)
        return;
    auto *preview = new CTVROutputBeppyou16PreviewView(this);
    ShowPreviewInFrame(frm, preview);
    preview->show();
    preview->setFocus();
}

void CTVRZandakakakuninView::OnPrint()
{
    applyOrientation();
    CPrintDCEX &dc = GetDocument()->printContext();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The page count is fixed before printing starts, and the callback draws one page per call.
    // The white fill has to come before the page and its header and footer, or it would paint over
    // them.
    PrintPages(dc, kTitle, PageCount(), [this, &dc](QPainter &painter, int page) {
        dc.PrepareDC(&painter, false);
        painter.fillRect(painter.window(), Qt::white);
        DrawPage(painter, page);
        dc.PrintHeaderFooter(page);
    });
    QApplication::restoreOverrideCursor();
}

void CTVRZandakakakuninView::OnPrinterSetup()
{
    applyOrientation();
    CPrintDCEX &dc = GetDocument()->printContext();
    dc.PrinterSetup(1);
    // Passes the requested paper and orientation back to SetPaper whatever the setup call did, as
    // its result is not looked at.
    dc.SetPaper(dc.RequestedPaper(), dc.RequestedOrientation());
}

void CTVRZandakakakuninView::OnPrintOptions()
{
    CPrintDCEX &dc = GetDocument()->printContext();
    dc.PrintOptions(0);
    dc.SetPaper(dc.RequestedPaper(), dc.RequestedOrientation());
}

// ---------------------------------------------------------------- frame

CTVRZandakakakuninFrm::CTVRZandakakakuninFrm(QWidget *parent) : CTVRBaseFrm(parent)
{
    setWindowTitle(QStringLiteral("残高確認表"));
}

void CTVRZandakakakuninFrm::UpdateFunctionKeys()
{
    CFunctionBar *bar = functionBar();
    if (!bar)
        return;
    // One entry per function key, the first at index 0, with -1 where the screen assigns no
    // command. Preview, setup, print, options and display are handled in OnCommand below; help and
    // close go on to the base frame.
    static constexpr int kKeys[12] = {kCmdHelp, kCmdPreview, kCmdSetup, kCmdPrint, -1,          -1,
                                      -1,       -1,          kCmdOptions, kCmdDisplay, -1, kCmdClose};
    for (int k = 0; k < 12; ++k)
        bar->SetKeyCommand(k, kKeys[k]);
}

// Null when the frame's current view is of another class; OnCommand then leaves every command to
// the base frame.
CTVRZandakakakuninView *CTVRZandakakakuninFrm::kakuninView() const
{
    return qobject_cast<CTVRZandakakakuninView *>(view());
}

bool CTVRZandakakakuninFrm::OnCommand(int command)
{
    CTVRZandakakakuninView *v = kakuninView();
    if (!v)
        return CTVRBaseFrm::OnCommand(command);
    switch (command) {
    case kCmdPreview: v->OnPrintPreview(); return true;
    case kCmdPrint: v->OnPrint(); return true;
    case kCmdSetup: v->OnPrinterSetup(); return true;
    case kCmdOptions: v->OnPrintOptions(); return true;
    case kCmdDisplay: v->OnDisplaySettings(); return true;
    default: return CTVRBaseFrm::OnCommand(command);
    }
}

// ---------------------------------------------------------------- dialog

CCfPrintSetteiDialog::CCfPrintSetteiDialog(int showZero, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("529"));
    setWindowTitle(QStringLiteral("表示設定"));
    auto *layout = new QVBoxLayout(this);
    m_check = new QCheckBox(QStringLiteral("金額が０の科目を表示"));
    m_check->setObjectName(QStringLiteral("1175"));
    // Only 1 ticks the box, matching the 0 or 1 that showZero() returns.
    m_check->setChecked(showZero == 1);
    // The check box is created without a parent; adding it to the dialog's layout makes the dialog
    // its owner.
    layout->addWidget(m_check);
    auto *buttons = new QDialogButtonBox;
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("2"));
    buttons->addButton(QStringLiteral("ﾍﾙﾌﾟ"), QDialogButtonBox::HelpRole)->setObjectName(QStringLiteral("57670"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // ﾍﾙﾌﾟ and F1 open the dialog's help topic.
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] { OpenHelpTopic(11820); });
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [] { OpenHelpTopic(11820); });
    layout->addWidget(buttons);
}

// Reads the box itself, so the caller must ask while the dialog object still exists, as
// OnDisplaySettings does after exec().
int CCfPrintSetteiDialog::showZero() const
{
    return m_check->isChecked() ? 1 : 0;
}

CTVRBaseFrm *CreateZandakakakuninScreen()
{
    CTVRZandakakakuninDoc *doc = nullptr;
    CTVRZandakakakuninView *view = nullptr;
    auto *frm = NewScreenFrame<CTVRZandakakakuninFrm>(doc, view);
    // Without a frame the view pointer cannot be relied on, so null goes back to the caller before
    // the view is touched.
    if (!frm)
        return nullptr;
    // Runs once the frame, document and view exist, since it reads the document to fill the grid.
    view->OnInitialUpdate();
    return frm;
}
