// SPDX-License-Identifier: GPL-3.0-or-later
// 電子申告データ作成 (dialog 668): edits the representative's and the tax
// accountant's filing data of the asset-tax settings, lets the user tick
// the municipalities whose returns are to be written, proves the folder
// writable and writes one eLTAX file per ticked municipality, stopping at
// the first that cannot be written.
#pragma once

#include <functional>
#include <memory>

#include "framework/MDialog.h"

class CImmLib;
class CSZeiEltaxValues;
class CSZeiShinkokusyoData;
class QTreeWidgetItem;
struct EltaxDialogInputs;

class CTVRSZeiEltaxDlg : public CMDialog
{
    Q_OBJECT
public:
    explicit CTVRSZeiEltaxDlg(QWidget *parent = nullptr);
    ~CTVRSZeiEltaxDlg() override;
    // Rejected at once when the company file could not be read (said by
    // then, once).
    int exec() override;

    // Gathers one return's values: 0, or -1 without its municipality, -3
    // when an all-asset return's rows do not add up to its total.
    int CollectValues(CSZeiEltaxValues &values, const CImmLib *kana, const EltaxDialogInputs &inputs,
                      const CSZeiShinkokusyoData &ret);

    void OnBrowse();
    void OnZipKillFocus();
    void OnCreate();
    // A click on an item's check box, before it toggles.
    void OnTreeClick(QTreeWidgetItem *item);
    // The selection text of the tree: "[@]" for the root, "[id]" each.
    QString SelectionText() const;

    // Folder of the postal-code database (the program folder when empty).
    QString m_postalCodeFolder;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OnInitDialog();
    struct Private;
    std::unique_ptr<Private> d;
};

// Command 35085: for a sole proprietor whose personal numbers are hidden,
// offers to show them first (sendCommand(35079)), then runs the dialog.
void RunEltaxExportCommand(QWidget *frame, const std::function<void(int)> &sendCommand);
