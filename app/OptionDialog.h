// SPDX-License-Identifier: GPL-3.0-or-later
// The environment options (dialog 342 "オプションの設定"): how screens
// open, the start screen and its panes and tabs, the generation backup at
// closing and the folders of company data, personal-number data and logs.
// The dialog only edits its values; the options command loads them from
// the session and the profile and stores them after OK.
#pragma once

#include <array>
#include <memory>

#include "framework/MDialog.h"

class COptionDialog : public CMDialog
{
    Q_OBJECT
public:
    explicit COptionDialog(QWidget *parent = nullptr);
    ~COptionDialog() override;

    int m_nMaxWindow = 1;
    int m_nAsistantWindow = 1;
    int m_nTimerFlag = 1;
    int m_nMemoWnd = 1;
    int m_nWarnWnd = 1;
    int m_nInfoWnd = 1;
    int m_nTimer = 30;
    int m_nEndBackupFlag = 1;
    QString m_strEndBackupDir;
    QString m_strDataDirKaikei;
    int m_nKaikeiKikanWindow = 1;
    // Per list row: the tab shown there (0 スタート・更新, 1 減価償却,
    // 2 ヘルプ・サポート) and whether it is shown.
    std::array<int, 3> m_tabOrder{0, 1, 2};
    std::array<int, 3> m_tabShow{1, 1, 1};
    QString m_strMyNumberDir;
    QString m_strLogDir;

    int exec() override;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    struct Private;
    void build();
    void toControls();
    void fromControls();
    void rebuildTabList(int selectRow);
    void moveRow(int delta);
    void browse(int buttonId);
    void updateEnabling();

    std::unique_ptr<Private> d;
};
