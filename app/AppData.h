// SPDX-License-Identifier: GPL-3.0-or-later
// The session state that the core reads: the open company's base path and
// record, the read-only flag, the program data folder and the scale
// factors. The application object owns the one instance; core code reaches
// it through AppData(), the program's single application accessor.
#pragma once

#include <QString>

#include "app/CompanyInfo.h"

class CTavroAppData {
public:
    CTavroAppData() { m_companyInfo.clear(); }
    virtual ~CTavroAppData() = default;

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

    bool isCompanyOpen() const { return !m_strDataPath.isEmpty(); }
    // The open company database file: base path + ".ma1".
    QString companyDbFile() const { return m_strDataPath + QStringLiteral(".ma1"); }
};

CTavroAppData &AppData();

// The date style of the open company: non-zero shows Western years.
inline bool IsWesternCalendar()
{
    return AppData().m_companyInfo.westernCalendar != 0;
}
