// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TVRButton.h"

#include <cmath>

#include <QPainter>

#include "controls/ColorRef.h"
#include "controls/FontContext.h"
#include "controls/TextPlacement.h"
#include "session/AppData.h"

namespace
{
// The box and its check mark, one text row per picture line: '#' frame,
// 'w' inside, 'x' mark. Disabled pictures take lighter colours.
const char *const kGlyphs[2][13] = {
    {"#############", "#wwwwwwwwwww#", "#wwwwwwwwwww#", "#wwwwwwwwwww#", "#wwwwwwwwwww#", "#wwwwwwwwwww#",
     "#wwwwwwwwwww#", "#wwwwwwwwwww#", "#wwwwwwwwwww#", "#wwwwwwwwwww#", "#wwwwwwwwwww#", "#wwwwwwwwwww#",
     "#############"},
    {"#############", "#wwwwwwwwwww#", "#wwwwwwwwwww#", "#wwwwwwwwxww#", "#wwwwwwwwxxw#", "#wxwwwwwxxxw#",
     "#wxxwwwxxxww#", "#wxxxwxxxwww#", "#wwxxxxxwwww#", "#wwwxxxwwwww#", "#wwwwxwwwwww#", "#wwwwwwwwwww#",
     "#############"},
};

// Any character other than '#' and 'x' takes the inside colour.
QRgb glyphColour(char c, bool enabled)
{
    switch (c) {
    case '#': return enabled ? qRgb(0x1C, 0x51, 0x80) : qRgb(0xC0, 0xC0, 0xC0);
    case 'x': return enabled ? qRgb(0x21, 0x21, 0x21) : qRgb(0xA8, 0xA8, 0xA8);
    default: return enabled ? qRgb(0xFF, 0xFF, 0xFF) : qRgb(0xF4, 0xF4, 0xF4);
    }
}
} // namespace

CTVRButton::CTVRButton(QWidget *parent) : QCheckBox(parent), m_clrBack(0xF2F7FE) {}

int CTVRButton::PictureIndex() const
{
    // Bit 0 stands for the check and bit 1 for disabled, so a disabled, checked box gives 2 + 1 =
    // 3. CheckGlyph() takes the number apart the same way: index % 2 picks the shape and index < 2
    // the strong colours.
    return (isEnabled() ? 0 : 2) + (checkState() != Qt::Unchecked ? 1 : 0);
}

QImage CTVRButton::CheckGlyph(int index)
{
    QImage img(13, 13, QImage::Format_RGB32);
    // Numbers outside 0 to 3 take the nearest picture, which keeps the access to kGlyphs in range.
    index = std::clamp(index, 0, 3);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x)
            img.setPixel(x, y, glyphColour(kGlyphs[index % 2][y][x], index < 2));
    return img;
}

// The base class is not called, so what is not drawn here, such as a focus mark, does not appear.
void CTVRButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    CFontContext fc(&p);
    fc.SelectFont(QStringLiteral("ＭＳＰ ゴシック"), int(std::floor(12 * AppData().m_fUiScale)));
    p.fillRect(rect(), ColorFromRef(m_clrBack));
    p.drawImage(0, (height() - 13) / 2, CheckGlyph(PictureIndex()));
    p.setPen(isEnabled() ? QColor(Qt::black) : ColorFromRef(0xC0C0C0));
    // The caption starts at 18, which leaves 5 pixels after the 13 pixel picture.
    DrawTextAligned({-1, TA_VCENTER, rect().adjusted(18, 0, 0, 0)}, &p, text());
}
