// SPDX-License-Identifier: GPL-3.0-or-later
// F12 of the asset dialog on a company file: register, code link and change
// log written together, and a failure at any write leaving all three
// tables, and the record in memory, as they were.
#include <gtest/gtest.h>

#include "DialogCompany.h"
#include "assetdialog/SisanFieldVisibility.h"
#include "assetdialog/SisanRegistration.h"
#include "assetdialog/SisanWorkRecord.h"
#include "assets/SisanPipeList.h"
#include "platform/prompt/MessageBox.h"

namespace {

// These names serve two purposes: whole-table dumps compared before and after a registration, and,
// for the register, direct SQL, where the name has to stand in double quotes.
const QString kRegister = QStringLiteral("償却資産");
const QString kLinks = QStringLiteral("資産パイプ_v0");
const QString kLog = QStringLiteral("償却資産ログ");

// Each test starts from a saved file with two assets, codes 1 and 2. Edits go into the work
// record, and the asset in the list takes them over only when the registration succeeds.
struct Registration : ::testing::Test, DialogCompany {
    std::unique_ptr<CSisanWorkRecord> work;

    void SetUp() override
    {
        w.addAsset(kAccount, 20240401, 1000000);
        w.addAsset(kAccount, 20240501, 500000);
        // Recalculated and saved before the work record exists, so the register table already
        // holds both rows and later counts and dumps start from there.
        ASSERT_TRUE(w.recalc());
        ASSERT_TRUE(w.list->Save());
        work = std::make_unique<CSisanWorkRecord>(&w.attrs, &w.life, w.list.get());
    }

    // Stands in for the dialog's F12: it works out the field states from the edited values,
    // snapshots the cells and registers. Make all edits before calling it, because the cells are
    // read here, once per call.
    SisanRegisterResult registerAs(CSisanData &record, int mode)
    {
        // Read from the work record, not from the asset passed in, which still has its values from
        // before the edits.
        const CSisanData &r = work->GetWorkRecord();
        SisanLayoutInputs in;
        in.category = GetFormulaCategory(r);
        in.method = r.GetInt(SF_SYOUKYAKU_HOUHOU);
        in.acquired = r.GetInt(SF_SYUTOKU_DATE);
        in.fiscalStart = w.start();
        in.fiscalEnd = w.end();
        const SisanCellSnapshot cells = ReadCellValues(*work, ComputeSisanFieldStates(in));
        return RegisterSisan(*w.list, record, *work, mode, cells, MakeValidationContext(*work, w.list.get(), &record));
    }
};

using Pair = QPair<int, int>;

} // namespace

TEST_F(Registration, NewAssetGetsItsRowLinkAndAdditionLog)
{
    // The placeholder is in the list at once and already has its code: 1 and 2 are taken, so it
    // gets 3.
    CSisanData *p = AddSisanPlaceholder(*w.list);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetInt(SF_SISAN_CODE), 3); // the smallest free code
    work->LoadRecord(*p);
    work->OnFieldChanged(SF_SISAN_MEI, QStringLiteral("複合機"), false);
    work->OnFieldChanged(SF_KANJOU_KAMOKU, QString::number(kAccount), false);
    work->OnFieldChanged(SF_SYUTOKU_DATE, QStringLiteral("20240601"), false);
    work->OnFieldChanged(SF_KYOUYOU_DATE, QStringLiteral("20240601"), false);
    work->OnFieldChanged(SF_SUURYOU, QStringLiteral("1"), false);
    work->OnFieldChanged(SF_SYUTOKU_KAGAKU, QStringLiteral("300000"), false);
    work->OnFieldChanged(SF_ASSYUKUMAE_SYUTOKU_KAGAKU, QStringLiteral("300000"), false);

    ScriptedMessageBoxes boxes;
    const SisanRegisterResult r = registerAs(*p, kSisanEditNewAssets);
    // On failure the first box's text is printed. The count is tested first because there may be
    // no box to index.
    ASSERT_EQ(r.outcome, SisanRegisterOutcome::Registered) << (boxes.count() ? boxes.shown()[0].text.toStdString() : "");
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(registerCount(), 3);
    EXPECT_EQ(company.value(QStringLiteral("SELECT data002 FROM \"%1\" WHERE data049=3").arg(kRegister)).toString(),
              QStringLiteral("複合機"));
    // A link pairs last period's code with this period's. A new asset has no predecessor, so the
    // first half is -1.
    EXPECT_EQ(links(), (QList<Pair>{{-1, 3}}));
    // A log pair is the kind of entry and the asset code; kind 0 is an addition.
    EXPECT_EQ(logRows(), (QList<Pair>{{0, 3}}));
}

TEST_F(Registration, CodeChangeLogsDeletionAndAdditionAndMovesTheLink)
{
    {
        CSisanPipeList l;
        l.Add(17, 2); // last period's asset 17 is asset 2 now
        ASSERT_TRUE(l.Save());
    }
    // The index counts from 0, so this is the second asset, code 2, the one linked to 17 above.
    CSisanData &b = w.asset(1);
    work->LoadRecord(b);
    // Asserted, unlike the other edits, because every check below depends on the new code being
    // accepted.
    ASSERT_TRUE(work->OnFieldChanged(SF_SISAN_CODE, QStringLiteral("40"), false));
    ScriptedMessageBoxes boxes;
    ASSERT_EQ(registerAs(b, kSisanEditExisting).outcome, SisanRegisterOutcome::Registered);
    EXPECT_EQ(b.GetInt(SF_SISAN_CODE), 40);
    EXPECT_EQ(links(), (QList<Pair>{{17, 40}}));
    // The first two entries still carry old code 2; the last has kind 0, as for a new asset, and
    // carries 40.
    EXPECT_EQ(logRows(), (QList<Pair>{{5, 2}, {2, 2}, {0, 40}}));

    // A change without a new code: the image before it, then the change.
    CSisanData &a = w.asset(0);
    work->LoadRecord(a);
    work->OnFieldChanged(SF_SISAN_MEI, QStringLiteral("机"), false);
    ASSERT_EQ(registerAs(a, kSisanEditExisting).outcome, SisanRegisterOutcome::Registered);
    // Asset 1 had no link until now, so registering it adds one with -1, and the moved link stays
    // as it was.
    EXPECT_EQ(links(), (QList<Pair>{{17, 40}, {-1, 1}}));
    // Skips the three entries of the code change: the log is added to, not rewritten.
    EXPECT_EQ(logRows().mid(3), (QList<Pair>{{4, 1}, {1, 1}}));
}

TEST_F(Registration, InvalidOrDeclinedWritesNothing)
{
    // Taken before both attempts, so the comparison at the end covers the invalid and the declined
    // one.
    const QByteArray rows = company.tableDump(kRegister);
    CSisanData &a = w.asset(0);

    work->LoadRecord(a);
    work->OnFieldChanged(SF_SISAN_MEI, QString(), false);
    {
        ScriptedMessageBoxes boxes;
        const SisanRegisterResult r = registerAs(a, kSisanEditExisting);
        EXPECT_EQ(r.outcome, SisanRegisterOutcome::Invalid);
        EXPECT_EQ(r.focusField, 2);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("資産名が入力されていません\n(11660-302)"));
    }
    // A building needs no depreciable-asset tax return as a rule: いいえ.
    work->LoadRecord(a);
    // Loading the record again dropped the empty name of the first attempt, so this is the only
    // pending edit.
    work->OnFieldChanged(SF_SISAN_MEI, QStringLiteral("倉庫"), false);
    const CSisanData &r = work->GetWorkRecord();
    SisanLayoutInputs in;
    in.category = GetFormulaCategory(r);
    in.fiscalStart = w.start();
    in.fiscalEnd = w.end();
    // Built by hand instead of through registerAs because the cells and the context are altered
    // before registering.
    SisanCellSnapshot cells = ReadCellValues(*work, ComputeSisanFieldStates(in));
    SisanValidationContext ctx = MakeValidationContext(*work, w.list.get(), &a);
    ctx.municipalityChosen = true;
    // The snapshot is changed, not the work record. These values let the validation get as far as
    // its question.
    cells[SF_SYURUI].itemData = 201010000;
    cells[SF_SHINKOKU_SHITYOUSON] = {QStringLiteral("13101"), {}, 0, 0, 0, 0, 1, 13101, true};
    cells[SF_SZEI_SISAN_SYURUI].listIndex = cells[SF_ZOUKA_JIYUU].listIndex = 1;
    cells[SF_SZEI_TAIYOUNENSUU].text = QStringLiteral("10");
    cells[SF_SZEI_TAIYOUNENSUU].intValue = 10;
    {
        ScriptedMessageBoxes boxes({IDNO});
        EXPECT_EQ(RegisterSisan(*w.list, a, *work, kSisanEditExisting, cells, ctx).outcome,
                  SisanRegisterOutcome::Declined);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.shown()[0].text,
                  QStringLiteral("この資産には、償却資産申告の必要がない可能性があります。登録をしますか。"));
        EXPECT_EQ(boxes.shown()[0].flags, unsigned(MB_YESNO | MB_ICONINFORMATION));
    }
    // The work record says 倉庫 by now, but the asset keeps its old name because the answer was No.
    EXPECT_EQ(a.GetText(SF_SISAN_MEI), QStringLiteral("資産"));
    EXPECT_EQ(company.tableDump(kRegister), rows);
    EXPECT_TRUE(links().isEmpty());
    EXPECT_TRUE(logRows().isEmpty());
}

// Every write of a registration (each row of the three tables, deletions
// included) is made to fail in turn: the file keeps all three tables as
// they were, the record in memory keeps its values, one error is shown.
TEST_F(Registration, FailureAtAnyWriteLeavesTheFileAsItWas)
{
    {
        CSisanPipeList l;
        // With a link in place the code change has to delete a link row as well as insert one, so
        // a failing deletion is tried too.
        l.Add(17, 2);
        ASSERT_TRUE(l.Save());
    }
    installTrip();
    const QByteArray rows = company.tableDump(kRegister);
    const QByteArray linkRows = company.tableDump(kLinks);
    const QByteArray logRowsBefore = company.tableDump(kLog);
    CSisanData &b = w.asset(1);
    int failures = 0;
    // Pass n makes the nth write fail. A failed pass must restore everything, so the next starts
    // from the same state. With 1 register, 2 link and 3 log writes, passes 1 to 6 fail and pass 7
    // registers. The bound of 100 only stops a loop that never succeeds.
    for (int n = 1; n < 100; ++n) {
        setTrip(n);
        // Starts again from the asset in memory, which must still have code 2 after the failure
        // before.
        work->LoadRecord(b);
        ASSERT_TRUE(work->OnFieldChanged(SF_SISAN_CODE, QStringLiteral("40"), false));
        ScriptedMessageBoxes boxes;
        const SisanRegisterResult r = registerAs(b, kSisanEditExisting);
        if (r.outcome == SisanRegisterOutcome::Registered)
            break;
        ++failures;
        ASSERT_EQ(r.outcome, SisanRegisterOutcome::Failed) << n;
        EXPECT_EQ(boxes.count(), 1) << n;
        EXPECT_EQ(b.GetInt(SF_SISAN_CODE), 2) << n;
        // The new code must not be findable in the list either, not only absent from the asset.
        EXPECT_EQ(w.list->FindByCode(40), nullptr) << n;
        EXPECT_EQ(company.tableDump(kRegister), rows) << n;
        EXPECT_EQ(company.tableDump(kLinks), linkRows) << n;
        EXPECT_EQ(company.tableDump(kLog), logRowsBefore) << n;
    }
    // Register: the changed row rewritten; links: delete 1, insert 1; log 3.
    EXPECT_EQ(failures, 6);
    EXPECT_EQ(b.GetInt(SF_SISAN_CODE), 40);
    EXPECT_EQ(links(), (QList<Pair>{{17, 40}}));
}
