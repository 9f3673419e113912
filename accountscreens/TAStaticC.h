// SPDX-License-Identifier: GPL-3.0-or-later
// A static showing the sign © as a 48 × 48 picture, black with smooth
// edges on the button face, stretched onto the largest centred square of
// its area (the about box places it).
#pragma once

#include <QImage>
#include <QWidget>

class CTAStaticC : public QWidget {
    Q_OBJECT
public:
    explicit CTAStaticC(QWidget *parent = nullptr);
    // The square the picture is drawn on, for a client area of that size.
    static QRect PictureRect(const QSize &client);
    const QImage &Picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QImage m_picture;
};
