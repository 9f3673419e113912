// SPDX-License-Identifier: GPL-3.0-or-later
// The frame of the asset list screen (償却資産リスト): its function keys and
// the commands on the selected asset. Each command first keeps the column
// widths the user dragged, then checks the user's right for it.
#pragma once

#include <functional>

#include "assetlist/TVRSisanPropertyDoc.h"
#include "framework/TVRBaseFrm.h"

class CSisanData;
class CTVRSisanPropertyView;

// What the asset record dialog is opened with.
struct SisanDialogRequest {
    CTVRSisanPropertyDoc *doc = nullptr;
    CTVRSisanPropertyView *view = nullptr;
    CSisanData *asset = nullptr;
    int editMode = 0; // 1 new asset, 0 correction
    bool startCapex = false;
};

class CTVRSisanPropertyFrm : public CTVRBaseFrm {
    Q_OBJECT
public:
    explicit CTVRSisanPropertyFrm(QWidget *parent = nullptr);
    ~CTVRSisanPropertyFrm() override;

    // Document, view and frame of the screen; null when the document could
    // not be made.
    static CTVRSisanPropertyFrm *CreateScreen();

    void UpdateFunctionKeys() override;
    bool OnCommand(int command) override;
    bool IsCommandEnabled(int command) const override;

    CTVRSisanPropertyDoc *Doc() const;
    CTVRSisanPropertyView *View() const;

    // Replaces the asset record dialog (tests); the dialog's result, 1 when
    // it stored the asset.
    using AssetDialogRunner = std::function<int(const SisanDialogRequest &)>;
    static void SetAssetDialogRunner(AssetDialogRunner runner);
    // The sale and disposal dialog of a split: false when cancelled.
    using SplitDialogRunner = std::function<bool(const CSisanData &asset, bool yuushiZumi, SisanSplitRequest *out)>;
    static void SetSplitDialogRunner(SplitDialogRunner runner);
    // The print dialog (tests answer it); its result.
    using PrintDialogRunner = std::function<int(class CTVRSisanPropertyPrintDlg &)>;
    static void SetPrintDialogRunner(PrintDialogRunner runner);

    void OnPrintDialog();
    void OnDisplaySettings();
    void OnNewAsset();
    void OnEditAsset(bool capex);
    void OnDeleteAsset();
    void OnSplitByQuantity();
    void OnCancelDisposal();
    void OnRecalcAll();
    void OnPrint();
    void OnPreview();

protected:
    void changeEvent(QEvent *e) override;

private:
    bool allowed(int rightBits) const;
    // Coming to the front (made the active screen, or the program's window
    // activated with this screen active): the list reads the register again
    // if another screen or program wrote it. Queued, and put off while a
    // command of the screen runs or a modal window is open, since those may
    // hold the list's assets.
    void postFrontCheck();
    void onFront();
    bool runCommand(int command);
    int runAssetDialog(const SisanDialogRequest &request);
    // True when the dialog read the register again (the rows then show it).
    bool afterDialogReread();
    // True when the register was read again after a stale save.
    bool reloadIfStale();

    int m_nCommandDepth = 0;
    bool m_bDialogReread = false;
    int m_nDialogLastCode = -1;
    bool m_bFrontCheckQueued = false;
    bool m_bFrontCheckPending = false;
};
