// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/InputField.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <qdrawutil.h>

#include "controls/ColorRef.h"

bool IsSupportedFieldKind(int kind)
{
    return (kind >= 0 && kind <= 10) || (kind >= 12 && kind <= 21) || kind == 30 || kind == 31 || kind == 32;
}

int CheckStyleOfKind(int kind)
{
    switch (kind) {
    case kFieldRadio: return kCheckRadio;
    case kFieldCircle: return kCheckCircle;
    case kFieldTick: return kCheckTick;
    case kFieldStrike: return kCheckStrike;
    default: return kCheckChoice;
    }
}

namespace {
QPen MarkPen(const QColor &colour, int width, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(colour, width, style, Qt::FlatCap, Qt::MiterJoin);
    return pen;
}
} // namespace

void DrawCheckMark(QPainter *dc, int style, const QRect &r, bool set, bool screen, QWidget *styleOf)
{
    // r as the edges L, T, Rt, B of the rectangle (Rt and B outside it).
    const int L = r.left(), T = r.top(), Rt = r.left() + r.width(), B = r.top() + r.height();
    dc->save();
    dc->setBrush(Qt::NoBrush);
    dc->setRenderHint(QPainter::Antialiasing, true);
    switch (style) {
    case kCheckChoice: {
        const QRect circle(QPoint(L + 3, T + 3), QPoint(L + (B - T) - 3, B - 3));
        const QColor orange = ColorFromRef(0x0080FF);
        if (screen) {
            dc->setPen(MarkPen(orange, 2));
            dc->drawRect(QRect(L + 1, T + 1, Rt - L - 2, B - T - 2));
        }
        if (set) {
            dc->setPen(MarkPen(Qt::black, 2));
            dc->drawEllipse(circle);
        } else if (screen) {
            dc->setPen(MarkPen(orange, 1, Qt::DotLine));
            dc->drawEllipse(circle);
        }
        break;
    }
    case kCheckStrike:
        if (set) {
            const int y = T + (B - T) / 2 - 3;
            dc->setPen(MarkPen(Qt::black, 2));
            dc->drawLine(L + 2, y, Rt - 2, y);
            dc->drawLine(L + 2, y + 6, Rt - 2, y + 6);
        }
        break;
    case kCheckTick:
        if (set) {
            dc->setPen(MarkPen(Qt::black, 2));
            const QPoint pts[3] = {QPoint(L + 2, T + (B - T) / 3 * 2), QPoint(L + (Rt - L) / 5, B - 2), QPoint(Rt - 2, T + 2)};
            dc->drawPolyline(pts, 3);
        }
        break;
    case kCheckCircle:
        if (set) {
            dc->setPen(MarkPen(Qt::black, 2));
            dc->drawEllipse(QRect(QPoint(L + 2, T + 2), QPoint(Rt - 2, B - 2)));
        }
        break;
    case kCheckRadio: {
        QStyleOptionButton opt;
        opt.rect = r;
        opt.state = QStyle::State_Enabled | (set ? QStyle::State_On : QStyle::State_Off);
        QStyle *st = styleOf ? styleOf->style() : nullptr;
        if (st)
            st->drawPrimitive(QStyle::PE_IndicatorRadioButton, &opt, dc, styleOf);
        else if (set) {
            dc->setPen(MarkPen(Qt::black, 2));
            dc->drawEllipse(r.adjusted(2, 2, -2, -2));
        }
        break;
    }
    default:
        break;
    }
    dc->restore();
}

CMCheckButton::CMCheckButton(int style, QWidget *parent) : QAbstractButton(parent), m_nStyle(style)
{
    setFocusPolicy(Qt::StrongFocus);
}

void CMCheckButton::paintEvent(QPaintEvent *)
{
    QPainter dc(this);
    if (m_nStyle == kCheckCircle) {
        // The form shows through: the picture under the field, stretched.
        if (m_picture && !m_picture->isNull()) {
            const QRect src(QPoint(int(m_pageRect.left() * 0.6), int(m_pageRect.top() * 0.6)),
                            QPoint(int((m_pageRect.right() + 1) * 0.6) - 1, int((m_pageRect.bottom() + 1) * 0.6) - 1));
            dc.drawImage(rect(), *m_picture, src);
        }
    } else if (m_nStyle != kCheckRadio) {
        dc.fillRect(rect(), ColorFromRef(0xFFFF80));
    }
    DrawCheckMark(&dc, m_nStyle, rect(), m_nState != 0, true, this);
}

CButtonStatic::CButtonStatic(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void CButtonStatic::paintEvent(QPaintEvent *)
{
    QPainter dc(this);
    qDrawShadePanel(&dc, rect(), palette(), false, 1);
    qDrawShadePanel(&dc, rect().adjusted(2, 2, -2, -2), palette(), false, 1);
}

void CButtonStatic::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        emit clicked();
}

CFormTextEdit::CFormTextEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void CFormTextEdit::SetValue(const QString &value, bool changed)
{
    setPlainText(value);
    if (!changed)
        m_strBaseline = value;
}
