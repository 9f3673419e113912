// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/cabinet/GcabHeaders.h"

#include "platform/cabinet/Cabinet.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>

#include "platform/file/Leftovers.h"
#include "platform/file/OwnedPath.h"
#include "platform/file/SafeFile.h"
#include "platform/oserror/OsErrorText.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"

namespace {

// Attributes a member keeps (read-only, hidden, system, archive).
constexpr guint32 kAttributeMask = 0x01 | 0x02 | 0x04 | 0x20;

std::string native(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

template <typename T> struct GUnref {
    void operator()(T *p) const
    {
        if (p)
            g_object_unref(p);
    }
};
template <typename T> using GPtr = std::unique_ptr<T, GUnref<T>>;

struct ErrorGuard {
    GError *error = nullptr;
    ~ErrorGuard()
    {
        if (error)
            g_error_free(error);
    }
};

// A member name that could leave the destination folder is never written.
bool safeMemberName(const char *name)
{
    const QString n = QString::fromUtf8(name ? name : "");
    return !n.isEmpty() && !n.contains(u'/') && !n.contains(u'\\') && !n.contains(QStringLiteral("..")) &&
           n != QStringLiteral(".") && !n.contains(u':');
}

} // namespace

struct CCabinet::Private {
    // Members added from memory; the cabinet's members refer to them, so
    // they go after it.
    QList<QByteArray> data;
    GPtr<GCabCabinet> cabinet;
    GCabFolder *folder = nullptr; // owned by the cabinet once added
    QString cabinetFolder;
    QString cabinetName;
};

CCabinet::CCabinet(Progress progress, int showErrors)
    : d(std::make_unique<Private>()), m_progress(std::move(progress)), m_showErrors(showErrors)
{
}

CCabinet::~CCabinet() = default;

QString CCabinet::CompressError(int code)
{
    switch (code) {
    case 0: return QStringLiteral("No error");
    case 1: return QStringLiteral("圧縮するファイルのオープンエラー\n(C1010-1)");
    case 2: return QStringLiteral("圧縮するファイルの読込エラー\n(C1010-2)");
    case 3: return QStringLiteral("メモリーエラー\n(C1010-3)");
    case 4: return QStringLiteral("テンポラリファイルが作成できませんでした\n(C1010-4)");
    case 5: return QStringLiteral("未知の圧縮形式です\n(C1010-5)");
    case 6: return QStringLiteral("圧縮ファイルが作成できません\n(C1010-6)");
    case 7: return QStringLiteral("ユーザーによるキャンセル\n(C1010-7)");
    case 8: return QStringLiteral("ファイルが壊れています\n(C1010-8)");
    default: return QStringLiteral("予期せぬエラーが発生しました\n(C1010-9)");
    }
}

QString CCabinet::ExtractError(int code)
{
    switch (code) {
    case 0: return QStringLiteral("No error");
    case 1: return QStringLiteral("圧縮ファイルが見つかりませんでした\n(C1020-1)");
    case 2: return QStringLiteral("圧縮ファイルではありません\n(C1020-2)");
    case 3: return QStringLiteral("圧縮ファイルのバージョンエラー\n(C1020-3)");
    case 4: return QStringLiteral("ファイルが壊れています\n(C1020-4)");
    case 5: return QStringLiteral("メモリエラー\n(C1020-5)");
    case 6: return QStringLiteral("未知の圧縮形式です\n(C1020-6)");
    case 7: return QStringLiteral("ファイルが壊れています\n(C1020-7)");
    case 8: return QStringLiteral("ファイルの書込に失敗しました\n(C1020-8)");
    case 9: return QStringLiteral("Cabinets in set have different RESERVE sizes\n(C1020-9)");
    case 10: return QStringLiteral("Cabinet returned on fdintNEXT_CABINET is incorrect\n(C1020-10)");
    case 11: return QStringLiteral("解凍に失敗しました\n(C1020-11)");
    default: return QStringLiteral("予期せぬエラーが発生しました\n(C1020-12)");
    }
}

bool CCabinet::failCompress(int code, const QString &cause)
{
    m_lastError = cause.isEmpty() ? CompressError(code) : cause + u'\n' + CompressError(code);
    d->cabinet.reset();
    d->folder = nullptr;
    if (m_showErrors == 1)
        TvrMessageBox(m_lastError, QStringLiteral("圧縮"), MB_OK);
    return false;
}

bool CCabinet::failExtract(int code, const QString &text)
{
    m_lastError = text.isEmpty() ? ExtractError(code) : text;
    if (m_showErrors == 1)
        TvrMessageBox(m_lastError, QStringLiteral("解凍"), MB_OK);
    return false;
}

bool CCabinet::CreateCabinet(const QString &folder, const QString &cabinetPath)
{
    d->cabinetFolder = folder;
    d->cabinetName = QFileInfo(cabinetPath).fileName() + QStringLiteral(".cab");
    const QFileInfo dir(folder);
    if (!dir.isDir())
        return failCompress(6, FileWriteErrorText(QDir(folder).filePath(d->cabinetName), ENOENT));
    if (!dir.isWritable())
        return failCompress(6, FileWriteErrorText(QDir(folder).filePath(d->cabinetName), EACCES));
    d->cabinet.reset(gcab_cabinet_new());
    d->folder = gcab_folder_new(GCAB_COMPRESSION_MSZIP);
    ErrorGuard err;
    if (!d->cabinet || !d->folder || !gcab_cabinet_add_folder(d->cabinet.get(), d->folder, &err.error)) {
        if (d->folder)
            g_object_unref(d->folder);
        return failCompress(3);
    }
    g_object_unref(d->folder); // the cabinet holds it now
    if (m_progress)
        m_progress(0);
    return true;
}

bool CCabinet::AddFile(const QString &sourcePath)
{
    if (!d->cabinet)
        return failCompress(9);
    const std::string path = native(sourcePath);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(path.c_str(), R_OK) != 0)
        return failCompress(1);
    GPtr<GFile> file(g_file_new_for_path(path.c_str()));
    const QByteArray name = QFileInfo(sourcePath).fileName().toUtf8();
    GPtr<GCabFile> member(gcab_file_new_with_file(name.constData(), file.get()));
    // Time as the local wall-clock time of the last write, as the format keeps it.
    GDateTime *local = g_date_time_new_from_unix_local(st.st_mtime);
    if (local) {
        gcab_file_set_date_time(member.get(), local);
        g_date_time_unref(local);
    }
    guint32 attributes = 0x20; // archive: changed since the last backup
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        attributes |= 0x01;
    gcab_file_set_attributes(member.get(), attributes);
    ErrorGuard err;
    if (!gcab_folder_add_file(d->folder, member.get(), FALSE, nullptr, &err.error))
        return failCompress(1);
    if (m_progress)
        m_progress(0);
    return true;
}

bool CCabinet::AddData(const QString &name, const QByteArray &bytes, const QDateTime &modified, bool readOnly)
{
    if (!d->cabinet)
        return failCompress(9);
    d->data.append(bytes);
    const QByteArray &kept = d->data.last();
    GBytes *data = g_bytes_new_static(kept.constData(), gsize(kept.size()));
    const QByteArray member = name.toUtf8();
    GPtr<GCabFile> file(gcab_file_new_with_bytes(member.constData(), data));
    g_bytes_unref(data);
    // Time as the local wall-clock time of the last write, as the format keeps it.
    GDateTime *local = g_date_time_new_from_unix_local(modified.toSecsSinceEpoch());
    if (local) {
        gcab_file_set_date_time(file.get(), local);
        g_date_time_unref(local);
    }
    gcab_file_set_attributes(file.get(), 0x20 | (readOnly ? 0x01 : 0));
    ErrorGuard err;
    if (!gcab_folder_add_file(d->folder, file.get(), FALSE, nullptr, &err.error))
        return failCompress(1);
    if (m_progress)
        m_progress(0);
    return true;
}

bool CCabinet::FlushCabinet()
{
    m_lastOsError = 0;
    if (!d->cabinet)
        return failCompress(9);
    const QString finalPath = QDir(d->cabinetFolder).filePath(d->cabinetName);
    // The cabinet is made in memory and written whole through the safe
    // writer: a full disk or a size limit can never leave a cut-off backup
    // under the final name, nor replace a good one.
    QByteArray bytes;
    {
        GPtr<GOutputStream> stream(g_memory_output_stream_new_resizable());
        ErrorGuard writeErr;
        const gboolean written =
            gcab_cabinet_write_simple(d->cabinet.get(), stream.get(), nullptr, nullptr, nullptr, &writeErr.error);
        ErrorGuard closeErr;
        const gboolean closed = g_output_stream_close(stream.get(), nullptr, &closeErr.error);
        if (!written || !closed) {
            const bool readError = writeErr.error && writeErr.error->domain == G_IO_ERROR &&
                                   writeErr.error->code == G_IO_ERROR_NOT_FOUND;
            return failCompress(readError ? 2 : 3);
        }
        auto *memory = G_MEMORY_OUTPUT_STREAM(stream.get());
        bytes = QByteArray(static_cast<const char *>(g_memory_output_stream_get_data(memory)),
                           qsizetype(g_memory_output_stream_get_data_size(memory)));
    }
    // Remembered while it is written: a cabinet's name carries its time
    // stamp (or lies in a folder the start does not look in), so no later
    // write of the same name would find what a kill left beside it; the
    // next start removes it by this record.
    const CUnfinishedWrite unfinished(QFileInfo(CProfile::ProfileFile()).absolutePath(), finalPath);
    if (const int err = WriteWholeFile(finalPath, bytes, FileAccess::OwnerOnly); err != 0) {
        m_lastOsError = err;
        // A cabinet larger than the process may write: the limit is named.
        const QString limit = err == EFBIG ? FileSizeLimitText() : QString();
        return failCompress(6, limit.isEmpty() ? FileWriteErrorText(finalPath, err)
                                               : FileWriteErrorText(finalPath, OsErrorText(err) + u'\n' + limit));
    }
    d->cabinet.reset();
    d->folder = nullptr;
    if (m_progress)
        m_progress(100);
    return true;
}

namespace {

// Reads what is left of the file open as fd into bytes: 0, else the errno.
int readWholeDescriptor(int fd, QByteArray *bytes)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        bytes->append(buffer, qsizetype(n));
    }
}

// Reads the cabinet at path whole into memory. The path is the user's
// choice (typed, or picked in the file dialog), so a link there is
// followed, and another user's readable file may be restored; but only a
// plain file is opened at all: a named pipe, a device or a folder is told
// for what it is (in *why) at once, never opened or waited on. The file is
// opened without waiting and checked again through its descriptor, so
// that nothing put at the name after the first look is waited on either.
int readCabinetFile(const QString &path, QByteArray *bytes, QString *why)
{
    const std::string name = native(path);
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0)
        return errno;
    const auto notAFile = [&](const struct stat &found) {
        *why = OwnedFoundText(path, found);
        return EINVAL;
    };
    if (!S_ISREG(st.st_mode))
        return notAFile(st);
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno;
    int error = 0;
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode))
        error = notAFile(st);
    else
        error = readWholeDescriptor(fd, bytes);
    ::close(fd);
    return error;
}

GPtr<GCabCabinet> loadCabinet(const QString &path, int *code, QString *why = nullptr)
{
    QByteArray bytes;
    QString found;
    if (readCabinetFile(path, &bytes, &found) != 0) {
        if (why)
            *why = found;
        *code = 13;
        return {};
    }
    // The stream keeps its own reference to the bytes.
    GBytes *kept = g_bytes_new(bytes.constData(), gsize(bytes.size()));
    GPtr<GInputStream> in(g_memory_input_stream_new_from_bytes(kept));
    g_bytes_unref(kept);
    GPtr<GCabCabinet> cab(gcab_cabinet_new());
    ErrorGuard loadErr;
    if (!gcab_cabinet_load(cab.get(), in.get(), nullptr, &loadErr.error)) {
        *code = 14;
        return {};
    }
    *code = 0;
    return cab;
}

struct ExtractState {
    std::vector<GCabFile *> chosen; // owned by the cabinet
    std::vector<std::pair<time_t, guint32>> stamps;
    int refused = 0;
};

gboolean chooseMember(GCabFile *file, gpointer data)
{
    auto *s = static_cast<ExtractState *>(data);
    if (!safeMemberName(gcab_file_get_name(file))) {
        ++s->refused;
        return FALSE;
    }
    s->chosen.push_back(file);
    time_t when = 0;
    if (GDateTime *dt = gcab_file_get_date_time(file)) {
        // The stored fields are local wall-clock time.
        struct tm tm {};
        tm.tm_year = g_date_time_get_year(dt) - 1900;
        tm.tm_mon = g_date_time_get_month(dt) - 1;
        tm.tm_mday = g_date_time_get_day_of_month(dt);
        tm.tm_hour = g_date_time_get_hour(dt);
        tm.tm_min = g_date_time_get_minute(dt);
        tm.tm_sec = g_date_time_get_second(dt);
        tm.tm_isdst = -1;
        when = std::mktime(&tm);
        g_date_time_unref(dt);
    }
    s->stamps.emplace_back(when, gcab_file_get_attributes(file) & kAttributeMask);
    return TRUE;
}

} // namespace

bool CCabinet::ListMembers(const QString &cabinetPath, QStringList *names)
{
    int code = 0;
    GPtr<GCabCabinet> cab = loadCabinet(cabinetPath, &code);
    if (!cab)
        return false;
    GPtrArray *folders = gcab_cabinet_get_folders(cab.get());
    for (guint i = 0; i < folders->len; ++i) {
        GSList *files = gcab_folder_get_files(GCAB_FOLDER(g_ptr_array_index(folders, i)));
        for (GSList *f = files; f; f = f->next)
            *names << QString::fromUtf8(gcab_file_get_name(GCAB_FILE(f->data)));
        g_slist_free(files);
    }
    return true;
}

bool CCabinet::ExtractCabinet(const QString &cabinetPath, const QString &destinationFolder)
{
    int code = 0;
    QString found;
    GPtr<GCabCabinet> cab = loadCabinet(cabinetPath, &code, &found);
    if (code == 13 && !found.isEmpty())
        return failExtract(13, QStringLiteral("'%1'は%2のため、オープンできません\n(C1020-13)").arg(cabinetPath, found));
    if (code == 13)
        return failExtract(13, QStringLiteral("'%1'をオープンできません\n(C1020-13)").arg(cabinetPath));
    if (code == 14)
        return failExtract(14, QStringLiteral("'%1'は圧縮ファイルではありません\n(C1020-14)").arg(cabinetPath));
    m_lastOsError = 0;
    // Every member is unpacked in memory first: a cabinet that cannot be
    // read whole is damaged, and nothing of it is written; a failure after
    // that is a failed write with the errno it met.
    ExtractState state;
    ErrorGuard err;
    if (!gcab_cabinet_extract_simple(cab.get(), nullptr, chooseMember, &state, nullptr, &err.error))
        return failExtract(4);
    const QDir dir(destinationFolder);
    for (size_t i = 0; i < state.chosen.size(); ++i) {
        GBytes *blob = gcab_file_get_bytes(state.chosen[i]);
        gsize size = 0;
        const char *data = blob ? static_cast<const char *>(g_bytes_get_data(blob, &size)) : nullptr;
        const QString path = dir.filePath(QString::fromUtf8(gcab_file_get_name(state.chosen[i])));
        if (const int writeErr = WriteWholeFile(path, QByteArray::fromRawData(data, qsizetype(size))); writeErr != 0) {
            m_lastOsError = writeErr;
            return failExtract(8);
        }
        // Time and mode go to the file just written, through a descriptor
        // of it: the name is not followed should something else be there.
        const auto [when, attributes] = state.stamps[i];
        if (when > 0 || (attributes & 0x01)) {
            const OwnedFile written = OpenOwnedFile(path, O_RDONLY, OwnedBy::Me);
            if (written) {
                if (when > 0) {
                    const struct timespec times[2] = {{when, 0}, {when, 0}};
                    ::futimens(written.fd, times);
                }
                if (attributes & 0x01)
                    ::fchmod(written.fd, 0444);
                ::close(written.fd);
            }
        }
    }
    if (state.refused > 0)
        return failExtract(11);
    return true;
}
