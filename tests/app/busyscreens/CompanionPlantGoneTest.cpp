// SPDX-License-Identifier: GPL-3.0-or-later
// Another user who puts something at the open company's journal or
// write-ahead log the moment the engine looks for one there, and takes it
// away again as soon as the engine has been refused it (once, twice, …, as
// a planter watching the folder does): the command that met it (基本情報,
// confirmed) says once what stood at which companion and whose, in words,
// as it does while the thing stays; never the company file with the
// system's and the engine's codes ("… に書き込めません … (errno 13)(SQLite
// 14)", or "not found" for a file that is there). The company stays as it
// was, open, with its lock.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include "../assetscreens/ScreenTestSupport.h"
#include "../../appui/AppUiTestSupport.h"
#include "app/MainFrame.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "support/OtherUser.h"
#include "support/PipeWatchdog.h"
#include "support/TestSupport.h"
#include "support/VanishingPlant.h"

#include "CommandWatchingPipes.h"

namespace companion_plant_gone {

constexpr int kCompanyInfoCommand = 32813;

struct Case {
    const char *suffix;
    VanishingPlant::Kind kind;
    const char *found; // what the box says stood there, of user nobody
};

// A thing the rule opens and refuses (a pipe, another user's file) and one
// the system refuses to open (a link), at each companion.
const Case kCases[] = {
    {"-wal", VanishingPlant::Pipe, "ユーザー 'nobody' の名前付きパイプ (FIFO)"},
    {"-wal", VanishingPlant::Link, "ユーザー 'nobody' のシンボリックリンク"},
    {"-journal", VanishingPlant::OtherUsersFile, "このファイルに書き込む権限のないユーザー 'nobody' のファイル"},
    {"-journal", VanishingPlant::Link, "ユーザー 'nobody' のシンボリックリンク"},
};

class CompanionPlantGone : public ::testing::Test {
protected:
    void SetUp() override
    {
        company = std::make_unique<ScreenCompany>();
        SaveAttributesAndAssets({{1, 160, 20240401, u"机", 100000, 1, 5}});
        file = CompanyDbFile();
    }
    void TearDown() override { company.reset(); }

    // 基本情報 confirmed with another address; the messages.
    QStringList confirmCompanyInfo(const QString &pipe)
    {
        return ChooseWatchingPipes(company->frame, kCompanyInfoCommand, {pipe}, edits);
    }

    std::unique_ptr<ScreenCompany> company;
    QString file;
    int edits = 0;
};

TEST_F(CompanionPlantGone, AThingTakenAwayOnceRefusedIsStillNamedWithWhoseItWas)
{
    if (const std::string why = WhyNoOtherUser(); !why.empty())
        GTEST_SKIP() << why;
    for (const Case &c : kCases) {
        const QString at = file + QLatin1String(c.suffix);
        // Standing all through the command first: how often the engine
        // meets it. The refusals of the statement that fails come last.
        int all = 0;
        {
            VanishingPlant plant(at, c.kind, 1000);
            EXPECT_EQ(confirmCompanyInfo(at).size(), 1);
            all = plant.met();
        }
        ASSERT_GT(all, 0) << "the engine never met anything at " << c.suffix;
        int told = 0;
        // Then taken away after each of the last refusals.
        for (int meetings = std::max(1, all - 4); meetings < all; ++meetings) {
            SCOPED_TRACE(QStringLiteral("%1 at %2, taken away after %3 of %4 refusals")
                             .arg(QString::fromUtf8(c.found), QLatin1String(c.suffix))
                             .arg(meetings)
                             .arg(all)
                             .toStdString());
            const QByteArray stored = ReadFileBytes(file);
            QStringList said;
            {
                VanishingPlant plant(at, c.kind, meetings);
                said = confirmCompanyInfo(at);
            }
            // Let go before the command needed the name again, it goes on;
            // refused, one box about the companion.
            ASSERT_LE(said.size(), 1) << said.join(QStringLiteral("\n---\n")).toStdString();
            if (said.size() == 1) {
                ++told;
                const QString text = said[0];
                EXPECT_TRUE(text.contains(QStringLiteral("'%1'").arg(QDir::toNativeSeparators(at)))) << text.toStdString();
                EXPECT_TRUE(text.contains(QString::fromUtf8(c.found))) << text.toStdString();
                for (const char *raw : {"DAO Error", "(errno", "(SQLite"})
                    EXPECT_FALSE(text.contains(QLatin1String(raw))) << text.toStdString();
                EXPECT_TRUE(ReadFileBytes(file) == stored) << "the company file was written";
            }
            EXPECT_TRUE(AppData().isCompanyOpen());
            EXPECT_TRUE(ReadFileBytes(file + QStringLiteral(".lock")).contains('\t' + QByteArray::number(::getpid()) + '\t'));
        }
        EXPECT_GT(told, 0) << c.suffix << ": no command was refused once the thing had gone";
    }
}

} // namespace companion_plant_gone
