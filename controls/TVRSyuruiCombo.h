// SPDX-License-Identifier: GPL-3.0-or-later
// The asset-kind picker: a face like a drop-down combo showing the chosen
// entry of the statutory useful-life table, and a drop-down listing the
// table version in force as kinds with the entries under them. Only
// entries whose attribute lies in the picker's range can be committed
// (the "選択なし" row always, with the mouse); a commit emits committed().
#pragma once

#include <QWidget>

class CTaiyounensuuData;
class CTaiyounensuuItem;
class CTVRSyuruiSub;

class CTVRSyuruiCombo : public QWidget
{
    Q_OBJECT
public:
    explicit CTVRSyuruiCombo(QWidget *parent = nullptr);
    ~CTVRSyuruiCombo() override;

    bool Create(QWidget *pParent, const QFont &font, CTaiyounensuuData *pTables, int nID, int nLowestAttribute,
                int nHighestAttribute);
    // The version of the tables' fiscal start and kind of company.
    static int VersionOf(const CTaiyounensuuData *tables);
    void SelectCode(int nCode);
    void SetEntry(CTaiyounensuuItem *item);
    bool InRange(const CTaiyounensuuItem *item) const;
    void OpenDropDown();
    void Commit();
    CTVRSyuruiSub *dropDown() const { return m_pSub; }

    CTaiyounensuuData *m_pTables = nullptr;
    CTaiyounensuuItem *m_pEntry = nullptr;
    int m_nLowest = 0;
    int m_nHighest = 0;
    bool m_bHovered = false;

signals:
    // The choice was committed (notification code 9 of the control).
    void committed(int id);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    CTVRSyuruiSub *m_pSub = nullptr;
};

// The drop-down: rows of kinds (level 0) and entries (level 1), 16 pixels
// each, at most 16 shown, with a vertical scroll bar; 300 pixels wide, or
// as wide as the longest name needs within the screen.
class CTVRSyuruiSub : public QWidget
{
    Q_OBJECT
public:
    struct Row {
        bool hidden = false; // for a heading: collapsed
        int level = 0;
        CTaiyounensuuItem *item = nullptr;
    };
    explicit CTVRSyuruiSub(CTVRSyuruiCombo *combo);

    void BuildRows();
    int VisibleCount() const;
    // The row index of the n-th visible row; -1 when none.
    int RowOfVisible(int n) const;
    int VisibleOf(const CTaiyounensuuItem *item) const;
    void Toggle(int row);
    void Resize();
    // The width of the rows (the scroll bar beside them).
    int ListWidth() const;
    void Close(bool restore);
    int TopRow() const;

    std::vector<Row> m_rows;
    CTaiyounensuuItem *m_pOpening = nullptr;

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    CTVRSyuruiCombo *m_combo;
    class QScrollBar *m_scroll;
    int m_nWidth = 300;
    void ensureVisible(int visible);
    static QString RowText(const Row &row);
};
