// SPDX-License-Identifier: GPL-3.0-or-later
// How a database error reaches the user: "DAO Error <code> <description>",
// in the one message box of the program.
#pragma once

#include <QString>

class DaoException;

QString DaoErrorText(const DaoException &e);
// Shows DaoErrorText(e) with an OK button; returns the button. While a
// screen loads (DaoScreenLoad), the error goes to it instead.
int ShowDaoErrorCode(const DaoException &e);
