// SPDX-License-Identifier: GPL-3.0-or-later
// The small group dialog of the account items editor: the group's name,
// whether the trial balance shows its total and under which name, its plus
// side and net display. It opens at the group's item in the tree (above it
// when it would reach below the owner) and checks nothing: the caller
// reads the values after OK.
#pragma once

#include <QRect>

#include "framework/MDialog.h"

class CEditEx;
class QCheckBox;
class QRadioButton;

class CKanjouNewDialog : public CMDialog {
    Q_OBJECT
public:
    explicit CKanjouNewDialog(QWidget *parent = nullptr);
    ~CKanjouNewDialog() override;

    QString m_strName;
    int m_nPlusSide = 0;
    int m_nShowTotal = 1;
    int m_nNetDisplay = 0;
    QString m_strTotalName;
    int m_nNameReadOnly = 0;
    // Where the dialog opens, in screen coordinates.
    QRect m_rcAnchor;

    // Members into the controls (false) or back (true).
    void UpdateData(bool fromControls);
    // The dialog's top-left for its size, the anchor and the bottom of the
    // owner's window.
    static QPoint Placement(const QRect &anchor, const QSize &size, int ownerBottom);

protected:
    void showEvent(QShowEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void accept() override;

private:
    void OnShowTotalClicked();
    void OnNameKillFocus();

    CEditEx *m_pName = nullptr;
    CEditEx *m_pTotalName = nullptr;
    QCheckBox *m_pShowTotal = nullptr;
    QCheckBox *m_pNet = nullptr;
    QRadioButton *m_pDebit = nullptr;
    QRadioButton *m_pCredit = nullptr;
    bool m_bPlaced = false;
};
