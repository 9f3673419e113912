// SPDX-License-Identifier: GPL-3.0-or-later
// A static text whose text and background colours the owner sets (name
// fields next to code pickers, status labels).
#pragma once

#include <QColor>
#include <QLabel>

class CStaticEx : public QLabel
{
    Q_OBJECT
public:
    explicit CStaticEx(QWidget *parent = nullptr);

    // Replaces the background and repaints at once.
    void SetBackColor(const QColor &color);
    void SetTextColor(const QColor &color);
    QColor BackColor() const { return m_crBack; }
    QColor TextColor() const { return m_crText; }

private:
    void ApplyColors();

    QColor m_crText;
    QColor m_crBack;
};
