// SPDX-License-Identifier: GPL-3.0-or-later
// The switch of the assets still on the 250% declining-balance method to
// the 200% method (定率法判定シミュレーション): each candidate listed with its
// current figures and the figures the 200% method gives, the totals of this
// period's limit under both, and on OK, after a caution, every candidate
// converted through the engine, logged and the register saved in one
// transaction.
#pragma once

#include <vector>

#include "assets/SisanDataList.h"
#include "framework/MDialog.h"

class CKamokuAttributeList;
class CSisanData;
class CTaiyounensuuData;
class CTVRBaseDoc;
class QPushButton;
class QTableWidget;

// One row of the elapsed-years table: a life, a bound pair of 期首帳簿価額 /
// 取得価額 in thousandths and the years elapsed for it.
struct TeiritsuKeikaRow {
    int life, low, high, years;
};
// Built once from the 250% rates; closed by a row of life -1.
const std::vector<TeiritsuKeikaRow> &TeiritsuKeikaTable();
int GetTeiritsuKeikaNensuu(int life, int ratio);

// Whether the asset is still on the 250% method and may be switched.
bool IsTeiritsuCnvCandidate(const CSisanData &asset);
// Switches one asset to the 200% method (a new asset of this period keeps
// its cost and life); the real conversion marks 13 and 16 as typed so the
// engine keeps them.
void ConvertTeiritsu200(CSisanData &asset, bool real, CKamokuAttributeList *attributes, CTaiyounensuuData *lifeData);
// The real conversion of the open company's register: true after the commit.
bool RunTeiritsuConversion();

class CTeiritsuCnvDlg : public CMDialog {
    Q_OBJECT
public:
    explicit CTeiritsuCnvDlg(QWidget *parent = nullptr);
    ~CTeiritsuCnvDlg() override;

    CTVRBaseDoc *m_pDoc = nullptr; // kept for the opener; not used
    QTableWidget *list() const { return m_list; }
    double Total250() const { return m_total[0]; }
    double Total200() const { return m_total[1]; }

    void accept() override;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void buildPreview();
    void addRow(const QStringList &texts);

    QTableWidget *m_list = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    CSisanDataList m_sisanList[2];
    std::vector<CSisanData *> m_pairs;
    double m_total[2] = {0, 0};
};
