// SPDX-License-Identifier: GPL-3.0-or-later
// The municipality registration screen (市町村登録): the company's list of the
// municipalities it declares depreciable assets to. Each registration ties
// a two-digit code to a tax office of a municipality of the master and
// carries the output options of the returns. Every confirmed change is
// written to the company file at once; a change the file refuses is taken
// back on screen too, so the list always shows what the file holds.
#pragma once

#include "framework/MFormView.h"
#include "framework/TVRBaseDoc.h"
#include "framework/TVRBaseFrm.h"
#include "taxreturn/SZeiRecords.h"
#include "taxreturn/ScsTree.h"

class CTVRSZeiListCtrl;
class QPainter;

class CTVRSZeiShiTyouSonDoc : public CTVRBaseDoc {
    Q_OBJECT
public:
    explicit CTVRSZeiShiTyouSonDoc(QObject *parent = nullptr);
    ~CTVRSZeiShiTyouSonDoc() override;

    // A4 portrait, the master tree and the registered municipalities; a
    // failed load of the list still opens the screen with what was read.
    bool OnNewDocument() override;

    // Removes the entry from the list and saves the list. When the save
    // fails the entry goes back to its place and false is returned (the
    // save has shown its error).
    bool DeleteEntry(CShiTyouSonData *entry);

    CScsNodeArray m_scsRoots;
    CShiTyouSonList m_list;
};

class CTVRSZeiShiTyouSonView : public CMFormView {
    Q_OBJECT
public:
    static constexpr int kListId = 1495;

    explicit CTVRSZeiShiTyouSonView(QWidget *parent = nullptr);
    ~CTVRSZeiShiTyouSonView() override;

    // Columns and rows (after the document has loaded).
    bool Create();
    CTVRSZeiShiTyouSonDoc *Doc() const;

    // -1 registers a new municipality, else edits the entry of that row.
    void OpenEntry(int nIndex);
    int AppendRow(CShiTyouSonData *entry);
    void FillRow(int nRow);
    void DeleteSelected();
    int SelectedRow() const;

    // Print (57607) and preview (57609) on A4 portrait without a print
    // dialog: the list as shown, a page at a time under its caption.
    void OnPrint();
    void OnPrintPreview();
    int PrintPageCount() const;
    // Page 1-based, on a painter prepared by the printing context.
    void DrawPrintPage(QPainter &painter, int page);

    CTVRSZeiListCtrl *list() const { return m_list; }

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    CTVRSZeiListCtrl *m_list = nullptr;
};

class CTVRSZeiShiTyouSonFrm : public CTVRBaseFrm {
    Q_OBJECT
public:
    explicit CTVRSZeiShiTyouSonFrm(QWidget *parent = nullptr);
    ~CTVRSZeiShiTyouSonFrm() override;

    // Document, view and frame of the screen; null when the document could
    // not be made.
    static CTVRSZeiShiTyouSonFrm *CreateScreen();

    void UpdateFunctionKeys() override;
    bool OnCommand(int command) override;
    bool IsCommandEnabled(int command) const override;

    CTVRSZeiShiTyouSonDoc *Doc() const;
    CTVRSZeiShiTyouSonView *View() const;
};
