// SPDX-License-Identifier: GPL-3.0-or-later
// The year-end balance check screen (期末残高確認表): per fixed-asset
// account the register's closing book values against the closing balance
// of the ledger's trial balance, with preview and printout.
#pragma once

#include <vector>

#include <QDialog>
#include <QTableWidget>

#include "assets/KamokuAttributeList.h"
#include "assets/SisanDataList.h"
#include "framework/MFormView.h"
#include "framework/TVRBaseDoc.h"
#include "framework/TVRBaseFrm.h"
#include "ledger/SiwakeSetteiData.h"
#include "ledger/ZandakaKakuninRows.h"
#include "printing/PageImageSource.h"
#include "reports/statements/KakusyuSetteiData.h"

class QPainter;
class QCheckBox;

class CTVRZandakakakuninDoc : public CTVRBaseDoc {
    Q_OBJECT
public:
    static constexpr int kReportNo = 30300;

    bool OnNewDocument() override;

    CSisanDataList m_assets;
    CKamokuAttributeList m_attributes;
    CKakusyuSetteiData m_settei;
    CSiwakeSetteiData m_siwake;
};

// The list: one row per check row, its kind in the item data.
class CTVRZandakaKakuninCtrl : public QTableWidget {
    Q_OBJECT
public:
    explicit CTVRZandakaKakuninCtrl(QWidget *parent = nullptr);
    void SetColumns(bool corporation);
    void SetRows(const std::vector<kakunin::Row> &rows, bool corporation);
    int RowKind(int row) const;
};

class CTVRZandakakakuninView : public CMFormView, public CPageImageSource {
    Q_OBJECT
public:
    explicit CTVRZandakakakuninView(QWidget *parent = nullptr);

    CTVRZandakakakuninDoc *GetDocument() const;
    void OnInitialUpdate();
    void FillList();
    CTVRZandakaKakuninCtrl *list() const { return m_list; }
    const std::vector<kakunin::Row> &rows() const { return m_rows; }
    bool corporation() const { return m_corporation; }

    void OnDisplaySettings();
    void OnPrintPreview();
    void OnPrint();
    void OnPrinterSetup();
    void OnPrintOptions();

    // Pages of the printout on the printing context's body.
    int RowsPerPage() const;
    int PageCount() const;
    void DrawPage(QPainter &dc, int page);

    QSize PreviewPageSize() override;
    void DrawPreviewPage(QPainter &painter, int page) override;
    int PreviewMaxPage() override { return PageCount(); }

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void applyOrientation();

    CTVRZandakaKakuninCtrl *m_list = nullptr;
    std::vector<kakunin::Row> m_rows;
    bool m_corporation = true;
};

class CTVRZandakakakuninFrm : public CTVRBaseFrm {
    Q_OBJECT
public:
    explicit CTVRZandakakakuninFrm(QWidget *parent = nullptr);
    void UpdateFunctionKeys() override;
    bool OnCommand(int command) override;
    CTVRZandakakakuninView *kakuninView() const;
};

// 表示設定: whether accounts whose amounts are all zero are shown.
class CCfPrintSetteiDialog : public QDialog {
    Q_OBJECT
public:
    explicit CCfPrintSetteiDialog(int showZero, QWidget *parent = nullptr);
    int showZero() const;
    QCheckBox *check() const { return m_check; }

private:
    QCheckBox *m_check;
};

CTVRBaseFrm *CreateZandakakakuninScreen();
