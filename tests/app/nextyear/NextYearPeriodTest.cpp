// SPDX-License-Identifier: GPL-3.0-or-later
// The carry-forward reads the year being left, not the next one, when the
// update runs on the session's own record: through ファイル > 次年度更新 and
// through "/update", for a fiscal year from April, a calendar year and a
// short first year, with disposals on both sides of the assessment cutoff,
// assets moved to another municipality within the year, and the asset-tax
// returns carried as those built for the year being left.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "assets/KamokuAttributeList.h"
#include "assets/SisanData.h"
#include "assets/SisanDataList.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "support/CompanyFixture.h"
#include "taxreturn/SZeiBuilder.h"
#include "taxreturn/SZeiRecords.h"
#include "taxreturn/ScsTree.h"
#include "AppUiTestSupport.h"
#include "NextYearFixture.h"

namespace {

// What the carried record of a moved asset declares.
struct Declared {
    int code;
    int municipality; // 0 the first municipality, 1 the second
    int reason;       // 増加事由
};

struct PeriodCase {
    const char *name;
    int start, end;
    int nextStart, nextEnd;
    // The register over municipalities a and b.
    QList<FixtureAsset> (*assets)(int a, int b);
    QList<int> carried;
    QList<Declared> declared;
};

// Disposal reason 1 (売却); assets declared to a unless moved.
FixtureAsset inUse(int code, int a, int acquired = -1)
{
    return {code, 0, -1, -1, -1, false, acquired, a};
}
FixtureAsset disposed(int code, int a, int on)
{
    return {code, 1, on, -1, -1, false, -1, a};
}
FixtureAsset moved(int code, int a, int b, int on)
{
    return {code, 0, -1, -1, -1, false, -1, a, b, on};
}

const PeriodCase kCases[] = {
    // Assessed on 2026-01-01.
    {"April to March", 20250401, 20260331, 20260401, 20270331,
     [](int a, int b) {
         return QList<FixtureAsset>{inUse(101, a),
                                    disposed(102, a, 20251231),
                                    disposed(103, a, 20260101),
                                    disposed(104, a, 20260102),
                                    disposed(105, a, 20260331),
                                    moved(106, a, b, 20251001),
                                    moved(107, a, b, 20260215),
                                    inUse(108, a, 20260201)};
     },
     {101, 104, 105, 106, 107, 108},
     {{106, 1, 3}, {107, 0, 1}}},
    // Assessed on its first day.
    {"calendar year", 20260101, 20261231, 20270101, 20271231,
     [](int a, int b) {
         return QList<FixtureAsset>{inUse(201, a),
                                    disposed(202, a, 20260101),
                                    disposed(203, a, 20260102),
                                    disposed(204, a, 20260630),
                                    disposed(205, a, 20261231),
                                    moved(206, a, b, 20260215),
                                    inUse(207, a, 20260301)};
     },
     {201, 203, 204, 205, 206, 207},
     {{206, 0, 1}}},
    // No January 1 inside: nothing is assessed, every disposal is carried.
    {"short first year", 20250201, 20251231, 20260101, 20261231,
     [](int a, int b) {
         return QList<FixtureAsset>{inUse(301, a), disposed(302, a, 20250301), disposed(303, a, 20251231),
                                    moved(304, a, b, 20250615)};
     },
     {301, 302, 303, 304},
     {{304, 0, 1}}},
};

// The (ニ) totals of every stored return of the company file, built for a
// period from the file's register, as the return screen builds them.
QStringList builtTotals(const NextYearCompany &co, int start, int end)
{
    CScsNodeArray roots;
    EXPECT_TRUE(ScsTreeLoad(&roots));
    CShiTyouSonList municipalities;
    municipalities.Load(co.file());
    CSisanDataList assets;
    assets.SetTableName(CSisanDataList::kTableSisan);
    assets.Load(co.file());
    CKamokuAttributeList attributes;
    attributes.Load(nullptr, co.file());
    CSZeiShinkokusyoList returns;
    EXPECT_TRUE(szei::Build(returns, &roots, &municipalities, &assets, &attributes, start, end));
    QStringList out;
    for (const auto &r : returns.returns)
        for (int k = 0; k <= 6; ++k)
            out << r->ItemText(szei::amount(k, 3)).trimmed();
    ScsTreeFree(&roots);
    return out;
}

// The carried totals of the returns stored in a file.
QStringList carriedTotals(const QString &file)
{
    CSZeiShinkokusyoList returns;
    EXPECT_TRUE(returns.Load(file));
    QStringList out;
    for (const auto &r : returns.returns)
        for (int k = 0; k <= 6; ++k)
            out << r->ItemText(szei::carriedKei(k)).trimmed();
    return out;
}

QString nextFileIn(const QString &folder, const QString &current)
{
    for (const QString &name : FolderFiles(folder))
        if (name.endsWith(QStringLiteral(".ma1")) && folder + name != current && !name.startsWith(QLatin1Char('.')))
            return folder + name;
    return QString();
}

} // namespace

TEST(NextYearPeriod, CarriesTheYearBeingLeftThroughMenuAndUpdateStart)
{
    TestApp();
    for (const PeriodCase &c : kCases) {
        SCOPED_TRACE(c.name);
        ScriptedMessageBoxes boxes;
        NextYearCompany co(QStringLiteral("期間"), c.start, c.end);
        const QList<int> m = co.addMunicipalities(2);
        ASSERT_EQ(m.size(), 2);
        co.addAssets(c.assets(m[0], m[1]));
        const QStringList expected = builtTotals(co, c.start, c.end);
        // The fixture tells the two periods apart.
        ASSERT_NE(expected, builtTotals(co, c.nextStart, c.nextEnd));

        // Each way runs on a copy of the same company in a folder of its own.
        for (const bool menu : {false, true}) {
            SCOPED_TRACE(menu ? "menu" : "/update");
            TestDir copy;
            const QString folder = copy.path() + QLatin1Char('/');
            const QString base = folder + QStringLiteral("期間");
            const QString file = base + QStringLiteral(".ma1");
            ASSERT_TRUE(QFile::copy(co.file(), file));
            TestDir profile;
            WizardWalk walk;
            if (menu) {
                CProfile::SetProfileFile(profile.file(QStringLiteral("profile.ini")));
                CProfile().WriteProfileString(QStringLiteral("DATA"), QStringLiteral("DataOldFile"), base);
                StartedProgram program(profile);
                ASSERT_EQ(AppData().m_strDataPath, base);
                ASSERT_TRUE(RunMenuUpdate(walk));
                // The main frame went on to the next year's file.
                EXPECT_EQ(AppData().m_companyInfo.periodStart, c.nextStart);
                EXPECT_EQ(AppData().m_companyInfo.periodEnd, c.nextEnd);
            } else {
                DialogAnswerer answer([&](QDialog *d) { walk(d); });
                StartWithUpdate(profile, {file, QStringLiteral("/update")});
            }
            EXPECT_EQ(walk.endText, QStringLiteral("更新処理が終了しました。"));
            const QString next = nextFileIn(folder, file);
            ASSERT_FALSE(next.isEmpty());
            const CompanyInfo rec = ReadRecord(next);
            EXPECT_EQ(rec.periodStart, c.nextStart);
            EXPECT_EQ(rec.periodEnd, c.nextEnd);

            EXPECT_EQ(RegisterCodes(next), c.carried);
            CSisanDataList carried;
            carried.SetTableName(CSisanDataList::kTableSisan);
            ASSERT_TRUE(carried.Load(next));
            for (const Declared &d : c.declared) {
                const CSisanData *a = carried.FindByCode(d.code);
                ASSERT_NE(a, nullptr) << d.code;
                EXPECT_EQ(a->GetInt(SF_SHINKOKU_SHITYOUSON), m[d.municipality]) << d.code;
                EXPECT_EQ(a->GetInt(SF_ZOUKA_JIYUU), d.reason) << d.code;
            }
            EXPECT_EQ(carriedTotals(next), expected);

            // Owner-only, as the first company file and the backups.
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(next).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0600u);
            CProfile::SetProfileFile(QString());
        }
    }
}

// Not a test: makes the company of the kill trials and of the carried-code
// comparison (tools/nextyear-kill-trials runs it with
// --gtest_also_run_disabled_tests). 40 assets of a year from April 2025,
// assessed on 2026-01-01: disposals before, on and after that day, one
// removed as it stands (有姿除却), two moved to another municipality, one
// bought after the cutoff. The file goes to $NEXTYEAR_TRIAL_DIR.
TEST(NextYearTrialCompany, DISABLED_Make)
{
    const QString out = qEnvironmentVariable("NEXTYEAR_TRIAL_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "NEXTYEAR_TRIAL_DIR not set";
    ScriptedMessageBoxes boxes;
    NextYearCompany co(QStringLiteral("株式会社試験"), 20250401, 20260331);
    const QList<int> m = co.addMunicipalities(2);
    ASSERT_EQ(m.size(), 2);
    const int dates[] = {20250430, 20250630, 20250930, 20251130, 20251231, 20260101,
                         20260102, 20260131, 20260228, 20260315, 20260331};
    QList<FixtureAsset> assets;
    for (int code = 1; code <= 40; ++code) {
        if (code >= 21 && code <= 31)
            assets << disposed(code, m[0], dates[code - 21]);
        else if (code == 32)
            assets << FixtureAsset{code, 4, 20250801, -1, -1, false, -1, m[0]};
        else if (code == 33)
            assets << moved(code, m[0], m[1], 20251015);
        else if (code == 34)
            assets << moved(code, m[0], m[1], 20260215);
        else if (code == 35)
            assets << inUse(code, m[0], 20260210);
        else
            assets << inUse(code, m[0]);
    }
    co.addAssets(assets);
    ResetSession();
    const QString target = QDir(out).filePath(QFileInfo(co.file()).fileName());
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(co.file(), target));
}
