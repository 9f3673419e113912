// SPDX-License-Identifier: GPL-3.0-or-later
// The column header of the tree-list: draws its own headings (with a
// margin of two blanks and an optional picture per column from a list the
// caller keeps) and can stretch its columns in proportion to fill its
// parent's width.
#pragma once

#include <QHeaderView>
#include <QList>
#include <QMap>
#include <QPixmap>

#include "seedlink/SeedlinkExports.h"

class QStandardItemModel;

// The pictures of a header (owned by the caller).
using CImageList = QList<QPixmap>;

class SEEDLINK_EXPORT CHeaderCtrlExp : public QHeaderView
{
    Q_OBJECT
public:
    explicit CHeaderCtrlExp(QWidget *parent = nullptr);
    ~CHeaderCtrlExp() override;

    CImageList *SetImageList(CImageList *list);
    void SetItemImage(int column, int image);
    int GetItemImage(int column) const;
    void SetAutofit(bool on);

    // The header's own columns (the tree-list adds them): heading, format
    // (1 right, 2 centred, else left), width (-1 keeps the default).
    int InsertItem(int column, const QString &heading, int format, int width);
    int ItemCount() const;
    int ItemWidth(int column) const;
    void SetItemWidth(int column, int width);
    // 1 right-aligned, 2 centred, 0 left or absent.
    int ItemAlign(int column) const;
    QString ItemText(int column) const;

    // Draws one heading as the header does (pressed: the mouse holds it).
    void DrawItem(QPainter *painter, const QRect &rect, int column, bool pressed) const;

    CImageList *m_pImageList = nullptr;
    QMap<int, int> m_mapImages;
    int m_bAutofit = 0;

    // Stretches every column but exceptColumn in proportion so that the
    // columns fill the parent's width (less exceptWidth).
    void Autofit(int exceptColumn, int exceptWidth);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    QStandardItemModel *m_model;
};
