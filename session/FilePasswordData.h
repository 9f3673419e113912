// SPDX-License-Identifier: GPL-3.0-or-later
// Users, groups and rights of the open company ([Sec-Group], [Sec-User],
// [Sec-GroFlag]): the rights check every guarded command asks, the login at
// company open and each user's history of his last 50 operations. A right
// lists the operation bits a group may NOT use. Passwords are never kept
// in clear: the password column holds a salted PBKDF2-SHA256 hash; a
// clear-text value left by an older file is accepted once and replaced by
// its hash at the next save. Database errors are swallowed (no message);
// every rewrite of the tables is one transaction.
#pragma once

#include "platform/dao/DaoLoadCheck.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QString>

// Operation bits of a right.
enum RightBits : int {
    RightOpen = 1,
    RightAdd = 2,
    RightEdit = 4,
    RightDelete = 8,
    RightPrint = 16,
    RightSettings = 32,
};

struct SecHistoryEntry {
    qint64 time = 0; // seconds since 1970-01-01 UTC, 0 for an empty entry
    int commandId = 0;
    int bits = 0;
};

struct SecUser {
    int groupIndex = 0;
    QString name;
    QString password; // the stored form (hash)
    std::array<SecHistoryEntry, 50> history{};

    void pushHistory(const SecHistoryEntry &e);
};

struct SecGroup {
    int code = 0;
    QString name;
    std::vector<std::unique_ptr<SecUser>> users;
    std::map<uint16_t, int> rights; // command id (low 16 bits) -> restricted bits
};

class CFilePasswordData {
public:
    void ClearSecurityData();
    void LoadSecurityTables();
    void SaveSecurityTables();
    void SaveSecurityTablesWithWaitCursor();
    // TRUE when allowed; records the logged-in user's history.
    bool CheckMenuRight(int commandId, int bits);
    bool LoginUser(const QString &name, const QString &password);
    void WriteUserHistory(const SecUser &user);

    // Asks for name and password up to three times (the login dialog);
    // ask returns false when the user cancels. True once a user is logged in.
    using LoginPrompt = std::function<bool(QString *name, QString *password)>;
    bool RunLogin(const LoginPrompt &ask);

    // Appends a user with his password stored as a hash.
    SecUser *AddUser(int groupIndex, const QString &name, const QString &password);
    SecGroup *AddGroup(int code, const QString &name);
    // Drops a group with its users and rights (not the administrator group,
    // the first one); false when the group is not one of this data's.
    bool RemoveGroup(const SecGroup *group);

    const std::vector<std::unique_ptr<SecGroup>> &groups() const { return m_groups; }
    SecGroup *currentGroup() const { return m_currentGroup; }
    SecUser *currentUser() const { return m_currentUser; }
    int userCount() const { return m_userCount; }

    // Password storage: "pbkdf2-sha256$<iterations>$<salt>$<hash>" (base64).
    static QString HashPassword(const QString &password);
    static bool VerifyPassword(const QString &stored, const QString &typed);

private:
    void addAdministratorGroup();

    std::vector<std::unique_ptr<SecGroup>> m_groups;
    SecGroup *m_currentGroup = nullptr;
    SecUser *m_currentUser = nullptr;
    int m_userCount = 0;
    // Tables that could not be read are not rewritten (users and rights
    // not read would go).
    DaoLoadCheck m_load;
};
