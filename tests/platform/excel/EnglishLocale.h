// SPDX-License-Identifier: GPL-3.0-or-later
// While alive, the program runs under LANG=en_US.UTF-8, as a user with an
// English desktop does: what the C library and the other libraries say
// comes in English, so a test can see that none of it reaches a box.
#pragma once

#include <clocale>
#include <string>

#include <QByteArray>
#include <QtGlobal>

class EnglishLocale {
public:
    EnglishLocale() : m_lang(qgetenv("LANG")), m_locale(std::setlocale(LC_ALL, nullptr))
    {
        qputenv("LANG", "en_US.UTF-8");
        std::setlocale(LC_ALL, "");
    }
    ~EnglishLocale()
    {
        std::setlocale(LC_ALL, m_locale.c_str());
        if (m_lang.isNull())
            qunsetenv("LANG");
        else
            qputenv("LANG", m_lang);
    }
    EnglishLocale(const EnglishLocale &) = delete;
    EnglishLocale &operator=(const EnglishLocale &) = delete;

private:
    QByteArray m_lang;
    std::string m_locale;
};
