// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts, such as those of the open dialog and the file lists of
// the file dialogs, read in Japanese whatever the system's language.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "AppUiTestSupport.h"
#include "app/OpenDialog.h"
#include "app/TavroApp.h"
#include "support/CompanyFixture.h"

TEST(QtTexts, OpenDialogSpeaksJapanese)
{
    TestApp();
    COpenDialog dlg(QString(), nullptr);
    const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{2,}"));
    QStringList texts;
    for (const char *name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
        auto *label = dlg.findChild<QLabel *>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        texts << label->text();
    }
    auto *box = dlg.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    ASSERT_NE(box, nullptr);
    for (QAbstractButton *b : box->buttons())
        texts << b->text();
    ASSERT_EQ(texts.size(), 5);
    for (const QString &t : texts)
        EXPECT_FALSE(latinWord.match(t).hasMatch()) << t.toStdString();
}

// The file list of a file dialog names the kinds of files and folders and
// writes their dates in Japanese too, whatever the system's language.
TEST(QtTexts, FileDialogListsKindsAndDatesInJapanese)
{
    TestApp();
    TestDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("控え"));
    MakeCompanyFile(dir.path(), QStringLiteral("会社"));
    QFileDialog dlg(nullptr, QString(), dir.path());
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setViewMode(QFileDialog::Detail);
    auto *model = dlg.findChild<QFileSystemModel *>();
    ASSERT_NE(model, nullptr);
    dlg.show();
    const QModelIndex root = model->index(dir.path());
    // The model lists the folder on a thread of its own and adds the rows in
    // batches; "directoryLoaded" can come for a parent folder or before the
    // rows are in, so wait for the rows themselves.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) >= 2; }, 10000));
    ASSERT_EQ(model->rowCount(root), 2);
    const QRegularExpression latinWord(QStringLiteral("\\b(?!SQLite)[A-Za-z]{3,}"));
    for (int row = 0; row < 2; ++row) {
        const QString name = model->index(row, 0, root).data().toString();
        const QString kind = model->index(row, 2, root).data().toString();
        const QString date = model->index(row, 3, root).data().toString();
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(kind.isEmpty());
        EXPECT_FALSE(latinWord.match(kind).hasMatch()) << kind.toStdString();
        EXPECT_FALSE(date.isEmpty());
        EXPECT_FALSE(latinWord.match(date).hasMatch()) << date.toStdString();
        EXPECT_TRUE(date.contains(QLatin1Char('/'))) << date.toStdString();
    }
}
