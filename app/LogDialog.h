// SPDX-License-Identifier: GPL-3.0-or-later
// The operation-log viewer: rows of the company's log grouped by date, by
// computer or by command, filtered by a text, and printed.
#pragma once

#include <map>
#include <vector>

#include <QHash>

#include "framework/MDialog.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPainter;
class QTableWidget;
class CPrintDCEX;
struct OperationLogRow;

class CLogDialog : public CMDialog {
    Q_OBJECT
public:
    explicit CLogDialog(QWidget *parent = nullptr);
    ~CLogDialog() override;

    // The seven column texts of a row; false when its command is not named
    // by the menu (such rows are not listed).
    bool RowTexts(const OperationLogRow &row, QStringList *texts) const;
    void BuildGroups();
    void ListGroup();
    // Pages of the listed rows, 38 to a page.
    int PrintPageCount() const;
    // Draws one 1-based page of the listed rows through a prepared context.
    void PrintRows(CPrintDCEX &dc, QPainter &painter, int page) const;
    void OnPrint();

private:
    QComboBox *m_grouping = nullptr;
    QListWidget *m_groups = nullptr;
    QTableWidget *m_list = nullptr;
    QLineEdit *m_filter = nullptr;
    QHash<QString, QString> m_menuNames;
    std::map<QString, std::vector<int>> m_groupRows; // display text → row indexes
};
