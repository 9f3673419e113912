// SPDX-License-Identifier: GPL-3.0-or-later
#include "cashflow/AlertDlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

// Builds the modal yes/no warning and keeps its one setting in step. The settings row is loaded
// first, so the check box handler has a stored flag to compare with. A click on the box takes
// effect at once and is independent of the answer. Yes ends the dialog as accepted and No as
// rejected, so the caller learns from the result whether to open the schedule.
CAlertDlg::CAlertDlg(QWidget *parent) : CMDialog(parent)
{
    m_settei.Load();
    setObjectName(QStringLiteral("7016"));
    setWindowTitle(QStringLiteral("警告"));
    setModal(true);
    SetTemplateSize(169, 85);
    auto *icon = Place(new QLabel, 0, 10, 10, 18, 21);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(icon->size().boundedTo(QSize(32, 32))));
    Place(new QLabel(QStringLiteral("資金不足が発生する可能性があります")), 0, 40, 10, 114, 8);
    Place(new QLabel(QStringLiteral("入出金予定表を開きますか？")), 0, 40, 25, 87, 8);
    auto *box = Place(new QCheckBox(QStringLiteral("今後はこのメッセージを表示しない")), 1175, 25, 45, 130, 10); // wider than the 116 units of the layout: the text must not be cut
    auto *yes = Place(new QPushButton(QStringLiteral("はい")), 1, 15, 65, 55, 14);
    auto *no = Place(new QPushButton(QStringLiteral("いいえ")), 2, 100, 65, 55, 14);
    yes->setDefault(true);
    yes->setFocus();
    connect(box, &QCheckBox::clicked, this, &CAlertDlg::OnDontShowAgain);
    connect(yes, &QPushButton::clicked, this, &CAlertDlg::OnYes);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    m_settei.SetOwner(nullptr);
}

CAlertDlg::~CAlertDlg() = default;

void CAlertDlg::OnDontShowAgain()
{
    const int flag = Control<QCheckBox>(1175)->isChecked() ? 0 : 1;
    // Ticked means flag 0, unticked 1. The row is written only when the flag really changes.
    if (flag == m_settei.AlertFlag())
        return;
    m_settei.AlertFlag() = flag;
    m_settei.Save();
}

void CAlertDlg::OnYes()
{
    accept();
}
