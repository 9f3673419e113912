// SPDX-License-Identifier: GPL-3.0-or-later
#include "accountscreens/TAPrintDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>

#include "accountscreens/TAPrint.h"
#include "controls/ImageButton.h"
#include "framework/HelpLinks.h"
#include "printing/PrintDCEX.h"

namespace {

// The checks and the option each one keeps.
struct CheckDef {
    int id;
    const char16_t *text;
    int option;
    int x, y, cx;
};
// The tree and the list checks share positions, such as 1175 and 1211 at (18, 44).
// UpdateOptionControls must therefore show only one set at a time.
constexpr CheckDef kChecks[] = {
    {1175, u"勘定科目を印刷する", TAPRINT_TREE_ACCOUNTS, 18, 44, 120},
    {1200, u"補助科目を印刷する", TAPRINT_TREE_HOJO, 18, 58, 120},
    {1211, u"補助科目を印刷する", TAPRINT_LIST_HOJO, 18, 44, 120},
    {1213, u"科目ごとに改ページする", TAPRINT_LIST_BREAKS, 18, 58, 120},
    {1214, u"設定されている科目のみ印刷", TAPRINT_LIST_ONLY_SET, 18, 86, 140},
};

// The radio pairs: the first radio stands for 0, the second for 1.
struct RadioPairDef {
    int ids[2];
    const char16_t *texts[2];
    int option;
    int x[2], y, cx[2];
};
constexpr RadioPairDef kRadioPairs[] = {
    {{2484, 2486}, {u"リスト表示", u"ツリー表示"}, TAPRINT_TREE_MODE, {18, 96}, 18, {70, 70}},
    {{2487, 2488},
     {u"資金仕訳または非資金損益仕訳・非資金損益仕訳固定相手科目", u"資金仕訳追加仕訳変換科目"},
     TAPRINT_LIST_METHOD,
     {18, 248},
     72,
     {226, 110}},
};

struct ButtonDef {
    int id;
    const char16_t *text;
    const char16_t *key;
    unsigned icon;
};
// Ｅｘｃｅｌ has no picture.
constexpr ButtonDef kButtons[] = {
    {1095, u"ﾍﾙﾌﾟ", u"F1", 387},   {6061, u"ﾌﾟﾚﾋﾞｭｰ", u"F2", 388}, {6062, u"プリンタ", u"F3", 389},
    {6056, u"印刷", u"F4", 3471},   {6057, u"Ｅｘｃｅｌ", u"F7", 0}, {6058, u"印刷情報", u"F11", 3470},
    {6063, u"閉じる", u"F12", 386},
};

constexpr int kHelpTopic = 30190;

} // namespace

// Builds the controls from the three tables and loads their states from the stored options. The
// controls for both printouts are created here; the last call hides the set that does not apply.
CTAPrintDlg::CTAPrintDlg(CPrintDCEX *dc, QWidget *parent) : CMDialog(parent), m_pDC(dc)
{
    setObjectName(QStringLiteral("609"));
    setWindowTitle(QStringLiteral("印刷"));
    SetTemplateSize(372, 146);
    Place(new QLabel(QStringLiteral("表示方法"), this), 0, 10, 6, 60, 10);
    Place(new QGroupBox(QStringLiteral("オプション"), this), 0, 8, 32, 356, 70);
    for (const RadioPairDef &pair : kRadioPairs) {
        // All the radios have the dialog as parent, so each pair needs its own group. Without it,
        // choosing a method would clear the list or tree choice.
        auto *group = new QButtonGroup(this);
        const int value = GetTAPrintOption(pair.option);
        for (int i = 0; i < 2; ++i) {
            auto *radio = Place(new QRadioButton(QString::fromUtf16(pair.texts[i]), this), pair.ids[i], pair.x[i],
                                pair.y, pair.cx[i], 10);
            group->addButton(radio);
            // A stored value other than 0 checks the second radio: with 1, i = 0 gives false and i
            // = 1 gives true.
            radio->setChecked((value != 0) == (i == 1));
            // The clicked signal is not sent by setChecked, so filling in the stored state writes
            // nothing back.
            connect(radio, &QRadioButton::clicked, this, [this, id = pair.ids[i]] { optionClicked(id); });
        }
    }
    for (const CheckDef &c : kChecks) {
        auto *check = Place(new QCheckBox(QString::fromUtf16(c.text), this), c.id, c.x, c.y, c.cx, 10);
        check->setChecked(GetTAPrintOption(c.option) != 0);
        connect(check, &QCheckBox::clicked, this, [this, id = c.id] { optionClicked(id); });
    }
    // Seven buttons at a step of 52 start at 8 to 320, and the last ends at 368, inside the
    // template width of 372.
    int x = 8;
    for (const ButtonDef &b : kButtons) {
        auto *caption = Place(new QLabel(QString::fromUtf16(b.key), this), 0, x, 110, 48, 9);
        caption->setAlignment(Qt::AlignCenter);
        QPushButton *button = CImageButton::MakeKeyButton(this, QString::fromUtf16(b.text), b.icon);
        Place(button, b.id, x, 120, 48, 17);
        connect(button, &QPushButton::clicked, this, [this, id = b.id] { OnCommand(id); });
        x += 52;
    }
    UpdateOptionControls();
}

void CTAPrintDlg::UpdateOptionControls()
{
    // The choice is read from the radio, not the profile, so the radios must exist and be set
    // before this runs.
    const bool list = Control<QRadioButton>(2484)->isChecked();
    for (int id : {1175, 1200})
        Control(id)->setVisible(!list);
    for (int id : {1211, 1213, 1214, 2487, 2488})
        Control(id)->setVisible(list);
    // Kept as they are, but they change nothing on the printout.
    for (int id : {1214, 2487, 2488})
        Control(id)->setEnabled(false);
}

// Stores the one option that the clicked control belongs to. The ids differ between the two
// tables, so only one of the loops finds a match.
void CTAPrintDlg::optionClicked(int id)
{
    for (const CheckDef &c : kChecks)
        if (c.id == id)
            SetTAPrintOption(c.option, Control<QCheckBox>(id)->isChecked() ? 1 : 0);
    for (const RadioPairDef &pair : kRadioPairs)
        if (pair.ids[0] == id || pair.ids[1] == id)
            SetTAPrintOption(pair.option, Control<QRadioButton>(pair.ids[0])->isChecked() ? 0 : 1);
    UpdateOptionControls();
}

// Hidden and disabled controls are written too. They still hold the state loaded by the
// constructor or set by a later click, so the options of the other printout survive.
void CTAPrintDlg::SaveOptions()
{
    for (const CheckDef &c : kChecks)
        SetTAPrintOption(c.option, Control<QCheckBox>(c.id)->isChecked() ? 1 : 0);
    for (const RadioPairDef &pair : kRadioPairs)
        SetTAPrintOption(pair.option, Control<QRadioButton>(pair.ids[0])->isChecked() ? 0 : 1);
}

// The closing commands save before done, since the caller reads the options as soon as exec
// returns. Help, printer set-up and print information leave the dialog open.
void CTAPrintDlg::OnCommand(int id)
{
    switch (id) {
    case 1095:
        OpenHelpTopic(kHelpTopic);
        break;
    case 6061:
        SaveOptions();
        done(Preview);
        break;
    case 6056:
        SaveOptions();
        done(Print);
        break;
    case 6057:
        SaveOptions();
        done(Excel);
        break;
    case 6062:
        if (m_pDC) {
            m_pDC->PrinterSetup(1);
            // The requested paper is set on the context at once, as the caller lays out the rows
            // from that same context after the dialog closes.
            m_pDC->SetPaper(m_pDC->RequestedPaper(), m_pDC->RequestedOrientation());
        }
        break;
    case 6058:
        if (m_pDC) {
            m_pDC->PrintOptions(0);
            m_pDC->SetPaper(m_pDC->RequestedPaper(), m_pDC->RequestedOrientation());
        }
        break;
    // Any id not listed above also ends up here and closes the dialog.
    default: // 閉じる
        SaveOptions();
        done(Close);
        break;
    }
}

// Ends in done(Close) instead of the base class's reject, so the options are saved on this way out
// as well.
void CTAPrintDlg::reject()
{
    // Esc and the close box close as 閉じる does.
    OnCommand(6063);
}

void CTAPrintDlg::keyPressEvent(QKeyEvent *e)
{
    static const std::pair<int, int> kKeys[] = {
        {Qt::Key_F1, 1095}, {Qt::Key_F2, 6061}, {Qt::Key_F3, 6062},  {Qt::Key_F4, 6056},
        {Qt::Key_F7, 6057}, {Qt::Key_F11, 6058}, {Qt::Key_F12, 6063}, {Qt::Key_Return, 6063},
        {Qt::Key_Enter, 6063},
    };
    for (const auto &[key, id] : kKeys)
        if (e->key() == key) {
            // A key found in the table stops here. Return and Enter thus close the dialog and
            // never reach the base class's handling of a default button.
            OnCommand(id);
            return;
        }
    CMDialog::keyPressEvent(e);
}
