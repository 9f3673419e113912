// SPDX-License-Identifier: GPL-3.0-or-later
#include "mynumber/MyNumberSettingDlg.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "controls/EditEx.h"
#include "framework/StringTable.h"
#include "mynumber/MyNumberPasswordDialog.h"
#include "mynumber/MyNumberSession.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"

namespace {

// Says so when a save could not write its log entry.
void ReportLog(const CMyNumberData &store)
{
    // Runs after a save that succeeded, so the number is already in the file and a missing log
    // entry is a warning rather than a failed registration.
    if (store.m_bLogFailed)
        MyNumberMessage(LogWriteFailedMessage(), MB_ICONWARNING);
}

} // namespace

// Positions and sizes are given in dialog template units. 登録 and 閉じる share one place at (165, 55),
// so UpdateButtons() has to show exactly one of them.
CMyNumberSettingDlg::CMyNumberSettingDlg(QWidget *parent) : CMDialog(parent)
{
    setObjectName(QStringLiteral("9503"));
    setWindowTitle(QStringLiteral("マイナンバー設定"));
    SetTemplateSize(223, 74, 8);
    m_label = Place(new QLabel, 1489, 12, 18, 48, 14);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_number = Place(new CEditEx, 9255, 66, 18, 63, 14);
    m_password = Place(new QPushButton(QStringLiteral("表示パスワード設定")), 1095, 135, 19, 81, 14);
    auto *help = Place(new QPushButton(QStringLiteral("ﾍﾙﾌﾟ")), 6061, 9, 55, 50, 14);
    m_cancelWork = Place(new QPushButton(QStringLiteral("中止")), 6063, 113, 55, 50, 14);
    m_close = Place(new QPushButton(QStringLiteral("閉じる")), 6062, 165, 55, 50, 14);
    m_register = Place(new QPushButton(QStringLiteral("登録")), 6064, 165, 55, 50, 14);
    auto fkey = [this](const QString &text, int id, int x) {
        auto *l = Place(new QLabel(text), id, x, 45, 50, 9);
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    fkey(QStringLiteral("F1"), 0, 9);
    m_f11 = fkey(QStringLiteral("F11"), 3498, 113);
    fkey(QStringLiteral("F12"), 0, 165);
    // A push button in a QDialog is auto-default unless told otherwise, and Enter in the number
    // field would then press it.
    for (QPushButton *b : {m_password, help, m_cancelWork, m_close, m_register})
        b->setAutoDefault(false);

    // Latin typing, at most 13 characters.
    m_number->SetFormat(EF_TEXT, 13, 0);
    m_number->m_nImeMode = 0;
    if (soleProprietor()) {
        m_label->setText(QStringLiteral("個人番号"));
    } else {
        m_label->setText(QStringLiteral("法人番号"));
        // A corporation's number is shown without a display password, so it has no use for the
        // button.
        m_password->hide();
    }
    connect(m_register, &QPushButton::clicked, this, &CMyNumberSettingDlg::OnRegister);
    connect(m_cancelWork, &QPushButton::clicked, this, &CMyNumberSettingDlg::OnCancelWork);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_password, &QPushButton::clicked, this, &CMyNumberSettingDlg::OnPasswordButton);
    // Key presses go to the widget that has the focus, so F1, F11 and F12 have to be caught at the
    // children too. This must follow the last Place(): a control made later would not be watched.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    installEventFilter(this);
    Refresh();
}

CMyNumberSettingDlg::~CMyNumberSettingDlg()
{
    // The field may have held the number in clear.
    m_number->setText(QString(m_number->text().size(), QLatin1Char(' ')));
}

bool CMyNumberSettingDlg::soleProprietor() const
{
    return AppData().m_companyInfo.kojinFlag != 0;
}

// Gives the field one of two states: the digits, open for typing, or stars, closed.
void CMyNumberSettingDlg::showNumber()
{
    const MyNumberSessionState &s = MyNumberSession();
    const QString number = s.store.GetCompanyNumber();
    if (MyNumberVisible()) {
        m_number->SetValue(number, false);
        // MyNumberVisible() has already required a password of a sole proprietor, so in this
        // branch the field ends up enabled for both kinds of company.
        m_number->setEnabled(!soleProprietor() || !s.store.m_strPassword.isEmpty());
    } else {
        // The digits never reach the field while they may not be shown.
        m_number->SetValue(QString(number.size(), QLatin1Char('*')), false);
        // The stars must not pass for typed text. OnNumberKillFocus() skips a disabled field, so
        // m_modified stays false and 登録 stays hidden.
        m_number->setEnabled(false);
    }
}

// Typing that was not registered is dropped here, which is how 中止 undoes it. The flag is cleared
// after the stored number is back in the field, and the buttons follow the flag.
void CMyNumberSettingDlg::Refresh()
{
    showNumber();
    m_modified = false;
    UpdateButtons();
}

void CMyNumberSettingDlg::UpdateButtons()
{
    m_cancelWork->setVisible(m_modified);
    m_register->setVisible(m_modified);
    m_f11->setVisible(m_modified);
    m_close->setVisible(!m_modified);
}

void CMyNumberSettingDlg::OnNumberKillFocus()
{
    if (!m_number->isEnabled() || !MyNumberVisible())
        return;
    if (soleProprietor() && MyNumberSession().store.m_strPassword.isEmpty())
        return;
    // The text is brought into the field's value form before the comparison. Because it is
    // compared with the stored number, typing the old number back clears the flag and brings 閉じる
    // back.
    QString value = m_number->text();
    m_number->TextToValue(value);
    m_modified = value != MyNumberSession().store.GetCompanyNumber();
    UpdateButtons();
}

void CMyNumberSettingDlg::OnRegister()
{
    CMyNumberData &store = MyNumberSession().store;
    // The store takes the new number in memory first and Save() then writes it. A number it
    // refuses leaves the dialog as it is, with the typed text still there to correct.
    if (!store.SetCompanyNumber(m_number->GetValue())) {
        MyNumberMessage(QStringLiteral("%1番号が不正です").arg(soleProprietor() ? QStringLiteral("個人") : QStringLiteral("法人")),
                MB_ICONWARNING);
        return;
    }
    if (!store.Save()) {
        // The field keeps the text; the store keeps what is in the file.
        store.UndoCompanyNumber();
        MyNumberMessage(store.m_strLastError, MB_ICONERROR);
        return;
    }
    ReportLog(store);
    Refresh();
}

void CMyNumberSettingDlg::OnCancelWork()
{
    if (!m_modified)
        return;
    if (TvrMessageBox(QStringLiteral("作業を中止しますか？"), LoadString(128), MB_YESNO | MB_ICONQUESTION) == IDYES)
        Refresh();
}

void CMyNumberSettingDlg::OnPasswordButton()
{
    CMyNumberData &store = MyNumberSession().store;
    if (store.m_strPassword.isEmpty()) {
        if (!RegisterDisplayPassword(this, store))
            return;
        // The switch asks for the password again and shows the numbers.
        emit commandToFrame(35079);
    } else {
        QString entered;
        // The current password, the new one and the save follow in this order; the first that
        // returns false ends the change, and no success message appears.
        if (!CheckDisplayPassword(1, this, store) || !CMyNumberPasswordDialog::Ask(2, this, &entered) ||
            !SaveDisplayPassword(store, &entered))
            return;
        MyNumberMessage(QStringLiteral("パスワードを変更しました"), MB_ICONINFORMATION);
    }
    m_password->setText(store.m_strPassword.isEmpty() ? QStringLiteral("表示パスワード設定")
                                                      : QStringLiteral("表示パスワード変更"));
    // MyNumberVisible() depends on the password, so the field has to be filled and enabled anew
    // after it changes.
    Refresh();
}

bool CMyNumberSettingDlg::eventFilter(QObject *watched, QEvent *event)
{
    // The loss of focus is noted but not consumed: it goes on to the base class below, so the
    // field still handles it itself.
    if (watched == m_number && event->type() == QEvent::FocusOut)
        OnNumberKillFocus();
    if (event->type() != QEvent::KeyPress)
        return CMDialog::eventFilter(watched, event);
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_F1:
        return true;
    case Qt::Key_F11:
        // isHidden() reads the button's own hidden state, which UpdateButtons() sets, and not
        // whether the dialog is on the screen.
        if (!m_cancelWork->isHidden())
            OnCancelWork();
        return true;
    case Qt::Key_F12:
        // 登録 and 閉じる are not shown together, so F12 does whatever the button in that place does.
        if (!m_register->isHidden())
            OnRegister();
        else if (!m_close->isHidden())
            accept();
        return true;
    default:
        return CMDialog::eventFilter(watched, event);
    }
}
