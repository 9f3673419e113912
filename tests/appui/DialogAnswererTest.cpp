// SPDX-License-Identifier: GPL-3.0-or-later
// The tests' dialog answerer when one is made inside another, as a
// session-long answerer around a command's own (ExportWorkbookWithF6):
// the newest alone answers, so the older never rejects the dialog the
// newer was made for.
#include <gtest/gtest.h>

#include <memory>

#include <QDialog>

#include "AppUiTestSupport.h"

namespace {

// A modal dialog named name, run until an answerer closes it.
int runDialog(const QString &name)
{
    QDialog dlg;
    dlg.setObjectName(name);
    return dlg.exec();
}

} // namespace

TEST(DialogAnswerer, TheNewestAloneAnswersAndTheOlderTakesOverWhenItGoes)
{
    TestApp();
    QStringList outerSaw;
    // Leaves every dialog open: the answerer rejects it.
    DialogAnswerer outer([&](QDialog *d) { outerSaw << d->objectName(); });
    {
        QStringList innerSaw;
        DialogAnswerer inner([&](QDialog *d) {
            innerSaw << d->objectName();
            d->accept();
        });
        EXPECT_EQ(runDialog(QStringLiteral("first")), QDialog::Accepted);
        EXPECT_EQ(runDialog(QStringLiteral("second")), QDialog::Accepted);
        EXPECT_EQ(innerSaw, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
        EXPECT_EQ(inner.count(), 2);
    }
    EXPECT_TRUE(outerSaw.isEmpty()) << outerSaw.join(u',').toStdString();
    EXPECT_EQ(outer.count(), 0);
    EXPECT_EQ(runDialog(QStringLiteral("third")), QDialog::Rejected);
    EXPECT_EQ(outerSaw, QStringList{QStringLiteral("third")});
}

// Answerers that go in another order than they came: the newest of those
// still alive answers.
TEST(DialogAnswerer, AnAnswererGoneOutOfOrderLeavesTheNewestAliveAnswering)
{
    TestApp();
    QStringList saw;
    auto answerer = [&](const QString &who, bool accept) {
        return std::make_unique<DialogAnswerer>([&saw, who, accept](QDialog *d) {
            saw << who;
            if (accept)
                d->accept();
        });
    };
    auto oldest = answerer(QStringLiteral("oldest"), false);
    auto middle = answerer(QStringLiteral("middle"), false);
    auto newest = answerer(QStringLiteral("newest"), true);
    middle.reset();
    EXPECT_EQ(runDialog(QStringLiteral("a")), QDialog::Accepted);
    newest.reset();
    EXPECT_EQ(runDialog(QStringLiteral("b")), QDialog::Rejected);
    EXPECT_EQ(saw, (QStringList{QStringLiteral("newest"), QStringLiteral("oldest")}));
}
