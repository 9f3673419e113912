// SPDX-License-Identifier: GPL-3.0-or-later
// The open of a company first makes sure the file is a company file of a
// version the program reads: the tables 「Version」「基本情報H」「基本情報D」
// are there and the version is at most 3. Another user of the folder puts
// a pipe at the company's journal while one of those reads runs and takes
// it away before the next: the open stops with one box that says what
// stood at the journal and whose, never that the data is of another
// version (which would send the user looking for another program). The
// company file stays as it was.
#include <gtest/gtest.h>

#include <QDir>

#include "../assetscreens/ScreenTestSupport.h"
#include "../../appui/AppUiTestSupport.h"
#include "app/MainFrame.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "support/CompanyFixture.h"
#include "support/OtherUser.h"
#include "support/StatementPlant.h"
#include "support/TestSupport.h"

#include "PipeDuringOpen.h"

namespace open_read_refused {

TEST(OpenReadRefused, ARefusedReadOfTheVersionIsNoOtherVersion)
{
    if (const std::string why = WhyNoOtherUser(); !why.empty())
        GTEST_SKIP() << why;
    PipeDuringOpen co;
    const QString &file = co.file;
    const QString journal = file + QStringLiteral("-journal");
    ASSERT_NO_FATAL_FAILURE(co.openOnce());
    const QByteArray stored = ReadFileBytes(file);

    // The statements of the check, by what their text holds.
    const struct {
        const char *what;
        const char *marker;
    } cases[] = {
        {"whether 「Version」 is there", "name = 'Version'"},
        {"whether 「基本情報H」 is there", "SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name = '基本情報H'"},
        {"the version", "\"VER\" FROM \"Version\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedMessageBoxes boxes;
        ASSERT_EQ(co.openWithPipe(QString::fromUtf8(c.marker), 1), 1) << "the open never ran that statement";
        ASSERT_EQ(boxes.count(), 1);
        const QString said = boxes.shown().first().text;
        EXPECT_FALSE(said.contains(QStringLiteral("バージョン"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("'%1'").arg(QDir::toNativeSeparators(journal)))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("ユーザー 'nobody' の名前付きパイプ (FIFO)"))) << said.toStdString();
        EXPECT_FALSE(AppData().isCompanyOpen());
        EXPECT_TRUE(ReadFileBytes(file) == stored);
    }
}

} // namespace open_read_refused
