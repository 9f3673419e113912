// SPDX-License-Identifier: GPL-3.0-or-later
#include "accountscreens/TAPrintingDlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

// Shows the progress of a print job and drives the job from a repeating timer. Showing the dialog
// starts the timer, and each tick calls the page callback once; a true return closes the dialog.
// The button, Esc and a finished job all leave through done() with Accepted, so the result code
// does not tell a cancelled job from a completed one.
CTAPrintingDlg::CTAPrintingDlg(QWidget *parent) : CMDialog(parent), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("611"));
    setWindowTitle(QStringLiteral("印刷中"));
    SetTemplateSize(186, 94);
    const char16_t *const labels[] = {u"ドキュメント :", u"ページ :", u"プリンタ :", u"ポート :"};
    const int ids[] = {2870, 2875, 2876, 2877};
    for (int i = 0; i < 4; ++i) {
        Place(new QLabel(QString::fromUtf16(labels[i]), this), 0, 10, 10 + 14 * i, 50, 10);
        auto *value = Place(new QLabel(this), ids[i], 62, 10 + 14 * i, 118, 10);
        // Document and printer names come from outside, so a name holding something like <b> must
        // show as typed and not as markup.
        value->setTextFormat(Qt::PlainText);
    }
    // Kept as a member because the page line changes during the job; SetTexts looks up the other
    // three values when it needs them.
    m_page = Control<QLabel>(2875);
    auto *cancel = Place(new QPushButton(QStringLiteral("キャンセル"), this), 2, 68, 70, 50, 16);
    cancel->setAutoDefault(false);
    // キャンセル ends the job at once; the pages printed so far stand.
    connect(cancel, &QPushButton::clicked, this, [this] { done(Accepted); });
    m_timer->setInterval(50);
    connect(m_timer, &QTimer::timeout, this, &CTAPrintingDlg::OnTimer);
}

CTAPrintingDlg::~CTAPrintingDlg() = default;

void CTAPrintingDlg::SetTexts(const QString &caption, const QString &document, const QString &printer,
                              const QString &port)
{
    setWindowTitle(caption);
    Control<QLabel>(2870)->setText(document);
    Control<QLabel>(2876)->setText(printer);
    Control<QLabel>(2877)->setText(port);
}

void CTAPrintingDlg::SetPageText(const QString &text)
{
    m_page->setText(text);
}

void CTAPrintingDlg::OnTimer()
{
    // Without a callback the first tick ends the dialog, since nothing could report the end of the
    // job.
    if (!m_callback || m_callback())
        done(Accepted);
}

void CTAPrintingDlg::done(int result)
{
    // Stopped before the base class ends the dialog, so that no later tick asks for another page.
    m_timer->stop();
    CMDialog::done(result);
}

void CTAPrintingDlg::showEvent(QShowEvent *e)
{
    CMDialog::showEvent(e);
    m_timer->start();
}

void CTAPrintingDlg::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        done(Accepted);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return;
    default:
        CMDialog::keyPressEvent(e);
    }
}
