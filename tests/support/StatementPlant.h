// SPDX-License-Identifier: GPL-3.0-or-later
// Another user of a shared folder whose pipe stands at a database's
// companion (its journal, say) exactly while the connection runs certain
// statements, and is gone again as the next statement begins: the moment a
// watching planter can hit, made exact. The statements are those whose
// text, with its values bound, holds `marker` (the first `times` of them).
// It follows the connection's statements for as long as it lives; the pipe
// is another user's when the test runs as root.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include <QFile>
#include <QString>
#include <sqlite3.h>

#include "support/OtherUser.h"

class StatementPlant {
public:
    StatementPlant(sqlite3 *db, const QString &path, const QString &marker, int times) : m_db(db)
    {
        s().path = QFile::encodeName(path).toStdString();
        s().marker = marker.toUtf8().toStdString();
        s().times = times;
        s().planted = 0;
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, traced, nullptr);
    }
    ~StatementPlant()
    {
        sqlite3_trace_v2(m_db, 0, nullptr, nullptr);
        takeAway();
    }
    StatementPlant(const StatementPlant &) = delete;
    StatementPlant &operator=(const StatementPlant &) = delete;

    int planted() const { return s().planted; }

private:
    struct State {
        std::string path, marker;
        int times = 0, planted = 0;
        bool standing = false;
    };
    static State &s()
    {
        static State state;
        return state;
    }
    static void takeAway()
    {
        if (s().standing)
            ::unlink(s().path.c_str());
        s().standing = false;
    }
    static int traced(unsigned, void *, void *statement, void *)
    {
        takeAway();
        if (s().times <= 0)
            return 0;
        char *text = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(statement));
        const bool marked = text && std::strstr(text, s().marker.c_str());
        sqlite3_free(text);
        if (marked && ::mkfifo(s().path.c_str(), 0644) == 0) {
            ::lchown(s().path.c_str(), kOtherUserId, kOtherGroupId);
            s().standing = true;
            ++s().planted;
            --s().times;
        }
        return 0;
    }
    sqlite3 *m_db;
};
