// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog's fields: lists, showing the work record in the cells,
// committed edits through the engine, and the layout by method.
#include "assetdialog/TVRSisanPropertyDlg.h"

#include <cstdlib>
#include <algorithm>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>

#include "assetdialog/SisanAmountCell.h"
#include "assetdialog/SisanFieldVisibility.h"
#include "assets/BaseSettingData.h"
#include "assets/KamokuAttributeList.h"
#include "assets/MethodFamily.h"
#include "assets/SisanDataList.h"
#include "assets/SyoukyakuRitsu.h"
#include "assets/TaiyounensuuData.h"
#include "controls/ColorCB.h"
#include "controls/DateCtrl.h"
#include "controls/ExTreeComboBox.h"
#include "controls/ImageButton.h"
#include "controls/TVRCCB2.h"
#include "controls/TVREditEx.h"
#include "controls/TVRSyuruiCombo.h"
#include "controls/UiScale.h"
#include "ledger/BumonMas.h"
#include "ledger/KanjouMas.h"
#include "session/AppData.h"
#include "session/DateHelpers.h"

namespace {

// The tax page's fixed lists; item i holds i as its data.
constexpr int kFixedListFields[] = {SF_SZEI_SISAN_SYURUI, SF_ZOUKA_JIYUU, SF_GENSYOU_JIYUU};

// The table's order is data: an item's position is its item data and so the value the asset
// stores. 4 in the kinds list is 航空機, for example. A text put in the middle would give stored
// assets another meaning, so new ones can only go at the end. A field other than 資産種類 and 増加事由
// gets the decrease reasons.
const std::vector<const char *> &fixedListItems(int field)
{
    static const std::vector<const char *> kinds{"0", "1 構築物", "2 機械及び装置", "3 船舶", "4 航空機",
                                                 "5 車両及び運搬具", "6 工具、器具及び備品"};
    static const std::vector<const char *> increases{"0", "1 新品取得", "2 中古取得", "3 移動", "4 その他"};
    static const std::vector<const char *> decreases{"0", "1 売却", "2 除却", "3 移動", "4 その他"};
    return field == SF_SZEI_SISAN_SYURUI ? kinds : field == SF_ZOUKA_JIYUU ? increases : decreases;
}

// Lists whose item data is the value (-1 for the empty item).
bool isDataList(int field)
{
    // showField selects by value only for the fields named here. A list field missing from the
    // switch would keep whatever choice it had when a record is shown.
    switch (field) {
    case SF_KOUZOU:
    case SF_SAIMOKU:
    case SF_SYOUKYAKU_HOUHOU:
    case SF_SHINKOKU_SHITYOUSON:
    case SF_SZEI_SISAN_SYURUI:
    case SF_ZOUKA_JIYUU:
    case SF_GENSYOU_JIYUU:
    case SF_IDOU_SHITYOUSON:
        return true;
    default:
        return false;
    }
}

// fillDepartmentList and showField both ask this and must get the same answer. When it is false
// the list holds the single item 全体, and showField picks index 0 without looking for a department.
bool departmentsUsed()
{
    return AppData().m_companyInfo.departments != 0 && !AppData().bumonMas().m_treeList.empty();
}

} // namespace

// ---- Lists ----

int CTVRSisanPropertyDlg::currentLifeVersion() const
{
    return m_pLife ? m_pLife->GetCurrentVersion() : 0;
}

// Null stands for "nothing chosen" (code -1), for missing tables and for a code the tables do not
// find. Callers take it as a list without items, not as an error.
CTaiyounensuuItem *CTVRSisanPropertyDlg::lifeItem(int code) const
{
    return m_pLife && code != -1 ? m_pLife->FindByCode(currentLifeVersion(), code) : nullptr;
}

void CTVRSisanPropertyDlg::fillAccountList()
{
    // The accounts the ledger keeps active (the flag every account picker
    // goes by) that have depreciation attributes, with their names and
    // readings; nothing else can carry an asset.
    CTVRCCB2 *c = m_cells[SF_KANJOU_KAMOKU].CodeCombo();
    // The refill and the sort move the items, so an index taken before does not hold after it.
    // LoadRecord shows the account again later, which also renews m_nAccountSel.
    c->RemoveAllItems();
    for (const auto &k : AppData().kanjouMas().m_kamokuList) {
        if (!k->activeFlag)
            continue;
        // Only the first six characters of the code text count, and leading zeros drop out:
        // "001234" becomes 1234. Text that does not start with a number reads as 0, and the next
        // test drops such an entry when it has no name either.
        const int code = std::atoi(k->codeText.left(6).toLatin1().constData());
        if (code == 0 && k->name.isEmpty())
            continue;
        // Without an attribute list no account passes, and the picker stays empty. The last
        // argument is the address of the ledger's own account entry, so it holds only as long as
        // the ledger keeps that entry.
        if (m_pKamokuAttrs && m_pKamokuAttrs->FindByKamoku(code))
            c->AddItem(code, k->name, k->searchKey, quintptr(k.get()));
    }
    c->SortItems();
}

void CTVRSisanPropertyDlg::fillDepartmentList()
{
    // The cast is not checked: this cell's combo has to be a CExTreeComboBox.
    auto *c = static_cast<CExTreeComboBox *>(m_cells[SF_BUMON].Combo());
    c->clear();
    if (departmentsUsed()) {
        FillBumonCombo(AppData().bumonMas().m_treeList, QString(), c, 0);
    } else {
        // This item carries no department pointer, so cellValue reads it as an empty value.
        c->AddItem(QStringLiteral("全体"));
    }
}

// Three lists hang on one another: the kind's children in the useful-life tables are the
// structures, and the chosen structure's children are the details. The parents come from the work
// copy, not from the cells, so the work copy has to hold the new kind or structure before this
// runs. Both lists end without a choice, and the caller must show 構造 and 細目 again.
void CTVRSisanPropertyDlg::fillLifeLists()
{
    const int kind = m_work->GetText(SF_SYURUI).isEmpty() ? -1 : m_work->GetText(SF_SYURUI).toInt();
    m_cells[SF_SYURUI].KindPicker()->SelectCode(kind);
    auto fill = [this](int field, int parentCode) {
        QComboBox *c = m_cells[size_t(field)].Combo();
        const QSignalBlocker block(c);
        c->clear();
        // With no parent the list stays wholly empty, without even the blank item. With one, the
        // blank item carries -1, which cellValue turns back into an empty text.
        if (CTaiyounensuuItem *parent = lifeItem(parentCode)) {
            c->addItem(QString(), -1);
            for (CTaiyounensuuItem *child : parent->GetChildren())
                c->addItem(child->GetName(), child->GetCode());
        }
        c->setCurrentIndex(-1);
    };
    fill(SF_KOUZOU, kind);
    const QString structure = m_work->GetText(SF_KOUZOU);
    fill(SF_SAIMOKU, structure.isEmpty() ? -1 : structure.toInt());
}

// Builds the list from the account's class, the kind and the rule date in the work copy, and
// leaves it without a choice. Whoever calls it must show SF_SYOUKYAKU_HOUHOU afterwards, as
// LoadRecord and applyChanged do.
void CTVRSisanPropertyDlg::fillMethodList()
{
    QComboBox *c = m_cells[SF_SYOUKYAKU_HOUHOU].Combo();
    const QSignalBlocker block(c);
    c->clear();
    const QString account = m_work->GetText(SF_KANJOU_KAMOKU);
    const CKamokuAttributeData *attr =
        m_pKamokuAttrs && !account.isEmpty() ? m_pKamokuAttrs->FindByKamoku(account.toInt()) : nullptr;
    // The names (旧 or current rules) go by the method's rule date,
    // 取得年月日 (CSisanData::GetMethodRuleDate).
    const QString service = m_work->GetText(RuleDateField());
    const int inService = service.isEmpty() ? -1 : service.toInt();
    // Without depreciation attributes for the account, without a date, or with a class other than
    // 0, 1 or 2, there are no methods to offer and the list stays empty.
    if (!attr || inService == -1 || attr->Bunrui < 0 || attr->Bunrui > 2)
        return;
    // 定率法 only where the kind and the acquisition date allow it
    // (IsDecliningAllowed), 250定率法 only where the date allows it
    // (IsTeiritsu250Allowed); either also where the record already holds
    // it, so that the list shows what is stored and F12 names it.
    const CSisanData &record = m_work->GetWorkRecord();
    // 2 is the code of 定率法, whatever its rate kind. The kind, 200 or 250, is kept apart from the
    // code, so both have to be asked.
    const bool holdsDeclining = record.GetInt(SF_SYOUKYAKU_HOUHOU) == 2;
    const bool holds250 = holdsDeclining && record.GetTeiritsuSyubetsu() == 250;
    const QString kind = m_work->GetText(SF_SYURUI);
    const bool offerDeclining = holdsDeclining || IsDecliningAllowed(kind.isEmpty() ? -1 : kind.toInt(), inService);
    const bool offer250 =
        holds250 || IsTeiritsu250Allowed(inService, AppData().kihonSettei().GetTeiritsu200StartDate());
    for (int i = 0; i < GetSyoukyakuHouhouCount(attr->Bunrui); ++i) {
        const int code = GetSyoukyakuHouhouCode(attr->Bunrui, i);
        if (code == 2 && !offerDeclining)
            continue;
        // Dates are numbers of the form yyyymmdd, so they compare as integers: 20070401 is past
        // the limit and gives up to two entries, 20070331 gives a single one through the branch
        // below. Both entries carry the data 2. Only their text tells them apart, and selectByData
        // and OnFieldChanged read the kind back from it.
        if (code == 2 && inService > 20070331) {
            if (offer250)
                c->addItem(GetSyoukyakuHouhouName(2, inService, 250), 2);
            c->addItem(GetSyoukyakuHouhouName(2, inService, 200), 2);
        } else {
            c->addItem(GetSyoukyakuHouhouName(code, inService, 250), code);
        }
    }
    // Qt makes the first item added to an empty combo box the current one. That would look like a
    // chosen method, so the choice is taken away again.
    c->setCurrentIndex(-1);
}

void CTVRSisanPropertyDlg::fillMunicipalityLists()
{
    if (!m_bTaxPageBuilt)
        return; // filled as the page's lists are made
    for (int field : {SF_SHINKOKU_SHITYOUSON, SF_IDOU_SHITYOUSON}) {
        QComboBox *c = m_cells[size_t(field)].Combo();
        const QSignalBlocker block(c);
        c->clear();
        // The blank item has to stay first. taxPageState, ShownChoice and the handler in
        // connectCell take index 0 as "no municipality", and municipality i of the vector stands
        // at index i + 1.
        c->addItem(QString(), -1);
        for (const Municipality &m : m_municipalities)
            c->addItem(field == SF_IDOU_SHITYOUSON && !m.movedText.isEmpty() ? m.movedText : m.text, m.code);
    }
}

void CTVRSisanPropertyDlg::fillFixedLists()
{
    if (!m_bTaxPageBuilt)
        return; // filled as the page's lists are made
    for (int field : kFixedListFields) {
        const std::vector<const char *> &items = fixedListItems(field);
        QComboBox *c = m_cells[size_t(field)].Combo();
        const QSignalBlocker block(c);
        // The item count serves as the sign that the list was filled before. A first fill leaves
        // Qt's own choice, item 0, while a later record starts with no choice. ShownChoice and
        // buildTaxPage reproduce this difference, so a change here must be made there too.
        if (c->count() == int(items.size())) {
            // Filled by an earlier record: only the choice goes, as a refill
            // would drop it.
            c->setCurrentIndex(-1);
            continue;
        }
        c->clear();
        int data = 0;
        for (const char *text : items)
            c->addItem(QString::fromUtf8(text), data++);
    }
}

// Selects an item by the value it carries, without sending the combo's signals. A value that is
// not in the list leaves the choice as the filling left it, so the list has to be filled first.
void CTVRSisanPropertyDlg::selectByData(int field, int value)
{
    QComboBox *c = m_cells[size_t(field)].Combo();
    const QSignalBlocker block(c);
    // findData would stop at the first entry with data 2, which may be the wrong kind. With the
    // entries 250 and 200 and a record of kind 200, the loop first notes the 250 entry, then
    // replaces it by the 200 one and stops. If no entry has the kind, the first 定率法 entry is
    // taken; if there is none at all, nothing is chosen.
    if (field == SF_SYOUKYAKU_HOUHOU && value == 2) {
        // 定率法: the entry of the record's kind (200 or 250), else the first.
        const int kind = m_work->GetWorkRecord().GetTeiritsuSyubetsu();
        int first = -1;
        for (int i = 0; i < c->count(); ++i) {
            if (c->itemData(i).toInt() != 2)
                continue;
            if (first < 0)
                first = i;
            if (GetTeiritsuSyubetu(c->itemText(i)) == kind) {
                first = i;
                break;
            }
        }
        c->setCurrentIndex(first);
        return;
    }
    // -1 means an empty value. A list with a blank item finds it by its data. A list without one
    // loses its choice, except the two municipality lists, which fall back to item 0.
    const int index = c->findData(value);
    if (index >= 0 || value == -1)
        c->setCurrentIndex(
            index >= 0 ? index : (field == SF_SHINKOKU_SHITYOUSON || field == SF_IDOU_SHITYOUSON ? 0 : -1));
}

// ---- Showing values ----

void CTVRSisanPropertyDlg::showField(int field)
{
    if (IsTaxPageField(field) && !m_bTaxPageBuilt)
        return; // shown as the page's editors are made
    CSisanPropertyCell &cell = m_cells[size_t(field)];
    // The text always comes from the work copy. cellValue is the way back and has to give the same
    // form for the same value, because onEditCommitted compares the two texts to tell whether
    // anything changed.
    const QString text = m_work->GetText(field);
    switch (cell.kind) {
    case SFK_CAPTION:
        if (CSisanPropertyCaption *caption = cell.EditorCaption()) {
            QString shown = text;
            if ((field == SF_IDOU_SAKI || field == SF_IDOU_MOTO) && !text.isEmpty()) {
                // The department code is the three characters after the first. If they read 012,
                // the code is 12 and the caption shows [012] before the name, padded to three
                // digits again. A code not among m_bumons shows as an empty caption.
                const int code = text.mid(1, 3).toInt();
                shown.clear();
                for (const CBumonData *d : m_bumons) {
                    if (d->code == code) {
                        shown = QStringLiteral("[%1]%2").arg(code, 3, 10, QLatin1Char('0')).arg(d->name);
                        break;
                    }
                }
            }
            // Captions are painted by the dialog itself, so a changed text needs its rectangle
            // repainted; an unchanged one costs no painting.
            if (caption->text != shown) {
                caption->text = shown;
                update(caption->rect);
            }
        }
        break;
    case SFK_TEXT:
    case SFK_KANJI:
    case SFK_NUMBER:
    case SFK_AMOUNT:
        cell.Edit()->SetText(text);
        break;
    case SFK_AMOUNT_CELL: {
        CSisanAmountCell *a = cell.AmountCell();
        a->SetText(m_work->GetSecondText(field));
        if (text.isEmpty())
            a->Edit()->SetText(QString());
        else
            a->SetAmount(text.toDouble());
        break;
    }
    case SFK_ACCOUNT: {
        CTVRCCB2 *c = cell.CodeCombo();
        int sel = -1;
        for (int i = 0; i < c->GetCount(); ++i)
            if (!text.isEmpty() && c->GetItemCode(i) == text.toInt())
                sel = i;
        // When no item has the code, -1 takes the choice away.
        c->SetCurSel(sel, true);
        // Remembering the shown index keeps the committed handler in connectCell from taking the
        // same account for a change.
        m_nAccountSel = sel;
        break;
    }
    case SFK_DATE:
        cell.DateCtrl()->SetDate(text.isEmpty() ? -1 : text.toInt());
        break;
    case SFK_DEPARTMENT: {
        QComboBox *c = cell.Combo();
        const QSignalBlocker block(c);
        // Only 全体 is in the list then, whatever department the record names.
        if (!departmentsUsed()) {
            c->setCurrentIndex(0);
            break;
        }
        const int code = text.isEmpty() ? -1 : text.toInt();
        for (int i = 0; i < c->count(); ++i) {
            const auto *d = static_cast<const CBumonData *>(c->itemData(i).value<void *>());
            if (d && d->code == code) {
                c->setCurrentIndex(i);
                break;
            }
        }
        break;
    }
    case SFK_LIST:
    case SFK_COLOR_LIST:
        if (isDataList(field))
            selectByData(field, text.isEmpty() ? -1 : text.toInt());
        break;
    case SFK_KIND_PICKER:
        cell.KindPicker()->SelectCode(text.isEmpty() ? -1 : text.toInt());
        break;
    case SFK_BUTTON:
        // Only a checkable button stands for a value of the record; the others just start a
        // command. The blocker keeps setting the state from being reported as a toggle.
        if (QAbstractButton *b = cell.Button(); b->isCheckable()) {
            const QSignalBlocker block(b);
            b->setChecked(text == QLatin1String("1"));
        }
        break;
    default:
        break;
    }
}

void CTVRSisanPropertyDlg::showAllFields()
{
    for (int f = 0; f < kSisanFieldCount; ++f)
        showField(f);
}

void CTVRSisanPropertyDlg::showManualMarks()
{
    // Date cells too: a date typed into the asset shown before (or before
    // F11) is no typed date of this one; its parts would carry that mark
    // into the next commit and keep 供用年月日 from following 取得年月日.
    for (int f = 0; f < kSisanFieldCount; ++f) {
        if (CSisanWorkRecord::HasManualMark(f))
            m_cells[size_t(f)].SetUserChanged(m_work->IsManual(f));
    }
}

// Some labels depend on the method, the disposal reason and the entity kind. The method and the
// reason are read from the cells, the formula category from the work copy, so this has to run
// after those cells were shown.
void CTVRSisanPropertyDlg::updateCaptions()
{
    const bool sole = IsSole();
    const QComboBox *method = m_cells[SF_SYOUKYAKU_HOUHOU].Combo();
    const int m = method->currentIndex() >= 0 ? method->currentData().toInt() : -1;
    const bool lease = GetFormulaCategory(m_work->GetWorkRecord()) == 10;
    auto setLabel = [this](int field, const QString &text) {
        // A label that really changes has the whole form painted, so an equal text is left alone.
        if (m_cells[size_t(field)].label.text != text) {
            m_cells[size_t(field)].label.text = text;
            update();
        }
    };
    setLabel(SF_SYUTOKU_DATE, m == 10 ? QStringLiteral("支出年月日") : QStringLiteral("取得年月日"));
    setLabel(SF_MITSUMORI_ZANZON_KAGAKU, lease ? QStringLiteral("残価保証額") : QStringLiteral("見積残存価額"));
    // The reason is compared by its displayed name. Without a reason both amounts are called 売却金額.
    // Kind 4 renames SF_BAIKYAKU_KINGAKU to 処分可能見込額, and any reason other than kind 2 renames
    // SF_JOBAIKYAKU_BAIKYAKU_KINGAKU, so kind 4 renames both.
    const QString reason = m_cells[SF_GENSYOU_RIYUU].GetText();
    const bool disposed = !reason.isEmpty();
    setLabel(SF_JOBAIKYAKU_BAIKYAKU_KINGAKU, reason == GetJobaikyakuKindName(2) || !disposed
                                                 ? QStringLiteral("売却金額")
                                                 : QStringLiteral("処分可能見込額"));
    setLabel(SF_BAIKYAKU_KINGAKU, reason == GetJobaikyakuKindName(4) ? QStringLiteral("処分可能見込額")
                                                                     : QStringLiteral("売却金額"));
    setLabel(SF_TOUKI_KIRISUTE_FUSOKUGAKU, disposed ? QStringLiteral("翌期に繰り越すべき償却不足額")
                                                    : QStringLiteral("当期に切り捨てる償却不足額"));
    // For a corporation these two labels are not touched here and keep the text they have.
    if (sole) {
        setLabel(SF_FUTSUU_SYOUKYAKU_GENDOGAKU, QStringLiteral("普通償却費"));
        setLabel(SF_TOUKI_SYOUKYAKU_GENDOGAKU, QStringLiteral("本年分の償却費合計"));
    }
    // A sole proprietor's 少額 asset goes into 必要経費, not into 損金; the
    // label has room for nine characters, so 残高 goes (the figure is what
    // may still be included all the same).
    setLabel(SF_SONKIN_SANNYUU_KANOUGAKU_ZANDAKA,
             sole ? QStringLiteral("必要経費算入可能額") : QStringLiteral("損金算入可能額残高"));
}

void CTVRSisanPropertyDlg::updateRedAmount()
{
    // 家事消費額 shows in red while the deductible amounts exceed the limit.
    if (CTVREditEx *e = m_cells[SF_KAJI_SYOUHIGAKU].Edit())
        e->SetTextColor(m_work->GetText(SF_KAJI_SYOUHIGAKU).toDouble() < 0 ? QColor(Qt::red)
                                                                           : QColor(Qt::black));
}

// ---- Transfer ----

void CTVRSisanPropertyDlg::LoadRecord(CSisanData *record)
{
    if (!record)
        return;
    // The order matters. The work copy comes first because the lists are filled from it, the lists
    // come before the fields because a choice needs its item, and the captions come last because
    // they read the cells.
    m_work->LoadRecord(*record);
    // Counted before the lists are filled: ShownChoice and buildTaxPage need to know whether this
    // is the first record shown or a later one.
    ++m_nRecordsLoaded;
    fillAccountList();
    fillDepartmentList();
    fillLifeLists();
    fillMethodList();
    fillMunicipalityLists();
    fillFixedLists();
    showAllFields();
    showManualMarks();
    updateCaptions();
    updateRedAmount();
    // Only now does the municipality list show this record's choice. The engine gets it as state
    // beside the record, and OnFieldChanged renews it before each recalculation.
    bool selected = false, furigana = false;
    taxPageState(&selected, &furigana);
    m_work->SetTaxPageState(selected, furigana);
}

// Writes the work copy, not the cells. Text typed into a field that has not been committed yet is
// therefore not in the result.
void CTVRSisanPropertyDlg::StoreRecord(CSisanData *record) const
{
    if (record)
        m_work->StoreRecord(*record);
}

// The opposite of showField: an empty text for "no value", otherwise the same text the work copy
// uses. It reads the cell's editor directly and makes none, so for a field of the tax page the
// page has to be built first, as OnFieldChanged does.
QString CTVRSisanPropertyDlg::cellValue(int field) const
{
    const CSisanPropertyCell &cell = m_cells[size_t(field)];
    switch (cell.kind) {
    case SFK_CAPTION:
        // The user cannot edit a caption, and what it shows may be a formatted version, so the
        // work copy's own text is returned.
        return cell.EditorCaption() ? m_work->GetText(field) : QString();
    case SFK_TEXT:
    case SFK_KANJI:
    case SFK_NUMBER:
    case SFK_AMOUNT:
    case SFK_AMOUNT_CELL:
        return cell.GetText();
    case SFK_ACCOUNT: {
        const CTVRCCB2 *c = cell.CodeCombo();
        const int sel = c->m_nCurSel;
        return sel < 0 || sel >= c->GetCount() || c->GetItemCode(sel) < 0 ? QString()
                                                                           : QString::number(c->GetItemCode(sel));
    }
    case SFK_DATE: {
        const CDateCtrl *d = cell.DateCtrl();
        // A date that is incomplete or no real day reads as empty. applyChanged allows for this so
        // that the parts already typed are not wiped.
        return d->IsValid() ? QString::number(d->GetDate()) : QString();
    }
    case SFK_DEPARTMENT: {
        const QComboBox *c = cell.Combo();
        const auto *d = c->currentIndex() < 0 ? nullptr
                                              : static_cast<const CBumonData *>(c->currentData().value<void *>());
        return d ? QString::number(d->code) : QString();
    }
    case SFK_LIST:
    case SFK_COLOR_LIST: {
        const QComboBox *c = cell.Combo();
        // The blank item's data is -1, so choosing it and choosing nothing both read as an empty
        // value.
        if (c->currentIndex() < 0 || c->currentData().toInt() < 0)
            return QString();
        return QString::number(c->currentData().toInt());
    }
    case SFK_KIND_PICKER: {
        const CTVRSyuruiCombo *k = cell.KindPicker();
        return k->m_pEntry ? QString::number(k->m_pEntry->GetCode()) : QString();
    }
    case SFK_BUTTON: {
        const QAbstractButton *b = cell.Button();
        return b->isCheckable() ? (b->isChecked() ? QStringLiteral("1") : QStringLiteral("0")) : QString();
    }
    default:
        return QString();
    }
}

int CTVRSisanPropertyDlg::fieldOfWidget(const QObject *w) const
{
    if (!w)
        return -1;
    for (int f = 0; f < kSisanFieldCount; ++f)
        if (m_cells[size_t(f)].Owns(w))
            return f;
    return -1;
}

// Tells whether a municipality is chosen for the return and whether it requires the reading of the
// asset name. It goes through ShownChoice, so asking does not make the tax page's editors.
void CTVRSisanPropertyDlg::taxPageState(bool *selected, bool *furigana) const
{
    const ListChoice c = ShownChoice(SF_SHINKOKU_SHITYOUSON);
    // Index 0 is the blank item and counts as no choice. With the codes 5 and 9 registered, index
    // 2 gives 9.
    const int code = c.index > 0 ? c.data : -1;
    *selected = code >= 0;
    *furigana = false;
    for (const Municipality &m : m_municipalities)
        if (m.code == code)
            *furigana = m.furigana;
}

// ---- Notifications ----

void CTVRSisanPropertyDlg::connectCell(int f)
{
    // Links the editor's signals to the commit path. The editor must already exist, which is why
    // the tax page's cells are connected at the end of buildTaxPage.
    CSisanPropertyCell &cell = m_cells[size_t(f)];
    if (CTVREditEx *e = cell.Edit()) {
        connect(e, &CTVREditEx::editKillFocus, this, [this, f](QWidget *) { onEditCommitted(f); });
        // A drop (or any paste) may come while another field has the focus:
        // it is taken at once, as leaving the field would.
        connect(e, &CTVREditEx::editTextPutIn, this, [this, f] { onEditCommitted(f); });
        connect(e, &CTVREditEx::editDelete, this, [this, f] { OnEditDelete(f); });
        // The field typed into is asked first: it is the one that usually
        // differs, and asking every field costs a key press in a long form.
        connect(e, &CTVREditEx::editChange, this, [this, e] {
            // Once the dialog counts as modified there is nothing left to find out, so later keys
            // skip the test. Changes the dialog makes itself under m_bInChange do not count as
            // typing.
            if (!m_bModified && !m_bInChange && (e->IsModified() || AnyEditModified()))
                SetModified(true, false);
        });
    }
    switch (f) {
    case SF_KANJOU_KAMOKU:
        connect(cell.CodeCombo(), &CTVRCCB2::committed, this, [this] {
            // The signal may come although the same account was confirmed again; only another
            // index starts a recalculation.
            if (m_cells[SF_KANJOU_KAMOKU].CodeCombo()->m_nCurSel != m_nAccountSel) {
                m_nAccountSel = m_cells[SF_KANJOU_KAMOKU].CodeCombo()->m_nCurSel;
                OnFieldChanged(SF_KANJOU_KAMOKU);
            }
        });
        break;
    case SF_SYUTOKU_DATE:
    case SF_KYOUYOU_DATE:
    case SF_KYOUYOU_KANOU_DATE:
    case SF_IDOU_DATE:
        connect(cell.DateCtrl(), &CDateCtrl::dateKillFocus, this, [this, f](CTVREditEx *) { onEditCommitted(f); });
        break;
    case SF_SYURUI:
        connect(cell.KindPicker(), &CTVRSyuruiCombo::committed, this, [this](int) { OnFieldChanged(SF_SYURUI); });
        break;
    case SF_BUMON:
    case SF_KOUZOU:
    case SF_SAIMOKU:
    case SF_SYOUKYAKU_HOUHOU:
    case SF_SHINKOKU_SHITYOUSON:
    case SF_SZEI_SISAN_SYURUI:
    case SF_ZOUKA_JIYUU:
    case SF_GENSYOU_JIYUU:
    case SF_IDOU_SHITYOUSON:
        // Qt sends activated only when the user picks an item, not for setCurrentIndex. Showing a
        // value in showField therefore does not come back here as an edit.
        connect(cell.Combo(), qOverload<int>(&QComboBox::activated), this, [this, f](int index) {
            // A pick in these four lists counts as the user's own value. The mark has to be set
            // before OnFieldChanged, which reads it and hands it to the engine together with the
            // value.
            if (f == SF_SYOUKYAKU_HOUHOU || f == SF_SZEI_SISAN_SYURUI || f == SF_ZOUKA_JIYUU ||
                f == SF_GENSYOU_JIYUU)
                m_cells[size_t(f)].SetUserChanged(true);
            // The blank municipality empties the rest of the page first, so that the recalculation
            // for the municipality itself already runs on cleared values.
            if (f == SF_SHINKOKU_SHITYOUSON && index == 0)
                clearTaxPage();
            OnFieldChanged(f);
        });
        break;
    case SF_KEIHI_KUBUN_HANKANHI:
    case SF_KEIHI_KUBUN_SEIZOU_GENKA:
        // The two buttons act as a pair with exactly one of them checked. Whichever is clicked,
        // the change is reported for SF_KEIHI_KUBUN_HANKANHI alone: a click on the other button
        // unchecks it, cellValue reads "0", and that value carries the choice.
        connect(cell.Button(), &QAbstractButton::clicked, this, [this, f] {
            const QSignalBlocker a(m_cells[SF_KEIHI_KUBUN_HANKANHI].Button()),
                b(m_cells[SF_KEIHI_KUBUN_SEIZOU_GENKA].Button());
            m_cells[SF_KEIHI_KUBUN_HANKANHI].Button()->setChecked(f == SF_KEIHI_KUBUN_HANKANHI);
            m_cells[SF_KEIHI_KUBUN_SEIZOU_GENKA].Button()->setChecked(f == SF_KEIHI_KUBUN_SEIZOU_GENKA);
            OnFieldChanged(SF_KEIHI_KUBUN_HANKANHI);
        });
        break;
    case SF_TYUUKO_SISAN:
        connect(cell.Button(), &QAbstractButton::clicked, this, [this] { OnFieldChanged(SF_TYUUKO_SISAN); });
        break;
    case SF_TAIYOUNENSUU_MITSUMORI_BUTTON:
    case SF_TEIRITSU_HANTEI_BUTTON:
    case SF_WARIMASHI_TOKUBETSU_BUTTON:
        // The hook is looked up at the click, so it may be set after the cells were connected.
        // Without one the button does nothing.
        connect(cell.Button(), &QAbstractButton::clicked, this, [this, f] {
            if (m_onFieldButton)
                m_onFieldButton(*this, f);
        });
        break;
    default:
        break;
    }
}

void CTVRSisanPropertyDlg::buildTaxPage()
{
    if (m_bTaxPageBuilt)
        return;
    // Set before the work starts: Cell calls this method for every field of the page, and
    // showField and the two list fillers return early while the flag is off.
    m_bTaxPageBuilt = true;
    for (int f = kFirstTaxPageField; f < kSisanFieldCount; ++f) {
        m_cells[size_t(f)].BuildEditor(m_font);
        tuneEditor(f);
    }
    // Before the first record there is nothing to show; LoadRecord fills the page itself, as the
    // flag is set by then.
    if (m_nRecordsLoaded > 0) {
        // The record's values, as LoadRecord would have shown them: lists
        // filled, choices made, manual marks, and edits unchanged unless the
        // dialog is.
        fillMunicipalityLists();
        fillFixedLists();
        if (m_nRecordsLoaded > 1) {
            // Lists filled for an earlier record keep their items and lose
            // only their choice (see fillFixedLists).
            for (int f : kFixedListFields) {
                // The combo box is new, so filling it left item 0 chosen, as happens for a first
                // record. Taking the choice away gives what LoadRecord would show for a later
                // record when the stored value is not in the list.
                QComboBox *c = m_cells[size_t(f)].Combo();
                const QSignalBlocker block(c);
                c->setCurrentIndex(-1);
            }
        }
        for (int f = kFirstTaxPageField; f < kSisanFieldCount; ++f) {
            showField(f);
            if (CSisanWorkRecord::HasManualMark(f))
                m_cells[size_t(f)].SetUserChanged(m_work->IsManual(f));
        }
        syncEditModifyFlags(kFirstTaxPageField, kSisanFieldCount, m_bModified);
    }
    // Connected last, so that filling the lists and showing the values above are not taken for
    // edits by the user.
    for (int f = kFirstTaxPageField; f < kSisanFieldCount; ++f)
        connectCell(f);
}

CTVRSisanPropertyDlg::ListChoice CTVRSisanPropertyDlg::ShownChoice(int field) const
{
    ListChoice choice;
    if (field < 0 || field >= kSisanFieldCount)
        return choice;
    // Once the combo exists, its own choice is the answer. The rest of the method only works out
    // what it would be before the editors are made.
    if (const QComboBox *c = m_cells[size_t(field)].Combo()) {
        choice.index = c->currentIndex();
        choice.data = choice.index >= 0 ? c->currentData().toInt() : -1;
        return choice;
    }
    if (!IsTaxPageField(field) || m_bTaxPageBuilt || m_nRecordsLoaded == 0)
        return choice;
    // The tax page's lists not made yet: the choice that showing the work
    // record's value in them makes (selectByData after the lists' filling).
    const QString text = m_work->GetText(field);
    const int value = text.isEmpty() ? -1 : text.toInt();
    switch (field) {
    case SF_SHINKOKU_SHITYOUSON:
    case SF_IDOU_SHITYOUSON:
        // The empty item (data -1) first, then the municipalities; a value
        // not among them leaves the first item chosen.
        choice.index = 0;
        if (value != -1) {
            for (size_t i = 0; i < m_municipalities.size(); ++i) {
                if (m_municipalities[i].code == value) {
                    // One more than the position in the vector, because of the blank item: the
                    // second municipality (i = 1) is item 2.
                    choice.index = int(i) + 1;
                    choice.data = value;
                    break;
                }
            }
        }
        break;
    case SF_SZEI_SISAN_SYURUI:
    case SF_ZOUKA_JIYUU:
    case SF_GENSYOU_JIYUU: {
        // Items numbered from 0; a value not among them leaves the choice
        // the filling left (the first item for the first record, none after).
        const int count = int(fixedListItems(field).size());
        // In the list of seven kinds the value 3 is item 3. The value 9 is not in it: for the
        // first record the answer is item 0, for a later one -1. An empty value (-1) gives no
        // choice in either case.
        if (value >= 0 && value < count)
            choice.index = value;
        else if (value != -1 && m_nRecordsLoaded == 1)
            choice.index = 0;
        choice.data = choice.index;
        break;
    }
    default:
        break;
    }
    return choice;
}

void CTVRSisanPropertyDlg::onEditCommitted(int field)
{
    // Showing recalculated values can make editors send their signals; while m_bInChange is set
    // these are not commits. Before Start has run there is no record to change.
    if (m_bInChange || field < 0 || !m_bStarted)
        return;
    // The manual mark counts as part of the value. If the computed figure is 1000 and the user
    // types 1000, the text is the same but the figure is now the user's, and the work copy has to
    // learn that.
    const bool manual = CSisanWorkRecord::HasManualMark(field) && m_cells[size_t(field)].IsUserChanged();
    if (cellValue(field) == m_work->GetText(field) && manual == m_work->IsManual(field))
        return;
    OnFieldChanged(field);
}

bool CTVRSisanPropertyDlg::OnFieldChanged(int field)
{
    // Once the dialog is closing its asset may be gone (a new entry leaves
    // the register as the dialog ends): a cell that loses the focus then
    // changes nothing.
    if (field < 0 || field >= kSisanFieldCount || m_bInChange || m_bClosing)
        return true;
    // cellValue needs the editor further down, so the page has to exist before anything is read.
    if (IsTaxPageField(field))
        buildTaxPage(); // the change is read from the field's editor
    if (AnyEditModified())
        SetModified(true, false);
    // Held until the changed fields are shown. Every way out below has to clear it, otherwise no
    // later edit would be taken.
    m_bInChange = true;
    // Both 定率法 entries have the code 2, so the value passed to the engine cannot tell them apart.
    // The kind is read from the chosen text and set before the recalculation; other methods get
    // 250.
    if (field == SF_SYOUKYAKU_HOUHOU) {
        const QComboBox *c = m_cells[SF_SYOUKYAKU_HOUHOU].Combo();
        const bool teiritsu = c->currentIndex() >= 0 && c->currentData().toInt() == 2;
        m_work->SetTeiritsuSyubetsu(teiritsu ? GetTeiritsuSyubetu(c->currentText()) : 250);
    }
    bool selected = false, furigana = false;
    taxPageState(&selected, &furigana);
    m_work->SetTaxPageState(selected, furigana);
    const bool manual = CSisanWorkRecord::HasManualMark(field) && m_cells[size_t(field)].IsUserChanged();
    QList<int> changed;
    // On a refusal nothing is shown back: the cell keeps what was typed, the work copy has not
    // taken it, and the caller decides what to do with the false.
    if (!m_work->OnFieldChanged(field, cellValue(field), manual, &changed)) {
        m_bInChange = false;
        return false;
    }
    applyChanged(changed, field);
    // Picks in lists and buttons are not seen by AnyEditModified, so the work copy is compared
    // with the asset. This only ever sets the state: putting the old value back does not make the
    // dialog unmodified again.
    if (FindFirstDifference(m_pSisan) != 0)
        SetModified(true, false);
    m_bInChange = false;
    UpdateLayout(true);
    return true;
}

// Lists are refilled before the fields are shown, because a refill drops the choice and showField
// can only select an item that is there. Called with m_bInChange set.
void CTVRSisanPropertyDlg::applyChanged(const QList<int> &changed, int edited)
{
    const bool lists = changed.contains(SF_SYURUI) || changed.contains(SF_KOUZOU);
    if (lists)
        fillLifeLists();
    // The method list follows the account, the kind and the rule date; the
    // user's own pick in it leaves it as it is.
    if (changed.contains(SF_KANJOU_KAMOKU) || changed.contains(SF_SYURUI) || changed.contains(RuleDateField()) ||
        (changed.contains(SF_SYOUKYAKU_HOUHOU) && edited != SF_SYOUKYAKU_HOUHOU))
        fillMethodList();
    for (int f : changed) {
        // The date just typed is not shown back while the work copy holds
        // what its parts read: a date still being typed reads as none, and
        // showing none would empty the parts typed so far. Nor is a typed
        // date that is no day replaced by the one the work copy took in its
        // place (供用可能年月日 from 供用年月日): it stays for F12 to name.
        if (f == edited && m_cells[size_t(f)].kind == SFK_DATE &&
            (cellValue(f) == m_work->GetText(f) || m_cells[size_t(f)].DateCtrl()->HoldsNoDay()))
            continue;
        showField(f);
    }
    // fillLifeLists emptied both choices, even if only one of the two fields is among the changed
    // ones, so both are shown again.
    if (lists) {
        showField(SF_KOUZOU);
        showField(SF_SAIMOKU);
    }
    // Shown whether or not it changed, since fillMethodList may have dropped its choice. It has to
    // come before updateCaptions, which reads the method from this list.
    showField(SF_SYOUKYAKU_HOUHOU);
    updateCaptions();
    updateRedAmount();
}

void CTVRSisanPropertyDlg::OnEditDelete(int field)
{
    if (field < 0 || field >= kSisanFieldCount || !m_bStarted)
        return;
    // Cell is used here, not m_cells, so a field of the tax page gets its editor first.
    CSisanPropertyCell &cell = Cell(field);
    // Only fields that carry a manual mark have a computed value to go back to.
    if (!CSisanWorkRecord::HasManualMark(field))
        return;
    m_bInChange = true;
    cell.SetUserChanged(false);
    QList<int> changed;
    m_work->ResetToComputed(field, &changed);
    // With -1 no field counts as the edited one, so the exceptions in applyChanged do not apply:
    // the reset field shows its computed value, dates included, and the method list is refilled.
    applyChanged(changed, -1);
    // Cleared a second time, so that the field ends up unmarked whatever showing the new value did
    // to the mark.
    cell.SetUserChanged(false);
    if (FindFirstDifference(m_pSisan) != 0)
        SetModified(true, false);
    m_bInChange = false;
    UpdateLayout(true);
}

void CTVRSisanPropertyDlg::clearTaxPage()
{
    // No municipality: the page's values go, and so do their marks.
    buildTaxPage();
    // The editors are changed in bulk, and none of these changes may start a recalculation while
    // the page is only half cleared.
    m_bInChange = true;
    m_cells[SF_SZEI_SISAN_SYURUI].Combo()->setCurrentIndex(0);
    for (int f :
         {SF_SZEI_SISAN_CODE_1, SF_SZEI_SISAN_CODE_2, SF_MASSYOU_CODE_1, SF_MASSYOU_CODE_2,
          SF_SISAN_MEI_FURIGANA, SF_SZEI_SISAN_MEI, SF_SZEI_SYUTOKU_KAGAKU, SF_SZEI_NOKORI_SYUTOKU_KAGAKU,
          SF_SZEI_TAIYOUNENSUU, SF_ZENNEN_HYOUKAGAKU, SF_KOUJOGAKU_KASAN, SF_TOUNEN_HYOUKAGAKU,
          SF_SZEI_ZANZON_RITSU, SF_TOKUREI_HYOUKAGAKU, SF_TEKIYOU_ZOUKA, SF_TEKIYOU_GENSYOU})
        if (CTVREditEx *e = m_cells[size_t(f)].Edit())
            e->SetText(QString());
    for (int f : {SF_TOKUREI_BUNSI, SF_TOKUREI_BUNBO})
        m_cells[size_t(f)].Edit()->SetText(QStringLiteral("0"));
    m_cells[SF_KYOUYOU_KANOU_DATE].DateCtrl()->SetDate(-1);
    m_cells[SF_IDOU_DATE].DateCtrl()->SetDate(-1);
    m_cells[SF_ZOUKA_JIYUU].Combo()->setCurrentIndex(-1);
    m_cells[SF_GENSYOU_JIYUU].Combo()->setCurrentIndex(-1);
    m_cells[SF_IDOU_SHITYOUSON].Combo()->setCurrentIndex(0);
    // The loop relies on the order of the field numbers: every field from SF_SZEI_SISAN_SYURUI to
    // SF_TEKIYOU_GENSYOU loses its mark. A field inserted between them is included without further
    // notice.
    for (int f = SF_SZEI_SISAN_SYURUI; f <= SF_TEKIYOU_GENSYOU; ++f)
        m_cells[size_t(f)].SetUserChanged(false);
    // The loop that follows calls the work copy directly, so nothing is shown or laid out for each
    // field. The municipality is left out because the handler in connectCell passes it to
    // OnFieldChanged right after this, which then shows the result and updates the layout.
    m_bInChange = false;
    // The work copy takes the cleared page field by field.
    for (int f = SF_SZEI_SISAN_SYURUI; f <= SF_TEKIYOU_GENSYOU; ++f)
        if (f != SF_SHINKOKU_SHITYOUSON)
            m_work->OnFieldChanged(f, cellValue(f), false);
}

// ---- Change test ----

int CTVRSisanPropertyDlg::FindFirstDifference(const CSisanData *record) const
{
    // Without a record to compare with, the answer is "no difference".
    if (!record)
        return 0;
    // The scratch asset starts as a copy of the record and then takes the work copy's values.
    // Anything StoreRecord does not write is therefore equal and cannot be reported as a change.
    CSisanData shown;
    shown.CopyFrom(*record);
    m_work->StoreRecord(shown);
    // Fields outside these ranges are neither compared nor counted. The ranges follow the order of
    // the field numbers, so a field added inside one joins the comparison and shifts the position
    // of those after it.
    auto covered = [](int f) {
        return (f >= 0 && f <= SF_TYUUKO_SISAN) ||
               (f >= SF_TAIYOUNENSUU && f <= SF_TEIRITSU_KAITEI_SYOUKYAKU_RITSU) ||
               (f >= SF_KAITEI_TAIYOUNENSUU && f <= SF_TOUKI_TSUKISUU) ||
               (f >= SF_HANKANHI && f <= SF_EIGYOUGAI_HIYOU) ||
               (f >= SF_GENSYOU_RIYUU && f <= SF_JOBAIKYAKU_BAIKYAKU_KINGAKU) ||
               (f >= SF_SAKI_SISAN_CODE && f <= SF_IDOU_MOTO) ||
               (f >= SF_SIHONTEKI_SISYUTSU_MOTO_CODE && f <= SF_FUTSUU_SYOUKYAKU_GENDOGAKU) ||
               (f >= SF_WARIMASHI_TOKUBETSU_SYOUKYAKUGAKU && f <= SF_KIMATSU_SYOUKYAKU_RUIKEIGAKU) ||
               f == SF_BIKOU || (f >= SF_TANI && f <= SF_KEIHI_KUBUN_SEIZOU_GENKA) ||
               f >= SF_SHINKOKU_SHITYOUSON;
    };
    int position = 0;
    for (int f = 0; f < kSisanFieldCount; ++f) {
        if (!covered(f))
            continue;
        // Counts the compared fields only, so the result is a position among them and not a field
        // number. A difference in field 0 returns 1, which keeps 0 free for "no difference".
        ++position;
        bool equal = true;
        switch (CSisanData::GetFieldKind(f)) {
        case CSisanData::FieldKind::Text:
            equal = shown.GetText(f) == record->GetText(f);
            break;
        case CSisanData::FieldKind::Int:
        case CSisanData::FieldKind::Date:
        case CSisanData::FieldKind::Rate: {
            const int a = shown.GetInt(f), b = record->GetInt(f);
            // In the fields listed here zero and any negative number both mean "no value", so 0
            // and -1 are equal. In any other field of these kinds 0 and -1 are a change.
            equal = a == b || (a <= 0 && b <= 0 &&
                               (f == SF_TOUKI_SYOUKYAKU_TSUKISUU || f == SF_TOUKI_TSUKISUU ||
                                f == SF_KANJOU_KAMOKU || f == SF_SYUTOKU_DATE || f == SF_KYOUYOU_DATE ||
                                f == SF_GENSYOU_DATE || f == SF_UKEIRE_DATE || f == SF_KYOUYOU_KANOU_DATE ||
                                f == SF_IDOU_DATE || f == SF_TAIYOUNENSUU));
            break;
        }
        case CSisanData::FieldKind::TwoAmount:
            equal = shown.GetAmount(f) == record->GetAmount(f) && shown.GetChinpuka(f) == record->GetChinpuka(f);
            break;
        case CSisanData::FieldKind::Amount:
        case CSisanData::FieldKind::TaxEval:
            // The amount before compression treats zero and negative figures alike. The two
            // tax-page amounts do so only below zero: -1 and -2 are equal, 0 and -1 are not.
            equal =
                shown.GetAmount(f) == record->GetAmount(f) ||
                (f == SF_ASSYUKUMAE_SYUTOKU_KAGAKU && shown.GetAmount(f) <= 0 && record->GetAmount(f) <= 0) ||
                ((f == SF_SZEI_SYUTOKU_KAGAKU || f == SF_SZEI_NOKORI_SYUTOKU_KAGAKU) &&
                 shown.GetAmount(f) < 0 && record->GetAmount(f) < 0);
            break;
        case CSisanData::FieldKind::None:
            break;
        }
        // The method code is 2 for both kinds of 定率法, so a switch between 200 and 250 shows up
        // only in this second comparison.
        if (f == SF_SYOUKYAKU_HOUHOU && equal && shown.GetInt(SF_SYOUKYAKU_HOUHOU) == 2)
            equal = shown.GetTeiritsuSyubetsu() == record->GetTeiritsuSyubetsu();
        if (!equal)
            return position;
    }
    return 0;
}

// ---- Layout ----

void CTVRSisanPropertyDlg::UpdateLayout(bool onlyWhatMoved)
{
    if (m_bLoading)
        return;
    std::vector<CSisanPropertyCell::Look> before;
    const QSize sizeBefore = size();
    // The looks are taken before anything is changed, to be compared at the end. Without the flag
    // the vector stays empty, which is why the flag is tested first there, before std::equal reads
    // it.
    if (onlyWhatMoved) {
        before.reserve(m_cells.size());
        for (const CSisanPropertyCell &cell : m_cells)
            before.push_back(cell.CurrentLook());
    }
    const CompanyInfo &info = AppData().m_companyInfo;
    const CSisanData &w = m_work->GetWorkRecord();
    // Gathers everything the visibility rules depend on. Part comes from the work copy and part
    // from the cells, so the cells have to show the current record when this runs.
    SisanLayoutInputs in;
    in.category = GetFormulaCategory(w);
    const QComboBox *method = m_cells[SF_SYOUKYAKU_HOUHOU].Combo();
    in.method = method->currentIndex() >= 0 ? method->currentData().toInt() : -1;
    // Zero and negative dates are brought to the single value -1.
    const int a = w.GetInt(SF_SYUTOKU_DATE) > 0 ? w.GetInt(SF_SYUTOKU_DATE) : -1;
    in.oldRuleClass = w.GetMethodClass() % 3;
    in.sole = IsSole();
    in.simpleMode = m_bSimpleMode;
    in.disposalKind = GetJobaikyakuKindFromName(m_cells[SF_GENSYOU_RIYUU].GetText());
    in.capitalExpenditure = !m_cells[SF_SIHONTEKI_SISYUTSU_MOTO_CODE].GetText().isEmpty();
    in.acquired = a;
    in.fiscalStart = info.periodStart;
    in.fiscalEnd = info.periodEnd;
    in.periodMonths = AppData().kihonSettei().Kaikeikikan;
    in.usedAsset = m_cells[SF_TYUUKO_SISAN].Button()->isChecked();
    const CTVRSyuruiCombo *picker = m_cells[SF_SYURUI].KindPicker();
    in.assetKind = picker->m_pEntry ? picker->m_pEntry->GetCode() : -1;
    bool selected = false, furigana = false;
    // Like ShownChoice below, this works without the tax page's editors, so laying the form out
    // does not force them to be made.
    taxPageState(&selected, &furigana);
    in.municipalitySelected = selected;
    in.returnMunicipalityHasFurigana = furigana;
    const ListChoice moved = ShownChoice(SF_IDOU_SHITYOUSON);
    for (const Municipality &m : m_municipalities)
        if (moved.index > 0 && m.code == moved.data && m.furigana)
            in.movedMunicipalityHasFurigana = true;
    in.movedDate = w.GetInt(SF_IDOU_DATE);
    const QString original = m_cells[SF_JOBAIKYAKU_MOTO_CODE].GetText();
    // An original asset counts only when its code is found in the register; without a register or
    // a code it does not.
    in.originalAssetInList = m_pSisanList && !original.isEmpty() && m_pSisanList->FindByCode(original.toInt());
    const SisanFieldStates states = ComputeSisanFieldStates(in);

    for (int f = 0; f < kSisanFieldCount; ++f) {
        CSisanPropertyCell &cell = m_cells[size_t(f)];
        if (states.shown[size_t(f)] != cell.shown)
            cell.SetShow(states.shown[size_t(f)], false);
        if (states.enabled[size_t(f)] != cell.enabled)
            cell.SetEnable(states.enabled[size_t(f)], false);
    }
    // A fiscal period of twelve months or more locks the two revised values. This has to follow
    // the loop above, which would otherwise enable them again from the computed states.
    if (AppData().kihonSettei().Kaikeikikan >= 12) {
        m_cells[SF_KAITEI_TAIYOUNENSUU].SetEnable(false, false);
        m_cells[SF_KAITEI_SYOUKYAKU_RITSU].SetEnable(false, false);
    }

    // The next free row of the two columns of the first page and, as the third entry, of the tax
    // page.
    int y[3] = {48, 48, 48};
    auto labelY = [this](int f) { return m_cells[size_t(f)].labelPos.y(); };
    auto firstShown = [this](std::initializer_list<int> fields) {
        for (int f : fields)
            if (m_cells[size_t(f)].shown)
                return f;
        return -1;
    };
    // Fields are placed from top to bottom in this order. One that shares a row reads the position
    // of its partner, so the partner has to come earlier in the order; otherwise it would get the
    // partner's row from the previous layout.
    for (int n : SisanFieldOrder(in.category < 0 ? 0 : in.category, m_bSimpleMode)) {
        CSisanPropertyCell &cell = m_cells[size_t(n)];
        if (!cell.shown || cell.column == -1)
            continue;
        const int c = cell.tab != 0 ? 2 : cell.column;
        int row = y[c];
        // The field whose row this one shares, or -1 when it takes the next free row of its
        // column.
        const int same = [&]() -> int {
            switch (n) {
            case SF_TAIYOUNENSUU_MITSUMORI_BUTTON: return SF_TYUUKO_SISAN;
            case SF_TANKI_BOX: return firstShown({SF_TAIYOUNENSUU, SF_LEASE_TSUKISUU, SF_SISYUTSU_KIKAN});
            case SF_TANKI_HEADING: return SF_TANKI_BOX;
            case SF_TOUKI_TSUKISUU:
                return m_cells[SF_TOUKI_SYOUKYAKU_TSUKISUU].shown ? SF_TOUKI_SYOUKYAKU_TSUKISUU : -1;
            case SF_HANKANHI: case SF_SEIZOU_KEIHI: case SF_EIGYOUGAI_HIYOU: return SF_HIYOU_HAIBUN_HEADING;
            case SF_GENSYOU_RIYUU: return SF_JOBAIKYAKU_HEADING;
            case SF_SIHONTEKI_SISYUTSU_MOTO_CODE: return SF_SIHONTEKI_SISYUTSU_HEADING;
            case SF_ZOUKA_SYOUKYAKUGAKU: return SF_ZOUKA_SYOUKYAKU_RITSU;
            case SF_WARIMASHI_TOKUBETSU_SYOUKYAKUGAKU: return SF_WARIMASHI_TOKUBETSU_BUTTON;
            case SF_TANI: return SF_SUURYOU;
            // The four shares need more room than the heading's row
            // leaves: they take the row under it.
            case SF_WARIAI_FUDOUSAN:
            case SF_WARIAI_NOUGYOU:
            case SF_WARIAI_KAJI:
                return SF_WARIAI_EIGYOU;
            case SF_KEIHI_KUBUN_SEIZOU_GENKA: return SF_KEIHI_KUBUN_HANKANHI;
            case SF_SZEI_SISAN_CODE_2: return SF_SZEI_SISAN_CODE_1;
            case SF_MASSYOU_CODE_2: return SF_MASSYOU_CODE_1;
            case SF_TOKUREI_BUNBO: return m_cells[SF_TOKUREI_BUNSI].shown ? SF_TOKUREI_BUNSI : -1;
            default: return -1;
            }
        }();
        if (same >= 0)
            row = labelY(same);
        // The two revised values sit inside the short-period box, so their rows are measured from
        // the box and not taken from the column's next free row.
        if (n == SF_KAITEI_TAIYOUNENSUU)
            row = labelY(SF_TANKI_BOX) + ScaleX(21);
        if (n == SF_KAITEI_SYOUKYAKU_RITSU)
            row = labelY(SF_TANKI_BOX) + ScaleX(42);
        // Goes right under the first of these four fields that is shown, taken in the order given.
        // If none is shown it stays on the next free row.
        if (n == SF_TOUKI_SYOUKYAKU_TSUKISUU) {
            const int above = firstShown({SF_TEIRITSU_HANTEI_BUTTON, SF_TEIRITSU_KAITEI_SYOUKYAKU_RITSU,
                                          SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU, SF_SYOUKYAKU_RITSU});
            if (above >= 0)
                row = labelY(above) + ScaleX(21);
        }
        cell.labelPos.setY(row);
        cell.editorPos.setY(row);
        cell.unitPos.setY(row);
        // A cell with a nonzero amount needs a second row. If ScaleX left sizes unchanged, a field
        // at row 48 would have height 20 and the next one start at 48 + 20 + 1 = 69; with two rows
        // the height is 39 and the next one starts at 88.
        if (cell.kind == SFK_AMOUNT_CELL) {
            CSisanAmountCell *amount = cell.AmountCell();
            const bool two = amount->GetValue() != 0;
            const int h = two ? ScaleX(40) - 1 : ScaleX(20);
            amount->twoRows = two;
            cell.labelSize.setHeight(h);
            cell.editorSize.setHeight(h);
            cell.unitSize.setHeight(h);
        }
        // Applies the positions and sizes set above, so it has to come after all of them.
        cell.Layout();
        // A label without height takes no room. The column's next free row only moves down: a
        // field placed beside an earlier one does not pull the following fields up over others.
        const int bottom = cell.labelSize.height() ? row + cell.labelSize.height() + 1 : row;
        if (bottom >= y[c])
            y[c] = bottom;
    }

    // The button row goes below the longest column, counting 22 more for the tax page. With 300,
    // 340 and 310 the largest is 340, as 310 + 22 is 332, and Y becomes 348.
    const int Y = std::max({y[0], y[1], y[2] + 22}) + 8;
    const int W = ScaleX(724);
    static const int keys[] = {1, 2, 3, 5, 6, 7, 9, 11, 12};
    static const int xs[] = {8, 88, 168, 248, 328, 408, 488, 568, 648};
    // Keys 4, 8 and 10 have no button, and FunctionButton gives null for them, so they must not
    // appear in keys. Each entry of xs belongs to the key at the same place.
    for (int i = 0; i < 9; ++i) {
        const int k = keys[i];
        FunctionButton(k)->setGeometry(ScaleX(xs[i]), Y + 2 * ScaleX(12), ScaleX(76), ScaleX(24));
        // The strip for the key's name lies directly above its button and is stored under the key
        // number less one.
        m_keyRects[k - 1] = QRect(ScaleX(xs[i]), Y + ScaleX(12), ScaleX(76), ScaleX(12));
    }
    // The window has no size of its own: it grows and shrinks with the fields shown, and a change
    // of height alone is enough to have the whole form painted.
    setFixedSize(W + 28, Y + 2 * ScaleX(12) + ScaleX(28));

    // A corporation ticks 中古資産 only for kinds it applies to (the
    // state computed above already says so).

    // Nothing of the form moved or changed its look: what the change
    // touched repaints itself.
    if (onlyWhatMoved && size() == sizeBefore &&
        std::equal(m_cells.begin(), m_cells.end(), before.begin(),
                   [](const CSisanPropertyCell &cell, const CSisanPropertyCell::Look &was) {
                       return cell.CurrentLook() == was;
                   }))
        return;
    update();
}
