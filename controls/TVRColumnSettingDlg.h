// SPDX-License-Identifier: GPL-3.0-or-later
// "表示項目設定": which columns the asset list shows, a check per column,
// kept per user in the profile. OK writes every offered column; Cancel
// writes nothing. 陳腐化償却額 is never offered, 供用年月日 not for a sole
// proprietor.
#pragma once

#include <QDialog>

class QListWidget;

class CTVRColumnSettingDlg : public QDialog
{
    Q_OBJECT
public:
    // bKojin: the open company is a sole proprietor.
    explicit CTVRColumnSettingDlg(QWidget *parent, bool bKojin);
    explicit CTVRColumnSettingDlg(QWidget *parent = nullptr);

    static bool IsOffered(int column, bool bKojin);
    void CheckAll(bool check);
    void accept() override;

    QListWidget *m_list = nullptr;
    QString m_strKeyPrefix = QStringLiteral("TVRSisanPropertyView_ListColumn");
    int m_nKeyOffset = 0;

private:
    void fill(bool bKojin);
};
