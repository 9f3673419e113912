// SPDX-License-Identifier: GPL-3.0-or-later
// The asset list: one row per shown asset with the asset as the row's data
// and the texts of the shown columns, painted by the list itself (row
// colours by parity, the selection colour, red text for assets that fail
// the register's checks, "..." for texts wider than their cell). A click on
// a header sorts by that column (texts ascending first, numbers descending
// first, each further click reverses); a double click asks the frame to
// edit the selected asset.
#pragma once

#include <vector>

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <QTableView>

class CSisanData;
class CZNDHeaderCtrl;

class CSisanListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Row {
        CSisanData *asset = nullptr;
        QStringList texts;
        // The asset's change stamp the texts were made at.
        unsigned long long stamp = 0;
    };
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void setColumns(const QStringList &titles, const std::vector<bool> &rightAligned);
    void clearRows();
    void appendRows(std::vector<Row> rows);
    // Rows whose assets are gone (freed with their list): none of them
    // names its asset any more while they go, as the selection's signals
    // during a removal read the selected row's asset.
    void removeRowsAt(const std::vector<int> &rows);
    // The rows of asset name none from now on (it is about to be freed).
    void forgetAsset(const CSisanData *asset);
    void setRow(int row, Row r);
    void reorder(const std::vector<int> &order);
    const Row &row(int r) const { return m_rows[size_t(r)]; }
    int count() const { return int(m_rows.size()); }
    bool rightAligned(int column) const;
    const QStringList &titles() const { return m_titles; }

private:
    QStringList m_titles;
    std::vector<bool> m_right;
    std::vector<Row> m_rows;
};

class CTVRSisanPropertyListCtrl : public QTableView {
    Q_OBJECT
public:
    explicit CTVRSisanPropertyListCtrl(QWidget *parent = nullptr);
    ~CTVRSisanPropertyListCtrl() override;

    CSisanListModel *listModel() const { return m_model; }
    void SetFonts(const QFont &text, const QFont &row);
    // Sort kinds of the list columns (set with the columns).
    void SetSortKinds(std::vector<int> kinds) { m_sortKinds = std::move(kinds); }
    // A header click: the column's direction turns, then the rows are sorted.
    void OnColumnClick(int column);
    int SortDirection(int column) const;
    int SelectedRow() const;
    void SelectRow(int row);

    QColor m_clrBack{255, 255, 255};
    QColor m_clrOddRow{255, 251, 248};
    QColor m_clrEvenRow{253, 246, 239};
    QFont m_fontText;

signals:
    void editRequested();
    void selectionMoved();

protected:
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    CSisanListModel *m_model;
    CZNDHeaderCtrl *m_header = nullptr;
    std::vector<int> m_sortKinds;
    std::vector<int> m_sortDir; // per list column: 0 never sorted, 1 or -1
};
