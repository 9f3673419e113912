// SPDX-License-Identifier: GPL-3.0-or-later
#include "assetscreens/TVRMatomete.h"

#include <QPainter>
#include <QResizeEvent>

#include "ledger/LookupHelpers.h"
#include "assets/BaseSettingData.h"
#include "assets/SisanData.h"
#include "assets/SisanLog.h"
#include "assetdialog/SisanRegistration.h"
#include "assetscreens/EditingScreen.h"
#include "controls/ExTreeComboBox.h"
#include "controls/ScaledFont.h"
#include "controls/TLCtrlL.h"
#include "controls/TVREditEx.h"
#include "controls/TVRMatometeCtrl.h"
#include "controls/UiScale.h"
#include "framework/FunctionBar.h"
#include "framework/HelpLinks.h"
#include "ledger/BumonMas.h"
#include "ledger/KanjouMas.h"
#include "platform/prompt/MessageBox.h"
#include "printing/PrintDCEX.h"
#include "session/AppData.h"
#include "session/DateHelpers.h"
#include "session/FilePasswordData.h"
#include "platform/dao/DaoLoadCheck.h"
#include "session/TVRDatabase.h"

namespace {
// Totals the register's limits and depreciation by account and class, previews a typed ratio on
// them, and writes it into the assets on registering. The view sets the document's department
// filter and builds the lines; the document keeps one MatometeRow per grid line, and its ratio is
// what links the preview to Register. Both paths pick assets through IsLineAsset and compute
// through ApplyMatometeRatio, so shown and saved figures agree. RefreshTotals drops the entered
// ratios, which is why its callers also clear the modified mode or run outside it. The frame maps
// function keys to these steps according to its key mode.
constexpr int kMatometeScreenCommand = 35010;
constexpr int kMatometeCmdHelp = 57670, kCmdRecalc = 32939, kMatometeCmdCancel = 32835, kMatometeCmdClose = 32836, kMatometeCmdRegister = 32837;
const QColor kMatometeScreenBack(236, 233, 216);
const QColor kMatometeGridBack(255, 255, 255);
// The spaces after the bracket are part of the text searched for, so an item carrying the mark
// without them is not recognised.
const QString kCommonMark = QStringLiteral("(共通)　 ");
const QString kMatometeAskDiscard = QStringLiteral("作業を中止してもよろしいですか？");
// Field numbers as CSisanData takes them in GetInt, GetAmount and SetAmount; the first three are
// read as integers, the last two as amounts.
constexpr int kFieldKamoku = 3, kFieldBumon = 9, kFieldMethod = 13, kFieldLimit = 67, kFieldAmount = 68;
constexpr int kMethodSyougaku = 8;
} // namespace

// An asset is matched by looking its department code up in the tree and comparing nodes by
// pointer, so dept must point into the same m_treeList that is searched here. With common set only
// the department itself passes; otherwise its sub-departments pass too.
bool MatometeBumonFilter::Passes(const CSisanData &asset) const
{
    if (any || !dept)
        return true;
    const BumonList &tree = AppData().bumonMas().m_treeList;
    const CBumonData *own = FindBumon(tree, asset.GetInt(kFieldBumon));
    if (own)
        return common ? own == dept : IsBumonWithin(tree, own, dept);
    // The asset's code is not in the tree, so it can belong to no picked node; it is counted only
    // under an entry with code 0 or -1.
    return dept->code == 0 || dept->code == -1;
}

// Ratio is in hundredths of a percent: 5050 means 50.50 %, so a limit of 200000 gives 5050 *
// 200000 / 10000 = 101000 before rounding. The asset passed in is changed in place, so a preview
// must hand over a copy.
void ApplyMatometeRatio(CSisanData &asset, int ratio, const CBaseSettingData &settings,
                        CKamokuAttributeList *attributes, CTaiyounensuuData *lifeData)
{
    const double limit = asset.GetAmount(kFieldLimit);
    // Exactly 100.00 % gives the limit itself, rounded, and clears the flag on the amount; any
    // other ratio sets it to 1.
    if (ratio == 10000) {
        asset.SetAmount(kFieldAmount, settings.RoundSyoukyakugaku(limit * 10000 / 100 / 100));
        asset.SetFieldFlag(kFieldAmount, 0);
    } else {
        asset.SetAmount(kFieldAmount, settings.RoundSyoukyakugaku(double(ratio) * limit / 10000));
        asset.SetFieldFlag(kFieldAmount, 1);
    }
    // Comes last because the engine works on from the amount and the flag just set.
    asset.RecalcAfterChange(kFieldAmount, attributes, lifeData);
}

// ---- document -----------------------------------------------------------------

CTVRMatometeDoc::CTVRMatometeDoc(QObject *parent) : CTVRBaseDoc(parent) {}

CTVRMatometeDoc::~CTVRMatometeDoc() = default;

// The fiscal start and the m_nKojin mark are set before m_lifeData.Load. The screenLoad object is
// made before the attributes and the register are read, and its TellScreen decides at the end
// whether the screen opens.
bool CTVRMatometeDoc::OnNewDocument()
{
    if (!printContext().SetPaper(9, 1) || !CTVRBaseDoc::OnNewDocument())
        return false;
    m_nBumonFilter = -1;
    const CTavroAppData &app = AppData();
    m_lifeData.m_nFiscalStart = app.m_companyInfo.periodStart;
    m_lifeData.m_nKojin = app.m_companyInfo.isKojin() ? 1 : 0;
    m_lifeData.Load();
    DaoScreenLoad screenLoad(CompanyFileName(QString()));
    m_kamokuAttributes.Load(nullptr);
    ReloadAssets();
    return screenLoad.TellScreen(QStringLiteral("当期償却額まとめて修正"));
}

// Empties the list first, so a failed load does not leave the former assets behind. The modified
// mode is cleared only on success; after a failure it stands as it was.
bool CTVRMatometeDoc::ReloadAssets()
{
    m_sisanList.RemoveAll();
    m_sisanList.SetTableName(CSisanDataList::kTableSisan);
    const bool ok = m_sisanList.Load();
    if (ok)
        SetModifiedMode(false);
    return ok;
}

// Signals only a real change. m_bModified starts out true, so the first call with false does emit
// and brings listeners into step.
void CTVRMatometeDoc::SetModifiedMode(bool modified)
{
    if (m_bModified == modified)
        return;
    m_bModified = modified;
    emit modifiedModeChanged(modified);
}

// True lets the screen close: at once when nothing is entered or typed, otherwise only when the
// user answers yes to discarding.
bool CTVRMatometeDoc::SaveModified(bool bTyped)
{
    return (!m_bModified && !bTyped) ||
           TvrMessageBox(kMatometeAskDiscard, QString(), MB_YESNO | MB_ICONINFORMATION) == IDYES;
}

// The records are held by unique_ptr, so the returned pointer stays valid when the vector grows.
MatometeRow *CTVRMatometeDoc::AddMatometeRow(CGridRow *row)
{
    auto rec = std::make_unique<MatometeRow>();
    rec->row = row;
    m_matometeRows.push_back(std::move(rec));
    return m_matometeRows.back().get();
}

// Matches by the address of the grid row and gives null for a row without a record; callers check
// for that.
MatometeRow *CTVRMatometeDoc::FindMatometeRow(const CGridRow *row) const
{
    for (const auto &rec : m_matometeRows)
        if (rec->row == row)
            return rec.get();
    return nullptr;
}

bool CTVRMatometeDoc::IsLineAsset(const CSisanData &asset, const CKamokuAttributeData &attr) const
{
    // Assets with method 8 are left out of the totals and of registering alike. The department
    // test reads m_bumon, so the result changes as soon as the filter does.
    return asset.GetInt(kFieldMethod) != kMethodSyougaku && asset.GetInt(kFieldKamoku) == attr.Kamoku &&
           m_bumon.Passes(asset);
}

// Works through the account lines and, for each one holding a ratio in range, the whole register.
// A false from the lambda at any step makes the transaction fail as a whole, and the assets
// already changed in memory are then read back from the file.
bool CTVRMatometeDoc::Register()
{
    if (!AppData().filePassword().CheckMenuRight(kMatometeScreenCommand, RightEdit))
        return false;
    const CBaseSettingData &settings = AppData().kihonSettei();
    const bool ok = RunInCompanyTransaction([&] {
        // One look at the log for the whole register rather than a count
        // per asset; the log's table stays open over the assets (and is
        // let go before the register's save opens the file again).
        QSet<int> logged;
        if (!CSisanLog::LoggedAssetCodes(&logged))
            return false;
        CSisanLogWriter logRows;
        for (const auto &rec : m_matometeRows) {
            // Skips the top lines, which have no attr, and accounts with no ratio entered:
            // kMatometeNoRatio is -10000000, far below the lower bound of -100000.
            if (!rec->attr || !MatometeRatioInRange(rec->ratio))
                continue;
            for (int i = 0; i < m_sisanList.GetCount(); ++i) {
                CSisanData *asset = m_sisanList.GetAt(i);
                if (!IsLineAsset(*asset, *rec->attr))
                    continue;
                // The copy has to be taken before the ratio is applied, as the log row is written
                // from the old and the new state.
                CSisanData before;
                before.CopyFrom(*asset);
                ApplyMatometeRatio(*asset, rec->ratio, settings, &m_kamokuAttributes, &m_lifeData);
                if (!logRows.WriteChange(*asset, before, &logged))
                    return false;
            }
        }
        logRows.Close();
        return m_sisanList.Save();
    });
    if (!ok) {
        // The file kept its rows; the register in memory follows it again
        // and the entered ratios stay for another try. When another screen
        // had changed the register, the totals shown are those of the
        // register read again, and the ratios are entered anew on them.
        const bool stale = m_sisanList.IsStale();
        m_sisanList.RemoveAll();
        m_sisanList.SetTableName(CSisanDataList::kTableSisan);
        m_sisanList.Load();
        // Updating the views clears the ratios, so the mode goes back with them. Without a stale
        // register the mode stays modified and the lines keep their ratios, ready to be registered
        // again.
        if (stale) {
            UpdateAllViews();
            SetModifiedMode(false);
        }
        return false;
    }
    // The lines keep their ratios and previewed figures until the next RefreshTotals; only the
    // mode changes here.
    SetModifiedMode(false);
    return true;
}

// ---- view ---------------------------------------------------------------------

CTVRMatometeView::CTVRMatometeView(QWidget *parent) : CTVRBaseView(parent)
{
    CreateScaledFont(12, 400, QStringLiteral("ＭＳ Ｐゴシック"), 12, false, &m_font);
}

// The cast is unchecked: this view must be attached to a CTVRMatometeDoc, as CreateScreen does by
// naming the three classes together.
CTVRMatometeDoc *CTVRMatometeView::Doc() const
{
    return static_cast<CTVRMatometeDoc *>(GetDocument());
}

// Needs the document attached and loaded, since the lines point into its attribute list and the
// totals are taken from its register.
bool CTVRMatometeView::Create()
{
    m_bumonCombo = new CExTreeComboBox(this);
    if (!m_bumonCombo->Create(QRect(ScaleX(8), ScaleY(8), ScaleX(200), ScaleY(24)), this, 10000))
        return false;
    m_bumonCombo->setFont(m_font);
    m_grid = new CTVRMatometeCtrl;
    if (!m_grid->Create(this, QRect(ScaleX(8), ScaleY(38), ScaleX(100), ScaleY(100))))
        return false;
    FillBumonCombo(AppData().bumonMas().m_treeList, QString(), m_bumonCombo, 1);
    {
        const QSignalBlocker block(m_bumonCombo);
        m_bumonCombo->setCurrentIndex(m_bumonCombo->count() > 0 ? 0 : -1);
    }
    // The totals follow the department shown; so does registering.
    CTVRMatometeDoc *doc = Doc();
    const int sel = m_bumonCombo->currentIndex();
    // The item data is a pointer to the department. A null one, or no selection, turns the filter
    // off through any.
    doc->m_bumon.dept = sel < 0 ? nullptr : static_cast<const CBumonData *>(m_bumonCombo->itemData(sel).value<void *>());
    doc->m_bumon.any = doc->m_bumon.dept == nullptr;
    doc->m_bumon.common = sel >= 0 && m_bumonCombo->itemText(sel).contains(kCommonMark);
    // Connected only after the first selection, so OnBumonChange cannot run RefreshTotals before
    // the top lines exist.
    connect(m_bumonCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, &CTVRMatometeView::OnBumonChange);
    connect(m_grid, &CTVRMatometeCtrl::ratioEdited, this, &CTVRMatometeView::OnRatioEdited);

    static const char16_t *const tops[] = {u"全償却資産", u"有形固定資産", u"無形固定資産", u"繰延資産"};
    m_pTopRows[0] = AddGridRow(nullptr, QString::fromUtf16(tops[0]), nullptr, 100, 0, 0, 0);
    for (int i = 1; i < 4; ++i)
        m_pTopRows[i] = AddGridRow(m_pTopRows[0], QString::fromUtf16(tops[i]), nullptr, 100, 0, 0, 0);
    // Class 0 無形 is line 2, class 1 有形 line 1, class 2 繰延 line 3.
    static const int classLine[3] = {2, 1, 3};
    for (const auto &account : AppData().kanjouMas().m_kamokuList) {
        // The in-use flags are not worked out at open: an account the master
        // offers counts as in use (as for the attribute list).
        if ((!account->inUse && !account->activeFlag) || (account->code() == 0 && account->name.isEmpty()))
            continue;
        CKamokuAttributeData *attr = doc->m_kamokuAttributes.FindByKamoku(account->code());
        // An account without attributes gets no line and so enters no total. The range test also
        // protects the index into classLine, which has three entries.
        if (!attr || attr->Bunrui < 0 || attr->Bunrui > 2)
            continue;
        AddGridRow(m_pTopRows[classLine[attr->Bunrui]], account->name, attr, 100, 0, 0, 0);
    }
    // Also needed for the ratios: the lines were added with 100 percent, which is 10000 and in
    // range, and Register would apply it to every account. RefreshTotals replaces it with
    // kMatometeNoRatio.
    RefreshTotals();
    ResetRatioEdit();
    doc->SetModifiedMode(false);
    return true;
}

CGridRow *CTVRMatometeView::AddGridRow(CGridRow *parent, const QString &text, CKamokuAttributeData *attr,
                                       int ratioPercent, double gendogaku, double syoukyakugaku, double sagaku)
{
    CGridRow *row = m_grid->InsertRow(text, parent);
    if (!row)
        return nullptr;
    // The record must exist before SetRowValues runs, because that looks it up and returns without
    // writing when there is none.
    Doc()->AddMatometeRow(row)->attr = attr;
    SetRowValues(row, ratioPercent, 0, gendogaku, syoukyakugaku, sagaku);
    return row;
}

// Writes the record and the cells together so that they stay in step; Register reads the record,
// not the text. Columns 1 to 4 are the limit, the ratio, the depreciation and the difference.
void CTVRMatometeView::SetRowValues(CGridRow *row, int ratioPercent, int ratioFraction, double gendogaku,
                                    double syoukyakugaku, double sagaku)
{
    MatometeRow *rec = Doc()->FindMatometeRow(row);
    if (!rec)
        return;
    // 50 and 50 give 50 * 100 + 50 = 5050, shown as " 50.50". RefreshTotals passes -100000 and 0,
    // which gives -10000000, that is kMatometeNoRatio, and leaves the ratio cell blank.
    rec->ratio = ratioPercent * 100 + ratioFraction;
    rec->gendogaku = gendogaku;
    rec->syoukyakugaku = syoukyakugaku;
    rec->sagaku = sagaku;
    QString text;
    FormatAmount(text, true, gendogaku);
    m_grid->SetCellText(row, 1, text);
    FormatAmount(text, true, syoukyakugaku);
    m_grid->SetCellText(row, 3, text);
    FormatAmount(text, true, sagaku);
    m_grid->SetCellText(row, 4, text);
    m_grid->SetCellText(row, 2,
                        ratioPercent < 0 ? QString()
                                         : QString::asprintf("%3d.%02d", rec->ratio / 100, rec->ratio % 100));
}

// Collects the direct children only, in the order the grid holds them.
std::vector<CGridRow *> CTVRMatometeView::accountLines(CGridRow *classLine) const
{
    std::vector<CGridRow *> out;
    for (CGridRow *r = m_grid->GetChildRow(classLine); r; r = m_grid->GetNextSiblingRow(r))
        out.push_back(r);
    return out;
}

// Goes through the whole register for one account line. The limit is read from the asset as it
// stands; the depreciation is the stored amount when no ratio is given, otherwise that of a
// recalculated copy, so the register is not touched before Register.
void CTVRMatometeView::lineTotals(const CKamokuAttributeData &attr, int ratio, double *limit, double *amount) const
{
    CTVRMatometeDoc *doc = Doc();
    const CBaseSettingData &settings = AppData().kihonSettei();
    *limit = 0;
    *amount = 0;
    for (int i = 0; i < doc->m_sisanList.GetCount(); ++i) {
        const CSisanData *asset = doc->m_sisanList.GetAt(i);
        if (!doc->IsLineAsset(*asset, attr))
            continue;
        *limit += asset->GetAmount(kFieldLimit);
        if (ratio == kMatometeNoRatio) {
            *amount += asset->GetAmount(kFieldAmount);
            continue;
        }
        // The preview is what registering will write: the engine on a copy.
        CSisanData copy;
        copy.CopyFrom(*asset);
        ApplyMatometeRatio(copy, ratio, settings, &doc->m_kamokuAttributes, &doc->m_lifeData);
        *amount += copy.GetAmount(kFieldAmount);
    }
}

// Sums upwards from the accounts to the classes to the whole. Limits of 300 and 200 with
// depreciation of 300 and 150 give a class line of 500, 450 and a difference of 50. Every line is
// written with no ratio, so entered ones are lost.
void CTVRMatometeView::RefreshTotals()
{
    double all[3] = {0, 0, 0};
    for (int c = 1; c < 4; ++c) {
        double sum[3] = {0, 0, 0};
        for (CGridRow *line : accountLines(m_pTopRows[c])) {
            MatometeRow *rec = Doc()->FindMatometeRow(line);
            double limit = 0, amount = 0;
            if (rec && rec->attr)
                lineTotals(*rec->attr, kMatometeNoRatio, &limit, &amount);
            SetRowValues(line, -100000, 0, limit, amount, limit - amount);
            sum[0] += limit;
            sum[1] += amount;
        }
        sum[2] = sum[0] - sum[1];
        SetRowValues(m_pTopRows[c], -100000, 0, sum[0], sum[1], sum[2]);
        for (int k = 0; k < 3; ++k)
            all[k] += sum[k];
    }
    SetRowValues(m_pTopRows[0], -100000, 0, all[0], all[1], all[2]);
    // Reopens the top lines the user had folded, so that the new account figures are in view.
    for (int c = 0; c < 4; ++c)
        if (m_grid->IsCollapsed(m_pTopRows[c]))
            m_grid->Expand(m_pTopRows[c], TVE_EXPAND);
}

void CTVRMatometeView::OnRatioEdited(CGridRow *row, int ratio)
{
    // Registering takes only ratios inside the range: one outside it is
    // refused here, so what the grid shows is always what 登録 writes.
    if (!MatometeRatioInRange(ratio)) {
        TvrMessageBox(QStringLiteral("償却割合は -999.99 から 999.99 までの値を入力してください。"), QString(),
                      MB_OK | MB_ICONWARNING);
        return;
    }
    CTVRMatometeDoc *doc = Doc();
    MatometeRow *edited = doc->FindMatometeRow(row);
    if (!edited)
        return;
    std::vector<int> classes;
    std::vector<CGridRow *> only;
    // The first line reaches the accounts of all three classes, a class line those of its own
    // class. For an account line, only holds that one row and limits the loop below to it.
    if (row == m_pTopRows[0]) {
        classes = {1, 2, 3};
    } else {
        for (int c = 1; c < 4; ++c) {
            if (row == m_pTopRows[c])
                classes = {c};
            for (CGridRow *line : accountLines(m_pTopRows[c]))
                if (line == row) {
                    classes = {c};
                    only = {row};
                }
        }
    }
    double all[2] = {0, 0};
    for (int c : classes) {
        double sum[2] = {0, 0};
        for (CGridRow *line : only.empty() ? accountLines(m_pTopRows[c]) : only) {
            MatometeRow *rec = doc->FindMatometeRow(line);
            if (!rec || !rec->attr)
                continue;
            double limit = 0, amount = 0;
            lineTotals(*rec->attr, ratio, &limit, &amount);
            // Compared before SetRowValues overwrites the record. Typing the ratio a line already
            // has does not switch the screen to modified.
            if (rec->ratio != ratio)
                doc->SetModifiedMode(true);
            // The ratio is split for display and joined again there: 12345 becomes 123 and 45, and
            // 123 * 100 + 45 is 12345.
            SetRowValues(line, ratio / 100, ratio % 100, limit, amount, limit - amount);
            sum[0] += limit;
            sum[1] += amount;
        }
        // A class line takes the ratio only when it was given to the class as a whole; after an
        // edit of one account its accounts may differ.
        if (only.empty())
            SetRowValues(m_pTopRows[c], ratio / 100, ratio % 100, sum[0], sum[1], sum[0] - sum[1]);
        all[0] += sum[0];
        all[1] += sum[1];
    }
    if (row == m_pTopRows[0])
        SetRowValues(row, ratio / 100, ratio % 100, all[0], all[1], all[0] - all[1]);
}

// The filter must be complete before RefreshTotals, which reaches it through IsLineAsset. The
// ratios entered for the former department go with the refresh, so the mode is cleared after it.
void CTVRMatometeView::OnBumonChange()
{
    CTVRMatometeDoc *doc = Doc();
    const int sel = m_bumonCombo->currentIndex();
    const auto *dept = sel < 0 ? nullptr : static_cast<const CBumonData *>(m_bumonCombo->itemData(sel).value<void *>());
    doc->m_nBumonFilter = dept ? dept->code : -1;
    doc->m_bumon.dept = dept;
    doc->m_bumon.any = dept == nullptr;
    doc->m_bumon.common = sel >= 0 && m_bumonCombo->itemText(sel).contains(kCommonMark);
    RefreshTotals();
    doc->SetModifiedMode(false);
}

void CTVRMatometeView::ResetRatioEdit()
{
    m_grid->list()->m_pEditor->SetText(QStringLiteral("100.00"));
    m_grid->list()->m_pEditor->setFocus();
}

// Runs after the register was read again, so the figures are taken anew and the editor goes back
// to its starting ratio.
void CTVRMatometeView::OnUpdate()
{
    RefreshTotals();
    ResetRatioEdit();
}

void CTVRMatometeView::resizeEvent(QResizeEvent *e)
{
    CTVRBaseView::resizeEvent(e);
    // A resize can come before Create has made the grid. The margins are 8 at the sides and bottom
    // and 38 at the top for the department box: unscaled, 800 by 600 leaves 784 by 554.
    if (m_grid)
        m_grid->setGeometry(ScaleX(8), ScaleY(38), e->size().width() - ScaleX(16), e->size().height() - ScaleY(46));
}

void CTVRMatometeView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), kMatometeScreenBack);
    if (m_grid)
        p.fillRect(m_grid->geometry(), kMatometeGridBack);
}

// ---- frame --------------------------------------------------------------------

CTVRMatometeFrm *CTVRMatometeFrm::CreateScreen()
{
    return CreateEditingScreen<CTVRMatometeFrm, CTVRMatometeDoc, CTVRMatometeView>(
        QStringLiteral("当期償却額まとめて修正"));
}

CTVRMatometeDoc *CTVRMatometeFrm::Doc() const
{
    return static_cast<CTVRMatometeDoc *>(document());
}

CTVRMatometeView *CTVRMatometeFrm::View() const
{
    return static_cast<CTVRMatometeView *>(view());
}

void CTVRMatometeFrm::UpdateFunctionKeys()
{
    CFunctionBar *bar = functionBar();
    if (!bar)
        return;
    const bool edit = GetFunctionKeyMode() == 1;
    // Cleared first, so a key that has no command in the new mode does not keep its former one.
    for (int k = 0; k < 12; ++k)
        bar->SetKeyCommand(k, -1);
    bar->SetKeyCommand(0, kMatometeCmdHelp);
    bar->SetKeyCommand(6, kCmdRecalc);
    bar->SetKeyCommand(10, edit ? kMatometeCmdCancel : -1);
    bar->SetKeyCommand(11, edit ? kMatometeCmdRegister : kMatometeCmdClose);
    bar->UpdateKeyStates();
}

// Recalculating is off while ratios are being edited, as it would drop them; -1 marks a key
// without a command.
bool CTVRMatometeFrm::IsCommandEnabled(int command) const
{
    if (command == kCmdRecalc)
        return GetFunctionKeyMode() != 1;
    return command != -1;
}

bool CTVRMatometeFrm::OnCommand(int command)
{
    CTVRMatometeView *v = View();
    switch (command) {
    case kMatometeCmdHelp:
        OpenHelpTopic(30230);
        return true;
    case kCmdRecalc:
        // Tested again here, so the command does nothing in edit mode even when it arrives by
        // another way than the key.
        if (IsCommandEnabled(kCmdRecalc)) {
            v->RefreshTotals();
            v->ResetRatioEdit();
        }
        return true;
    case kMatometeCmdCancel:
        // The views are updated only if the user agrees and the register could be read again;
        // otherwise the ratios and the mode stay.
        if (TvrMessageBox(kMatometeAskDiscard, QString(), MB_YESNO | MB_ICONINFORMATION) == IDYES &&
            Doc()->ReloadAssets()) {
            Doc()->UpdateAllViews();
            Doc()->SetModifiedMode(false);
        }
        return true;
    case kMatometeCmdRegister:
        // Ignored outside edit mode, but still answered as handled.
        if (GetFunctionKeyMode() == 1)
            Doc()->Register();
        return true;
    default:
        return CTVRBaseFrm::OnCommand(command);
    }
}
