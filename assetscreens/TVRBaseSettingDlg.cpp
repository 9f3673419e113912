// SPDX-License-Identifier: GPL-3.0-or-later
#include "assetscreens/TVRBaseSettingDlg.h"

#include <algorithm>
#include <array>
#include <vector>

#include <QButtonGroup>
#include <QDropEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include "controls/DateCtrl.h"
#include "session/AppData.h"
#include "session/DateHelpers.h"
#include "framework/DialogUnits.h"
#include "framework/HelpLinks.h"
#include "assets/BaseSettingData.h"
#include "platform/prompt/MessageBox.h"

namespace {

constexpr int kBaseSettingHelpTopic = 30160;
constexpr int kDlgWidth = 401;
constexpr int kDlgHeight = 372;
// Height of the period groups and the note that a sole proprietor does not see.
constexpr int kRemovedHeight = 214;
// Colours of an edit whose value was typed, and of a computed one.
const QColor kEditChanged(0xFF, 0xFF, 0x00);
const QColor kEditNormal(0xC0, 0xDC, 0xC0);

struct DateEdits {
    QLineEdit *era = nullptr;
    QLabel *eraName = nullptr;
    QLineEdit *year = nullptr;
    QLineEdit *month = nullptr;
    QLineEdit *day = nullptr;
};

QLineEdit *digitsEdit(int maxDigits)
{
    auto *e = new QLineEdit;
    e->setMaxLength(maxDigits);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    e->setAlignment(Qt::AlignRight);
    return e;
}

int partValue(const QLineEdit *e)
{
    return e->text().isEmpty() ? -1 : e->text().toInt();
}

} // namespace

struct CTVRBaseSettingDlg::Private {
    explicit Private(CBaseSettingData &s) : settings(s) {}

    CBaseSettingData &settings;
    bool writesOnConfirm = true;
    bool western = false;
    bool kojin = false;
    QButtonGroup hasuuSyoukyaku, hasuuZanzon, tax, syuukei, junjo, teiritsu;
    QLineEdit *months = nullptr;
    bool monthsTyped = false;
    DateEdits adoption;
    std::array<std::array<DateEdits, 2>, 5> past;
    std::vector<QLineEdit *> pastOrder;
    std::vector<QWidget *> periodGroup, pastGroup, noteGroup, kojinGroup, teiritsuGroup, buttons;

    void setMonthsTyped(bool typed)
    {
        monthsTyped = typed;
        QPalette p = months->palette();
        p.setColor(QPalette::Base, typed ? kEditChanged : kEditNormal);
        months->setPalette(p);
    }
};

CTVRBaseSettingDlg::CTVRBaseSettingDlg(CBaseSettingData &settings, QWidget *parent)
    : CMDialog(parent), d(std::make_unique<Private>(settings))
{
    setWindowTitle(QStringLiteral("減価償却基本設定"));
    SetTemplateSize(kDlgWidth, kDlgHeight);
    d->western = IsWesternCalendar();
    d->kojin = AppData().m_companyInfo.kojinFlag != 0;

    auto group = [&](int id, const QString &title, int x, int y, int w, int h, std::vector<QWidget *> *section) {
        auto *g = Place(new QGroupBox(title), id, x, y, w, h);
        g->lower();
        if (section)
            section->push_back(g);
        return g;
    };
    auto label = [&](const QString &text, int x, int y, int w, std::vector<QWidget *> *section, int id = 0) {
        auto *l = Place(new QLabel(text), id, x, y, w, 10);
        if (section)
            section->push_back(l);
        return l;
    };
    auto radio = [&](QButtonGroup &bg, int id, int value, const QString &text, int x, int y, int w,
                     std::vector<QWidget *> *section) {
        auto *r = Place(new QRadioButton(text), id, x, y, w, 12);
        bg.addButton(r, value);
        if (section)
            section->push_back(r);
        return r;
    };
    auto dateEdits = [&](DateEdits &de, int x, int y, int idEra, int idName, int idYear, int idMonth, int idDay,
                         std::vector<QWidget *> *section) {
        de.era = Place(digitsEdit(1), idEra, x, y, 12, 12);
        de.eraName = Place(new QLabel, idName, x + 14, y + 2, 20, 10);
        // An era year has two digits, a Western year four.
        de.year = Place(digitsEdit(d->western ? 4 : 2), idYear, x + 36, y, 24, 12);
        label(QStringLiteral("年"), x + 62, y + 2, 10, section);
        de.month = Place(digitsEdit(2), idMonth, x + 74, y, 14, 12);
        label(QStringLiteral("月"), x + 90, y + 2, 10, section);
        de.day = Place(digitsEdit(2), idDay, x + 102, y, 14, 12);
        label(QStringLiteral("日"), x + 118, y + 2, 10, section);
        for (QWidget *w : {static_cast<QWidget *>(de.era), static_cast<QWidget *>(de.eraName),
                           static_cast<QWidget *>(de.year), static_cast<QWidget *>(de.month),
                           static_cast<QWidget *>(de.day)})
            section->push_back(w);
        connect(de.era, &QLineEdit::textEdited, this, [de](const QString &text) {
            const int era = text.toInt();
            de.eraName->setText(era >= 1 && era <= 5 ? GetEraName(unsigned(era - 1)) : QString());
        });
        ChainDateParts({de.era, de.year, de.month, de.day});
        if (d->western) {
            de.era->hide();
            de.eraName->hide();
        }
    };

    // 端数処理 and 消費税の経理処理方法.
    group(7129, QStringLiteral("端数処理"), 7, 7, 194, 50, nullptr);
    label(QStringLiteral("償却額"), 14, 21, 36, nullptr);
    radio(d->hasuuSyoukyaku, 6001, 0, QStringLiteral("切り捨て"), 52, 20, 48, nullptr);
    radio(d->hasuuSyoukyaku, 6002, 1, QStringLiteral("切り上げ"), 101, 20, 48, nullptr);
    radio(d->hasuuSyoukyaku, 6003, 2, QStringLiteral("四捨五入"), 150, 20, 46, nullptr);
    label(QStringLiteral("残存価額"), 14, 37, 36, nullptr);
    radio(d->hasuuZanzon, 7105, 0, QStringLiteral("切り捨て"), 52, 36, 48, nullptr);
    radio(d->hasuuZanzon, 7106, 1, QStringLiteral("切り上げ"), 101, 36, 48, nullptr);
    radio(d->hasuuZanzon, 7107, 2, QStringLiteral("四捨五入"), 150, 36, 46, nullptr);
    group(7133, QStringLiteral("消費税の経理処理方法"), 206, 7, 188, 50, nullptr);
    radio(d->tax, 7115, 0, QStringLiteral("税込経理方式"), 214, 20, 100, nullptr);
    radio(d->tax, 7116, 1, QStringLiteral("税抜経理方式"), 214, 36, 100, nullptr);

    // 会計期間 (and the sole proprietor's statement options in its place).
    group(7134, QStringLiteral("会計期間"), 7, 62, 387, 36, &d->periodGroup);
    const CompanyInfo &info = AppData().m_companyInfo;
    label(FormatDate(info.periodStart, d->western) + QStringLiteral(" ～ ") + FormatDate(info.periodEnd, d->western),
          14, 77, 220, &d->periodGroup, 7150);
    label(QStringLiteral("当期の月数"), 250, 77, 50, &d->periodGroup);
    d->months = Place(digitsEdit(3), 9255, 300, 75, 24, 12);
    d->periodGroup.push_back(d->months);
    label(QStringLiteral("ヶ月"), 326, 77, 20, &d->periodGroup);
    d->months->installEventFilter(this);
    connect(d->months, &QLineEdit::textEdited, this, [this] { d->setMonthsTyped(true); });

    group(7136, QStringLiteral("個人決算書への出力"), 7, 62, 387, 36, &d->kojinGroup);
    label(QStringLiteral("集計"), 14, 77, 24, &d->kojinGroup);
    radio(d->syuukei, 7139, 0, QStringLiteral("種類ごと"), 40, 76, 60, &d->kojinGroup);
    radio(d->syuukei, 7140, 1, QStringLiteral("勘定科目ごと"), 100, 76, 70, &d->kojinGroup);
    label(QStringLiteral("順序"), 190, 77, 24, &d->kojinGroup);
    radio(d->junjo, 7141, 0, QStringLiteral("資産コード順"), 216, 76, 70, &d->kojinGroup);
    radio(d->junjo, 7142, 1, QStringLiteral("勘定科目順"), 290, 76, 70, &d->kojinGroup);

    // 200％定率法採用年月日.
    group(3472, QStringLiteral("200％定率法採用年月日"), 7, 102, 387, 56, &d->teiritsuGroup);
    radio(d->teiritsu, 2484, 0, QStringLiteral("平成24年４月１日以後取得資産から適用"), 15, 114, 300,
          &d->teiritsuGroup);
    radio(d->teiritsu, 2486, 1, QStringLiteral("平成24年４月１日以後、最初に開始する事業年度取得資産から適用"), 15,
          127, 360, &d->teiritsuGroup);
    label(QStringLiteral("適用開始日　"), 15, 143, 50, &d->teiritsuGroup);
    dateEdits(d->adoption, 68, 141, 3478, 3474, 3479, 3480, 3481, &d->teiritsuGroup);
    connect(&d->teiritsu, &QButtonGroup::idClicked, this, [this](int option) {
        for (QLineEdit *e : {d->adoption.era, d->adoption.year, d->adoption.month, d->adoption.day})
            e->setEnabled(option == 1);
    });

    // 過年度会計期間.
    group(7135, QStringLiteral("過年度会計期間"), 7, 162, 387, 148, &d->pastGroup);
    const QString rows[5] = {QStringLiteral("前期の会計期間"), QStringLiteral("前々期の会計期間"),
                             QStringLiteral("前３期の会計期間"), QStringLiteral("前４期の会計期間"),
                             QStringLiteral("前５期の会計期間")};
    for (int k = 0; k < 5; ++k) {
        const int y = 178 + k * 25;
        label(rows[k], 15, y + 2, 70, &d->pastGroup);
        for (int s = 0; s < 2; ++s) {
            DateEdits &de = d->past[size_t(k)][size_t(s)];
            const int x = s == 0 ? 90 : 246;
            dateEdits(de, x, y, PastPeriodControlId(k, s, 0), PastPeriodControlId(k, s, 1),
                      PastPeriodControlId(k, s, 2), PastPeriodControlId(k, s, 3), PastPeriodControlId(k, s, 4),
                      &d->pastGroup);
            for (QLineEdit *e : {de.era, de.year, de.month, de.day}) {
                if (!d->western || e != de.era)
                    d->pastOrder.push_back(e);
                e->installEventFilter(this);
            }
        }
        label(QStringLiteral("～"), 230, y + 2, 12, &d->pastGroup);
    }
    d->noteGroup.push_back(Place(new QLabel(QStringLiteral(
                                     "※設定を変更すると、すでに登録された資産について再計算を行います。")),
                                 3482, 7, 316, 387, 12));

    auto *ok = Place(new QPushButton(QStringLiteral("登録終了")), 3, 214, 340, 58, 22);
    auto *cancel = Place(new QPushButton(QStringLiteral("キャンセル")), 2, 276, 340, 58, 22);
    auto *help = Place(new QPushButton(QStringLiteral("ヘルプ")), 6041, 338, 340, 56, 22);
    d->buttons = {ok, cancel, help};
    for (QPushButton *b : {ok, cancel, help})
        b->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &CTVRBaseSettingDlg::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { OpenHelpTopic(kBaseSettingHelpTopic); });

    // The statement options are not offered in this dialog.
    for (QWidget *w : d->kojinGroup)
        w->hide();
    if (d->kojin) {
        for (auto *section : {&d->periodGroup, &d->pastGroup, &d->noteGroup}) {
            for (QWidget *w : *section)
                w->hide();
        }
        const int teiritsuShift = DluRect(0, 0, 0, 102 - 62).height();
        const int buttonShift = DluRect(0, 0, 0, kRemovedHeight).height();
        for (QWidget *w : d->teiritsuGroup)
            w->move(w->x(), w->y() - teiritsuShift);
        for (QWidget *w : d->buttons)
            w->move(w->x(), w->y() - buttonShift);
        setFixedSize(DluRect(0, 0, kDlgWidth, kDlgHeight - kRemovedHeight).size());
    }

    // The settings as they are.
    d->hasuuSyoukyaku.button(std::clamp(settings.HasuuSyoukyakugaku, 0, 2))->setChecked(true);
    d->hasuuZanzon.button(std::clamp(settings.HasuuZanzonkagaku, 0, 2))->setChecked(true);
    d->tax.button(settings.Ikkatsusyoukyaku ? 1 : 0)->setChecked(true);
    d->syuukei.button(settings.KojinKessanSyuukei ? 1 : 0)->setChecked(true);
    d->junjo.button(settings.KojinKessanJunjo ? 1 : 0)->setChecked(true);
    const int option = settings.TeiritsuTekiyou ? 1 : 0;
    d->teiritsu.button(option)->setChecked(true);
    for (QLineEdit *e : {d->adoption.era, d->adoption.year, d->adoption.month, d->adoption.day})
        e->setEnabled(option == 1);
    d->months->setText(QString::number(settings.Kaikeikikan));
    d->setMonthsTyped(settings.KaikeikikanOWF != 0);

    auto fill = [this](DateEdits &de, int date) {
        if (date == -1 || date <= 0) {
            for (QLineEdit *e : {de.era, de.year, de.month, de.day})
                e->clear();
            de.eraName->clear();
            return;
        }
        const int era = GetEraIndexOfDate(date);
        if (!d->western && era >= 1) {
            de.era->setText(QString::number(era));
            de.eraName->setText(GetEraName(unsigned(era - 1)));
            de.year->setText(QString::number(GetEraYearOfDate(date)));
        } else {
            de.year->setText(QString::number(date / 10000));
        }
        de.month->setText(QString::number(date / 100 % 100));
        de.day->setText(QString::number(date % 100));
    };
    const int pastDates[5][2] = {{settings.KanendoKaikeikikan00, settings.KanendoKaikeikikan01},
                                 {settings.KanendoKaikeikikan10, settings.KanendoKaikeikikan11},
                                 {settings.KanendoKaikeikikan20, settings.KanendoKaikeikikan21},
                                 {settings.KanendoKaikeikikan30, settings.KanendoKaikeikikan31},
                                 {settings.KanendoKaikeikikan40, settings.KanendoKaikeikikan41}};
    for (int k = 0; k < 5; ++k) {
        for (int s = 0; s < 2; ++s)
            fill(d->past[size_t(k)][size_t(s)], pastDates[k][s]);
    }
    // No stored start date means the one the engine derives from the fiscal
    // start, as a read of the settings fills it in: shown, so that the
    // second option passes its own check on a company that never set it.
    fill(d->adoption, settings.TeiritsuKaishibi != -1
                          ? settings.TeiritsuKaishibi
                          : CBaseSettingData::DeriveTeiritsu200Start(AppData().m_companyInfo.periodStart));
}

CTVRBaseSettingDlg::~CTVRBaseSettingDlg() = default;

namespace {

constexpr int kNoSuchDay = -2;

QString pastRowMessage(int row)
{
    static const char16_t *const names[5] = {u"前期", u"前々期", u"前３期", u"前４期", u"前５期"};
    return QStringLiteral("%1の会計期間の日付が不適切です。\n(11630-2)").arg(QString::fromUtf16(names[row]));
}

// The date of four edits by the one rule of every date field: -1 when
// every part is empty, kNoSuchDay when the parts name no day (a part left
// empty, 2月30日, 2月29日 of a common year, month or day 0, an era year
// outside its era, year 0, an era number other than 1-5, past the era
// table).
int readDate(const DateEdits &de, bool western)
{
    const int year = partValue(de.year);
    const int month = partValue(de.month);
    const int day = partValue(de.day);
    const int era = western ? -1 : partValue(de.era);
    if (year < 0 && month < 0 && day < 0 && era < 0)
        return -1;
    const int date = TypedDate(western, era, year, month, day);
    return date == -1 ? kNoSuchDay : date;
}

bool isValidAdoptionDate(const DateEdits &de, bool western, bool kojin)
{
    const int date = readDate(de, western);
    if (date < 0)
        return false;
    // No later than the transition reaches: what is acquired after it
    // takes 200 % alone.
    if (date > CBaseSettingData::LatestTeiritsu200Start(kojin))
        return false;
    // Only 明治 to 平成: the 200% rates began in 平成24年.
    return western || partValue(de.era) <= 4;
}

} // namespace

void CTVRBaseSettingDlg::SetWritesOnConfirm(bool writes)
{
    d->writesOnConfirm = writes;
}

void CTVRBaseSettingDlg::OnOK()
{
    const int option = d->teiritsu.checkedId();
    // The start date counts only for the second option; under the first an
    // empty or partial date must not keep the settings from being stored.
    if (option == 1 && !isValidAdoptionDate(d->adoption, d->western, d->kojin)) {
        TvrMessageBox(QStringLiteral("200％定率法採用年月日の適用開始日が不適切です。\n(11630-1)"), windowTitle(),
                      MB_OK | MB_ICONWARNING);
        return;
    }
    for (int k = 0; k < 5; ++k) {
        for (int e = 0; e < 2; ++e) {
            const DateEdits &de = d->past[size_t(k)][size_t(e)];
            if (readDate(de, d->western) != kNoSuchDay)
                continue;
            TvrMessageBox(pastRowMessage(k),
                          windowTitle(), MB_OK | MB_ICONWARNING);
            de.day->setFocus();
            return;
        }
    }
    // The months of the period divide the year's depreciation: an empty
    // field (or 0) would be stored as no period at all, and more than 12
    // (the field holds three digits) as a business year longer than the law
    // allows, and the register figured with it; so it is named and nothing
    // is stored. The months the program counted in the company's own period
    // are never refused here: a period past a year kept from before 基本情報
    // named it is named at each open and mended there, and these settings
    // stay savable meanwhile. A sole proprietor's dialog does not show the
    // field, so it cannot hold him up.
    const CompanyInfo &info = AppData().m_companyInfo;
    const int periodMonths = CountMonthsInPeriod(info.periodStart, info.periodEnd);
    if (const int months = partValue(d->months);
        !d->kojin && (months <= 0 || (months > 12 && months != periodMonths))) {
        TvrMessageBox(QStringLiteral("当期の月数が不適切です。\n(11630-3)"), windowTitle(), MB_OK | MB_ICONWARNING);
        d->months->setFocus();
        d->months->selectAll();
        return;
    }
    CBaseSettingData &s = d->settings;
    const CBaseSettingData before = s;
    s.HasuuSyoukyakugaku = d->hasuuSyoukyaku.checkedId();
    s.HasuuZanzonkagaku = d->hasuuZanzon.checkedId();
    s.Ikkatsusyoukyaku = d->tax.checkedId();
    s.Kaikeikikan = partValue(d->months);
    s.KaikeikikanOWF = d->monthsTyped ? 1 : 0;
    s.KojinKessanSyuukei = d->syuukei.checkedId();
    s.KojinKessanJunjo = d->junjo.checkedId();
    s.TeiritsuTekiyou = option;
    int *pastFields[5][2] = {{&s.KanendoKaikeikikan00, &s.KanendoKaikeikikan01},
                             {&s.KanendoKaikeikikan10, &s.KanendoKaikeikikan11},
                             {&s.KanendoKaikeikikan20, &s.KanendoKaikeikikan21},
                             {&s.KanendoKaikeikikan30, &s.KanendoKaikeikikan31},
                             {&s.KanendoKaikeikikan40, &s.KanendoKaikeikikan41}};
    for (int k = 0; k < 5; ++k) {
        for (int e = 0; e < 2; ++e)
            *pastFields[k][e] = readDate(d->past[size_t(k)][size_t(e)], d->western);
    }
    s.TeiritsuKaishibi = std::max(readDate(d->adoption, d->western), -1);
    if (d->writesOnConfirm && !s.Write()) {
        // The failure was shown; the session keeps the settings of the file.
        s = before;
        return;
    }
    accept();
}

bool CTVRBaseSettingDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == d->months && event->type() == QEvent::Drop) {
        // The drag has moved the caret beside the number: a drop takes the
        // field whole, as the paste keys take the number a click selects,
        // and by the same check (its digits, its width).
        auto *drop = static_cast<QDropEvent *>(event);
        if (d->months->isReadOnly() || !drop->mimeData() || !drop->mimeData()->hasText()) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        d->months->selectAll();
        d->months->insert(drop->mimeData()->text());
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return CMDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (watched == d->months) {
        if (key == Qt::Key_Delete && d->months->text().isEmpty()) {
            const CompanyInfo &info = AppData().m_companyInfo;
            const int months = CountMonthsInPeriod(info.periodStart, info.periodEnd);
            d->months->setText(months == -1 ? QString() : QString::number(months));
            d->setMonthsTyped(false);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        return false;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const auto it = std::find(d->pastOrder.begin(), d->pastOrder.end(), watched);
        if (it != d->pastOrder.end()) {
            if (it + 1 != d->pastOrder.end())
                (*(it + 1))->setFocus();
            else
                Control<QPushButton>(2)->setFocus();
            return true;
        }
    }
    return CMDialog::eventFilter(watched, event);
}

void CTVRBaseSettingDlg::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F12: OnOK(); return;
    case Qt::Key_F11: reject(); return;
    case Qt::Key_F1: OpenHelpTopic(kBaseSettingHelpTopic); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: return; // no default button: Enter confirms nothing
    default: CMDialog::keyPressEvent(event);
    }
}
