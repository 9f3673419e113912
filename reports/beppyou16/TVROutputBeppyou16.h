// SPDX-License-Identifier: GPL-3.0-or-later
// The Schedule 16 screen (法人税別表十六): an option form where the user
// picks the forms, the return kind, the grouping, each form's options, the
// copies and the remarks, then previews the official forms on screen or
// prints them. The choices are kept per company and come back next time.
#pragma once

#include <array>
#include <memory>

#include <QImage>

#include "assets/KamokuAttributeList.h"
#include "assets/SisanDataList.h"
#include "assets/TaiyounensuuData.h"
#include "framework/MFormView.h"
#include "framework/TVRBaseDoc.h"
#include "framework/TVRBaseFrm.h"
#include "printing/PageImageSource.h"
#include "reports/beppyou16/Beppyou16Report.h"
#include "reports/beppyou16/Beppyou16SettingData.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class CTVREditEx;

class CTVROutputBeppyou16Doc : public CTVRBaseDoc {
    Q_OBJECT
public:
    explicit CTVROutputBeppyou16Doc(QObject *parent = nullptr);
    ~CTVROutputBeppyou16Doc() override;

    bool OnNewDocument() override;
    // The register read again (and recomputed for six months for an
    // interim return); the file is never written.
    bool ReloadAssets(bool bInterim);

    CSisanDataList m_sisanList;
    CKamokuAttributeList m_attributes;
    CTaiyounensuuData m_lifeData;
    CBeppyou16SettingData m_settings;
};

class CTVROutputBeppyou16View;

class CTVROutputBeppyou16Frm : public CTVRBaseFrm {
    Q_OBJECT
public:
    explicit CTVROutputBeppyou16Frm(QWidget *parent = nullptr);
    void UpdateFunctionKeys() override;
    bool OnCommand(int command) override;
    CTVROutputBeppyou16View *beppyouView() const;

protected:
    void closeEvent(QCloseEvent *e) override;
};

class CTVROutputBeppyou16View : public CMFormView, public CPageImageSource {
    Q_OBJECT
public:
    explicit CTVROutputBeppyou16View(QWidget *parent = nullptr);
    ~CTVROutputBeppyou16View() override;

    CTVROutputBeppyou16Doc *GetDocument() const;
    // Fills the option form from the settings record.
    void OnInitialUpdate();
    // Writes the option form into the settings record and saves it (once).
    void OnDestroy();
    // The view's own commands (preview, print, printer set-up, options).
    bool OnCommand(int command);

    void UpdateFormOptionStates();
    void OnSelectFormsWithAssets();
    void OnCopiesDeltaPos(int delta);
    bool ConfirmUnplacedLumpSumAssets();
    // With (七) chosen: when the 少額 costs of the return's period go over
    // its limit, says by how much and asks whether to go on.
    bool ConfirmSmallAssetLimit();
    // After the pages are prepared: names what prints blank, and whether
    // to go on.
    bool ConfirmUnnamedCells();
    // The option form as the report reads it.
    Beppyou16Options ReadOptions() const;
    void PreparePages();
    void DrawPageImage(QPainter &painter, int nPage);
    bool Print();
    void Preview();
    bool IsInterimChecked() const;

    CBeppyou16Report &report() { return *m_report; }

    // Page-image preview.
    QSize PreviewPageSize() override;
    void DrawPreviewPage(QPainter &painter, int page) override;
    int PreviewMaxPage() override;
    int PreviewCopies() override;

private:
    void build();
    QRadioButton *radio(int id) const;
    void pairClicked(int id);
    void checkPair(int first, int second, bool secondOn);
    int copies() const;

    std::unique_ptr<CBeppyou16Report> m_report;
    std::array<QCheckBox *, 6> m_checks{};
    std::array<QPlainTextEdit *, 3> m_remarks{};
    CTVREditEx *m_copies = nullptr;
    QImage m_pageImage;
    bool m_saved = false;
};

// The frame of a new Schedule 16 screen with its document loaded; null when
// the document could not be opened.
CTVRBaseFrm *CreateBeppyou16Screen();
