// SPDX-License-Identifier: GPL-3.0-or-later
// The return screen's view: the municipality list, the three tabs with
// their options, and the three form canvases bound to the current return.
#include <algorithm>
#include <cmath>
#include <utility>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QScopedValueRollback>

#include "controls/ColorRef.h"
#include "controls/DateCtrl.h"
#include "controls/EditEx.h"
#include "controls/MTabCtrl.h"
#include "forms/GraphicDrawInput.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"
#include "printing/PrintDCEX.h"
#include "session/AppData.h"
#include "session/DateHelpers.h"
#include "taxreturn/SZeiBuilder.h"
#include "taxreturn/SZeiShinkokusyo.h"

using namespace szeiform;

namespace {
// Shows the return of the municipality chosen in the list on three canvases, one per tab, and
// takes the user's edits back. Edits run in a loop: CollectReturnEdits moves changed cells into
// header items and marks them overridden, Recompute runs the builder, and FillAll writes the
// results into the cells. Notices, options, page turns and 登録 all go through it in that order.
// m_bind ties return-form cells to header offsets, m_bFilling mutes the notices that filling
// causes, and m_pTypingCell protects a cell still being typed into.
constexpr int kTabId = 2998, kComboId = 1234, kAllId = 2484, kZougenId = 2485, kPageBreakId = 1175;
constexpr int kQtyLabelId = 1489, kQtyFirstId = 2486, kEltaxNoteId = 1490;
constexpr int kPlaceholders[3] = {3501, 3502, 3503};
const char *const kLayoutFiles[3] = {"tvrssz0v2.bin", "tvrssz1.bin", "tvrssz2.bin"};
// A COLORREF keeps red in its lowest byte, then green, then blue, so 0x00FFFF is full red and
// green without blue.
constexpr quint32 kYellow = 0x00FFFF;
const QString kTitle = QStringLiteral("償却資産税");

QColor inputColour()
{
    return ColorFromRef(CGraphicDrawInput::kInputCell);
}

// The number fields of the return (dates, 事業開始年月) show an empty item
// as empty, not as the 0 a plain number edit makes of it; what is typed is
// kept as its number.
QString blankableNumber(int, const QString &text)
{
    return UnpaddedNumber(text);
}
} // namespace

CTVRSZeiShinkokusyoView::CTVRSZeiShinkokusyoView(QWidget *parent) : CMFormView(parent)
{
    // The lists get their full length at once, so SheetText can index them before a sheet is first
    // filled.
    for (auto &texts : m_sheetTexts)
        texts.assign(kSheetTextCount, QString());
    createControls();
}

CTVRSZeiShinkokusyoView::~CTVRSZeiShinkokusyoView() = default;

CTVRSZeiShinkokusyoDoc *CTVRSZeiShinkokusyoView::GetDocument() const
{
    return static_cast<CTVRSZeiShinkokusyoDoc *>(CTVRBaseView::GetDocument());
}

int CTVRSZeiShinkokusyoView::periodStart() const
{
    return AppData().m_companyInfo.periodStart;
}

int CTVRSZeiShinkokusyoView::periodEnd() const
{
    return AppData().m_companyInfo.periodEnd;
}

void CTVRSZeiShinkokusyoView::setMode(int mode)
{
    if (CTVRBaseFrm *frm = GetParentFrame())
        frm->SetFunctionKeyMode(mode);
}

// ---------------------------------------------------------------- controls

void CTVRSZeiShinkokusyoView::createControls()
{
    m_comboLabel = new QLabel(QStringLiteral("提出先"), this);
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QString::number(kComboId));
    m_tabs = new CMTabCtrl(this);
    m_tabs->setObjectName(QString::number(kTabId));
    auto radio = [this](int id) {
        auto *r = new QRadioButton(this);
        r->setObjectName(QString::number(id));
        // All these buttons have the same parent, and Qt would treat them as one exclusive group:
        // choosing 増減申告 would clear the quantity choice. onOption keeps the two groups apart by
        // hand instead.
        r->setAutoExclusive(false);
        // clicked comes from the user or from click(), not from setChecked, so showOptions can set
        // the buttons without marking the return as changed.
        connect(r, &QAbstractButton::clicked, this, [this, id] { onOption(id); });
        return r;
    };
    m_all = radio(kAllId);
    m_zougen = radio(kZougenId);
    m_pageBreak = new QCheckBox(QStringLiteral("種類ごとに改ページする"), this);
    m_pageBreak->setObjectName(QString::number(kPageBreakId));
    connect(m_pageBreak, &QAbstractButton::clicked, this, [this] { onOption(kPageBreakId); });
    m_qtyLabel = new QLabel(QStringLiteral("数量の小計"), this);
    m_qtyLabel->setObjectName(QString::number(kQtyLabelId));
    static const char *const kQtyTexts[3] = {"表示しない", "行数の計", "数量の計"};
    for (int i = 0; i < 3; ++i) {
        m_qty[size_t(i)] = radio(kQtyFirstId + i);
        m_qty[size_t(i)]->setText(QString::fromUtf8(kQtyTexts[i]));
    }
    m_eltaxNote = new QLabel(QStringLiteral("※電子申告データは増加資産で作成されます"), this);
    m_eltaxNote->setObjectName(QString::number(kEltaxNoteId));
    m_eltaxNote->hide();
    for (int id : kPlaceholders) {
        auto *placeholder = new QWidget(this);
        placeholder->setObjectName(QString::number(id));
    }
    // activated is sent for a choice of the user only. Code that sets the index itself must call
    // OnSelectMunicipality afterwards, as OnInitialUpdate and ReselectReturn do.
    connect(m_combo, &QComboBox::activated, this, [this] { OnSelectMunicipality(); });
    // The page-break and quantity controls serve both detail sheets, so they take the new sheet's
    // values before they are shown.
    connect(m_tabs, &CMTabCtrl::currentChanged, this, [this] {
        showOptions();
        ShowTab();
    });
}

void CTVRSZeiShinkokusyoView::layoutControls()
{
    const int comboHeight = std::max(22, m_combo->sizeHint().height());
    m_comboLabel->setGeometry(6, 4, 50, comboHeight);
    m_combo->setGeometry(56, 4, 150 + 180, comboHeight);
    const int tabTop = 4 + comboHeight + 4;
    // The height is held at 0 or more for a view that is lower than the list's row.
    m_tabs->setGeometry(0, tabTop, width(), std::max(0, height() - tabTop));
    const QRect page = m_tabs->PageRect().translated(m_tabs->pos());
    const int row = std::max(20, m_all->sizeHint().height());
    int x = page.left() + 4;
    const int y1 = page.top() + 4, y2 = y1 + row + 4;
    // Gives back the control's right edge, from which the next one in the row is placed.
    auto place = [](QWidget *w, int x, int y, int h) {
        w->setGeometry(x, y, w->sizeHint().width(), h);
        return x + w->sizeHint().width();
    };
    x = place(m_all, x, y1, row) + 8;
    x = place(m_zougen, x, y1, row) + 10;
    place(m_eltaxNote, x, y1, row);
    // This takes the same place as 全資産申告. ShowTab shows one or the other, so they never appear
    // together.
    place(m_pageBreak, page.left() + 4, y1, row);
    x = place(m_qtyLabel, page.left() + 4, y2, row) + 8;
    for (QRadioButton *r : m_qty)
        x = place(r, x, y2, row) + 4;
    const QRect canvas(QPoint(page.left() + 4, y2 + row + 8), QPoint(page.right() - 4, page.bottom() - 4));
    // A resize can arrive before OnInitialUpdate has made the canvases, when these pointers are
    // still null.
    for (CGraphicDrawInput *c : m_canvas)
        if (c)
            c->setGeometry(canvas);
    for (int id : kPlaceholders)
        if (QWidget *p = findChild<QWidget *>(QString::number(id), Qt::FindDirectChildrenOnly))
            p->setGeometry(canvas);
}

void CTVRSZeiShinkokusyoView::resizeEvent(QResizeEvent *e)
{
    CMFormView::resizeEvent(e);
    layoutControls();
}

void CTVRSZeiShinkokusyoView::fillCombo()
{
    CTVRSZeiShinkokusyoDoc *doc = GetDocument();
    m_combo->clear();
    // The first item carries an invalid QVariant, and that is how SelectedMunicipality and
    // OnSelectMunicipality recognise 選択無し.
    m_combo->addItem(QStringLiteral("選択無し"), QVariant());
    // When no entry has the remembered id any more, selected stays 0 and the list opens on 選択無し.
    const int remembered = doc->m_settei.Get(CKakusyuSetteiData::SZeiShinSeleSTSUID);
    int selected = 0;
    for (const auto &entry : doc->m_municipalities.entries) {
        const CScsNode *office = ScsTreeFind(&doc->m_scsRoots, entry->officeNodeId);
        // An entry whose tax office is not in the master is still listed, with its code and empty
        // names.
        auto name = [office](int i) { return office ? office->GetStringAt(i) : QString(); };
        const QString text = FormatIntText(entry->code) + QLatin1Char(' ') + name(CScsNode::Prefecture) +
                             QLatin1Char(' ') + name(CScsNode::Municipality) + QLatin1Char(' ') +
                             name(CScsNode::Office);
        m_combo->addItem(text, entry->id);
        if (entry->id == remembered)
            selected = m_combo->count() - 1;
    }
    m_combo->setCurrentIndex(selected);
}

void CTVRSZeiShinkokusyoView::createCanvas(int sheet, int placeholder, const QString &file)
{
    auto *canvas = new CGraphicDrawInput(this);
    m_canvas[size_t(sheet)] = canvas;
    canvas->CreateFromPlaceholder(placeholder, this);
    // The page (A4 landscape) is set before the layout is read, so that
    // setting it draws no form: each tab's form is drawn when first shown.
    canvas->SetPageMode(1);
    // A layout that cannot be read leaves its tab empty. Every opening of
    // the screen shows the same three forms: read and drawn once.
    canvas->m_bShareLayouts = true;
    canvas->LoadForm(AppData().m_strProgramDataDir + file);
    CGraphicDrawInputSub *sub = canvas->Sub();
    sub->FieldValuePainter = [this, sheet](FieldPaintInfo &info) { paintValue(sheet, info); };
    if (sheet == kReturnForm) {
        sub->FieldCellPainter = [this](FieldPaintInfo &info) { paintBackground(info); };
        sub->m_bUseCellPainter = 1;
    }
    // The fields, from the layout's field items in file order: a field's
    // number is its position among them.
    for (const FormItem &item : canvas->Form().items) {
        // Other items of the layout do not advance the number: in a layout of line, field, text,
        // field the two fields are 0 and 1. Inserting a field in the layout therefore shifts every
        // later number used in this code.
        if (item.type() != kFormField)
            continue;
        const int index = sub->FieldCount();
        const ReturnFieldDef *def = sheet == kReturnForm ? ReturnField(index) : nullptr;
        // Fields beyond the definition table are not created, so each return-form field that
        // exists has a definition.
        if (sheet == kReturnForm && !def)
            break;
        // Fields of the two detail sheets have no definition. They are only painted, from the
        // texts in m_sheetTexts.
        const int kind = def ? def->kind : kFieldPainted;
        QWidget *control = sub->AddField(item.face, item.size, kind, def ? def->width : 0, 0, item.left, item.top,
                                         item.right, item.bottom);
        if (!def)
            continue;
        sub->SetFieldReadOnly(index, !def->editable);
        // Only 備考 prints its text as lines; a line break anywhere else would
        // be printed into a one-line box and filed inside a one-line item.
        // 備考 prints seven lines, each in a band of its own: no more are taken.
        if (auto *multi = qobject_cast<CFormTextEdit *>(control)) {
            multi->SetLineBreaks(def->style.paint == Paint::Bikou);
            multi->SetMaxLines(def->style.paint == Paint::Bikou ? kBikouLines : 0);
        }
        if (auto *edit = qobject_cast<CEditEx *>(control)) {
            edit->m_bNotifyDelete = true;
            // Kept, printed and filed in the return's byte form, as the
            // cells of lines are.
            edit->m_bFiledText = true;
            if (kind == kFieldInt)
                edit->m_pfnFormat = &blankableNumber;
            if (IsAmountGridField(index))
                edit->m_nInputMode = 1;
        }
        // The codes are added in rising order from 0, so an era's place in the list equals its
        // code.
        if (auto *list = qobject_cast<QComboBox *>(control))
            for (int code = 0; code <= 4; ++code)
                list->addItem(GetEraName(unsigned(code)), code);
    }
    if (sheet == kReturnForm) {
        // The cells of a date move on as each is typed to its width (two
        // digits), so that 「070115」 typed in one go is 07年01月15日.
        const auto edit = [sub](int index) {
            InputField *f = sub->Field(index);
            return f ? qobject_cast<CEditEx *>(f->control) : nullptr;
        };
        // Only the active cell shows its edit: the next is made active first.
        for (const auto &[from, to] : {std::pair{1, 2}, std::pair{2, 3}, std::pair{22, 23}})
            if (CEditEx *e = edit(from)) {
                // The last cells, 3 and 23, begin no pair, so typing does not move on from them.
                e->m_pNextPart = edit(to);
                e->m_pfnBeforeNextPart = [sub, index = to](CEditEx *) { sub->ActivateField(index); };
            }
        // A paste into a date's cell fills the whole date (its cells' digits
        // in a row, 「070115」) or is refused. A date filled so is taken into
        // the return at once, as the cells typed one after the other are.
        PasteWholeDateIntoParts({edit(1), edit(2), edit(3)}, [this] { onWholeDatePasted(); });
        PasteWholeDateIntoParts({edit(22), edit(23)}, [this] { onWholeDatePasted(); });
    }
    // The size follows the fields really made. A layout that could not be read thus has no
    // bindings, and BoundItem answers null for it.
    m_bind[size_t(sheet)].assign(size_t(sub->FieldCount()), -1);
    // The page picture is drawn when the tab is first shown.
    connect(canvas, &CGraphicDrawInput::formFieldNotify, this,
            [this, sheet](const FormFieldNotice &notice) { onFieldNotice(sheet, notice); });
}

void CTVRSZeiShinkokusyoView::OnInitialUpdate()
{
    CTVRSZeiShinkokusyoDoc *doc = GetDocument();
    m_all->setText(QStringLiteral("全資産申告"));
    m_zougen->setText(QStringLiteral("増減申告"));
    m_nZoukaPage = m_nGensyouPage = 0;
    fillCombo();
    doc->printContext().SetPaper(9, 2);
    m_tabs->m_bWideTabs = true;
    m_tabs->SetTabColor(QColor(237, 217, 199), true);
    m_tabs->SetTabColor(QColor(254, 250, 248), false);
    m_tabs->InsertTab(0, QStringLiteral("償却資産申告書　"));
    m_tabs->InsertTab(1, QStringLiteral("増加資産・全資産"));
    m_tabs->InsertTab(2, QStringLiteral("　　減少資産　　"));
    {
        // The canvases do not exist yet, so the tab change must not run its handler here; ShowTab
        // is called at the end instead.
        const QSignalBlocker block(m_tabs);
        m_tabs->SetCurSel(0);
    }
    for (int sheet = 0; sheet < 3; ++sheet)
        createCanvas(sheet, kPlaceholders[sheet], QString::fromLatin1(kLayoutFiles[sheet]));
    layoutControls();
    // From here FillAll and OnUpdate do their work. FillAll uses all three canvases without a null
    // test, so this must not be set before they are made.
    m_bInitialised = true;
    FillAll();
    // Setting the list's index in fillCombo sent no signal, so the remembered choice is applied
    // here.
    OnSelectMunicipality();
    if (const CSZeiShinkokusyoData *ret = FindCurrentReturn()) {
        m_all->setChecked(ret->shinkokuKubun == 0);
        m_zougen->setChecked(ret->shinkokuKubun != 0);
    }
    ShowTab();
    // OnSelectMunicipality may just have added a return, and the list passed here then includes
    // it.
    szei::SyncShiTyouSonOfAssets(&doc->m_returns, &doc->m_assets, &doc->m_scsRoots, &doc->m_municipalities);
}

void CTVRSZeiShinkokusyoView::OnUpdate()
{
    if (m_bInitialised)
        RefreshTab();
}

int CTVRSZeiShinkokusyoView::CurrentTab() const
{
    // No selected tab (-1) counts as the first, since callers use the result as an index into
    // m_canvas.
    return std::max(0, m_tabs->GetCurSel());
}

void CTVRSZeiShinkokusyoView::SelectTab(int tab)
{
    m_tabs->SetCurSel(tab);
}

// ---------------------------------------------------------------- returns

const CShiTyouSonData *CTVRSZeiShinkokusyoView::SelectedMunicipality() const
{
    const QVariant id = m_combo->currentData();
    // The answer is also null when the list's id is no longer among the registrations.
    return id.isValid() ? GetDocument()->m_municipalities.Find(id.toInt()) : nullptr;
}

CSZeiShinkokusyoData *CTVRSZeiShinkokusyoView::FindCurrentReturn() const
{
    const CShiTyouSonData *entry = SelectedMunicipality();
    return entry ? GetDocument()->m_returns.FindReturn(entry) : nullptr;
}

// In this view only OnSelectMunicipality calls this. The other methods use FindCurrentReturn, so
// that merely reading or painting never makes a return or starts editing mode.
CSZeiShinkokusyoData *CTVRSZeiShinkokusyoView::GetCurrentReturn()
{
    CTVRSZeiShinkokusyoDoc *doc = GetDocument();
    const CShiTyouSonData *entry = SelectedMunicipality();
    if (!entry)
        return nullptr;
    if (CSZeiShinkokusyoData *ret = doc->m_returns.FindReturn(entry))
        return ret;
    // A municipality registered after the last save: its return is new,
    // an unsaved change.
    CSZeiShinkokusyoData *ret = doc->m_returns.AddReturn(entry);
    if (ret)
        setMode(1);
    return ret;
}

char *CTVRSZeiShinkokusyoView::BoundItem(int nField) const
{
    // The binding is only an offset, applied to whichever return is current now. The pointer leads
    // to the item's first byte, which is its override byte: onDeleteKey clears it and
    // paintBackground reads it.
    const auto &bind = m_bind[kReturnForm];
    if (nField < 0 || nField >= int(bind.size()) || bind[size_t(nField)] < 0)
        return nullptr;
    CSZeiShinkokusyoData *ret = FindCurrentReturn();
    return ret ? ret->header.data() + bind[size_t(nField)] : nullptr;
}

const QString &CTVRSZeiShinkokusyoView::SheetText(int sheet, int field) const
{
    // The function returns a reference, so the empty text has to outlive the call.
    static const QString kEmpty;
    if (sheet < 1 || sheet > 2 || field < 0 || field >= kSheetTextCount)
        return kEmpty;
    return m_sheetTexts[size_t(sheet - 1)][size_t(field)];
}

int CTVRSZeiShinkokusyoView::SheetPageCount(int sheet) const
{
    const CSZeiShinkokusyoData *ret = FindCurrentReturn();
    if (!ret)
        return 0;
    // Without a return the count is 0, which keeps OnPage from moving forward.
    return szei::SheetPageCount(sheet == 1 ? ret->zoukaRows.GetCount() : ret->gensyouRows.GetCount());
}

void CTVRSZeiShinkokusyoView::Recompute()
{
    CSZeiShinkokusyoData *ret = FindCurrentReturn();
    if (!ret)
        return;
    // Both row lists are filled before the header is built; OnSelectMunicipality keeps the same
    // order.
    szei::Fill(ret->zoukaRows, periodStart(), periodEnd());
    szei::Fill(ret->gensyouRows, periodStart(), periodEnd());
    szei::BuildHeader(*ret, periodStart(), periodEnd());
}

// ---------------------------------------------------------------- binding

void CTVRSZeiShinkokusyoView::showInField(int nField, const QString &text, bool absent)
{
    CGraphicDrawInput *canvas = m_canvas[kReturnForm];
    InputField *f = canvas ? canvas->Sub()->Field(nField) : nullptr;
    if (!f)
        return;
    if (m_pTypingCell && f->control == m_pTypingCell)
        return;
    const QString trimmed = text.trimmed();
    if (IsListKind(f->kind)) {
        // -1 leaves the list without a selection, and CollectField later takes that as nothing
        // chosen.
        canvas->SetFieldValue(nField, absent || trimmed.isEmpty() ? -1 : trimmed.toInt());
    } else if (IsCheckKind(f->kind)) {
        canvas->SetFieldValue(nField, !absent && trimmed.toInt() != 0 ? 1 : 0);
    } else if ((f->kind == kFieldInt || f->kind == kFieldAmount) && (absent || trimmed.isEmpty())) {
        // Nothing to show stays empty rather than a 0 the user never typed.
        if (auto *edit = qobject_cast<CEditEx *>(f->control))
            edit->SetValue(QString(), false);
        // This branch writes to the edit directly instead of through SetFieldValue, so the cell's
        // picture is drawn here by hand.
        canvas->Sub()->RenderFieldCell(*f, false);
    } else if (f->kind == kFieldInt) {
        canvas->SetFieldValue(nField, trimmed.toInt());
    } else if (f->kind == kFieldAmount) {
        canvas->SetFieldValue(nField, szei::ReadAmountItem(text));
    } else {
        canvas->SetFieldValue(nField, absent ? QString() : text);
    }
}

void CTVRSZeiShinkokusyoView::BindField(int sheet, int nField, CSZeiShinkokusyoData *ret, SZeiItem item)
{
    auto &bind = m_bind[size_t(sheet)];
    // Without a return the binding is taken away too, so Delete and the yellow colour find no item
    // behind the cell.
    if (nField >= 0 && nField < int(bind.size()))
        bind[size_t(nField)] = ret ? item.offset : -1;
    if (!ret) {
        BindField(sheet, nField, QString(), true);
        return;
    }
    BindField(sheet, nField, ret->ItemText(item), false);
    if (sheet != kReturnForm || !IsAmountGridField(nField))
        return;
    // The amount grid shows whose value it is: the user's is yellow.
    InputField *f = m_canvas[kReturnForm]->Sub()->Field(nField);
    // This colours the edit itself, which shows only while the cell is active. paintBackground
    // applies the same rule to the drawn cell, and the two must agree.
    if (auto *edit = f ? qobject_cast<CEditEx *>(f->control) : nullptr)
        edit->SetBackColor(ret->Override(item) ? ColorFromRef(kYellow) : inputColour());
}

void CTVRSZeiShinkokusyoView::BindField(int sheet, int nField, const QString &text, bool absent)
{
    if (sheet == kReturnForm) {
        showInField(nField, text, absent);
        // The caller that binds an item returns early when there is no return, so a yellow left by
        // the previous municipality is removed here.
        if (absent)
            if (InputField *f = m_canvas[kReturnForm]->Sub()->Field(nField))
                if (auto *edit = qobject_cast<CEditEx *>(f->control))
                    edit->SetBackColor(inputColour());
        return;
    }
    // Sheets 1 and 2 keep their texts at 0 and 1; the return form has none in this array.
    if (nField >= 0 && nField < kSheetTextCount)
        m_sheetTexts[size_t(sheet - 1)][size_t(nField)] = absent ? QString() : text;
}

void CTVRSZeiShinkokusyoView::CollectField(int nField, CSZeiShinkokusyoData *ret, SZeiItem item)
{
    CGraphicDrawInput *canvas = m_canvas[kReturnForm];
    InputField *f = canvas ? canvas->Sub()->Field(nField) : nullptr;
    const ReturnFieldDef *def = ReturnField(nField);
    // A read-only cell shows a computed value and must not become an override. The cell being
    // typed into is read when it is left.
    if (!f || !def || !ret || f->readOnly || (m_pTypingCell && f->control == m_pTypingCell))
        return;
    const QVariant value = canvas->GetFieldValue(nField);
    const QString itemText = ret->ItemText(item);
    bool differs = false;
    QString newText;
    if (f->kind == kFieldInt) {
        const auto *edit = qobject_cast<CEditEx *>(f->control);
        // The edit's own text is read because it can be empty, whereas the field's number cannot
        // tell empty from 0.
        newText = edit ? edit->GetValue().trimmed() : value.toString();
        // Numbers are compared, not texts: "07" against a stored "7" is no change, nor is an empty
        // cell against "0". Clearing a stored "7" is one, and the item becomes an empty override.
        differs = newText.toInt() != itemText.trimmed().toInt() ||
                  (newText.isEmpty() != itemText.trimmed().isEmpty() && newText.toInt() != 0);
    } else if (f->kind == kFieldAmount) {
        const auto *edit = qobject_cast<CEditEx *>(f->control);
        newText = edit ? edit->GetValue().trimmed() : value.toString();
        // Amounts are compared as whole numbers, so a mere difference in how the text is written
        // does not count as typing.
        differs = QString::asprintf("%.0f", szei::ReadAmountItem(newText)) !=
                  QString::asprintf("%.0f", szei::ReadAmountItem(itemText));
    } else if (IsListKind(f->kind)) {
        // A list without a selection changes nothing. This also protects an era that
        // fillReturnForm shows as blank although the return holds one.
        if (value.toInt() < 0)
            return;
        newText = QString::number(value.toInt());
        // An empty item would read as 0, so it is tested separately; otherwise choosing the era
        // with code 0 for an empty item would go unnoticed.
        differs = itemText.trimmed().isEmpty() || value.toInt() != itemText.trimmed().toInt();
    } else if (IsCheckKind(f->kind)) {
        newText = value.toInt() ? QStringLiteral("1") : QStringLiteral("0");
        differs = (value.toInt() != 0) != (itemText.trimmed().toInt() != 0);
    } else {
        newText = value.toString();
        differs = newText != itemText;
    }
    // A value the user typed is taken again as typed.
    const bool yellow = IsAmountGridField(nField) && ret->Override(item);
    // Values the user left alone end here. Without this, reading the form once would mark every
    // computed item as typed, and later recomputing could no longer change them.
    if (!differs && !yellow)
        return;
    ret->Override(item) = 1;
    // The width applies to the Shift-JIS form of the text, where a kanji takes two bytes: a width
    // of 10 holds five kanji.
    ret->SetItemText(item, sjis::truncate(newText, def->width));
}

void CTVRSZeiShinkokusyoView::CollectReturnEdits()
{
    CSZeiShinkokusyoData *ret = FindCurrentReturn();
    if (!ret)
        return;
    // A negative offset marks a field that has no header item, so there is nowhere to store its
    // value.
    for (int i = 0; i < kReturnFieldCount; ++i)
        if (const ReturnFieldDef *def = ReturnField(i); def && def->item.offset >= 0)
            CollectField(i, ret, def->item);
}

void CTVRSZeiShinkokusyoView::fillReturnForm(CSZeiShinkokusyoData *ret)
{
    // What the printout leaves blank (資本金等の額 and the era of 事業開始年月
    // nobody filled in) the form on the screen leaves blank too, rather than
    // the 0 and the era the return holds for them.
    const std::vector<QString> printed = ret ? ReturnFormTexts(*ret) : std::vector<QString>();
    for (int i = 0; i < kReturnFieldCount; ++i)
        if (const ReturnFieldDef *def = ReturnField(i)) {
            // Binding comes first even for a cell that is then shown blank, so that the cell still
            // leads to its item when the user types into it or presses Delete.
            BindField(kReturnForm, i, ret, def->item);
            // A cell is blanked only when the item holds something and the printout shows nothing
            // for it. The amount grid is left out, so its zeros stay visible.
            if (ret && def->item.offset >= 0 && (def->kind == kFieldAmount || IsListKind(def->kind)) &&
                !IsAmountGridField(i) && printed[size_t(i)].trimmed().isEmpty() &&
                !ret->ItemText(def->item).trimmed().isEmpty())
                showInField(i, QString(), false);
        }
    // This must follow the loop, which has just written field 0 from its definition.
    if (ret)
        showInField(0, szeiform::NendoYearText(*ret), false);
}

void CTVRSZeiShinkokusyoView::fillSheet(int sheet, CSZeiShinkokusyoData *ret)
{
    const bool zouka = sheet == kZoukaSheet;
    // The owner's code sits in the last field of either sheet, whose number differs because the
    // sheets have different field counts.
    const int last = zouka ? kZoukaFieldCount - 1 : kGensyouFieldCount - 1;
    BindField(sheet, 0, ret, szei::nendo);
    BindField(sheet, 1, ret, szei::companyName);
    BindField(sheet, last, ret, szei::syoyusyaCode);
    // The page's texts are the ones its printout uses.
    m_sheetTexts[size_t(sheet - 1)] = SheetTexts(ret, sheet, zouka ? m_nZoukaPage : m_nGensyouPage);
}

void CTVRSZeiShinkokusyoView::FillAll()
{
    if (!m_bInitialised)
        return;
    // Setting a field can send a change notice. onFieldNotice drops it while this is set;
    // otherwise filling would start another round of collecting and recomputing and switch to
    // editing mode.
    m_bFilling = true;
    CSZeiShinkokusyoData *ret = FindCurrentReturn();
    fillReturnForm(ret);
    fillSheet(kZoukaSheet, ret);
    fillSheet(kGensyouSheet, ret);
    m_bFilling = false;
    for (CGraphicDrawInput *c : m_canvas)
        c->m_bRefresh = true;
}

void CTVRSZeiShinkokusyoView::setReturnReadOnly(bool allReadOnly)
{
    CGraphicDrawInputSub *sub = m_canvas[kReturnForm]->Sub();
    for (int i = 0; i < sub->FieldCount(); ++i) {
        const ReturnFieldDef *def = ReturnField(i);
        // Unlocking does not make every cell editable: those the definition marks as not editable
        // stay locked.
        sub->SetFieldReadOnly(i, allReadOnly || !def || !def->editable);
    }
}

// ---------------------------------------------------------------- showing

void CTVRSZeiShinkokusyoView::RefreshTab()
{
    CGraphicDrawInput *c = m_canvas[size_t(CurrentTab())];
    if (!c)
        return;
    // The form's own drawing never changes; the fields are drawn again.
    if (!m_rendered[size_t(CurrentTab())])
        m_rendered[size_t(CurrentTab())] = c->Sub()->RenderForm();
    c->m_bRefresh = true;
    c->RecalcLayout();
    c->Sub()->update();
    // The focus goes to the canvas, so a cell that is to be active must be activated after this
    // call, not before.
    c->setFocus();
}

void CTVRSZeiShinkokusyoView::ShowTab()
{
    const int tab = CurrentTab();
    for (int i = 0; i < 3; ++i)
        if (m_canvas[size_t(i)])
            m_canvas[size_t(i)]->setVisible(i == tab);
    // The two sets of options lie over each other in the layout, so exactly one set may be
    // visible.
    m_all->setVisible(tab == 0);
    m_zougen->setVisible(tab == 0);
    m_pageBreak->setVisible(tab != 0);
    m_qtyLabel->setVisible(tab != 0);
    for (QRadioButton *r : m_qty)
        r->setVisible(tab != 0);
    m_eltaxNote->hide();
    RefreshTab();
}

void CTVRSZeiShinkokusyoView::showOptions()
{
    const CSZeiShinkokusyoData *ret = FindCurrentReturn();
    // Without a return there is nothing to show, and the buttons keep their last state.
    if (!ret)
        return;
    const int tab = CurrentTab();
    if (tab == 0) {
        m_all->setChecked(ret->shinkokuKubun == 0);
        m_zougen->setChecked(ret->shinkokuKubun != 0);
        return;
    }
    // Each detail sheet has its own page break and quantity setting, although the controls are
    // shared.
    const int pageBreak = tab == 1 ? ret->zoukaPageBreak : ret->gensyouPageBreak;
    const int qty = tab == 1 ? ret->zoukaTotalQty : ret->gensyouTotalQty;
    m_pageBreak->setChecked(pageBreak == 1);
    for (int i = 0; i < 3; ++i)
        m_qty[size_t(i)]->setChecked(qty == i);
}

void CTVRSZeiShinkokusyoView::OnSelectMunicipality()
{
    CTVRSZeiShinkokusyoDoc *doc = GetDocument();
    const QVariant id = m_combo->currentData();
    // 選択無し is kept in the settings as 0.
    const int chosen = id.isValid() ? id.toInt() : 0;
    // The choice is kept for the next opening (written only when it moved).
    if (doc->m_settei.Get(CKakusyuSetteiData::SZeiShinSeleSTSUID) != chosen) {
        doc->m_settei.Set(CKakusyuSetteiData::SZeiShinSeleSTSUID, chosen);
        doc->m_settei.Save();
    }
    // A stored return the document has just built needs no second build.
    const bool built = std::exchange(doc->m_bFreshBuild, false) && FindCurrentReturn();
    // This comes after the test for a built return. GetCurrentReturn may add a new one that nobody
    // has built, and a later test would find it and skip its build.
    CSZeiShinkokusyoData *ret = GetCurrentReturn();
    // With 選択無し there is no return to take an edit, so every cell is locked.
    setReturnReadOnly(ret == nullptr);
    showOptions();
    // The new return may have fewer pages than the one shown before.
    m_nZoukaPage = m_nGensyouPage = 0;
    // A return the document has just built is filled already; any other gets the same steps as in
    // Recompute.
    if (ret && !built) {
        szei::Fill(ret->zoukaRows, periodStart(), periodEnd());
        szei::Fill(ret->gensyouRows, periodStart(), periodEnd());
        szei::BuildHeader(*ret, periodStart(), periodEnd());
    }
    FillAll();
    RefreshTab();
}

void CTVRSZeiShinkokusyoView::ReselectReturn()
{
    CTVRSZeiShinkokusyoDoc *doc = GetDocument();
    int index = std::max(0, m_combo->currentIndex());
    // The search goes up the list: from item 3, when only item 1 has a return, it passes 2 and
    // stops at 1. Item 0 is 選択無し and ends it without a test.
    for (; index > 0; --index) {
        const CShiTyouSonData *entry = doc->m_municipalities.Find(m_combo->itemData(index).toInt());
        if (entry && doc->m_returns.FindReturn(entry))
            break;
    }
    m_combo->setCurrentIndex(index);
    FillAll();
    // setCurrentIndex sends no activated signal, so the selection is applied by hand.
    OnSelectMunicipality();
}

// ---------------------------------------------------------------- editing

void CTVRSZeiShinkokusyoView::onFieldNotice(int sheet, const FormFieldNotice &notice)
{
    // Only cells of the return form take input, and notices caused by FillAll are not edits.
    if (sheet != kReturnForm || m_bFilling)
        return;
    switch (notice.message) {
    case WM_FORMFIELD_CHANGED: {
        // The choices of a question exclude each other (13's do not).
        const int partner = ChoicePartner(notice.index);
        if (CurrentTab() == 0 && partner >= 0 && notice.value.toInt() != 0)
            m_canvas[kReturnForm]->SetFieldValue(partner, 0);
        // The work is queued so that the control finishes its own change first, and the partner is
        // already off when the cells are read. Qt drops the call if the view is destroyed before
        // it runs.
        QMetaObject::invokeMethod(this, [this] { onRecomputeMessage(); }, Qt::QueuedConnection);
        break;
    }
    // Leaving a cell collects and refills but does not set editing mode itself; the change notice
    // does that.
    case WM_FORMFIELD_KILLFOCUS: refillAfterNotice(); break;
    case WM_FORMFIELD_EDITEX_DELETE: onDeleteKey(sheet, notice.control); break;
    default: break;
    }
}

QWidget *CTVRSZeiShinkokusyoView::cellBeingTyped() const
{
    CGraphicDrawInputSub *sub = m_canvas[kReturnForm] ? m_canvas[kReturnForm]->Sub() : nullptr;
    InputField *f = sub ? sub->Field(sub->ActiveField()) : nullptr;
    auto *edit = f ? qobject_cast<CEditEx *>(f->control) : nullptr;
    // All three must hold. An active cell in which nothing was typed is not protected and may be
    // filled again.
    return edit && edit->hasFocus() && edit->IsModified() ? edit : nullptr;
}

void CTVRSZeiShinkokusyoView::refillAfterNotice()
{
    // A notice is handled after the keys that came in meanwhile: a date's
    // cell that moved on by its width has its notices handled while the
    // next cell is being typed into. That cell keeps what is typed, neither
    // read half typed nor filled again over it (its own leaving reads it).
    const QScopedValueRollback keep(m_pTypingCell, cellBeingTyped());
    CollectReturnEdits();
    Recompute();
    FillAll();
}

void CTVRSZeiShinkokusyoView::onRecomputeMessage()
{
    // The call was queued, so the selection is looked up again now; with 選択無し there is nothing to
    // recompute.
    if (!FindCurrentReturn())
        return;
    refillAfterNotice();
    m_canvas[kReturnForm]->Sub()->update();
    // From now on the key bar offers 登録 and 取り消し, and closing the screen asks first.
    setMode(1);
}

void CTVRSZeiShinkokusyoView::onWholeDatePasted()
{
    if (!FindCurrentReturn())
        return;
    // Every cell of the date holds its new digits, the hidden ones too: all
    // of them are read (the one pasted into as well), the return built again
    // and every cell drawn from it, so that the form, 登録 and the printout
    // show one date, and the screen holds an unsaved change.
    {
        const QScopedValueRollback<QWidget *> none(m_pTypingCell, nullptr);
        CollectReturnEdits();
        Recompute();
        FillAll();
    }
    CGraphicDrawInputSub *sub = m_canvas[kReturnForm]->Sub();
    sub->RefreshAllFields();
    sub->update();
    // The fill has rewritten the focused cell, so its text is selected and the next key replaces
    // it.
    if (auto *focused = qobject_cast<CEditEx *>(QApplication::focusWidget()))
        focused->selectAll();
    setMode(1);
}

void CTVRSZeiShinkokusyoView::onDeleteKey(int sheet, QWidget *control)
{
    if (sheet != CurrentTab() || !control)
        return;
    CGraphicDrawInputSub *sub = m_canvas[size_t(sheet)]->Sub();
    // The notice names the control, not the field number, so the number is searched for. If none
    // matches it stays -1, and BoundItem answers null for that.
    int index = -1;
    for (int i = 0; i < sub->FieldCount(); ++i)
        if (sub->Field(i)->control == control)
            index = i;
    char *item = sheet == kReturnForm ? BoundItem(index) : nullptr;
    if (!item)
        return;
    // The value is released: computed again from now on.
    *item = 0;
    // CollectReturnEdits must not run before this. The cell still shows the old value, which would
    // differ from the item or be taken as typed and set the override byte again.
    Recompute();
    FillAll();
    if (auto *edit = qobject_cast<CEditEx *>(control)) {
        // The cell now holds the computed value. It is set as unchanged, so that it does not pass
        // for something the user typed.
        edit->SetValue(edit->GetValue(), false);
        edit->m_bChanged = false;
    }
    sub->RenderFieldCell(*sub->Field(index), false);
    sub->update();
    setMode(1);
}

void CTVRSZeiShinkokusyoView::ClickOption(int id)
{
    // click() sends clicked like a real click and so reaches onOption, which setChecked would not.
    if (auto *b = findChild<QAbstractButton *>(QString::number(id)))
        b->click();
}

void CTVRSZeiShinkokusyoView::onOption(int id)
{
    CSZeiShinkokusyoData *ret = FindCurrentReturn();
    const int tab = CurrentTab();
    int *pageBreak = nullptr, *qty = nullptr;
    // On the first tab or without a return both pointers stay null, and nothing is stored for the
    // sheet options.
    if (ret && tab != 0) {
        pageBreak = tab == 1 ? &ret->zoukaPageBreak : &ret->gensyouPageBreak;
        qty = tab == 1 ? &ret->zoukaTotalQty : &ret->gensyouTotalQty;
    }
    if (id == kAllId || id == kZougenId) {
        // Both buttons are set because they are not exclusive by themselves: clicking the chosen
        // one again would turn it off, and this turns it back on.
        m_all->setChecked(id == kAllId);
        m_zougen->setChecked(id == kZougenId);
        const int kubun = id == kAllId ? 0 : 1;
        // Editing mode starts only when the value really changes, so clicking the chosen option
        // again leaves the return unmodified.
        if (ret && ret->shinkokuKubun != kubun) {
            ret->shinkokuKubun = kubun;
            setMode(1);
        }
    } else if (id == kPageBreakId) {
        const int value = m_pageBreak->isChecked() ? 1 : 0;
        if (pageBreak && *pageBreak != value) {
            *pageBreak = value;
            setMode(1);
        }
    } else {
        // The button ids follow one another, so 2487 - 2486 gives 1, the choice 行数の計.
        const int choice = id - kQtyFirstId;
        for (int i = 0; i < 3; ++i)
            m_qty[size_t(i)]->setChecked(i == choice);
        if (qty && *qty != choice) {
            *qty = choice;
            setMode(1);
        }
    }
    if (!ret)
        return;
    // The option can change how the rows fall on pages, so the sheet begins again at its first
    // page.
    if (tab != 0)
        SetSheetPage(tab, 0);
    // FillAll also rewrites the return form, so what is typed there is taken into the return
    // first.
    CollectReturnEdits();
    Recompute();
    FillAll();
    RefreshTab();
}

void CTVRSZeiShinkokusyoView::OnPage(bool next)
{
    const int tab = CurrentTab();
    if (tab == 0)
        return;
    const int page = SheetPage(tab);
    // Pages count from 0: with three pages the last is 2, and the next command does nothing there.
    // At either end the method returns without recomputing.
    if (next && page < SheetPageCount(tab) - 1)
        SetSheetPage(tab, page + 1);
    else if (!next && page > 0)
        SetSheetPage(tab, page - 1);
    else
        return;
    CollectReturnEdits();
    Recompute();
    FillAll();
    RefreshTab();
}

bool CTVRSZeiShinkokusyoView::CheckReturnDates()
{
    const CSZeiShinkokusyoData *ret = FindCurrentReturn();
    SZeiItem year{-1, 0};
    // With 選択無し there is no date to test, so the check passes.
    const QString message = ret ? szei::ReturnDateError(*ret, &year) : QString();
    if (message.isEmpty())
        return true;
    TvrMessageBox(message, kTitle, MB_OK | MB_ICONWARNING);
    // The tab changes before the cell is activated, because showing a tab gives the focus to its
    // canvas.
    SelectTab(0);
    // The date's year cell made the active one (only it shows its edit).
    CGraphicDrawInputSub *sub = m_canvas[kReturnForm]->Sub();
    for (int i = 0; i < kReturnFieldCount; ++i) {
        const ReturnFieldDef *def = ReturnField(i);
        // ReturnDateError reports the year as a header item, so the cell is found by comparing
        // item offsets.
        if (!def || def->item.offset != year.offset)
            continue;
        sub->ActivateField(i);
        if (InputField *f = sub->Field(i); f && qobject_cast<CEditEx *>(f->control))
            static_cast<CEditEx *>(f->control)->selectAll();
    }
    return false;
}

bool CTVRSZeiShinkokusyoView::CheckReturnAmounts()
{
    // An amount of the grid is a sum of acquisition costs: never below 0.
    // The edit lets a minus sign through (typed or pasted), so the return
    // is not registered with one.
    const CSZeiShinkokusyoData *ret = FindCurrentReturn();
    if (!ret)
        return true;
    static const char *const kRows[] = {"前年前に取得したもの", "前年中に減少したもの", "前年中に取得したもの"};
    static const char *const kKinds[] = {"構築物", "機械及び装置", "船舶", "航空機", "車両及び運搬具",
                                         "工具、器具及び備品"};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 6; ++k) {
            // The first negative amount ends the check, so one message is shown at a time. The
            // loop covers the six kinds; the seventh amount of each row is not tested.
            if (szei::ReadAmountItem(ret->ItemText(szei::amount(k, r))) >= 0)
                continue;
            TvrMessageBox(QStringLiteral("%1（%2）が不正な値です\nマイナスの値は入力できません")
                              .arg(QString::fromUtf8(kRows[r]), QString::fromUtf8(kKinds[k])),
                          kTitle, MB_OK | MB_ICONWARNING);
            SelectTab(0);
            CGraphicDrawInputSub *sub = m_canvas[kReturnForm]->Sub();
            // A row of the grid takes seven fields, starting at 55. For 船舶 (k = 2) in 前年中に減少したもの
            // (r = 1) this gives 55 + 7 + 2 = 64.
            const int field = 55 + 7 * r + k;
            sub->ActivateField(field);
            if (InputField *f = sub->Field(field); f && qobject_cast<CEditEx *>(f->control))
                static_cast<CEditEx *>(f->control)->selectAll();
            return false;
        }
    return true;
}

void CTVRSZeiShinkokusyoView::OnRegister()
{
    // What is typed into the field still open counts, and so do the totals
    // it makes, as when the field is left first.
    CollectReturnEdits();
    Recompute();
    FillAll();
    // The checks read the header items, not the cells, so they come after the edits were
    // collected.
    if (!CheckReturnDates() || !CheckReturnAmounts())
        return;
    CSZeiShinkokusyoData *ret = FindCurrentReturn();
    if (ret && !szei::ConfirmZougenWithNothingCarried(*ret))
        return;
    // Only 全資産申告 asks about typed amounts. All seven amounts of the three rows are looked at, and
    // one override is enough.
    if (ret && ret->shinkokuKubun == 0) {
        bool overridden = false;
        for (int k = 0; k <= 6; ++k)
            for (int r = 0; r < 3; ++r)
                overridden = overridden || ret->Override(szei::amount(k, r)) != 0;
        if (overridden &&
            TvrMessageBox(QStringLiteral("全資産申告で上書きされている項目があります。登録されている資産の内容と異なりますがよろしいですか？"),
                          kTitle, MB_YESNO) != IDYES)
            return;
    }
    // The returns of all municipalities are saved, not just the one shown, and this also runs with
    // 選択無し. Browsing mode returns only if the save succeeds.
    GetDocument()->SaveReturns();
}

void CTVRSZeiShinkokusyoView::OnCancelEdits()
{
    // The document asks first, and after a Yes it builds the returns again and calls
    // ReselectReturn on this view.
    GetDocument()->Rebuild(true, true);
}

void CTVRSZeiShinkokusyoView::AfterMyNumberSettings()
{
    RefreshTab();
}

// ---------------------------------------------------------------- painters

void CTVRSZeiShinkokusyoView::paintValue(int sheet, FieldPaintInfo &info)
{
    const CSZeiShinkokusyoData *ret = FindCurrentReturn();
    // Without a return the rules of 増減申告 (1) decide which fields are left out.
    if (IsFieldSuppressed(sheet, info.index, m_bInputCopy, ret ? ret->shinkokuKubun : 1))
        return;
    // SheetText(0, 0) lies outside its sheets on purpose: it gives the lasting empty text that the
    // reference needs when the cell has none.
    const QString &text = sheet == kReturnForm ? (info.text ? *info.text : SheetText(0, 0)) : SheetText(sheet, info.index);
    PaintValue(info.dc, info.Rect(), SheetFieldStyle(sheet, info.index), text, sheet == kReturnForm);
}

void CTVRSZeiShinkokusyoView::paintBackground(FieldPaintInfo &info)
{
    QColor colour = inputColour();
    // Read-only comes first, so a locked amount is drawn in the locked colour even if its override
    // byte is set.
    if (info.readOnly) {
        colour = ColorFromRef(CGraphicDrawInput::kReadOnlyCell);
    } else if (IsAmountGridField(info.index)) {
        const char *item = BoundItem(info.index);
        // The item's first byte is its override byte; when it is not 0, the value is the user's.
        if (item && *item)
            colour = ColorFromRef(kYellow);
    }
    info.dc->fillRect(info.Rect(), colour);
}
