// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dao/DaoException.h"

DaoException::DaoException(int code, QString description, QString origin)
    : m_code(code), m_description(std::move(description)), m_origin(std::move(origin))
{
    // Built from the members, since the parameters are already moved from; what() then only
    // returns a pointer.
    m_what = QStringLiteral("DAO Error %1 %2").arg(m_code).arg(m_description).toStdString();
}
