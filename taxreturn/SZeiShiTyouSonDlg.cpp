// SPDX-License-Identifier: GPL-3.0-or-later
#include "taxreturn/SZeiShiTyouSonDlg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "controls/EditEx.h"
#include "platform/prompt/MessageBox.h"
#include "taxreturn/SZeiRecords.h"
#include "taxreturn/SZeiShiTyouSon.h"

namespace {

// The radio buttons of the four option groups, first id and count.
struct OptionGroup {
    const char *caption;
    // Button i of the group gets the id firstId + i, so the second group uses 2486 to 2488.
    int firstId;
    int count;
};
// The group's index is shared by the option texts, the stored values, the messages for a missing
// choice and the button array, and applyOffice addresses the name group as 3. Reordering has to be
// done in all of them.
constexpr OptionGroup kGroups[4] = {
    {"資産コード", 2484, 2},
    {"抹消コード", 2486, 3},
    {"部分除却の場合の減少資産明細", 2489, 2},
    {"資産名", 2491, 2},
};
// The position of a text within its group is the number stored in the record, so swapping two
// texts would change the meaning of saved registrations. The null fillers are not read, as the
// loop stops at the group's count.
const char *const kOptionTexts[4][3] = {
    {"償却資産コードを出力する", "償却資産コードはブランクにする", nullptr},
    {"抹消コードを出力する", "償却資産コードを出力する", "抹消コードはブランクにする"},
    {"減少した資産を計上する", "減少した後の残っている資産を計上する", nullptr},
    {"漢字で出力する", "カナで出力する", nullptr},
};

// OnRegister discards the false and returns without closing the dialog, so the input stays for
// correction.
bool refuse(const char *text)
{
    TvrMessageBox(QString::fromUtf8(text), QString(), MB_OK);
    return false;
}

} // namespace

// Builds the controls, connects them and then fills them from the entry. Prefecture, municipality
// and office form a chain in which each choice refills the next box. The entry itself is not
// changed until OnRegister has passed every check.
CTVRSZeiShiTyouSonDlg::CTVRSZeiShiTyouSonDlg(CTVRSZeiShiTyouSonDoc *doc, CShiTyouSonData *entry, QWidget *parent)
    : CMDialog(parent), m_pDoc(doc), m_pEntry(entry)
{
    setObjectName(QString::number(kId));
    setWindowTitle(QStringLiteral("市町村登録画面"));
    SetTemplateSize(300, 262);

    auto label = [this](const char *text, int x, int y, int cx) {
        Place(new QLabel(QString::fromUtf8(text)), 0, x, y + 2, cx, 10);
    };
    label("コード", 8, 8, 60);
    m_pCode = Place(new CEditEx, IdCode, 72, 8, 24, 12);
    label("都道府県", 8, 26, 60);
    m_pPref = Place(new QComboBox, IdPref, 72, 26, 120, 12);
    label("市町村", 8, 44, 60);
    m_pCity = Place(new QComboBox, IdCity, 72, 44, 150, 12);
    label("税務事務所名", 8, 62, 60);
    m_pOffice = Place(new QComboBox, IdOffice, 72, 62, 150, 12);
    label("提出先", 8, 80, 60);
    m_pAddressee = Place(new QLineEdit, IdAddressee, 72, 80, 220, 12);
    m_pAddressee->setReadOnly(true);
    m_pAddressee->setFocusPolicy(Qt::NoFocus);

    int y = 100;
    for (int g = 0; g < 4; ++g) {
        const OptionGroup &group = kGroups[g];
        // Two options fit on a line, so a group of three needs a second one.
        const int rows = group.count == 3 ? 2 : 1;
        auto *box = Place(new QGroupBox(QString::fromUtf8(group.caption)), 0, 6, y, 288, 14 + 13 * rows);
        // The buttons are placed in the dialog's coordinates rather than inside the box, so the
        // box is lowered to keep it behind them.
        box->lower();
        for (int i = 0; i < group.count; ++i) {
            auto *radio = new QRadioButton(QString::fromUtf8(kOptionTexts[g][i]));
            // Plain buttons: a click checks the one clicked and unchecks the
            // rest of its group, and a group may have none checked.
            radio->setAutoExclusive(false);
            // The right-hand option runs to the group's edge: its longest
            // text needs more than the left-hand one's room.
            Place(radio, group.firstId + i, 16 + (i % 2) * 136, y + 11 + (i / 2) * 13, i % 2 ? 140 : 134, 11);
            m_options[size_t(g)][size_t(i)] = radio;
            // clicked comes from the user's action and not from setChecked, so checkOption does
            // not call itself. It also checks a button again that a second click would have
            // switched off.
            connect(radio, &QRadioButton::clicked, this, [this, g, i] { checkOption(g, i); });
        }
        y += 18 + 13 * rows;
    }

    auto *ok = Place(new QPushButton(QStringLiteral("登録")), IdRegister, 88, y + 4, 56, 16);
    auto *cancel = Place(new QPushButton(QStringLiteral("キャンセル")), IdCancel, 156, y + 4, 56, 16);
    // Keeps Enter in an input field from pressing one of the buttons.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    // The first size was provisional. The groups take 31, 44, 31 and 31 units from 100, so y is
    // now 237 and the final height 263.
    SetTemplateSize(300, y + 26);

    connect(ok, &QPushButton::clicked, this, &CTVRSZeiShiTyouSonDlg::OnRegister);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pPref, &QComboBox::currentIndexChanged, this, [this] { fillCities(true); });
    connect(m_pCity, &QComboBox::currentIndexChanged, this, [this] { fillOffices(true); });
    connect(m_pOffice, &QComboBox::currentIndexChanged, this, [this] { applyOffice(); });

    OnInitDialog();
}

CTVRSZeiShiTyouSonDlg::~CTVRSZeiShiTyouSonDlg() = default;

// Fills a box with the children of parent, or leaves it empty when there is none. Signals are
// blocked so that refilling does not set off the chain of handlers; callers update the dependent
// controls themselves.
void CTVRSZeiShiTyouSonDlg::fillList(QComboBox *box, const CScsNode *parent, int text)
{
    const QSignalBlocker block(box);
    box->clear();
    if (!parent)
        return;
    for (const auto &child : parent->children)
        box->addItem(child->GetStringAt(text), QVariant::fromValue(quintptr(child.get())));
    // A combo box selects the first item added to an empty one by itself; this goes back to no
    // choice so that the user has to make one.
    box->setCurrentIndex(-1);
}

void CTVRSZeiShiTyouSonDlg::selectNode(QComboBox *box, int id)
{
    const QSignalBlocker block(box);
    for (int i = 0; i < box->count(); ++i)
        if (reinterpret_cast<const CScsNode *>(box->itemData(i).value<quintptr>())->id == id) {
            box->setCurrentIndex(i);
            return;
        }
    // An id that is not among the items, such as an office gone from the master, leaves the box
    // without a choice.
    box->setCurrentIndex(-1);
}

CScsNode *CTVRSZeiShiTyouSonDlg::SelectedNode(int listId) const
{
    // Any id other than the first two means the office box.
    const QComboBox *box = listId == IdPref ? m_pPref : listId == IdCity ? m_pCity : m_pOffice;
    return box->currentIndex() < 0 ? nullptr : reinterpret_cast<CScsNode *>(box->currentData().value<quintptr>());
}

void CTVRSZeiShiTyouSonDlg::OnInitDialog()
{
    m_pCode->SetFormat(EF_NUMBER, 2, 0);
    {
        const QSignalBlocker block(m_pPref);
        for (const auto &root : m_pDoc->m_scsRoots)
            m_pPref->addItem(root->GetStringAt(CScsNode::Prefecture), QVariant::fromValue(quintptr(root.get())));
    }
    // Has to come before fillCities, which reads the selected prefecture; in the same way the
    // municipality is chosen before fillOffices.
    selectNode(m_pPref, m_pEntry->prefNodeId);
    fillCities(true);
    if (SelectedNode(IdPref))
        selectNode(m_pCity, m_pEntry->cityNodeId);
    fillOffices(true);
    if (SelectedNode(IdCity))
        selectNode(m_pOffice, m_pEntry->officeNodeId);
    // selectNode blocks the signal that would normally do this. It has to run before the stored
    // options are set, because it may set the name option to the office's default: with a default
    // of 0 and a stored 1, the loop below brings back 1.
    applyOffice();
    m_pCode->SetValue(QString::number(m_pEntry->code), false);
    const int stored[4] = {m_pEntry->assetCodeMode, m_pEntry->cancelCodeMode, m_pEntry->partialMode,
                           m_pEntry->nameMode};
    // A stored value outside the group, such as the -1 of a new entry, is skipped, so that group
    // stays as applyOffice left it.
    for (int g = 0; g < 4; ++g)
        if (stored[g] >= 0 && stored[g] < kGroups[g].count)
            checkOption(g, stored[g]);
}

void CTVRSZeiShiTyouSonDlg::fillCities(bool clearAddressee)
{
    fillList(m_pCity, SelectedNode(IdPref), CScsNode::Municipality);
    // The offices listed belonged to the previous municipality, and none is selected after the
    // refill.
    fillList(m_pOffice, nullptr, CScsNode::Office);
    if (clearAddressee)
        m_pAddressee->clear();
}

void CTVRSZeiShiTyouSonDlg::fillOffices(bool clearAddressee)
{
    fillList(m_pOffice, SelectedNode(IdCity), CScsNode::Office);
    if (clearAddressee)
        m_pAddressee->clear();
}

void CTVRSZeiShiTyouSonDlg::applyOffice()
{
    const CScsNode *office = SelectedNode(IdOffice);
    if (!office)
        return;
    // Choosing an office replaces an earlier name choice when the office has a default of 0 or 1;
    // with other values the choice stays.
    m_pAddressee->setText(office->GetStringAt(CScsNode::Addressee));
    if (office->nameModeDefault == 0 || office->nameModeDefault == 1)
        checkOption(3, office->nameModeDefault);
}

void CTVRSZeiShiTyouSonDlg::checkOption(int group, int value)
{
    // Groups of two have no third button, hence the null test. A value that matches no button
    // clears the group.
    for (int i = 0; i < 3; ++i)
        if (QRadioButton *radio = m_options[size_t(group)][size_t(i)])
            radio->setChecked(i == value);
}

// Returns the number to be stored for the group, or -1 when nothing is checked, which OnRegister
// refuses.
int CTVRSZeiShiTyouSonDlg::CheckedOption(int group) const
{
    for (int i = 0; i < 3; ++i)
        if (const QRadioButton *radio = m_options[size_t(group)][size_t(i)]; radio && radio->isChecked())
            return i;
    return -1;
}

void CTVRSZeiShiTyouSonDlg::OnRegister()
{
    // Empty or non-numeric text converts to 0 and is refused by the next test; the accepted range
    // is 1 to 99.
    const int code = m_pCode->GetValue().trimmed().toInt();
    if (code <= 0)
        return void(refuse("コードは1以上を使用してください。"));
    if (code >= 100)
        return void(refuse("コードは２桁以内を使用してください。"));
    auto idOf = [this](int listId) {
        const CScsNode *node = SelectedNode(listId);
        return node ? node->id : -1;
    };
    const int pref = idOf(IdPref), city = idOf(IdCity), office = idOf(IdOffice);
    int options[4];
    for (int g = 0; g < 4; ++g)
        options[g] = CheckedOption(g);
    const CShiTyouSonList &list = m_pDoc->m_list;
    for (int i = 0; i < list.GetCount(); ++i) {
        const CShiTyouSonData *other = list.GetAt(i);
        // The entry being edited is in this list as well, even when it is new, so without the
        // pointer test it would clash with its own code.
        if (other != m_pEntry && other->code == code)
            return void(refuse("既に使用されているコードです。"));
    }
    for (int i = 0; i < list.GetCount(); ++i) {
        const CShiTyouSonData *other = list.GetAt(i);
        // All three ids have to match, so two different offices of one municipality can both be
        // registered.
        if (other != m_pEntry && other->prefNodeId == pref && other->cityNodeId == city &&
            other->officeNodeId == office)
            return void(refuse("既に使用されている市町村です。"));
    }
    if (pref < 0)
        return void(refuse("都道府県を選択してください。"));
    if (city < 0)
        return void(refuse("市町村を選択してください。"));
    if (office < 0)
        return void(refuse("税務事務所名を選択してください。"));
    static const char *const kUnset[4] = {
        "資産コードの設定を選択してください。", "抹消コードの設定を選択してください。",
        "部分除却の場合の減少資産明細の設定を選択してください。", "資産名の設定を選択してください。"};
    for (int g = 0; g < 4; ++g)
        if (options[g] < 0)
            return void(refuse(kUnset[g]));
    // The first write to the entry, after all checks, so a refused input leaves it as it was.
    // Nothing is saved here: OpenEntry does that after accept and puts the old values back if the
    // save fails.
    m_pEntry->code = code;
    m_pEntry->prefNodeId = pref;
    m_pEntry->cityNodeId = city;
    m_pEntry->officeNodeId = office;
    m_pEntry->assetCodeMode = options[0];
    m_pEntry->cancelCodeMode = options[1];
    m_pEntry->partialMode = options[2];
    m_pEntry->nameMode = options[3];
    accept();
}
