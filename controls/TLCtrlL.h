// SPDX-License-Identifier: GPL-3.0-or-later
// The visible list of the tree-list grid: the rows whose ancestors are all
// expanded, drawn with indentation and expand buttons; the mouse and the
// keys '+' (expand) and '-' (collapse) open and close rows, and in grid
// mode an in-place editor takes the ratio of column 2.
#pragma once

#include <QTableWidget>

class CGridRow;
class CTVREditEx;
class CTVRMatometeCtrl;
class CZNDHeaderCtrl;

class CTLCtrlL : public QTableWidget
{
    Q_OBJECT
public:
    explicit CTLCtrlL(CTVRMatometeCtrl *owner);
    ~CTLCtrlL() override;

    void SetFonts(const QFont &listFont, const QFont &headerFont);
    // The button picture of a row: expanded and collapsed pairs per depth,
    // rows of depth 3 and more keeping the last pair.
    static int ButtonImage(int depth, bool collapsed);
    // The row of a line (its item data); null when none.
    CGridRow *RowOfLine(int line) const;
    // The expand button of a line in the list's coordinates.
    QRect ButtonRect(int line) const;
    int Indent(int line) const;
    // Moves the editor over column 2 of the selected line, or hides it.
    void PlaceEditor();
    // The ratio typed, in hundredths of a percent ("85.5" gives 8550).
    static int RatioFromText(const QString &text);
    // Takes the ratio of the editor to the owner.
    void TakeRatio();
    void MoveSelection(int step);
    void DrawItem(QPainter *p, int line, const QRect &rcLine);

    CTVREditEx *m_pEditor = nullptr;
    CZNDHeaderCtrl *m_pHeader = nullptr;
    QFont m_headerFont;
    QFont m_listFont;
    bool m_bTableMode = false;

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    CTVRMatometeCtrl *m_owner;
    void toggle(CGridRow *row);
};
