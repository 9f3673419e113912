// SPDX-License-Identifier: GPL-3.0-or-later
// The styled header of the asset list, the asset-tax list, the account
// items lists and the tree-list grid: the group and height rules of its
// base, cells drawn flat and raised (style 0), banded with white outlines
// (style 2) or with raised group cells (style 4), in a caption font of its
// own. It relays the private pair 0x8010/0x8011 to its parent as signals.
#pragma once

#include "controls/SelHeaderCtrl.h"

class CZNDHeaderCtrl : public CSelHeaderCtrl
{
    Q_OBJECT
public:
    explicit CZNDHeaderCtrl(QWidget *parent = nullptr);

    // 0x8010 received sends 0x8011 to the parent and the other way round.
    void ReceivePrivateMessage(int message);

    quint32 m_clrFrame = 0x65B593;
    int m_nStyle = 0;
    QFont m_captionFont;

signals:
    void privateMessage(int message);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    void raisedCell(QPainter *p, const QRect &rc, const QString &caption) const;
};

// The header settings each list screen makes after taking over its header.
enum class HeaderScreen { AssetList, AssetTaxList, AccountItems, TreeListGrid, YearEndCheck, RightsList };
void ApplyHeaderSettings(CSelHeaderCtrl *header, HeaderScreen screen);
