// SPDX-License-Identifier: GPL-3.0-or-later
// The useful-life table screen (耐用年数表): the statutory tables the program
// ships, one tab per table version, each shown as a tree whose root line is
// the tab's period and whose lines are the kinds, structures and details
// with their useful life. Read-only: nothing is written anywhere.
#pragma once

#include <memory>
#include <vector>

#include <QFont>

#include "assets/TaiyounensuuData.h"
#include "controls/TVRMatometeCtrl.h"
#include "framework/TVRBaseDoc.h"
#include "framework/TVRBaseFrm.h"
#include "framework/TVRBaseView.h"

class CMTabCtrl;

struct TaiyounensuuRowNode {
    CGridRow *row = nullptr;
    const CTaiyounensuuItem *item = nullptr; // null for the root row
    int life = -1;
};

class CTVRTaiyounensuuhyouDoc : public CTVRBaseDoc {
    Q_OBJECT
public:
    using CTVRBaseDoc::CTVRBaseDoc;
    // A4 portrait; the tables of the open company's fiscal start. Files
    // that cannot be read leave the tables empty, the screen still opens.
    bool OnNewDocument() override;

    CTaiyounensuuData m_lifeData;
    std::vector<std::unique_ptr<TaiyounensuuRowNode>> m_rowNodes;
};

// The grid: a name column and 耐用年数, rows opened with all below them
// by a double click.
class CTVRTaiyounensuuhyouCtrl : public CTVRMatometeCtrl {
    Q_OBJECT
public:
    using CTVRMatometeCtrl::CTVRMatometeCtrl;
    bool Create(QWidget *parent, const QRect &rect);
    bool SetLifeText(CGridRow *row, const QString &text);
    void DeleteAllRows();
    void RebuildList();
    void ExpandAll(CGridRow *row);
    bool OnItemDblClk(CGridRow *row);
};

class CTVRTaiyounensuuhyouView : public CTVRBaseView {
    Q_OBJECT
public:
    explicit CTVRTaiyounensuuhyouView(QWidget *parent = nullptr);
    bool Create();
    CTVRTaiyounensuuhyouDoc *Doc() const;

    // The tab of the fiscal start (the version in force for it).
    static int TabForFiscalStart(int fiscalStart, bool kojin);
    static QString TabText(int version);

    CGridRow *AddRow(CGridRow *parent, const QString &text, const CTaiyounensuuItem *item, int life);
    void RebuildTree();
    void OnUpdate() override;

    CMTabCtrl *tab() const { return m_tab; }
    CTVRTaiyounensuuhyouCtrl *grid() const { return m_grid; }

protected:
    void resizeEvent(QResizeEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void selectFiscalTab();

    QFont m_tabFont;
    CMTabCtrl *m_tab = nullptr;
    CTVRTaiyounensuuhyouCtrl *m_grid = nullptr;
};

class CTVRTaiyounensuuhyouFrm : public CTVRBaseFrm {
    Q_OBJECT
public:
    using CTVRBaseFrm::CTVRBaseFrm;
    static CTVRTaiyounensuuhyouFrm *CreateScreen();
    void UpdateFunctionKeys() override;
    bool OnCommand(int command) override;
    CTVRTaiyounensuuhyouView *View() const;
};
