// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/excel/ZipPackage.h"

#include <map>

#include <QDir>
#include <QHash>
#include <QSet>
#include <QUrl>
#include <QXmlStreamReader>

#include "platform/oserror/OsErrorText.h"

namespace {

// The parts every workbook is made of, and that adding sheets rewrites.
const char *const kWorkbookParts[] = {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml",
                                      "xl/_rels/workbook.xml.rels", "xl/styles.xml"};

bool isXmlPart(const QString &name)
{
    return name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String(".rels"), Qt::CaseInsensitive);
}

struct Check {
    zip_t *z;
    QString *problem;
    bool *system;

    bool fail(const QString &text)
    {
        *problem = text;
        return false;
    }
    bool failZip(const QString &part, const zip_error_t *e)
    {
        *system = IsZipSystemError(e);
        return fail(QStringLiteral("「%1」を読めません。%2").arg(part, ZipErrorText(e)));
    }

    // Reads a part to its end, where libzip checks its checksum, and parses
    // an XML part as it comes; keep (when given) takes the bytes.
    bool readWhole(zip_uint64_t index, const QString &name, QByteArray *keep)
    {
        zip_file_t *f = zip_fopen_index(z, index, 0);
        if (!f)
            return failZip(name, zip_get_error(z));
        const bool xml = isXmlPart(name);
        QXmlStreamReader reader;
        QByteArray chunk(64 * 1024, Qt::Uninitialized);
        bool malformed = false;
        for (;;) {
            const zip_int64_t n = zip_fread(f, chunk.data(), zip_uint64_t(chunk.size()));
            if (n < 0) {
                const bool ok = failZip(name, zip_file_get_error(f));
                zip_fclose(f);
                return ok;
            }
            if (n == 0)
                break;
            const QByteArray data(chunk.constData(), qsizetype(n));
            if (keep)
                keep->append(data);
            if (xml && !malformed) {
                reader.addData(data);
                QXmlStreamReader::TokenType t;
                do
                    t = reader.readNext();
                while (t != QXmlStreamReader::Invalid && t != QXmlStreamReader::EndDocument);
                malformed = reader.hasError() && reader.error() != QXmlStreamReader::PrematureEndOfDocumentError;
            }
        }
        zip_fclose(f);
        if (xml && (malformed || reader.hasError() || reader.tokenType() != QXmlStreamReader::EndDocument))
            return fail(QStringLiteral("「%1」の内容がXMLとして正しくありません。").arg(name));
        return true;
    }
};

// A relationship target as a part name: relative to the folder of the
// part the relationships belong to, or from the package root with "/".
// Empty when it leaves the package.
QString resolveTarget(const QString &sourceFolder, const QString &target)
{
    const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
    const QString path = QDir::cleanPath(decoded.startsWith(u'/') ? decoded.mid(1) : sourceFolder + decoded);
    return path.startsWith(QLatin1String("../")) || path == QLatin1String("..") ? QString() : path;
}

} // namespace

QString ZipErrorText(const zip_error_t *e)
{
    const int code = zip_error_code_zip(e);
    const int system = zip_error_code_system(e);
    if (IsZipSystemError(e))
        return OsErrorText(system);
    QString text;
    switch (code) {
    case ZIP_ER_NOZIP:
        text = QStringLiteral("Excelのブック(zip形式)ではありません。");
        break;
    case ZIP_ER_INCONS:
    case ZIP_ER_MULTIDISK:
        text = QStringLiteral("zip形式の構造が壊れています。");
        break;
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        text = QStringLiteral("圧縮されたデータが壊れています。");
        break;
    case ZIP_ER_EOF:
        text = QStringLiteral("ファイルが途中で切れています。");
        break;
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        text = QStringLiteral("対応していない圧縮形式か、パスワードで保護されたブックです。");
        break;
    case ZIP_ER_NOENT:
        text = QStringLiteral("ファイルが見つかりません。");
        break;
    case ZIP_ER_MEMORY:
        text = QStringLiteral("メモリが不足しています。");
        break;
    case ZIP_ER_RDONLY:
        text = QStringLiteral("読み取り専用のため書き込めません。");
        break;
    default:
        text = QStringLiteral("zip形式のファイルの処理でエラーが発生しました。");
        break;
    }
    if (zip_error_system_type(e) == ZIP_ET_ZLIB)
        return QStringLiteral("%1(libzip %2, zlib %3)").arg(text).arg(code).arg(system);
    return QStringLiteral("%1(libzip %2)").arg(text).arg(code);
}

bool IsZipSystemError(const zip_error_t *e)
{
    return zip_error_system_type(e) == ZIP_ET_SYS && zip_error_code_system(e) != 0;
}

bool CheckWorkbookPackage(zip_t *z, QString *problem, bool *system)
{
    *system = false;
    Check check{z, problem, system};
    // Every part, read whole; the relationships, the workbook and the
    // content types kept for the checks below.
    QHash<QString, QString> parts; // lower case → name
    std::map<QString, QByteArray> kept;
    const zip_int64_t entries = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char *raw = zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString name = QString::fromUtf8(raw ? raw : "");
        if (name.isEmpty() || name.endsWith(u'/'))
            continue;
        if (parts.contains(name.toLower()))
            return check.fail(QStringLiteral("「%1」が二つあります。").arg(name));
        parts.insert(name.toLower(), name);
        const bool keep = name.endsWith(QLatin1String(".rels")) || name == QLatin1String("xl/workbook.xml") ||
                          name == QLatin1String("[Content_Types].xml");
        if (!check.readWhole(zip_uint64_t(i), name, keep ? &kept[name] : nullptr))
            return false;
    }
    for (const char *part : kWorkbookParts)
        if (parts.value(QString::fromLatin1(part).toLower()) != QLatin1String(part))
            return check.fail(QStringLiteral("「%1」がありません。").arg(QLatin1String(part)));

    // Every relationship: an id of its own and, inside the package, a target that is there.
    QSet<QString> workbookIds;
    for (const auto &[name, bytes] : kept) {
        const qsizetype folder = name.lastIndexOf(QLatin1String("_rels/"));
        if (!name.endsWith(QLatin1String(".rels")) || folder < 0 || (folder > 0 && name[folder - 1] != u'/'))
            continue;
        const QString source = name.left(folder);
        QSet<QString> ids;
        QXmlStreamReader r(bytes);
        while (!r.atEnd()) {
            if (r.readNext() != QXmlStreamReader::StartElement || r.name() != QLatin1String("Relationship"))
                continue;
            const QXmlStreamAttributes a = r.attributes();
            const QString id = a.value(QStringLiteral("Id")).toString();
            if (id.isEmpty())
                return check.fail(QStringLiteral("「%1」に関係IDのない関係があります。").arg(name));
            if (ids.contains(id))
                return check.fail(QStringLiteral("「%1」に関係ID「%2」が二つあります。").arg(name, id));
            ids.insert(id);
            if (a.value(QStringLiteral("TargetMode")) == QLatin1String("External"))
                continue;
            const QString target = resolveTarget(source, a.value(QStringLiteral("Target")).toString());
            if (target.isEmpty() || !parts.contains(target.toLower()))
                return check.fail(QStringLiteral("「%1」の関係ID「%2」が指す「%3」がありません。")
                                      .arg(name, id, target.isEmpty() ? a.value(QStringLiteral("Target")).toString() : target));
        }
        if (name == QLatin1String("xl/_rels/workbook.xml.rels"))
            workbookIds = ids;
    }

    // The sheets: names (in any case), sheetIds and r:ids unique, every
    // r:id one of the workbook's relationships.
    QSet<QString> names, sheetIds, rids;
    QXmlStreamReader r(kept[QStringLiteral("xl/workbook.xml")]);
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement || r.name() != QLatin1String("sheet"))
            continue;
        const QXmlStreamAttributes a = r.attributes();
        const QString name = a.value(QStringLiteral("name")).toString();
        const QString sheetId = a.value(QStringLiteral("sheetId")).toString();
        const QString rid = a.value(QLatin1String(kRelationshipsNamespace), QStringLiteral("id")).toString();
        if (name.isEmpty())
            return check.fail(QStringLiteral("名前のないシートがあります。"));
        if (names.contains(name.toLower()))
            return check.fail(QStringLiteral("シート名「%1」が二つあります。").arg(name));
        if (sheetIds.contains(sheetId) || sheetId.toInt() <= 0)
            return check.fail(QStringLiteral("シート「%1」のシートID「%2」が正しくありません。").arg(name, sheetId));
        if (rids.contains(rid))
            return check.fail(QStringLiteral("二つのシートが同じ関係ID「%1」を使っています。").arg(rid));
        if (!workbookIds.contains(rid))
            return check.fail(QStringLiteral("シート「%1」の関係ID「%2」が「xl/_rels/workbook.xml.rels」にありません。").arg(name, rid));
        names.insert(name.toLower());
        sheetIds.insert(sheetId);
        rids.insert(rid);
    }

    // Each part named once among the content types.
    QSet<QString> overrides;
    QXmlStreamReader types(kept[QStringLiteral("[Content_Types].xml")]);
    while (!types.atEnd()) {
        if (types.readNext() != QXmlStreamReader::StartElement || types.name() != QLatin1String("Override"))
            continue;
        const QString part = types.attributes().value(QStringLiteral("PartName")).toString().toLower();
        if (overrides.contains(part))
            return check.fail(QStringLiteral("「[Content_Types].xml」に「%1」が二つあります。").arg(part));
        overrides.insert(part);
    }
    return true;
}
