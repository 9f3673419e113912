// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/statements/TVROutputZoukaGensyouMeisai.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>

#include "assetlist/SisanListPrintout.h"
#include "controls/DateCtrl.h"
#include "controls/ExTreeComboBox.h"
#include "platform/prompt/MessageBox.h"
#include "ledger/BumonMas.h"
#include "platform/sjis/Sjis.h"
#include "printing/PrintDCEX.h"
#include "session/AppData.h"
#include "session/DateHelpers.h"

namespace {

using Slot = CKakusyuSetteiData::Slot;
// The ids below double as object names: edit and eraBox find a control by its number in decimal.
constexpr int kZoukaGensyouBumonCombo = 10000;
constexpr int kStartEra = 1234, kEndEra = 1245;
constexpr int kStartYear = 9255, kStartMonth = 9256, kStartDay = 9257;
constexpr int kEndYear = 9258, kEndMonth = 9259, kEndDay = 9260;
const QString kZoukaGensyouReportName = QStringLiteral("償却資産申告資料");

// The stored date when it names a year 1900-3000, a month and a day of at
// most 31; else the fallback.
int storedDate(int year, int month, int day, int fallback)
{
    // A part never stored properly also ends here. readYear gives -1 when no era is chosen,
    // OnClosing stores it, and the next opening falls back to the company's period.
    if (year < 1900 || year > 3000 || month < 1 || month > 12 || day < 1 || day > 31)
        return fallback;
    // 2024, 4 and 1 give 20240401, the form in which dates are compared with the era table.
    return year * 10000 + month * 100 + day;
}

// The era number 0-4 of a date: the last era starting on or before it.
int eraOf(int date)
{
    // A date before the first era also gives 0.
    int era = 0;
    for (int e = 0; e < 5; ++e)
        if (EraStartTable[e] <= date)
            era = e;
    return era;
}

} // namespace

// ---------------------------------------------------------------- document

bool CTVROutputZoukaGensyouMeisaiDoc::OnNewDocument()
{
    // The document is refused when the paper cannot be set or the base class refuses.
    if (!printContext().SetPaper(9, 1) || !CTVRBaseDoc::OnNewDocument())
        return false;
    m_settei.Load();
    LoadRegister();
    m_pastAssets.RemoveAll();
    // The past assets use the same list class on another table, so the name must be set before
    // Load. All registers are read once here, and BuildRows counts on that when it keeps its rows.
    m_pastAssets.SetTableName(CSisanDataList::kTableKakoSisan);
    m_pastAssets.Load();
    m_pipes.Load();
    return true;
}

// ---------------------------------------------------------------- view

CTVROutputZoukaGensyouMeisaiView::CTVROutputZoukaGensyouMeisaiView(QWidget *parent) : CStatementView(parent)
{
    // Only the controls are made here. Their values need the document and are filled in by
    // OnInitialUpdate.
    createControls();
}

CTVROutputZoukaGensyouMeisaiDoc *CTVROutputZoukaGensyouMeisaiView::GetDocument() const
{
    // The cast holds because CreateOutputZoukaGensyouMeisaiScreen pairs this view with that
    // document class.
    return static_cast<CTVROutputZoukaGensyouMeisaiDoc *>(CTVRBaseView::GetDocument());
}

QString CTVROutputZoukaGensyouMeisaiView::ReportName() const
{
    return kZoukaGensyouReportName;
}

QLineEdit *CTVROutputZoukaGensyouMeisaiView::edit(int id) const
{
    // An id that was not placed gives null, and the callers use the result unchecked, so each id
    // they pass must be placed by createControls.
    return findChild<QLineEdit *>(QString::number(id));
}

QComboBox *CTVROutputZoukaGensyouMeisaiView::eraBox(int id) const
{
    return findChild<QComboBox *>(QString::number(id));
}

void CTVROutputZoukaGensyouMeisaiView::createControls()
{
    auto label = [this](int id, const QString &text, int x, int y, int cx) {
        auto *l = new QLabel(text);
        // A label without an id of its own has its object name cleared, so that no lookup by
        // number finds it. Labels sit 2 units lower than the y given.
        if (id > 0)
            PlaceControl(l, id, x, y + 2, cx, 10);
        else
            PlaceControl(l, 0, x, y + 2, cx, 10), l->setObjectName(QString());
        return l;
    };
    auto check = [this](int id, const QString &text, int x, int y, int cx) {
        PlaceControl(new QCheckBox(text), id, x, y, cx, 12);
    };
    auto edit = [this](int id, int x, int cx, int max) {
        auto *e = new QLineEdit;
        // This bounds each number alone. Whether the parts form a date is checked in ReadyToPrint.
        e->setValidator(new QIntValidator(0, max, e));
        e->setAlignment(Qt::AlignRight);
        PlaceControl(e, id, x, 46, cx, 13);
    };
    label(7058, QStringLiteral("内容"), 4, 4, 32);
    check(1175, QStringLiteral("増加資産明細"), 48, 4, 90);
    check(1200, QStringLiteral("減少資産明細"), 48, 20, 90);
    label(2894, QStringLiteral("順序"), 172, 4, 32);
    auto radio = [this](int id, int partner, const QString &text, int y) {
        auto *r = new QRadioButton(text);
        // Without Qt's own grouping, a click on a button already checked would uncheck it. The
        // handler checks it again and clears its partner, so one of the two stays chosen.
        r->setAutoExclusive(false);
        PlaceControl(r, id, 220, y, 80, 12);
        connect(r, &QRadioButton::clicked, this, [this, r, partner] {
            r->setChecked(true);
            // The partner is looked up at the click, because the first button is made before the
            // second exists.
            findChild<QRadioButton *>(QString::number(partner))->setChecked(false);
        });
    };
    radio(2484, 2487, QStringLiteral("取得年月日順"), 4);
    radio(2487, 2484, QStringLiteral("資産コード順"), 20);
    label(2908, QStringLiteral("部門"), 4, 30, 32)->hide();
    auto *placeholder = new QWidget;
    PlaceControl(placeholder, 1255, 48, 30, 200, 12);
    placeholder->hide();
    auto *frame = new QLabel;
    PlaceControl(frame, 7057, 0, 0, 328, 244);
    frame->hide();

    label(2896, QStringLiteral("計算期間"), 4, 46, 40);
    // The boxes stay empty here; OnInitialUpdate fills them only when the calendar is not Western.
    for (int id : {kStartEra, kEndEra}) {
        auto *era = new QComboBox;
        PlaceControl(era, id, id == kStartEra ? 48 : 190, 45, 36, 14);
    }
    edit(kStartYear, 86, 22, 9999);
    label(2914, QStringLiteral("年"), 110, 46, 10);
    edit(kStartMonth, 120, 14, 99);
    label(2915, QStringLiteral("月"), 136, 46, 10);
    edit(kStartDay, 146, 14, 99);
    label(2916, QStringLiteral("日"), 162, 46, 10);
    label(2917, QStringLiteral("～"), 176, 46, 12);
    edit(kEndYear, 228, 22, 9999);
    label(2919, QStringLiteral("年"), 252, 46, 10);
    edit(kEndMonth, 262, 14, 99);
    label(2920, QStringLiteral("月"), 278, 46, 10);
    edit(kEndDay, 288, 14, 99);
    label(2921, QStringLiteral("日"), 304, 46, 10);
    check(1194, QStringLiteral("車両運搬具を表示しない"), 48, 72, 140);
    label(2923, QStringLiteral("資産の種類が「建物」及び「生物」に該当するものは表示されません。"), 4, 100, 320);
    label(2924, QStringLiteral("無形固定資産及び繰延資産は表示されません。"), 4, 114, 320);
    label(2925, QStringLiteral("償却方法が「リース期間定額法」「一括償却」及び「非償却」のものは表示されません。"), 4,
          128, 320);
    label(-1, QStringLiteral("有姿除却をした資産は減少資産として表示されます。"), 4, 142, 320);

    // The department box takes no room on this form.
    m_pBumonCombo = new CExTreeComboBox;
    m_pBumonCombo->Create(QRect(), this, kZoukaGensyouBumonCombo);
    // The activated signal comes from a choice by the user and not from a change made in code, so
    // selecting an entry in the handler does not call it again.
    connect(m_pBumonCombo, qOverload<int>(&QComboBox::activated), this, [this] { OnDepartmentChanged(); });
}

// The order matters: the era boxes and the department box must have their entries before stored
// values are selected in them, and the date controls take their final places first.
void CTVROutputZoukaGensyouMeisaiView::OnInitialUpdate()
{
    CTVROutputZoukaGensyouMeisaiDoc *doc = GetDocument();
    if (IsWesternCalendar()) {
        // No era boxes: the date controls close up.
        auto shiftFrom = [this](int eraId, int yearId, const std::initializer_list<int> &ids) {
            // The distance is the gap between an era box and its year edit, 48 to 86 or 38 form
            // units for the start date.
            const int dx = findChild<QWidget *>(QString::number(yearId))->x() -
                           findChild<QWidget *>(QString::number(eraId))->x();
            for (int id : ids) {
                QWidget *w = findChild<QWidget *>(QString::number(id));
                w->move(w->x() - dx, w->y());
            }
        };
        eraBox(kStartEra)->hide();
        eraBox(kEndEra)->hide();
        // The end date's controls move with the rest, its hidden era box included. The second call
        // measures its gap from that box, so the end date moves left twice, 76 form units in all.
        shiftFrom(kStartEra, kStartYear,
                  {kStartYear, 2914, kStartMonth, 2915, kStartDay, 2916, 2917, kEndEra, kEndYear, 2919, kEndMonth,
                   2920, kEndDay, 2921});
        shiftFrom(kEndEra, kEndYear, {kEndYear, 2919, kEndMonth, 2920, kEndDay, 2921});
    } else {
        for (int id : {kStartEra, kEndEra})
            for (unsigned e = 0; e < 5; ++e)
                eraBox(id)->addItem(GetEraName(e), int(e + 1));
    }
    // An era year has two digits, a Western year four; each part typed to
    // its width moves on.
    for (int id : {kStartYear, kEndYear})
        edit(id)->setMaxLength(IsWesternCalendar() ? 4 : 2);
    for (int id : {kStartMonth, kStartDay, kEndMonth, kEndDay})
        edit(id)->setMaxLength(2);
    ChainDateParts({edit(kStartYear), edit(kStartMonth), edit(kStartDay)});
    ChainDateParts({edit(kEndYear), edit(kEndMonth), edit(kEndDay)});
    printContext().SetPaper(9, 1);

    FillStatementDepartmentCombo(m_pBumonCombo);
    const CKakusyuSetteiData &s = doc->m_settei;
    findChild<QCheckBox *>(QStringLiteral("1175"))->setChecked(s.Get(Slot::ZougenChk0) == 1);
    findChild<QCheckBox *>(QStringLiteral("1200"))->setChecked(s.Get(Slot::ZougenChk1) == 1);
    findChild<QCheckBox *>(QStringLiteral("1194"))->setChecked(s.Get(Slot::ZougenChk2) == 1);
    // Only a stored 0 means order by acquisition date; any other value selects order by asset
    // code.
    findChild<QRadioButton *>(QStringLiteral("2484"))->setChecked(s.Get(Slot::ZougenRad0) == 0);
    findChild<QRadioButton *>(QStringLiteral("2487"))->setChecked(s.Get(Slot::ZougenRad0) != 0);
    // Just the department's code is stored, so the common flag is passed as false.
    SelectDepartment(s.Get(Slot::ZougenCmb0), false);
    const CompanyInfo &company = AppData().m_companyInfo;
    // A stored date that does not pass storedDate gives way to the first or last day of the
    // company's period.
    SetStartDate(storedDate(s.Get(Slot::ZougenEdt0), s.Get(Slot::ZougenEdt1), s.Get(Slot::ZougenEdt2),
                            company.periodStart));
    SetEndDate(storedDate(s.Get(Slot::ZougenEdt3), s.Get(Slot::ZougenEdt4), s.Get(Slot::ZougenEdt5),
                          company.periodEnd));
}

void CTVROutputZoukaGensyouMeisaiView::setDate(int eraId, int yearId, int monthId, int dayId, int date)
{
    // The -1 serves purely as a test of validity. A date that fails it is replaced by the period's
    // start, for the end date too.
    if (storedDate(date / 10000, date / 100 % 100, date % 100, -1) < 0)
        date = AppData().m_companyInfo.periodStart;
    const int year = date / 10000;
    if (IsWesternCalendar()) {
        edit(yearId)->setText(QString::number(year));
    } else {
        const int era = eraOf(date);
        QComboBox *box = eraBox(eraId);
        box->setCurrentIndex(box->findData(era + 1));
        // An era counts its first year as 1: for 20240401 in an era starting 20190501 this is 2024
        // - 2019 + 1 = 6.
        edit(yearId)->setText(QString::number(year - EraStartTable[era] / 10000 + 1));
    }
    edit(monthId)->setText(QString::number(date / 100 % 100));
    edit(dayId)->setText(QString::number(date % 100));
}

void CTVROutputZoukaGensyouMeisaiView::SetStartDate(int date)
{
    setDate(kStartEra, kStartYear, kStartMonth, kStartDay, date);
}

void CTVROutputZoukaGensyouMeisaiView::SetEndDate(int date)
{
    setDate(kEndEra, kEndYear, kEndMonth, kEndDay, date);
}

int CTVROutputZoukaGensyouMeisaiView::editValue(int id) const
{
    bool ok = false;
    const int v = edit(id)->text().trimmed().toInt(&ok);
    // Empty and unreadable text both give 0; typedDate tells an empty edit apart by itself.
    return ok ? v : 0;
}

// Gives the Western year in either calendar, so the stored settings do not depend on which one is
// shown. No era chosen gives -1.
int CTVROutputZoukaGensyouMeisaiView::readYear(int eraId, int yearId) const
{
    if (IsWesternCalendar())
        return editValue(yearId);
    const QComboBox *box = eraBox(eraId);
    if (box->currentIndex() < 0)
        return -1;
    const int era = box->currentData().toInt() - 1;
    if (era < 0 || era > 4)
        return -1;
    // The reverse of setDate: year 6 of an era starting in 2019 is 2019 + 6 - 1 = 2024.
    return EraStartTable[era] / 10000 + editValue(yearId) - 1;
}

// Side 0 is the start and 1 the end. ReadyToPrint takes a negative result as an invalid date.
int CTVROutputZoukaGensyouMeisaiView::typedDate(int side) const
{
    const int ids[2][4] = {{kStartEra, kStartYear, kStartMonth, kStartDay}, {kEndEra, kEndYear, kEndMonth, kEndDay}};
    const int *id = ids[side];
    // An empty part is passed as -1, distinct from a typed 0.
    const auto part = [this](int partId) { return edit(partId)->text().trimmed().isEmpty() ? -1 : editValue(partId); };
    const bool western = IsWesternCalendar();
    const QComboBox *box = eraBox(id[0]);
    // The era goes on in its stored form, 1 to 5, not as the table index that readYear uses; -1
    // stands for none.
    const int era = western || box->currentIndex() < 0 ? -1 : box->currentData().toInt();
    return TypedDate(western, era, part(id[1]), part(id[2]), part(id[3]));
}

// Checks the start date first and stops at the first bad one. Its year edit then gets the focus
// with the text selected, ready to be typed over.
bool CTVROutputZoukaGensyouMeisaiView::ReadyToPrint()
{
    for (int side = 0; side < 2; ++side) {
        if (typedDate(side) >= 0)
            continue;
        TvrMessageBox(side == 0 ? QStringLiteral("計算期間の開始年月日が不正な値です")
                                : QStringLiteral("計算期間の終了年月日が不正な値です"),
                      ReportName(), MB_OK | MB_ICONWARNING);
        QLineEdit *year = edit(side == 0 ? kStartYear : kEndYear);
        year->setFocus();
        year->selectAll();
        return false;
    }
    return true;
}

int CTVROutputZoukaGensyouMeisaiView::GetStartYear() const
{
    return readYear(kStartEra, kStartYear);
}

int CTVROutputZoukaGensyouMeisaiView::GetEndYear() const
{
    return readYear(kEndEra, kEndYear);
}

void CTVROutputZoukaGensyouMeisaiView::SelectDepartment(int code, bool common)
{
    SelectStatementDepartment(m_pBumonCombo, code, common);
}

void CTVROutputZoukaGensyouMeisaiView::OnDepartmentChanged()
{
    bool common = false;
    const CBumonData *dept = SelectedStatementDepartment(m_pBumonCombo, &common);
    // The choice is selected again by its code, with -1 for no department, and the common flag
    // goes along with it.
    SelectDepartment(dept ? dept->code : -1, common);
}

// This form's options are written to the settings here, in one save, and not at each change.
// OnInitialUpdate reads the same slots back.
void CTVROutputZoukaGensyouMeisaiView::OnClosing()
{
    CTVROutputZoukaGensyouMeisaiDoc *doc = GetDocument();
    // A view without a document has no settings to write to.
    if (!doc)
        return;
    CKakusyuSetteiData &s = doc->m_settei;
    s.Set(Slot::ZougenChk0, isChecked(1175) ? 1 : 0);
    s.Set(Slot::ZougenChk1, isChecked(1200) ? 1 : 0);
    s.Set(Slot::ZougenRad0, isChecked(2484) ? 0 : 1);
    const CBumonData *dept = SelectedStatementDepartment(m_pBumonCombo);
    s.Set(Slot::ZougenCmb0, dept ? dept->code : -1);
    // The year is stored in Western form, with month and day as typed and 0 for an empty edit.
    // storedDate sorts out unusable parts at the next opening.
    s.Set(Slot::ZougenEdt0, GetStartYear());
    s.Set(Slot::ZougenEdt1, editValue(kStartMonth));
    s.Set(Slot::ZougenEdt2, editValue(kStartDay));
    s.Set(Slot::ZougenEdt3, GetEndYear());
    s.Set(Slot::ZougenEdt4, editValue(kEndMonth));
    s.Set(Slot::ZougenEdt5, editValue(kEndDay));
    s.Set(Slot::ZougenChk2, isChecked(1194) ? 1 : 0);
    s.Set(Slot::ZougenChk3, 0);
    s.Save();
}

// Read afresh from the controls at each call. The department is not among the options: it appears
// in the title block and does not choose rows.
Zougen::Options CTVROutputZoukaGensyouMeisaiView::formOptions() const
{
    Zougen::Options o;
    o.increases = isChecked(1175);
    o.decreases = isChecked(1200);
    o.byDate = isChecked(2484);
    o.noVehicles = isChecked(1194);
    o.western = IsWesternCalendar();
    o.startYear = GetStartYear();
    o.startMonth = editValue(kStartMonth);
    o.startDay = editValue(kStartDay);
    o.endYear = GetEndYear();
    o.endMonth = editValue(kEndMonth);
    o.endDay = editValue(kEndDay);
    return o;
}

// The result is kept along with the rows, so a repeated call with the same options returns the
// earlier answer. An option added to formOptions must also join the key below, or changing it
// would leave the old rows in place.
bool CTVROutputZoukaGensyouMeisaiView::BuildRows()
{
    CTVROutputZoukaGensyouMeisaiDoc *doc = GetDocument();
    const Zougen::Options o = formOptions();
    // The rows come from the document's registers, read when the screen
    // opened, and the options alone: the same options give the rows already
    // built.
    const std::array<int, 11> key = {o.increases, o.decreases, o.byDate,    o.noVehicles, o.western, o.startYear,
                                     o.startMonth, o.startDay, o.endYear, o.endMonth,   o.endDay};
    if (m_builtFrom && *m_builtFrom == key)
        return m_bBuilt;
    // Emptied during the build and set after it, so an unfinished build is not taken for the rows
    // of these options.
    m_builtFrom.reset();
    m_bBuilt = Zougen::BuildRows(m_rows, doc->m_assets, doc->m_pastAssets, doc->m_pipes, o, &m_nWidthMode);
    m_builtFrom = key;
    return m_bBuilt;
}

// Each page starts with one page head row, so counting those rows gives the number of pages.
// DrawPrintPage relies on the rows built here.
int CTVROutputZoukaGensyouMeisaiView::PreparePages()
{
    BuildRows();
    int pages = 0;
    for (int i = 0; i < m_rows.GetCount(); ++i)
        if (m_rows.GetAt(i)->m_nKind == Zougen::kPageHead)
            ++pages;
    return pages;
}

// Draws the title block and returns its height, which the caller adds to the body's top to place
// the grid.
int CTVROutputZoukaGensyouMeisaiView::DrawPageHeader(QPainter &dc, int part, const QRect &body)
{
    const QString department =
        StatementUsesDepartments() && m_pBumonCombo->currentIndex() >= 0 ? m_pBumonCombo->currentText() : QString();
    // The period in the title is read from the form at the time of drawing.
    const Zougen::Options o = formOptions();
    DrawStatementTitleBlock(dc, body, printContext().VScale(),
                            part == 0 ? QStringLiteral("増加資産明細書") : QStringLiteral("減少資産明細書"), 48,
                            department, 150, o.start(), o.end(), 110);
    return Zougen::kHeadHeight;
}

void CTVROutputZoukaGensyouMeisaiView::DrawPrintPage(QPainter &dc, int page)
{
    CPrintDCEX &pdc = printContext();
    const QRect body = SisanPrintBody(pdc);
    // The body is laid out from the paper's corner; the header and footer come after PrepareDC
    // below.
    pdc.SetFormOrigin(0, 0);
    dc.fillRect(QRect(0, 0, pdc.PaperWidth(), pdc.PaperHeight()), Qt::white);
    dc.setBackgroundMode(Qt::TransparentMode);
    int pages = 0;
    const int first = FindStatementPage(m_rows, page, &pages);
    // A page number without rows still gives a white page with its header and footer.
    if (first >= 0) {
        const QFont savedFont = dc.font();
        const QPen savedPen = dc.pen();
        // The first row's flags tell the part: 0 for increases, anything else for decreases.
        const int part = int(m_rows.GetAt(first)->m_nFlags);
        int widths[7];
        Zougen::GetColumnWidths(body.width(), widths);
        // The grid returns the y where it ended, and the note is placed from it.
        const int y = DrawStatementGrid(dc, pdc.VScale(), m_rows, first, body.left(),
                                        body.top() + DrawPageHeader(dc, part, body),
                                        std::vector<int>(widths, widths + 7), Zougen::kRowHeight,
                                        m_nWidthMode == 12);
        // The last page ends with the note.
        if (page == pages) {
            const QFont font = StatementPrintFont(m_nWidthMode == 12 ? 7 : 8, pdc.VScale());
            dc.setFont(font);
            // Its characters' top 24 below the last row, whatever the face's ascent.
            DrawStatementText(dc, QRect(body.left(), StatementTextTop(font, y + 24), 1900, QFontMetrics(font).height()),
                              Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                              QStringLiteral("償却資産申告が必要な資産について、申告書に記載してください"));
        }
        // Restored so that the header and footer do not take over the grid's or the note's font
        // and pen.
        dc.setPen(savedPen);
        dc.setFont(savedFont);
    }
    pdc.PrepareDC(&dc, false);
    pdc.PrintHeaderFooter(page);
}

CTVRBaseFrm *CreateOutputZoukaGensyouMeisaiScreen()
{
    // OnInitialUpdate reads the settings through the view's document, which is not attached yet at
    // this point. It is therefore handed over as a callback instead of being called here.
    auto *view = new CTVROutputZoukaGensyouMeisaiView;
    return CreateStatementScreen(new CTVROutputZoukaGensyouMeisaiDoc, new CStatementFrm(kZoukaGensyouReportName, 30320, false),
                                 view, [view] { view->OnInitialUpdate(); });
}
