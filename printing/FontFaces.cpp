// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/FontFaces.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>

#include <fontconfig/fontconfig.h>

#include "printing/PrintFontFile.h"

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

// The print families made from the installed faces (PrintFontFile.h): the
// IPAex face for the normal weight and Noto's real bold for the bold one.
const QString kPrintMincho = QStringLiteral("Tavro Print Mincho");
const QString kPrintGothic = QStringLiteral("Tavro Print Gothic");

struct PrintFace {
    const QString &family;
    const char *source;
    int fcWeight;
    const char *style;
};

// The file and face index fontconfig knows for a family at a weight.
bool findFontFile(const char *family, int fcWeight, QString *path, int *index)
{
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family));
    FcObjectSet *objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, nullptr);
    FcFontSet *set = FcFontList(nullptr, pattern, objects);
    int bestDistance = 1 << 30;
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8 *file = nullptr;
            int idx = 0, weight = FC_WEIGHT_REGULAR;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
                continue;
            FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &idx);
            FcPatternGetInteger(set->fonts[i], FC_WEIGHT, 0, &weight);
            const int distance = std::abs(weight - fcWeight);
            if (distance < bestDistance) {
                bestDistance = distance;
                *path = QString::fromUtf8(reinterpret_cast<const char *>(file));
                *index = idx;
            }
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return bestDistance <= 40;
}

// Registers the print faces of one weight once there is an application to
// hold them (the bold ones, large files, only when a bold text asks for
// them); the families that could be made.
QStringList printFamilies(bool bold)
{
    static std::mutex mutex;
    static QStringList made[2];
    static bool done[2] = {false, false};
    const std::lock_guard<std::mutex> lock(mutex);
    const int w = bold ? 1 : 0;
    if (!done[w] && qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        done[w] = true;
        const PrintFace faces[] = {
            {kPrintMincho, "IPAexMincho", FC_WEIGHT_REGULAR, "Regular"},
            {kPrintMincho, "Noto Serif CJK JP", FC_WEIGHT_BOLD, "Bold"},
            {kPrintGothic, "IPAexGothic", FC_WEIGHT_REGULAR, "Regular"},
            {kPrintGothic, "Noto Sans CJK JP", FC_WEIGHT_BOLD, "Bold"},
        };
        for (const PrintFace &face : faces) {
            if ((face.fcWeight == FC_WEIGHT_BOLD) != bold)
                continue;
            QString path;
            int index = 0;
            if (!findFontFile(face.source, face.fcWeight, &path, &index))
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray font =
                PrintFontWithIdeographs(file.readAll(), index, face.family, QString::fromLatin1(face.style));
            if (!font.isEmpty() && QFontDatabase::addApplicationFontFromData(font) >= 0)
                made[w] << face.family;
        }
    }
    return made[w];
}

// The print family leads when its face of the weight asked for was made.
QStringList withPrintFamily(const QString &printFamily, bool bold, QStringList families)
{
    if (printFamilies(bold).contains(printFamily))
        families.prepend(printFamily);
    return families;
}

QStringList mincho(bool bold)
{
    return withPrintFamily(kPrintMincho, bold, {QStringLiteral("IPAexMincho"), QStringLiteral("Noto Serif CJK JP")});
}
QStringList gothic(bool bold)
{
    return withPrintFamily(kPrintGothic, bold, {QStringLiteral("IPAexGothic"), QStringLiteral("Noto Sans CJK JP")});
}

QStringList familiesFor(const QString &face, bool bold)
{
    for (const FaceRow &row : kFaces)
        if (face == QString::fromUtf16(row.face))
            return row.gothic ? gothic(bold) : mincho(bold);
    if (face.contains(QStringLiteral("ゴシック")) || face.contains(QStringLiteral("Gothic"), Qt::CaseInsensitive))
        return gothic(bold);
    if (face.contains(QStringLiteral("明朝")) || face.contains(QStringLiteral("Mincho"), Qt::CaseInsensitive))
        return mincho(bold);
    QStringList families = mincho(bold);
    if (!face.isEmpty())
        families.prepend(face);
    return families;
}
} // namespace

QStringList FontFamiliesForFace(const QString &face)
{
    return familiesFor(face, false);
}

QFont MakePrintFont(const QString &face, int pixelHeight, int weight, bool underline, int stretch)
{
    QFont font;
    QStringList families = familiesFor(face, weight >= 700);
    // The IPAex faces have no bold weight; Noto's real bold keeps its
    // shape at every scale, where a synthetic one smears when scaled.
    if (weight >= 700 && !families.isEmpty() && !families.front().startsWith(QLatin1String("Tavro Print"))) {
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
