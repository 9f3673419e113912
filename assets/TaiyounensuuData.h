// SPDX-License-Identifier: GPL-3.0-or-later
// The statutory useful-life tables (耐用年数省令 別表第一〜第六) in their three
// versions: 0 before the 平成20年度 reform, 1 from it, 2 as now in force.
// Read from "ultbl%05d.bin" and "sntbl%05d.bin" in the program data folder.
// Those files are outside input: every count and length is checked against
// the file size; a life table that runs past its end fails the load, a
// display-name record that would ends that file.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include <QHash>
#include <QString>
#include <QStringList>

#include "assets/TaiyounensuuItem.h"

class CTaiyounensuuData
{
public:
    static constexpr int kVersionCount = 3;

    CTaiyounensuuData() = default;
    ~CTaiyounensuuData();
    CTaiyounensuuData(const CTaiyounensuuData &) = delete;
    CTaiyounensuuData &operator=(const CTaiyounensuuData &) = delete;

    // Fiscal start (yyyymmdd) and sole-proprietor flag; -1 until set.
    int m_nFiscalStart = -1;
    int m_nKojin = -1;

    // Reads the six files from the program data folder (AppData); FALSE
    // when one is missing or unreadable, or a life table lacks its count or
    // any of the rows it counts (versions read so far stay).
    bool Load();
    // The same from another folder (with its trailing separator).
    bool LoadFrom(const QString &folder);
    void Clear();

    CTaiyounensuuItem *FindByCode(int version, int code) const;
    int GetCount(int version) const;
    CTaiyounensuuItem *GetAt(int version, int index) const;
    int GetCurrentVersion() const;
    CTaiyounensuuItem *AddItem(int version, int parentCode, int code, int attribute, int life,
                               const QString &name);
    QString GetDisplayName(const CTaiyounensuuItem *item) const;

    // The version in force for a fiscal year starting at fiscalStart:
    // corporations 1 from 2008-04-01 and 2 from 2013-04-01, sole
    // proprietors 1 from 2009-01-01 and 2 from 2014-01-01.
    static int VersionForFiscalStart(int fiscalStart, bool kojin);

private:
    bool readLifeTable(int version, const QString &path);
    bool readDisplayNames(const QString &path);

    std::array<std::vector<std::unique_ptr<CTaiyounensuuItem>>, kVersionCount> m_items;
    std::array<QHash<int, CTaiyounensuuItem *>, kVersionCount> m_firstByCode;
    std::vector<int> m_displayCodes;
    QStringList m_displayNames;
};
