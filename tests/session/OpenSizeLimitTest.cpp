// SPDX-License-Identifier: GPL-3.0-or-later
// A company opened under a file-size limit (ulimit -f) that leaves its file
// no room to be written: the open stops before its first step, with one
// message that names the file, its size and the limit, and says it was
// not opened; the file stays byte for byte as it was.
#include <gtest/gtest.h>

#include <cerrno>

#include <QFileInfo>
#include <QLocale>

#include "company/CompanySession.h"
#include "platform/oserror/OsErrorText.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "support/CompanyFixture.h"
#include "support/FileGrowthLimit.h"
#include "support/OpenCompany.h"
#include "support/TestSupport.h"

TEST(OpenSizeLimit, ACompanyTheLimitLeavesNoRoomIsNotOpenedAndTheLimitIsNamed)
{
    struct Case {
        const char *name;
        qint64 (*limit)(qint64 size);
    } cases[] = {
        {"a limit of the file's size", [](qint64 size) { return size; }},
        {"a limit below the file's size", [](qint64 size) { return size / 2; }},
    };
    TestDir dir;
    const QString base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("会社"));
    const QString file = base + QStringLiteral(".ma1");
    const QByteArray before = ReadFileBytes(file);
    const QLocale japanese(QLocale::Japanese);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ResetSession();
        const qint64 limit = c.limit(before.size());
        ScriptedMessageBoxes boxes;
        int opened = -1;
        {
            FileGrowthLimit small{rlim_t(limit)};
            opened = OpenCompanyAt(base);
        }
        EXPECT_EQ(opened, 0);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.shown()[0].text,
                  QStringLiteral("ファイルサイズの上限のため、ファイル '%1' に書き込めないので、開けませんでした。%2\n"
                                 "ファイルの大きさ: %3 バイト、ファイルサイズの上限: %4 バイト\n"
                                 "ファイルサイズの上限を大きくしてから、もう一度開いてください。")
                      .arg(file, OsErrorText(EFBIG), japanese.toString(before.size()), japanese.toString(limit)));
        EXPECT_TRUE(ReadFileBytes(file) == before);
        EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-journal")));
    }
    ResetSession();
}
