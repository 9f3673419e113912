// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppData.h"

#include "app/FilePasswordData.h"
#include "app/KyoutuuSettei.h"
#include "app/OperationLog.h"
#include "app/SyouhizeiSettei.h"
#include "assets/BaseSettingData.h"
#include "ledger/BumonMas.h"
#include "ledger/KanjouMas.h"

// Creates the session's settings and master objects, each owned by this one object, and starts
// with a cleared company record. AppData() builds the shared instance at its first call and
// returns that same one afterwards, so its callers work on common state.
CTavroAppData::CTavroAppData()
    : m_kihonSettei(std::make_unique<CBaseSettingData>()),
      m_bumonMas(std::make_unique<CBumonMas>()),
      m_kanjouMas(std::make_unique<CKanjouMas>()),
      m_syouhizeiSettei(std::make_unique<CSyouhizeiSettei>()),
      m_kyoutuuSetteiH(std::make_unique<CKyoutuuSetteiH>()),
      m_kyoutuuSetteiD(std::make_unique<CKyoutuuSetteiD>()),
      m_filePassword(std::make_unique<CFilePasswordData>()),
      m_operationLog(std::make_unique<COperationLog>())
{
    m_companyInfo.clear();
}

CTavroAppData::~CTavroAppData() = default;

CTavroAppData &AppData()
{
    static CTavroAppData data;
    return data;
}
