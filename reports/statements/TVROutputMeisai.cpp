// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/statements/TVROutputMeisai.h"
#include "framework/OutputFolders.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>

#include "ledger/LookupHelpers.h"
#include "printing/PrintHelpers.h"
#include "assets/BaseSettingData.h"
#include "controls/ExTreeComboBox.h"
#include "forms/CellText.h"
#include "framework/FunctionBar.h"
#include "framework/StringTable.h"
#include "framework/ScreenFactory.h"
#include "ledger/BumonMas.h"
#include "ledger/KanjouMas.h"
#include "platform/excel/Excel.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"
#include "printing/ExcelFileDialog.h"
#include "printing/FontFaces.h"
#include "printing/PreviewViewExORG.h"
#include "printing/PrintDCEX.h"
#include "printing/PrintJob.h"
#include "printing/TVROutputBeppyou16PreviewView.h"
#include "reports/ReportPeriod.h"
#include "reports/statements/StatementDepartment.h"
#include "reports/statements/StatementScreen.h"
#include "session/AppData.h"
#include "session/DateHelpers.h"
#include "session/TVRDatabase.h"

namespace {

using Slot = CKakusyuSetteiData::Slot;

// The frame's command numbers. UpdateFunctionKeys puts them on the function bar and OnCommand
// switches on them; kCmdHelp and kCmdClose have no case there and go on to the base frame.
constexpr int kCmdHelp = 57670, kCmdPreview = 57609, kCmdSetup = 57606, kCmdPrint = 57607;
constexpr int kCmdText = 35000, kCmdExcel = 35001, kCmdOptions = 35002, kCmdClose = 32836;
constexpr int kBumonCombo = 10000;
// The zoom is read under this section and key in OnInitialUpdate and written in
// PreviewZoomChanged. The spelling is part of the stored profile, so changing it would lose the
// zoom users have saved.
const QString kProfileSection = QStringLiteral("WindowPostion");
const QString kZoomKey = QStringLiteral("PreviewZoom");
const QString kReportName = QStringLiteral("減価償却明細書");

// Length of the accounting period in months. Callers test it against 7: a period of 6 months or
// less allows no interim statement.
int periodMonths()
{
    return AppData().kihonSettei().Kaikeikikan;
}

// Departments count as used only when the company setting is on and the department tree has
// entries. With either missing, the combo holds the single entry なし and no department is printed.
bool usesDepartments()
{
    return AppData().m_companyInfo.departments != 0 && !AppData().bumonMas().m_treeList.empty();
}

QString printFace()
{
    return AppData().m_strFontFace.isEmpty() ? QStringLiteral("ＭＳ 明朝") : AppData().m_strFontFace;
}

// A print font of the given points in 0.1 mm units.
QFont statementFont(double points, double scale, bool bold = false, bool underline = false)
{
    // Worked for the 14 point title at scale 1: 14 * 10 = 140, and 140 * 25 / 72 = 48.6, which
    // MulDiv rounds to 49. The scale is applied after that rounding and the result is cut to a
    // whole number; the line below keeps it at 1 or more.
    const int height = int(std::trunc(MulDiv(int(std::trunc(points * 10)), 25, 72) * scale));
    return MakePrintFont(printFace(), std::max(1, height), bold ? 700 : 400, underline);
}

} // namespace

// ---------------------------------------------------------------- document

bool CTVROutputMeisaiDoc::OnNewDocument()
{
    // The report number goes in before the paper is chosen. If the paper cannot be set, the
    // document is refused before anything is read from the company file.
    printContext().SetReportNo(kReportNo);
    if (!printContext().SetPaper(9, 1))
        return false;
    // What could not be read is said once, and the options are not shown
    // for changing: a change saves the whole record, which was not read.
    DaoScreenLoad screenLoad(CompanyFileName(QString()));
    m_settei.Load();
    // Only the assets are read here, hence the null arguments: the attributes and life data are
    // loaded just below. m_assetsRead is handed on to the same call in BuildRows, which uses it to
    // tell whether the file has been written since.
    ReloadReportAssets(m_assets, nullptr, nullptr, false, &m_assetsRead);
    m_attributes.Load(nullptr);
    // The period start and the kind of company are filled in first, so that Load runs with this
    // company's values in place.
    m_lifeData.m_nFiscalStart = AppData().m_companyInfo.periodStart;
    m_lifeData.m_nKojin = AppData().m_companyInfo.isKojin() ? 1 : 0;
    m_lifeData.Load();
    return screenLoad.TellScreen(QStringLiteral("明細書"));
}

// ---------------------------------------------------------------- view

CTVROutputMeisaiView::CTVROutputMeisaiView(QWidget *parent) : CMFormView(parent)
{
    // Only the controls are made here. Their states come from the stored options in
    // OnInitialUpdate, which CreateOutputMeisaiScreen calls once the document and the view both
    // exist.
    createControls();
}

CTVROutputMeisaiView::~CTVROutputMeisaiView() = default;

// The cast is unchecked, so this view must be paired with a CTVROutputMeisaiDoc. Without a
// document the result is null, which store, saveOptions and OnInitialUpdate test for.
CTVROutputMeisaiDoc *CTVROutputMeisaiView::GetDocument() const
{
    return static_cast<CTVROutputMeisaiDoc *>(CTVRBaseView::GetDocument());
}

// Builds the option form. Each control is placed under a number, and the rest of the class finds
// it again by that number written as an object name, so a number changed here must change in every
// lookup too.
void CTVROutputMeisaiView::createControls()
{
    auto label = [this](int id, const QString &text, int x, int y) {
        auto *l = new QLabel(text);
        PlaceControl(l, id, x, y + 2, 40, 10);
    };
    auto radio = [this](int id, const QString &text, int x, int y, int cx) {
        auto *r = new QRadioButton(text);
        // Qt makes all radio buttons under one parent a single exclusive group, so choosing an
        // order would clear the period. With that off, setPair keeps each pair exclusive. A click
        // on a button already checked unchecks it, and setPair, run from the clicked handler,
        // checks it again.
        r->setAutoExclusive(false);
        PlaceControl(r, id, x, y, cx, 12);
        return r;
    };
    auto check = [this](int id, const QString &text, int x, int y) {
        auto *c = new QCheckBox(text);
        PlaceControl(c, id, x, y, 180, 12);
        // clicked comes from the user or from click(), not from setChecked, so setting the boxes
        // in OnInitialUpdate does not run this handler.
        connect(c, &QCheckBox::clicked, this, [this, id, c] {
            // Control number to settings slot. OnInitialUpdate holds the same pairs for reading,
            // so a new check box needs an entry in both tables; with one missing, it would be
            // either not kept or not restored.
            static const std::pair<int, int> kSlots[] = {{1175, Slot::OutputMeisaiCheck1},
                                                         {1200, Slot::OutputMeisaiCheck2},
                                                         {1211, Slot::OutputMeisaiCheck3},
                                                         {1213, Slot::OutputMeisaiCheck4},
                                                         {1215, Slot::OutputMeisaiCheck6}};
            for (const auto &[cid, slot] : kSlots)
                if (cid == id)
                    store(slot, c->isChecked() ? 1 : 0);
            saveOptions();
        });
    };
    auto *frame = new QLabel;
    frame->setFrameShape(QFrame::Box);
    PlaceControl(frame, 7057, 0, 0, 368, 272);
    frame->hide();

    constexpr int x0 = 24, x1 = 80, x2 = 190;
    label(6022, QStringLiteral("種別"), x0, 16);
    // In each pair the first button passes 0 and the second 1. These are the very values setPair
    // writes to the settings record, so swapping them would reverse the meaning of options already
    // stored.
    connect(radio(7105, QStringLiteral("減価償却明細表"), x1, 16, 100), &QRadioButton::clicked, this,
            [this] { SetStatementKind(0); });
    connect(radio(7106, QStringLiteral("費用区分別明細表"), x2, 16, 110), &QRadioButton::clicked, this,
            [this] { SetStatementKind(1); });
    label(7058, QStringLiteral("内容"), x0, 38);
    check(1175, QStringLiteral("固定資産及び減価償却費"), x1, 38);
    check(1200, QStringLiteral("繰延資産及び償却費"), x1, 52);
    check(1215, QStringLiteral("少額特例償却資産明細書"), x1, 66);
    label(2894, QStringLiteral("様式"), x0, 88);
    connect(radio(2484, QStringLiteral("A4縦様式"), x1, 88, 100), &QRadioButton::clicked, this,
            [this] { SetOrientation(0); });
    connect(radio(2487, QStringLiteral("A4横様式"), x2, 88, 100), &QRadioButton::clicked, this,
            [this] { SetOrientation(1); });
    label(2905, QStringLiteral("集計"), x0, 108);
    connect(radio(2488, QStringLiteral("種類ごと"), x1, 108, 100), &QRadioButton::clicked, this,
            [this] { SetGrouping(0); });
    connect(radio(6042, QStringLiteral("勘定科目ごと"), x2, 108, 100), &QRadioButton::clicked, this,
            [this] { SetGrouping(1); });
    label(2907, QStringLiteral("順序"), x0, 128);
    connect(radio(2490, QStringLiteral("資産コード順"), x1, 128, 100), &QRadioButton::clicked, this,
            [this] { SetOrder(0); });
    connect(radio(7059, QStringLiteral("供用日順"), x2, 128, 100), &QRadioButton::clicked, this,
            [this] { SetOrder(1); });
    label(2908, QStringLiteral("部門"), x0, 148);
    // The combo is made by its own Create, which wants a finished rectangle. This hidden widget
    // goes through PlaceControl like the other controls, only so that its geometry can be handed
    // to the combo below.
    auto *placeholder = new QWidget;
    PlaceControl(placeholder, 1255, x1, 148, 220, 12);
    placeholder->hide();
    label(2909, QStringLiteral("出力期間"), x0, 168);
    connect(radio(7061, QStringLiteral("決算"), x1, 168, 100), &QRadioButton::clicked, this,
            [this] { SetPeriodKind(0); });
    connect(radio(7062, QStringLiteral("中間決算"), x2, 168, 100), &QRadioButton::clicked, this,
            [this] { SetPeriodKind(1); });
    check(1211, QStringLiteral("少額特例償却資産を出力する"), x1, 192);
    check(1213, QStringLiteral("償却方法ごとの合計を出力する"), x1, 206);

    m_pBumonCombo = new CExTreeComboBox;
    m_pBumonCombo->Create(placeholder->geometry(), this, kBumonCombo);
    m_pBumonCombo->setMaxVisibleItems(12);
    // activated fires for a choice made by the user, not when the index is set from code, so
    // SelectDepartment can move the selection without coming back here.
    connect(m_pBumonCombo, qOverload<int>(&QComboBox::activated), this, [this] { OnDepartmentChanged(); });
}

// A number with no button gives false, the same as an unchecked one. Callers that negate the
// result, such as the landscape test in formOptions, then read it as the second choice of the
// pair.
bool CTVROutputMeisaiView::isChecked(int id) const
{
    auto *b = findChild<QAbstractButton *>(QString::number(id));
    return b && b->isChecked();
}

// Goes through click(), so the clicked handlers run and the option is stored as if the user had
// pressed the button. A disabled button ignores the call.
void CTVROutputMeisaiView::clickControl(int id)
{
    if (auto *b = findChild<QAbstractButton *>(QString::number(id)))
        b->click();
}

// Changes the record in memory only. Callers follow it with saveOptions, which decides whether the
// record is written.
void CTVROutputMeisaiView::store(int slot, int value)
{
    if (CTVROutputMeisaiDoc *doc = GetDocument())
        doc->m_settei.Set(slot, value);
}

// Writes the whole settings record after a change. It does nothing while m_bApplying is set, so
// that filling the form from the record does not write the record back at every step.
void CTVROutputMeisaiView::saveOptions()
{
    CTVROutputMeisaiDoc *doc = GetDocument();
    if (!doc || m_bApplying)
        return;
    // A read-only session keeps the options for this screen only; the user
    // is told once, at the first change made by hand.
    if (AppData().m_bReadOnly) {
        // The flag is set before Save, so the user hears of it once per screen. Later changes
        // return without a call; their values stay in m_settei and are still used by this screen.
        if (!m_bToldReadOnly) {
            m_bToldReadOnly = true;
            doc->m_settei.Save();
        }
        return;
    }
    doc->m_settei.Save();
}

// Fills the form from the stored options, in this order: combo entries, texts for the kind of
// company, option values, write-back, zoom, printer orientation. The combo must be filled before
// SelectDepartment can find a code in it, and the orientation buttons must be set before
// applyOrientationToPrinter reads them.
void CTVROutputMeisaiView::OnInitialUpdate()
{
    CTVROutputMeisaiDoc *doc = GetDocument();
    if (!doc)
        return;
    doc->printContext().SetReportNo(CTVROutputMeisaiDoc::kReportNo);
    doc->printContext().SetPaper(9, 1);

    const bool kojin = AppData().m_companyInfo.isKojin();
    m_pBumonCombo->clear();
    if (usesDepartments())
        FillBumonCombo(AppData().bumonMas().m_treeList, QStringLiteral("全社"), m_pBumonCombo, 1);
    else
        m_pBumonCombo->AddItem(QStringLiteral("なし"));
    // For a kojin company the date order goes by 取得日 instead of 供用日, and the choice of statement
    // kind is hidden. The hidden buttons are still set and stored below, so the drawing code tests
    // kojin as well before it uses the expense columns.
    if (kojin) {
        if (auto *r = findChild<QRadioButton *>(QStringLiteral("7059")))
            r->setText(QStringLiteral("取得日順"));
        for (int id : {6022, 7105, 7106})
            if (auto *w = findChild<QWidget *>(QString::number(id)))
                w->hide();
    }

    // The stored options are applied first and written back once, only when
    // applying them changed one (a new record, a value out of its range).
    const CKakusyuSetteiData loaded = doc->m_settei;
    m_bApplying = true;
    // This refers to the live record, which store changes as the form is filled, while loaded
    // above is a copy from before. Each setter writes only its own slot, so the values still to be
    // read are not disturbed.
    const CKakusyuSetteiData &s = doc->m_settei;
    const std::pair<int, int> checks[] = {{1175, Slot::OutputMeisaiCheck1},
                                          {1200, Slot::OutputMeisaiCheck2},
                                          {1211, Slot::OutputMeisaiCheck3},
                                          {1213, Slot::OutputMeisaiCheck4},
                                          {1215, Slot::OutputMeisaiCheck6}};
    for (const auto &[id, slot] : checks) {
        const bool on = s.Get(slot) != 0;
        if (auto *c = findChild<QCheckBox *>(QString::number(id)))
            c->setChecked(on);
        // Brings the slot to 0 or 1. A stored 5 checks the box and becomes 1, which the comparison
        // below then sees as a change.
        store(slot, on ? 1 : 0);
        saveOptions();
    }
    SetOrientation(s.Get(Slot::OutputMeisaiYousiki));
    SetGrouping(s.Get(Slot::OutputMeisaiSyuukei));
    SetOrder(s.Get(Slot::OutputMeisaiJunjo));
    // A period of 6 months or less forces the year-end choice and disables the interim button. A
    // stored 1 (interim) thus becomes 0 and is written back as a change.
    const bool shortPeriod = periodMonths() < 7;
    SetPeriodKind(shortPeriod ? 0 : s.Get(Slot::OutputMeisaiKikan));
    SetStatementKind(s.Get(Slot::OutputMeisaiSyubetsu));
    // The settings hold only the department's code and not whether its common entry was chosen, so
    // false is passed here.
    SelectDepartment(s.Get(Slot::OutputMeisaiBumon), false);
    if (shortPeriod)
        if (auto *r = findChild<QWidget *>(QStringLiteral("7062")))
            r->setEnabled(false);
    m_bApplying = false;
    // Looks for the first slot the form has changed; one is enough, since Save writes the whole
    // record. Save is called directly, and only when the session may write, so that opening the
    // screen in a read-only session does not use up the single notice kept for changes made by
    // hand.
    for (int slot = 0; slot < CKakusyuSetteiData::kSlotCount; ++slot) {
        if (loaded.Get(slot) != s.Get(slot)) {
            if (!AppData().m_bReadOnly)
                doc->m_settei.Save();
            break;
        }
    }

    // Without a stored zoom the text "2" is used. Text that is not a number gives 0.
    m_nPreviewZoom = CProfile().GetProfileString(kProfileSection, kZoomKey, QStringLiteral("2")).toInt();
    applyOrientationToPrinter();
}

// Sets one pair of radio buttons and stores the choice. With anyValue, every n other than 0 means
// the second button: 3 checks it and stores 1. Without it, only 0 and 1 choose a button: 3 leaves
// both unchecked and stores 2. Both numbers must belong to radio buttons made in createControls.
void CTVROutputMeisaiView::setPair(int first, int second, int n, int slot, bool anyValue)
{
    auto *a = findChild<QRadioButton *>(QString::number(first));
    auto *b = findChild<QRadioButton *>(QString::number(second));
    int stored = n == 0 ? 0 : 1;
    if (anyValue) {
        a->setChecked(n == 0);
        b->setChecked(n != 0);
    } else {
        a->setChecked(n == 0);
        b->setChecked(n == 1);
        stored = n == 0 || n == 1 ? n : 2;
    }
    store(slot, stored);
    saveOptions();
}

// 0 is portrait, anything else landscape. A kojin company is held to landscape: n is replaced
// before it is stored, and the portrait button is disabled.
void CTVROutputMeisaiView::SetOrientation(int n)
{
    const bool kojin = AppData().m_companyInfo.isKojin();
    if (kojin)
        n = 1;
    if (auto *portrait = findChild<QWidget *>(QStringLiteral("2484")))
        portrait->setEnabled(!kojin);
    // The statement kind can be chosen only for the landscape form, so the label and both buttons
    // follow the orientation.
    for (int id : {7105, 7106, 6022})
        if (auto *w = findChild<QWidget *>(QString::number(id)))
            w->setEnabled(n != 0);
    setPair(2484, 2487, n, Slot::OutputMeisaiYousiki, true);
}

void CTVROutputMeisaiView::SetGrouping(int n)
{
    setPair(2488, 6042, n, Slot::OutputMeisaiSyuukei, true);
}

void CTVROutputMeisaiView::SetOrder(int n)
{
    setPair(2490, 7059, n, Slot::OutputMeisaiJunjo, true);
}

// A stored value other than 0 or 1 leaves both period buttons unchecked. isChecked(7062) is then
// false, and the statement is built as a year-end one.
void CTVROutputMeisaiView::SetPeriodKind(int n)
{
    setPair(7061, 7062, n, Slot::OutputMeisaiKikan, false);
}

void CTVROutputMeisaiView::SetStatementKind(int n)
{
    setPair(7105, 7106, n, Slot::OutputMeisaiSyubetsu, false);
}

// Selects the entry and stores its code. common tells a department's common entry from the
// department itself; it affects the selection only and is not stored.
void CTVROutputMeisaiView::SelectDepartment(int code, bool common)
{
    SelectStatementDepartment(m_pBumonCombo, code, common);
    store(Slot::OutputMeisaiBumon, code);
    saveOptions();
}

// An entry without department data gives code -1. The common entry is recognised by the mark in
// its text, so that text must keep CommonDepartmentMark.
void CTVROutputMeisaiView::OnDepartmentChanged()
{
    const auto *dept = static_cast<const CBumonData *>(selectedDepartment());
    SelectDepartment(dept ? dept->code : -1, m_pBumonCombo->currentText().contains(CommonDepartmentMark()));
}

// The item data must hold a CBumonData pointer, as callers cast the result to that type. With
// nothing selected, or an entry holding no pointer, the result is null.
const void *CTVROutputMeisaiView::selectedDepartment() const
{
    const int i = m_pBumonCombo->currentIndex();
    return i < 0 ? nullptr : m_pBumonCombo->itemData(i).value<void *>();
}

// Empty when the company uses no departments, so DrawPageHeader does not print the combo's なし.
QString CTVROutputMeisaiView::departmentText() const
{
    return usesDepartments() && m_pBumonCombo->currentIndex() >= 0 ? m_pBumonCombo->currentText() : QString();
}

// Repeats at output time the rule OnInitialUpdate applied to the buttons, with the period length
// read afresh. True means the user has been told and the caller must not go on; preview, print and
// the Excel export ask this first.
bool CTVROutputMeisaiView::RefuseInterim() const
{
    if (periodMonths() < 7 && isChecked(7062)) {
        TvrMessageBox(QStringLiteral("会計期間が半年未満なので中間決算は選択できません。\n(11700-1)"), QString(), MB_OK);
        return true;
    }
    return false;
}

// Collects the form's state for building and drawing. The choices come from the buttons rather
// than the stored record, except storedSyubetsu, which carries the raw slot value and so can tell
// 2 (neither kind chosen) from 0.
Meisai::FormOptions CTVROutputMeisaiView::formOptions() const
{
    Meisai::FormOptions f;
    f.kojin = AppData().m_companyInfo.isKojin();
    f.landscape = f.kojin || !isChecked(2484);
    f.hiyouKubun = isChecked(7106);
    f.interim = isChecked(7062);
    f.periodMonths = periodMonths();
    f.fiscalStart = AppData().m_companyInfo.periodStart;
    f.fiscalEnd = AppData().m_companyInfo.periodEnd;
    f.western = IsWesternCalendar();
    f.byAccount = !isChecked(2488);
    if (const CTVROutputMeisaiDoc *doc = GetDocument())
        f.storedSyubetsu = doc->m_settei.Get(Slot::OutputMeisaiSyubetsu);
    return f;
}

// Rebuilds m_rows from nothing in two steps: Meisai::BuildRows lays out the rows and sets
// m_sectionFlags, then FillStatement puts the texts into them and gives the size mode that
// DrawPage uses. The page breaks depend on the body height, so for print and preview the paper's
// orientation must be set before this is called.
void CTVROutputMeisaiView::BuildRows(bool bShortNames, bool bForExport)
{
    CTVROutputMeisaiDoc *doc = GetDocument();
    Meisai::FormOptions form = formOptions();
    // The workbook's columns are those of the landscape statement, whatever
    // the printed form.
    if (bForExport)
        form.landscape = true;
    Meisai::BuildOptions o;
    o.sections[0] = isChecked(1175);
    o.sections[1] = isChecked(1200);
    o.sections[2] = isChecked(1215);
    o.includeSmallInMain = isChecked(1211);
    o.byAccount = form.byAccount;
    // Order and grouping are read as "not the first button", which matches setPair: any value
    // other than 0 counts as the second choice.
    o.byDate = !isChecked(2490);
    o.methodTotals = isChecked(1213);
    o.interim = form.interim;
    o.fiscalStart = form.fiscalStart;
    o.fiscalEnd = form.fiscalEnd;
    o.bodyHeight = GetBodyRect().height();
    bool common = false;
    o.departmentFilter = StatementDepartmentFilter(SelectedStatementDepartment(m_pBumonCombo, &common), common);
    m_rows.RemoveAll();
    // Every build shows the register as stored at that moment; the reload
    // reads it again only when the file was written since the last one.
    ReloadReportAssets(doc->m_assets, &doc->m_attributes, &doc->m_lifeData, form.interim, &doc->m_assetsRead);
    Meisai::BuildRows(m_rows, doc->m_assets, doc->m_attributes, o, m_sectionFlags);

    // The labels follow the grouping, by account or by kind, and must be taken with the same
    // byAccount the rows were built with.
    const auto groupLabel = StatementGroupLabels(doc->m_lifeData, form.byAccount);
    m_nSizeMode = Meisai::FillStatement(m_rows, doc->m_attributes, form, groupLabel, bShortNames, bForExport);
}

// The area for title and grid in 0.1 mm, from margins in mm. A paper height of 2970 with company
// name and page number printed leaves 2970 - 100 - 60 - 160 = 2650. The right margin, held between
// 50 and 200, is taken off the width twice: 10 mm on a width of 2100 leaves 1900. The left margin
// only moves the area.
QRect CTVROutputMeisaiView::GetBodyRect() const
{
    const CPrintDCEX &dc = GetDocument()->printContext();
    const PrintSettingsBlock &s = dc.settings();
    const bool head = s.printCompanyName || s.printCompanyCode;
    const int left = s.marginLeft * 10;
    const int top = s.marginTop * 10 + (head ? 60 : 0);
    const int width = dc.PaperWidth() - 2 * std::clamp(s.marginRight * 10, 50, 200);
    int height = dc.PaperHeight() - 100;
    if (head)
        height -= 60;
    if (s.printDate || s.printPageNumber)
        height -= 160;
    return QRect(left, top, width, height);
}

void CTVROutputMeisaiView::GetTitleTexts(int nSection, QString texts[3]) const
{
    Meisai::GetTitleTexts(formOptions(), nSection, texts);
}

int CTVROutputMeisaiView::DrawPageHeader(QPainter &dc, int nSection, double scale, int width, int left, int top)
{
    QString texts[3];
    GetTitleTexts(nSection, texts);
    dc.setFont(statementFont(14, scale, true, true));
    // The title's characters start at top, whatever the face's ascent.
    DrawStatementText(dc, QRect(left, StatementTextTop(dc.font(), top), width, QFontMetrics(dc.font()).height()),
                      Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, texts[0]);
    dc.setFont(statementFont(9, scale));
    const int y = top + 62;
    const int lineHeight = QFontMetrics(dc.font()).height();
    const QString dept = departmentText();
    if (!dept.isEmpty())
        DrawStatementText(dc, QRect(left, y, width, lineHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, dept);
    const int textWidth = QFontMetrics(dc.font()).horizontalAdvance(texts[1]);
    // Centres the text, then moves it left by one unit per Shift_JIS byte, where a full-width
    // character counts two. With a width of 1900, a text 620 wide and 40 bytes long, x is left +
    // 640 - 40 = left + 600.
    const int x = left + (width - textWidth) / 2 - sjis::byteLength(texts[1]);
    DrawStatementText(dc, QRect(x, y, textWidth + 10, lineHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                      texts[1]);
    DrawStatementText(dc, QRect(left, y, width, lineHeight), Qt::AlignRight | Qt::AlignTop | Qt::TextDontClip,
                      texts[2]);
    return 102;
}

// Pages are counted by their head rows, so the number is that of the last BuildRows and is 0
// before the first one.
int CTVROutputMeisaiView::PageCount() const
{
    int pages = 0;
    for (int i = 0; i < m_rows.GetCount(); ++i)
        if (m_rows.GetAt(i)->m_nKind == Meisai::kPageHead)
            ++pages;
    return pages;
}

void CTVROutputMeisaiView::DrawPage(QPainter &dc, double scale, int nPage)
{
    const Meisai::FormOptions form = formOptions();
    const QRect body = GetBodyRect();
    const CPrintDCEX &pdc = GetDocument()->printContext();
    dc.fillRect(QRect(0, 0, pdc.PaperWidth(), pdc.PaperHeight()), Qt::white);
    // Finds the head row of the wanted page, counting from 1: for page 2 the scan stops at the
    // second kPageHead. For a number with no such page only the white paper is painted.
    int first = -1;
    for (int i = 0, seen = 0; i < m_rows.GetCount(); ++i) {
        if (m_rows.GetAt(i)->m_nKind == Meisai::kPageHead && ++seen == nPage) {
            first = i;
            break;
        }
    }
    if (first < 0)
        return;
    // A row's m_nFlags holds its section, 0 to 2, in the order of the sections in BuildOptions.
    const int section = int(m_rows.GetAt(first)->m_nFlags);
    const QFont savedFont = dc.font();
    const QPen savedPen = dc.pen();
    DrawPageHeader(dc, section, scale, body.width(), body.left(), body.top());
    dc.setPen(QPen(Qt::black, 1));
    dc.setBrush(Qt::NoBrush);

    // Type size of the grid rows.
    const bool large = m_nSizeMode == 12;
    // Points for a row. A non-kojin landscape grid has 8 for ordinary rows and 7 for headings; in
    // size mode 12 all rows have 7, as the reduction is made once and not twice. Kojin forms use 6
    // or 7 in section 0 and 7 or 8 elsewhere, headings included.
    auto rowPoints = [&](bool head) {
        if (form.kojin)
            return section == 0 ? (large ? 6.0 : 7.0) : (large ? 7.0 : 8.0);
        const double base = form.landscape ? 8.0 : 7.0;
        return head || large ? base - 1 : base;
    };
    int widths[17] = {};
    const int count = Meisai::GetColumnWidths(form, section, m_nSizeMode, body.width(), widths);
    // Two forms have three columns under a shared heading: the expense columns 9 to 11 of the
    // landscape statement by expense, and the kojin share columns, starting at 10 in section 0 and
    // at 7 elsewhere. -1 means there are no share columns.
    const bool hiyou = !form.kojin && form.landscape && form.hiyouKubun && section != 2;
    const int shareFirst = form.kojin ? (section == 0 ? 10 : 7) : -1;
    int y = body.top() + 102;
    for (int i = first; i < m_rows.GetCount(); ++i) {
        const CTVROutputMeisaiRec *row = m_rows.GetRec(i);
        if (row->m_nKind == Meisai::kPageEnd)
            break;
        const bool head = row->m_nKind == Meisai::kPageHead;
        dc.setFont(statementFont(rowPoints(head), scale));
        const int h = QFontMetrics(dc.font()).height();
        const int p = h / 4;
        int x = body.left();
        // Left edges of the columns, with one more entry than there can be columns: the last holds
        // the right edge of the grid, so that a span of three columns can read its end at first +
        // 3.
        std::array<int, 18> left{};
        for (int c = 0; c < count; ++c) {
            left[size_t(c)] = x;
            x += widths[c];
        }
        left[size_t(count)] = x;
        for (int c = 0; c < count; ++c) {
            const int cx = left[size_t(c)];
            const int w = widths[c];
            const bool splitHead = head && ((hiyou && c >= 9 && c <= 11) ||
                                            (shareFirst >= 0 && c >= shareFirst && c <= shareFirst + 2));
            // A shared heading has three small boxes in the lower half and one wide box over them.
            // The wide box is drawn once, when the middle column is reached: 32 high for the
            // expense columns, the full 64 for the share columns. Widths are one less because
            // drawRect with a pen of 1 paints one unit beyond the rectangle.
            if (splitHead) {
                dc.drawRect(QRect(cx, y + 32, w - 1, 32));
                const int spanFirst = hiyou ? 9 : shareFirst;
                if (c == spanFirst + 1) {
                    const int spanLeft = left[size_t(spanFirst)];
                    const int spanRight = left[size_t(spanFirst + 3)];
                    dc.drawRect(QRect(spanLeft, y, spanRight - spanLeft - 1, hiyou ? 32 : 64));
                }
            } else {
                dc.drawRect(QRect(cx, y, w - 1, 64));
            }
            // Each column has two text lines stored side by side: column 3 uses m_Cells[6] for the
            // upper half and m_Cells[7] for the lower.
            for (int l = 0; l < 2; ++l) {
                const CTVROutputMeisaiCell &cell = row->m_Cells[2 * c + l];
                if (cell.m_strText.isEmpty())
                    continue;
                // Each text keeps to its half of the column's box, inside
                // the rules; the shared title of the three expense or share
                // columns runs across them.
                QRect cellBox(cx + 1, y + 1 + l * 32, w - 2, 31);
                if (head && !hiyou && shareFirst >= 0 && c == shareFirst + 1)
                    cellBox = QRect(left[size_t(shareFirst)] + 1, y + 1 + l * 32,
                                    left[size_t(shareFirst + 3)] - left[size_t(shareFirst)] - 2, 31);
                const QFont font = dc.font();
                CellTextSpec spec;
                spec.base = &font;
                spec.height = font.pixelSize();
                spec.flags = (cell.m_nAlign == 1 ? DT_CENTER : cell.m_nAlign == 2 ? DT_RIGHT : DT_LEFT) | DT_VCENTER;
                spec.insetX = p;
                DrawCellText(&dc, cell.m_strText, cellBox, spec);
            }
        }
        y += Meisai::kRowHeight;
    }
    dc.setPen(savedPen);
    dc.setFont(savedFont);
}

// Brings the printer's paper in line with the orientation buttons. GetBodyRect measures this
// paper, so preview and print call it before BuildRows.
void CTVROutputMeisaiView::applyOrientationToPrinter()
{
    InitPrinterPaperSize(&GetDocument()->printContext(), !isChecked(2484));
}

QSize CTVROutputMeisaiView::PreviewPageSize()
{
    const CPrintDCEX &dc = GetDocument()->printContext();
    return QSize(dc.PaperWidth(), dc.PaperHeight());
}

void CTVROutputMeisaiView::DrawPreviewPage(QPainter &painter, int page)
{
    // The preview shows the page the printer gets, header and footer included.
    DrawPrintedPage(painter, page);
}

void CTVROutputMeisaiView::DrawPrintedPage(QPainter &painter, int page)
{
    // The statement is laid out from the paper's corner; the header and
    // footer from the margins.
    CPrintDCEX &dc = GetDocument()->printContext();
    dc.PrepareDC(&painter, false);
    dc.SetFormOrigin(0, 0);
    DrawPage(painter, dc.VScale(), page);
    // Prepares the painter a second time because the page was drawn from the paper's corner; the
    // header and footer need the origin back at the margins.
    dc.PrepareDC(&painter, false);
    dc.PrintHeaderFooter(page);
}

int CTVROutputMeisaiView::PreviewMaxPage()
{
    return PageCount();
}

// Kept at each change, both for the next preview on this screen and in the profile for the next
// time the screen is opened.
void CTVROutputMeisaiView::PreviewZoomChanged(int level)
{
    m_nPreviewZoom = level;
    CProfile().WriteProfileString(kProfileSection, kZoomKey, QString::number(level));
}

// Orientation first, then the rows, since the page breaks come from the paper's height. The rows
// are built with short names and in the printed form, which also replaces whatever an Excel export
// left in m_rows.
void CTVROutputMeisaiView::OnPrintPreview()
{
    applyOrientationToPrinter();
    BuildRows(true, false);
    CTVRBaseFrm *frm = GetParentFrame();
    if (!frm)
        return;
    auto *preview = new CTVROutputBeppyou16PreviewView(this);
    preview->SetZoom(m_nPreviewZoom);
    ShowPreviewInFrame(frm, preview);
    preview->show();
    preview->setFocus();
}

void CTVROutputMeisaiView::OnPrint()
{
    applyOrientationToPrinter();
    BuildRows(true, false);
    CPrintDCEX &dc = GetDocument()->printContext();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // At least one page is sent: with no rows, DrawPage paints only the white paper and the header
    // and footer are still printed.
    PrintPages(dc, kReportName, std::max(1, PageCount()),
               [this](QPainter &painter, int page) { DrawPrintedPage(painter, page); });
    QApplication::restoreOverrideCursor();
}

void CTVROutputMeisaiView::OnPrinterSetup()
{
    applyOrientationToPrinter();
    CPrintDCEX &dc = GetDocument()->printContext();
    dc.SetReportNo(CTVROutputMeisaiDoc::kReportNo);
    dc.PrinterSetup(1);
    // The paper is set again from the requested size and orientation once the dialog has closed;
    // OnPrintOptions does the same.
    dc.SetPaper(dc.RequestedPaper(), dc.RequestedOrientation());
}

void CTVROutputMeisaiView::OnPrintOptions()
{
    applyOrientationToPrinter();
    CPrintDCEX &dc = GetDocument()->printContext();
    dc.SetReportNo(CTVROutputMeisaiDoc::kReportNo);
    dc.PrintOptions(CTVROutputMeisaiDoc::kReportNo);
    dc.SetPaper(dc.RequestedPaper(), dc.RequestedOrientation());
}

void CTVROutputMeisaiView::ExportMeisaiText()
{
    if (ChooseOutputFile(this, OutputKind::Text, QStringLiteral("テキスト出力"), QStringLiteral("減価償却明細書.txt"),
                         QStringLiteral("テキスト ファイル (*.txt);;すべてのファイル (*)"), QStringLiteral("txt"))
            .isEmpty())
        return;
    // The statement has no text form: say so rather than look as if a file
    // had been written.
    TvrMessageBox(QStringLiteral("テキスト形式の出力はありません。ファイルは作成されませんでした。"), QString(),
                  MB_OK | MB_ICONINFORMATION);
}

void CTVROutputMeisaiView::ExportMeisaiExcel()
{
    CExcelFileDialog fileDialog(this);
    fileDialog.SetReportName(kReportName);
    if (fileDialog.DoModal() != IDOK)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    WriteMeisaiExcel(fileDialog.GetFilePath(), fileDialog.GetMode());
    QApplication::restoreOverrideCursor();
}

// Writes one sheet for each section that has been built. Mode 0 starts a new workbook, any other
// mode adds sheets after those already there. False means the workbook could not be opened;
// otherwise the result is that of saving.
bool CTVROutputMeisaiView::WriteMeisaiExcel(const QString &path, int mode)
{
    // 新規 builds a new workbook that replaces the file only once it is
    // saved; the file is never deleted beforehand.
    CExcel excel(path, mode == 0);
    if (!excel.Open())
        return false;
    // A statement is thousands of rows written top to bottom, nothing merged.
    excel.SetRowsStraightOut(true);
    // Full names and the export form. m_rows keeps these rows until the next build, which is why
    // preview and print build their own first.
    BuildRows(false, true);
    Meisai::FormOptions form = formOptions();
    // BuildRows changes only its own copy of the options, so landscape is set here again; the
    // titles and the column layout must match the rows just built.
    form.landscape = true;
    // First and last row of each section. With rows 0 to 40 in section 0 and 41 to 60 in section
    // 1, firstRow is {0, 41, -1} and lastRow {40, 60, -1}. The writing loop takes everything
    // between the two, so a section's rows must stand together.
    int firstRow[3] = {-1, -1, -1}, lastRow[3] = {-1, -1, -1};
    for (int i = 0; i < m_rows.GetCount(); ++i) {
        const int s = int(m_rows.GetAt(i)->m_nFlags);
        if (s < 0 || s > 2)
            continue;
        if (firstRow[s] < 0)
            firstRow[s] = i;
        lastRow[s] = i;
    }
    const QStringList block = StatementExcelBlock(static_cast<const CBumonData *>(selectedDepartment()));

    QStringList existing;
    for (int n = 1; excel.SelectSheet(n); ++n) {
        existing << excel.GetSheetName();
        excel.FlushCells();
    }
    // Number of the first sheet to write: 1 in a new workbook, or 4 when three sheets exist.
    // AddStatementSheet gets its address, and the existing names along with the title.
    int sheet = mode == 0 ? 1 : existing.size() + 1;
    for (int section = 0; section < 3; ++section) {
        if (!m_sectionFlags[section])
            continue;
        QString texts[3];
        Meisai::GetTitleTexts(form, section, texts);
        const QString title = texts[0];
        if (!AddStatementSheet(excel, mode, &sheet, title, existing))
            break;
        excel.SetColumnWidth(QStringLiteral("A1"), 40);
        excel.SetCell(QStringLiteral("A1"), QStringLiteral("帳票名：") + title);
        for (int r = 0; r < block.size(); ++r)
            excel.SetCell(CExcel::CellName(1, r + 2), block[r]);

        const int layoutIndex = Meisai::ExcelLayoutFor(form, section);
        const std::vector<Meisai::ExcelColumn> &columns = Meisai::ExcelLayout(layoutIndex);
        // The table starts in column B, leaving A for the report name and the block of lines from
        // row 2 down. Layouts up to 3 have their titles in row 11, the others in row 10, and the
        // data starts one row below.
        const int titleRow = layoutIndex <= 3 ? 11 : 10;
        const int lastCol = 1 + int(columns.size());
        for (int c = 0; c < int(columns.size()); ++c) {
            const int col = c + 2;
            excel.SetBackColor(CExcel::CellName(col, titleRow), CExcel::CellName(col, titleRow), 0xE0E0E0);
            excel.SetColumnWidth(CExcel::CellName(col, titleRow), columns[size_t(c)].width);
            excel.SetCellEx(col, titleRow, QString::fromUtf8(columns[size_t(c)].title), xlLeft, QStringLiteral("G/標準"));
            excel.DrawFrame(col, titleRow, col, titleRow, 0);
        }
        int line = titleRow + 1;
        // A section without rows has -1 as its first row, and the i >= 0 test then skips the loop.
        for (int i = firstRow[section]; i >= 0 && i <= lastRow[section]; ++i) {
            const CTVROutputMeisaiRec *row = m_rows.GetRec(i);
            // Page heads and ends belong to the printed form; the sheet has its one title row
            // instead. They are passed over without moving line, so no gap is left. Blank rows do
            // take a line, with frames and no text.
            if (row->m_nKind == Meisai::kPageHead || row->m_nKind == Meisai::kPageEnd)
                continue;
            if (row->m_nKind != Meisai::kBlank) {
                const bool grey = row->m_nKind == Meisai::kGrandTotal || row->m_nKind == Meisai::kClassTotal ||
                                  row->m_nKind == Meisai::kGroupTotal;
                for (int c = 0; c < int(columns.size()); ++c) {
                    const Meisai::ExcelColumn &column = columns[size_t(c)];
                    const int col = c + 2;
                    if (grey)
                        excel.SetBackColor(CExcel::CellName(col, line), CExcel::CellName(col, line), 0xE0E0E0);
                    // Excel number formats: 0 is the general format, 1 shows a date as era year
                    // and month, and anything else is kept as text, so that Excel does not turn a
                    // code into a number.
                    const QString format = column.format == 0   ? QStringLiteral("G/標準")
                                           : column.format == 1 ? QStringLiteral("gge.m")
                                                                : QStringLiteral("@");
                    excel.SetCellEx(col, line, Meisai::ExcelCellText(*row, column), column.right ? xlRight : xlLeft,
                                    format);
                }
            }
            for (int col = 2; col <= lastCol; ++col)
                excel.DrawFrame(col, line, col, line, 0);
            ++line;
        }
        excel.FreezePanes(4, titleRow + 1);
        excel.FlushCells();
    }
    return excel.SaveAndClose();
}

// ---------------------------------------------------------------- frame

CTVROutputMeisaiFrm::CTVROutputMeisaiFrm(QWidget *parent) : CTVRBaseFrm(parent)
{
    setWindowTitle(kReportName);
}

void CTVROutputMeisaiFrm::UpdateFunctionKeys()
{
    CFunctionBar *bar = functionBar();
    if (!bar)
        return;
    // Entry k belongs to key F(k + 1): the -1 at index 4 is F5, which shows no command on the bar
    // but is answered in GetFunctionKeyCommand.
    static constexpr int kKeys[12] = {kCmdHelp, kCmdPreview, kCmdSetup, kCmdPrint, -1, kCmdExcel,
                                      -1,       -1,          -1,        kCmdOptions, -1, kCmdClose};
    for (int k = 0; k < 12; ++k)
        bar->SetKeyCommand(k, kKeys[k]);
}

int CTVROutputMeisaiFrm::GetFunctionKeyCommand(int qtKey) const
{
    // F5 starts the text export although the bar shows no key for it.
    return qtKey == Qt::Key_F5 ? kCmdText : CTVRBaseFrm::GetFunctionKeyCommand(qtKey);
}

// Null when the frame's current view is of another type; OnCommand then leaves the command to the
// base frame.
CTVROutputMeisaiView *CTVROutputMeisaiFrm::meisaiView() const
{
    return qobject_cast<CTVROutputMeisaiView *>(view());
}

// Preview, print and Excel export are held back when RefuseInterim has told the user why. The
// command still counts as handled, so true is returned and the base frame does not act on it as
// well.
bool CTVROutputMeisaiFrm::OnCommand(int command)
{
    CTVROutputMeisaiView *v = meisaiView();
    if (!v)
        return CTVRBaseFrm::OnCommand(command);
    switch (command) {
    case kCmdPreview:
        if (!v->RefuseInterim())
            v->OnPrintPreview();
        return true;
    case kCmdPrint:
        if (!v->RefuseInterim())
            v->OnPrint();
        return true;
    case kCmdSetup: v->OnPrinterSetup(); return true;
    case kCmdOptions: v->OnPrintOptions(); return true;
    case kCmdText: v->ExportMeisaiText(); return true;
    case kCmdExcel:
        if (!v->RefuseInterim())
            v->ExportMeisaiExcel();
        return true;
    default: return CTVRBaseFrm::OnCommand(command);
    }
}

CTVRBaseFrm *CreateOutputMeisaiScreen()
{
    CTVROutputMeisaiDoc *doc = nullptr;
    CTVROutputMeisaiView *view = nullptr;
    auto *frm = NewScreenFrame<CTVROutputMeisaiFrm>(doc, view);
    if (!frm)
        return nullptr;
    // Called only now because it reads the options from the document, which must be joined to the
    // view first. The view's constructor made the controls but left them unset.
    view->OnInitialUpdate();
    return frm;
}
