// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FilePasswordUserDialog.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include "framework/StringTable.h"
#include "platform/prompt/MessageBox.h"

// Asks for a user name and password in four situations: editing, adding, registering an
// administrator and logging in. The mode picks the title, whether the password can be shown, and
// whether a name is required. The dialog checks no password and stores nothing; the caller reads
// both fields after it was accepted.
CFilePasswordUserDialog::CFilePasswordUserDialog(Mode mode, QWidget *parent) : CMDialog(parent), m_mode(mode)
{
    // The mode is used as an index, so its values must run from 0 to 3 in the order of these
    // captions.
    static const char16_t *const kCaptions[] = {u"ユーザーの修正", u"ユーザーの追加", u"管理者の登録", u"ログイン"};
    setWindowTitle(QString::fromUtf16(kCaptions[mode]));
    SetTemplateSize(170, 103);
    Place(new QLabel(QStringLiteral("ﾕｰｻﾞｰ名：")), 0, 10, 12, 45, 10);
    m_name = Place(new QLineEdit, 1317, 58, 10, 100, 13);
    m_name->setMaxLength(20);
    Place(new QLabel(QStringLiteral("ﾊﾟｽﾜｰﾄﾞ：")), 0, 10, 32, 45, 10);
    m_password = Place(new QLineEdit, 1315, 58, 30, 100, 13);
    m_password->setMaxLength(15);
    m_password->setEchoMode(QLineEdit::Password);
    m_show = Place(new QCheckBox(QStringLiteral("パスワードを表示する")), 1175, 58, 48, 100, 10);
    // Switches the display alone; the text in the field stays as typed.
    connect(m_show, &QCheckBox::toggled, this, [this](bool on) {
        m_password->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
    });
    // The password being typed may be shown by its own typist, but never
    // at a login or an administrator registration.
    m_show->setVisible(mode == ModeEdit || mode == ModeAdd);
    // The buttons are wide enough for an icon beside "キャンセル".
    Place(new QLabel(QStringLiteral("F12")), 0, 22, 66, 56, 8)->setAlignment(Qt::AlignCenter);
    Place(new QLabel(QStringLiteral("F11")), 0, 92, 66, 56, 8)->setAlignment(Qt::AlignCenter);
    auto *ok = Place(new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK")), 1, 22,
                     76, 56, 18);
    auto *cancel = Place(new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("キャンセル")),
                         2, 92, 76, 56, 18);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_name->setFocus();
}

void CFilePasswordUserDialog::setUserName(const QString &name)
{
    m_name->setText(name);
}

QString CFilePasswordUserDialog::userName() const
{
    return m_name->text();
}

// Returns the text as typed, not hashed. It may be empty in every mode, and the rights dialog
// takes an empty one in an edit as no change.
QString CFilePasswordUserDialog::password() const
{
    return m_password->text();
}

void CFilePasswordUserDialog::accept()
{
    // A login may pass with an empty name, leaving the answer to the caller. The other modes stay
    // open until a name is entered.
    if (m_mode != ModeLogin && m_name->text().isEmpty()) {
        TvrMessageBox(QStringLiteral("ユーザー名を入力してください\n(10080-2)"), LoadString(128), MB_OK | MB_ICONWARNING);
        m_name->setFocus();
        return;
    }
    CMDialog::accept();
}

void CFilePasswordUserDialog::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F12) {
        accept();
        return;
    }
    if (e->key() == Qt::Key_F11) {
        reject();
        return;
    }
    CMDialog::keyPressEvent(e);
}
