// SPDX-License-Identifier: GPL-3.0-or-later
// The document of the asset list screen: the register (償却資産), the past
// periods' assets (過去償却資産) and the account attributes. Every command
// works on the current list, the past one while the hidden past-period mode
// is on. Deleting, splitting and cancelling a disposal each write the
// change log, the code links and the register in one transaction of the
// company file: on any failure the file stays as it was and the lists are
// read back from it.
#pragma once

#include "assets/KamokuAttributeList.h"
#include "assets/RegisterVersion.h"
#include "assets/SisanDataList.h"
#include "framework/TVRBaseDoc.h"

class CTaiyounensuuData;

// What the sale and disposal dialog returns for a split from the list.
struct SisanSplitRequest {
    bool yuushiZumi = false; // 有姿除却 of an earlier period
    bool ichibu = false;     // part of the quantity
    int genshouDate = -1;
    int genshouRiyuu = -1;
    int syoukyakuKeisan = 1;
    int zentaiSuuryou = 0;
    int suuryou = 0;
    double kingaku = 0;
};

class CTVRSisanPropertyDoc : public CTVRBaseDoc {
    Q_OBJECT
public:
    explicit CTVRSisanPropertyDoc(QObject *parent = nullptr);
    ~CTVRSisanPropertyDoc() override;

    bool OnNewDocument() override;
    // Both lists and the account attributes from the open company; true
    // when every load succeeded. The file's version is taken first: a write
    // between it and the load only makes the next comparison read again.
    bool ReloadAssets();

    // The lists against the file, without reading them.
    enum class FileState {
        AsRead,     // read whole, and nothing written to the file since
        Changed,    // written since (by any screen or program), or no version
        FailedRead, // the last read failed and nothing was written since
        Unsettled,  // a transaction of the file is open in this program
    };
    FileState CompareWithFile() const;
    // Whether the company file can be read now (nothing is read from it);
    // otherwise the refusal is said when tell (to the loads gathered
    // meanwhile, DaoScreenLoad) and the lists stay as they are.
    bool FileOpensForReading(bool tell = true) const;
    // Switches the frame's keys with the modified state (only ever false here).
    void SetModifiedMode(bool modified);
    bool IsModified() const { return m_bModified; }

    CSisanDataList &CurrentList() { return m_bKakoMode ? m_listKakoSisan : m_listSisan; }

    // The commands' changes of the file. Each is one transaction; false
    // (with the error shown) leaves file and lists as the file has them.
    bool DeleteAsset(CSisanData *asset);
    // The split asset's part (null when none was made), or the asset itself
    // on success; null on failure (check with *ok).
    CSisanData *SplitAsset(CSisanData *asset, const SisanSplitRequest &request, CTaiyounensuuData *life, bool *ok);
    bool CancelDisposal(CSisanData *asset, CTaiyounensuuData *life);
    // Every asset recomputed from field 16 on; shown, not saved. The assets
    // whose stored figures followed another method than their acquisition
    // date gives are named once.
    void RecalcAll(CTaiyounensuuData *life);
    // As the register opens: names once the assets whose stored figures do
    // not follow the method their acquisition date gives.
    void TellMethodFamilyChanges(CTaiyounensuuData *life);
    // A list holds figures of 再計算 that the file does not (until a command
    // saves that list, or the lists are read again).
    bool HasUnsavedFigures() const { return m_bUnsaved[0] || m_bUnsaved[1]; }
    // Saves both lists as shown, in one transaction; false (the save's
    // error shown) leaves file and lists as they were, figures unsaved.
    bool SaveShownFigures();
    // The asset dialog saved the current list (its F12 writes the list).
    void CurrentListSaved() { m_bUnsaved[m_bKakoMode ? 1 : 0] = false; }

    // A split is possible: not disposed of (but a 有姿除却 of an earlier
    // period) and not 一括償却.
    static bool CanSplit(const CSisanData &asset, int fiscalStart);
    // A disposal of this period can be cancelled.
    static bool CanCancelInPeriod(const CSisanData &asset, int fiscalStart, int fiscalEnd);
    // 有姿除却 with a date before the fiscal start.
    static bool IsEarlierYuushi(const CSisanData &asset, int fiscalStart);

    CSisanDataList m_listSisan;
    CSisanDataList m_listKakoSisan;
    CKamokuAttributeList m_kamokuAttrs;
    int m_bPreview = 0;
    int m_bKakoMode = 0;

signals:
    // The lists were read back from the file after a failed change: every
    // asset pointer held before is gone.
    void listsReloaded();
    // The lists' assets are about to be freed (a read of the file begins):
    // nothing may show or read them from here on, also while a box of the
    // read stands, until the rows are built again.
    void listsAboutToBeFreed();
    // The same for one asset, taken out of its list (a deletion).
    void assetAboutToBeFreed(const CSisanData *asset);
    void modifiedModeChanged(bool modified);

private:
    // steps in one transaction on the company's connection; a failure is
    // said once and rolls back.
    bool writeInTransaction(const std::function<bool()> &steps);
    // The same, and after a failure the lists read back as the file holds them.
    bool runInTransaction(const std::function<bool()> &steps);
    bool saveBoth();
    bool m_bModified = false;
    bool m_bUnsaved[2] = {false, false}; // current, past list
    RegisterVersion m_readVersion;
    bool m_bReadWhole = false;
};
