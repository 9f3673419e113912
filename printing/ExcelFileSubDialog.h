// SPDX-License-Identifier: GPL-3.0-or-later
// The question before a new Excel export replaces an existing file (569
// "エクセル出力"): 上書き保存 answers 0, 取り消し 1; closing the box
// leaves the answer the caller set (2).
#pragma once

#include <functional>

#include "framework/MDialog.h"

class CExcelFileSubDialog : public CMDialog {
    Q_OBJECT
public:
    explicit CExcelFileSubDialog(QWidget *parent = nullptr);
    ~CExcelFileSubDialog() override;

    int m_nResult = 2;

    // Runs the box; the answer is in m_nResult.
    void DoModal();
    // Answers instead of the box when set (tests); returns the previous hook.
    using AnswerHook = std::function<int()>;
    static AnswerHook SetAnswerHook(AnswerHook hook);
};
