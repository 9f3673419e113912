// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/TVRXchgultbl.h"

#include <cstring>

#include <QFile>

#include "session/AppData.h"

namespace
{
// A conversion file holds a few thousand pairs; anything far larger is not one.
constexpr qint64 kXchgMaxFileSize = 8 * 1024 * 1024;
} // namespace

int CTVRXchgultbl::Load()
{
    return LoadFrom(AppData().m_strProgramDataDir);
}

int CTVRXchgultbl::LoadFrom(const QString &folder)
{
    Close();
    const QString path = folder + GetFileName();
    QFile file(path);
    if (GetFileName().isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > kXchgMaxFileSize)
        return 0;
    const QByteArray bytes = file.readAll();
    if (bytes.size() != file.size())
        return 0;
    // Whole pairs only: a trailing partial integer or unpaired integer is ignored.
    const qsizetype ints = (bytes.size() / 4) / 2 * 2;
    m_pairs.resize(size_t(ints));
    for (qsizetype i = 0; i < ints; ++i) {
        const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData()) + i * 4;
        m_pairs[size_t(i)] =
            int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    }
    m_strPath = path;
    m_loaded = true;
    return 1;
}

int CTVRXchgultbl::Convert(int code) const
{
    if (KindCodeVersion(code) == GetVersion())
        return code;
    for (size_t i = 0; i + 1 < m_pairs.size(); i += 2) {
        if (m_pairs[i] == code)
            return m_pairs[i + 1];
    }
    return -1;
}

void CTVRXchgultbl::Close()
{
    m_strPath.clear();
    m_pairs.clear();
    m_pairs.shrink_to_fit();
    m_loaded = false;
}
