// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts, such as those of the open dialog, read in Japanese
// whatever the system's language.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include "AppUiTestSupport.h"
#include "app/OpenDialog.h"
#include "app/TavroApp.h"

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
