// SPDX-License-Identifier: GPL-3.0-or-later
// The controls of the new-company dialog (dialog 130), placed in dialog
// units in tab order, and their connections.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "newcompany/OptDialog.h"
#include "newcompany/SinkiDialog.h"
#include "newcompany/SinkiDialogPrivate.h"
#include "controls/EditEx.h"
#include "controls/ImageButton.h"

namespace
{

// Builds the form once for all its modes: controls are placed at fixed dialog units, with ids and
// icons taken from the mode. Pointers to the controls used later are kept in the dialog's private
// state, which the confirming code also reads. Signals then carry user input back into that state,
// either by storing a value directly or by calling one of its handlers. The exclusive pairs, the
// connections and the tab order need the controls to exist, so they follow the placement, and the
// mode adds its own controls last.
const char *const kEraNames[5] = {"明治", "大正", "昭和", "平成", "令和"};

// The up-down buttons beside a number edit: a step changes the edit's
// value within the range and confirms it at once.
class SpinPair : public QWidget
{
public:
    // The pair holds no value of its own. A click reads the number from buddy, writes the stepped
    // number back and then calls confirm, so confirm already sees the new value. The buddy must
    // live as long as the buttons, since the handler keeps a plain pointer to it.
    SpinPair(QWidget *parent, CEditEx *buddy, std::function<void()> confirm) : QWidget(parent)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (int delta : {1, -1}) {
            auto *b = new QToolButton(this);
            b->setArrowType(delta > 0 ? Qt::UpArrow : Qt::DownArrow);
            // Without focus on the buttons, a click leaves the focus in the edit, so stepping does
            // not count as leaving the date.
            b->setFocusPolicy(Qt::NoFocus);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            b->setObjectName(delta > 0 ? QStringLiteral("up") : QStringLiteral("down"));
            QObject::connect(b, &QToolButton::clicked, this, [this, buddy, confirm, delta] {
                if (buddy->isReadOnly())
                    return;
                // The range is read at each click from dynamic properties of this widget, so it
                // can change while the form is open. Both must be set beforehand: an unset
                // property reads as 0, and with 0 for both limits every step would give 0.
                const int minimum = property("minimum").toInt();
                const int maximum = property("maximum").toInt();
                int v = buddy->GetValue().toInt() + delta;
                // Stepping past one end wraps to the other: with a range of 1 to 12, up from 12
                // gives 13 and so 1, and down from 1 gives 0 and so 12. Text that is not a number
                // counts as 0 before the step.
                v = v > maximum ? minimum : (v < minimum ? maximum : v);
                buddy->SetValue(QString::number(v), true);
                confirm();
            });
            layout->addWidget(b);
        }
    }
};

QLabel *label(CMDialog *dlg, const QString &text, int x, int y, int cx, int id = 0)
{
    return dlg->Place(new QLabel(text), id, x, y, cx, 8);
}

// The format and the width, which limits the entry, are set here for each edit; the height is
// fixed at 12 units so that rows line up.
CEditEx *edit(CMDialog *dlg, int id, unsigned format, int width, int x, int y, int cx)
{
    auto *e = dlg->Place(new CEditEx, id, x, y, cx, 12);
    e->SetFormat(format, width, 0);
    return e;
}

QGroupBox *group(CMDialog *dlg, const QString &title, int x, int y, int cx, int cy)
{
    auto *g = dlg->Place(new QGroupBox(title), 0, x, y, cx, cy);
    // The box is only a frame: the controls inside it are placed separately in dialog coordinates.
    // At the bottom of the stacking order it cannot cover them or take their clicks.
    g->lower();
    return g;
}

CImageButton *button(CMDialog *dlg, int id, const QString &text, unsigned icon, int x, int y, int cx, int cy)
{
    auto *b = dlg->Place(new CImageButton, id, x, y, cx, cy);
    b->setText(text);
    b->SetIcon(icon);
    // Qt hands the default role to a focused auto-default button. With this off, the role stays
    // with the button that build() marks as default.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Needs the private state and its mode to exist already, because each role is turned into an id
// through the mode.
void CSinkiDialog::build()
{
    // The size leaves a margin of 7 units: the OK button ends at 296 + 68 = 364 across and 330 +
    // 24 = 354 down.
    SetTemplateSize(371, 361);
    setWindowTitle(QStringLiteral("新規登録"));
    SinkiDialogPrivate &p = *d;

    group(this, QStringLiteral("基本情報"), 7, 4, 357, 94);
    p.houjin = Place(new QRadioButton(QStringLiteral("法人")), p.id(R_Houjin), 18, 16, 40, 10);
    p.kojin = Place(new QRadioButton(QStringLiteral("個人")), p.id(R_Kojin), 64, 16, 40, 10);
    // The ids 3018 and 3019 are given directly rather than through p.id(), so they are the same in
    // every form.
    p.codeLabel = label(this, QStringLiteral("会社コード"), 18, 33, 48, 3018);
    p.code = edit(this, p.id(R_Code), EF_NUMBER, 4, 72, 31, 36);
    p.nameLabel = label(this, QStringLiteral("会社名"), 18, 49, 48, 3019);
    p.name = edit(this, p.id(R_Name), EF_KANJI, 40, 72, 47, 190);
    label(this, QStringLiteral("フリガナ"), 18, 65, 48);
    p.reading = edit(this, p.id(R_Reading), EF_KATAKANA, 40, 72, 63, 190);
    label(this, QStringLiteral("日付表示"), 18, 82, 48);
    p.wareki = Place(new QRadioButton(QStringLiteral("和暦")), p.id(R_Wareki), 72, 81, 36, 10);
    p.seireki = Place(new QRadioButton(QStringLiteral("西暦")), p.id(R_Seireki), 112, 81, 36, 10);

    group(this, QStringLiteral("期間"), 7, 102, 357, 50);
    const int eraIds[2] = {p.id(R_Era0), p.id(R_Era1)};
    const int dateIds[2][3] = {{p.id(R_Start0), p.id(R_Start1), p.id(R_Start2)},
                               {p.id(R_End0), p.id(R_End1), p.id(R_End2)}};
    const int spinIds[2][3] = {{p.id(R_Spin00), p.id(R_Spin01), p.id(R_Spin02)},
                               {p.id(R_Spin10), p.id(R_Spin11), p.id(R_Spin12)}};
    const char *const tails[2][3] = {{"年", "月", "日～"}, {"年", "月", "日"}};
    for (int side = 0; side < 2; ++side) {
        // The start date begins at 16 and the end date at 186. For the start, the year edit is at
        // 54, the month at 98 and the day at 134; the last label, at 160 and 14 wide, ends at 174,
        // clear of the end date.
        const int x0 = 16 + side * 170;
        p.era[side] = Place(new QComboBox, eraIds[side], x0, 115, 36, 12);
        for (const char *n : kEraNames)
            p.era[side]->addItem(QString::fromUtf8(n));
        int x = x0 + 38;
        for (int f = 0; f < 3; ++f) {
            const int w = f == 0 ? 24 : 16;
            p.date[side][f] = edit(this, dateIds[side][f], EF_NUMBER, f == 0 ? 4 : 2, x, 115, w);
            // side is captured by value because the loop variable is gone by the time of a click.
            // A step confirms the whole date of that side, not just the part that was stepped.
            p.spin[side][f] =
                Place(new SpinPair(this, p.date[side][f], [this, side] { d->confirmPeriod(side, false); }),
                      spinIds[side][f], x + w, 115, 8, 12);
            label(this, QString::fromUtf8(tails[side][f]), x + w + 10, 117, f == 2 && side == 0 ? 14 : 10);
            x += w + 10 + (f == 2 && side == 0 ? 14 : 10);
        }
        // A year or month typed to its width moves on to the month or day.
        p.date[side][0]->m_pNextPart = p.date[side][1];
        p.date[side][1]->m_pNextPart = p.date[side][2];
    }
    label(this, QStringLiteral("決算期"), 18, 135, 30);
    label(this, QStringLiteral("第"), 54, 135, 8);
    p.term = edit(this, p.id(R_Term), EF_NUMBER, 3, 64, 133, 22);
    label(this, QStringLiteral("期"), 90, 135, 10);

    group(this, QStringLiteral("勘定科目体系"), 7, 156, 357, 64);
    label(this, QStringLiteral("勘定科目桁数"), 18, 170, 56);
    p.digits3 = Place(new QRadioButton(QStringLiteral("３桁コード")), p.id(R_Digits3), 80, 169, 56, 10);
    p.digits4 = Place(new QRadioButton(QStringLiteral("４桁コード")), p.id(R_Digits4), 140, 169, 56, 10);
    label(this, QStringLiteral("勘定科目体系"), 18, 187, 56);
    p.system = Place(new QComboBox, p.id(R_System), 80, 185, 110, 12);
    p.departments = Place(new QCheckBox(QStringLiteral("部門管理")), p.id(R_Departments), 204, 186, 60, 10);
    p.seizouGenka = Place(new QCheckBox(QStringLiteral("製造原価報告書の作成")), p.id(R_SeizouGenka), 204, 169, 120, 10);
    label(this, QStringLiteral("ｻｰﾁｷｰの入力方法"), 18, 204, 60);
    p.romaji = Place(new QRadioButton(QStringLiteral("ローマ字")), p.id(R_Romaji), 80, 203, 48, 10);
    p.kana = Place(new QRadioButton(QStringLiteral("カナ")), p.id(R_Kana), 132, 203, 40, 10);

    group(this, QStringLiteral("データ保存場所"), 7, 224, 357, 66);
    label(this, QStringLiteral("ファイル名："), 18, 239, 46);
    p.fileName = edit(this, p.id(R_FileName), EF_TEXT, 100, 66, 237, 226);
    label(this, QStringLiteral("フォルダ："), 18, 256, 46);
    p.folder = edit(this, p.id(R_Folder), EF_TEXT, 259, 66, 254, 226);
    // The array is used by position, so a mode must return the icons in the order used below.
    const std::array<unsigned, 5> icons = p.mode->icons();
    auto *browse = button(this, p.id(R_Browse), QStringLiteral("参照 (F5)"), icons[0], 298, 252, 58, 16);
    p.browse = browse;
    p.companyFolder = Place(new QCheckBox(QStringLiteral("社名フォルダを作成する")), p.id(R_CompanyFolder), 66, 272, 130, 10);

    p.hint = Place(new QLabel, p.id(R_Hint), 7, 296, 357, 14);
    p.hint->setFrameShape(QFrame::Panel);
    p.hint->setFrameShadow(QFrame::Sunken);
    auto *help = button(this, p.id(R_Help), QStringLiteral("ﾍﾙﾌﾟ"), icons[1], 7, 330, 58, 24);
    auto *option = button(this, p.id(R_Option), QStringLiteral("ｵﾌﾟｼｮﾝ"), icons[2], 69, 330, 58, 24);
    auto *cancel = button(this, p.id(R_Cancel), QStringLiteral("取消 "), icons[3], 226, 330, 66, 24);
    auto *ok = button(this, p.id(R_Ok), QStringLiteral("登録終了"), icons[4], 296, 330, 68, 24);
    ok->setDefault(true);

    // Radio groups: each pair is exclusive on its own.
    for (auto pair : {std::pair{p.houjin, p.kojin}, std::pair{p.wareki, p.seireki},
                      std::pair{p.digits3, p.digits4}, std::pair{p.romaji, p.kana}}) {
        // All these radio buttons sit in the same dialog, where Qt would treat them as one
        // exclusive set. Without a group for each pair, choosing 西暦 would clear 法人.
        auto *holder = new QButtonGroup(this);
        holder->addButton(pair.first);
        holder->addButton(pair.second);
    }
    // A change within a pair sends two signals, one for the button going off and one for the
    // button going on. Only the second is acted on, so the handler runs once. toggled also fires
    // when code checks the button, so setting a choice from the program takes the same path.
    connect(p.houjin, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            d->onKind(0);
    });
    connect(p.kojin, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            d->onKind(1);
    });
    connect(p.wareki, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            d->onDisplay(0);
    });
    connect(p.seireki, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            d->onDisplay(1);
    });
    // confirmNew() takes the code length from this number, not from the buttons, unless another
    // company's accounts are copied; then that company's record decides.
    connect(p.digits3, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            d->fourDigits = 0;
    });
    connect(p.digits4, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            d->fourDigits = 1;
    });
    connect(p.romaji, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            d->searchKana = 0;
    });
    connect(p.kana, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            d->searchKana = 1;
    });
    // activated comes only from a choice by the user, so filling the list or selecting an entry in
    // code does not start the handler. It also comes when the current entry is chosen again.
    connect(p.system, &QComboBox::activated, this, [this](int) { d->onSystemChosen(); });
    // textChanged reports text set by code as well as typing, so the handler runs in both cases.
    connect(p.name, &QLineEdit::textChanged, this, [this] { d->regenerateFileName(); });
    connect(browse, &QPushButton::clicked, this, [this] { d->browseFolder(); });
    connect(help, &QPushButton::clicked, this, [this] { d->showHelp(); });
    connect(option, &QPushButton::clicked, this, [this] {
        COptDialog opt(this);
        opt.exec();
    });
    // Leaves without any checks. confirmEdit() ends the same way when the record is unchanged, so
    // the caller cannot tell the two apart by the result.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Not connected to accept(), because confirming can fail: confirmNew() returns with the dialog
    // still open when the file is refused, the user declines to overwrite, or the creation fails.
    connect(ok, &QPushButton::clicked, this, [this] { onOK(); });

    // Tab order: as the controls are listed in the form.
    QList<QWidget *> order{p.houjin, p.kojin, p.code, p.name, p.reading, p.wareki, p.seireki};
    // The up-down buttons are left out of the order since they take no focus.
    for (int side = 0; side < 2; ++side) {
        order << p.era[side];
        for (CEditEx *e : p.date[side])
            order << e;
    }
    order << p.term << p.digits3 << p.digits4 << p.system << p.departments << p.seizouGenka << p.romaji
          << p.kana << p.fileName << p.folder << browse << p.companyFolder << help << option << cancel << ok;
    // Each call links one neighbouring pair, so the calls must run from first to last to form a
    // single chain.
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
    // Runs last so that a mode finds every common control made and connected, and can adjust them
    // or add its own.
    p.mode->build(p);
}
