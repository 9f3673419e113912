// SPDX-License-Identifier: GPL-3.0-or-later
// The view of the asset list screen: the fiscal period, the class and
// period filter boxes, the column-mode list and the asset list. It keeps the
// rows in step with the document after each command, answers the asset
// record dialog's requests for the previous and next asset, prints the
// detail printout and writes the CSV file. Typing "wolfry" switches the
// screen to the past periods' assets, "hastim" back.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <QFont>
#include <QHash>

#include "assetlist/TVRSisanPropertyListCtrl.h"
#include "assets/TaiyounensuuData.h"
#include "framework/TVRBaseView.h"
#include "taxreturn/ScsTree.h"

class CSisanData;
class CTVRButton;
class CTVRSisanPropertyDoc;
class CTVRSisanPropertyListCtrl;
class CMComboBox;
class QPainter;
class SisanPrintTextCache;
struct SisanListContext;

class CTVRSisanPropertyView : public CTVRBaseView {
    Q_OBJECT
public:
    explicit CTVRSisanPropertyView(QWidget *parent = nullptr);
    ~CTVRSisanPropertyView() override;

    // Builds controls and rows (after the document has loaded).
    bool Create();
    CTVRSisanPropertyDoc *Doc() const;

    void SetupColumns();
    void SaveColumnWidths();
    void RefreshList();
    // Rows removed and built again in 資産コード order.
    void RebuildList();
    // Rows removed, to be built again once the assets are read.
    void DropRows();
    // The row of asset names it no more (it keeps its texts until the
    // list is refreshed): the asset is about to be freed.
    void ForgetAsset(const CSisanData *asset);
    // The register read again, and the rows with it, when the company file
    // was written since the list read it (by another screen or program);
    // the selected asset stays selected by its code. onFront: the screen
    // came to the front, and a read that failed is not tried again (nor
    // its error shown again) until the file changes. False when the list
    // does not hold what the file holds (a read failed, or a transaction
    // of the file is open): nothing is to be printed or written from it.
    // A list holding figures of 再計算 not saved is never read again by
    // it: on the front it stays as shown (false).
    bool ReadRegisterIfChanged(bool onFront);
    // Which figures a printout, preview or CSV file holds.
    enum class OutputFigures {
        File,      // the file's, read again when it was written since
        SavedFirst, // the figures shown, saved first, then the file's
        Shown,     // the figures shown, 再計算 not saved
    };
    // Before an output: without unsaved figures, ReadRegisterIfChanged.
    // With them the user is asked: save first, output what is shown, or
    // cancel. False when nothing is to be output (cancelled, or the save or
    // the read failed). A failed save or read is said in one box, whatever
    // its steps met: notDone (what the output did not do, "…しませんでした")
    // and the first failure's cause. A file that does not open for reading
    // at all leaves the list as it was.
    bool ReadForOutput(const QString &notDone, OutputFigures *figures = nullptr);
    void UpdateAssetRow(CSisanData *asset);
    void SelectAsset(CSisanData *asset);
    CSisanData *GetPrevAsset(CSisanData *asset) const;
    CSisanData *GetNextAsset(CSisanData *asset) const;
    CSisanData *GetSelectedAsset() const;
    bool CanCancelDisposal() const;
    // Box index row × 10 + position (0-3, 10-13); state 0, 1 or -1 (toggle).
    void SetFilterCheck(int index, int state);
    bool FilterCheck(int index) const;
    // Queued forms of the screen's messages.
    void PostInit();
    void PostSelect(CSisanData *asset);
    // The switch of the 250% declining-balance assets to 200% (the list's
    // convert message 0x8022): on success the lists are read again.
    void OnSisanListConvert();
    void PostConvert();
    // A key typed in the view (the hidden keywords); true when it matched.
    bool OnTypedKey(int qtKey);

    // The assets of the rows, in row order.
    std::vector<const CSisanData *> ListedAssets() const;
    SisanListContext ListContext() const;
    int PrintPageCount() const;
    // texts: the print job's shaped texts, kept over its pages (none: each
    // text is drawn on its own).
    void PrintPage(QPainter &painter, int page, SisanPrintTextCache *texts = nullptr);
    // The CSV bytes of the list as shown.
    QByteArray CsvBytes() const;
    // CSV出力: asks for the file, writes it, says how it went.
    void OnCsvExport(QWidget *dialogParent);
    // Chooses the CSV file (tests answer it); empty cancels.
    static void SetCsvPathChooser(std::function<QString(const QString &defaultName)> chooser);

    CTVRSisanPropertyListCtrl *list() const { return m_list; }
    CTaiyounensuuData &lifeData() { return m_lifeData; }
    const std::vector<int> &columnMap() const { return m_columnMap; }
    // The municipality master, read when the screen opens; the asset
    // dialog gets it too.
    const CScsNodeArray &scsTree() const { return m_scsTree; }
    // Reads the registered municipalities again for the 申告市町村 column.
    void ReloadMunicipalities();

signals:
    void contextCommand(int command);

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void layoutControls();
    void fillRowTexts(CSisanListModel::Row &row, const SisanListContext &ctx) const;
    int rowOf(const CSisanData *asset) const;
    void onFilterClicked(int index);
    // ReadRegisterIfChanged for an output, its failure said once (notDone
    // as in ReadForOutput).
    bool readRegisterForOutput(const QString &notDone);

    CMComboBox *m_comboColumns = nullptr;
    std::array<CTVRButton *, 8> m_checks{};
    CTVRSisanPropertyListCtrl *m_list = nullptr;
    CTaiyounensuuData m_lifeData;
    std::vector<int> m_columnMap;
    CScsNodeArray m_scsTree;
    // 申告市町村 texts by municipality id.
    std::shared_ptr<const QHash<int, QString>> m_municipalityTexts;
    bool m_municipalityFailureShown = false;
    QFont m_fontText;
    QFont m_fontRow;
};
