// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/SonotaSettei.h"

#include "ledger/BumonMas.h"
#include "ledger/LedgerHelpers.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/profile/Profile.h"
#include "session/AppData.h"
#include "session/TVRDatabase.h"

// Reads and replaces the single row of an options table in a company file, kept in memory as ten
// integers. Load and Save both reach the file through Open and end with CloseAll, so a completed
// call leaves no handle open. m_load ties the two together: Load marks its start and any failure
// there, and Save asks it for permission before touching the table.
const QString CSonotaSettei::kTable = QStringLiteral("その他の設定");

CSonotaSettei::CSonotaSettei() : m_strPath(AppData().m_strDataPath) {}

CSonotaSettei::~CSonotaSettei()
{
    m_data.fill(0);
    CloseAll();
}

void CSonotaSettei::CloseAll()
{
    // The recordset goes before the database it was opened on. Each Close has its own try, so a
    // DaoException from the first neither keeps the second from running nor escapes the
    // destructor.
    try {
        if (m_rs)
            m_rs->Close();
    } catch (const DaoException &) {
    }
    m_rs.reset();
    try {
        if (m_db)
            m_db->Close();
    } catch (const DaoException &) {
    }
    m_db.reset();
}

int CSonotaSettei::Open(DaoLoadCheck *load)
{
    CloseAll();
    try {
        m_db = std::make_unique<DaoDatabase>();
        m_db->Open(QStringLiteral("%1.%2").arg(m_strPath, QStringLiteral("ma1")), false, AppData().m_bReadOnly != 0,
                   CompanyConnectString(), DaoPath::Chosen);
        m_rs = std::make_unique<DaoRecordset>(m_db.get());
        m_rs->Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [%1]").arg(kTable));
    } catch (const DaoException &e) {
        CloseAll();
        if (load) {
            load->Failed(CompanyFileName(m_strPath), e);
            load->Tell();
        } else {
            ShowDaoError(e);
        }
        return 0;
    }
    return 1;
}

int CSonotaSettei::Load()
{
    m_load.Begin();
    if (!Open(&m_load))
        return -1;
    m_data.fill(0);
    try {
        if (!m_rs->IsEOF()) {
            m_rs->MoveFirst();
            for (int i = 0; i < 10; ++i)
                m_data[size_t(i)] = RowInt(*m_rs, i);
        }
    } catch (const DaoException &e) {
        CloseAll();
        m_load.Failed(CompanyFileName(m_strPath), e);
        m_load.Tell();
        return -1;
    }
    CloseAll();
    if (m_data[0] == 0) {
        CProfile profile;
        m_data[0] = profile.GetProfileInt(QStringLiteral("Option"), QStringLiteral("SyouhizeiSyoriInit"), 2);
        // A read-only file is not written: the value holds for this session.
        if (AppData().m_bReadOnly == 0)
            Save();
    }
    return 0;
}

int CSonotaSettei::Save()
{
    if (!m_load.MaySave())
        return -1;
    if (!Open())
        return -1;
    try {
        // tx is destroyed before the catch below runs, so the transaction ends while m_db is still
        // there.
        DaoTransaction tx(*m_db);
        m_db->Execute(QStringLiteral("DELETE FROM [%1]").arg(kTable));
        // The recordset was opened before the DELETE, so it is queried again before the new row is
        // added.
        m_rs->Requery();
        m_rs->AddNew();
        for (int i = 0; i < 10; ++i)
            m_rs->SetFieldValue(i, m_data[size_t(i)]);
        m_rs->Update();
        tx.commit();
    } catch (const DaoException &e) {
        CloseAll();
        ShowDaoError(e);
        return -1;
    }
    CloseAll();
    return 0;
}
