// SPDX-License-Identifier: GPL-3.0-or-later
// Every part of a zip package (a workbook) by name, for tests that check
// what was written. Programs that include it link libzip.
#pragma once

#include <map>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <zip.h>

inline std::map<QString, QByteArray> UnzipAll(const QString &file)
{
    std::map<QString, QByteArray> parts;
    int code = 0;
    zip_t *z = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &code);
    if (!z)
        return parts;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        QByteArray data(qsizetype(st.size), '\0');
        zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), 0);
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        parts[QString::fromUtf8(st.name)] = data;
    }
    zip_discard(z);
    return parts;
}
