// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/beppyou16/TVROutputBeppyou16.h"

#include <cmath>

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "assets/BaseSettingData.h"
#include "assets/SyougakuTokurei.h"
#include "controls/TVREditEx.h"
#include "framework/DialogUnits.h"
#include "framework/FunctionBar.h"
#include "framework/HelpLinks.h"
#include "framework/ScreenFactory.h"
#include "platform/prompt/MessageBox.h"
#include "printing/PreviewViewExORG.h"
#include "printing/PrintDCEX.h"
#include "printing/PrintJob.h"
#include "printing/TVROutputBeppyou16PreviewView.h"
#include "reports/ReportPeriod.h"
#include "session/AppData.h"
#include "platform/dao/DaoLoadCheck.h"
#include "session/TVRDatabase.h"

namespace {

// Runs the Schedule 16 option screen from opening to printing. The document loads the register,
// the account attributes, the useful lives and the stored choices. The view builds its controls in
// code, fills them in OnInitialUpdate and creates the report there, so nothing may ask for pages
// earlier. Print and Preview take the same path: two questions about the assets, PreparePages with
// a fresh reading of the form, then a question about blank cells. The frame routes commands to the
// view; on closing it leaves the preview and has the view save its choices.
constexpr int kCmdHelp = 57670, kCmdPreview = 57609, kCmdPrinterSetup = 57606, kCmdPrint = 57607;
constexpr int kCmdPrintOptions = 35002, kCmdClose = 32836, kHelpTopic = 30270, kCmdPreviewClose = 58112;

// The index into this array is the form number f used throughout: 4 is （七） and 5 is （八）. The pair
// and label arrays below follow the same order but stop earlier, so loops over them end at 5 or 4
// instead of 6.
constexpr int kCheckIds[6] = {1175, 1200, 1211, 1213, 1214, 1215};
const char *const kFormNames[6] = {"別表十六（一）", "別表十六（二）", "別表十六（四）",
                                   "別表十六（六）", "別表十六（七）", "別表十六（八）"};
// する / しない of the disposed-assets choice of (一)(二)(四)(六)(七), its label.
constexpr int kDisposedPairs[5][2] = {{3543, 6061}, {3545, 6062}, {3547, 6063}, {3549, 6064}, {3551, 6065}};
constexpr int kDisposedLabels[5] = {3552, 3554, 3556, 3558, 3560};
// 明細表示 / 合計表示 of (一)(二)(四)(六), its label.
constexpr int kLayoutPairs[4][2] = {{6043, 3544}, {6044, 3546}, {6045, 3548}, {6046, 3550}};
constexpr int kLayoutLabels[4] = {3553, 3555, 3557, 3559};
constexpr int kFinal = 2484, kInterim = 2486, kByKind = 7059, kByAccount = 7105;
constexpr int kSelectWithAssets = 1095, kCopiesEdit = 9258, kCopiesSpin = 2869;
constexpr int kRemarkIds[3] = {9255, 9256, 9257};

// The partner of a radio of one of the pairs; 0 for any other id.
int partnerOf(int id)
{
    // Works from either side of a pair: 3543 gives 6061 and 6061 gives 3543. Zero can mean "no
    // match" because no radio in the tables has the id 0.
    auto match = [id](const int pair[2]) { return id == pair[0] ? pair[1] : id == pair[1] ? pair[0] : 0; };
    for (const auto &p : kDisposedPairs)
        if (int other = match(p))
            return other;
    for (const auto &p : kLayoutPairs)
        if (int other = match(p))
            return other;
    const int others[2][2] = {{kFinal, kInterim}, {kByKind, kByAccount}};
    for (const auto &p : others)
        if (int other = match(p))
            return other;
    return 0;
}

// Up and down arrows beside the copies edit; up is the negative delta.
class CopiesSpin : public QWidget {
public:
    // onDelta runs once for each click signal, and since the buttons repeat while held down, it
    // can run many times for one long press.
    CopiesSpin(QWidget *parent, std::function<void(int)> onDelta) : QWidget(parent)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (int delta : {-1, 1}) {
            auto *b = new QToolButton(this);
            b->setArrowType(delta < 0 ? Qt::UpArrow : Qt::DownArrow);
            b->setAutoRepeat(true);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            b->setObjectName(delta < 0 ? QStringLiteral("up") : QStringLiteral("down"));
            connect(b, &QToolButton::clicked, this, [onDelta, delta] { onDelta(delta); });
            layout->addWidget(b);
        }
    }
};

} // namespace

// ---- document ----------------------------------------------------------------

CTVROutputBeppyou16Doc::CTVROutputBeppyou16Doc(QObject *parent) : CTVRBaseDoc(parent)
{
    m_settings.Clear();
}

CTVROutputBeppyou16Doc::~CTVROutputBeppyou16Doc() = default;

bool CTVROutputBeppyou16Doc::OnNewDocument()
{
    // If either the paper or the base document fails, nothing has been loaded yet and the screen
    // does not open.
    if (!printContext().SetFormPaper(9, 1) || !CTVRBaseDoc::OnNewDocument())
        return false;
    const CTavroAppData &app = AppData();
    // Created before the first load and asked after the last one, so that its answer, which this
    // method returns, comes once all the tables have been read.
    DaoScreenLoad screenLoad(CompanyFileName(QString()));
    m_settings.Load(nullptr);
    m_sisanList.RemoveAll();
    m_sisanList.SetTableName(CSisanDataList::kTableSisan);
    m_sisanList.Load();
    m_attributes.Load(nullptr);
    m_lifeData.m_nFiscalStart = app.m_companyInfo.periodStart;
    m_lifeData.m_nKojin = app.m_companyInfo.kojinFlag;
    m_lifeData.Load();
    return screenLoad.TellScreen(QStringLiteral("法人税別表十六"));
}

// The view gives this to the report as its reloadAssets callback. The list is refreshed in place
// in the document, so the view's own loops over m_sisanList see the reloaded assets as well.
bool CTVROutputBeppyou16Doc::ReloadAssets(bool bInterim)
{
    return ReloadReportAssets(m_sisanList, &m_attributes, &m_lifeData, bInterim);
}

// ---- frame -------------------------------------------------------------------

CTVROutputBeppyou16Frm::CTVROutputBeppyou16Frm(QWidget *parent) : CTVRBaseFrm(parent)
{
    setWindowTitle(QStringLiteral("別表十六出力"));
}

// Null when the frame's view is of another type or absent; OnCommand and closeEvent test for that
// before they use it.
CTVROutputBeppyou16View *CTVROutputBeppyou16Frm::beppyouView() const
{
    return qobject_cast<CTVROutputBeppyou16View *>(view());
}

void CTVROutputBeppyou16Frm::UpdateFunctionKeys()
{
    if (!functionBar())
        return;
    // F10 shows 印刷情報 as on the other statement screens.
    const int keys[12] = {kCmdHelp, kCmdPreview, kCmdPrinterSetup, kCmdPrint, -1, -1,
                          -1,       -1,          -1,               kCmdPrintOptions, -1, kCmdClose};
    // Slot k belongs to function key F(k+1), so kCmdPrintOptions at index 9 lands on F10; -1 marks
    // the keys without a command here.
    for (int k = 0; k < 12; ++k)
        functionBar()->SetKeyCommand(k, keys[k]);
}

bool CTVROutputBeppyou16Frm::OnCommand(int command)
{
    CTVROutputBeppyou16View *v = beppyouView();
    switch (command) {
    case kCmdHelp:
        OpenHelpTopic(kHelpTopic);
        return true;
    case kCmdPrinterSetup:
    case kCmdPrintOptions:
        return v && v->OnCommand(command);
    case kCmdPreview:
    case kCmdPrint:
        // A period of 6 months or less cannot have an interim return, while 7 months passes.
        // Returning true marks the command as handled, so the message is not followed by a preview
        // or a print.
        if (AppData().kihonSettei().Kaikeikikan < 7 && v && v->IsInterimChecked()) {
            TvrMessageBox(QStringLiteral("会計期間が半年未満なので中間決算は選択できません。\n(11720-1)"));
            return true;
        }
        return v && v->OnCommand(command);
    default:
        return CTVRBaseFrm::OnCommand(command);
    }
}

void CTVROutputBeppyou16Frm::closeEvent(QCloseEvent *e)
{
    // Closed while previewing: the option form comes back first, so that
    // it goes with the frame and the preview does not outlive its pages.
    if (auto *preview = qobject_cast<CTVROutputBeppyou16PreviewView *>(widget()))
        preview->OnCommand(kCmdPreviewClose);
    // The options are kept when the screen closes.
    if (CTVROutputBeppyou16View *v = beppyouView())
        v->OnDestroy();
    CTVRBaseFrm::closeEvent(e);
}

// ---- view --------------------------------------------------------------------

CTVROutputBeppyou16View::CTVROutputBeppyou16View(QWidget *parent) : CMFormView(parent)
{
    setObjectName(QStringLiteral("518"));
    build();
}

CTVROutputBeppyou16View::~CTVROutputBeppyou16View() = default;

CTVROutputBeppyou16Doc *CTVROutputBeppyou16View::GetDocument() const
{
    return qobject_cast<CTVROutputBeppyou16Doc *>(CMFormView::GetDocument());
}

// Finds the button by its object name, which is the control id in decimal. The callers use the
// result without a null test, so an id passed here must be one that build() has placed.
QRadioButton *CTVROutputBeppyou16View::radio(int id) const
{
    return findChild<QRadioButton *>(QString::number(id));
}

// Lays the form out in dialog units, one row of 18 units per form: f = 2 sits at y = 22 + 36 = 58.
// The controls get their ids here, and the other methods look them up by these ids, so an id
// changed here must stay in step with the tables at the top.
void CTVROutputBeppyou16View::build()
{
    auto label = [this](int id, const QString &text, int x, int y, int cx) {
        auto *l = new QLabel(text);
        PlaceControl(l, id, x, y, cx, 10);
        return l;
    };
    auto addRadio = [this](int id, const QString &text, int x, int y, int cx) {
        auto *r = new QRadioButton(text);
        // The view sets the pairs itself: a click checks the button and
        // unchecks its partner.
        r->setAutoExclusive(false);
        PlaceControl(r, id, x, y, cx, 12);
        connect(r, &QRadioButton::clicked, this, [this, id] { pairClicked(id); });
        return r;
    };
    label(0, QStringLiteral("印刷する別表"), 10, 8, 100);
    for (int f = 0; f < 6; ++f) {
        const int y = 22 + f * 18;
        auto *check = new QCheckBox(QString::fromUtf8(kFormNames[f]));
        PlaceControl(check, kCheckIds[f], 14, y, 78, 12);
        connect(check, &QCheckBox::clicked, this, [this] { UpdateFormOptionStates(); });
        m_checks[size_t(f)] = check;
        // （八） has no choice about disposed assets, and neither （七） nor （八） has a layout choice,
        // hence the two different limits.
        if (f < 5) {
            label(kDisposedLabels[f], QStringLiteral("期中除売却資産の印刷"), 96, y + 2, 84);
            addRadio(kDisposedPairs[f][0], QStringLiteral("する"), 182, y, 30);
            addRadio(kDisposedPairs[f][1], QStringLiteral("しない"), 214, y, 36);
        }
        if (f < 4) {
            label(kLayoutLabels[f], QStringLiteral("出力形式"), 262, y + 2, 36);
            addRadio(kLayoutPairs[f][0], QStringLiteral("明細表示"), 300, y, 48);
            addRadio(kLayoutPairs[f][1], QStringLiteral("合計表示"), 350, y, 48);
        }
    }
    auto *select = new QPushButton(QStringLiteral("該当資産のある別表のみ印刷"));
    PlaceControl(select, kSelectWithAssets, 14, 132, 130, 14);
    connect(select, &QPushButton::clicked, this, [this] { OnSelectFormsWithAssets(); });

    label(0, QStringLiteral("申告区分"), 14, 158, 40);
    addRadio(kFinal, QStringLiteral("確定申告"), 58, 156, 50);
    addRadio(kInterim, QStringLiteral("中間申告"), 110, 156, 50);
    label(2893, QStringLiteral("集計方法"), 182, 158, 40);
    addRadio(kByKind, QStringLiteral("種類ごと"), 226, 156, 48);
    addRadio(kByAccount, QStringLiteral("勘定科目ごと"), 276, 156, 64);

    label(0, QStringLiteral("印刷部数"), 14, 180, 40);
    m_copies = new CTVREditEx;
    m_copies->SetFormat(EF_NUMBER, 2, 0);
    PlaceControl(m_copies, kCopiesEdit, 58, 178, 22, 13);
    // The arrows only report a delta; the number itself lives in the edit, and OnCopiesDeltaPos
    // changes it there.
    PlaceControl(new CopiesSpin(this, [this](int delta) { OnCopiesDeltaPos(delta); }), kCopiesSpin, 80, 178, 9, 13);

    for (int i = 0; i < 3; ++i) {
        const int x = 14 + i * 130;
        label(0, QString::fromUtf8(kFormNames[i]) + QStringLiteral("備考"), x, 200, 120);
        auto *edit = new QPlainTextEdit;
        PlaceControl(edit, kRemarkIds[i], x, 212, 124, 44);
        m_remarks[size_t(i)] = edit;
    }
    // Enough room for the form at its dialog-unit size.
    const QRect extent = DluRect(0, 0, 410, 264);
    setMinimumSize(extent.size());
}

// Sets both buttons explicitly because automatic exclusion is off. setChecked does not emit
// clicked, so this does not run pairClicked.
void CTVROutputBeppyou16View::checkPair(int first, int second, bool secondOn)
{
    radio(first)->setChecked(!secondOn);
    radio(second)->setChecked(secondOn);
}

void CTVROutputBeppyou16View::pairClicked(int id)
{
    // A click on a button that is already on would switch it off, as it is not auto-exclusive.
    // Checking it again keeps exactly one button of the pair on.
    radio(id)->setChecked(true);
    if (const int other = partnerOf(id))
        radio(other)->setChecked(false);
}

// Needs the document attached and loaded, since both the report and the controls are set up from
// its members.
void CTVROutputBeppyou16View::OnInitialUpdate()
{
    CTVROutputBeppyou16Doc *doc = GetDocument();
    doc->printContext().SetFormPaper(9, 1);
    m_report = std::make_unique<CBeppyou16Report>(doc->m_sisanList, doc->m_attributes, doc->m_lifeData);
    // The callback holds the bare document pointer, so the document has to live as long as the
    // report may call it.
    m_report->reloadAssets = [doc](bool interim) { return doc->ReloadAssets(interim); };
    const CBeppyou16SettingData &s = doc->m_settings;
    for (int f = 0; f < 6; ++f)
        m_checks[size_t(f)]->setChecked(s.Check(f) != 0);
    // The number of copies is not among the stored choices; each new screen starts at 1.
    m_copies->SetText(QStringLiteral("1"));
    const int months = AppData().kihonSettei().Kaikeikikan;
    // A stored interim choice is restored only for a period above 6 months. With radio0 = 1 and a
    // 6-month period the form shows 確定申告.
    checkPair(kFinal, kInterim, months > 6 && s.radio0 == 1);
    // A choice never stored takes the older all-forms one.
    auto second = [](int stored, int fallback) { return stored == 0 ? false : stored == 1 ? true : fallback != 0; };
    // radiob alternates two choices per form: even entries hold the disposed-assets choice and odd
    // ones the layout. Form 2 uses entries 4 and 5, and form 4 has just entry 8. A value other
    // than 0 or 1 falls back to radio2 or radio3.
    for (int f = 0; f < 5; ++f)
        checkPair(kDisposedPairs[f][0], kDisposedPairs[f][1], second(s.radiob[f * 2], s.radio2));
    for (int f = 0; f < 4; ++f)
        checkPair(kLayoutPairs[f][0], kLayoutPairs[f][1], second(s.radiob[f * 2 + 1], s.radio3));
    checkPair(kByKind, kByAccount, s.radio4 != 0);
    // Called by hand because setChecked above does not emit clicked, the signal that normally
    // updates the dependent controls.
    UpdateFormOptionStates();
    for (int i = 0; i < 3; ++i)
        m_remarks[size_t(i)]->setPlainText(s.GetText(i));
    // The first choice of this pair was checked above for such a period, so disabling the interim
    // button leaves a valid selection.
    if (months < 7)
        radio(kInterim)->setEnabled(false);
}

void CTVROutputBeppyou16View::OnDestroy()
{
    if (m_saved || !GetDocument())
        return;
    // Set before the record is written, so a second close event does not save again.
    m_saved = true;
    CBeppyou16SettingData &s = GetDocument()->m_settings;
    for (int f = 0; f < 6; ++f)
        s.Check(f) = m_checks[size_t(f)]->isChecked() ? 1 : 0;
    s.radio0 = radio(kInterim)->isChecked() ? 1 : 0;
    for (int f = 0; f < 4; ++f) {
        // Writes plain 0 or 1, so from the next opening on these entries no longer use the radio2
        // and radio3 fallbacks.
        s.radiob[f * 2] = radio(kDisposedPairs[f][1])->isChecked() ? 1 : 0;
        s.radiob[f * 2 + 1] = radio(kLayoutPairs[f][1])->isChecked() ? 1 : 0;
    }
    // （七） has a disposed-assets choice but no layout choice, so its single entry is written
    // outside the loop.
    s.radiob[8] = radio(kDisposedPairs[4][1])->isChecked() ? 1 : 0;
    s.radio4 = radio(kByAccount)->isChecked() ? 1 : 0;
    s.edit0 = m_remarks[0]->toPlainText();
    s.edit1 = m_remarks[1]->toPlainText();
    s.edit2 = m_remarks[2]->toPlainText();
    s.Save(nullptr);
}

// Greys out the options of the forms that are not chosen. A disabled radio keeps its state, so the
// choice is still saved and comes back when the form is ticked again.
void CTVROutputBeppyou16View::UpdateFormOptionStates()
{
    for (int f = 0; f < 5; ++f) {
        const bool on = m_checks[size_t(f)]->isChecked();
        QList<int> ids = {kDisposedLabels[f], kDisposedPairs[f][0], kDisposedPairs[f][1]};
        if (f < 4)
            ids << kLayoutLabels[f] << kLayoutPairs[f][0] << kLayoutPairs[f][1];
        for (int id : ids)
            if (QWidget *w = findChild<QWidget *>(QString::number(id)))
                w->setEnabled(on);
    }
}

bool CTVROutputBeppyou16View::IsInterimChecked() const
{
    return radio(kInterim)->isChecked();
}

int CTVROutputBeppyou16View::copies() const
{
    // toInt gives 0 for empty or non-numeric text, which then counts as one copy, as do zero and
    // negative numbers.
    const int n = m_copies->text().trimmed().toInt();
    return n <= 0 ? 1 : n;
}

// Takes a snapshot of the controls and changes nothing. Code that uses the report must assign the
// result to its options first, as the callers here do.
Beppyou16Options CTVROutputBeppyou16View::ReadOptions() const
{
    Beppyou16Options o;
    for (int f = 0; f < 6; ++f)
        o.forms[size_t(f)] = m_checks[size_t(f)]->isChecked();
    o.interim = !radio(kFinal)->isChecked();
    o.byAccount = !radio(kByKind)->isChecked();
    for (int f = 0; f < 5; ++f)
        o.noDisposed[size_t(f)] = radio(kDisposedPairs[f][1])->isChecked();
    for (int f = 0; f < 4; ++f)
        o.totals[size_t(f)] = radio(kLayoutPairs[f][1])->isChecked();
    for (int i = 0; i < 3; ++i)
        o.remarks[size_t(i)] = m_remarks[size_t(i)]->toPlainText();
    o.copies = copies();
    return o;
}

void CTVROutputBeppyou16View::OnSelectFormsWithAssets()
{
    // IsAssetOnForm is asked with the form's current choices and session values, so both are
    // refreshed before the loop.
    m_report->options = ReadOptions();
    m_report->ReadSession();
    const CSisanDataList &list = GetDocument()->m_sisanList;
    for (int f = 0; f < 6; ++f) {
        int count = 0;
        for (int i = 0; i < list.GetCount(); ++i)
            if (m_report->IsAssetOnForm(*list.GetAt(i), f, 2))
                ++count;
        // Overwrites the tick in both directions: a form without a matching asset is cleared even
        // if the user had chosen it.
        m_checks[size_t(f)]->setChecked(count != 0);
    }
    UpdateFormOptionStates();
}

void CTVROutputBeppyou16View::OnCopiesDeltaPos(int delta)
{
    const int n = m_copies->text().trimmed().toInt();
    // The up arrow sends -1 and so adds one. An empty edit counts as 0, so up gives 1. The edit
    // may fall below 1 here, but copies() still reads that as one copy.
    m_copies->SetText(QString::number(delta < 0 ? n + 1 : n - 1));
}

// True means go on, either because nothing was found or because the user answered yes. Without （八）
// chosen the question does not arise.
bool CTVROutputBeppyou16View::ConfirmUnplacedLumpSumAssets()
{
    if (!m_checks[5]->isChecked())
        return true;
    m_report->options = ReadOptions();
    m_report->ReadSession();
    const int start = m_report->FiscalStart();
    const int interimEnd = InterimEndDateFor(start);
    const CSisanDataList &list = GetDocument()->m_sisanList;
    bool unplaced = false;
    for (int i = 0; i < list.GetCount() && !unplaced; ++i) {
        const CSisanData &a = *list.GetAt(i);
        // The disposal date counts only when a reason is set. An asset gone before the period
        // starts is left out, while one gone on the first day or later is still examined.
        if (a.GetInt(SF_GENSYOU_RIYUU) != 0 && a.GetInt(SF_GENSYOU_DATE) < start)
            continue;
        // An interim return covers only the first part of the year, so assets acquired after its
        // end date do not belong to it.
        if (m_report->options.interim && a.GetInt(SF_SYUTOKU_DATE) > interimEnd)
            continue;
        if (a.GetInt(SF_SYOUKYAKU_HOUHOU) != 6)
            continue;
        // Amounts are rounded down first, so 0.8 counts as nothing. The asset is skipped only when
        // both the limit and the depreciation come to zero.
        if (std::floor(a.GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU)) == 0 &&
            std::floor(a.GetAmount(SF_TOUKI_SYOUKYAKUGAKU)) == 0)
            continue;
        // An index of -1 means no period fits. One such asset is enough to ask the question, so
        // the loop ends there.
        unplaced = m_report->GetPastPeriodIndex(a) == -1;
    }
    if (!unplaced)
        return true;
    return TvrMessageBox(QStringLiteral("別表十六(八)でどこの会計期間にも当てはまらない減価償却資産が有ります。\r\n"
                                        "この問題は減価償却の基本設定を操作することで回避することが可能です。\r\n"
                                        "このまま作業を続けますか？"),
                         QString(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool CTVROutputBeppyou16View::ConfirmSmallAssetLimit()
{
    if (!m_checks[4]->isChecked())
        return true;
    m_report->options = ReadOptions();
    m_report->ReadSession();
    const int months = m_report->ReturnMonths();
    // The use is measured over the period the return covers, up to ReturnEnd(), so an interim
    // return is tested on its own months and not on the full year.
    const SyougakuTokureiUse use =
        SyougakuTokureiUseIn(GetDocument()->m_sisanList, m_report->FiscalStart(), m_report->ReturnEnd(), months);
    if (use.Excess() <= 0)
        return true;
    const QString period = m_report->options.interim ? QStringLiteral("中間期間") : QStringLiteral("当期");
    return TvrMessageBox(SyougakuTokureiOverText(use, period, months) +
                             QStringLiteral("\n別表十六(七)の合計額のうち損金算入できるのは限度額までです。"
                                            "超える分の資産は一括償却資産か通常の償却に変更してください。\n"
                                            "このまま作業を続けますか？"),
                         QString(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool CTVROutputBeppyou16View::ConfirmUnnamedCells()
{
    const QStringList &unnamed = m_report->Unnamed();
    if (unnamed.isEmpty())
        return true;
    return TvrMessageBox(QStringLiteral("別表十六に名前を印刷できない欄が有ります。\r\n%1\r\n"
                                        "これらの欄は空欄で印刷されます。\r\n"
                                        "このまま作業を続けますか？")
                             .arg(unnamed.join(QStringLiteral("\r\n"))),
                         QString(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CTVROutputBeppyou16View::PreparePages()
{
    // The options must be in the report before its pages are prepared; otherwise the pages would
    // follow an earlier state of the form.
    m_report->options = ReadOptions();
    m_report->PreparePages();
}

void CTVROutputBeppyou16View::DrawPageImage(QPainter &painter, int nPage)
{
    // The image is allocated once and reused; the white fill below removes the page drawn before.
    if (m_pageImage.isNull())
        m_pageImage = QImage(2100, 2970, QImage::Format_RGB32);
    m_pageImage.fill(Qt::white);
    {
        // The inner block ends this painter before the image is used as a source, so all drawing
        // on it is finished by then.
        QPainter image(&m_pageImage);
        image.setRenderHint(QPainter::Antialiasing);
        image.setRenderHint(QPainter::TextAntialiasing);
        m_report->DrawPage(&image, nPage);
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The image goes onto a rectangle of its own size, so any scaling comes from the transform the
    // caller set on the painter.
    painter.drawImage(QRect(0, 0, 2100, 2970), m_pageImage);
}

QSize CTVROutputBeppyou16View::PreviewPageSize()
{
    const CPrintDCEX &dc = GetDocument()->printContext();
    return QSize(dc.PaperWidth(), dc.PaperHeight());
}

void CTVROutputBeppyou16View::DrawPreviewPage(QPainter &painter, int page)
{
    DrawPageImage(painter, page);
}

int CTVROutputBeppyou16View::PreviewMaxPage()
{
    return m_report->PrintPageCount();
}

int CTVROutputBeppyou16View::PreviewCopies()
{
    // Uses the copies from the last time the form was read, not the current text of the edit.
    return std::max(1, m_report->options.copies);
}

// False means nothing was sent: the user declined a question or there were no pages. The
// blank-cell question comes after PreparePages because the report knows its unnamed cells only
// then.
bool CTVROutputBeppyou16View::Print()
{
    if (!ConfirmUnplacedLumpSumAssets() || !ConfirmSmallAssetLimit())
        return false;
    PreparePages();
    if (m_report->PageCount() == 0 || !ConfirmUnnamedCells())
        return false;
    CPrintDCEX &dc = GetDocument()->printContext();
    return PrintPages(dc, QStringLiteral("別表十六"), m_report->PrintPageCount(), [this, &dc](QPainter &painter, int n) {
        dc.SetFormOrigin(0, 0);
        painter.setBackgroundMode(Qt::TransparentMode);
        // n counts printed pages, which the report translates into its own page index before
        // drawing.
        m_report->DrawPage(&painter, m_report->PageOfPrintPage(n));
    });
}

void CTVROutputBeppyou16View::Preview()
{
    if (!ConfirmUnplacedLumpSumAssets() || !ConfirmSmallAssetLimit())
        return;
    PreparePages();
    if (!ConfirmUnnamedCells())
        return;
    // The preview takes over an MDI child window; under any other parent the method ends without
    // showing anything.
    auto *frame = qobject_cast<QMdiSubWindow *>(GetParentFrame());
    if (!frame)
        return;
    auto *preview = new CTVROutputBeppyou16PreviewView(this);
    preview->setObjectName(QStringLiteral("beppyou16Preview"));
    ShowPreviewInFrame(frame, preview);
}

// True means the command belongs to this view, not that it succeeded, so a cancelled print also
// returns true.
bool CTVROutputBeppyou16View::OnCommand(int command)
{
    CPrintDCEX &dc = GetDocument()->printContext();
    switch (command) {
    case kCmdPreview:
        Preview();
        return true;
    case kCmdPrint:
        Print();
        return true;
    case kCmdPrinterSetup:
        dc.PrinterSetup(3);
        // The paper chosen in the dialog is applied at once, so the next preview takes its page
        // size from it.
        dc.SetPaper(dc.RequestedPaper(), dc.RequestedOrientation());
        return true;
    case kCmdPrintOptions:
        dc.PrintOptions(kHelpTopic);
        dc.SetPaper(dc.RequestedPaper(), dc.RequestedOrientation());
        return true;
    default:
        return false;
    }
}

CTVRBaseFrm *CreateBeppyou16Screen()
{
    CTVROutputBeppyou16Doc *doc = nullptr;
    CTVROutputBeppyou16View *view = nullptr;
    auto *frm = NewScreenFrame<CTVROutputBeppyou16Frm>(doc, view);
    if (!frm)
        return nullptr;
    // Keys and form are set up only once the frame exists with its document loaded;
    // OnInitialUpdate reads that document straight away.
    frm->UpdateFunctionKeys();
    view->OnInitialUpdate();
    return frm;
}
