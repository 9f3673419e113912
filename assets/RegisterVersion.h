// SPDX-License-Identifier: GPL-3.0-or-later
// What a reader of the register remembers of the company file when it reads
// it, to tell later whether anything was written to the file since. Every
// screen of the program shares the file's one connection, whose own commits
// SQLite's data_version does not count: the connection's commit and
// rollback hooks count those, data_version the commits of other connections
// and programs (platform/dao/DaoChangeMark.h). A version that cannot be
// taken is never the same as another, so a doubt always reads again.
#pragma once

#include <QString>

#include "platform/dao/DaoChangeMark.h"

struct RegisterVersion {
    QString file;
    DaoChangeMark mark;

    bool SameAs(const RegisterVersion &o) const { return file == o.file && mark.SameAs(o.mark); }
};

// The open company file's version now. *unsettled (when given) is set when
// the file opened but gave no version: a transaction of it is open in this
// program, and what it wrote may still be rolled back.
RegisterVersion CurrentRegisterVersion(bool *unsettled = nullptr);
