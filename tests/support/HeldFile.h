// SPDX-License-Identifier: GPL-3.0-or-later
// Another program holding a database file: a connection of its own with the
// file's write lock taken, so that every other connection finds the file
// busy until LetGo (or the end of the scope). Tests that use it link SQLite.
#pragma once

#include <string>

#include <sqlite3.h>

#include <QFile>
#include <QString>

class HeldFile {
public:
    explicit HeldFile(const QString &file)
    {
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK)
            return;
        m_whyNot = m_db ? sqlite3_errmsg(m_db) : "no connection";
        LetGo();
    }
    ~HeldFile() { LetGo(); }
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;

    bool Held() const { return m_db != nullptr; }
    const std::string &WhyNot() const { return m_whyNot; }
    // The other program ends its transaction and closes the file.
    void LetGo()
    {
        if (!m_db)
            return;
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
        m_db = nullptr;
    }

private:
    sqlite3 *m_db = nullptr;
    std::string m_whyNot;
};
