// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/KanaConversions.h"

#include <QChar>

namespace
{

// Converts half-width katakana and ASCII in two ways: widening them to full width, or spelling the
// kana out in romaji. HalfKanaToFullWidth looks each kana up by its offset in a constant table and
// joins a following sound mark; ToFullWidthText runs it first and then widens the ASCII.
// KanaToRomaji goes its own way and applies the pairs of RomajiTable one after the other to the
// whole text, so the order of that table is part of the result. No state is kept between calls.
struct RomajiPair {
    const char16_t *kana;
    const char *romaji;
};

// Half-width katakana sequences and their romaji, longest sequences first
// so that ｯｷｬ is replaced before ｷｬ, ｯ and ｬ. The spellings are the
// program's own mix (si, tya and tti next to chi, tsu, fu and ji; nn for ﾝ;
// small kana as l-forms); search keys stored by earlier versions use them.
const RomajiPair RomajiTable[] = {
    {u"ｯｷﾞｬ", "ggya"}, {u"ｯｷﾞｭ", "ggyu"}, {u"ｯｷﾞｮ", "ggyo"}, {u"ｯｼﾞｬ", "jja"},  {u"ｯｼﾞｭ", "jju"},
    {u"ｯｼﾞｮ", "jjo"},  {u"ｯﾁﾞｬ", "ddya"}, {u"ｯﾁﾞｭ", "ddyu"}, {u"ｯﾁﾞｮ", "ddyo"}, {u"ｯﾋﾟｬ", "ppya"},
    {u"ｯﾋﾟｭ", "ppyu"}, {u"ｯﾋﾟｮ", "ppyo"}, {u"ｯﾋﾞｬ", "bbya"}, {u"ｯﾋﾞｭ", "bbyu"}, {u"ｯﾋﾞｮ", "bbyo"},
    {u"ｯｷｬ", "kkya"},  {u"ｯｷｭ", "kkyu"},  {u"ｯｷｮ", "kkyo"},  {u"ｯｼｬ", "ssya"},  {u"ｯｼｭ", "ssyu"},
    {u"ｯｼｮ", "ssyo"},  {u"ｯﾁｬ", "ttya"},  {u"ｯﾁｭ", "ttyu"},  {u"ｯﾁｮ", "ttyo"},  {u"ｯﾆｬ", "nnya"},
    {u"ｯﾆｭ", "nnyu"},  {u"ｯﾆｮ", "nnyo"},  {u"ｯﾋｬ", "hhya"},  {u"ｯﾋｭ", "hhyu"},  {u"ｯﾋｮ", "hhyo"},
    {u"ｯﾐｬ", "mmya"},  {u"ｯﾐｭ", "mmyu"},  {u"ｯﾐｮ", "mmyo"},  {u"ｯﾘｬ", "rrya"},  {u"ｯﾘｭ", "rryu"},
    {u"ｯﾘｮ", "rryo"},  {u"ｷﾞｬ", "gya"},   {u"ｷﾞｭ", "gyu"},   {u"ｷﾞｮ", "gyo"},   {u"ｼﾞｬ", "ja"},
    {u"ｼﾞｭ", "ju"},    {u"ｼﾞｮ", "jo"},    {u"ﾁﾞｬ", "dya"},   {u"ﾁﾞｭ", "dyu"},   {u"ﾁﾞｮ", "dyo"},
    {u"ﾋﾟｬ", "pya"},   {u"ﾋﾟｭ", "pyu"},   {u"ﾋﾟｮ", "pyo"},   {u"ﾋﾞｬ", "bya"},   {u"ﾋﾞｭ", "byu"},
    {u"ﾋﾞｮ", "byo"},   {u"ｯｶﾞ", "gga"},   {u"ｯｷﾞ", "ggi"},   {u"ｯｸﾞ", "ggu"},   {u"ｯｹﾞ", "gge"},
    {u"ｯｺﾞ", "ggo"},   {u"ｯｻﾞ", "zza"},   {u"ｯｼﾞ", "jji"},   {u"ｯｽﾞ", "zzu"},   {u"ｯｾﾞ", "zze"},
    {u"ｯｿﾞ", "zzo"},   {u"ｯﾀﾞ", "dda"},   {u"ｯﾁﾞ", "ddi"},   {u"ｯﾂﾞ", "ddu"},   {u"ｯﾃﾞ", "dde"},
    {u"ｯﾄﾞ", "ddo"},   {u"ｯﾊﾞ", "bba"},   {u"ｯﾋﾞ", "bbi"},   {u"ｯﾌﾞ", "bbu"},   {u"ｯﾍﾞ", "bbe"},
    {u"ｯﾎﾞ", "bbo"},   {u"ｯﾊﾟ", "ppa"},   {u"ｯﾋﾟ", "ppi"},   {u"ｯﾌﾟ", "ppu"},   {u"ｯﾍﾟ", "ppe"},
    {u"ｯﾎﾟ", "ppo"},   {u"ｯｳﾞ", "vvu"},   {u"ﾌｧ", "fa"},     {u"ﾌｨ", "fi"},     {u"ﾌｪ", "fe"},
    {u"ﾌｫ", "fo"},     {u"ｷｬ", "kya"},    {u"ｷｭ", "kyu"},    {u"ｷｮ", "kyo"},    {u"ｼｬ", "sya"},
    {u"ｼｭ", "syu"},    {u"ｼｮ", "syo"},    {u"ﾁｬ", "tya"},    {u"ﾁｭ", "tyu"},    {u"ﾁｮ", "tyo"},
    {u"ﾆｬ", "nya"},    {u"ﾆｭ", "nyu"},    {u"ﾆｮ", "nyo"},    {u"ﾋｬ", "hya"},    {u"ﾋｭ", "hyu"},
    {u"ﾋｮ", "hyo"},    {u"ﾐｬ", "mya"},    {u"ﾐｭ", "myu"},    {u"ﾐｮ", "myo"},    {u"ﾘｬ", "rya"},
    {u"ﾘｭ", "ryu"},    {u"ﾘｮ", "ryo"},    {u"ｶﾞ", "ga"},     {u"ｷﾞ", "gi"},     {u"ｸﾞ", "gu"},
    {u"ｹﾞ", "ge"},     {u"ｺﾞ", "go"},     {u"ｻﾞ", "za"},     {u"ｼﾞ", "ji"},     {u"ｽﾞ", "zu"},
    {u"ｾﾞ", "ze"},     {u"ｿﾞ", "zo"},     {u"ﾀﾞ", "da"},     {u"ﾁﾞ", "di"},     {u"ﾂﾞ", "du"},
    {u"ﾃﾞ", "de"},     {u"ﾄﾞ", "do"},     {u"ﾊﾞ", "ba"},     {u"ﾋﾞ", "bi"},     {u"ﾌﾞ", "bu"},
    {u"ﾍﾞ", "be"},     {u"ﾎﾞ", "bo"},     {u"ﾊﾟ", "pa"},     {u"ﾋﾟ", "pi"},     {u"ﾌﾟ", "pu"},
    {u"ﾍﾟ", "pe"},     {u"ﾎﾟ", "po"},     {u"ｳﾞ", "vu"},     {u"ｯｶ", "kka"},    {u"ｯｷ", "kki"},
    {u"ｯｸ", "kku"},    {u"ｯｹ", "kke"},    {u"ｯｺ", "kko"},    {u"ｯｻ", "ssa"},    {u"ｯｼ", "ssi"},
    {u"ｯｽ", "ssu"},    {u"ｯｾ", "sse"},    {u"ｯｿ", "sso"},    {u"ｯﾀ", "tta"},    {u"ｯﾁ", "tti"},
    {u"ｯﾂ", "ttu"},    {u"ｯﾃ", "tte"},    {u"ｯﾄ", "tto"},    {u"ｯﾊ", "hha"},    {u"ｯﾋ", "hhi"},
    {u"ｯﾌ", "hhu"},    {u"ｯﾍ", "hhe"},    {u"ｯﾎ", "hho"},    {u"ｯﾏ", "mma"},    {u"ｯﾐ", "mmi"},
    {u"ｯﾑ", "mmu"},    {u"ｯﾒ", "mme"},    {u"ｯﾓ", "mmo"},    {u"ｯﾔ", "yya"},    {u"ｯﾕ", "yyu"},
    {u"ｯﾖ", "yyo"},    {u"ｯ", "ltu"},     {u"ｬ", "lya"},     {u"ｭ", "lyu"},     {u"ｮ", "lyo"},
    {u"ｶ", "ka"},      {u"ｷ", "ki"},      {u"ｸ", "ku"},      {u"ｹ", "ke"},      {u"ｺ", "ko"},
    {u"ｻ", "sa"},      {u"ｼ", "si"},      {u"ｽ", "su"},      {u"ｾ", "se"},      {u"ｿ", "so"},
    {u"ﾀ", "ta"},      {u"ﾁ", "chi"},     {u"ﾂ", "tsu"},     {u"ﾃ", "te"},      {u"ﾄ", "to"},
    {u"ﾅ", "na"},      {u"ﾆ", "ni"},      {u"ﾇ", "nu"},      {u"ﾈ", "ne"},      {u"ﾉ", "no"},
    {u"ﾊ", "ha"},      {u"ﾋ", "hi"},      {u"ﾌ", "fu"},      {u"ﾍ", "he"},      {u"ﾎ", "ho"},
    {u"ﾏ", "ma"},      {u"ﾐ", "mi"},      {u"ﾑ", "mu"},      {u"ﾒ", "me"},      {u"ﾓ", "mo"},
    {u"ﾔ", "ya"},      {u"ﾕ", "yu"},      {u"ﾖ", "yo"},      {u"ﾗ", "ra"},      {u"ﾘ", "ri"},
    {u"ﾙ", "ru"},      {u"ﾚ", "re"},      {u"ﾛ", "ro"},      {u"ﾜ", "wa"},      {u"ｦ", "wo"},
    {u"ﾝ", "nn"},      {u"ｧ", "la"},      {u"ｨ", "li"},      {u"ｩ", "lu"},      {u"ｪ", "le"},
    {u"ｫ", "lo"},      {u"ｱ", "a"},       {u"ｲ", "i"},       {u"ｳ", "u"},       {u"ｴ", "e"},
    {u"ｵ", "o"},
};

// Full-width katakana of the half-width block U+FF61-U+FF9F.
const char16_t HalfToFull[] = u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテト"
                              u"ナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";

// Tells whether a plain kana from HalfToFull has a voiced form. In カ to ト and ハ to ホ the voiced
// letter follows the plain one directly, so the caller can add 1. ッ lies inside the first range
// but has no voiced form; ウ passes although ヴ lies elsewhere, which the caller handles.
bool takesVoicedMark(char16_t full)
{
    return (full >= u'カ' && full <= u'ト' && full != u'ッ') || (full >= u'ハ' && full <= u'ホ') ||
           full == u'ウ';
}

} // namespace

// Walks the text by UTF-16 unit and looks one unit ahead for a sound mark. The result is never
// longer than the text: a unit gives one character, and a joined mark gives none.
QString HalfKanaToFullWidth(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0xFF61 || c > 0xFF9F) {
            out += text[i];
            continue;
        }
        // The table follows the order of the half-width block, so ｶ (U+FF76) has offset 21 and
        // gives カ. The range check above keeps the offset within 0 to 62.
        char16_t full = HalfToFull[c - 0xFF61];
        // At the end of the text next is 0, which matches neither mark.
        const char16_t next = i + 1 < text.size() ? text[i + 1].unicode() : 0;
        if (next == 0xFF9E && takesVoicedMark(full)) {
            // ｶﾞ becomes ガ, ｳﾞ ヴ: the mark joins the kana before it.
            full = full == u'ウ' ? u'ヴ' : char16_t(full + 1);
            // Steps over the joined mark, which would otherwise come out again as ゛.
            ++i;
        } else if (next == 0xFF9F && full >= u'ハ' && full <= u'ホ' && (full - u'ハ') % 3 == 0) {
            // ハ to ホ lie in threes: plain, voiced, semi-voiced. For ﾎﾟ, ホ is 12 past ハ, 12 % 3 is
            // 0, and 2 further on is ポ.
            full = char16_t(full + 2);
            ++i;
        }
        // A mark that the kana before it cannot take is converted on its own: ｱﾞ becomes ア゛.
        out += QChar(full);
    }
    return out;
}

// Each pair is replaced throughout the text before the next is tried: ｶﾞｯｺｳ becomes gaｯｺｳ, then
// gakkoｳ, then gakkou. If ｺ came before ｯｺ, the ｯ would be left over and end as ltu. The inserted
// romaji is ASCII, so no later pair can match it.
QString KanaToRomaji(const QString &text)
{
    if (text.isEmpty())
        return text;
    QString out = text;
    // Shifts A to Z alone, 65 to 97 for the first letter; toLower() would also change full-width
    // and accented letters.
    for (QChar &c : out) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    for (const RomajiPair &p : RomajiTable)
        out.replace(QString::fromUtf16(p.kana), QLatin1String(p.romaji));
    return out;
}

// The kana are widened first, while their sound marks can still be joined; the results lie above
// 0x7E, so the loop passes them through.
QString ToFullWidthText(const QString &text)
{
    QString out;
    const QString kana = HalfKanaToFullWidth(text);
    out.reserve(kana.size());
    for (const QChar c : kana) {
        const char16_t u = c.unicode();
        // The space needs its own case, as the offset used for the other characters would make it
        // U+FF00. That offset takes A (0x41) to U+FF21.
        if (u == u' ')
            out += QChar(0x3000);
        else if (u >= 0x21 && u <= 0x7E)
            out += QChar(char16_t(u - 0x21 + 0xFF01));
        else
            out += c;
    }
    return out;
}
