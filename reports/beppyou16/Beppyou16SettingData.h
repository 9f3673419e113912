// SPDX-License-Identifier: GPL-3.0-or-later
// The Schedule 16 screen's choices, one row of the company table 別表十六_v2:
// which forms print, the return kind, the grouping, each form's handling of
// assets disposed of during the period and its layout, and three remarks.
// The screen reads the row when it opens and writes it when it closes; the
// next-year update copies it into the new year's file.
#pragma once

#include "platform/dao/DaoLoadCheck.h"

#include <QString>

class CBeppyou16SettingData {
public:
    static const QString kTable; // 別表十六_v2
    // An empty remark is stored as this text.
    static const QString kNullText;

    int check0 = 0, check1 = 0, check2 = 0, check3 = 0, check4 = 0, check5 = 0;
    int radio0 = 0; // 1 中間申告
    int radio1 = 0; // not shown; kept as read
    int radio2 = 0; // older all-forms "しない", fallback of radiob0/2/4/6/8
    int radio3 = 0; // older all-forms "合計表示", fallback of radiob1/3/5/7
    int radio4 = 0; // 1 勘定科目ごと
    QString edit0, edit1, edit2;
    // -1: never stored (the screen then takes radio2 / radio3).
    int radiob[10] = {};

    CBeppyou16SettingData() { Clear(); }

    // Every number 0, remarks empty.
    void Clear();
    // Adds the columns the table lacks (null path: the open company). Does
    // nothing on a read-only session, whose file is not to be altered.
    void EnsureFields(const char *path);
    // Reads the row; a table without a row leaves the cleared record.
    bool Load(const char *path);
    // Replaces the row in one transaction (a failure keeps the old row).
    // A read-only session saves nothing and says so; neither does a record
    // whose Load failed (its cleared values would replace the stored row).
    bool Save(const char *path);
    QString GetText(int index) const;

    int &Check(int form);
    int Check(int form) const { return const_cast<CBeppyou16SettingData *>(this)->Check(form); }

private:
    DaoLoadCheck m_load;
};
