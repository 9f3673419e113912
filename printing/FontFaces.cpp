// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/FontFaces.h"

#include <algorithm>

namespace {
struct FaceRow {
    const char16_t *face;
    bool gothic;
};
// Faces named by the settings, the dialogs and the form files.
constexpr FaceRow kFaces[] = {
    {u"ＭＳ 明朝", false},     {u"ＭＳ Ｐ明朝", false},   {u"MS Mincho", false},
    {u"MS PMincho", false},    {u"ＭＳ ゴシック", true},  {u"ＭＳ Ｐゴシック", true},
    {u"MS Gothic", true},      {u"MS PGothic", true},     {u"MS UI Gothic", true},
    {u"ﾒｲﾘｵ", true},           {u"メイリオ", true},       {u"Meiryo", true},
};

QStringList mincho()
{
    return {QStringLiteral("IPAexMincho"), QStringLiteral("Noto Serif CJK JP")};
}
QStringList gothic()
{
    return {QStringLiteral("IPAexGothic"), QStringLiteral("Noto Sans CJK JP")};
}
} // namespace

QStringList FontFamiliesForFace(const QString &face)
{
    for (const FaceRow &row : kFaces)
        if (face == QString::fromUtf16(row.face))
            return row.gothic ? gothic() : mincho();
    if (face.contains(QStringLiteral("ゴシック")) || face.contains(QStringLiteral("Gothic"), Qt::CaseInsensitive))
        return gothic();
    if (face.contains(QStringLiteral("明朝")) || face.contains(QStringLiteral("Mincho"), Qt::CaseInsensitive))
        return mincho();
    QStringList families = mincho();
    if (!face.isEmpty())
        families.prepend(face);
    return families;
}

QFont MakePrintFont(const QString &face, int pixelHeight, int weight, bool underline, int stretch)
{
    QFont font;
    QStringList families = FontFamiliesForFace(face);
    // The IPAex faces have no bold weight; Noto's real bold keeps its
    // shape at every scale, where a synthetic one smears when scaled.
    if (weight >= 700) {
        QStringList noto;
        for (const QString &f : families)
            if (f.startsWith(QLatin1String("Noto")))
                noto << f;
        for (const QString &f : noto)
            families.removeAll(f);
        families = noto + families;
    }
    font.setFamilies(families);
    font.setPixelSize(std::max(1, pixelHeight));
    font.setWeight(weight >= 700 ? QFont::Bold : QFont::Normal);
    font.setUnderline(underline);
    font.setStretch(std::clamp(stretch, 1, 4000));
    font.setStyleStrategy(QFont::PreferOutline);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}
