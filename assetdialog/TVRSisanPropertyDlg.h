// SPDX-License-Identifier: GPL-3.0-or-later
// The asset record dialog 資産登録修正: one asset over its 139 fields on the
// pages 基本情報 and 償却資産税, laid out by method, entity kind and input
// mode. The dialog edits a work copy; every committed edit runs the
// engine's recalculation on it and shows the fields that changed.
//
// Registration (F12 with changes), disposal (F6), capital expenditure (F7),
// inheritance (F5) and the buttons 耐用年数見積, 定率法判定計算 and 割増・特別償却額
// are hooks: whoever builds those commands sets the std::function slots;
// without them F12 stores the cells into the asset in memory.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <QDialog>
#include <QFont>

#include "assets/SisanFieldDefs.h"
#include "assetdialog/SisanPropertyCell.h"
#include "assetdialog/SisanWorkRecord.h"
#include "taxreturn/ScsTree.h"

class CImageButton;
class CKamokuAttributeList;
class CSisanData;
class CSisanDataList;
class CTaiyounensuuData;
class CTaiyounensuuItem;
struct CBumonData;

class CTVRSisanPropertyDlg : public QDialog {
    Q_OBJECT
public:
    enum EditMode { kCorrect = 0, kNewAsset = 1, kCapitalExpenditure = 2 };
    static constexpr int kTemplateId = 507;

    // lifeTables: the useful-life tables to use; null loads the program's.
    explicit CTVRSisanPropertyDlg(QWidget *parent = nullptr, CTaiyounensuuData *lifeTables = nullptr);
    ~CTVRSisanPropertyDlg() override;

    // Shows an asset of a register: code -1 adds a new asset entry (removed
    // again when the dialog ends without registering it). Returns the
    // dialog's result (m_nResult).
    static int OpenAsset(QWidget *parent, CSisanDataList *list, CKamokuAttributeList *attributes, int code);

    // Set by the opener before Start (or exec/show).
    CSisanDataList *m_pSisanList = nullptr;
    CSisanData *m_pSisan = nullptr;
    CKamokuAttributeList *m_pKamokuAttrs = nullptr;
    int m_nEditMode = kCorrect;
    bool m_bStartCapex = false;
    int m_nResult = -1;

    // The asset list's neighbours of an asset (direction -1 previous, +1
    // next; null when none) and the list's selection; without them the
    // register's order is used.
    std::function<CSisanData *(CSisanData *asset, int direction)> m_neighbour;
    std::function<void(CSisanData *asset)> m_selectAsset;
    // The register changed under the list (an asset registered, a part
    // split off): the list shows the asset's row anew.
    std::function<void(CSisanData *asset)> m_listChanged;
    // Reads m_pSisanList again from the company file, and whatever shows
    // its assets, after a registration was refused because another screen
    // changed the register since it was read (every asset of the list is
    // then new); false when the read failed. Unset: the list reads itself.
    std::function<bool()> m_rereadList;
    // The new entry not yet registered (new-asset entry, capital
    // expenditure): an asset of m_pSisanList that no way out of the dialog
    // leaves there; null when there is none. In new-asset entry it stands
    // after the last row: F2 on it shows the asset entered before it, F3 on
    // the last row comes back to a new entry.
    CSisanData *m_pNewEntry = nullptr;

    // The municipalities registered for the asset-tax return (申告市町村 and
    // 移動市町村): the entry's id (which the asset stores), the texts of the
    // two lists (movedText empty: text in both) and whether the asset name's
    // reading is required. Read by Start when m_bReadMunicipalities is set,
    // else given by the opener.
    struct Municipality {
        int code = -1;
        QString text;
        bool furigana = false;
        QString movedText;
    };
    std::vector<Municipality> m_municipalities;
    // Openers on the open company set it: Start then reads the registered
    // municipalities, and when they cannot be read the dialog ends at once,
    // as cancelled, after the reader's message.
    bool m_bReadMunicipalities = false;
    // The opener's municipality master; null: the dialog reads its own.
    const CScsNodeArray *m_pScsTree = nullptr;
    // The registered municipalities of the open company whose tax office is
    // in the master, into m_municipalities; false when they cannot be read.
    bool LoadMunicipalities();

    // Command hooks (see the file comment).
    std::function<void(CTVRSisanPropertyDlg &)> m_onRegister; // F12 with changes
    std::function<void(CTVRSisanPropertyDlg &)> m_onDisposal; // F6
    std::function<void(CTVRSisanPropertyDlg &)> m_onCapex;    // F7
    std::function<void(CTVRSisanPropertyDlg &)> m_onInheritance; // F5 (sole proprietors)
    std::function<void(CTVRSisanPropertyDlg &, int field)> m_onFieldButton; // 15, 22, 64
    // Whether the cells pass validation (F7 is offered only then); without
    // it every record passes.
    std::function<bool(CTVRSisanPropertyDlg &)> m_isValid;

    // Fills the lists, shows m_pSisan and lays the cells out. Called by
    // showEvent the first time; callers that drive the dialog without
    // showing it call it themselves.
    void Start();

    // Record transfer (the cells hold the truth between the two).
    void LoadRecord(CSisanData *record);
    void StoreRecord(CSisanData *record) const;
    // A committed edit of a field: the engine recalculates the work copy
    // and every field whose value changed is shown again. False when the
    // asset code is another asset's (nothing else happens then).
    bool OnFieldChanged(int field);
    // Delete in a computed field: back to the computed value.
    void OnEditDelete(int field);
    // onlyWhatMoved: the form is painted again only when the layout changed
    // a cell's look (a field's change; a key typed into one field otherwise
    // painted the whole form and every field on it). Other callers change
    // more than the layout and have it all painted.
    void UpdateLayout(bool onlyWhatMoved = false);
    void SetModified(bool modified, bool force);
    bool IsModified() const { return m_bModified; }
    // 0 when the cells show the record, else the position (from 1) of the
    // first field that differs.
    int FindFirstDifference(const CSisanData *record) const;
    bool AnyEditModified() const;
    void SyncEditModifyFlags(bool flag);

    // Commands.
    void OnHelp();
    void OnPrevAsset();
    void OnNextAsset();
    void OnToggleSimpleMode();
    void OnCancelEdit();   // F11
    void OnRegisterOrClose(); // F12
    void OnDisposal();
    void OnCapex();
    void OnInheritance();
    void SelectPage(int page);

    // A field's cell. The tax page's editors are made when that page first
    // opens or one of its cells is asked for here, whichever comes first.
    CSisanPropertyCell &Cell(int field)
    {
        if (IsTaxPageField(field))
            buildTaxPage();
        return m_cells[size_t(field)];
    }
    const CSisanPropertyCell &Cell(int field) const
    {
        // Making the editors changes nothing the dialog shows or holds.
        return const_cast<CTVRSisanPropertyDlg *>(this)->Cell(field);
    }
    // Whether the field's cell is shown on its page (the page need not be
    // on top); makes no editor.
    bool IsFieldShown(int field) const { return m_cells[size_t(field)].IsVisible(); }
    // The choice a list field shows: its index (-1 none) and the item's
    // data (-1 for none); makes no editor.
    struct ListChoice {
        int index = -1;
        int data = -1;
    };
    ListChoice ShownChoice(int field) const;
    static bool IsTaxPageField(int field) { return field >= kFirstTaxPageField && field < kSisanFieldCount; }
    CSisanWorkRecord &Work() { return *m_work; }
    CImageButton *FunctionButton(int key) const; // key 1-12, null for 4, 8, 10
    int Page() const { return m_nPage; }
    bool IsSimpleMode() const { return m_bSimpleMode; }
    bool IsSole() const;
    // The field of the date that puts the method under the old rules or
    // the current ones (CSisanData::GetMethodRuleDate): 取得年月日 for both
    // kinds.
    int RuleDateField() const { return SF_SYUTOKU_DATE; }
    CTaiyounensuuData *LifeTables() const { return m_pLife; }

    bool m_bLoading = false;

protected:
    void paintEvent(QPaintEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void reject() override;
    void accept() override;

private:
    // The tax page's fields are the last ones of the field table.
    static constexpr int kFirstTaxPageField = SF_SHINKOKU_SHITYOUSON;

    void createCells();
    void createButtons();
    void connectCell(int field);
    // The input rules of some editors beyond their field table row.
    void tuneEditor(int field);
    // Makes the tax page's editors and shows the record's values in them.
    void buildTaxPage();
    // SyncEditModifyFlags for the fields first to last - 1.
    void syncEditModifyFlags(int first, int last, bool flag);
    // Keyboard of the whole dialog; true when the key was taken.
    bool handleKey(QKeyEvent *k, bool release);
    void navigate(int direction);
    bool confirmDiscard();

    // Showing one field's value from the work record.
    void showField(int field);
    void showAllFields();
    void showManualMarks();
    // The value of a cell in the work record's form.
    QString cellValue(int field) const;
    int fieldOfWidget(const QObject *w) const;
    void onEditCommitted(int field);
    // Shows the fields a change touched; edited: the field the user
    // changed (-1 none).
    void applyChanged(const QList<int> &changed, int edited);
    void updateCaptions();
    void updateRedAmount();
    void clearTaxPage();
    void taxPageState(bool *selected, bool *furigana) const;

    // Lists.
    void fillAccountList();
    void fillDepartmentList();
    void fillLifeLists();
    void fillMethodList();
    void fillMunicipalityLists();
    void fillFixedLists();
    void selectByData(int field, int value);
    CTaiyounensuuItem *lifeItem(int code) const;
    int currentLifeVersion() const;

    std::array<CSisanPropertyCell, kSisanFieldCount> m_cells;
    std::array<CImageButton *, 12> m_buttons{};
    std::unique_ptr<CTaiyounensuuData> m_ownLife;
    CTaiyounensuuData *m_pLife = nullptr;
    std::unique_ptr<CSisanWorkRecord> m_work;
    std::vector<const CBumonData *> m_bumons;
    QFont m_font;
    int m_nPage = 0;
    bool m_bModified = false;
    bool m_bSimpleMode = false;
    bool m_bStarted = false;
    bool m_bInChange = false;
    bool m_bClosing = false;
    bool m_bAddedPlaceholder = false;
    bool m_bTaxPageBuilt = false;
    // Records shown by LoadRecord so far.
    int m_nRecordsLoaded = 0;
    int m_nAccountSel = -1;
    QRect m_keyRects[12];
};
