// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/cabinet/GcabHeaders.h"

#include "CraftedCabinet.h"

#include <QFile>

// Builds a cabinet of one MSZIP folder in memory and writes it to path, replacing a file already
// there. Names go in as UTF-8 just as given, without a check, which is how tests get members such
// as "../x". An empty list gives a folder without members.
void WriteCraftedCabinet(const QString &path, const QList<QPair<QString, QByteArray>> &members)
{
    GCabCabinet *cab = gcab_cabinet_new();
    GCabFolder *folder = gcab_folder_new(GCAB_COMPRESSION_MSZIP);
    for (const auto &[name, data] : members) {
        GBytes *bytes = g_bytes_new(data.constData(), gsize(data.size()));
        GCabFile *file = gcab_file_new_with_bytes(name.toUtf8().constData(), bytes);
        gcab_folder_add_file(folder, file, FALSE, nullptr, nullptr);
        // The folder holds a reference of its own to the file, so the loop gives back the one it
        // made.
        g_object_unref(file);
        g_bytes_unref(bytes);
    }
    gcab_cabinet_add_folder(cab, folder, nullptr);
    GFile *out = g_file_new_for_path(QFile::encodeName(path).constData());
    GFileOutputStream *stream = g_file_replace(out, nullptr, FALSE, G_FILE_CREATE_NONE, nullptr, nullptr);
    gcab_cabinet_write_simple(cab, G_OUTPUT_STREAM(stream), nullptr, nullptr, nullptr, nullptr);
    g_output_stream_close(G_OUTPUT_STREAM(stream), nullptr, nullptr);
    g_object_unref(stream);
    g_object_unref(out);
    g_object_unref(folder);
    g_object_unref(cab);
}
