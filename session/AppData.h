// SPDX-License-Identifier: GPL-3.0-or-later
// The session state that the core reads: the open company's base path and
// record, the read-only flag, the program data folder and the scale
// factors. The application object owns the one instance; core code reaches
// it through AppData(), the program's single application accessor.
#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "session/CompanyInfo.h"

class CBaseSettingData;
class CBumonMas;
class CKanjouMas;
class CSyouhizeiSettei;
class CKyoutuuSetteiH;
class CKyoutuuSetteiD;
class CFilePasswordData;
class COperationLog;

// One period of the consumption-tax rate history ("Zeiritsu" of [レジストリ]).
struct TaxRateEntry {
    int date = 0;        // first day, yyyymmdd
    int rate = 0;        // standard rate, percent
    int reducedRate = 0; // reduced rate, percent (0: none)
};

class CTavroAppData {
public:
    CTavroAppData();
    virtual ~CTavroAppData();

    // Base path of the open company (folder and file title, no extension);
    // empty when no company file is open.
    QString m_strDataPath;
    // 1 while the session runs on a read-only temporary copy.
    int m_bReadOnly = 0;
    // The open company's record.
    CompanyInfo m_companyInfo;
    // Program data folder with its trailing separator (reference data files).
    QString m_strProgramDataDir;
    // Screen and print font face.
    QString m_strFontFace;
    // UI scale and the desktop's DPI factors.
    double m_fUiScale = 1.0;
    double m_fDpiScaleX = 1.0;
    double m_fDpiScaleY = 1.0;

    // 1 when the sibling product was running at start-up.
    int m_bSiblingRunning = 0;
    // Manufacturing-cost position (special account 3).
    int m_nSeizouGenkaPos = 0;
    // Consumption-tax rate history of the open company, newest first.
    std::vector<TaxRateEntry> m_taxRates;
    // Folders of the personal-number and log databases, and the two paths
    // that follow from the open company's record.
    QString m_strMyNumberDir;
    QString m_strLogDir;
    QString m_strMyNumberDbPath;
    QString m_strLogDbPath;
    // Automatic backup at close: on/off and its folder (profile values).
    int m_nEndBackupFlag = 1;
    QString m_strEndBackupDir;

    // The session's caches of the register's settings and the ledger's
    // masters; each lives as long as the application. The application layer
    // owns them (it sits above the asset and ledger code that defines them).
    CBaseSettingData &kihonSettei();
    CBumonMas &bumonMas();
    CKanjouMas &kanjouMas();
    CSyouhizeiSettei &syouhizeiSettei() { return *m_syouhizeiSettei; }
    CKyoutuuSetteiH &kyoutuuSetteiH() { return *m_kyoutuuSetteiH; }
    CKyoutuuSetteiD &kyoutuuSetteiD() { return *m_kyoutuuSetteiD; }
    CFilePasswordData &filePassword() { return *m_filePassword; }
    COperationLog &operationLog() { return *m_operationLog; }

    bool isCompanyOpen() const { return !m_strDataPath.isEmpty(); }
    // The open company database file: base path + ".ma1".
    QString companyDbFile() const { return m_strDataPath + QStringLiteral(".ma1"); }

private:
    std::unique_ptr<CSyouhizeiSettei> m_syouhizeiSettei;
    std::unique_ptr<CKyoutuuSetteiH> m_kyoutuuSetteiH;
    std::unique_ptr<CKyoutuuSetteiD> m_kyoutuuSetteiD;
    std::unique_ptr<CFilePasswordData> m_filePassword;
    std::unique_ptr<COperationLog> m_operationLog;
};

CTavroAppData &AppData();

// The date style of the open company: non-zero shows Western years.
inline bool IsWesternCalendar()
{
    return AppData().m_companyInfo.westernCalendar != 0;
}
