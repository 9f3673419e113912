// SPDX-License-Identifier: GPL-3.0-or-later
// The C library set up in English for as long as the object lives, as on a
// system whose user chose English: strerror() and the libraries built on it
// then answer "Operation not permitted", "File too large" and the like. A
// box must show the program's Japanese text of the error with its code
// instead (OsErrorText); SaysOsError checks that.
#pragma once

#include <clocale>
#include <cstring>
#include <initializer_list>
#include <string>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include "platform/oserror/OsErrorText.h"

class EnglishLocale {
public:
    EnglishLocale()
    {
        for (Saved &s : m_saved) {
            s.set = qEnvironmentVariableIsSet(s.name);
            s.value = qgetenv(s.name);
            qunsetenv(s.name);
        }
        qputenv("LANG", "en_US.UTF-8");
        m_messages = std::setlocale(LC_MESSAGES, nullptr);
        std::setlocale(LC_MESSAGES, "");
    }
    ~EnglishLocale()
    {
        for (const Saved &s : m_saved) {
            if (s.set)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
        std::setlocale(LC_MESSAGES, m_messages.c_str());
    }
    EnglishLocale(const EnglishLocale &) = delete;
    EnglishLocale &operator=(const EnglishLocale &) = delete;

private:
    struct Saved {
        const char *name;
        bool set = false;
        QByteArray value;
    };
    Saved m_saved[3] = {{"LANG", false, {}}, {"LC_ALL", false, {}}, {"LC_MESSAGES", false, {}}};
    std::string m_messages;
};

// text holds the program's text of one of the errors given, with its code,
// and no error text of the C library.
inline ::testing::AssertionResult SaysOsError(const QString &text, std::initializer_list<int> errors)
{
    for (int err = 1; err < 134; ++err) {
        const QString english = QString::fromLocal8Bit(std::strerror(err));
        if (text.contains(english))
            return ::testing::AssertionFailure() << "the C library's \"" << english.toStdString()
                                                 << "\" in: " << text.toStdString();
    }
    for (int err : errors)
        if (text.contains(OsErrorText(err)))
            return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no error text of the expected code in: " << text.toStdString();
}
