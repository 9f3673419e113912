// SPDX-License-Identifier: GPL-3.0-or-later
#include "assetdialog/TVRSisanPropertySubDialogs.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "assets/BaseSettingData.h"
#include "controls/TVREditEx.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"

namespace {

// Implements small modal dialogs around the depreciation calculation: one shows a comparison, the
// others take input. They share one life cycle: the constructor builds the controls at template
// coordinates, OnInitDialog() copies the inherited exchange fields into them, and exec() makes
// that call first if nobody has. In the input dialogs OnConfirm() writes the controls back and
// ends with Accepted, while cancelling rejects without writing. Two of them also recalculate as
// the user types, so the order in which their fields are loaded and their signals handled matters.
constexpr int kSubTemplatePoints = 8;

QLabel *subLabel(const char *text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *l = new QLabel(QString::fromUtf8(text));
    l->setAlignment(align);
    return l;
}

CTVREditEx *edit(unsigned format, int width, int decimals, bool readOnly = false)
{
    auto *e = new CTVREditEx;
    e->SetFormat(format, width, decimals);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Read-only results also refuse focus, so Tab and mouse clicks pass them by.
    if (readOnly) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    return e;
}

bool isEnter(const QKeyEvent *e)
{
    // Qt reports the main key as Key_Return and the keypad key as Key_Enter, so both are tested.
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

} // namespace

// ---- 509 定率法判定計算 ----

CTVRSisanProperty_TeiritsuhouHanteiKeisanDlg::CTVRSisanProperty_TeiritsuhouHanteiKeisanDlg(QWidget *parent)
    : CMDialog(parent)
{
    setObjectName(QString::number(kId));
    setWindowTitle(QStringLiteral("定率法判定計算"));
    SetTemplateSize(176, 137, kSubTemplatePoints);
    // Captions that no code looks up get id 0; the labels that are switched later have ids of
    // their own.
    Place(subLabel("定率法の償却率"), 0, 8, 9, 78, 10);
    Place(edit(EF_NUMBER, 4, 3, true), 9297, 90, 8, 76, 12);
    Place(subLabel("調整前償却額"), 0, 8, 25, 78, 10);
    Place(edit(EF_AMOUNT, 12, 0, true), 9255, 90, 24, 76, 12);
    Place(subLabel("保証率"), 0, 8, 41, 78, 10);
    Place(edit(EF_NUMBER, 6, 5, true), 9296, 90, 40, 76, 12);
    Place(subLabel("償却保証額"), 0, 8, 57, 78, 10);
    Place(edit(EF_AMOUNT, 12, 0, true), 9256, 90, 56, 76, 12);
    Place(new QGroupBox(QStringLiteral("判定結果")), 0, 6, 74, 164, 38);
    // The result texts are siblings of the group box, not its children, so raise() keeps them
    // drawn above it. 7047 and 7048 share one position because OnInitDialog() shows just one of
    // them.
    Place(subLabel("調整前償却額を限度額とする。"), 7047, 12, 86, 152, 10)->raise();
    Place(subLabel("定率法改定取得価額 及び"), 7048, 12, 86, 152, 10)->raise();
    Place(subLabel("定率法改定償却率 により限度額計算を行う。"), 7117, 12, 98, 152, 10)->raise();
    auto *close = Place(new QPushButton(QStringLiteral("閉じる")), 1, 62, 117, 52, 16);
    // As the default button it answers Enter, which is enough for a dialog that only displays.
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void CTVRSisanProperty_TeiritsuhouHanteiKeisanDlg::OnInitDialog()
{
    m_bInitDone = true;
    Control<CTVREditEx>(9255)->SetDouble(m_dTyouseimaeSyoukyakugaku);
    Control<CTVREditEx>(9256)->SetDouble(m_dSyoukyakuHosyougaku);
    // The rate is held in thousandths, and the remainder is padded to three digits: 250 becomes
    // 0.250, and 50 becomes 0.050 rather than 0.50.
    Control<CTVREditEx>(9297)->SetText(
        QStringLiteral("%1.%2").arg(m_nSyoukyakuRitsu / 1000).arg(m_nSyoukyakuRitsu % 1000, 3, 10, QLatin1Char('0')));
    Control<CTVREditEx>(9296)->SetText(
        QStringLiteral("%1.%2").arg(m_nHosyouRitsu / 1000000).arg(m_nHosyouRitsu % 1000000, 5, 10, QLatin1Char('0')));
    // The flag changes only the wording of this text; the comparison below is the same either way.
    auto *ordinary = Control<QLabel>(7047);
    if (AppData().m_companyInfo.kojinFlag != 0)
        ordinary->setText(QStringLiteral("調整前償却額による。"));
    // The ordinary amount is the limit unless it falls under the guarantee.
    const bool ordinaryLimit = m_dTyouseimaeSyoukyakugaku >= m_dSyoukyakuHosyougaku;
    // Equal amounts count as ordinary: 100000 against 100000 shows 7047, while 90000 against
    // 100000 shows 7048 and 7117 together.
    ordinary->setVisible(ordinaryLimit);
    Control<QLabel>(7048)->setVisible(!ordinaryLimit);
    Control<QLabel>(7117)->setVisible(!ordinaryLimit);
}

int CTVRSisanProperty_TeiritsuhouHanteiKeisanDlg::exec()
{
    if (!m_bInitDone)
        OnInitDialog();
    return CMDialog::exec();
}

// ---- 657 中古資産耐用年数見積 ----

CTVRSisanProperty_TyuukosisanTaiyounensuuMitsumoriDlg::CTVRSisanProperty_TyuukosisanTaiyounensuuMitsumoriDlg(
    QWidget *parent)
    : CMDialog(parent)
{
    setObjectName(QString::number(kId));
    setWindowTitle(QStringLiteral("中古資産耐用年数見積"));
    SetTemplateSize(205, 116, kSubTemplatePoints);
    Place(subLabel("計算前耐用年数"), 0, 8, 9, 76, 10);
    m_pBefore = Place(edit(EF_NUMBER, 5, 0, true), 9300, 88, 8, 40, 12);
    Place(subLabel("年"), 0, 131, 9, 12, 10);
    m_pElapsed = Place(new QRadioButton(QStringLiteral("耐用年数経過済み")), kIdElapsed, 8, 26, 110, 12);
    m_pInput = Place(new QRadioButton(QStringLiteral("経過年数入力")), kIdInput, 8, 42, 110, 12);
    // With automatic exclusion off, setElapsed() sets both buttons itself. A click on the checked
    // button toggles it off first, and the clicked handler then checks it again.
    m_pElapsed->setAutoExclusive(false);
    m_pInput->setAutoExclusive(false);
    Place(subLabel("経過年数"), 0, 20, 59, 64, 10);
    // Three digits: a legal life of 100 years may have passed in whole.
    m_pYears = Place(edit(EF_NUMBER, 3, 0), kIdYears, 88, 58, 24, 12);
    Place(subLabel("年"), 0, 115, 59, 10, 10);
    m_pMonths = Place(edit(EF_NUMBER, 2, 0), kIdMonths, 128, 58, 24, 12);
    Place(subLabel("月"), 0, 155, 59, 10, 10);
    Place(subLabel("耐用年数"), 0, 8, 77, 76, 10);
    m_pResult = Place(edit(EF_NUMBER, 5, 0, true), kIdResult, 88, 76, 40, 12);
    Place(subLabel("年"), 0, 131, 77, 12, 10);
    auto *ok = Place(new QPushButton(QStringLiteral("OK")), kIdOk, 46, 96, 52, 16);
    auto *cancel = Place(new QPushButton(QStringLiteral("キャンセル")), kIdCancel, 108, 96, 52, 16);
    connect(m_pElapsed, &QRadioButton::clicked, this, [this] { setElapsed(true); });
    connect(m_pInput, &QRadioButton::clicked, this, [this] { setElapsed(false); });
    // Either text change refreshes the estimate, so the result follows each edit without a
    // separate calculate button.
    connect(m_pYears, &QLineEdit::textChanged, this, [this] { refreshEstimate(); });
    connect(m_pMonths, &QLineEdit::textChanged, this, [this] { refreshEstimate(); });
    connect(ok, &QPushButton::clicked, this, &CTVRSisanProperty_TyuukosisanTaiyounensuuMitsumoriDlg::OnConfirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CTVRSisanProperty_TyuukosisanTaiyounensuuMitsumoriDlg::OnInitDialog()
{
    m_bInitDone = true;
    m_pBefore->SetDouble(m_dKeisanmaeTaiyounensuu);
    // kLifeElapsed is a marker in the month field, not a count, so it must not be split into years
    // and months.
    const bool elapsed = m_dKeikaTsukisuu == kLifeElapsed;
    if (!elapsed) {
        const int months = int(m_dKeikaTsukisuu);
        // 30 months load as 2 years and 6 months; typedMonths() puts them together again.
        m_pYears->SetInt(months / 12);
        m_pMonths->SetInt(months % 12);
    }
    // Comes last so that the buttons, the enabled state and the estimate agree with the values
    // just loaded.
    setElapsed(elapsed);
}

int CTVRSisanProperty_TyuukosisanTaiyounensuuMitsumoriDlg::exec()
{
    if (!m_bInitDone)
        OnInitDialog();
    return CMDialog::exec();
}

void CTVRSisanProperty_TyuukosisanTaiyounensuuMitsumoriDlg::setElapsed(bool elapsed)
{
    // Keeps the two buttons opposite and locks the year and month fields while the life counts as
    // elapsed. What was typed stays in them and applies again after switching back.
    m_pElapsed->setChecked(elapsed);
    m_pInput->setChecked(!elapsed);
    m_pYears->setEnabled(!elapsed);
    m_pMonths->setEnabled(!elapsed);
    refreshEstimate();
}

int CTVRSisanProperty_TyuukosisanTaiyounensuuMitsumoriDlg::typedMonths() const
{
    // 2 years and 6 months give 30. The months are not limited to 11: 1 year and 14 months give
    // 26.
    return int(m_pYears->GetDouble() * 12 + m_pMonths->GetDouble());
}

void CTVRSisanProperty_TyuukosisanTaiyounensuuMitsumoriDlg::refreshEstimate()
{
    // Without a positive life there is nothing to estimate from, so the result field stays as it
    // is.
    if (!m_pResult || m_dKeisanmaeTaiyounensuu <= 0)
        return;
    // Copies just the exchange part of the dialog. The estimate can then use the typed months
    // while the dialog's own field keeps its value until OnConfirm().
    CTyuukoMitsumoriExchange x = *this;
    x.m_dKeikaTsukisuu = m_pElapsed->isChecked() ? kLifeElapsed : typedMonths();
    m_pResult->SetInt(EstimateTyuukoLife(x));
}

void CTVRSisanProperty_TyuukosisanTaiyounensuuMitsumoriDlg::OnConfirm()
{
    // The life is in years and the input in months: for 10 years, 120 months pass and 121 are
    // refused. The test is skipped when the elapsed button is checked, as the typed months are
    // then unused.
    if (!m_pElapsed->isChecked() && typedMonths() > m_dKeisanmaeTaiyounensuu * 12) {
        TvrMessageBox(
            QStringLiteral("経過年数が計算前耐用年数を超える場合は耐用年数経過済みをチェックしてください。\n(11660-12)"),
            QString(), MB_OK);
        return;
    }
    // Only the elapsed time goes back, as months or as the marker; the estimate on screen is not
    // stored here.
    m_dKeikaTsukisuu = m_pElapsed->isChecked() ? kLifeElapsed : typedMonths();
    done(QDialog::Accepted);
}

void CTVRSisanProperty_TyuukosisanTaiyounensuuMitsumoriDlg::keyPressEvent(QKeyEvent *e)
{
    if (!isEnter(e)) {
        CMDialog::keyPressEvent(e);
        return;
    }
    // Enter moves on through the inputs; it never closes the dialog.
    e->accept();
    QWidget *f = focusWidget();
    QWidget *ok = Control(kIdOk);
    // Fallback for focus on a control that the chain below does not name.
    QWidget *next = m_pElapsed;
    // While the life counts as elapsed the year field is disabled and cannot take focus, so the
    // step goes straight to OK.
    if (f == m_pElapsed || f == m_pInput)
        next = m_pYears->isEnabled() ? static_cast<QWidget *>(m_pYears) : ok;
    else if (f == m_pYears)
        next = m_pMonths;
    else if (f == m_pMonths)
        next = ok;
    else if (f == ok)
        next = Control(kIdCancel);
    next->setFocus();
}

// ---- 510 割増・特別入力 ----

CTVRSisanProperty_WarimashiTokubetsuNyuuryoku::CTVRSisanProperty_WarimashiTokubetsuNyuuryoku(QWidget *parent)
    : CMDialog(parent)
{
    setObjectName(QString::number(kId));
    setWindowTitle(QStringLiteral("割増・特別入力"));
    SetTemplateSize(189, 152, kSubTemplatePoints);
    m_pWarimashi = Place(new QRadioButton(QStringLiteral("割増償却")), kIdWarimashi, 10, 8, 64, 12);
    m_pTokubetsu = Place(new QRadioButton(QStringLiteral("特別償却")), kIdTokubetsu, 84, 8, 64, 12);
    // The group makes the two kinds exclusive, so recalcLimit() and OnConfirm() need to test only
    // m_pWarimashi.
    auto *kinds = new QButtonGroup(this);
    kinds->addButton(m_pWarimashi);
    kinds->addButton(m_pTokubetsu);
    Place(subLabel("措置法"), 0, 10, 29, 28, 10);
    m_pArticle = Place(edit(EF_NUMBER, 4, 0), kIdArticle, 40, 28, 26, 12);
    Place(subLabel("条の"), 0, 69, 29, 18, 10);
    m_pBranch = Place(edit(EF_NUMBER, 4, 0), kIdBranch, 88, 28, 26, 12);
    m_pParagraph = Place(edit(EF_NUMBER, 4, 0), kIdParagraph, 120, 28, 26, 12);
    Place(subLabel("項"), 0, 149, 29, 10, 10);
    m_pRate = Place(edit(EF_NUMBER, 4, 0), kIdRate, 40, 46, 26, 12);
    Place(subLabel("％"), 0, 69, 47, 10, 10);
    Place(subLabel("当期限度額"), 0, 10, 65, 50, 10);
    m_pLimit = Place(edit(EF_AMOUNT, 12, 0), kIdLimit, 64, 64, 82, 12);
    Place(subLabel("当システムでは原則的な計算式によっています。"), 0, 10, 86, 176, 10);
    Place(subLabel("制度により計算式が違う場合もありますので、"), 0, 10, 97, 176, 10);
    Place(subLabel("必ずご確認の上、正しい金額に修正してください。"), 0, 10, 108, 176, 10);
    auto *ok = Place(new QPushButton(QStringLiteral("OK")), kIdOk, 40, 128, 52, 16);
    auto *cancel = Place(new QPushButton(QStringLiteral("キャンセル")), kIdCancel, 100, 128, 52, 16);
    connect(m_pWarimashi, &QRadioButton::clicked, this, [this] { recalcLimit(); });
    connect(m_pTokubetsu, &QRadioButton::clicked, this, [this] { recalcLimit(); });
    // Rate and limit are linked both ways: a new rate recomputes the limit, and a typed limit
    // clears the rate. m_nRecalcGuard keeps the two handlers from setting each other off.
    connect(m_pRate, &QLineEdit::textChanged, this, [this] { recalcLimit(); });
    connect(m_pLimit, &QLineEdit::textChanged, this, [this] { onLimitChanged(); });
    connect(ok, &QPushButton::clicked, this, &CTVRSisanProperty_WarimashiTokubetsuNyuuryoku::OnConfirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CTVRSisanProperty_WarimashiTokubetsuNyuuryoku::OnInitDialog()
{
    m_bInitDone = true;
    (m_dSyubetsu != 0 ? m_pWarimashi : m_pTokubetsu)->setChecked(true);
    // One number holds article and branch: 20042 splits into article 42 and branch 2. OnConfirm()
    // joins them as 42 + 2 * 10000.
    const int joukou = int(m_dJoukou);
    m_pArticle->SetInt(joukou % 10000);
    m_pBranch->SetInt(joukou / 10000);
    m_pParagraph->SetDouble(m_dKou);
    m_pRate->SetDouble(m_dRitsu);
    // Loaded after the rate, because a change of the rate recomputes the limit and would replace
    // the stored amount if the order were reversed.
    m_pLimit->SetDouble(m_dGendogaku);
}

int CTVRSisanProperty_WarimashiTokubetsuNyuuryoku::exec()
{
    if (!m_bInitDone)
        OnInitDialog();
    return CMDialog::exec();
}

void CTVRSisanProperty_WarimashiTokubetsuNyuuryoku::recalcLimit()
{
    // A nonzero guard means the rate is being cleared by onLimitChanged(); recalculating then
    // would replace the typed amount with 0.
    if (m_nRecalcGuard != 0 || !m_pLimit)
        return;
    // Held while the limit is written, so that onLimitChanged() does not take the computed amount
    // for user input and clear the rate.
    m_nRecalcGuard = 1;
    const double base = m_pWarimashi->isChecked() ? m_dWarimashiKiso : m_dTokubetsuKiso;
    // The rate is a percentage: 30 on a base of 1000000 gives 300000, which then goes through the
    // rounding of the base settings.
    m_pLimit->SetDouble(AppData().kihonSettei().RoundSyoukyakugaku(m_pRate->GetDouble() * base / 100));
    m_nRecalcGuard = 0;
}

void CTVRSisanProperty_WarimashiTokubetsuNyuuryoku::onLimitChanged()
{
    // An amount typed by the user replaces the percentage.
    if (m_nRecalcGuard != 0)
        return;
    // Makes recalcLimit() return at once when the rate text changes to 0, so the amount just typed
    // survives.
    m_nRecalcGuard = 2;
    m_pRate->SetText(QStringLiteral("0"));
    m_nRecalcGuard = 0;
}

void CTVRSisanProperty_WarimashiTokubetsuNyuuryoku::OnConfirm()
{
    const double limit = m_pLimit->GetDouble();
    // An amount equal to the maximum is accepted. A larger one keeps the dialog open with the
    // exchange fields unchanged.
    if (limit > m_dJougengaku) {
        TvrMessageBox(QStringLiteral("限度額の値が最大とを超えています。\n(11660-13)"), QString(), MB_OK);
        return;
    }
    // Matches OnInitDialog(), which selects 割増償却 for a nonzero value and 特別償却 for 0.
    m_dSyubetsu = m_pWarimashi->isChecked() ? 1 : 0;
    m_dJoukou = m_pArticle->GetDouble() + m_pBranch->GetDouble() * 10000;
    m_dKou = m_pParagraph->GetDouble();
    m_dRitsu = m_pRate->GetDouble();
    m_dGendogaku = limit;
    // The confirmed limit is also handed back as the depreciation amount, so the two fields are
    // equal after Accepted.
    m_dSyoukyakugaku = limit;
    done(QDialog::Accepted);
}

void CTVRSisanProperty_WarimashiTokubetsuNyuuryoku::keyPressEvent(QKeyEvent *e)
{
    if (!isEnter(e)) {
        CMDialog::keyPressEvent(e);
        return;
    }
    e->accept();
    QWidget *f = focusWidget();
    QWidget *next = m_pWarimashi;
    if (f == m_pWarimashi || f == m_pTokubetsu)
        next = m_pArticle;
    else if (f == m_pArticle)
        next = m_pParagraph;
    else if (f == m_pParagraph)
        next = m_pRate;
    else if (f == m_pRate)
        next = m_pLimit;
    else if (f == m_pLimit)
        next = Control(kIdOk);
    else if (f == Control(kIdOk))
        next = Control(kIdCancel);
    next->setFocus();
}

// ---- 656 未償却残高入力 ----

CTVRSouzokuInputDlg::CTVRSouzokuInputDlg(QWidget *parent) : CMDialog(parent)
{
    setObjectName(QString::number(kId));
    setWindowTitle(QStringLiteral("未償却残高入力"));
    SetTemplateSize(209, 120, kSubTemplatePoints);
    Place(subLabel("相続等による取得の場合未償却残高を入力します", Qt::AlignCenter), 0, 8, 12, 193, 10);
    Place(subLabel("期首帳簿価額"), 0, 20, 37, 84, 10);
    m_pKisyuBoka = Place(edit(EF_AMOUNT, 12, 0), kIdKisyuBoka, 108, 36, 80, 12);
    Place(subLabel("定率法改定取得価額"), kIdKaiteiLabel, 20, 57, 84, 10);
    m_pKaitei = Place(edit(EF_AMOUNT, 12, 0), kIdKaitei, 108, 56, 80, 12);
    auto *ok = Place(new QPushButton(QStringLiteral("OK")), 1, 48, 94, 52, 16);
    auto *cancel = Place(new QPushButton(QStringLiteral("キャンセル")), 2, 108, 94, 52, 16);
    // This dialog does not override keyPressEvent(), so Enter in a field reaches the default
    // button and confirms.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CTVRSouzokuInputDlg::OnConfirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CTVRSouzokuInputDlg::OnInitDialog()
{
    m_bInitDone = true;
    // Fixed notation keeps large amounts free of an exponent: 1234.5 is passed as 1234.50000.
    m_pKisyuBoka->SetValue(QString::asprintf("%.5f", m_dKisyuBoka), false);
    m_pKaitei->SetValue(QString::asprintf("%.5f", m_dKaiteiSyutokuKagaku), false);
    // The field and its caption are greyed out together but stay on screen with the loaded value.
    if (!m_bKaiteiInput) {
        m_pKaitei->setEnabled(false);
        Control(kIdKaiteiLabel)->setEnabled(false);
    }
}

int CTVRSouzokuInputDlg::exec()
{
    if (!m_bInitDone)
        OnInitDialog();
    return CMDialog::exec();
}

void CTVRSouzokuInputDlg::OnConfirm()
{
    // Both amounts are taken over without a range check; the second is read back even when its
    // field is disabled.
    m_dKisyuBoka = m_pKisyuBoka->GetDouble();
    m_dKaiteiSyutokuKagaku = m_pKaitei->GetDouble();
    done(QDialog::Accepted);
}
