// SPDX-License-Identifier: GPL-3.0-or-later
#include "assetdialog/SisanAmountCell.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include "controls/EditFormat.h"
#include "controls/TVREditEx.h"

// Pairs an edit widget for the main amount with a second amount that is only text, painted by Draw
// on the parent. Create has to run first; until then there is no edit and the other methods skip
// it. Move places the edit from rect and twoRows, while SetText and Enable ask the parent to
// repaint rect.
CSisanAmountCell::~CSisanAmountCell()
{
    delete m_edit;
}

bool CSisanAmountCell::Create(QWidget *parent, int id, const QFont &font, int x, int y, int w, int h)
{
    m_parent = parent;
    // The two-point QRect includes both corners, hence the -1: x 10 and w 100 give right 109 and
    // width 100.
    rect = QRect(QPoint(x, y), QPoint(x + w - 1, y + h - 1));
    shown = false;
    twoRows = false;
    delete m_edit;
    m_edit = new CTVREditEx(parent, EF_AMOUNT, 12, 0);
    m_edit->setObjectName(QString::number(id));
    m_edit->setFrame(false);
    m_edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (m_edit->font() != font) // the parent's font is inherited as it is
        m_edit->setFont(font);
    m_edit->ApplyChar(EDIT_KEY_DELETE);
    m_edit->SetBackColor(Qt::white, true);
    m_edit->hide();
    Move(rect);
    return true;
}

void CSisanAmountCell::Move(const QRect &r)
{
    rect = r;
    if (!m_edit)
        return;
    // bottom is one past the last row. With top 20 and height 40, two rows put the edit at 41, 18
    // high; one row puts it at 21, 38 high. A change of twoRows takes effect at the next Move.
    const int bottom = r.top() + r.height();
    const int y = twoRows ? r.top() + r.height() / 2 : r.top();
    m_edit->setGeometry(r.left() + 1, y + 1, std::max(1, r.width() - 3), std::max(1, bottom - y - 2));
}

QString CSisanAmountCell::GetText() const
{
    return m_edit ? m_edit->GetValue().remove(QLatin1Char(',')) : QString();
}

double CSisanAmountCell::GetValue() const
{
    QString t = text;
    t.remove(QLatin1Char(','));
    return t.trimmed().toDouble();
}

void CSisanAmountCell::SetText(const QString &second)
{
    text = second;
    if (m_parent)
        m_parent->update(rect);
}

void CSisanAmountCell::SetAmount(double v)
{
    // Format 'f' keeps large amounts out of exponent notation.
    if (m_edit)
        m_edit->SetText(QString::number(v, 'f', 0));
}

void CSisanAmountCell::Show(bool show)
{
    if (m_edit)
        m_edit->setVisible(show);
    shown = show;
}

void CSisanAmountCell::Enable(bool enable, bool repaint)
{
    if (m_edit)
        m_edit->setEnabled(enable);
    enabled = enable;
    if (repaint && m_parent)
        m_parent->update(rect);
}

void CSisanAmountCell::Draw(QPainter &p) const
{
    if (!shown)
        return;
    const bool grey = text.isEmpty() || text == QLatin1String("0");
    p.fillRect(rect, grey ? QColor(0xEC, 0xE9, 0xD8) : QColor(Qt::white));
    p.setPen(Qt::black);
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so it is shrunk
    // to stay inside rect.
    p.drawRect(rect.adjusted(0, 0, -1, -1));
    const int mid = rect.top() + rect.height() / 2 - 1;
    p.drawLine(rect.left() + 3, mid, rect.right() - 3, mid);
    if (text.isEmpty())
        return;
    const QFontMetrics fm(p.font());
    const int w = fm.horizontalAdvance(text);
    const int h = fm.height();
    const int y = rect.top() + (rect.height() / 2 - h) / 2 - 1;
    p.setPen(grey ? QColor(0xAC, 0xA8, 0x99) : QColor(Qt::black));
    p.drawText(QRect(rect.right() + 1 - w - 3, y, w, h), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}
