// SPDX-License-Identifier: GPL-3.0-or-later
// The operation log: one row of [LOGDATA] in the open company database per
// command and per event other subsystems log. Write is the one entry for
// every writer. Database errors are dropped: logging never stops work.
#pragma once

#include <vector>

#include <QString>

struct OperationLogRow {
    int menuId = 0;
    int flag = 0;
    qint64 time = 0; // seconds since 1970-01-01 UTC
    QString userName;
    QString comment;
    int sDate = 0;
    int sCode = 0;
};

class COperationLog {
public:
    // Log kinds (Flag).
    enum Kind {
        FileOpen = 0,
        FileClose = 1,
        Open = 2,
        Close = 3,
        Print = 4,
        Created = 10,
        Changed = 12,
        Deleted = 13,
        PrintDetail = 14,
        Saved = 15,
    };

    COperationLog();

    // Adds one row; nothing when no company file is open. A null comment
    // leaves the Comment column empty.
    void Write(int commandId, int kind, int value1, int value2, const QString &comment = QString());
    // Appends every row in AutoNo order.
    void ReadAll();
    void FreeRows() { m_rows.clear(); }
    const std::vector<OperationLogRow> &rows() const { return m_rows; }
    const QString &computerName() const { return m_computerName; }

    // Name the viewer shows for a kind.
    static QString KindName(int flag);
    // Journal kinds show their voucher date and code.
    static bool IsJournalKind(int flag) { return flag > 9 && flag != 15; }

private:
    std::vector<OperationLogRow> m_rows;
    QString m_computerName;
};
