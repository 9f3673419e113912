// SPDX-License-Identifier: GPL-3.0-or-later
// A box of the asset dialog that shows two amounts: the main amount in an
// edit and, above it, a second amount that only the recalculation writes.
// The box has no window of its own: the dialog paints it and its field
// cell moves, shows and enables it.
#pragma once

#include <QRect>
#include <QString>

class CTVREditEx;
class QFont;
class QPainter;
class QWidget;

class CSisanAmountCell {
public:
    CSisanAmountCell() = default;
    ~CSisanAmountCell();
    CSisanAmountCell(const CSisanAmountCell &) = delete;
    CSisanAmountCell &operator=(const CSisanAmountCell &) = delete;

    bool Create(QWidget *parent, int id, const QFont &font, int x, int y, int w, int h);
    void Move(const QRect &r);
    // The main amount in its stored form (no separators).
    QString GetText() const;
    // The second amount; 0 when there is none.
    double GetValue() const;
    void SetText(const QString &second);
    void SetAmount(double v);
    void Show(bool show);
    void Enable(bool enable, bool repaint);
    void Draw(QPainter &p) const;
    CTVREditEx *Edit() const { return m_edit; }

    QRect rect;
    QString text; // the second amount as shown, "" when none
    bool shown = false;
    bool enabled = true;
    bool twoRows = false;

private:
    QWidget *m_parent = nullptr;
    CTVREditEx *m_edit = nullptr;
};
