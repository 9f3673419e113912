// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbschema/ModuleDefaults.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include "session/AppData.h"

namespace {

// Reads up to maxValues little-endian 32-bit integers; a partial last value is ignored.
QList<int> ReadInts(const QString &path, qint64 maxValues = -1)
{
    QFile f(path);
    QList<int> out;
    // A file that cannot be opened gives the same empty list as an empty file, so each caller
    // falls back to its own defaults instead of failing.
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QByteArray bytes = maxValues < 0 ? f.readAll() : f.read(maxValues * 4);
    // Only whole groups of four bytes are decoded: 10 bytes give two values and the last two bytes
    // are dropped.
    for (qsizetype i = 0; i + 4 <= bytes.size(); i += 4)
        out << qFromLittleEndian<int32_t>(bytes.constData() + i);
    return out;
}

const int kLossFallbacks[10] = {760, 6233, 718, 6233, 642, 5593, 828, 7193, 938, 8197};

} // namespace

ModuleCompany CurrentModuleCompany()
{
    const CompanyInfo &info = AppData().m_companyInfo;
    ModuleCompany c;
    c.kojinFlag = info.kojinFlag != 0 ? 1 : 0;
    // Narrowing to a signed byte turns a stored 255 into -1, which the file-number functions below
    // then treat as a system under 10.
    c.accountSystem = int(int8_t(info.accountSystem));
    c.fourDigitCodes = info.fourDigitCodes != 0 ? 1 : 0;
    return c;
}

int LifeTableVersionFor(int periodStart, int kojinFlag)
{
    // Revisions of 耐用年数省令 別表: 平成20年 and 平成25年 for corporations
    // (fiscal years from April), one calendar year later for individuals.
    if (kojinFlag != 0)
        return periodStart >= 20140101 ? 2 : periodStart >= 20090101 ? 1 : 0;
    // Dates compare as plain yyyymmdd numbers. A period starting 20130401 gives 2 here but 1 in
    // the branch above, which waits until 20140101.
    return periodStart >= 20130401 ? 2 : periodStart >= 20080401 ? 1 : 0;
}

int AttributeFileSystem(int accountSystem)
{
    // Systems 13 to 19 share one attribute file, and everything below 10, negatives included, uses
    // 1; 10 to 12 and 20 upwards keep their own number.
    if (accountSystem >= 13 && accountSystem <= 19)
        return 13;
    if (accountSystem < 10)
        return 1;
    return accountSystem;
}

int DefaultDataFileNumber(const ModuleCompany &company)
{
    // Unlike the attribute files, 13 to 19 are not merged here: system 15 reads number 15. Below
    // 10 only the company kind decides.
    if (company.accountSystem >= 10)
        return company.accountSystem;
    return company.kojinFlag != 0 ? 1 : 0;
}

QString DefaultAttributeFileName(const ModuleCompany &company, int version)
{
    // A corporation with system 15 and version 2 gets kmatr0013002.bin.
    return QStringLiteral("kmatr%1%2%3.bin")
        .arg(company.kojinFlag != 0 ? 1 : 0)
        .arg(AttributeFileSystem(company.accountSystem), 3, 10, QLatin1Char('0'))
        .arg(version, 3, 10, QLatin1Char('0'));
}

QString JournalParameterFileName(const QString &dataDir, const ModuleCompany &company)
{
    // The folder is prepended as it stands, so dataDir must already end with a separator.
    return dataDir + QStringLiteral("tvrswkdata%1.bin").arg(DefaultDataFileNumber(company), 4, 10, QLatin1Char('0'));
}

QString LossAccountFileName(const QString &dataDir, const ModuleCompany &company)
{
    return dataDir +
           QStringLiteral("tvrswksnkdata%1.bin").arg(DefaultDataFileNumber(company), 4, 10, QLatin1Char('0'));
}

QList<DefaultAttributeRecord> LoadDefaultAttributeRecords(const ModuleCompany &company, int version,
                                                          const QString &dataDir, int periodStart,
                                                          const KindCodeCheck *check)
{
    if (version < 0)
        version = LifeTableVersionFor(periodStart, company.kojinFlag);
    const QList<int> ints = ReadInts(QDir(dataDir).filePath(DefaultAttributeFileName(company, version)));
    QList<DefaultAttributeRecord> out;
    if (ints.isEmpty())
        return out;
    // The count is bounded by what the file really holds.
    const qsizetype n = std::min<qsizetype>(qMax(0, ints[0]), (ints.size() - 1) / 10);
    // With 41 integers and a stated count of 6, n is 4; a negative count gives 0.
    for (qsizetype i = 0; i < n; ++i) {
        const int *v = ints.constData() + 1 + 10 * i;
        // The values fill the members by position, so the struct's member order must stay the
        // file's order.
        DefaultAttributeRecord r{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]};
        // A record that fails the check is still returned, only without its kind code, so an empty
        // result means that no record was read.
        if (!check || !*check || !(*check)(r.syurui))
            r.syurui = -1;
        out << r;
    }
    return out;
}

std::array<int, 90> ReadJournalParameters(const QString &dataDir, const ModuleCompany &company)
{
    std::array<int, 90> out{};
    // The limit of 90 also keeps the copy loop inside the array when the file is longer.
    const QList<int> ints = ReadInts(JournalParameterFileName(dataDir, company), 90);
    for (qsizetype i = 0; i < ints.size(); ++i)
        out[size_t(i)] = ints[i];
    return out;
}

std::array<int, 10> ReadLossAccounts(const QString &dataDir, const ModuleCompany &company)
{
    std::array<int, 10> out{};
    const QList<int> ints = ReadInts(LossAccountFileName(dataDir, company), 10);
    // The size test must come before the read. A stored 0 is kept; a file of three values takes
    // entries 3 to 9 from the fallbacks.
    for (int i = 0; i < 10; ++i)
        out[size_t(i)] = (i < ints.size() && ints[i] != -1) ? ints[i] : kLossFallbacks[i];
    return out;
}
