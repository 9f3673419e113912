// SPDX-License-Identifier: GPL-3.0-or-later
// The personal-number log viewer (dialog 658, "ログ"): the entries of the
// open company's log database, narrowed by a regular expression over their
// six texts, and printed 40 to a page. While it is open the session's log
// rows are loaded; they are freed when it closes.
#pragma once

#include <vector>

#include "framework/MDialog.h"

class CPrintDCEX;
class QLineEdit;
class QPainter;
class QTreeWidget;
struct CLogData2Rec;

class CMyNumberLogDialog : public CMDialog {
    Q_OBJECT
public:
    static constexpr int kRowsPerPage = 40;

    explicit CMyNumberLogDialog(QWidget *parent = nullptr);
    ~CMyNumberLogDialog() override;

    // Rebuilds the list from the loaded rows and the filter last taken.
    void FillList();
    // 開始: takes the filter text and refills the list.
    void OnFilter();
    // 印刷: asks, then prints the listed entries.
    void OnPrint();

    // The entries the list shows, in list order.
    const std::vector<const CLogData2Rec *> &listed() const { return m_listed; }
    int PrintPageCount() const;
    // Draws the 1-based page of the listed entries through a prepared context.
    void PrintPage(CPrintDCEX &dc, QPainter &painter, int page) const;

private:
    QTreeWidget *m_list = nullptr;
    QLineEdit *m_filterEdit = nullptr;
    QString m_filter;
    std::vector<const CLogData2Rec *> m_listed;
};
