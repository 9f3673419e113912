// SPDX-License-Identifier: GPL-3.0-or-later
#include "assetdialog/TVRSisanPropertyJobaikyakuDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "assets/BaseSettingData.h"
#include "controls/DateCtrl.h"
#include "controls/TVREditEx.h"
#include "framework/DialogUnits.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "session/DateHelpers.h"

namespace {

// Edits the disposal of one asset, in whole or in part, through the inherited exchange fields. The
// constructor lays out the controls; OnInitDialog() loads the fields into them, applyWholeOrPart()
// fills the reason list and applyReasonLayout() shows the rows that the chosen reason needs.
// OnConfirm() gathers the state of the controls, passes it to CheckJobaikyaku() and stores the
// results when no message comes back. The caller has to set the fields before exec(), which loads
// them at most once.
constexpr int kTemplatePoints = 8;

QLabel *label(const char *text)
{
    return new QLabel(QString::fromUtf8(text));
}

} // namespace

CTVRSisanProperty_JobaikyakuDlg::CTVRSisanProperty_JobaikyakuDlg(QWidget *parent) : CMDialog(parent)
{
    setObjectName(QString::number(kId));
    setWindowTitle(QStringLiteral("除売却"));
    SetTemplateSize(260, 161, kTemplatePoints);

    Place(label("除売却資産コード"), 7118, 4, 6, 84, 10);
    Place(new QLabel, 7050, 92, 6, 164, 10);
    Place(label("除売却資産名"), 7119, 4, 22, 84, 10);
    Place(new QLabel, 7051, 92, 22, 164, 10);
    Place(label("除売却"), 7120, 4, 38, 84, 10);
    m_pZenbu = Place(new QRadioButton(QStringLiteral("全部")), kIdZenbu, 92, 36, 40, 12);
    m_pIchibu = Place(new QRadioButton(QStringLiteral("一部")), kIdIchibu, 176, 36, 40, 12);
    Place(label("減少理由"), 7121, 4, 54, 84, 10);
    m_pReason = Place(new QComboBox, kIdReason, 92, 52, 164, 12);
    Place(label("減少年月日"), 7122, 4, 70, 84, 10);
    // This hidden widget reserves the date row in the template layout; its geometry is read below
    // as the position for the date control.
    auto *placeholder = Place(new QWidget, 7049, 92, 68, 164, 12);
    placeholder->hide();
    Place(label("数量"), 7123, 4, 86, 84, 10);
    m_pQuantity = Place(new CTVREditEx, kIdQuantity, 92, 84, 80, 12);
    // Both labels occupy the same spot. applyReasonLayout() shows the first for reason 2, the
    // second for reason 4 and neither for other reasons.
    m_pSaleLabel = Place(new QLabel, kIdSaleLabel, 4, 102, 84, 10);
    m_pDisposalLabel = Place(new QLabel, kIdDisposalLabel, 4, 102, 84, 10);
    m_pAmount = Place(new CTVREditEx, kIdAmount, 92, 100, 80, 12);
    m_pCalcLabel = Place(label("減少資産償却費計算"), kIdCalcLabel, 4, 118, 84, 10);
    m_pSuru = Place(new QRadioButton(QStringLiteral("する")), kIdSuru, 92, 116, 40, 12);
    m_pShinai = Place(new QRadioButton(QStringLiteral("しない")), kIdShinai, 176, 116, 40, 12);
    auto *line = Place(new QFrame, 7124, 4, 136, 252, 1);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto *ok = Place(new QPushButton(QStringLiteral("OK")), kIdOk, 52, 140, 52, 16);
    auto *cancel = Place(new QPushButton(QStringLiteral("キャンセル")), kIdCancel, 156, 140, 52, 16);
    // Push buttons in a QDialog react to Enter by default. With this off, a focused button leaves
    // the key to keyPressEvent(), which swallows it.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);

    // Each pair of radio buttons is a group of its own.
    auto *whole = new QButtonGroup(this);
    // Radio buttons under one parent exclude each other by default, so without the groups checking
    // する would clear 全部.
    whole->addButton(m_pZenbu);
    whole->addButton(m_pIchibu);
    auto *calc = new QButtonGroup(this);
    calc->addButton(m_pSuru);
    calc->addButton(m_pShinai);

    m_pDate = new CDateCtrl;
    const QRect at = placeholder->geometry();
    m_pDate->Create(this, kIdDate, palette().color(QPalette::Button), at.x(), at.y());

    // clicked follows a user action, not setChecked(), so loading the dialog does not run these
    // handlers. Going back to 全部 restores the full quantity before applyWholeOrPart(false) locks
    // the field.
    connect(m_pZenbu, &QRadioButton::clicked, this, [this] {
        m_nSuuryou = m_nZentaiSuuryou;
        m_pQuantity->SetInt(m_nSuuryou);
        applyWholeOrPart(false);
    });
    connect(m_pIchibu, &QRadioButton::clicked, this, [this] { applyWholeOrPart(true); });
    connect(m_pReason, &QComboBox::currentIndexChanged, this, [this] { applyReasonLayout(); });
    connect(ok, &QPushButton::clicked, this, &CTVRSisanProperty_JobaikyakuDlg::OnConfirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

CTVRSisanProperty_JobaikyakuDlg::~CTVRSisanProperty_JobaikyakuDlg() = default;

void CTVRSisanProperty_JobaikyakuDlg::OnInitDialog()
{
    m_bInitDone = true;
    const bool taxExcluded = AppData().kihonSettei().Ikkatsusyoukyaku != 0;
    m_pSaleLabel->setText(taxExcluded ? QStringLiteral("売却金額(税抜)") : QStringLiteral("売却金額(税込)"));
    m_pDisposalLabel->setText(taxExcluded ? QStringLiteral("処分可能見込額(税抜)")
                                          : QStringLiteral("処分可能見込額(税込)"));
    m_pQuantity->SetFormat(EF_NUMBER, 5, 0);
    m_pAmount->SetFormat(EF_AMOUNT, 12, 0);
    // The quantity starts at the full count even when a partial disposal is loaded.
    m_nSuuryou = m_nZentaiSuuryou;
    if (m_bIkkatsu) {
        m_nSyoukyakuKeisan = 0;
        m_pShinai->setEnabled(false);
    }
    const QDate today = QDate::currentDate();
    // The date is passed as one number: 5 March 2024 becomes 20240000 + 300 + 5 = 20240305.
    m_pDate->SetDate(today.year() * 10000 + today.month() * 100 + today.day());
    // The date control was created after the buttons, and Qt's default tab order follows creation,
    // so it would otherwise come last.
    setTabOrder(m_pReason, m_pDate);
    findChild<QLabel *>(QStringLiteral("7050"))->setText(m_strSisanCode);
    findChild<QLabel *>(QStringLiteral("7051"))->setText(m_strSisanName);
    m_pQuantity->SetInt(m_nSuuryou);
    m_pAmount->SetDouble(m_dKingaku);
    // Has to precede the findData() call below, since it is what puts the reasons into the list.
    applyWholeOrPart(m_bIchibu != 0);
    (m_nSyoukyakuKeisan == 0 ? m_pSuru : m_pShinai)->setChecked(true);
    {
        // Signals are held while the stored reason is selected. The direct applyReasonLayout()
        // call that follows sets the rows even if the index did not change and no signal would
        // have come.
        const QSignalBlocker block(m_pReason);
        m_pReason->setCurrentIndex(m_pReason->findData(m_nGenshouRiyuu));
    }
    applyReasonLayout();
    m_bFirstShow = true;
    if (m_bYuushiZumi) {
        m_pCalcLabel->hide();
        m_pSuru->hide();
        m_pShinai->hide();
    }
}

int CTVRSisanProperty_JobaikyakuDlg::exec()
{
    // A caller may run OnInitDialog() itself and adjust controls before exec(); the flag keeps
    // that from being overwritten.
    if (!m_bInitDone)
        OnInitDialog();
    return CMDialog::exec();
}

void CTVRSisanProperty_JobaikyakuDlg::showEvent(QShowEvent *e)
{
    CMDialog::showEvent(e);
    // Focus is set on the first show after loading, so a later show event does not pull it away
    // from the field in use.
    if (!m_bFirstShow)
        return;
    m_bFirstShow = false;
    (m_pZenbu->isChecked() ? m_pZenbu : m_pIchibu)->setFocus();
}

void CTVRSisanProperty_JobaikyakuDlg::keyPressEvent(QKeyEvent *e)
{
    // Enter in a field or on a radio button does nothing; Escape cancels.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    CMDialog::keyPressEvent(e);
}

int CTVRSisanProperty_JobaikyakuDlg::selectedReason() const
{
    // With no row selected, currentData() is empty and would convert to 0; -1 keeps that apart
    // from a row whose value is 0.
    return m_pReason->currentIndex() < 0 ? -1 : m_pReason->currentData().toInt();
}

void CTVRSisanProperty_JobaikyakuDlg::applyWholeOrPart(bool ichibu)
{
    const int remembered = std::max(selectedReason(), 0);
    // An exclusive group refuses to uncheck its checked button, so the call with true does the
    // switching and clears the other button.
    m_pZenbu->setChecked(!ichibu);
    m_pIchibu->setChecked(ichibu);
    m_pQuantity->setEnabled(ichibu);
    // Without the blocker, clear() and the first addItem() would run applyReasonLayout() for
    // selections that exist only while the list is rebuilt.
    const QSignalBlocker block(m_pReason);
    m_pReason->clear();
    for (int reason : JobaikyakuReasons(ichibu, m_bIkkatsu, m_bYuushiZumi))
        m_pReason->addItem(GetJobaikyakuKindName(unsigned(reason)), reason);
    // findData() gives -1 when the new list lacks the remembered reason, which leaves the combo
    // box without a selection.
    m_pReason->setCurrentIndex(m_pReason->findData(remembered));
}

void CTVRSisanProperty_JobaikyakuDlg::applyReasonLayout()
{
    // Reason 2 shows the sale label with the amount, reason 4 the disposal label with the amount;
    // reason 1 shows no amount, but still the calculation row unless m_bYuushiZumi is set.
    const int reason = selectedReason();
    const bool calcRow = reason > 0 && !m_bYuushiZumi;
    m_pCalcLabel->setHidden(!calcRow);
    m_pSuru->setHidden(!calcRow);
    m_pShinai->setHidden(!calcRow);
    m_pSaleLabel->setHidden(reason != 2);
    m_pDisposalLabel->setHidden(reason != 4);
    m_pAmount->setHidden(reason != 2 && reason != 4);
    m_pIchibu->setEnabled(true);
}

void CTVRSisanProperty_JobaikyakuDlg::OnConfirm()
{
    const CompanyInfo &info = AppData().m_companyInfo;
    JobaikyakuInputs in;
    in.reason = selectedReason();
    // -1 marks an invalid date for CheckJobaikyaku().
    in.date = m_pDate->IsValid() ? m_pDate->GetDate() : -1;
    in.syutokuDate = m_nSyutokuDate;
    in.fiscalStart = info.periodStart;
    in.fiscalEnd = info.periodEnd;
    in.quantityEnabled = m_pQuantity->isEnabled();
    in.quantityText = m_pQuantity->text();
    in.zentaiSuuryou = m_nZentaiSuuryou;
    // isHidden() reads the button's own flag, whereas isVisible() would also be false whenever the
    // dialog itself is not on screen.
    in.calcRowVisible = !m_pSuru->isHidden();
    in.suruChecked = m_pSuru->isChecked();
    in.shinaiChecked = m_pShinai->isChecked();
    in.amountText = m_pAmount->text();
    const QString message = CheckJobaikyaku(in);
    // A message keeps the dialog open and returns before the stores below, so the user can correct
    // the input.
    if (!message.isEmpty()) {
        TvrMessageBox(message, QString(), MB_OK);
        return;
    }
    m_nGenshouRiyuu = in.reason;
    m_nSuuryou = int(m_pQuantity->GetDouble());
    m_dKingaku = m_pAmount->GetDouble();
    m_bIchibu = m_pZenbu->isChecked() ? 0 : 1;
    m_nSyoukyakuKeisan = m_pSuru->isChecked() ? 1 : 0;
    m_nGenshouDate = in.date;
    // A partial disposal that takes everything counts as whole: with 5 units held, typing 5 under
    // 一部 stores m_bIchibu as 0, while typing 3 leaves it at 1.
    if (m_nSuuryou >= m_nZentaiSuuryou)
        m_bIchibu = 0;
    done(QDialog::Accepted);
}
