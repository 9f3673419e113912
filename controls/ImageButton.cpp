// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ImageButton.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace
{
// Paints a push button in layers: the style draws an empty bevel, then paintEvent adds the corner
// marker, icon, caption and focus frame. IconRect and CaptionRect work out their places from the
// current size at each call, either automatically or from set points in which -1 means centred.
// Both SetIcon overloads keep m_icon and m_bHasIcon in step, and the layout relies on that flag.
constexpr int IconSize = 16;
} // namespace

CImageButton::CImageButton(QWidget *parent) : QPushButton(parent) {}

bool CImageButton::SetIcon(unsigned iconId)
{
    // Dialogs with icon buttons open often: each picture is looked up once.
    static QHash<unsigned, QIcon> loaded;
    auto it = loaded.find(iconId);
    if (it == loaded.end()) {
        QIcon icon;
        for (const char *ext : {".svg", ".png", ".ico"}) {
            const QString path = QStringLiteral(":/icons/%1%2").arg(iconId).arg(QLatin1String(ext));
            if (QFile::exists(path)) {
                icon = QIcon(path);
                break;
            }
        }
        // An id without a picture is stored too, as a null icon, so that it is not searched for
        // again.
        it = loaded.insert(iconId, icon);
    }
    if (!it->isNull())
        return SetIcon(*it);
    m_icon = QIcon();
    m_bHasIcon = false;
    update();
    return false;
}

QPushButton *CImageButton::MakeKeyButton(QWidget *parent, const QString &text, unsigned iconId)
{
    QPushButton *button;
    if (iconId) {
        auto *image = new CImageButton(parent);
        image->SetIcon(iconId);
        button = image;
    } else {
        button = new QPushButton(parent);
    }
    button->setText(text);
    // In a QDialog a push button is auto-default unless told otherwise, and Enter would press it
    // while it has the focus.
    button->setAutoDefault(false);
    return button;
}

bool CImageButton::SetIcon(const QIcon &icon)
{
    m_icon = icon;
    m_bHasIcon = !icon.isNull();
    update();
    return m_bHasIcon;
}

QRect CImageButton::FocusRect() const
{
    const int side = std::min(width(), height());
    // Small buttons get a narrower inset to leave room for the frame: a side of 10 gives 2,
    // leaving 6.
    const int inset = side >= 16 ? 3 : side / 4;
    return rect().adjusted(inset, inset, -inset, -inset);
}

QRect CImageButton::IconRect() const
{
    if (!m_bHasIcon)
        return QRect();
    int x = 0;
    int y = 0;
    if (m_bAutoLayout) {
        x = text().isEmpty() ? (width() - IconSize) / 2 : m_nIconMargin;
        y = (height() - IconSize) / 2;
    } else {
        x = m_ptIcon.x() == -1 ? (width() - IconSize) / 2 : m_ptIcon.x();
        y = m_ptIcon.y() == -1 ? (height() - IconSize) / 2 : m_ptIcon.y();
    }
    return QRect(x, y, IconSize, IconSize);
}

QRect CImageButton::CaptionRect() const
{
    const QFontMetrics fm = fontMetrics();
    QString shown = text();
    shown.remove(u'&');
    const int w = fm.horizontalAdvance(shown);
    const int h = fm.height();
    int x = 0;
    int y = (height() - h) / 2 - 1;
    if (m_bAutoLayout && m_bHasIcon) {
        const int used = m_nIconMargin + IconSize + m_nCaptionMargin;
        // Centres the caption in the space right of the icon: width 100, caption 40 and used 24
        // give 24 + 18 = 42. A caption too wide for that space starts at used, not under the icon.
        x = used + std::max(0, (width() - w - used) / 2);
    } else if (m_bAutoLayout) {
        x = (width() - w) / 2;
    } else {
        x = m_ptCaption.x() == -1 ? (width() - w) / 2 : m_ptCaption.x();
        y = (m_ptCaption.y() == -1 ? (height() - h) / 2 : m_ptCaption.y()) - 1;
    }
    return QRect(x, y, w, h);
}

void CImageButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // Text, icon and focus are taken out of the option because they are drawn below at this
    // class's own positions.
    opt.text.clear();
    opt.icon = QIcon();
    opt.state &= ~QStyle::State_HasFocus;
    if (m_bDefaultFrame) {
        p.setPen(Qt::black);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        opt.rect = rect().adjusted(1, 1, -1, -1);
    }
    p.drawControl(QStyle::CE_PushButtonBevel, opt);
    const bool pressed = isDown() || isChecked();
    const int off = pressed ? 1 : 0;
    if (m_bCornerMarker) {
        p.setPen(m_crMarker);
        // Seven lines shrinking from 7 pixels to 1 fill a triangle in the top left corner; at i =
        // 7 no width is left.
        for (int i = 0; i < 8 && 7 - i > 0; ++i)
            p.drawLine(1 + off, 1 + off + i, 1 + off + (7 - i) - 1, 1 + off + i);
    }
    if (m_bHasIcon) {
        const QPixmap pm = m_icon.pixmap(IconSize, IconSize, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        p.drawPixmap(IconRect().translated(off, off), pm);
    }
    if (!text().isEmpty()) {
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        p.drawText(CaptionRect().translated(off, off), Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic,
                   text());
    }
    if (hasFocus() && isEnabled()) {
        QStyleOptionFocusRect fr;
        fr.initFrom(this);
        fr.rect = FocusRect();
        p.drawPrimitive(QStyle::PE_FrameFocusRect, fr);
    }
}
