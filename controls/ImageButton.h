// SPDX-License-Identifier: GPL-3.0-or-later
// A push button with a 16 × 16 icon left of its caption, drawn with the
// current style: the icon a margin from the left edge and the caption
// centred in the room right of it; an icon alone is centred.
#pragma once

#include <QIcon>
#include <QPoint>
#include <QPushButton>

class CImageButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CImageButton(QWidget *parent = nullptr);
    // A key bar's button: an image button with the icon when there is one,
    // a plain push button otherwise; never the dialog's default button.
    static QPushButton *MakeKeyButton(QWidget *parent, const QString &text, unsigned iconId);

    // Loads the icon resource ":/icons/<id>.svg" (or ".png", ".ico"); false when it
    // does not exist, the button then has no icon.
    bool SetIcon(unsigned iconId);
    bool SetIcon(const QIcon &icon);
    // The focus rectangle: the button inset by 3 pixels, or by a quarter of
    // its smaller side when that is below 16.
    QRect FocusRect() const;
    // Where the icon and the caption go (before the pressed offset).
    QRect IconRect() const;
    QRect CaptionRect() const;

    bool m_bAutoLayout = true;
    QPoint m_ptIcon;
    QPoint m_ptCaption;
    int m_nIconMargin = 4;
    int m_nCaptionMargin = 8;
    bool m_bCornerMarker = false;
    QColor m_crMarker;
    bool m_bDefaultFrame = false;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QIcon m_icon;
    bool m_bHasIcon = false;
};
