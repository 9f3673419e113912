// SPDX-License-Identifier: GPL-3.0-or-later
// The list of the municipality registration screen: rows of texts, each
// carrying its entry as item data, selected whole, under the asset-tax
// lists' styled header. A double click asks the owner to open the selected
// row.
#pragma once

#include <QFont>
#include <QTableWidget>

class CZNDHeaderCtrl;

class CTVRSZeiListCtrl : public QTableWidget {
    Q_OBJECT
public:
    enum Format { FormatLeft = 0, FormatRight = 1 };

    explicit CTVRSZeiListCtrl(QWidget *parent = nullptr);
    ~CTVRSZeiListCtrl() override;

    int InsertColumn(int column, const QString &caption, int format, int width);
    // Inserts a row at row (the end when beyond it) with text in column 0.
    int InsertItem(int row, const QString &text);
    void SetItemText(int row, int column, const QString &text);
    QString GetItemText(int row, int column) const;
    void SetItemData(int row, void *data);
    void *GetItemData(int row) const;
    bool DeleteItem(int row);
    int GetItemCount() const { return rowCount(); }
    // The selected row; -1 when none.
    int GetSelectedRow() const;
    // Selects the row and gives it the focus.
    void SelectRow(int row);

    CZNDHeaderCtrl *HeaderCtrl() const { return m_header; }
    const QFont &ListFont() const { return m_font; }

signals:
    void openRequested();
    void selectionMoved();

protected:
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    CZNDHeaderCtrl *m_header = nullptr;
    QFont m_font;
};
