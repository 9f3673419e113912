// SPDX-License-Identifier: GPL-3.0-or-later
// The reading of a kanji text. Linux has no input-method reverse conversion
// service, so the reading comes from the KAKASI dictionary (kanji and
// hiragana to katakana). KAKASI keeps global state and speaks EUC-JP only:
// calls are serialised and the text is converted with iconv around it.
#include "controls/KanaConversions.h"

#include <cerrno>
#include <iconv.h>
#include <mutex>
#include <string>

extern "C" {
#include <libkakasi.h>
}

namespace
{

std::mutex g_kakasiMutex;
bool g_kakasiReady = false;

bool convert(const char *to, const char *from, const std::string &in, std::string &out)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    out.assign(in.size() * 4 + 16, '\0');
    char *src = const_cast<char *>(in.data());
    size_t srcLeft = in.size();
    char *dst = out.data();
    size_t dstLeft = out.size();
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1) || srcLeft != 0)
        return false;
    out.resize(out.size() - dstLeft);
    return true;
}

bool ensureKakasi()
{
    if (g_kakasiReady)
        return true;
    char arg0[] = "kakasi";
    char arg1[] = "-JK";
    char arg2[] = "-HK";
    char arg3[] = "-ieuc";
    char arg4[] = "-oeuc";
    char *argv[] = {arg0, arg1, arg2, arg3, arg4, nullptr};
    g_kakasiReady = kakasi_getopt_argv(5, argv) == 0;
    return g_kakasiReady;
}

bool isReadingChar(QChar c)
{
    const char16_t u = c.unicode();
    // Katakana and its marks, or anything outside the ideographs that a
    // reading may keep (digits, Latin letters, spaces, punctuation).
    if (u >= 0x30A0 && u <= 0x30FF)
        return true;
    if ((u >= 0x3400 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || u == 0x3005 || c.isSurrogate())
        return false;
    return !(u >= 0x3040 && u <= 0x309F);
}

} // namespace

QString GetReadingByIme(const QString &text)
{
    if (text.isEmpty())
        return QString();
    std::string euc;
    if (!convert("EUC-JP", "UTF-8", text.toStdString(), euc))
        return QString();
    std::string result;
    {
        std::lock_guard<std::mutex> lock(g_kakasiMutex);
        if (!ensureKakasi())
            return QString();
        char *out = kakasi_do(euc.data());
        if (!out)
            return QString();
        result = out;
        kakasi_free(out);
    }
    std::string utf8;
    if (!convert("UTF-8", "EUC-JP", result, utf8))
        return QString();
    const QString reading = QString::fromStdString(utf8);
    for (const QChar c : reading) {
        if (!isReadingChar(c))
            return QString();
    }
    return reading;
}
