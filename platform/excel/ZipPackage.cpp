// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/excel/ZipPackage.h"

#include "platform/oserror/OsErrorText.h"

// Turns a libzip error into Japanese text for the user. IsZipSystemError decides first: a system
// error gets the wording for its errno alone, and the rest go through the switch, which groups
// related codes under one sentence and appends the numeric codes.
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
    // Only for this type does the second code come from zlib, so a data error ends in "(libzip 13,
    // zlib -3)".
    if (zip_error_system_type(e) == ZIP_ET_ZLIB)
        return QStringLiteral("%1(libzip %2, zlib %3)").arg(text).arg(code).arg(system);
    return QStringLiteral("%1(libzip %2)").arg(text).arg(code);
}

bool IsZipSystemError(const zip_error_t *e)
{
    // An error of system type with errno 0 has nothing for OsErrorText to word, so it falls to the
    // libzip codes.
    return zip_error_system_type(e) == ZIP_ET_SYS && zip_error_code_system(e) != 0;
}
