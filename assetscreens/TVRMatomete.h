// SPDX-License-Identifier: GPL-3.0-or-later
// The bulk correction of this period's depreciation (当期償却額まとめて修正):
// the register's 当期償却限度額 and 当期償却額 totalled by class and account
// (optionally for one department), a ratio of the limit typed on the whole
// register, a class or an account, the resulting totals previewed, and on
// registering written into every asset concerned through the engine, each
// asset logged and the register saved, all in one transaction.
#pragma once

#include <memory>
#include <vector>

#include <QFont>

#include "assets/KamokuAttributeList.h"
#include "assets/SisanDataList.h"
#include "assets/TaiyounensuuData.h"
#include "framework/TVRBaseDoc.h"
#include "framework/TVRBaseFrm.h"
#include "framework/TVRBaseView.h"

class CBaseSettingData;
class CExTreeComboBox;
class CGridRow;
class CTVRMatometeCtrl;
struct CBumonData;

constexpr int kMatometeNoRatio = -10000000;
// The ratios registering applies: -999.99 % to 999.99 %.
constexpr bool MatometeRatioInRange(int ratio) { return ratio > -100000 && ratio < 100000; }

struct MatometeRow {
    CGridRow *row = nullptr;
    CKamokuAttributeData *attr = nullptr; // null for the four top lines
    double gendogaku = 0;
    int ratio = 100; // hundredths of a percent; kMatometeNoRatio when none entered
    double syoukyakugaku = 0;
    double sagaku = 0;
};

// The department picked in the screen's box: none, or a department with or
// without its sub-departments ("(共通)" item: the department alone).
struct MatometeBumonFilter {
    bool any = true;
    const CBumonData *dept = nullptr;
    bool common = false;
    int code = -1;
    bool Passes(const CSisanData &asset) const;
};

// This period's depreciation of one asset at ratio (hundredths of a
// percent) of its limit, rounded by the company's rule: the manual mark set,
// or cleared at 100.00 %; the engine then recomputes what follows from it.
void ApplyMatometeRatio(CSisanData &asset, int ratio, const CBaseSettingData &settings,
                        CKamokuAttributeList *attributes, CTaiyounensuuData *lifeData);

class CTVRMatometeDoc : public CTVRBaseDoc {
    Q_OBJECT
public:
    explicit CTVRMatometeDoc(QObject *parent = nullptr);
    ~CTVRMatometeDoc() override;
    bool OnNewDocument() override;
    bool ReloadAssets();
    void SetModifiedMode(bool modified);
    bool IsModified() const { return m_bModified; }
    // Closing while ratios are entered and not registered, or typed and not
    // yet taken (the screen's own close, the company's or the program's),
    // asks first; false keeps the screen with what was entered.
    bool SaveModified(bool bTyped) override;

    MatometeRow *AddMatometeRow(CGridRow *row);
    MatometeRow *FindMatometeRow(const CGridRow *row) const;
    // Whether the asset belongs to the account line of attr under the
    // picked department: the one rule of the totals and of registering.
    bool IsLineAsset(const CSisanData &asset, const CKamokuAttributeData &attr) const;
    // Writes the entered ratios; false (nothing changed in the file, the
    // register read back) when a write failed.
    bool Register();

    CSisanDataList m_sisanList;
    CKamokuAttributeList m_kamokuAttributes;
    CTaiyounensuuData m_lifeData;
    std::vector<std::unique_ptr<MatometeRow>> m_matometeRows;
    int m_nBumonFilter = -1;
    MatometeBumonFilter m_bumon;

signals:
    void modifiedModeChanged(bool modified);

private:
    bool m_bModified = true;
};

class CTVRMatometeView : public CTVRBaseView {
    Q_OBJECT
public:
    explicit CTVRMatometeView(QWidget *parent = nullptr);
    bool Create();
    CTVRMatometeDoc *Doc() const;

    CGridRow *AddGridRow(CGridRow *parent, const QString &text, CKamokuAttributeData *attr, int ratioPercent,
                         double gendogaku, double syoukyakugaku, double sagaku);
    void SetRowValues(CGridRow *row, int ratioPercent, int ratioFraction, double gendogaku, double syoukyakugaku,
                      double sagaku);
    void RefreshTotals();
    void OnRatioEdited(CGridRow *row, int ratio);
    void OnBumonChange();
    void OnUpdate() override;
    void ResetRatioEdit();

    CTVRMatometeCtrl *grid() const { return m_grid; }
    CExTreeComboBox *bumonCombo() const { return m_bumonCombo; }
    CGridRow *topRow(int i) const { return m_pTopRows[i]; }

protected:
    void resizeEvent(QResizeEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    // The limit and the previewed depreciation of a line's assets at ratio.
    void lineTotals(const CKamokuAttributeData &attr, int ratio, double *limit, double *amount) const;
    std::vector<CGridRow *> accountLines(CGridRow *classLine) const;

    QFont m_font;
    CExTreeComboBox *m_bumonCombo = nullptr;
    CTVRMatometeCtrl *m_grid = nullptr;
    CGridRow *m_pTopRows[4] = {};
};

class CTVRMatometeFrm : public CTVRBaseFrm {
    Q_OBJECT
public:
    using CTVRBaseFrm::CTVRBaseFrm;
    static CTVRMatometeFrm *CreateScreen();
    void UpdateFunctionKeys() override;
    bool OnCommand(int command) override;
    bool IsCommandEnabled(int command) const override;
    CTVRMatometeDoc *Doc() const;
    CTVRMatometeView *View() const;
};
