// SPDX-License-Identifier: GPL-3.0-or-later
// The open of a company reads its account assignments (the table
// 「TAI-ソース内初期値1」, which the user's settings change) and, where the
// company has none of the current version, puts the template's in their
// place. Another user of the folder puts a pipe at the company's journal
// while that read runs and takes it away again before the next statement:
// the read was refused, which says nothing about what the table holds. The
// company's own assignments stay as they were, and are the ones the
// session uses once they can be read. Where the pipe stays through every
// read of the table, the open says that it could not read them, naming the
// pipe, and still replaces nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>

#include "../assetscreens/ScreenTestSupport.h"
#include "../../appui/AppUiTestSupport.h"
#include "app/MainFrame.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "support/CompanyFixture.h"
#include "support/OtherUser.h"
#include "support/StatementPlant.h"
#include "support/TestSupport.h"

#include "PipeDuringOpen.h"

namespace assignments_read_refused {

const QString kTable = QStringLiteral("TAI-ソース内初期値1");

QList<QByteArray> assignmentRows(const QString &file)
{
    DaoDatabase db;
    db.Open(file, false, true);
    DaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM [%1]").arg(kTable), dbReadOnly);
    QList<QByteArray> rows;
    for (; !rs.IsEOF(); rs.MoveNext())
        rows << rs.GetFieldValue(0).toByteArray();
    return rows;
}

TEST(AssignmentsReadRefused, TheCompanysOwnAssignmentsAreNeverReplaced)
{
    if (const std::string why = WhyNoOtherUser(); !why.empty())
        GTEST_SKIP() << why;
    PipeDuringOpen co;
    CMainFrame *frame = co.frame;
    const QString &file = co.file;
    // The first open gives the company the current assignments; the user
    // then changes one of them (the last list: one code of its own).
    ASSERT_NO_FATAL_FAILURE(co.openOnce());
    {
        DaoDatabase db;
        db.Open(file);
        db.ExecuteRaw(QStringLiteral("UPDATE [%1] SET data = X'01000000A2100000' WHERE rowid = "
                                     "(SELECT max(rowid) FROM [%1])")
                          .arg(kTable));
    }
    const QList<QByteArray> own = assignmentRows(file);
    ASSERT_EQ(own.size(), 91);

    const struct {
        const char *what;
        int reads;
        bool told;
    } cases[] = {
        {"a pipe during the first read only", 1, false},
        {"a pipe during every read", 1000, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedMessageBoxes boxes;
        EXPECT_GT(co.openWithPipe(QStringLiteral("\"data\" FROM \"%1\"").arg(kTable), c.reads), 0)
            << "the open read no assignments";
        EXPECT_TRUE(AppData().isCompanyOpen());
        // Refused throughout: told, naming what stood at the journal.
        EXPECT_EQ(boxes.shown().empty(), !c.told);
        for (const auto &box : boxes.shown())
            EXPECT_TRUE(box.text.contains(QStringLiteral("ユーザー 'nobody' の名前付きパイプ (FIFO)"))) << box.text.toStdString();
        EXPECT_TRUE(assignmentRows(file) == own) << "the company's assignments were replaced";
        ASSERT_TRUE(frame->CloseCompanyFile());
    }
}

} // namespace assignments_read_refused
