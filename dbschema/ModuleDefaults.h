// SPDX-License-Identifier: GPL-3.0-or-later
// The default data files of the depreciation module's tables, shipped in the
// program data folder: account attributes per company kind, account system
// and useful-life-table version ("kmatr%d%03d%03d.bin"), journal-entry
// parameters ("tvrswkdata%04d.bin") and loss accounts
// ("tvrswksnkdata%04d.bin"), each per default data file number. All values
// are little-endian 32-bit integers; a short or missing file yields what it
// holds and nothing more.
#pragma once

#include <array>
#include <functional>

#include <QList>
#include <QString>

// The company facts the file names depend on.
struct ModuleCompany {
    int kojinFlag = 0;      // 1 sole proprietor
    int accountSystem = 0;  // the record's account-system number
    int fourDigitCodes = 0; // 1 four-digit account codes
};

// One record of a default account-attribute file.
struct DefaultAttributeRecord {
    int seq = 0;
    int status = 0;
    int kamoku3 = 0; // account code in three-digit numbering
    int kamoku4 = 0; // account code in four-digit numbering
    int bunrui = 0;  // 0 intangible, 1 tangible, 2 deferred
    int syurui = -1; // asset-kind code
    int houhou = 0;
    int zanzon = 0;
    int gendo = 0;
    int bibou = 0;
};

// True when a kind code is an item of the useful-life tables in force.
using KindCodeCheck = std::function<bool(int code)>;

ModuleCompany CurrentModuleCompany();
// The useful-life-table version in force for a period start (yyyymmdd).
int LifeTableVersionFor(int periodStart, int kojinFlag);
int AttributeFileSystem(int accountSystem);
int DefaultDataFileNumber(const ModuleCompany &company);
QString DefaultAttributeFileName(const ModuleCompany &company, int version);
QString JournalParameterFileName(const QString &dataDir, const ModuleCompany &company);
QString LossAccountFileName(const QString &dataDir, const ModuleCompany &company);

// Reads the attribute records; version -1 takes the version in force for
// periodStart. A null check marks every kind code -1, as does a code that
// fails it.
QList<DefaultAttributeRecord> LoadDefaultAttributeRecords(const ModuleCompany &company, int version,
                                                          const QString &dataDir, int periodStart,
                                                          const KindCodeCheck *check);
// The 90 parameters [numbering][class][parameter]; missing values are 0.
std::array<int, 90> ReadJournalParameters(const QString &dataDir, const ModuleCompany &company);
// The ten loss accounts with -1 and missing values replaced by the fallbacks.
std::array<int, 10> ReadLossAccounts(const QString &dataDir, const ModuleCompany &company);
