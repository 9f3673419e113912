// SPDX-License-Identifier: GPL-3.0-or-later
#include "assetlist/TVRSisanPropertyView.h"
#include "framework/OutputFolders.h"

#include <algorithm>
#include <optional>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaObject>
#include <QPainter>

#include "assetlist/SisanListColumns.h"
#include "assetlist/SisanListCsv.h"
#include "assetlist/SisanListPrintout.h"
#include "assetlist/TVRSisanPropertyDoc.h"
#include "assetlist/TVRSisanPropertyListCtrl.h"
#include "assetscreens/TeiritsuCnv.h"
#include "controls/AssetListColumns.h"
#include "controls/MComboBox.h"
#include "controls/ScaledFont.h"
#include "controls/TVRButton.h"
#include "framework/DialogUnits.h"
#include "framework/TVRBaseFrm.h"
#include "platform/dao/DaoLoadCheck.h"
#include "platform/file/SafeFile.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"
#include "printing/PrintDCEX.h"
#include "session/AppData.h"
#include "taxreturn/SZeiRecords.h"
#include "taxreturn/SZeiShiTyouSonTexts.h"
#include "session/DateHelpers.h"
#include "session/FilePasswordData.h"

namespace {

// Runs the asset list screen: the column choice, two rows of filter boxes and the list, whose rows
// also feed the printout and the CSV file. Rows point at assets of the document's current list, so
// a reread of the register is followed by RebuildList. SetupColumns comes before RefreshList,
// because row texts follow m_columnMap. RefreshList keeps rows already listed and adds to them;
// RebuildList starts from an empty list. The CSV export passes through ReadForOutput first, which
// settles whether the file's figures or the unsaved ones on the screen are written.
constexpr int kWmSisanListConvert = 0x8022;
const QString kFace = QStringLiteral("ＭＳ Ｐゴシック");
const QColor kScreenBack(236, 233, 216);

// The last six keys typed in the view (one asset list exists at a time).
QString g_strTypedKeys;

std::function<QString(const QString &)> &csvPathChooser()
{
    static std::function<QString(const QString &)> chooser;
    return chooser;
}

// The four numbers are the edges of the box before scaling, not a position and a size.
struct BoxDef {
    int id;
    const char16_t *text;
    int left, top, right, bottom;
};
const BoxDef kBoxes[8] = {
    {1300, u"全資産", 8, 28, 68, 48},          {1301, u"有形固定資産", 86, 28, 180, 48},
    {1302, u"無形固定資産", 186, 28, 280, 48}, {1303, u"繰延資産", 310, 28, 380, 48},
    {1400, u"全資産", 8, 52, 68, 72},          {1401, u"当期取得資産", 86, 52, 180, 72},
    {1402, u"前期以前取得資産", 186, 52, 304, 72}, {1403, u"当期除売却資産", 310, 52, 438, 72},
};

// The tens digit is the row of boxes and the ones digit the place in it: 12 gives 1 * 4 + 2 = 6,
// while 4 or 20 gives -1.
int boxSlot(int index)
{
    const int row = index / 10, pos = index % 10;
    return row >= 0 && row <= 1 && pos >= 0 && pos <= 3 ? row * 4 + pos : -1;
}

QRect scaled(int l, int t, int r, int b)
{
    return ScaleRect(l, t, r, b);
}

} // namespace

CTVRSisanPropertyView::CTVRSisanPropertyView(QWidget *parent) : CTVRBaseView(parent)
{
    setObjectName(QStringLiteral("TVRSisanPropertyView"));
}

CTVRSisanPropertyView::~CTVRSisanPropertyView()
{
    // The list still exists here, as Qt deletes child widgets only in the base destructor.
    SaveColumnWidths();
}

CTVRSisanPropertyDoc *CTVRSisanPropertyView::Doc() const
{
    return static_cast<CTVRSisanPropertyDoc *>(GetDocument());
}

void CTVRSisanPropertyView::SetCsvPathChooser(std::function<QString(const QString &)> chooser)
{
    csvPathChooser() = std::move(chooser);
}

bool CTVRSisanPropertyView::Create()
{
    CreateScaledFont(30, 400, kFace, 10, false, &m_fontRow);
    CreateScaledFont(12, 400, kFace, 8, false, &m_fontText);
    CProfile profile;

    m_comboColumns = new CMComboBox(this);
    m_comboColumns->setObjectName(QStringLiteral("1000"));
    m_comboColumns->addItems({QStringLiteral("選択項目"), QStringLiteral("全項目")});
    // A stored value outside the two entries is brought back into range, 5 to 1 for instance. This
    // runs before the connection below, so restoring the choice does not rebuild the list.
    m_comboColumns->setCurrentIndex(std::clamp(profile.GetProfileInt(kProfileWindowSection, QStringLiteral("TVRSisanPropertyView_DisplayCB"), 1), 0, 1));
    m_comboColumns->setFont(m_fontText);
    // The choice itself changes nothing; choosing rebuilds the list.
    connect(m_comboColumns, &QComboBox::currentIndexChanged, this, [this] {
        // SetupColumns empties the list, so RefreshList then makes the texts of the rows for the
        // new columns.
        SetupColumns();
        RefreshList();
    });

    for (int i = 0; i < 8; ++i) {
        auto *box = new CTVRButton(this);
        box->setObjectName(QString::number(kBoxes[i].id));
        box->setText(QString::fromUtf16(kBoxes[i].text));
        box->setFont(m_fontText);
        m_checks[size_t(i)] = box;
        const int index = (i / 4) * 10 + i % 4;
        connect(box, &QAbstractButton::clicked, this, [this, index] { onFilterClicked(index); });
    }
    // A second loop, because SetFilterCheck reads all eight boxes and they must exist by then. Box
    // 6 has index 12 and box 2 is stored under "02"; without a stored value only the first box of
    // each row is checked. The list is made after this, so SetFilterCheck saves no column widths
    // here.
    for (int i = 0; i < 8; ++i) {
        const int index = (i / 4) * 10 + i % 4;
        const QString key = QStringLiteral("TVRSisanPropertyView_DisplayCheck%1").arg(index, 2, 10, QLatin1Char('0'));
        SetFilterCheck(index, profile.GetProfileString(kProfileWindowSection, key, i % 4 == 0 ? QStringLiteral("1") : QStringLiteral("0")).toInt() != 0);
    }

    m_list = new CTVRSisanPropertyListCtrl(this);
    m_list->setObjectName(QStringLiteral("1500"));
    m_list->SetFonts(m_fontText, m_fontRow);
    // With these filters, keys pressed in the list reach eventFilter before the list can use them
    // for its own search or movement.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    connect(m_list, &CTVRSisanPropertyListCtrl::editRequested, this, [this] {
        // Queued, so that the double click is finished before the command runs, which may change
        // the rows. With the frame as context, the call is dropped if the frame goes first.
        if (CTVRBaseFrm *frm = GetParentFrame())
            QMetaObject::invokeMethod(frm, [frm] { frm->SendCommand(32848); }, Qt::QueuedConnection);
    });
    connect(m_list, &CTVRSisanPropertyListCtrl::selectionMoved, this, [this] {
        if (CTVRBaseFrm *frm = GetParentFrame())
            frm->UpdateFunctionKeys();
    });
    // Split, capital expenditure and recalculation have no key: they are on
    // the list's context menu.
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);
    const std::pair<int, const char16_t *> kMenu[] = {{35003, u"除売却"}, {35004, u"資本的支出"}, {32939, u"再計算"}};
    for (const auto &[id, text] : kMenu) {
        auto *action = new QAction(QString::fromUtf16(text), m_list);
        action->setObjectName(QString::number(id));
        // The id is copied by an initialiser, since C++17 does not let a lambda capture a
        // structured binding by its plain name.
        connect(action, &QAction::triggered, this, [this, id = id] { emit contextCommand(id); });
        m_list->addAction(action);
    }
    auto *convert = new QAction(QStringLiteral("定率法判定シミュレーション"), m_list);
    convert->setObjectName(QString::number(kWmSisanListConvert));
    connect(convert, &QAction::triggered, this, &CTVRSisanPropertyView::PostConvert);
    m_list->addAction(convert);

    const CTavroAppData &app = AppData();
    m_lifeData.m_nFiscalStart = app.m_companyInfo.periodStart;
    m_lifeData.m_nKojin = app.m_companyInfo.isKojin() ? 1 : 0;
    // The life data and the tree are loaded before the first RefreshList, which uses both for the
    // row texts.
    m_lifeData.Load();
    ScsTreeLoad(&m_scsTree);
    layoutControls();
    SetupColumns();
    RefreshList();
    Doc()->TellMethodFamilyChanges(&m_lifeData);
    return true;
}

void CTVRSisanPropertyView::ReloadMunicipalities()
{
    // The list reads them again on every refresh: a failed read is said
    // once, not once per refresh, until a read succeeds again.
    CShiTyouSonList municipalities;
    m_municipalityFailureShown = !municipalities.Load(QString(), !m_municipalityFailureShown);
    // A new map is made instead of changing the old one, so a context made earlier keeps the map
    // it holds.
    m_municipalityTexts =
        std::make_shared<const QHash<int, QString>>(ShiTyouSonColumnTexts(municipalities, &m_scsTree));
}

void CTVRSisanPropertyView::layoutControls()
{
    // A resize may come before Create has made the controls.
    if (!m_list)
        return;
    m_comboColumns->setGeometry(scaled(8, 4, 92, 24));
    for (int i = 0; i < 8; ++i)
        m_checks[size_t(i)]->setGeometry(scaled(kBoxes[i].left, kBoxes[i].top, kBoxes[i].right, kBoxes[i].bottom));
    // The small rectangle gives the list's corner and, through its far edges, its margins. At
    // scale 1, with the rectangle covering 8 to 15 across and 76 to 83 down, a view of 800 by 600
    // gives a list of 784 by 516, leaving 8 pixels at the right and bottom.
    const QRect origin = scaled(8, 76, 16, 84);
    m_list->setGeometry(origin.left(), origin.top(), std::max(0, width() - (origin.right() + 1)),
                        std::max(0, height() - (origin.bottom() + 1)));
}

void CTVRSisanPropertyView::resizeEvent(QResizeEvent *e)
{
    CTVRBaseView::resizeEvent(e);
    layoutControls();
}

void CTVRSisanPropertyView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), kScreenBack);
    p.setFont(m_fontText);
    p.setPen(Qt::black);
    const bool western = AppData().m_companyInfo.westernCalendar != 0;
    auto text = [&](int x, int top, const QString &s) {
        const QRect band = scaled(x, top, x + 400, top + 20);
        p.drawText(band, Qt::AlignLeft | Qt::AlignVCenter, s);
    };
    text(104, 4, QStringLiteral("計算期間"));
    text(158, 4, QStringLiteral("%1 ～ %2").arg(FormatDate(AppData().m_companyInfo.periodStart, western),
                                                FormatDate(AppData().m_companyInfo.periodEnd, western)));
    // The brackets stand around the three boxes to the right of each row's first one.
    text(74, 28, QStringLiteral("("));
    text(388, 28, QStringLiteral(")"));
    text(74, 52, QStringLiteral("("));
    text(446, 52, QStringLiteral(")"));
}

// The lambda holds the map by shared pointer, so a reload during its life does no harm. A code not
// in the map gives an empty text.
SisanListContext CTVRSisanPropertyView::ListContext() const
{
    SisanListContext ctx = SisanListContext::FromSession(&m_lifeData);
    if (m_municipalityTexts)
        ctx.municipality = [texts = m_municipalityTexts](const CSisanData &a) {
            return texts->value(a.GetInt(SF_SHINKOKU_SHITYOUSON));
        };
    return ctx;
}

void CTVRSisanPropertyView::SetupColumns()
{
    if (!m_list)
        return;
    const SisanColumnLayout layout = ReadColumnLayout(AppData().m_companyInfo.isKojin());
    // Position k of the list shows column m_columnMap[k]; titles, alignment, sort kinds and widths
    // are built in that same order.
    m_columnMap = layout.columns;
    QStringList titles;
    std::vector<bool> right;
    std::vector<int> kinds;
    for (int n : m_columnMap) {
        titles << AssetListColumnTitle(n);
        right.push_back(SisanListColumnRightAligned(n));
        kinds.push_back(SisanListColumnSortKind(n));
    }
    m_list->listModel()->setColumns(titles, right);
    m_list->SetSortKinds(kinds);
    // The sections exist only once setColumns has run, so the widths come last.
    for (size_t k = 0; k < layout.widths.size(); ++k)
        m_list->horizontalHeader()->resizeSection(int(k), layout.widths[k]);
}

// Each width is paired with its column number, because the position of a column depends on the
// layout in use.
void CTVRSisanPropertyView::SaveColumnWidths()
{
    if (!m_list)
        return;
    std::vector<std::pair<int, int>> widths;
    widths.reserve(m_columnMap.size());
    for (size_t k = 0; k < m_columnMap.size(); ++k)
        widths.emplace_back(m_columnMap[k], m_list->horizontalHeader()->sectionSize(int(k)));
    WriteColumnWidths(widths);
}

// The asset must not be null. The stamp is kept with the texts, so that RefreshList can tell later
// whether they are out of date.
void CTVRSisanPropertyView::fillRowTexts(CSisanListModel::Row &row, const SisanListContext &ctx) const
{
    row.texts = SisanShownTexts(*row.asset, m_columnMap, ctx);
    row.stamp = row.asset->GetChangeStamp();
}

// Brings the list up to date without losing the order or the selection of rows that stay. It drops
// rows of vanished assets, renews texts whose stamp differs, then appends assets that pass the
// filter and have no row yet.
void CTVRSisanPropertyView::RefreshList()
{
    CTVRSisanPropertyDoc *doc = Doc();
    if (!m_list || !doc)
        return;
    CSisanDataList &list = doc->CurrentList();
    const std::vector<CSisanData *> assets = AssetsByCode(list);
    CSisanListModel *model = m_list->listModel();
    // Rows of assets that are gone go first, before anything below may
    // show a box (under which the list is painted).
    std::vector<const CSisanData *> present(assets.begin(), assets.end());
    // Sorted by address for the binary search only; assets itself keeps the order in which new
    // rows are added.
    std::sort(present.begin(), present.end());
    // Only addresses are compared, so an asset already freed is not read. A row emptied by
    // ForgetAsset is not found either and goes here, which lets the loop below use each asset
    // without a null check. The indexes come out ascending, as removeRowsAt needs.
    std::vector<int> gone;
    for (int r = 0; r < model->count(); ++r)
        if (!std::binary_search(present.begin(), present.end(), model->row(r).asset))
            gone.push_back(r);
    model->removeRowsAt(gone);
    list.RefreshCheckCodes();
    ReloadMunicipalities();
    // The three boxes give the bits 1, 2 and 4: the first and third together make 5, none makes 0.
    // The row's leading box stands for all of them, 7, whatever the others hold.
    const int classMask = FilterCheck(0) ? 7 : (FilterCheck(1) ? 1 : 0) | (FilterCheck(2) ? 2 : 0) | (FilterCheck(3) ? 4 : 0);
    const int periodMask = FilterCheck(10) ? 7 : (FilterCheck(11) ? 1 : 0) | (FilterCheck(12) ? 2 : 0) | (FilterCheck(13) ? 4 : 0);
    const SisanListContext ctx = ListContext();
    // The rows kept show their assets as they are now: a row whose asset
    // changed since its texts were made (by a dialog, a split, a save of
    // another row) gets them again.
    std::vector<const CSisanData *> shown;
    shown.reserve(size_t(model->count()));
    // Kept rows are not tested against the filter, so an asset edited out of it stays visible
    // until RebuildList.
    for (int r = 0; r < model->count(); ++r) {
        const CSisanListModel::Row &kept = model->row(r);
        shown.push_back(kept.asset);
        if (kept.stamp != kept.asset->GetChangeStamp()) {
            CSisanListModel::Row row;
            row.asset = kept.asset;
            fillRowTexts(row, ctx);
            model->setRow(r, std::move(row));
        }
    }
    std::sort(shown.begin(), shown.end());
    const int fs = ctx.fiscalStart, fe = ctx.fiscalEnd;
    std::vector<CSisanListModel::Row> added;
    // New rows go to the end, even when a header click has sorted the list.
    for (CSisanData *a : assets) {
        if (!PassesListFilter(*a, doc->m_kamokuAttrs, classMask, periodMask, fs, fe))
            continue;
        if (std::binary_search(shown.begin(), shown.end(), a))
            continue; // keeps its row and texts
        CSisanListModel::Row row;
        row.asset = a;
        fillRowTexts(row, ctx);
        added.push_back(std::move(row));
    }
    model->appendRows(std::move(added));
}

// Queued, so the context menu has closed before the dialog opens.
void CTVRSisanPropertyView::PostConvert()
{
    QMetaObject::invokeMethod(this, &CTVRSisanPropertyView::OnSisanListConvert, Qt::QueuedConnection);
}

void CTVRSisanPropertyView::OnSisanListConvert()
{
    if (!AppData().filePassword().CheckMenuRight(35009, RightEdit))
        return;
    // The conversion writes the register from its own reading, and the
    // list reads it again after: figures of 再計算 not saved would go.
    if (Doc()->HasUnsavedFigures()) {
        const int answer = TvrMessageBox(
            QStringLiteral("再計算の結果がまだ保存されていません。変換の後は資産データを読み込み直すため、"
                           "保存されていない再計算の結果は残りません。"
                           "\n\nはい: 再計算の結果を保存してから変換します。"
                           "\nいいえ: 保存せずに変換します（再計算の結果は失われます）。"
                           "\nキャンセル: 変換しません。"),
            QString(), MB_YESNOCANCEL | MB_ICONQUESTION);
        // A save that was asked for and failed stops the conversion too, leaving the unsaved
        // figures on the screen.
        if (answer == IDCANCEL || (answer == IDYES && !Doc()->SaveShownFigures()))
            return;
    }
    CTeiritsuCnvDlg dlg(this);
    dlg.m_pDoc = GetDocument();
    if (dlg.exec() != QDialog::Accepted)
        return;
    Doc()->ReloadAssets();
    RebuildList();
}

// True means the rows can be taken as the file's content. On the front it would rather leave the
// rows alone than read at a bad moment; for output it also tries a file in the Unsettled or
// FailedRead state.
bool CTVRSisanPropertyView::ReadRegisterIfChanged(bool onFront)
{
    CTVRSisanPropertyDoc *doc = Doc();
    if (!doc)
        return false;
    // Unsaved figures are the user's work: they are not read away.
    if (doc->HasUnsavedFigures())
        return !onFront && doc->CompareWithFile() == CTVRSisanPropertyDoc::FileState::AsRead;
    using State = CTVRSisanPropertyDoc::FileState;
    const State state = doc->CompareWithFile();
    switch (state) {
    case State::AsRead:
        return true;
    case State::Unsettled: // on the front: read once the write has ended
        if (onFront)
            return false;
        break;
    case State::FailedRead:
        // On the front: read again once what stopped the read has gone
        // (the lists may have been left empty), but never the same error
        // again: what this read meets is not told.
        if (onFront && !doc->FileOpensForReading(false))
            return false;
        break;
    case State::Changed:
        break;
    }
    // The selection is kept as the asset's code, because the pointer may not outlive the reload.
    // -1 stands for no selection.
    const CSisanData *selected = GetSelectedAsset();
    const int code = selected ? selected->GetInt(SF_SISAN_CODE) : -1;
    bool read = false;
    {
        // The gathering ends with this block, right after the read, and is dropped without being
        // told.
        std::optional<DaoScreenLoad> untold;
        if (onFront && state == State::FailedRead)
            untold.emplace(AppData().companyDbFile());
        read = doc->ReloadAssets();
    }
    // Done after a failed read as well, so that no row stays for an asset the document no longer
    // has.
    RebuildList();
    // SelectAsset updates the function keys itself, so only the other path has to do it.
    if (CSisanData *again = code >= 0 ? doc->CurrentList().FindByCode(code) : nullptr)
        SelectAsset(again);
    else if (CTVRBaseFrm *frm = GetParentFrame())
        frm->UpdateFunctionKeys();
    return read;
}

// Needs a document, which ReadForOutput has checked. A file still as read returns at once and the
// rows keep their order; otherwise they are rebuilt.
bool CTVRSisanPropertyView::readRegisterForOutput(const QString &notDone)
{
    CTVRSisanPropertyDoc *doc = Doc();
    if (doc->CompareWithFile() == CTVRSisanPropertyDoc::FileState::AsRead)
        return true;
    // Each part of the read (the lists, their code tables, the attributes,
    // the municipalities) would say the same refusal of the file on its
    // own; gathered, the first failure is told as the cause, with what the
    // output did not do.
    DaoScreenLoad load(AppData().companyDbFile());
    // A file that does not open for reading stops the output before the
    // lists are dropped: the rows stay as they are shown.
    if (doc->FileOpensForReading() && ReadRegisterIfChanged(false))
        return true;
    // notDone is a clause saying what was not made, put into the sentence at %1.
    const QString lead =
        QStringLiteral("会社のデータを読み込めなかったため、%1。会社のデータはそのままです。").arg(notDone);
    if (load.Tell(lead))
        TvrMessageBox(lead, QString(), MB_OK | MB_ICONWARNING); // a failure that named no cause
    return false;
}

// False means that nothing may be output. When true, figures says what the rows hold: File for the
// register, SavedFirst for figures saved just now, Shown for unsaved ones.
bool CTVRSisanPropertyView::ReadForOutput(const QString &notDone, OutputFigures *figures)
{
    CTVRSisanPropertyDoc *doc = Doc();
    if (!doc)
        return false;
    if (figures)
        *figures = OutputFigures::File;
    if (!doc->HasUnsavedFigures())
        return readRegisterForOutput(notDone);
    const bool changed = doc->CompareWithFile() != CTVRSisanPropertyDoc::FileState::AsRead;
    QString text = QStringLiteral("再計算の結果がまだ保存されていません。");
    if (changed)
        text += QStringLiteral("この画面が読み込んだ後に、ファイル '%1' が変更されています。")
                    .arg(QDir::toNativeSeparators(AppData().companyDbFile()));
    text += QStringLiteral("\n\nはい: 再計算の結果を保存し、保存したファイルの内容を出力します。"
                           "\nいいえ: 保存せずに、画面に表示している内容（保存されていない再計算の結果）を出力します。");
    // This sentence follows the line for "no", as only that answer leaves later changes of the
    // file out.
    if (changed)
        text += QStringLiteral("ファイルのその後の変更は含まれません。");
    text += QStringLiteral("\nキャンセル: 出力しません。");
    switch (TvrMessageBox(text, QString(), MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: {
        bool saved = false;
        {
            // The gathering of the save ends with its block, before readRegisterForOutput starts
            // one of its own.
            DaoScreenLoad save(AppData().companyDbFile());
            saved = doc->SaveShownFigures();
            const QString lead =
                QStringLiteral("再計算の結果を保存できなかったため、%1。会社のデータはそのままです。").arg(notDone);
            if (!saved && save.Tell(lead))
                TvrMessageBox(lead, QString(), MB_OK | MB_ICONWARNING);
        }
        if (!saved)
            return false;
        if (figures)
            *figures = OutputFigures::SavedFirst;
        // The comparison with the file is made again after the save, so a file that does not match
        // is read before the output.
        return readRegisterForOutput(notDone);
    }
    case IDNO:
        if (figures)
            *figures = OutputFigures::Shown;
        return true;
    default:
        return false;
    }
}

// Leaves the list empty until the next RefreshList or RebuildList, so that no row points at an
// asset while the register's lists are replaced.
void CTVRSisanPropertyView::DropRows()
{
    if (m_list)
        m_list->listModel()->clearRows();
}

// The row stays on the screen with its texts; the next RefreshList removes it.
void CTVRSisanPropertyView::ForgetAsset(const CSisanData *asset)
{
    if (m_list)
        m_list->listModel()->forgetAsset(asset);
}

// Filters from the start and returns to the order of AssetsByCode. The selection goes with the
// rows, so a caller who needs it must select again.
void CTVRSisanPropertyView::RebuildList()
{
    if (!m_list)
        return;
    m_list->listModel()->clearRows();
    RefreshList();
    update();
}

int CTVRSisanPropertyView::rowOf(const CSisanData *asset) const
{
    // A null asset must not be searched for: it would match a row whose asset was forgotten.
    if (!m_list || !asset)
        return -1;
    const CSisanListModel *model = m_list->listModel();
    for (int r = 0; r < model->count(); ++r)
        if (model->row(r).asset == asset)
            return r;
    return -1;
}

// Renews one row without testing the filter; an asset that is not listed changes nothing.
void CTVRSisanPropertyView::UpdateAssetRow(CSisanData *asset)
{
    const int r = rowOf(asset);
    if (r < 0)
        return;
    // Comes before ListContext, which takes the map held at that moment.
    ReloadMunicipalities();
    CSisanListModel::Row row;
    row.asset = asset;
    fillRowTexts(row, ListContext());
    m_list->listModel()->setRow(r, std::move(row));
}

void CTVRSisanPropertyView::SelectAsset(CSisanData *asset)
{
    if (!m_list)
        return;
    // Cleared first, so that an asset which is null or not listed leaves nothing selected.
    m_list->clearSelection();
    const int r = rowOf(asset);
    if (r >= 0)
        m_list->SelectRow(r);
    if (CTVRBaseFrm *frm = GetParentFrame())
        frm->UpdateFunctionKeys();
}

// The neighbour is the one shown above, so it follows a header sort. The first row and an asset
// not listed both give null.
CSisanData *CTVRSisanPropertyView::GetPrevAsset(CSisanData *asset) const
{
    const int r = rowOf(asset);
    return r > 0 ? m_list->listModel()->row(r - 1).asset : nullptr;
}

CSisanData *CTVRSisanPropertyView::GetNextAsset(CSisanData *asset) const
{
    const int r = rowOf(asset);
    // The test for r >= 0 matters: for an asset not listed, r + 1 would be 0 and name the first
    // row.
    return r >= 0 && r + 1 < m_list->listModel()->count() ? m_list->listModel()->row(r + 1).asset : nullptr;
}

CSisanData *CTVRSisanPropertyView::GetSelectedAsset() const
{
    const int r = m_list ? m_list->SelectedRow() : -1;
    return r >= 0 ? m_list->listModel()->row(r).asset : nullptr;
}

bool CTVRSisanPropertyView::CanCancelDisposal() const
{
    const CSisanData *a = GetSelectedAsset();
    return a && a->GetInt(SF_GENSYOU_RIYUU) != 0 &&
           !CTVRSisanPropertyDoc::IsEarlierYuushi(*a, AppData().m_companyInfo.periodStart);
}

// An index without a box, or a box not made yet, counts as not checked.
bool CTVRSisanPropertyView::FilterCheck(int index) const
{
    const int slot = boxSlot(index);
    return slot >= 0 && m_checks[size_t(slot)] && m_checks[size_t(slot)]->isChecked();
}

// A state of -1 turns the box over, 0 clears it and any other value checks it.
void CTVRSisanPropertyView::SetFilterCheck(int index, int state)
{
    SaveColumnWidths();
    const int slot = boxSlot(index);
    if (slot < 0)
        return;
    CTVRButton *box = m_checks[size_t(slot)];
    box->setChecked(state == -1 ? !box->isChecked() : state != 0);
    // While a row's first box is checked, its other three are disabled but keep their ticks. With
    // only box 2 ticked beside it, the mask is 7; clearing the first box brings it back to 2.
    for (int row = 0; row < 2; ++row) {
        const bool all = m_checks[size_t(row * 4)]->isChecked();
        for (int pos = 1; pos < 4; ++pos)
            m_checks[size_t(row * 4 + pos)]->setEnabled(!all);
    }
    for (CTVRButton *b : m_checks)
        b->update();
}

void CTVRSisanPropertyView::onFilterClicked(int index)
{
    // The box has already turned; SetFilterCheck keeps its new state and
    // follows it with the row's other boxes.
    SetFilterCheck(index, FilterCheck(index) ? 1 : 0);
    // RefreshList alone would keep rows that no longer pass the filter.
    RebuildList();
}

void CTVRSisanPropertyView::PostInit()
{
    QMetaObject::invokeMethod(this, [this] {
        update();
        SetupColumns();
        RefreshList();
    }, Qt::QueuedConnection);
}

// The asset is only compared by address, and after RefreshList, so one freed in the meantime is
// not read. If the filter hides it, the selection is left alone.
void CTVRSisanPropertyView::PostSelect(CSisanData *asset)
{
    QMetaObject::invokeMethod(this, [this, asset] {
        RefreshList();
        update();
        const int r = rowOf(asset);
        if (r >= 0)
            m_list->SelectRow(r);
    }, Qt::QueuedConnection);
}

// Keeps the last six keys and compares them with two words, so a word is found whatever was typed
// before it: "xhasti" followed by M leaves "hastim". Qt gives letter keys as capitals, hence
// toLower; function keys lie above the accepted range. "wolfry" sets m_bKakoMode with bluish rows,
// "hastim" clears it with the usual colours. True means the key was used up, which happens only on
// the last letter.
bool CTVRSisanPropertyView::OnTypedKey(int qtKey)
{
    if (qtKey < 0x20 || qtKey > 0xFF)
        return false;
    g_strTypedKeys += QChar(qtKey);
    if (g_strTypedKeys.size() > 6)
        g_strTypedKeys = g_strTypedKeys.right(6);
    const QString typed = g_strTypedKeys.toLower();
    CTVRSisanPropertyDoc *doc = Doc();
    if (!doc || (typed != QStringLiteral("hastim") && typed != QStringLiteral("wolfry")))
        return false;
    const bool past = typed == QStringLiteral("wolfry");
    doc->m_bKakoMode = past ? 1 : 0;
    m_list->m_clrOddRow = past ? QColor(248, 251, 255) : QColor(255, 251, 248);
    m_list->m_clrEvenRow = past ? QColor(239, 246, 253) : QColor(253, 246, 239);
    RebuildList();
    m_list->viewport()->update();
    return true;
}

// Function keys are tried first, and a key used here does not reach the list.
bool CTVRSisanPropertyView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (RouteFunctionKey(key->key()))
            return true;
        if (OnTypedKey(key->key()))
            return true;
    }
    return CTVRBaseView::eventFilter(watched, event);
}

void CTVRSisanPropertyView::keyPressEvent(QKeyEvent *e)
{
    if (RouteFunctionKey(e->key()) || OnTypedKey(e->key()))
        return;
    CTVRBaseView::keyPressEvent(e);
}

// In the order on the screen, so the printout and the CSV file follow a header sort.
std::vector<const CSisanData *> CTVRSisanPropertyView::ListedAssets() const
{
    std::vector<const CSisanData *> out;
    if (!m_list)
        return out;
    const CSisanListModel *model = m_list->listModel();
    out.reserve(size_t(model->count()));
    for (int r = 0; r < model->count(); ++r)
        out.push_back(model->row(r).asset);
    return out;
}

// The body height comes from the print context, so the count changes with the paper and
// orientation set there.
int CTVRSisanPropertyView::PrintPageCount() const
{
    return SisanPrintPageCount(int(ListedAssets().size()), SisanPrintBody(Doc()->printContext()).height());
}

void CTVRSisanPropertyView::PrintPage(QPainter &painter, int page, SisanPrintTextCache *texts)
{
    PrintSisanListPage(Doc()->printContext(), painter, page, ListedAssets(), ListContext(), AppData().m_strFontFace,
                       texts);
}

// Titles and m_columnMap run in the same order, both set by SetupColumns.
QByteArray CTVRSisanPropertyView::CsvBytes() const
{
    // From the records themselves, as the printout: never from texts a row
    // may have kept from before a change.
    return BuildSisanListCsv(m_list->listModel()->titles(), ListedAssets(), m_columnMap, ListContext());
}

void CTVRSisanPropertyView::OnCsvExport(QWidget *dialogParent)
{
    const QString defaultName = DefaultSisanCsvFileName(sjis::decode(AppData().m_companyInfo.companyName, 41),
                                                        AppData().m_companyInfo.periodEnd);
    QString path;
    if (csvPathChooser()) {
        path = csvPathChooser()(defaultName);
    } else {
        path = ChooseOutputFile(dialogParent, OutputKind::Csv, QStringLiteral("CSV出力"), defaultName,
                                QStringLiteral("CSV ファイル (*.csv);;すべてのファイル (*)"));
        // "list" becomes "list.csv", while "list.txt" stays as it was typed.
        if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".csv");
    }
    // The name is asked for before anything is read or saved, so cancelling here leaves the
    // register and the rows untouched.
    if (path.isEmpty())
        return;
    // The file as it is now, not as the list last read it; a register that
    // cannot be read is not written half.
    OutputFigures figures = OutputFigures::File;
    if (!ReadForOutput(QStringLiteral("CSVファイルを作成しませんでした"), &figures))
        return;
    // The bytes are built only now, as ReadForOutput may have replaced the rows. A result of 0
    // means the file was written.
    if (const int err = WriteWholeFile(path, CsvBytes(), FileAccess::UserDefault, WriteTarget::UserChosen); err != 0) {
        TvrMessageBox(FileWriteErrorText(path, err), QString(), MB_OK | MB_ICONERROR);
        return;
    }
    QString done = QStringLiteral("ファイルを出力しました。");
    // The closing message names the source of the figures only when they were not simply the
    // file's own.
    if (figures == OutputFigures::SavedFirst)
        done += QStringLiteral("\n再計算の結果を保存し、保存した内容を出力しています。");
    else if (figures == OutputFigures::Shown)
        done += QStringLiteral("\n保存されていない再計算の結果（画面に表示している内容）を出力しています。");
    TvrMessageBox(done, QString(), MB_OK);
}
