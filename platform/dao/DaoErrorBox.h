// SPDX-License-Identifier: GPL-3.0-or-later
// How a database error reaches the user: "DAO Error <code> <description>",
// in the one message box of the program. What the rule of the engine's
// opens refused (at a database's companion's name, its journal or log, or
// at its own name: a pipe, a link, another user's file) is no error of the
// engine: its description names the file, what stands (or stood) where and
// whose, and is shown as it is, under no heading and without codes.
#pragma once

#include <QString>

class DaoException;

QString DaoErrorText(const DaoException &e);
// The heading a message of e puts before its description: heading, or
// nothing for a refusal that says itself what stands where.
QString DaoErrorHeading(const DaoException &e, const QString &heading);
// Shows DaoErrorText(e) with an OK button; returns the button. While a
// screen loads (DaoScreenLoad), the error goes to it instead.
int ShowDaoErrorCode(const DaoException &e);
