// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ColorCB.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include "controls/ColorRef.h"
#include "controls/UiScale.h"

namespace
{

// Paints a drop-down field and its rows on one shared background and turns certain keys into
// signals. FaceColor picks the colour from m_bChanged and m_nColor; paintEvent asks it for the
// closed field and ColorDelegate for each row, so the two match. PreparePopup installs that
// delegate, which is a child of the combo it points to. The key signals are queued, so their
// receivers run after keyPressEvent has returned.
class ColorDelegate : public QStyledItemDelegate
{
public:
    explicit ColorDelegate(CColorCB *combo) : QStyledItemDelegate(combo), m_combo(combo) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), std::max(1, ScaleY(14)));
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The row under the cursor is not painted in a highlight colour.
        p->fillRect(option.rect, m_combo->FaceColor());
        p->setPen(Qt::black);
        p->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    index.data(Qt::DisplayRole).toString());
        if (option.state & QStyle::State_HasFocus) {
            p->setPen(QPen(Qt::black, 1, Qt::DotLine));
            p->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
    }

private:
    CColorCB *m_combo;
};

} // namespace

CColorCB::CColorCB(QWidget *parent) : CTVRComboBox(parent) {}

void CColorCB::PreparePopup()
{
    setItemDelegate(new ColorDelegate(this));
}

QColor CColorCB::FaceColor() const
{
    // g_clrEditChanged is 0x00FFFF with blue in the high byte, so red and green are 255 and blue
    // is 0: yellow. An index other than 1 gives white unless m_bChanged is set.
    return (m_bChanged || m_nColor == 1) ? ColorFromRef(g_clrEditChanged) : QColor(Qt::white);
}

void CColorCB::SetCurrentColor(int index)
{
    if (index == m_nColor)
        return;
    m_nColor = index;
    repaint();
}

void CColorCB::keyPressEvent(QKeyEvent *e)
{
    // Delete is not consumed here: its text is not printable, so it skips the letter search and
    // still reaches the base class.
    if (e->key() == Qt::Key_Delete)
        QMetaObject::invokeMethod(
            this, [this] { emit editDelete(); }, Qt::QueuedConnection);
    const QString t = e->text();
    if (t.size() == 1 && t[0].isPrint() && !(e->modifiers() & Qt::ControlModifier)) {
        // The search starts at item 0 each time, so with Land and Lease listed, L picks Land
        // however often it is pressed.
        for (int i = 0; i < count(); ++i) {
            if (itemText(i).startsWith(t, Qt::CaseInsensitive)) {
                setCurrentIndex(i);
                QMetaObject::invokeMethod(
                    this, [this] { emit selEndOk(); }, Qt::QueuedConnection);
                e->accept();
                return;
            }
        }
    }
    CTVRComboBox::keyPressEvent(e);
}

void CColorCB::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    p.fillRect(field, FaceColor());
    p.setPen(Qt::black);
    if (currentIndex() >= 0)
        p.drawText(field.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, currentText());
}
