// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FilePasswordGroupDialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include "framework/StringTable.h"
#include "platform/prompt/MessageBox.h"

// Asks for a group name and hands it back to the caller, changing no table itself. The mode
// affects the window title alone. A caller that edits sets the old name before running the dialog,
// and reads groupName after it was accepted. OK and F12 go through accept, cancel and F11 through
// reject.
CFilePasswordGroupDialog::CFilePasswordGroupDialog(int mode, QWidget *parent) : CMDialog(parent)
{
    setWindowTitle(mode == 1 ? QStringLiteral("グループの追加") : QStringLiteral("グループの修正"));
    SetTemplateSize(150, 67);
    m_name = Place(new QLineEdit, 1313, 10, 10, 130, 13);
    m_name->setMaxLength(20);
    // The buttons are wide enough for an icon beside "キャンセル".
    Place(new QLabel(QStringLiteral("F12")), 0, 14, 30, 56, 8)->setAlignment(Qt::AlignCenter);
    Place(new QLabel(QStringLiteral("F11")), 0, 80, 30, 56, 8)->setAlignment(Qt::AlignCenter);
    auto *ok = Place(new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK")), 1, 14, 40,
                     56, 18);
    auto *cancel = Place(new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("キャンセル")),
                         2, 80, 40, 56, 18);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CFilePasswordGroupDialog::setGroupName(const QString &name)
{
    m_name->setText(name);
}

QString CFilePasswordGroupDialog::groupName() const
{
    return m_name->text();
}

// Overrides the virtual QDialog slot, so the OK button's connection arrives here as well as F12.
// An empty name keeps the dialog open with the focus back in the field; a name of spaces passes.
void CFilePasswordGroupDialog::accept()
{
    if (m_name->text().isEmpty()) {
        TvrMessageBox(QStringLiteral("グループ名を入力してください\n(10080-1)"), LoadString(128), MB_OK | MB_ICONWARNING);
        m_name->setFocus();
        return;
    }
    CMDialog::accept();
}

void CFilePasswordGroupDialog::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F12)
        return accept();
    if (e->key() == Qt::Key_F11)
        return reject();
    CMDialog::keyPressEvent(e);
}
