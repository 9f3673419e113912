// SPDX-License-Identifier: GPL-3.0-or-later
// The report list the program's own lists derive from: rows of texts kept
// in a model of its own (no object per cell), a zoom per list in tenths
// (5 to 20) kept per screen in the profile, a cell cursor over selectable
// columns, two-line cells and an owner drawing with row and cell colours.
// The zoom is changed with Ctrl and the numeric pad, with the small zoom
// button at the header's right end, or with commands 32885 and 32886.
#pragma once

#include <map>
#include <set>
#include <vector>

#include <QTableView>

class CSelHeaderCtrl;
class QAction;

// Column formats as the list stores them.
enum SelListFormat { LVCFMT_LEFT = 0, LVCFMT_RIGHT = 1, LVCFMT_CENTER = 2 };

class CSelListCtrl : public QTableView
{
    Q_OBJECT
public:
    explicit CSelListCtrl(QWidget *parent = nullptr);
    ~CSelListCtrl() override;

    // Columns and rows.
    int InsertColumn(int column, const QString &heading, int format = LVCFMT_LEFT, int width = 80);
    int GetColumnCount() const;
    int GetColumnFormat(int column) const;
    int GetItemCount() const;
    // Inserts a row at row (the end when beyond it) with text in column 0;
    // the row frame colours at and after it move down by one row.
    int InsertItem(int row, const QString &text, int image = 0);
    int InsertItemText(int row, const QString &text) { return InsertItem(row, text, 0); }
    bool DeleteItem(int row);
    void DeleteAllItems();
    bool SetItemText(int row, int column, const QString &text);
    QString GetItemText(int row, int column) const;
    bool SetItemData(int row, quintptr data);
    quintptr GetItemData(int row) const;
    int GetItemImage(int row) const;
    bool SetItemImage(int row, int image);
    // In a two-line column the second line (the first line is kept);
    // elsewhere the cell text.
    bool SetItemSubLine(int row, int column, const QString &text);
    QString GetItemSubLine(int row, int column) const;
    // The first selected row; -1 when none.
    int GetSelectedRow() const;

    CSelHeaderCtrl *GetSelHeaderCtrl();
    // 0 standard, negative one step larger, positive one step smaller.
    void Zoom(int direction);
    void UpdateRowHeight();
    void SetCellCursor(int column, int row);
    // Looks for the profile key among the ancestors and reads the zoom.
    void FindProfileKey();
    virtual void OnZoomChanged() {}

    // The zoom button's area in the list's coordinates (empty without zoom).
    QRect ZoomButtonRect() const;
    QAction *zoomInAction() const { return m_zoomIn; }
    QAction *zoomOutAction() const { return m_zoomOut; }
    static QString ZoomHint();

    // Drawing: one row, and the background not covered by rows.
    virtual void DrawItem(QPainter *p, int row, const QRect &rcRow);
    virtual void EraseBackground(QPainter *p);
    // The font the rows are drawn in, with the zoom applied.
    QFont ZoomedFont(bool bold = false);
    // The text cut from its end to fit room with "..." appended.
    static QString ShortenToCell(const QString &text, int room, const QFontMetrics &fm);

    int m_nCurColumn = 0;
    int m_nCurLine = 0;
    int m_nFirstSelColumn = 0;
    int m_nLastSelColumn = 0;
    bool m_bCtrlDown = false;
    bool m_bFullRowSelect = false;
    bool m_bVerticalLines = false;
    bool m_bNoHighlight = false;
    bool m_bEtchedEdges = false;
    std::vector<int> m_separatorColumns; // the columns that end a block
    std::set<int> m_boldRows;
    std::map<int, quint32> m_rowKindColors;
    std::map<int, quint32> m_cellBackColors; // row × 100 + column
    std::map<int, quint32> m_cellTextColors; // row × 100 + column
    std::map<int, quint32> m_rowFrameColors;
    std::set<int> m_twoLineColumns;
    int m_nVertPlacement = -1;
    bool m_bZoomEnabled = true;
    int m_nZoom = 10;
    int m_nBaseFontHeight = 0;
    int m_nBaseRowHeight = 16;
    bool m_bLineBetween = true;
    bool m_bOwnFont = false;
    QString m_strProfileKey = QStringLiteral("NON");

protected:
    void paintEvent(QPaintEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    bool event(QEvent *e) override;
    void updateGeometries() override;
    // Which part of a two-line cell a point is in is not tracked; the
    // first line of a line split.
    static QStringList SplitLines(const QString &text, bool *split);

private:
    class Model;
    class ZoomButton;
    Model *m_model;
    ZoomButton *m_zoomButton = nullptr;
    CSelHeaderCtrl *m_pHeader = nullptr;
    QAction *m_zoomIn = nullptr;
    QAction *m_zoomOut = nullptr;
    bool m_bKeyFound = false;
    void updateZoomCommands();
    void redrawRow(int row);
};
