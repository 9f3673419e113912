// SPDX-License-Identifier: GPL-3.0-or-later
#include "mynumber/MyNumberPasswordDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "framework/StringTable.h"
#include "mynumber/LogData2.h"
#include "mynumber/MyNumberData.h"
#include "platform/prompt/MessageBox.h"

// Prompts for the display password and carries out the steps built on it: checking an entry
// against the store, and saving a new one. The mode picks the texts shown and decides how OnOK
// treats an empty entry. Ask runs the dialog and hands the text to CheckDisplayPassword or
// RegisterDisplayPassword, which compare it or pass it on to SaveDisplayPassword. That function
// changes the store first and puts the last saved password back when the save fails.
CMyNumberPasswordDialog::CMyNumberPasswordDialog(int mode, QWidget *parent)
    : QDialog(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("659"));
    QString caption, message, label = QStringLiteral("パスワード");
    switch (mode) {
    case 0:
        caption = QStringLiteral("表示パスワードの設定");
        message = QStringLiteral("個人番号にアクセスするパスワードを登録します");
        break;
    case 1:
        caption = QStringLiteral("表示パスワードの変更");
        label = QStringLiteral("現在のパスワード");
        break;
    case 2:
        caption = QStringLiteral("表示パスワードの変更");
        label = QStringLiteral("新しいパスワード");
        break;
    // Takes -1 and also every value other than 0, 1 and 2.
    default:
        caption = QStringLiteral("表示パスワードを入力してください");
        message = QStringLiteral("個人番号にアクセスします");
        break;
    }
    setWindowTitle(caption);
    m_message = new QLabel(message, this);
    m_message->setObjectName(QStringLiteral("2905"));
    m_label = new QLabel(label, this);
    m_label->setObjectName(QStringLiteral("2894"));
    m_label->setAlignment(Qt::AlignCenter);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("9255"));
    m_edit->setEchoMode(QLineEdit::Password);
    m_edit->setMaxLength(16);
    // 42 is the character code of the asterisk, which replaces the style's own mask character.
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("2"));
    // Goes to OnOK rather than straight to accept, so that the empty-text rules run before the
    // dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &CMyNumberPasswordDialog::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *grid = new QGridLayout(this);
    grid->addWidget(m_message, 0, 0, 1, 2);
    grid->addWidget(m_label, 1, 0);
    grid->addWidget(m_edit, 1, 1);
    grid->addWidget(buttons, 2, 0, 1, 2, Qt::AlignCenter);
    setMinimumWidth(360);
}

// Covers the Cancel path too, where Ask returns without calling Wipe. The field still exists here,
// since child widgets are deleted only later, in the base class destructor.
CMyNumberPasswordDialog::~CMyNumberPasswordDialog()
{
    Wipe();
}

// On Cancel the caller's string is left as it was. The text has to be read before Wipe, which
// empties the field.
bool CMyNumberPasswordDialog::Ask(int mode, QWidget *parent, QString *entered)
{
    CMyNumberPasswordDialog dlg(mode, parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    *entered = dlg.password();
    dlg.Wipe();
    return true;
}

// Returning without accept keeps the prompt open. In modes 1 and -1 an empty text is accepted like
// any other, and the caller's comparison decides.
void CMyNumberPasswordDialog::OnOK()
{
    if (m_edit->text().isEmpty()) {
        if (m_mode == 0) {
            MyNumberMessage(QStringLiteral("パスワードが入力されていません"), MB_ICONWARNING);
            m_edit->setFocus();
            return;
        }
        // An empty new password deletes the password: only when confirmed.
        if (m_mode == 2 && TvrMessageBox(QStringLiteral("パスワードを削除してもよろしいですか？"), LoadString(128),
                                         MB_YESNO | MB_ICONQUESTION) != IDYES) {
            m_edit->setFocus();
            return;
        }
    }
    accept();
}

QString CMyNumberPasswordDialog::password() const
{
    return m_edit->text();
}

// Puts in as many spaces as there were characters, then empties the field. Calling it again on an
// empty field is harmless, as happens when the destructor follows Ask.
void CMyNumberPasswordDialog::Wipe()
{
    m_edit->setText(QString(m_edit->text().size(), QLatin1Char(' ')));
    m_edit->clear();
}

void MyNumberMessage(const QString &text, unsigned icon)
{
    TvrMessageBox(text, LoadString(128), MB_OK | icon);
}

bool SaveDisplayPassword(CMyNumberData &store, QString *password)
{
    // The save takes only the store, so the new password must be in it beforehand. The fill below
    // leaves the store's text intact, because QString detaches from shared data before writing.
    store.m_strPassword = *password;
    password->fill(QChar(0));
    if (!SaveMyNumberPassword(&store)) {
        store.m_strPassword = store.m_strSavedPassword;
        MyNumberMessage(store.m_strLastError, MB_ICONERROR);
        return false;
    }
    // The password is already saved at this point, so a missing log entry only warns and the
    // result stays true.
    if (store.m_bLogFailed)
        MyNumberMessage(LogWriteFailedMessage(), MB_ICONWARNING);
    return true;
}

bool CheckDisplayPassword(int mode, QWidget *parent, const CMyNumberData &store)
{
    QString entered;
    if (!CMyNumberPasswordDialog::Ask(mode, parent, &entered))
        return false;
    const bool same = MyNumberPasswordEquals(entered, store.m_strPassword);
    // Blanked only after the comparison, whose result is kept in same, and before the message box
    // holds up the function.
    entered.fill(QChar(0));
    if (!same)
        MyNumberMessage(QStringLiteral("パスワードが違います"), MB_ICONWARNING);
    return same;
}

bool RegisterDisplayPassword(QWidget *parent, CMyNumberData &store)
{
    QString entered;
    // Cancel stops before the save, and a failed save has already shown its reason, so neither
    // needs a message here. Mode 0 refuses an empty text, so this path can't delete the password.
    if (!CMyNumberPasswordDialog::Ask(0, parent, &entered) || !SaveDisplayPassword(store, &entered))
        return false;
    MyNumberMessage(QStringLiteral("パスワードを登録しました"), MB_ICONINFORMATION);
    return true;
}
