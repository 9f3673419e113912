// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/statements/TVROutputGetugaku.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>

#include "ledger/LookupHelpers.h"
#include "assetlist/SisanListPrintout.h"
#include "controls/ExTreeComboBox.h"
#include "ledger/BumonMas.h"
#include "ledger/KanjouMas.h"
#include "platform/sjis/Sjis.h"
#include "printing/PrintDCEX.h"
#include "reports/statements/GetugakuRows.h"
#include "reports/statements/StatementDepartment.h"
#include "session/AppData.h"
#include "session/DateHelpers.h"

namespace {

// Puts up the option form of the 減価償却月額表 screen and draws its printed pages. Two tables tie
// control ids to profile keys; a click and the loading of saved options both go through setCheck()
// and setPair(), which set the controls and store the value. BuildRows() reads the controls and
// leaves the rows in m_rows and the column mode in m_nWidthMode. DrawPrintPage() works from these
// two, so BuildRows() has to run before a page is drawn and again after an option has changed.
constexpr int kGetugakuBumonCombo = 10000;
const QString kSection = QStringLiteral("OutputGetugaku");

// The click handlers hold copies of these entries. Both texts point at string literals, so the
// copies stay valid as long as the program runs.
struct CheckOption {
    int id;
    const char *key;
    const char *defaultText;
};
// The check boxes in the order the form sets them.
constexpr CheckOption kChecks[] = {{1175, "chk_yuukei", "1"},     {1200, "chk_kurinobe", "1"},
                                   {1211, "chk_tokurei", "0"},    {1213, "chk_hiyoukubun", "0"},
                                   {1214, "chk_zero", "0"},       {9477, "kojin0", "1"},
                                   {9478, "kojin1", "1"},         {9479, "kojin2", "1"},
                                   {9480, "kojin3", "1"},         {9481, "kojin4", "1"}};
// Two buttons make one option: 0 is stored for the first and 1 for the second.
struct RadioOption {
    int first, second;
    const char *key;
    const char *defaultText;
};
// The order matters to OnInitialUpdate(), which sets the first three pairs before the department
// and the fourth after it.
constexpr RadioOption kRadios[] = {{2484, 2487, "rad_keisan", "0"},
                                   {2488, 6042, "rad_syuukei", "0"},
                                   {2490, 7059, "rad_junjo", "1"},
                                   {7061, 7062, "rad_keisiki", "0"}};

} // namespace

CTVROutputGetugakuView::CTVROutputGetugakuView(QWidget *parent) : CTVROutputGetugakuView(kSection, 0, parent)
{
}

// Lets a form keep its options in another profile section and leave a strip of height top free
// above the controls.
CTVROutputGetugakuView::CTVROutputGetugakuView(const QString &section, int top, QWidget *parent)
    : CStatementView(parent), m_options(section)
{
    createControls(top);
}

CTVROutputGetugakuDoc *CTVROutputGetugakuView::GetDocument() const
{
    return static_cast<CTVROutputGetugakuDoc *>(CTVRBaseView::GetDocument());
}

QString CTVROutputGetugakuView::ReportName() const
{
    return QStringLiteral("減価償却月額表");
}

void CTVROutputGetugakuView::createControls(int top)
{
    auto label = [this, top](int id, const QString &text, int x, int y, int cx) {
        y += top;
        PlaceControl(new QLabel(text), id, x, y + 2, cx, 10);
    };
    // The handler hangs on clicked, which setChecked() does not emit, so setCheck() can set the
    // box without calling itself again.
    auto check = [this, top](int id, const QString &text, int x, int y, int cx, int cy = 12) {
        y += top;
        auto *c = new QCheckBox(text);
        PlaceControl(c, id, x, y, cx, cy);
        for (const CheckOption &o : kChecks)
            if (o.id == id)
                connect(c, &QCheckBox::clicked, this, [this, o](bool on) { setCheck(o.id, o.key, on); });
    };
    auto radio = [this, top](int id, const QString &text, int x, int y, int cx) {
        y += top;
        auto *r = new QRadioButton(text);
        // Qt would treat radio buttons with the same parent as one group and allow a single choice
        // among all the pairs. With this off, setPair() keeps each pair exclusive.
        r->setAutoExclusive(false);
        PlaceControl(r, id, x, y, cx, 12);
        for (const RadioOption &o : kRadios)
            if (o.first == id || o.second == id)
                connect(r, &QRadioButton::clicked, this,
                        [this, o, id] { setPair(o.first, o.second, o.key, id == o.first ? 0 : 1); });
    };
    auto *frame = new QLabel;
    PlaceControl(frame, 7057, 0, 0, 328, 272 + top);
    frame->hide();
    label(7058, QStringLiteral("内容"), 4, 4, 32);
    check(1175, QStringLiteral("固定資産"), 48, 4, 91);
    check(1200, QStringLiteral("繰延資産"), 48, 20, 76);
    label(2894, QStringLiteral("計算区分"), 172, 4, 40);
    radio(2484, QStringLiteral("発生"), 220, 4, 45);
    radio(2487, QStringLiteral("累計"), 220, 20, 44);
    label(2910, QStringLiteral("所得区分"), 4, 48, 40);
    check(9477, QStringLiteral("営業"), 48, 48, 40);
    label(2911, QStringLiteral("("), 88, 48, 8);
    check(9478, QStringLiteral("販管費"), 96, 48, 40);
    check(9479, QStringLiteral("製造原価"), 136, 48, 44);
    label(2922, QStringLiteral(")"), 180, 48, 8);
    check(9480, QStringLiteral("不動産     "), 48, 64, 76);
    check(9481, QStringLiteral("農業       "), 48, 80, 76);
    label(2905, QStringLiteral("集計"), 4, 108, 32);
    radio(2488, QStringLiteral("種類ごと"), 48, 108, 45);
    radio(6042, QStringLiteral("勘定科目ごと"), 48, 124, 60);
    label(2907, QStringLiteral("順序"), 172, 108, 32);
    radio(2490, QStringLiteral("資産コード順"), 220, 108, 60);
    radio(7059, QStringLiteral("供用日順"), 220, 124, 50);
    label(2908, QStringLiteral("部門"), 4, 152, 32);
    // The hidden placeholder takes the combo's position through PlaceControl(). Its geometry is
    // used to create the combo, and again when OnInitialUpdate() has moved the rows.
    auto *placeholder = new QWidget;
    PlaceControl(placeholder, 1255, 48, 152 + top, 256, 12);
    placeholder->hide();
    label(2909, QStringLiteral("出力形式"), 4, 180, 40);
    radio(7061, QStringLiteral("明細表示"), 48, 180, 52);
    radio(7062, QStringLiteral("合計表示"), 48, 196, 52);
    check(1211, QStringLiteral("少額特例償却資産を出力する"), 44, 224, 140, 10);
    check(1213, QStringLiteral("費用区分ごとの合計を出力する"), 44, 240, 140, 10);
    check(1214, QStringLiteral("当期償却額が0の資産を出力する"), 44, 256, 140, 10);

    m_pBumonCombo = new CExTreeComboBox;
    m_pBumonCombo->Create(placeholder->geometry(), this, kGetugakuBumonCombo);
    m_pBumonCombo->setMaxVisibleItems(12);
    // activated is emitted for a choice by the user and not for setCurrentIndex(), so
    // SelectDepartment() does not set this off again.
    connect(m_pBumonCombo, qOverload<int>(&QComboBox::activated), this, [this] { OnDepartmentChanged(); });
}

void CTVROutputGetugakuView::store(const char *key, int value)
{
    m_options.Set(QString::fromLatin1(key), value);
}

// Sets the box and stores its value in one step. Id 9477 also enables or disables 9478 and 9479,
// whose checks and stored values stay as they were.
void CTVROutputGetugakuView::setCheck(int id, const char *key, bool on)
{
    if (auto *c = findChild<QCheckBox *>(QString::number(id)))
        c->setChecked(on);
    store(key, on ? 1 : 0);
    // 販管費 and 製造原価 are parts of 営業.
    if (id == 9477)
        for (int part : {9478, 9479})
            if (auto *w = findChild<QWidget *>(QString::number(part)))
                w->setEnabled(on);
}

// Any n other than 0 means the second button and is stored as 1, so a saved 5 is rewritten as 1.
// Both ids must name existing buttons.
void CTVROutputGetugakuView::setPair(int first, int second, const char *key, int n)
{
    // Setting both buttons also restores one that was already on and was switched off by being
    // clicked again.
    findChild<QRadioButton *>(QString::number(first))->setChecked(n == 0);
    findChild<QRadioButton *>(QString::number(second))->setChecked(n != 0);
    store(key, n == 0 ? 0 : 1);
}

void CTVROutputGetugakuView::OnInitialUpdate()
{
    const bool kojin = AppData().m_companyInfo.isKojin();
    if (kojin) {
        findChild<QCheckBox *>(QStringLiteral("1213"))->setText(QStringLiteral("所得区分ごとの合計を出力する"));
    } else {
        // A corporation has no income classes: the rows below them move up
        // into their place.
        const int top = findChild<QWidget *>(QStringLiteral("2910"))->y();
        // In form units 所得区分 stands at 48 and 集計 at 108, so what lies below moves up by 60: 部門
        // goes from 152 to 92.
        const int shift = findChild<QWidget *>(QStringLiteral("2905"))->y() - top;
        for (int id : {2910, 9477, 2911, 9478, 9479, 2922, 9480, 9481})
            findChild<QWidget *>(QString::number(id))->hide();
        // Only direct children are moved; a widget inside another one follows its parent and would
        // otherwise shift twice.
        for (QWidget *w : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (w == m_pBumonCombo || w->objectName().isEmpty() || w->y() <= top)
                continue;
            w->move(w->x(), w->y() - shift);
        }
        auto *placeholder = findChild<QWidget *>(QStringLiteral("1255"));
        // The loop left the combo out but moved the placeholder, whose new place the combo now
        // takes.
        m_pBumonCombo->setGeometry(placeholder->geometry());
    }
    // The combo must have its items before SelectDepartment() looks for the saved code below.
    FillStatementDepartmentCombo(m_pBumonCombo);

    // Every key is read first; each control then stores its value, so the
    // defaults are kept from the first use. The profile is written once,
    // when every control is set.
    const bool held = m_options.Hold();
    const CStatementOptions &o = m_options;
    int checks[std::size(kChecks)];
    for (size_t i = 0; i < std::size(kChecks); ++i)
        checks[i] = o.Get(QString::fromLatin1(kChecks[i].key), QString::fromLatin1(kChecks[i].defaultText));
    int radios[std::size(kRadios)];
    for (size_t i = 0; i < std::size(kRadios); ++i)
        radios[i] = o.Get(QString::fromLatin1(kRadios[i].key), QString::fromLatin1(kRadios[i].defaultText));
    // An empty text is "none", not department 0.
    const int department = o.Get(QStringLiteral("cmb_bumon"), QStringLiteral("-1"), -1);

    // Only 1 switches a box on. A saved 2, or a text that is no number, switches it off and is
    // stored back as 0.
    for (size_t i = 0; i < 5; ++i)
        setCheck(kChecks[i].id, kChecks[i].key, checks[i] == 1);
    for (size_t i = 0; i < 3; ++i)
        setPair(kRadios[i].first, kRadios[i].second, kRadios[i].key, radios[i]);
    // The profile keeps the code alone, so the first item with that code is chosen, with or
    // without the "(共通)" mark.
    SelectDepartment(department, false);
    setPair(kRadios[3].first, kRadios[3].second, kRadios[3].key, radios[3]);
    // 9477 comes first in this group and enables or disables 9478 and 9479 before their own values
    // are set; a disabled box still takes its check.
    for (size_t i = 5; i < std::size(kChecks); ++i)
        setCheck(kChecks[i].id, kChecks[i].key, checks[i] == 1);
    // If someone else had begun the hold, the values stay queued for that caller's Commit().
    if (held)
        m_options.Commit();
}

// The code is stored as given, even when no item has it and item 0 is shown instead.
void CTVROutputGetugakuView::SelectDepartment(int code, bool common)
{
    SelectStatementDepartment(m_pBumonCombo, code, common);
    store("cmb_bumon", code);
}

void CTVROutputGetugakuView::OnDepartmentChanged()
{
    bool common = false;
    const CBumonData *dept = SelectedStatementDepartment(m_pBumonCombo, &common);
    SelectDepartment(dept ? dept->code : -1, common);
}

int CTVROutputGetugakuView::BuildRows()
{
    CTVROutputGetugakuDoc *doc = GetDocument();
    const CompanyInfo &company = AppData().m_companyInfo;
    Getugaku::BuildOptions o;
    o.fixed = isChecked(1175);
    o.deferred = isChecked(1200);
    // Only the first button of a pair is read, so "not first" stands for the second: with 2484 off
    // the figures are cumulative.
    o.cumulative = !isChecked(2484);
    o.byAccount = !isChecked(2488);
    o.byServiceDate = !isChecked(2490);
    o.totalsOnly = !isChecked(7061);
    o.categoryTotals = isChecked(1213);
    o.tokurei = isChecked(1211);
    o.zero = isChecked(1214);
    o.kojin = company.isKojin();
    o.income = {isChecked(9477), isChecked(9478), isChecked(9479), isChecked(9480), isChecked(9481)};
    o.fiscalStart = company.periodStart;
    o.fiscalEnd = company.periodEnd;
    o.pageHeight = SisanPrintBody(printContext()).height() - 30;
    bool common = false;
    o.departmentFilter = StatementDepartmentFilter(SelectedStatementDepartment(m_pBumonCombo, &common), common);
    // Needs o.byAccount, set above. The labels refer to the document's life table, so they are
    // good only while the document lives.
    o.groupLabel = StatementGroupLabels(doc->m_lifeData, o.byAccount);
    // The returned mode is kept because DrawPrintPage() needs the same one for its column widths.
    m_nWidthMode = Getugaku::BuildRows(m_rows, doc->m_assets, doc->m_attributes, o);
    int pages = 0;
    for (int i = 0; i < m_rows.GetCount(); ++i)
        if (m_rows.GetAt(i)->m_nKind == Getugaku::kPageHead)
            ++pages;
    return pages;
}

int CTVROutputGetugakuView::DrawPageHeader(QPainter &dc, int pass, const QRect &body)
{
    // Without departments the combo reads "なし", which would otherwise be printed as a department
    // name.
    const QString department =
        StatementUsesDepartments() && m_pBumonCombo->currentIndex() >= 0 ? m_pBumonCombo->currentText() : QString();
    DrawStatementTitleBlock(dc, body, printContext().VScale(),
                            pass == 0 ? QStringLiteral("減価償却月額表") : QStringLiteral("繰延資産償却月額表"), 64,
                            department, 166, AppData().m_companyInfo.periodStart, AppData().m_companyInfo.periodEnd,
                            126);
    return Getugaku::kTitleHeight;
}

void CTVROutputGetugakuView::DrawPrintPage(QPainter &dc, int page)
{
    CPrintDCEX &pdc = printContext();
    const QRect body = SisanPrintBody(pdc);
    // The table is laid out from the paper's corner; the header and footer
    // from the margins.
    pdc.SetFormOrigin(0, 0);
    // Whites out the whole sheet, margins included, before anything is drawn on it.
    dc.fillRect(QRect(0, 0, pdc.PaperWidth(), pdc.PaperHeight()), Qt::white);
    dc.setBackgroundMode(Qt::TransparentMode);
    const int first = FindStatementPage(m_rows, page);
    // A page number without a head row gets no table, but its header and footer are still printed.
    if (first >= 0) {
        const QFont savedFont = dc.font();
        const QPen savedPen = dc.pen();
        // On a page head row m_pSource carries the pass number itself and not an address, so it
        // must not be dereferenced. DrawPageHeader() picks the title by it.
        const int pass = int(reinterpret_cast<intptr_t>(m_rows.GetAt(first)->m_pSource));
        const int y = body.top() + DrawPageHeader(dc, pass, body);
        std::vector<int> widths;
        // The widths are meant for a body 2770 wide: on one of 1385 a column of 200 becomes 100.
        // Each division drops its fraction, so the table can end slightly short of the right edge.
        for (int c = 0; c < Getugaku::kColumnCount; ++c)
            widths.push_back(Getugaku::ColumnWidth(c, m_nWidthMode) * body.width() / 2770);
        // Mode 12 selects the wide form of the grid, with its rows at 7 pt like the heads.
        DrawStatementGrid(dc, pdc.VScale(), m_rows, first, body.left(), y, widths, Getugaku::kRowHeight,
                          m_nWidthMode == 12);
        // The pen and font go back to what they were, so the header and footer do not inherit the
        // grid's.
        dc.setPen(savedPen);
        dc.setFont(savedFont);
    }
    pdc.PrepareDC(&dc, false);
    pdc.PrintHeaderFooter(page);
}

CTVRBaseFrm *CreateOutputGetugakuScreen()
{
    auto *view = new CTVROutputGetugakuView;
    // The lambda runs inside this call, and only once the frame has taken the view, so the plain
    // pointer is still valid then. The false leaves F6 without a command.
    return CreateStatementScreen(new CTVROutputGetugakuDoc,
                                 new CStatementFrm(QStringLiteral("減価償却月額表"), 30280, false), view,
                                 [view] { view->OnInitialUpdate(); });
}
