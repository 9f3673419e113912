// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/BaseSettingData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "session/AppData.h"
#include "session/DateHelpers.h"
#include "assets/AssetEnums.h"
#include "session/TVRDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/prompt/MessageBox.h"
#include "platform/dao/DaoErrorBox.h"

// Loads, saves and derives the depreciation settings held in one table row. Two column tables pair
// stored columns with members, and Read, Write and Compare all walk them, so a column added there
// reaches all three. Read records in m_load how the load went, and Write asks m_load before it
// replaces the row. For the open company, Read may itself rebuild and save the row when it is
// absent or carries an old marker. The start date of the 200% rates comes from the stored setting
// or is derived from the fiscal start in AppData.
const QString CBaseSettingData::kTableName = QStringLiteral("基本設定");

namespace
{

// A row whose DUMMY00 is below this was written by an older layout.
constexpr int kCurrentRowMarker = 2;

using Member = int CBaseSettingData::*;

// The 19 leading columns, read as stored.
const std::array<std::pair<const char *, Member>, 19> kLeadingColumns = {{
    {"TVQVersion", &CBaseSettingData::TVQVersion},
    {"HasuuSyoukyakugaku", &CBaseSettingData::HasuuSyoukyakugaku},
    {"HasuuZanzonkagaku", &CBaseSettingData::HasuuZanzonkagaku},
    {"Tyuusyoukigyou", &CBaseSettingData::Tyuusyoukigyou},
    {"Syougakusisansyoukyaku10to20", &CBaseSettingData::Syougakusisansyoukyaku10to20},
    {"Syougakusisansyoukyaku10to30", &CBaseSettingData::Syougakusisansyoukyaku10to30},
    {"Ikkatsusyoukyaku", &CBaseSettingData::Ikkatsusyoukyaku},
    {"Kaikeikikan", &CBaseSettingData::Kaikeikikan},
    {"KaikeikikanOWF", &CBaseSettingData::KaikeikikanOWF},
    {"KanendoKaikeikikan00", &CBaseSettingData::KanendoKaikeikikan00},
    {"KanendoKaikeikikan01", &CBaseSettingData::KanendoKaikeikikan01},
    {"KanendoKaikeikikan10", &CBaseSettingData::KanendoKaikeikikan10},
    {"KanendoKaikeikikan11", &CBaseSettingData::KanendoKaikeikikan11},
    {"KanendoKaikeikikan20", &CBaseSettingData::KanendoKaikeikikan20},
    {"KanendoKaikeikikan21", &CBaseSettingData::KanendoKaikeikikan21},
    {"KanendoKaikeikikan30", &CBaseSettingData::KanendoKaikeikikan30},
    {"KanendoKaikeikikan31", &CBaseSettingData::KanendoKaikeikikan31},
    {"KanendoKaikeikikan40", &CBaseSettingData::KanendoKaikeikikan40},
    {"KanendoKaikeikikan41", &CBaseSettingData::KanendoKaikeikikan41},
}};

// These columns are kept apart because a Null or absent value takes a fallback that need not be 0.
// Their order matters: Read matches its fallback array by index and writes back only for gaps from
// index 2 on.
const std::array<std::pair<const char *, Member>, 6> kTrailingColumns = {{
    {"KojinKessanSyuukei", &CBaseSettingData::KojinKessanSyuukei},
    {"KojinKessanJunjo", &CBaseSettingData::KojinKessanJunjo},
    {"TeiritsuTekiyou", &CBaseSettingData::TeiritsuTekiyou},
    {"TeiritsuKaishibi", &CBaseSettingData::TeiritsuKaishibi},
    {"TeigakuForceSet", &CBaseSettingData::TeigakuForceSet},
    {"EigyoukenForceSet", &CBaseSettingData::EigyoukenForceSet},
}};

// A column that older tables lack reads as Null.
QVariant valueOrNull(const DaoRecordset &rs, const char *column)
{
    // Looking up the index first lets a column the table lacks yield a Null variant, which toInt()
    // turns into 0, instead of reading by a name that is not there.
    const int index = rs.GetFieldIndex(QString::fromLatin1(column));
    return index < 0 ? QVariant() : rs.GetFieldValue(index);
}

} // namespace

// A code outside the two named cases lands in the default, so an unexpected stored value still
// rounds. Halves there go upward: 2.5 gives 3, while -2.5 gives floor(-2.0) = -2.
double CBaseSettingData::RoundByHasuu(double amount, int hasuu)
{
    switch (HasuuSyori(hasuu)) {
    case HasuuSyori::Kirisute:
        return std::floor(amount);
    case HasuuSyori::Kiriage:
        return std::ceil(amount);
    default:
        return std::floor(amount + 0.5);
    }
}

double CBaseSettingData::RoundSyoukyakugaku(double amount) const
{
    return RoundByHasuu(amount, HasuuSyoukyakugaku);
}

double CBaseSettingData::RoundZanzonkagaku(double amount) const
{
    return RoundByHasuu(amount, HasuuZanzonkagaku);
}

// The year of fiscalStart is dropped and only month and day choose the result: 20250401 gives
// 20120401, 20250101 gives 20130101 and 20251001 gives 20121001. A start of 0 matches no range and
// returns -1.
int CBaseSettingData::DeriveTeiritsu200Start(int fiscalStart)
{
    const int mmdd = fiscalStart % 10000;
    if (mmdd == 401)
        return 20120401;
    if (mmdd >= 101 && mmdd <= 331)
        return 20130000 + mmdd;
    if (mmdd >= 402 && mmdd <= 1231)
        return 20120000 + mmdd;
    return -1;
}

int CBaseSettingData::CountMonthsInPeriod(int start, int end)
{
    // The leading :: is needed: without it the name would resolve to this static member, which
    // would call itself without end.
    return ::CountMonthsInPeriod(start, end);
}

// Leaves the period months, KaikeikikanOWF and the two KojinKessan members as they were, so it is
// not a full reset.
bool CBaseSettingData::SetDefaults()
{
    TVQVersion = kCurrentVersion;
    HasuuSyoukyakugaku = 0;
    HasuuZanzonkagaku = 0;
    Tyuusyoukigyou = 1;
    Syougakusisansyoukyaku10to20 = 0;
    Syougakusisansyoukyaku10to30 = 0;
    Ikkatsusyoukyaku = 0;
    TeiritsuTekiyou = 1;
    TeiritsuKaishibi = -1;
    TeigakuForceSet = 1;
    EigyoukenForceSet = 1;
    return true;
}

// Unlike SetDefaults this sets every stored member, taking the period from the open company. It
// also chooses differently: 1 for HasuuZanzonkagaku and Ikkatsusyoukyaku, 0 for TeiritsuTekiyou.
void CBaseSettingData::reinitialise()
{
    const CompanyInfo &company = AppData().m_companyInfo;
    TVQVersion = kCurrentVersion;
    HasuuSyoukyakugaku = 0;
    HasuuZanzonkagaku = 1;
    Tyuusyoukigyou = 1;
    Syougakusisansyoukyaku10to20 = 0;
    Syougakusisansyoukyaku10to30 = 0;
    Ikkatsusyoukyaku = 1;
    Kaikeikikan = CountMonthsInPeriod(company.periodStart, company.periodEnd);
    KaikeikikanOWF = 0;
    for (int CBaseSettingData::*m :
         {&CBaseSettingData::KanendoKaikeikikan00, &CBaseSettingData::KanendoKaikeikikan01,
          &CBaseSettingData::KanendoKaikeikikan10, &CBaseSettingData::KanendoKaikeikikan11,
          &CBaseSettingData::KanendoKaikeikikan20, &CBaseSettingData::KanendoKaikeikikan21,
          &CBaseSettingData::KanendoKaikeikikan30, &CBaseSettingData::KanendoKaikeikikan31,
          &CBaseSettingData::KanendoKaikeikikan40, &CBaseSettingData::KanendoKaikeikikan41})
        this->*m = -1;
    KojinKessanSyuukei = 0;
    KojinKessanJunjo = 0;
    TeiritsuTekiyou = 0;
    TeiritsuKaishibi = DeriveTeiritsu200Start(company.periodStart);
    TeigakuForceSet = 1;
    EigyoukenForceSet = 1;
}

bool CBaseSettingData::Read(const QString &path)
{
    // Defaults go in first so that an empty table or a failed open still leaves usable values; a
    // row that is found then overwrites them.
    SetDefaults();
    m_load.Begin();
    int rowMarker = -1;
    int writeBack = 0;
    bool result = true;
    try {
        // Opened for reading only, and closed when the try block ends, before any Write below
        // opens its own connection.
        CCompanyConnection connection(path, false);
        DaoRecordset rs(&connection.db());
        rs.Open(dbOpenSnapshot, QStringLiteral("select * from [%1]").arg(kTableName));
        // An empty table counts as marker 0, below the current one, so the open company gets a
        // rebuilt row. A file given by path just keeps the defaults and is not written.
        if (rs.IsEOF()) {
            rowMarker = 0;
        } else {
            for (const auto &[column, member] : kLeadingColumns)
                this->*member = valueOrNull(rs, column).toInt();
            rowMarker = valueOrNull(rs, "DUMMY00").toInt();
            const int fallback[] = {0, 0, 1, -1, 1, 1};
            // A Null in the first two columns is read as 0 without a write-back. From index 2 on
            // the last Null sets the number (index 5 gives 4), but further down only its being
            // non-zero counts.
            for (size_t i = 0; i < kTrailingColumns.size(); ++i) {
                const QVariant v = valueOrNull(rs, kTrailingColumns[i].first);
                this->*kTrailingColumns[i].second = IsNull(v) ? fallback[i] : v.toInt();
                if (IsNull(v) && i >= 2)
                    writeBack = int(i) - 1; // 1 TeiritsuTekiyou … 4 EigyoukenForceSet
            }
            // Runs after the loop so that it also catches the fallback of -1, and a write-back
            // then stores the derived date.
            if (TeiritsuKaishibi == -1)
                TeiritsuKaishibi = DeriveTeiritsu200Start(AppData().m_companyInfo.periodStart);
        }
    } catch (const DaoException &e) {
        m_load.Failed(CompanyFileName(path), e);
        m_load.Tell();
        result = false;
    }
    if (!result)
        return false; // nothing is written back from a read that failed
    // A failed write-back is shown by Write; the values read stand.
    if (path.isEmpty() && rowMarker < kCurrentRowMarker) {
        // An old-layout row is replaced whole: the values just read from it are discarded.
        reinitialise();
        Write(QString());
    } else if (writeBack != 0) {
        Write(path);
    }
    return result;
}

bool CBaseSettingData::Write(const QString &path) const
{
    if (!m_load.MaySave())
        return false;
    try {
        CCompanyConnection connection(path, true);
        // Declared between the connection and the recordset, so that on an exception the recordset
        // is destroyed first, then the uncommitted transaction, then the connection both rely on.
        DaoTransaction transaction(connection.db());
        connection.db().Execute(QStringLiteral("DELETE FROM [%1]").arg(kTableName));
        DaoRecordset rs(&connection.db());
        rs.Open(dbOpenDynaset, kTableName, dbAppendOnly);
        rs.AddNew();
        for (const auto &[column, member] : kLeadingColumns)
            rs.SetFieldValue(QString::fromLatin1(column), this->*member);
        // Overrides what the loop above put in this column: the stored value is 1 whatever the
        // member holds.
        rs.SetFieldValue(QStringLiteral("Tyuusyoukigyou"), 1);
        // Stamps the row as current. With a lower marker the next Read of the open company would
        // rebuild the settings.
        rs.SetFieldValue(QStringLiteral("DUMMY00"), kCurrentRowMarker);
        for (const auto &[column, member] : kTrailingColumns)
            rs.SetFieldValue(QString::fromLatin1(column), this->*member);
        rs.Update();
        rs.Close();
        transaction.commit();
    } catch (const DaoException &e) {
        ShowDaoErrorCode(e);
        return false;
    }
    return true;
}

// Tells only equal from different: -1 carries no order. The load state in m_load takes no part.
int CBaseSettingData::Compare(const CBaseSettingData &other) const
{
    for (const auto &[column, member] : kLeadingColumns) {
        if (this->*member != other.*member)
            return -1;
    }
    for (const auto &[column, member] : kTrailingColumns) {
        if (this->*member != other.*member)
            return -1;
    }
    return 0;
}

// Write replaces the whole row, so the other members must already hold the settings to be kept, as
// after a Read.
bool CBaseSettingData::ResetPeriodAndSave()
{
    const CompanyInfo &company = AppData().m_companyInfo;
    Kaikeikikan = CountMonthsInPeriod(company.periodStart, company.periodEnd);
    KaikeikikanOWF = 0;
    return Write(QString());
}

int CBaseSettingData::LatestTeiritsu200Start(bool kojin)
{
    return kojin ? 20130101 : 20130331;
}

int CBaseSettingData::GetTeiritsu200StartDate() const
{
    if (TeiritsuTekiyou == 0)
        return 20120401;
    // A stored 20130401 is cut to 20130331, or to 20130101 when kojinFlag is set, while 20121001
    // passes unchanged. With no stored date the derived one is used, which can be -1.
    if (TeiritsuKaishibi != -1)
        // An adoption date kept from before its entry was checked: what the
        // transition does not reach takes 200 % all the same.
        return std::min(TeiritsuKaishibi, LatestTeiritsu200Start(AppData().m_companyInfo.kojinFlag != 0));
    return DeriveTeiritsu200Start(AppData().m_companyInfo.periodStart);
}
