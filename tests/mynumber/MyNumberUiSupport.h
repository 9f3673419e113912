// SPDX-License-Identifier: GPL-3.0-or-later
// The started program with an open company file of either kind, and the
// answers the personal-number prompts get.
#pragma once

#include <deque>
#include <functional>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include <gtest/gtest.h>

#include "AppUiTestSupport.h"
#include "framework/CommandSink.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "platform/prompt/MessageBox.h"
#include "support/CompanyFixture.h"

// The texts of the message boxes shown so far.
inline QStringList Texts(const ScriptedMessageBoxes &boxes)
{
    QStringList out;
    for (const auto &b : boxes.shown())
        out << b.text;
    return out;
}

// Opens a new company file of the kind in the started program; its base path.
inline QString OpenCompany(const TestDir &dir, bool soleProprietor, const QString &title = QStringLiteral("番号"))
{
    CCommandSink *frame = MainCommandSink();
    const QString base = MakeCurrentCompanyFile(dir.path(), title);
    CompanyInfo rec;
    g_szCompanyBasePath = base;
    GetCompanyInfo(&rec);
    rec.kojinFlag = soleProprietor ? 1 : 0;
    WriteCompanyInfoH(&rec);
    frame->OpenCompanyPath(base);
    EXPECT_TRUE(AppData().isCompanyOpen());
    return base;
}

// Answers the display-password prompts (dialog 659) in turn with the
// given texts, cancelling them once the texts run out; other dialogs go to
// the fallback.
class PromptScript {
public:
    explicit PromptScript(std::deque<QString> answers) : m_answers(std::move(answers)) {}
    // The handler for DialogAnswerer.
    std::function<void(QDialog *)> handler(std::function<void(QDialog *)> other = {})
    {
        return [this, other](QDialog *d) {
            if (d->objectName() != QStringLiteral("659")) {
                if (other)
                    other(d);
                return;
            }
            ++m_prompts;
            auto *edit = d->findChild<QLineEdit *>(QStringLiteral("9255"));
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->text(), QString()) << "never pre-filled";
            EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
            m_titles << d->windowTitle();
            if (m_answers.empty()) {
                d->reject();
                return;
            }
            edit->setText(m_answers.front());
            m_answers.pop_front();
            d->findChild<QPushButton *>(QStringLiteral("1"))->click();
        };
    }
    int prompts() const { return m_prompts; }
    const QStringList &titles() const { return m_titles; }

private:
    std::deque<QString> m_answers;
    int m_prompts = 0;
    QStringList m_titles;
};

// Saves a screenshot of a widget into TAVRO_SCREENSHOT_DIR when it is set.
inline void Screenshot(QWidget *w, const QString &name)
{
    const QString shots = qEnvironmentVariable("TAVRO_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        w->grab().save(shots + QLatin1Char('/') + name);
}
