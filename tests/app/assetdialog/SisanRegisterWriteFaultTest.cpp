// SPDX-License-Identifier: GPL-3.0-or-later
// F12 (登録) in the asset dialog when the company file cannot be written:
// its folder frozen (the mode for a user, chattr +i for root) or the
// process under a file-size limit, with the program in English. One box
// names the company file and the system's reason in Japanese, the file is
// left byte for byte as it was, and once the fault is gone the same F12
// registers the change. A company file replaced under the program is named
// as such.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <iostream>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "DialogInput.h"
#include "ListCompany.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "assetdialog/TVRSisanPropertyDlg.h"
#include "assetlist/TVRSisanPropertyFrm.h"
#include "assetlist/TVRSisanPropertyListCtrl.h"
#include "assetlist/TVRSisanPropertyView.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "session/TVRDatabase.h"
#include "support/ChildRun.h"
#include "support/CompanyFixture.h"
#include "support/EnglishLocale.h"
#include "support/FileGrowthLimit.h"
#include "support/ScreenWindows.h"
#include "support/WriteFaults.h"

namespace {

// The started program with a company of one asset (code 1, 備品, 定額法
// 5 years).
struct OneAssetCompany : ListCompany {
    QString file = AppData().m_strDataPath + QStringLiteral(".ma1");

    OneAssetCompany() : ListCompany(QStringLiteral("登録"), {{1, QStringLiteral("備品"), 100000.0}}) {}

    ~OneAssetCompany()
    {
        ScriptedMessageBoxes yes({IDYES, IDYES});
        closeScreens();
    }

    QString storedName()
    {
        DaoDatabase db;
        db.Open(file, false, true, CompanyConnectString());
        return db.QueryValue(QStringLiteral("SELECT data002 FROM [償却資産] WHERE data049=1")).toString();
    }
};

} // namespace

TEST(AssetDialogWriteFault, F12ThatCannotWriteNamesTheFileAndWhy)
{
    struct Case {
        const char *name;
        WriteFault fault;
        int code;
        std::initializer_list<int> errors;
    };
    const Case cases[] = {
        {"company folder frozen", WriteFault::ReadOnlyFolder, 3051, {EPERM, EACCES}},
        {"file-size limit", WriteFault::FileSizeLimit, 3026, {EFBIG}},
    };
    EnglishLocale english;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OneAssetCompany company;
        CTVRSisanPropertyFrm *frm = company.openList();
        ASSERT_NE(frm, nullptr);
        bool seen = false;
        std::string skipped;
        QList<ScriptedMessageBoxes::Shown> faultBoxes;
        QByteArray before;
        QByteArray during;
        {
            DialogAnswerer answer([&](QDialog *dlg) {
                if (!ActivateDialogNamed(dlg, QStringLiteral("507")))
                    return;
                seen = true;
                press(dlg, Qt::Key_F2); // from the new entry to asset 1
                typeInto(dlg, 21020, QStringLiteral("Sofa set"));
                {
                    // The scope's own target is a file of its own beside
                    // the company file: arming it freezes the company's
                    // folder or limits every file's growth.
                    WriteFaultScope fault(c.fault, company.dir.file(QStringLiteral("probe.txt")));
                    before = ReadFileBytes(company.file);
                    if (!fault.Arm()) {
                        skipped = fault.WhyNotArmed();
                    } else {
                        ScriptedMessageBoxes boxes;
                        press(dlg, Qt::Key_F12);
                        faultBoxes = boxes.shown();
                        fault.Disarm();
                    }
                }
                during = ReadFileBytes(company.file);
                // The fault gone, the same F12 registers the change.
                ScriptedMessageBoxes after;
                press(dlg, Qt::Key_F12);
                EXPECT_EQ(after.count(), 0);
                press(dlg, Qt::Key_F12); // the next new entry, unchanged: closes
            });
            QTest::keyClick(frm->View()->list(), Qt::Key_F9);
            settle();
        }
        EXPECT_TRUE(seen);
        if (!skipped.empty()) {
            std::cout << "[  SKIPPED ] " << c.name << ": the folder cannot be frozen here: " << skipped << '\n';
            continue;
        }
        ASSERT_EQ(faultBoxes.size(), 1);
        const QString text = faultBoxes[0].text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("DAO Error %1 ").arg(c.code))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("ファイル '%1' に書き込めません。").arg(QDir::toNativeSeparators(company.file))))
            << text.toStdString();
        EXPECT_TRUE(SaysOsError(text, c.errors));
        EXPECT_FALSE(text.contains(QStringLiteral("見つかりません"))) << text.toStdString();
        EXPECT_EQ(during, before) << "the failed F12 changed the company file";
        EXPECT_EQ(company.storedName(), QStringLiteral("Sofa set"));
    }
}

// The company file replaced under the running program (another file
// renamed over it, as a restore elsewhere or a copy over it leaves it):
// F12 cannot write the file the session opened. One box names the file
// and says what happened; the file in place is left as it is.
TEST(AssetDialogWriteFault, F12AfterTheCompanyFileWasReplacedNamesTheFileAndWhy)
{
    OneAssetCompany company;
    CTVRSisanPropertyFrm *frm = company.openList();
    ASSERT_NE(frm, nullptr);
    const QString replacement = company.dir.file(QStringLiteral("replacement.ma1"));
    ASSERT_TRUE(QFile::copy(company.file, replacement));
    bool seen = false;
    QList<ScriptedMessageBoxes::Shown> shown;
    QByteArray before;
    {
        DialogAnswerer answer([&](QDialog *dlg) {
            if (!activeRecordDialog(dlg, &seen))
                return;
            press(dlg, Qt::Key_F2); // from the new entry to asset 1
            typeInto(dlg, 21020, QStringLiteral("Sofa set"));
            ASSERT_EQ(std::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(company.file).constData()),
                      0);
            before = ReadFileBytes(company.file);
            ScriptedMessageBoxes boxes({IDOK, IDYES, IDYES});
            press(dlg, Qt::Key_F12);
            shown = boxes.shown();
            dlg->reject(); // the change given up
        });
        QTest::keyClick(frm->View()->list(), Qt::Key_F9);
        settle();
    }
    EXPECT_TRUE(seen);
    ASSERT_EQ(shown.size(), 1);
    const QString text = shown[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("ファイル '%1' は開いた後で別のファイルに置き換えられた")
                                  .arg(QDir::toNativeSeparators(company.file))))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("読み取り専用"))) << text.toStdString();
    EXPECT_EQ(ReadFileBytes(company.file), before) << "the file in place was written";
    EXPECT_EQ(company.storedName(), QStringLiteral("備品"));
}

// F12 under a file-size limit as a shell sets it (ulimit -f), the signal
// the limit raises left as such a start leaves it: the program, run afresh,
// lives on, names the company file and the cause, and the file is byte for
// byte as it was.
TEST(AssetDialogWriteFault, F12UnderTheShellsFileSizeLimitIsToldAndTheProgramLives)
{
    if (!InChildRun()) {
        EXPECT_TRUE(RunCurrentTestInChild());
        return;
    }
    OneAssetCompany company;
    CTVRSisanPropertyFrm *frm = company.openList();
    ASSERT_NE(frm, nullptr);
    QList<ScriptedMessageBoxes::Shown> faultBoxes;
    QByteArray before, during;
    {
        DialogAnswerer answer([&](QDialog *dlg) {
            if (!ActivateDialogNamed(dlg, QStringLiteral("507")))
                return;
            press(dlg, Qt::Key_F2);
            typeInto(dlg, 21020, QStringLiteral("Sofa set"));
            before = ReadFileBytes(company.file);
            {
                FileSizeLimit limit(16);
                ScriptedMessageBoxes boxes;
                press(dlg, Qt::Key_F12);
                faultBoxes = boxes.shown();
            }
            during = ReadFileBytes(company.file);
            // The limit lifted, the same F12 registers the change.
            ScriptedMessageBoxes after;
            press(dlg, Qt::Key_F12);
            EXPECT_EQ(after.count(), 0);
            press(dlg, Qt::Key_F12);
        });
        QTest::keyClick(frm->View()->list(), Qt::Key_F9);
        settle();
    }
    ASSERT_EQ(faultBoxes.size(), 1);
    const QString text = faultBoxes[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("ファイル '%1' に書き込めません。").arg(QDir::toNativeSeparators(company.file))))
        << text.toStdString();
    EXPECT_TRUE(SaysOsError(text, {EFBIG})) << text.toStdString();
    EXPECT_FALSE(before.isEmpty());
    EXPECT_TRUE(during == before) << "the failed F12 changed the company file";
    EXPECT_EQ(company.storedName(), QStringLiteral("Sofa set"));
}

// F12 under a shell's file-size limit below the company file's size, with
// room below it for the journal and the first pages (ulimit -f 2000 and a
// file of 4 MB): the write is refused before it starts, with one box
// naming the file and the limit. A write that started would change the
// pages below the limit, fail at one beyond it and fail to put that one
// back: the file changed, with a journal nobody here could play back.
TEST(AssetDialogWriteFault, F12UnderALimitBelowTheFilesSizeIsRefusedBeforeItStarts)
{
    if (!InChildRun()) {
        EXPECT_TRUE(RunCurrentTestInChild());
        return;
    }
    OneAssetCompany company;
    CTVRSisanPropertyFrm *frm = company.openList();
    ASSERT_NE(frm, nullptr);
    const qint64 limit = QFileInfo(company.file).size() / 2;
    QList<ScriptedMessageBoxes::Shown> faultBoxes;
    QByteArray before, during;
    bool journalLeft = true;
    {
        DialogAnswerer answer([&](QDialog *dlg) {
            if (!ActivateDialogNamed(dlg, QStringLiteral("507")))
                return;
            press(dlg, Qt::Key_F2);
            typeInto(dlg, 21020, QStringLiteral("Sofa set"));
            before = ReadFileBytes(company.file);
            {
                FileSizeLimit small{rlim_t(limit)};
                ScriptedMessageBoxes boxes;
                press(dlg, Qt::Key_F12);
                faultBoxes = boxes.shown();
                // Every later read of the file goes as before.
                ScriptedMessageBoxes reads;
                EXPECT_EQ(company.storedName(), QStringLiteral("備品"));
                EXPECT_EQ(reads.count(), 0);
            }
            during = ReadFileBytes(company.file);
            journalLeft = QFileInfo::exists(company.file + QStringLiteral("-journal"));
            ScriptedMessageBoxes after;
            press(dlg, Qt::Key_F12);
            EXPECT_EQ(after.count(), 0);
            press(dlg, Qt::Key_F12);
        });
        QTest::keyClick(frm->View()->list(), Qt::Key_F9);
        settle();
    }
    ASSERT_EQ(faultBoxes.size(), 1);
    const QString text = faultBoxes[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("ファイル '%1' に書き込めません。").arg(QDir::toNativeSeparators(company.file))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ファイルサイズの上限: %1 バイト")
                                  .arg(QLocale(QLocale::Japanese).toString(limit))))
        << text.toStdString();
    EXPECT_TRUE(SaysOsError(text, {EFBIG})) << text.toStdString();
    EXPECT_FALSE(before.isEmpty());
    EXPECT_TRUE(during == before) << "the refused F12 changed the company file";
    EXPECT_FALSE(journalLeft);
    EXPECT_EQ(company.storedName(), QStringLiteral("Sofa set"));
}
