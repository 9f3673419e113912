// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog's shell: cells and buttons, painting, keys, the modified
// state and the commands that keep the dialog open (help, navigation,
// input mode, cancel, pages).
#include "assetdialog/TVRSisanPropertyDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "assetdialog/SisanAmountCell.h"
#include "assetdialog/SisanFieldVisibility.h"
#include "assetdialog/SisanPropertyCommands.h"
#include "assetdialog/SisanRegistration.h"
#include "assets/BaseSettingData.h"
#include "assets/SisanDataList.h"
#include "assets/TaiyounensuuData.h"
#include "controls/DateCtrl.h"
#include "controls/ImageButton.h"
#include "controls/TVREditEx.h"
#include "controls/UiScale.h"
#include "framework/HelpLinks.h"
#include "ledger/BumonMas.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "session/DateHelpers.h"
#include "taxreturn/SZeiRecords.h"
#include "taxreturn/SZeiShiTyouSonTexts.h"

namespace {

const QString kProfileSection = QStringLiteral("TVRSisanPropertyDlg");
// Kept as "1" or "0". Start compares with exactly "1", so a missing or different value opens the
// detailed form.
const QString kProfileSimple = QStringLiteral("SimpleMode");
const QString kDiscardQuestion = QStringLiteral("作業を中止してもよろしいですか？");

// The function keys that have a button: key number, button id, label id.
struct KeyButton {
    int key;
    int id;
    int x; // design units
};
// Keys 4, 8 and 10 have no row, so createButtons fills no slot for them. Code that walks all
// twelve slots, as paintEvent does, has to test the pointer first.
constexpr KeyButton kKeyButtons[] = {{1, 1095, 8},   {2, 6061, 88},  {3, 6062, 168},
                                     {5, 6057, 248}, {6, 6058, 328}, {7, 6063, 408},
                                     {9, 7035, 488}, {11, 7036, 568}, {12, 7037, 648}};

// The last keys typed in any asset dialog of the session.
QString &keywordBuffer()
{
    static QString buffer;
    return buffer;
}

} // namespace

// Builds the widgets only. The list, the attributes and the record are set by the caller
// afterwards, as OpenAsset does, and Start picks them up when the dialog is first shown.
CTVRSisanPropertyDlg::CTVRSisanPropertyDlg(QWidget *parent, CTaiyounensuuData *lifeTables) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("資産登録修正"));
    // Qt no longer clears the background, so paintEvent has to fill the whole client area itself
    // before it draws anything.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_font = ScaledControlFont(12);
    setFont(m_font);
    // Tables passed in are borrowed and stay the caller's. Otherwise m_ownLife keeps a set alive
    // for the dialog's lifetime, and the other members use m_pLife in either case.
    if (lifeTables) {
        m_pLife = lifeTables;
    } else {
        m_ownLife = std::make_unique<CTaiyounensuuData>();
        m_ownLife->m_nFiscalStart = AppData().m_companyInfo.periodStart;
        m_ownLife->m_nKojin = AppData().m_companyInfo.kojinFlag;
        m_ownLife->Load(); // without tables the kind picker offers nothing
        m_pLife = m_ownLife.get();
    }
    // Provisional, so that m_work is never null before the first show. Start replaces it with one
    // that knows the attributes and the list, which are not set yet at this point.
    m_work = std::make_unique<CSisanWorkRecord>(nullptr, m_pLife, nullptr);
    createCells();
    createButtons();
    for (int f = 0; f < kFirstTaxPageField; ++f)
        connectCell(f);
    // Installed on the application, so keys are seen before the focused editor handles them.
    // eventFilter narrows this to widgets whose window is this dialog.
    qApp->installEventFilter(this);
}

CTVRSisanPropertyDlg::~CTVRSisanPropertyDlg()
{
    // Taken out before the members are destroyed, because the key handlers work on the cells and
    // the work record.
    qApp->removeEventFilter(this);
}

// Decides the F5 command: SetModified uses it for the button's caption and enabled state, and both
// handleKey and OnInheritance test it before running the command.
bool CTVRSisanPropertyDlg::IsSole() const
{
    return AppData().m_companyInfo.kojinFlag != 0;
}

void CTVRSisanPropertyDlg::createCells()
{
    // The tax page's editors (a fifth of the dialog's) wait until that page
    // is first opened: most openings never show it.
    for (int n : SisanFieldOrder(-1, m_bSimpleMode)) {
        const SisanFieldDef &d = g_SisanFieldDefs[n];
        // The 10 pixels are added after scaling, so they do not grow with the scale. A label at x
        // 0 with a width lands at 10, while a field with neither label width nor position gets no
        // shift.
        const int lx = d.labelW || d.labelX ? ScaleX(d.labelX) + 10 : ScaleX(d.labelX);
        m_cells[size_t(n)].Create(this, m_pLife, d.kind, d.id, m_font, d.column, ScaleX(d.height), lx,
                                  ScaleX(d.labelW), ScaleX(d.editorX) + 10, ScaleX(d.editorW),
                                  ScaleX(d.unitX) + 10, ScaleX(d.unitW), QString::fromUtf8(d.label),
                                  QString::fromUtf8(d.mask), QString::fromUtf8(d.unit), d.style, d.format, d.tab,
                                  IsTaxPageField(n));
    }
    // Runs after the loop because tuneEditor reaches into editors that must already exist. The tax
    // page's fields are left out here, as their editors are not made yet.
    for (int f = 0; f < kFirstTaxPageField; ++f)
        tuneEditor(f);
}

void CTVRSisanPropertyDlg::tuneEditor(int field)
{
    switch (field) {
    case SF_KYOUYOU_DATE:
        // Tab passes over the service date.
        if (CDateCtrl *d = m_cells[SF_KYOUYOU_DATE].DateCtrl()) {
            // A date editor consists of four part edits, and each would be a Tab stop of its own.
            // ClickFocus takes them out of the Tab chain but still lets the mouse enter them.
            for (int i = 0; i < 4; ++i)
                if (CTVREditEx *part = d->GetPart(i))
                    part->setFocusPolicy(Qt::ClickFocus);
        }
        break;
    case SF_SZEI_SISAN_CODE_1:
    case SF_SZEI_SISAN_CODE_2:
    case SF_MASSYOU_CODE_1:
    case SF_MASSYOU_CODE_2:
        // Codes are digit strings as typed, shown left-aligned.
        if (CTVREditEx *e = m_cells[size_t(field)].Edit())
            e->m_nInputMode = 2;
        // The four codes above also need the left alignment below. The asset code enters at the
        // next label and so keeps its own input mode.
        [[fallthrough]];
    case SF_SISAN_CODE:
        if (CTVREditEx *e = m_cells[size_t(field)].Edit())
            e->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        break;
    case SF_SISAN_MEI: // the return's 資産名 unless that is typed over
    case SF_TANI:
    case SF_SISAN_MEI_FURIGANA:
    case SF_SZEI_SISAN_MEI:
    case SF_TEKIYOU_ZOUKA:
    case SF_TEKIYOU_GENSYOU:
        // Texts that go onto the filed forms (the return's sheets, the eLTAX
        // file, the statements): only what the forms' byte form holds, as
        // the return's own cells take.
        if (CTVREditEx *e = m_cells[size_t(field)].Edit())
            e->m_bFiledText = true;
        break;
    default:
        break;
    }
}

void CTVRSisanPropertyDlg::createButtons()
{
    for (const KeyButton &k : kKeyButtons) {
        auto *b = new CImageButton(this);
        b->setObjectName(QString::number(k.id));
        // Push buttons in a QDialog are auto-default, so without this Enter in an editor could
        // click one of them.
        b->setAutoDefault(false);
        // A click must leave the focus in the editor: OnRegisterOrClose finds the field still
        // being typed through the focus widget and commits it.
        b->setFocusPolicy(Qt::NoFocus);
        // Keys count from 1 and slots from 0: F1 is slot 0, F12 is slot 11.
        m_buttons[size_t(k.key - 1)] = b;
    }
    // Keys 5, 6, 9 and 11 get no text here, since their captions depend on the record and the
    // mode. SetModified writes them, and also switches F12 between closing and registering.
    FunctionButton(1)->SetIcon(387);
    FunctionButton(1)->setText(QStringLiteral("ヘルプ"));
    FunctionButton(2)->setText(QStringLiteral("<< 前データ"));
    FunctionButton(3)->setText(QStringLiteral("次データ >>"));
    FunctionButton(7)->setText(QStringLiteral("資本的支出"));
    FunctionButton(12)->SetIcon(386);
    FunctionButton(12)->setText(QStringLiteral("閉じる"));
    connect(FunctionButton(1), &QPushButton::clicked, this, &CTVRSisanPropertyDlg::OnHelp);
    connect(FunctionButton(2), &QPushButton::clicked, this, &CTVRSisanPropertyDlg::OnPrevAsset);
    connect(FunctionButton(3), &QPushButton::clicked, this, &CTVRSisanPropertyDlg::OnNextAsset);
    connect(FunctionButton(5), &QPushButton::clicked, this, &CTVRSisanPropertyDlg::OnInheritance);
    connect(FunctionButton(6), &QPushButton::clicked, this, &CTVRSisanPropertyDlg::OnDisposal);
    connect(FunctionButton(7), &QPushButton::clicked, this, &CTVRSisanPropertyDlg::OnCapex);
    connect(FunctionButton(9), &QPushButton::clicked, this, &CTVRSisanPropertyDlg::OnToggleSimpleMode);
    connect(FunctionButton(11), &QPushButton::clicked, this, &CTVRSisanPropertyDlg::OnCancelEdit);
    connect(FunctionButton(12), &QPushButton::clicked, this, &CTVRSisanPropertyDlg::OnRegisterOrClose);
}

// Null for a key outside 1 to 12. Callers in this file use the result unchecked, so they may only
// name keys that have a row in kKeyButtons.
CImageButton *CTVRSisanPropertyDlg::FunctionButton(int key) const
{
    return key >= 1 && key <= 12 ? m_buttons[size_t(key - 1)] : nullptr;
}

// Runs once per dialog, from the first showEvent; a later show keeps the record and state it had.
// The order counts: work record, municipalities and input mode have to be in place before the
// record is loaded and laid out.
void CTVRSisanPropertyDlg::Start()
{
    if (m_bStarted)
        return;
    m_bStarted = true;
    m_work = std::make_unique<CSisanWorkRecord>(m_pKamokuAttrs, m_pLife, m_pSisanList);
    m_work->SetWesternCalendar(IsWesternCalendar());
    // The end is queued because this runs inside showEvent. It calls QDialog::done directly, which
    // passes by reject() and its question about unsaved edits.
    if (m_bReadMunicipalities && !LoadMunicipalities()) {
        // Without its municipalities the tax page cannot be shown right: the
        // dialog ends before it shows a record.
        QMetaObject::invokeMethod(this, [this] { QDialog::done(QDialog::Rejected); }, Qt::QueuedConnection);
        return;
    }
    // 改定耐用年数 and 改定償却率 apply to a fiscal period under a year.
    const bool shortPeriod = AppData().kihonSettei().Kaikeikikan < 12;
    m_cells[SF_KAITEI_TAIYOUNENSUU].SetEnable(shortPeriod, true);
    m_cells[SF_KAITEI_SYOUKYAKU_RITSU].SetEnable(shortPeriod, true);
    // Read before SetModified and UpdateLayout, because the F9 caption is taken from this flag.
    m_bSimpleMode = CProfile().GetProfileString(kProfileSection, kProfileSimple, QStringLiteral("0")) ==
                    QLatin1String("1");
    SetModified(false, true);
    m_bumons = AppData().bumonMas().Flatten();
    LoadRecord(m_pSisan);
    // The call before loading saw empty cells. This one works out the F5 and F6 captions again
    // from the loaded dates and reason. Without force, the edit flags are synced again only if
    // loading left the dialog marked modified.
    SetModified(false, false);
    UpdateLayout();
    m_cells[SF_SISAN_CODE].SetFocus();
    // Queued, so that the command starts from the event loop after this function has finished and
    // not in the middle of showing the dialog.
    if (m_bStartCapex)
        QMetaObject::invokeMethod(this, [this] { OnCapex(); }, Qt::QueuedConnection);
    // -1 stands until something is registered or an existing asset is closed unchanged with F12,
    // see OnRegisterOrClose. OpenAsset hands the value to its caller.
    m_nResult = -1;
}

void CTVRSisanPropertyDlg::showEvent(QShowEvent *e)
{
    m_bClosing = false; // shown again after it was closed
    Start();
    QDialog::showEvent(e);
}

// On failure it returns before m_municipalities is cleared, so an earlier list stays as it was.
bool CTVRSisanPropertyDlg::LoadMunicipalities()
{
    CShiTyouSonList list;
    if (!list.Load())
        return false;
    CScsNodeArray own;
    const CScsNodeArray *roots = m_pScsTree;
    // A tree given by the caller is only read. Without one, a tree is loaded into the local array,
    // which this function must free.
    if (!roots) {
        ScsTreeLoad(&own);
        roots = &own;
    }
    m_municipalities.clear();
    for (const ShiTyouSonChoice &c : ShiTyouSonChoices(list, roots))
        m_municipalities.push_back({c.id, c.text, c.furigana, c.movedText});
    // Frees only the local array, which is empty when the caller's tree was used; that tree is
    // left alone. It comes after the loop because the choices are made from the tree.
    ScsTreeFree(&own);
    return true;
}

// Code -1 and a code the list does not hold both start a new asset. The result is the dialog's
// m_nResult, or -1 at once when there is no list.
int CTVRSisanPropertyDlg::OpenAsset(QWidget *parent, CSisanDataList *list, CKamokuAttributeList *attributes,
                                    int code)
{
    if (!list)
        return -1;
    CTVRSisanPropertyDlg dlg(parent);
    dlg.m_pSisanList = list;
    dlg.m_pKamokuAttrs = attributes;
    CSisanData *asset = code == -1 ? nullptr : list->FindByCode(code);
    if (!asset) {
        asset = AddSisanPlaceholder(*list);
        dlg.m_nEditMode = kNewAsset;
        dlg.m_bAddedPlaceholder = true;
        // Marks the placeholder that is still in the list. navigate changes it when the user
        // leaves the entry or starts another, so after exec a non-null value names exactly the
        // entry to take out.
        dlg.m_pNewEntry = asset;
    }
    dlg.m_pSisan = asset;
    dlg.m_bReadMunicipalities = true;
    // The handlers go in before exec, because Start and the keys can call them as soon as the
    // dialog is shown.
    InstallSisanPropertyCommands(dlg);
    dlg.exec();
    // A new entry that was never registered leaves the register as it was.
    if (dlg.m_pNewEntry)
        RemoveSisanPlaceholder(*list, dlg.m_pNewEntry);
    return dlg.m_nResult;
}

// ---- Painting ----

void CTVRSisanPropertyDlg::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    p.setFont(m_font);
    const QRect c = rect();
    // QRect's right() and bottom() are the last pixels inside, so 1 is added to get outer edges.
    // For a width of 800, right() is 799 and r is 800; the page then ends at pixel 791, leaving 8
    // pixels free.
    const int l = c.left(), t = c.top(), r = c.right() + 1, b = c.bottom() + 1;
    const QColor face = palette().color(QPalette::Button);
    p.fillRect(c, face);
    // Built from two inclusive corners: x 8 to 107 and y 8 to 29, in unscaled pixels.
    // mousePressEvent tests the same numbers, so a tab moved here has to be moved there too.
    const QRect tab0(QPoint(l + 8, t + 8), QPoint(l + 107, t + 29));
    const QRect tab1(QPoint(l + 108, t + 8), QPoint(l + 207, t + 29));
    const QRect page(QPoint(l + 8, t + 30), QPoint(r - 9, b - 51));
    p.fillRect(page, Qt::white);
    if (m_nPage == 0) {
        p.fillRect(tab0, Qt::white);
        // The tab not in front starts 2 pixels lower and takes the dialog's face colour, so it
        // looks set back.
        p.fillRect(tab1.adjusted(0, 2, 0, 0), face);
    } else {
        p.fillRect(tab1, Qt::white);
        p.fillRect(tab0.adjusted(0, 2, 0, 0), face);
    }
    p.setPen(Qt::black);
    p.drawText(m_nPage == 0 ? tab0 : tab0.adjusted(0, 2, 0, 0), Qt::AlignCenter, QStringLiteral("基本情報"));
    p.drawText(m_nPage == 1 ? tab1 : tab1.adjusted(0, 2, 0, 0), Qt::AlignCenter, QStringLiteral("償却資産税"));
    p.setPen(palette().color(QPalette::Dark));
    if (m_nPage == 0) {
        // The outline runs round the front tab and the page in one stroke. There is no line at y
        // 30 between x 8 and 108, so the tab opens into its page.
        const QPoint pts[] = {{l + 8, t + 8},   {l + 108, t + 8},  {l + 108, t + 30}, {r - 8, t + 30},
                              {r - 8, b - 50},  {l + 8, b - 50},   {l + 8, t + 8}};
        p.drawPolyline(pts, 7);
        p.drawRect(QRect(QPoint(l + 108, t + 10), QPoint(l + 207, t + 29)));
    } else {
        // The same outline with the second tab in front: the gap at y 30 now lies between x 108
        // and 208.
        const QPoint pts[] = {{l + 8, t + 30},  {l + 108, t + 30}, {l + 108, t + 8}, {l + 208, t + 8},
                              {l + 208, t + 30}, {r - 8, t + 30},  {r - 8, b - 50},  {l + 8, b - 50},
                              {l + 8, t + 30}};
        p.drawPolyline(pts, 9);
        p.drawRect(QRect(QPoint(l + 8, t + 10), QPoint(l + 107, t + 29)));
        // The page's two notes.
        p.setPen(Qt::black);
        const CSisanPropertyCell &c138 = m_cells[SF_TEKIYOU_GENSYOU];
        // Half a label height plus one pixel below the label. With a label at y 400 and 20 high,
        // the note's top is 400 + 20 + 10 + 1 = 431.
        const int noteY = c138.labelPos.y() + c138.labelSize.height() + c138.labelSize.height() / 2 + 1;
        // drawText at a point takes the baseline, so the ascent is added to make noteY the top of
        // the text.
        p.drawText(QPoint(c138.labelPos.x(), noteY + p.fontMetrics().ascent()),
                   QStringLiteral("償却資産申告を行う資産に設定を行います"));
        const CSisanPropertyCell &c130 = m_cells[SF_ZENNEN_HYOUKAGAKU];
        p.drawText(QRect(c130.editorPos.x() + c130.editorSize.width() + 4, c130.editorPos.y(), 200,
                         c130.editorSize.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("※通常の場合は記入不要"));
    }
    // A key typed into one field repaints the part of the form under it:
    // only the cells that reach into that part are drawn (laying out every
    // label's text again costs a key press in a form of sixty fields).
    const QRect dirty = e->rect();
    const int margin = p.fontMetrics().height();
    for (const CSisanPropertyCell &cell : m_cells)
        if (cell.Bounds(margin).intersects(dirty))
            cell.Draw(p);
    p.setPen(Qt::black);
    static const char *const names[12] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
    for (int k = 0; k < 12; ++k) {
        if (m_buttons[size_t(k)] && !m_keyRects[k].isEmpty() && m_keyRects[k].intersects(dirty))
            p.drawText(m_keyRects[k], Qt::AlignCenter, QString::fromLatin1(names[k]));
    }
}

void CTVRSisanPropertyDlg::mousePressEvent(QMouseEvent *e)
{
    const QPoint pt = e->position().toPoint();
    // The upper bounds are exclusive: x 107 is still the first tab and x 108 already the second,
    // matching the painted rectangles.
    if (pt.y() >= 8 && pt.y() < 30) {
        if (pt.x() >= 108 && pt.x() < 208)
            SelectPage(1);
        else if (pt.x() >= 8 && pt.x() < 108)
            SelectPage(0);
    }
    QDialog::mousePressEvent(e);
}

void CTVRSisanPropertyDlg::SelectPage(int page)
{
    // Stopping for the page already shown keeps PushHide and PopHide paired. Running the loop
    // twice for one page would hide or show its cells a second time without the counterpart.
    if (page == m_nPage || page < 0 || page > 1)
        return;
    // Comes before the loop, which is to show this page's cells and needs their editors to be
    // there.
    if (page == 1)
        buildTaxPage();
    m_nPage = page;
    for (CSisanPropertyCell &cell : m_cells) {
        if ((cell.tab != 0) == (page == 1))
            cell.PopHide();
        else
            cell.PushHide();
    }
    update();
}

// ---- Keys ----

bool CTVRSisanPropertyDlg::eventFilter(QObject *watched, QEvent *e)
{
    // Compared only, never dereferenced, since the event may be gone by the next call. A later
    // event can reuse the address, so the receiver must also be an ancestor of the last one before
    // the key counts as passed on.
    static const QEvent *lastKey = nullptr;
    static QPointer<QWidget> lastReceiver;
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
        return QDialog::eventFilter(watched, e);
    auto *w = qobject_cast<QWidget *>(watched);
    // Message boxes and popups are windows of their own, so keys typed there do not run the
    // dialog's commands.
    if (!w || w->window() != this || !isVisible())
        return QDialog::eventFilter(watched, e);
    // A key that a child passes on to its parents is seen once.
    if (e == lastKey && lastReceiver && w != lastReceiver && w->isAncestorOf(lastReceiver))
        return false;
    // Stored before the key is handled, because a command may open a message box whose event loop
    // brings further keys through this filter.
    lastKey = e;
    lastReceiver = w;
    return handleKey(static_cast<QKeyEvent *>(e), e->type() == QEvent::KeyRelease);
}

// True swallows the key; false lets it go on to the editor that has the focus.
bool CTVRSisanPropertyDlg::handleKey(QKeyEvent *k, bool release)
{
    const int key = k->key();
    if (release) {
        // Holding the key down can produce auto-repeat releases; only the real one registers or
        // closes.
        if (key == Qt::Key_F12 && !k->isAutoRepeat()) {
            OnRegisterOrClose();
            return true;
        }
        return false;
    }
    // The hidden keyword closes the dialog; unsaved edits are not dropped
    // without asking.
    QString &buffer = keywordBuffer();
    // For letters the low byte of the Qt key code is the capital letter, hence the comparison
    // without case. Other keys add a character too: F2 is 0x01000031 and adds "1", which breaks a
    // word begun before it.
    buffer.append(QChar(key & 0xFF));
    if (buffer.size() > 6)
        buffer = buffer.right(6);
    if (buffer.compare(QLatin1String("wumpyx"), Qt::CaseInsensitive) == 0) {
        // Emptied before the question is asked, so after a refusal the whole word has to be typed
        // again.
        buffer.clear();
        if (m_bModified && TvrMessageBox(kDiscardQuestion, QString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return true;
        m_bClosing = true;
        QDialog::accept();
        return true;
    }
    // A key gets here even when its button is disabled. That is why navigate, OnDisposal, OnCapex
    // and OnCancelEdit test m_bModified themselves.
    switch (key) {
    case Qt::Key_F1: OnHelp(); return true;
    case Qt::Key_F2: OnPrevAsset(); return true;
    case Qt::Key_F3: OnNextAsset(); return true;
    case Qt::Key_F5: if (IsSole()) OnInheritance(); return true;
    case Qt::Key_F6: OnDisposal(); return true;
    case Qt::Key_F7: OnCapex(); return true;
    case Qt::Key_F9: OnToggleSimpleMode(); return true;
    case Qt::Key_F11: OnCancelEdit(); return true;
    case Qt::Key_F12: return true; // acts on its release
    // Returns false even after moving, so the focused editor still receives the key.
    case Qt::Key_PageUp:
        if (!m_bModified)
            OnPrevAsset();
        return false;
    case Qt::Key_PageDown:
        if (!m_bModified)
            OnNextAsset();
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter never closes the dialog; the editors use it themselves.
        return false;
    default:
        return false;
    }
}

// True means the caller may go on. Without unsaved edits nothing is asked.
bool CTVRSisanPropertyDlg::confirmDiscard()
{
    return !m_bModified || TvrMessageBox(kDiscardQuestion, QString(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CTVRSisanPropertyDlg::reject()
{
    // Escape and the close box ask before unsaved edits are dropped.
    if (!m_bClosing && !confirmDiscard())
        return;
    m_bClosing = true;
    QDialog::reject();
}

// Asks nothing: whoever calls it has already registered the edits or found none.
void CTVRSisanPropertyDlg::accept()
{
    m_bClosing = true;
    QDialog::accept();
}

// For a visible dialog QDialog::closeEvent calls reject(), so the question is asked there. If the
// user refuses, the dialog stays visible and the base class ignores the close.
void CTVRSisanPropertyDlg::closeEvent(QCloseEvent *e)
{
    QDialog::closeEvent(e);
}

// ---- Modified state ----

void CTVRSisanPropertyDlg::SetModified(bool modified, bool force)
{
    // Captions and enabled states are worked out on each call, even when the modified state stays
    // the same, because they also depend on the dates, reason and method now in the cells.
    const CompanyInfo &info = AppData().m_companyInfo;
    const bool sole = IsSole();
    const CDateCtrl *acquired = m_cells[SF_SYUTOKU_DATE].DateCtrl();
    const int a = acquired && acquired->IsValid() ? acquired->GetDate() : -1;
    // A sole proprietor's asset acquired within the period, both end days included, gets the
    // caption. A missing or invalid date counts as -1 and leaves it empty.
    FunctionButton(5)->setText(sole && a != -1 && a >= info.periodStart && a <= info.periodEnd
                                   ? QStringLiteral("相続等取得")
                                   : QString());
    const QString reason = m_cells[SF_GENSYOU_RIYUU].GetText();
    const int gensyoubi =
        m_cells[SF_GENSYOU_DATE].EditorCaption() ? m_cells[SF_GENSYOU_DATE].EditorCaption()->GetDate() : -1;
    // A disposal is offered when there is no reason yet, or when the reason is kind 4 with a valid
    // date before this period. The same reason dated inside the period offers the cancellation.
    const bool offerDisposal = reason.isEmpty() || (reason == GetJobaikyakuKindName(4) && gensyoubi > 0 &&
                                                    IsValidDate(gensyoubi) && gensyoubi < info.periodStart);
    FunctionButton(6)->setText(offerDisposal ? QStringLiteral("除売却") : QStringLiteral("除売却取消"));
    FunctionButton(9)->setText(m_bSimpleMode ? QStringLiteral("詳細入力") : QStringLiteral("簡単入力"));

    const QComboBox *method = m_cells[SF_SYOUKYAKU_HOUHOU].Combo();
    // The data stored with the chosen entry, not its row; -1 when there is no combo box or no
    // choice.
    const int m = method && method->currentIndex() >= 0 ? method->currentData().toInt() : -1;
    FunctionButton(2)->setEnabled(!modified);
    FunctionButton(3)->setEnabled(!modified);
    // Stays enabled for a sole proprietor even during an edit, in line with OnInheritance, which
    // does not test m_bModified.
    FunctionButton(5)->setEnabled(!modified || sole);
    FunctionButton(6)->setEnabled(!modified && m != 6);
    // Without a validity handler the record counts as valid. While there are edits the handler is
    // not called at all.
    FunctionButton(7)->setEnabled(!modified && (!m_isValid || m_isValid(*this)));
    FunctionButton(11)->setEnabled(modified);
    FunctionButton(11)->setText(modified ? QStringLiteral("中  止") : QString());
    FunctionButton(12)->setText(modified ? QStringLiteral("登  録") : QStringLiteral("閉じる"));
    // force is for callers that have just replaced or stored the cells' values: the edits need new
    // baselines then, even if the modified state did not change.
    if (force || modified != m_bModified) {
        m_bModified = modified;
        SyncEditModifyFlags(modified);
    }
}

void CTVRSisanPropertyDlg::SyncEditModifyFlags(bool flag)
{
    syncEditModifyFlags(0, kSisanFieldCount, flag);
}

// last is exclusive, so 0 and kSisanFieldCount cover the whole form.
void CTVRSisanPropertyDlg::syncEditModifyFlags(int first, int last, bool flag)
{
    auto sync = [flag](CTVREditEx *e) {
        if (!e)
            return;
        // Setting the flag keeps the old baseline. Clearing it makes the value now in the editor
        // the new baseline, so it has to follow the loading of the cells.
        if (flag) {
            e->m_bChanged = true;
        } else {
            e->m_bChanged = false;
            e->m_strBaseline = e->GetValue();
        }
    };
    for (int f = first; f < last; ++f) {
        CSisanPropertyCell &cell = m_cells[size_t(f)];
        if (CDateCtrl *d = cell.DateCtrl()) {
            for (int i = 0; i < 4; ++i)
                sync(d->GetPart(i));
        } else {
            sync(cell.Edit());
        }
    }
}

// Asks the editors for their own state, not m_bModified. A date counts as modified as soon as one
// of its four parts is.
bool CTVRSisanPropertyDlg::AnyEditModified() const
{
    for (const CSisanPropertyCell &cell : m_cells) {
        if (const CDateCtrl *d = cell.DateCtrl()) {
            for (int i = 0; i < 4; ++i)
                if (const CTVREditEx *part = d->GetPart(i); part && part->IsModified())
                    return true;
        } else if (const CTVREditEx *e = cell.Edit(); e && e->IsModified()) {
            return true;
        }
    }
    return false;
}

// ---- Commands ----

void CTVRSisanPropertyDlg::OnHelp()
{
    OpenHelpTopic(30210);
}

void CTVRSisanPropertyDlg::navigate(int direction)
{
    if (m_bModified || !m_pSisan)
        return;
    // On the placeholder neither m_neighbour nor the list order is used: only a step back is
    // possible, and a step forward ends at the null test below.
    const bool onNewEntry = m_pNewEntry && m_pSisan == m_pNewEntry;
    CSisanData *next = nullptr;
    if (onNewEntry) {
        // The new entry stands after the last row: before it comes the
        // asset entered last.
        const int index = m_pSisanList && direction < 0 ? m_pSisanList->IndexOf(m_pNewEntry) : -1;
        // Index 0 means the placeholder is the only entry, and -1 covers a step forward or a
        // missing list. Both leave nothing to go to.
        next = index > 0 ? m_pSisanList->GetAt(index - 1) : nullptr;
    } else if (m_neighbour) {
        next = m_neighbour(m_pSisan, direction);
    } else if (m_pSisanList) {
        const int index = m_pSisanList->IndexOf(m_pSisan);
        const int to = index + direction;
        // With 5 assets, a step forward from index 4 gives 5, which fails the count test and
        // leaves next null. In new-asset mode the block below then adds a placeholder.
        if (index >= 0 && to >= 0 && to < m_pSisanList->GetCount())
            next = m_pSisanList->GetAt(to);
    }
    if (!next && !onNewEntry && direction > 0 && m_nEditMode == kNewAsset && m_pSisanList) {
        // After the last row the entry of new assets goes on.
        next = AddSisanPlaceholder(*m_pSisanList);
        m_pNewEntry = next;
    } else if (next && onNewEntry) {
        // The unchanged new entry is left: it leaves the register too.
        RemoveSisanPlaceholder(*m_pSisanList, m_pNewEntry);
        // Cleared along with the removal, or OpenAsset would try to remove the same entry again.
        // m_nEditMode is not touched here, so stepping past the last row can start a new entry
        // again.
        m_pNewEntry = nullptr;
    }
    if (!next)
        return;
    // The owner is told only about registered assets, not about a placeholder.
    if (m_selectAsset && next != m_pNewEntry)
        m_selectAsset(next);
    m_pSisan = next;
    LoadRecord(m_pSisan);
    // Forced, because the cells now hold another record and need its values as baselines although
    // the modified state was already false.
    SetModified(false, true);
    UpdateLayout();
    m_cells[SF_SISAN_CODE].SetFocus();
}

void CTVRSisanPropertyDlg::OnPrevAsset()
{
    navigate(-1);
}

void CTVRSisanPropertyDlg::OnNextAsset()
{
    navigate(+1);
}

void CTVRSisanPropertyDlg::OnToggleSimpleMode()
{
    m_bSimpleMode = !m_bSimpleMode;
    // Written at once, so the next dialog opens in this mode even if this one is cancelled.
    CProfile().WriteProfileString(kProfileSection, kProfileSimple,
                                  m_bSimpleMode ? QStringLiteral("1") : QStringLiteral("0"));
    FunctionButton(9)->setText(m_bSimpleMode ? QStringLiteral("詳細入力") : QStringLiteral("簡単入力"));
    UpdateLayout();
    m_cells[SF_SISAN_CODE].SetFocus();
}

// Goes back by loading m_pSisan again, which works because edits stay in the cells and the work
// copy until they are stored.
void CTVRSisanPropertyDlg::OnCancelEdit()
{
    if (!m_bModified)
        return;
    // An unfinished capital expenditure falls back to plain entry of a new asset. This comes
    // before LoadRecord so that the record is loaded in the mode that then applies.
    if (m_nEditMode == kCapitalExpenditure)
        m_nEditMode = kNewAsset;
    LoadRecord(m_pSisan);
    SetModified(false, true);
    UpdateLayout();
    m_cells[SF_SISAN_CODE].SetFocus();
}

void CTVRSisanPropertyDlg::OnRegisterOrClose()
{
    // A value still being typed counts as committed.
    if (const int field = fieldOfWidget(QApplication::focusWidget()); field >= 0)
        onEditCommitted(field);
    // Has to follow the commit above, so that a value typed just before F12 is taken into account
    // when choosing between closing and registering.
    if (!m_bModified) {
        // Nothing to register: a new entry that was never filled is left out.
        if (m_nResult < 0 && !m_bAddedPlaceholder)
            m_nResult = 0;
        accept();
        return;
    }
    // An installed handler takes over completely: storing, the result and the modified state are
    // then its task, and nothing below runs.
    if (m_onRegister) {
        m_onRegister(*this);
        return;
    }
    // Without a handler the texts go straight into the record. Clearing m_bAddedPlaceholder makes
    // a later F12 treat it as an existing asset, and the result 1 survives that close because only
    // a negative one is replaced.
    if (m_pSisan) {
        StoreRecord(m_pSisan);
        m_nResult = 1;
        m_bAddedPlaceholder = false;
    }
    // The dialog stays open after registering. The stored values become the new baselines and F12
    // turns back into the close button.
    SetModified(false, true);
    UpdateLayout();
}

// Without a handler the key does nothing. Unsaved edits stop it, so the handler starts from a
// record that matches the cells.
void CTVRSisanPropertyDlg::OnDisposal()
{
    if (m_bModified)
        return;
    if (m_onDisposal)
        m_onDisposal(*this);
}

void CTVRSisanPropertyDlg::OnCapex()
{
    if (m_bModified)
        return;
    if (m_onCapex)
        m_onCapex(*this);
}

void CTVRSisanPropertyDlg::OnInheritance()
{
    if (m_onInheritance && IsSole())
        m_onInheritance(*this);
}
