// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/WaitDialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScreen>

#include "controls/UiScale.h"

namespace
{
// Dialog units of the window's layout (4 × 8 per character cell).
QRect dlu(int x, int y, int w, int h, const QFontMetrics &fm)
{
    // Multiplying before dividing keeps the loss to less than one pixel per value: with a 7 pixel
    // average character, 187 units give 187 × 7 / 4 = 327, where dividing 7 by 4 first would leave
    // only 187.
    const int cx = fm.averageCharWidth();
    const int cy = fm.height();
    return QRect(x * cx / 4, y * cy / 8, w * cx / 4, h * cy / 8);
}
} // namespace

struct CWaitDialog::Private {
    QLabel *message = nullptr;
    QLabel *pleaseWait = nullptr;
    QProgressBar *progress = nullptr;
};

CWaitDialog::CWaitDialog(QWidget *parent) : QDialog(parent), d(std::make_unique<Private>())
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Object names hold the control numbers in decimal, which is how SetDlgItemText finds a label.
    setObjectName(QStringLiteral("312"));
    setFont(ScaledControlFont(13));
    const QFontMetrics fm(font());
    resize(dlu(0, 0, 187, 94, fm).size());

    d->message = new QLabel(this);
    d->message->setObjectName(QStringLiteral("3434"));
    d->message->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    d->message->setWordWrap(true);
    d->message->setGeometry(dlu(16, 21, 155, 19, fm));

    d->pleaseWait = new QLabel(QStringLiteral("しばらくお待ちください。"), this);
    d->pleaseWait->setObjectName(QStringLiteral("2905"));
    d->pleaseWait->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Eight units are exactly one text line; the bottom edge alone moves down by half a line more.
    d->pleaseWait->setGeometry(dlu(24, 60, 138, 8, fm).adjusted(0, 0, 0, fm.height() / 2));

    d->progress = new QProgressBar(this);
    d->progress->setObjectName(QStringLiteral("516"));
    // Starts on the same row (y 60) as the label above, so it stays hidden until a caller shows it
    // through Progress(), and then lies over that label.
    d->progress->setGeometry(dlu(30, 60, 132, 14, fm));
    d->progress->setTextVisible(false);
    d->progress->hide();

    // Needs the final size, so it follows resize(). Without a parent the primary screen is used;
    // with no screen at all the window is not moved.
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

CWaitDialog::~CWaitDialog() = default;

// Matches the number against the object names of labels only: 3434 and 2905 work, while the
// progress bar's 516 or an unknown number changes nothing.
void CWaitDialog::SetDlgItemText(int id, const QString &text)
{
    if (QLabel *label = findChild<QLabel *>(QString::number(id)))
        label->setText(text);
}

QLabel *CWaitDialog::Message() const
{
    return d->message;
}

QProgressBar *CWaitDialog::Progress() const
{
    return d->progress;
}

// A frameless window is a plain rectangle, so the rounded corners come from a mask, which has to
// be rebuilt for each new size.
void CWaitDialog::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, width(), height()), 10, 10);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void CWaitDialog::paintEvent(QPaintEvent *e)
{
    QDialog::paintEvent(e);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette().color(QPalette::WindowText), 1));
    // The half-pixel offset centres the one-pixel pen on whole pixels, and the reduced size keeps
    // the right and bottom lines inside the mask.
    p.drawRoundedRect(QRectF(0.5, 0.5, width() - 3, height() - 3), 10, 10);
}
