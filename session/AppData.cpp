// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/AppData.h"

#include "session/FilePasswordData.h"
#include "session/KyoutuuSettei.h"
#include "session/OperationLog.h"
#include "session/SyouhizeiSettei.h"

// Creates the five settings and log objects with the session state, so their accessors can
// dereference them unchecked, and supplies the shared instance.
CTavroAppData::CTavroAppData()
    : m_syouhizeiSettei(std::make_unique<CSyouhizeiSettei>()),
      m_kyoutuuSetteiH(std::make_unique<CKyoutuuSetteiH>()),
      m_kyoutuuSetteiD(std::make_unique<CKyoutuuSetteiD>()),
      m_filePassword(std::make_unique<CFilePasswordData>()),
      m_operationLog(std::make_unique<COperationLog>())
{
    m_companyInfo.clear();
}

// Defined here because deleting the members needs their complete types.
CTavroAppData::~CTavroAppData() = default;

CTavroAppData &AppData()
{
    static CTavroAppData data;
    return data;
}
