// SPDX-License-Identifier: GPL-3.0-or-later
// 勘定科目償却設定: the account attributes of depreciation (科目属性) edited in
// a grid, two options of the basic settings as check boxes, and
// registering: the rows, their change log and the basic settings written
// in one transaction of the company file.
#pragma once

#include <QFont>

#include "assets/KamokuAttributeList.h"
#include "framework/TVRBaseDoc.h"
#include "framework/TVRBaseFrm.h"
#include "framework/TVRBaseView.h"

class CTVRKamokuAttributeWnd;
class QCheckBox;

// The change log of the rows between a saved and a working list, matched by
// Seq: added rows, changed rows (4 then 1 on a first change), deleted rows
// (5 then 2 on a first entry). False when a row could not be written.
bool WriteKamokuAttributeLog(const CKamokuAttributeList &working, const CKamokuAttributeList &saved);

class CTVRKamokuAttributeDoc : public CTVRBaseDoc, public CKamokuAttributeList::Owner {
    Q_OBJECT
public:
    explicit CTVRKamokuAttributeDoc(QObject *parent = nullptr);
    ~CTVRKamokuAttributeDoc() override;
    bool OnNewDocument() override;
    void SetModifiedMode(bool modified);
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified) override { SetModifiedMode(modified); }
    // Closing while rows or options are changed and not registered (the
    // screen's own close, the company's or the program's) asks first; false
    // keeps the screen with what was entered.
    bool SaveModified(bool bTyped) override;
    // Reads rows and options again; false when the rows could not be read.
    bool Reload();
    // Writes rows, log and options; false (file, saved copy and settings as
    // they were, edit mode kept) when a write failed.
    bool Register();

    CKamokuAttributeList m_kamokuAttributes;
    CKamokuAttributeList m_savedKamokuAttributes;
    int m_nTeigakuForceSet = 0;
    int m_nEigyoukenForceSet = 0;

signals:
    void modifiedModeChanged(bool modified);

private:
    bool load();
    bool m_bModified = true;
};

class CTVRKamokuAttributeView : public CTVRBaseView {
    Q_OBJECT
public:
    explicit CTVRKamokuAttributeView(QWidget *parent = nullptr);
    bool Create();
    CTVRKamokuAttributeDoc *Doc() const;
    bool ValidateAttributes();
    void OnUpdate() override;

    CTVRKamokuAttributeWnd *grid() const { return m_grid; }
    QCheckBox *teigakuCheck() const { return m_checks[0]; }
    QCheckBox *eigyoukenCheck() const { return m_checks[1]; }

protected:
    void resizeEvent(QResizeEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    QFont m_font;
    QCheckBox *m_checks[2] = {};
    CTVRKamokuAttributeWnd *m_grid = nullptr;
};

class CTVRKamokuAttributeFrm : public CTVRBaseFrm {
    Q_OBJECT
public:
    using CTVRBaseFrm::CTVRBaseFrm;
    static CTVRKamokuAttributeFrm *CreateScreen();
    void UpdateFunctionKeys() override;
    bool OnCommand(int command) override;
    bool IsCommandEnabled(int command) const override;
    CTVRKamokuAttributeDoc *Doc() const;
    CTVRKamokuAttributeView *View() const;

private:
    void reload();
    void registerAttributes();
    void deleteRow();
    void newRow();
};
