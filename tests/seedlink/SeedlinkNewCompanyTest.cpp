// SPDX-License-Identifier: GPL-3.0-or-later
// The suite's new-company dialog as the library runs it: ids, presets, the
// link group, the new pair made from the template, the questions before
// another company's files are replaced, and the editing form.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include "controls/EditEx.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"
#include "seedlink/SeedlinkNewCompany.h"
#include "session/CompanyInfo.h"
#include "dbschema/TableCopier.h"
#include "support/TestSupport.h"
#include "SeedlinkTestSupport.h"

namespace {

// Finds a child by its object name, which is the control's id in decimal, so id 1001 is looked up
// as "1001". Callers use the result without a null check, so the id must exist and W must match
// the control's class.
template <class W = QWidget>
W *control(QWidget *dlg, int id)
{
    return dlg->findChild<W *>(QString::number(id));
}

// Runs the real dialog against stubbed file callbacks that only note the base path and return a
// preset result. GoogleTest builds a new fixture for each test, so the record, the lists and the
// results start fresh.
class SeedlinkNewCompany : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        // Settings go into the test's own folder. This has to come before the first QSettings is
        // made, because a path change doesn't reach objects that already exist.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.file(QStringLiteral("config")));
        CProfile::SetProfileFile(dir.file(QStringLiteral("profile.ini")));
        folder = dir.path();
        files.create = [this](const QString &base, CompanyInfo *, const QString &) {
            created << base;
            return createResult;
        };
        files.storeEdited = [this](const QString &base, CompanyInfo *r, const CompanyInfo &original) {
            edited << base;
            // Declined puts the original record back, and the editing test relies on that when it
            // compares the bytes after a No.
            if (editResult == seedlink::SuiteStoreResult::Declined)
                *r = original;
            return editResult;
        };
        files.readRecord = [](const QString &, CompanyInfo *) {};
    }
    // The profile path is static and would otherwise still point into this test's folder after the
    // fixture is gone.
    void TearDown() override { CProfile::SetProfileFile(QString()); }

    // Runs the dialog; the handler fills it and presses a button; a dialog
    // left open is cancelled.
    int run(SeedlinkCompanyDialogArgs &args, const std::function<void(QDialog *)> &handler,
            const SeedlinkCompanyFiles *own = nullptr)
    {
        args.record = &rec;
        // The dialog blocks inside its own event loop, so the handler is queued beforehand and
        // runs once that loop is turning.
        QTimer::singleShot(0, [&] {
            auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            handler(dlg);
            // A dialog that accepted or cancelled is already hidden here. One that is still
            // visible refused its OK, and without the reject its modal loop would never end and
            // the test would hang.
            if (dlg->isVisible()) {
                leftOpen = true;
                dlg->reject();
            }
        });
        // Reset for each run, as some tests run the dialog several times on one fixture. The
        // queued handler can't have run yet at this point.
        leftOpen = false;
        return RunSeedlinkCompanyDialog(args, own ? *own : files);
    }

    // Stores the link tool's name and, when a key is given, one value under Data/. An empty key
    // leaves the Data values as they were.
    void setSettings(const QString &tool, const QString &key = QString(), const QString &value = QString())
    {
        QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("HARBECK"),
                    QStringLiteral("Omnital-会計"));
        s.setValue(QStringLiteral("DbLink/Tool"), tool);
        if (!key.isEmpty())
            s.setValue(QStringLiteral("Data/") + key, value);
        s.sync();
    }

    TestDir dir;
    QString folder;
    SeedlinkCompanyFiles files;
    CompanyInfo rec{};
    bool leftOpen = false;
    seedlink::SuiteStoreResult createResult = seedlink::SuiteStoreResult::Stored;
    seedlink::SuiteStoreResult editResult = seedlink::SuiteStoreResult::Stored;
    QStringList created, edited;
};

void setName(QDialog *dlg, const QString &name)
{
    control<CEditEx>(dlg, 1001)->setText(name);
}

// click() runs the dialog's slots before it returns, so message boxes and file callbacks are
// finished by then and run() can judge the outcome from the dialog's visibility.
void ok(QDialog *dlg)
{
    control<QPushButton>(dlg, 1)->click();
}

} // namespace

TEST_F(SeedlinkNewCompany, PresetsAndLinkMakeTheCompany)
{
    // The link group shows for this full path in capitals with an extension, and also for plain
    // "dvcmd" in a later test, so only the base name counts, in either case.
    setSettings(QStringLiteral("/opt/suite/DVCMD.EXE"), QStringLiteral("DataDirKaikei"), folder);
    // registerNew starts at 5 so that the 0 expected afterwards proves the dialog wrote it.
    int uid = 0, registerNew = 5;
    SeedlinkCompanyDialogArgs args;
    args.programKind = 1;
    args.hasLink = true;
    args.uid = &uid;
    args.registerNew = &registerNew;
    // Presets go by position: 1 is the company code, 2 the name, 5 and 6 the period's first and
    // last day, 7 the term number, 9 the account system, 13 and 14 the postal code and address.
    args.presets = {"0", "12", "株式会社テスト", "", "0", "20260401", "20270331", "3", "1", "11",
                    "1", "", "", "123-4567", "東京都"};
    QString fileName;
    const int result = run(args, [&](QDialog *dlg) {
        // The library's ids; the link group and the cost report for the accounting program.
        EXPECT_TRUE(control(dlg, 3030)->isVisibleTo(dlg));
        EXPECT_TRUE(control(dlg, 1135)->isVisibleTo(dlg));
        EXPECT_EQ(control<QLabel>(dlg, 3034)->text(), QStringLiteral("F1"));
        EXPECT_EQ(control<CEditEx>(dlg, 1000)->text(), QStringLiteral("12"));
        EXPECT_EQ(control<CEditEx>(dlg, 1001)->text(), QStringLiteral("株式会社テスト"));
        // The start year is shown in the Japanese era: 2026 is Reiwa 8.
        EXPECT_EQ(control<CEditEx>(dlg, 1117)->text(), QStringLiteral("8"));
        EXPECT_EQ(control<CEditEx>(dlg, 1121)->text(), QStringLiteral("3"));
        EXPECT_EQ(control<QComboBox>(dlg, 1127)->currentData().toInt(), 11);
        EXPECT_EQ(control<CEditEx>(dlg, 1023)->text(), folder);
        EXPECT_EQ(control<CEditEx>(dlg, 3031)->text(), QString());
        // Copied while the dialog still exists, as its controls can't be read after run() returns.
        // The proposed name joins the company name and the period's end: 20270331 gives R9年3月期.
        fileName = control<CEditEx>(dlg, 1130)->text();
        control<CEditEx>(dlg, 3031)->setText(QStringLiteral("42"));
        // A picture is saved only when the environment names a folder. Events are processed first
        // so that the focus change is painted before the grab.
        if (const QString shots = qEnvironmentVariable("TAVRO_SCREENSHOT_DIR"); !shots.isEmpty()) {
            control(dlg, 1001)->setFocus();
            QApplication::processEvents();
            dlg->grab().save(QDir(shots).filePath(QStringLiteral("seedlink-new-company-130.png")));
        }
        ok(dlg);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(fileName, QStringLiteral("株式会社テストR9年3月期"));
    const QString base = folder + QLatin1Char('/') + fileName;
    EXPECT_EQ(args.path, base);
    EXPECT_EQ(args.modelPath, QString());
    EXPECT_EQ(created, QStringList{base});
    EXPECT_EQ(uid, 42);
    EXPECT_EQ(registerNew, 0);
    EXPECT_EQ(SeedlinkDataValue(QStringLiteral("DataOldFile")), base);
    EXPECT_EQ(SeedlinkDataValue(QStringLiteral("DataDirKaikei")), folder);
    EXPECT_EQ(rec.companyCode, 12);
    EXPECT_EQ(rec.periodStart, 20260401);
    EXPECT_EQ(rec.periodEnd, 20270331);
    EXPECT_EQ(rec.fourDigitCodes, 1);
    EXPECT_EQ(rec.accountSystem, 11);
    EXPECT_EQ(rec.departments, 1);
    EXPECT_EQ(QByteArray(rec.postalCode), QByteArray("123-4567"));
    EXPECT_EQ(sjis::decode(rec.address, 41), QStringLiteral("東京都"));
    EXPECT_EQ(rec.taxAccounting, 2); // a new record's defaults stay under the presets
}

// Pass 0 has no link and no uid, pass 1 has both. Each dialog is cancelled after its height is
// noted, so the two forms can be compared once the loop ends.
TEST_F(SeedlinkNewCompany, WithoutLinkTheGroupGoesAndTheFormIsShorter)
{
    int heights[2] = {};
    // With the default program kind the folder comes from DataDir, while the accounting program in
    // the test above takes it from DataDirKaikei.
    setSettings(QStringLiteral("dvcmd.exe"), QStringLiteral("DataDir"), folder + QStringLiteral("/other"));
    for (int withLink = 0; withLink < 2; ++withLink) {
        int uid = 0;
        SeedlinkCompanyDialogArgs args;
        args.hasLink = withLink == 1;
        args.uid = withLink ? &uid : nullptr;
        run(args, [&](QDialog *dlg) {
            EXPECT_EQ(control(dlg, 3030)->isVisibleTo(dlg), withLink == 1);
            EXPECT_FALSE(control(dlg, 1135)->isVisibleTo(dlg));
            EXPECT_EQ(control<CEditEx>(dlg, 1023)->text(), folder + QStringLiteral("/other"));
            heights[withLink] = dlg->height();
            control<QPushButton>(dlg, 2)->click();
        });
    }
    EXPECT_LT(heights[0], heights[1]);
    // A tool of another name shows no group.
    setSettings(QStringLiteral("/usr/bin/othertool"));
    int uid = 0;
    SeedlinkCompanyDialogArgs args;
    args.hasLink = true;
    args.uid = &uid;
    // This handler presses nothing, so run() closes the dialog itself.
    run(args, [&](QDialog *dlg) { EXPECT_FALSE(control(dlg, 3030)->isVisibleTo(dlg)); });
    EXPECT_TRUE(created.isEmpty());
}

TEST_F(SeedlinkNewCompany, SuiteFilesAreMadeAndAnotherCompanyKeptUnlessYes)
{
    // The suite's own company files, from the build's templates.
    CTableCopier::SetTemplateFolder(QStringLiteral(SEEDLINK_TEMPLATE_DIR));
    // These callbacks replace the fixture's stubs, so this test writes real files and the created
    // list plays no part.
    const SeedlinkCompanyFiles suite = SuiteCompanyFiles();
    const QString base = folder + QStringLiteral("/会社X");
    struct Case {
        const char *name;
        bool existing;
        int reply;
        bool made;
    };
    // The reply is used only when a question appears. The "new" case queues a Yes that stays
    // unused, and its box count must be 0.
    const Case cases[] = {{"existing, No", true, IDNO, false}, {"existing, Yes", true, IDYES, true},
                          {"new", false, IDYES, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both files of the pair are removed, since an earlier case may have left them and would
        // turn "new" into an overwrite.
        for (const char *ext : {".mk1", ".md1"})
            QFile::remove(base + QLatin1String(ext));
        if (c.existing)
            WriteFileBytes(base + QStringLiteral(".md1"), "other company");
        ScriptedMessageBoxes boxes({c.reply});
        SeedlinkCompanyDialogArgs args;
        const int result = run(
            args,
            [&](QDialog *dlg) {
                setName(dlg, QStringLiteral("会社X"));
                // Replaces the name the dialog proposes, so that the files land exactly on base.
                control<CEditEx>(dlg, 1130)->setText(QStringLiteral("会社X"));
                control<CEditEx>(dlg, 1023)->setText(folder);
                ok(dlg);
            },
            &suite);
        EXPECT_EQ(boxes.count(), c.existing ? 1 : 0);
        if (c.existing) {
            EXPECT_EQ(boxes.shown().first().text, QStringLiteral("ファイルが存在します。上書きしますか？"));
        }
        EXPECT_EQ(result, c.made ? IDOK : IDCANCEL);
        // After a No the dialog stays open for another choice, and the IDCANCEL comes from run()
        // rejecting it.
        EXPECT_EQ(leftOpen, !c.made);
        EXPECT_EQ(QFile::exists(base + QStringLiteral(".mk1")), c.made);
        if (c.existing && !c.made) {
            EXPECT_EQ(ReadFileBytes(base + QStringLiteral(".md1")), QByteArray("other company"));
        }
        if (c.made) {
            CompanyInfo back{};
            // Read back from the file on disk rather than from rec, which would hold the name even
            // if nothing had been written.
            seedlink::ReadCompanyRecord(base + QStringLiteral(".mk1"), &back);
            EXPECT_EQ(sjis::decode(back.companyName, 41), QStringLiteral("会社X"));
        }
    }
    // No template for the choices: a message, nothing made, the dialog stays.
    CTableCopier::SetTemplateFolder(dir.file(QStringLiteral("none")));
    ScriptedMessageBoxes boxes;
    SeedlinkCompanyDialogArgs args;
    const int result = run(
        args,
        [&](QDialog *dlg) {
            setName(dlg, QStringLiteral("会社Y"));
            control<CEditEx>(dlg, 1023)->setText(folder);
            ok(dlg);
        },
        &suite);
    // The template folder is static, so it is reset before the assertions: a failing ASSERT_EQ
    // leaves the test at once and would carry the missing folder into later tests.
    CTableCopier::SetTemplateFolder(QString());
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(leftOpen);
    ASSERT_EQ(boxes.count(), 1);
    // The wildcard also catches half of a pair or a file under the proposed longer name.
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("会社Y*")}), QStringList());
}

// A path in the arguments opens the form for editing. The unchanged case would be told Stored if
// it asked, so its IDCANCEL and empty edited list show that the dialog noticed there was nothing
// to write.
TEST_F(SeedlinkNewCompany, EditingWritesOnlyAChangeTheUserConfirms)
{
    const QString base = folder + QStringLiteral("/既存");
    struct Case {
        const char *name;
        QString newName;
        seedlink::SuiteStoreResult stored;
        int result;
        bool asked;
    };
    const Case cases[] = {
        {"unchanged", QStringLiteral("既存会社"), seedlink::SuiteStoreResult::Stored, IDCANCEL, false},
        {"changed, No", QStringLiteral("新しい名前"), seedlink::SuiteStoreResult::Declined, IDCANCEL, true},
        {"changed, Yes", QStringLiteral("新しい名前"), seedlink::SuiteStoreResult::Stored, IDOK, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        edited.clear();
        editResult = c.stored;
        // The record is rebuilt for each case, because the previous one may have left the new name
        // in it.
        rec.clear();
        sjis::toFixedField(QStringLiteral("既存会社"), rec.companyName, 41);
        rec.periodStart = 20250401;
        rec.periodEnd = 20260331;
        rec.termNumber = 2;
        rec.accountSystem = 10;
        const CompanyInfo before = rec;
        SeedlinkCompanyDialogArgs args;
        args.path = base;
        const int result = run(args, [&](QDialog *dlg) {
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("基本情報"));
            EXPECT_FALSE(control(dlg, 1130)->isEnabled());
            EXPECT_EQ(control<CEditEx>(dlg, 1130)->text(), QStringLiteral("既存"));
            EXPECT_EQ(control<CEditEx>(dlg, 1023)->text(), folder);
            setName(dlg, c.newName);
            ok(dlg);
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(edited, c.asked ? QStringList{base} : QStringList());
        EXPECT_EQ(args.path, base);
        // Cancelling has to leave the whole record as it was, not just the name, hence the
        // comparison of all bytes.
        if (c.result == IDCANCEL)
            EXPECT_EQ(rec.toBytes(), before.toBytes());
        else
            EXPECT_EQ(sjis::decode(rec.companyName, 41), c.newName);
    }
}

// The stub would have answered Stored, so the empty created list shows that the question comes
// before any file is made. After the No the dialog stays open and uid keeps its 7.
TEST_F(SeedlinkNewCompany, RegisterNewAsksFirst)
{
    setSettings(QStringLiteral("dvcmd"));
    int uid = 7, registerNew = 0;
    SeedlinkCompanyDialogArgs args;
    args.hasLink = true;
    args.uid = &uid;
    args.registerNew = &registerNew;
    ScriptedMessageBoxes boxes({IDNO});
    run(args, [&](QDialog *dlg) {
        EXPECT_EQ(control<CEditEx>(dlg, 3031)->text(), QStringLiteral("7"));
        control<QCheckBox>(dlg, 3040)->setChecked(true);
        // Ticking the box for a new registration locks the uid field, as an existing number no
        // longer applies.
        EXPECT_FALSE(control(dlg, 3031)->isEnabled());
        setName(dlg, QStringLiteral("登録"));
        ok(dlg);
    });
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.shown().first().text, QStringLiteral("データベースに追加登録します。\r\nよろしいですか？"));
    EXPECT_TRUE(leftOpen);
    EXPECT_TRUE(created.isEmpty());
    EXPECT_EQ(uid, 7);
}
