// SPDX-License-Identifier: GPL-3.0-or-later
// The grid of 勘定科目償却設定: one line per account attribute, sorted by
// account, kind and Seq, the lines of one account collapsible under a mark
// in the first column (the collapsed state lives in the rows' Status), a
// header whose column borders can be dragged (widths kept in the profile in
// design units; the method column opens as wide as its longest name),
// scroll bars of its own (rows vertically, pixels horizontally), and seven
// editors floating over the current line, of which only the active column's
// is shown.
#pragma once

#include <vector>

#include <QFont>
#include <QWidget>

#include "assets/TaiyounensuuData.h"

class CKamokuAttributeData;
class CKamokuAttributeList;
class CComboBoxK;
class CTVRCCB2;
class CTVREditEx;
class CTVRSyuruiCombo;
class QScrollBar;

// Editor bits naming what a commit reads.
enum KamokuAttributeEditor : unsigned {
    kEditKamoku = 1,
    kEditBunrui = 2,
    kEditSyurui = 4,
    kEditHouhou = 8,
    kEditZanzon = 16,
    kEditGendo = 32,
    kEditBibou = 64,
};

class CTVRKamokuAttributeWnd : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kColumns = 8;
    static constexpr int kHouhouColumn = 4; // 償却方法

    explicit CTVRKamokuAttributeWnd(QWidget *parent = nullptr);
    // Stores the column widths in design units.
    ~CTVRKamokuAttributeWnd() override;

    // Loads the life tables, the widths, makes the bars and the editors;
    // m_pAttributes must be set first.
    bool Create(QWidget *parent, int id);

    // Rows and layout.
    void RebuildRows();
    void Refresh();
    QSize GetContentSize() const;
    void UpdateScrollBars();
    CKamokuAttributeData *RowAt(int x, int y) const;
    int HitTestBorder(int x, int y) const;
    bool IsGroupHead(const CKamokuAttributeData *row) const;
    bool ResortIfNeeded();
    static int CompareKamokuAttributes(const CKamokuAttributeData *a, const CKamokuAttributeData *b);
    void EnsureVisible();
    void ScrollToEnd();
    int ColumnLeft(int column) const;
    int TotalWidth() const;
    // Forgets the display rows before the list's rows are freed.
    void ForgetRows();

    // Editing.
    QWidget *SetCurrentCell(CKamokuAttributeData *row, int column);
    void CommitEditors(unsigned bits);
    void CommitActive();
    void PositionEditors();
    void ShowEditors(bool show);
    void HideEditors();
    bool MoveCell(int dx, int dy);
    QWidget *Editor(int column) const;

    // Scrolling (the view forwards its wheel here).
    void WheelRows(int delta);
    void SetVerticalPosition(int pos);
    void SetHorizontalPosition(int pos);
    int VerticalPosition() const { return m_nVPos; }
    int HorizontalPosition() const { return m_nHPos; }
    int VerticalPage() const { return m_nVPage; }
    int VerticalMaximum() const { return m_nVMax; }

    CKamokuAttributeList *m_pAttributes = nullptr;
    CTaiyounensuuData m_lifeData;
    std::vector<CKamokuAttributeData *> m_rows;
    CKamokuAttributeData *m_pCurRow = nullptr;
    int m_nCurColumn = -1;
    int m_nColumnWidth[kColumns] = {};
    int m_nHeaderHeight = 0;
    int m_nRowHeight = 0;

signals:
    // The current cell changed (the screen's 削除 key follows it).
    void currentCellChanged();

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void drawRow(class QPainter &p, int line, const CKamokuAttributeData *row, const CKamokuAttributeData *above);
    void drawHeader(class QPainter &p);
    void loadEditor(int column);
    void fillKamokuItems();
    int readEditor(unsigned bit) const;
    void editorChosen(unsigned bit);
    void editChanged(unsigned bit);
    bool keyMove(int dx, int dy);
    int visibleBottom() const;
    int rowIndex(const CKamokuAttributeData *row) const;
    void positionChanged();
    void endDrag();
    // The width the method column needs for its longest name, in a cell and
    // in the list of the current cell.
    int houhouNeed() const;

    QFont m_font;
    CTVRCCB2 *m_pKamokuCombo = nullptr;
    CComboBoxK *m_pBunruiCombo = nullptr;
    CTVRSyuruiCombo *m_pSyuruiCombo = nullptr;
    CComboBoxK *m_pHouhouCombo = nullptr;
    CTVREditEx *m_pEdits[3] = {};
    QScrollBar *m_pVBar = nullptr;
    QScrollBar *m_pHBar = nullptr;
    QWidget *m_pSizeBox = nullptr;
    // Editors the user changed since they were loaded: only these commit,
    // so leaving a cell whose value the editor cannot show writes nothing.
    unsigned m_userChanged = 0;
    int m_nVPos = 0, m_nVPage = 1, m_nVMax = 0;
    int m_nHPos = 0, m_nHPage = 1, m_nHMax = 0;
    bool m_bHover = false;
    int m_nDragBorder = -1;
    int m_nDragX = 0;
    bool m_bUpdatingBars = false;
};
