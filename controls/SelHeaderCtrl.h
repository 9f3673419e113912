// SPDX-License-Identifier: GPL-3.0-or-later
// The owner-drawn header of the report lists: group captions over runs of
// adjacent columns (the header then has two rows), a height that only
// grows, captions shrunk to the largest size that fits their cell, and
// optional room at its right end for the list's zoom button.
#pragma once

#include <array>
#include <optional>

#include <QFont>
#include <QHeaderView>
#include <QMap>

class QAbstractItemView;

class CSelHeaderCtrl : public QHeaderView
{
    Q_OBJECT
public:
    explicit CSelHeaderCtrl(QWidget *parent = nullptr);
    ~CSelHeaderCtrl() override;

    // Takes over the list's horizontal header: remembers the list, sets the
    // header font and becomes the list's header.
    bool SubclassHeader(QAbstractItemView *list);
    // Stores a group caption over columns first..last (replacing one with the
    // same columns) and repaints; the number of group captions stored.
    int SetCellText(int first, int last, const QString &caption);
    // The group caption over the column and its first and last column.
    bool FindGroup(int column, QString *caption, int *first, int *last) const;
    // Rows: 1, plus 1 with the second-row flag or any group caption.
    int RowCount() const;
    // The header's height by the layout rule: rows × row height, never less
    // than before.
    int LayoutHeight() const;
    // The fill of a column: its own colour or the background (-1: none).
    quint32 ColumnColor(int column) const;
    QAbstractItemView *list() const { return m_pList; }

    // The font a caption is drawn in: the largest size from the base font's
    // height down to 3 pixels, natural width first and then condensed, at
    // which it fits inside rc; none when it fits at no size.
    static std::optional<QFont> FitCaptionFont(const QString &caption, const QFont &base, const QRect &rc);
    // Draws the caption fitted into rc (centred unless left-aligned);
    // false when nothing was drawn.
    bool DrawFittedCaption(QPainter *p, const QRect &rc, const QString &caption, const QFont &base) const;

    quint32 m_clrBack;
    std::array<quint32, 100> m_clrColumns;
    quint32 m_clrCaption = 0;
    bool m_bEtched = false;
    quint32 m_clrGrid;
    QFont m_headerFont;
    QMap<QString, QString> m_groups; // "first,last,line" → caption
    mutable int m_nHeaderHeight;
    int m_nRowHeight;
    bool m_bSecondRow = false;
    bool m_bLeftAlign = false;
    bool m_bResizable = true;
    QAbstractItemView *m_pList = nullptr;
    bool m_bZoomRoom = false;

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mouseMoveEvent(QMouseEvent *e) override;
    bool viewportEvent(QEvent *e) override;
    // The font of the list the header belongs to.
    QFont ListFont() const;
};
