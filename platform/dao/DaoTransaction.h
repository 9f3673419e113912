// SPDX-License-Identifier: GPL-3.0-or-later
// One save = one transaction. commit() is explicit; a guard that goes out of
// scope without it rolls back, so a save that throws half-way leaves the
// file as it was. A guard inside another one is a savepoint.
#pragma once

#include "platform/dao/DaoDatabase.h"

class DaoTransaction {
public:
    explicit DaoTransaction(DaoDatabase &db) : m_db(db) { m_db.BeginTrans(); }
    ~DaoTransaction()
    {
        if (!m_done) {
            try {
                m_db.Rollback();
            } catch (...) {
            }
        }
    }
    DaoTransaction(const DaoTransaction &) = delete;
    DaoTransaction &operator=(const DaoTransaction &) = delete;

    void commit()
    {
        m_db.CommitTrans();
        m_done = true;
    }
    void rollback()
    {
        m_db.Rollback();
        m_done = true;
    }

private:
    DaoDatabase &m_db;
    bool m_done = false;
};
