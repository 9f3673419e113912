// SPDX-License-Identifier: GPL-3.0-or-later
#include "accountscreens/KanjouNewDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "controls/EditEx.h"

// Edits one group's name, total display, plus side and net display in a frameless popup. The
// caller fills the public members before the first show; showEvent pushes them into the controls
// and places the window, and after OK the caller reads them back. UpdateData is the one bridge
// between members and controls, and the handlers call it first so that they decide on what is
// typed now. Leaving the name edit, or pressing OK, may copy the name into an empty total name.
CKanjouNewDialog::CKanjouNewDialog(QWidget *parent) : CMDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    SetTemplateSize(150, 118);
    Place(new QLabel(QStringLiteral("名称")), 0, 7, 6, 60, 8);
    m_pName = Place(new CEditEx, 1562, 7, 16, 136, 13);
    m_pShowTotal = Place(new QCheckBox(QStringLiteral("試算表に合計金額の表示をする")), 1383, 7, 34, 138, 10);
    Place(new QLabel(QStringLiteral("試算表表示名：")), 0, 7, 47, 80, 8);
    m_pTotalName = Place(new CEditEx, 1563, 7, 57, 136, 13);
    m_pDebit = Place(new QRadioButton(QStringLiteral("借方をプラス表示")), 3008, 7, 75, 70, 10);
    m_pCredit = Place(new QRadioButton(QStringLiteral("貸方をプラス表示")), 3009, 76, 75, 70, 10);
    auto *sides = new QButtonGroup(this);
    // The button ids equal the values of m_nPlusSide, 0 for debit and 1 for credit, but UpdateData
    // reads the credit button itself rather than the group.
    sides->addButton(m_pDebit, 0);
    sides->addButton(m_pCredit, 1);
    m_pNet = Place(new QCheckBox(QStringLiteral("貸借ネット表示をする")), 1384, 7, 88, 138, 10);
    auto *ok = Place(new QPushButton(QStringLiteral("OK")), 1, 38, 100, 50, 14);
    auto *cancel = Place(new QPushButton(QStringLiteral("ｷｬﾝｾﾙ")), 2, 93, 100, 50, 14);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CKanjouNewDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CKanjouNewDialog::reject);
    // clicked comes only from the user, so the setChecked in UpdateData(false) does not reach the
    // handler. That is why showEvent sets the read-only state of the total name itself.
    connect(m_pShowTotal, &QCheckBox::clicked, this, &CKanjouNewDialog::OnShowTotalClicked);
    for (CEditEx *e : {m_pName, m_pTotalName}) {
        e->SetFormat(EF_KANJI, 24, 0);
        e->m_nImeMode = 1;
        e->installEventFilter(this);
    }
}

CKanjouNewDialog::~CKanjouNewDialog() = default;

void CKanjouNewDialog::UpdateData(bool fromControls)
{
    if (fromControls) {
        m_strName = m_pName->text();
        m_nPlusSide = m_pCredit->isChecked() ? 1 : 0;
        m_nShowTotal = m_pShowTotal->isChecked() ? 1 : 0;
        m_nNetDisplay = m_pNet->isChecked() ? 1 : 0;
        m_strTotalName = m_pTotalName->text();
        return;
    }
    m_pName->SetValue(m_strName, false);
    (m_nPlusSide == 1 ? m_pCredit : m_pDebit)->setChecked(true);
    m_pShowTotal->setChecked(m_nShowTotal != 0);
    m_pNet->setChecked(m_nNetDisplay != 0);
    m_pTotalName->SetValue(m_strTotalName, false);
}

// QRect::bottom() is top + height - 1, so flipped upwards the dialog's last pixel row is the
// anchor's top row. With anchor top 500, height 200 and owner bottom 700, 500 + 200 + 1 = 701
// reaches the limit and the dialog opens at y = 301, covering 301 to 500.
QPoint CKanjouNewDialog::Placement(const QRect &anchor, const QSize &size, int ownerBottom)
{
    const int bottom = anchor.top() + size.height() + 1;
    if (bottom >= ownerBottom)
        return QPoint(anchor.left(), anchor.top() - size.height() + 1);
    return anchor.topLeft();
}

void CKanjouNewDialog::showEvent(QShowEvent *e)
{
    // Runs on the first show only. A later show would otherwise overwrite what the user typed with
    // the members and move the window back to the anchor.
    if (!m_bPlaced) {
        m_bPlaced = true;
        UpdateData(false);
        const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
        // Without an owner INT_MAX means no lower limit, so the dialog stays at the anchor.
        const int ownerBottom = owner ? owner->frameGeometry().bottom() : INT_MAX;
        move(Placement(m_rcAnchor, frameGeometry().size(), ownerBottom));
        m_pName->setReadOnly(m_nNameReadOnly == 1);
        m_pTotalName->setReadOnly(m_nShowTotal == 0);
        m_pName->setFocus();
    }
    CMDialog::showEvent(e);
}

void CKanjouNewDialog::paintEvent(QPaintEvent *e)
{
    CMDialog::paintEvent(e);
    // No caption, but a frame of its own around the popup.
    QPainter p(this);
    p.setPen(palette().color(QPalette::Dark));
    // A one-pixel pen draws the right and bottom lines one pixel outside the rectangle given, so
    // it is shrunk by one to keep them inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool CKanjouNewDialog::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        // Enter moves on from an edit; on a button it keeps its meaning.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    if (e->type() == QEvent::FocusOut && watched == m_pName)
        OnNameKillFocus();
    return CMDialog::eventFilter(watched, e);
}

void CKanjouNewDialog::accept()
{
    // Must run before the dialog closes, as a click on OK need not take the focus from the name
    // edit.
    OnNameKillFocus();
    UpdateData(true);
    CMDialog::accept();
}

void CKanjouNewDialog::OnShowTotalClicked()
{
    UpdateData(true);
    m_pTotalName->setReadOnly(m_nShowTotal == 0);
}

void CKanjouNewDialog::OnNameKillFocus()
{
    UpdateData(true);
    // Tests the total name just read from its control, so a text the user entered there is not
    // replaced. An untouched name is not copied either.
    if (m_pName->IsModified() && m_strTotalName.isEmpty()) {
        m_strTotalName = m_strName;
        m_pTotalName->SetValue(m_strTotalName, true);
    }
}
