// SPDX-License-Identifier: GPL-3.0-or-later
// The start screen's warnings: an imbalance of the sundry (諸口) account in
// the journal (kind 0) and the last month of the fiscal period (kind 3).
// Kinds 1 and 2 belong to the suite's bookkeeping program; this program
// never sets them.
#pragma once

#include <vector>

#include <QString>

class DaoDatabase;

struct NaviWarnInput {
    int paneFlag = 1;       // the copy of "WarnWnd"
    bool companyOpen = false;
    bool readOnly = false;
    int warnLastMonth = 1;  // "KaikeiKikanWindow"
    int sundryCode = 999;
    int taxTreatment = 0;   // company record byte 208; 2 sums without tax
    int periodStart = 0;    // yyyymmdd
    int periodEnd = 0;
    int today = 0;          // yyyymmdd
    DaoDatabase *db = nullptr;
};

// The caption, tooltip and command of a kind (0-3).
QString NaviWarnCaption(int kind);
QString NaviWarnTooltip(int kind);
int NaviWarnCommand(int kind); // 0: none

// The first day of the period's last month, stepping from the start month
// by month with the start's day clamped to each month; -1 when the start
// lies after the end.
int LastMonthStart(int periodStart, int periodEnd);
// True when the debit and credit sides of the journal, outside the sundry
// account, differ. One read-only SELECT; nothing in the file changes.
bool SundryBalanceDiffers(DaoDatabase &db, int sundryCode, int taxTreatment);
// That SELECT: the two sides' totals, the sundry code bound as ?1.
// zeroTaxRule: the account master has the two tax flag columns, so a line
// with tax class 0 on an account that takes no tax counts without its tax.
QString SundryBalanceSql(int taxTreatment, bool zeroTaxRule);
// Rebuilds list; false (list unchanged) when the pane is off or no
// database is open.
bool EvaluateNaviWarnings(const NaviWarnInput &in, std::vector<int> *list);
