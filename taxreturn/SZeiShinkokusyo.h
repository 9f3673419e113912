// SPDX-License-Identifier: GPL-3.0-or-later
// The return screen (償却資産申告書作成): the depreciable-asset tax return of
// one registered municipality at a time on its three forms — the return
// (申告書), the detail sheet of increased or all assets and the detail sheet
// of decreased assets. Values come from the return builder; the user may
// type over any editable value of the return, which then stays as typed
// (its override byte is set, shown yellow in the amount grid) until Delete
// releases it. 登録 saves the returns of every municipality; 取り消し drops
// every unsaved change, and so does closing the screen once the user agrees.
#pragma once

#include <array>
#include <vector>

#include "assets/KamokuAttributeList.h"
#include "assets/SisanDataList.h"
#include "framework/MFormView.h"
#include "framework/TVRBaseDoc.h"
#include "framework/TVRBaseFrm.h"
#include "reports/statements/KakusyuSetteiData.h"
#include "taxreturn/SZeiFormFields.h"
#include "taxreturn/SZeiRecords.h"

class CGraphicDrawInput;
class CMTabCtrl;
class QComboBox;
class QLabel;
class QCheckBox;
class QRadioButton;
struct FieldPaintInfo;
struct FormFieldNotice;
class CTVRSZeiShinkokusyoFrm;

class CTVRSZeiShinkokusyoDoc : public CTVRBaseDoc {
    Q_OBJECT
public:
    CTVRSZeiShinkokusyoDoc();
    ~CTVRSZeiShinkokusyoDoc() override;

    bool OnNewDocument() override;
    // In editing mode, or with text typed into the open cell, closing
    // drops every unsaved change: asks first.
    bool SaveModified(bool bTyped) override;
    // Builds every stored return again from the company file (bAsk: asks
    // first; any answer but Yes changes nothing and gives true).
    bool Rebuild(bool bAsk, bool bRefresh);
    // Saves every return; browsing mode after a good save.
    bool SaveReturns();

    CTVRSZeiShinkokusyoFrm *m_pFrame = nullptr;
    CKakusyuSetteiData m_settei;
    CScsNodeArray m_scsRoots;
    CShiTyouSonList m_municipalities;
    CSisanDataList m_assets;
    CKamokuAttributeList m_attributes;
    CSZeiShinkokusyoList m_returns;
    // Every stored return has just been built and nothing changed since:
    // the first selection need not build its rows again.
    bool m_bFreshBuild = false;

private:
    bool build();
    void setMode(int mode);
};

class CTVRSZeiShinkokusyoView : public CMFormView {
    Q_OBJECT
public:
    explicit CTVRSZeiShinkokusyoView(QWidget *parent = nullptr);
    ~CTVRSZeiShinkokusyoView() override;

    CTVRSZeiShinkokusyoDoc *GetDocument() const;
    void OnInitialUpdate();
    void OnUpdate() override;

    // The return of the selected municipality, made (and editing mode set)
    // when it has none; null for 選択無し.
    CSZeiShinkokusyoData *GetCurrentReturn();
    // The municipality selected in the list; null for 選択無し.
    const CShiTyouSonData *SelectedMunicipality() const;
    // The return of the selected municipality if it has one; never makes one.
    CSZeiShinkokusyoData *FindCurrentReturn() const;
    // Shows a value in a field of a canvas: a header item's text (the field
    // is then bound to the item), or a text as it is (absent: an empty field).
    void BindField(int sheet, int nField, CSZeiShinkokusyoData *ret, SZeiItem item);
    void BindField(int sheet, int nField, const QString &text, bool absent = false);
    // Takes a return-form field's edited value into its header item (override
    // byte set) when it differs from the item.
    void CollectField(int nField, CSZeiShinkokusyoData *ret, SZeiItem item);
    void CollectReturnEdits();
    // The builder's three steps on the current return.
    void Recompute();
    // Refills the three canvases from the current return.
    void FillAll();
    void RefreshTab();
    void ShowTab();
    // Selects the nearest municipality (towards 選択無し) that has a return.
    void ReselectReturn();
    // Applies the municipality selected in the list.
    void OnSelectMunicipality();

    // Before the return is registered or printed: false, once the message is
    // shown and the focus put on the date's year, when 作成年月日 or
    // 事業開始年月 is no day.
    bool CheckReturnDates();
    // The same for an amount of the amount grid below 0: the message names
    // the amount and the focus is put on it.
    bool CheckReturnAmounts();

    // Commands of the frame.
    void OnRegister();
    void OnCancelEdits();
    void OnPage(bool next);
    void AfterMyNumberSettings();

    // For printing and tests.
    CGraphicDrawInput *Canvas(int sheet) const { return m_canvas[size_t(sheet)]; }
    CMTabCtrl *Tabs() const { return m_tabs; }
    QComboBox *MunicipalityCombo() const { return m_combo; }
    int CurrentTab() const;
    void SelectTab(int tab);
    int SheetPage(int sheet) const { return sheet == 1 ? m_nZoukaPage : m_nGensyouPage; }
    void SetSheetPage(int sheet, int page) { (sheet == 1 ? m_nZoukaPage : m_nGensyouPage) = page; }
    int SheetPageCount(int sheet) const;
    const QString &SheetText(int sheet, int field) const;
    // The header item a return-form field is bound to; null when none.
    char *BoundItem(int nField) const;
    // Set only while the 入力用 copy is drawn: its painters leave fields out.
    bool m_bInputCopy = false;
    // Clicks an option control (2484-2488, 1175) as the user does.
    void ClickOption(int id);

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void createControls();
    void layoutControls();
    void fillCombo();
    void createCanvas(int sheet, int placeholder, const QString &file);
    void showOptions();
    void fillReturnForm(CSZeiShinkokusyoData *ret);
    void fillSheet(int sheet, CSZeiShinkokusyoData *ret);
    void setReturnReadOnly(bool allReadOnly);
    void onFieldNotice(int sheet, const FormFieldNotice &notice);
    void showInField(int nField, const QString &text, bool absent);
    void onRecomputeMessage();
    // Takes the edits into the return, builds it again and fills the
    // canvases, for a notice posted by a cell: the cell being typed into
    // meanwhile is left as it is.
    void refillAfterNotice();
    // The active return-form cell's edit once something is typed into it
    // since it was filled; null otherwise.
    QWidget *cellBeingTyped() const;
    // A whole date pasted into the cells of 作成年月日 or 事業開始年月.
    void onWholeDatePasted();
    void onDeleteKey(int sheet, QWidget *control);
    void onOption(int id);
    void paintValue(int sheet, FieldPaintInfo &info);
    void paintBackground(FieldPaintInfo &info);
    // Whether an amount of the grid holds a value typed over (yellow).
    bool isOverridden(int index) const;
    // What the painters draw a cell from beyond its own value.
    QString paintKey(int sheet, int index) const;
    void setMode(int mode);
    int periodStart() const;
    int periodEnd() const;

    CMTabCtrl *m_tabs = nullptr;
    QComboBox *m_combo = nullptr;
    QLabel *m_comboLabel = nullptr;
    QRadioButton *m_all = nullptr, *m_zougen = nullptr;
    QCheckBox *m_pageBreak = nullptr;
    QLabel *m_qtyLabel = nullptr, *m_eltaxNote = nullptr;
    std::array<QRadioButton *, 3> m_qty{};
    std::array<CGraphicDrawInput *, 3> m_canvas{};
    // Whether a canvas's page picture holds its form (drawn when first shown).
    std::array<bool, 3> m_rendered{};
    // Per canvas and field: the header offset of the item it shows, or -1.
    std::array<std::vector<int>, 3> m_bind;
    // The texts the sheets' painted fields show.
    std::array<std::vector<QString>, 2> m_sheetTexts;
    int m_nZoukaPage = 0, m_nGensyouPage = 0;
    bool m_bFilling = false;
    // Set while a notice is handled (refillAfterNotice): the cell neither
    // read nor filled.
    QWidget *m_pTypingCell = nullptr;
    bool m_bInitialised = false;
};

class CTVRSZeiShinkokusyoFrm : public CTVRBaseFrm {
    Q_OBJECT
public:
    explicit CTVRSZeiShinkokusyoFrm(QWidget *parent = nullptr);

    void UpdateFunctionKeys() override;
    bool OnCommand(int command) override;
    bool IsCommandEnabled(int command) const override;
    CTVRSZeiShinkokusyoView *returnView() const;
};

// The screen with its document and view, the document loaded; null when
// the document refused to open.
CTVRBaseFrm *CreateSZeiShinkokusyoScreen();
