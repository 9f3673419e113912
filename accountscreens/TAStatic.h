// SPDX-License-Identifier: GPL-3.0-or-later
// The splitter bar between the account tree and the list: a plain bar in
// the button-face colour with a highlight line on its left and a shadow
// line along its bottom.
#pragma once

#include <QWidget>

class CTAStatic : public QWidget {
    Q_OBJECT
public:
    explicit CTAStatic(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *e) override;
};
