// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mdb/MdbAnswer.h"

#include <vector>

namespace {

using namespace MdbAnswerBytes;

std::string_view view(QByteArrayView bytes)
{
    return std::string_view(bytes.data(), size_t(bytes.size()));
}

// Reads forward through the answer; every read checks what is left, so a
// length or count from damaged bytes can never reach past the end.
class Cursor
{
public:
    explicit Cursor(QByteArrayView bytes) : m_bytes(bytes) {}

    qsizetype left() const { return m_bytes.size() - m_at; }
    qsizetype at() const { return m_at; }

    bool skip(quint32 size)
    {
        if (qsizetype(size) > left())
            return false;
        m_at += size;
        return true;
    }

    bool number(quint32 *v)
    {
        if (left() < 4)
            return false;
        *v = 0;
        for (int i = 0; i < 4; ++i)
            *v |= quint32(quint8(m_bytes[m_at + i])) << (8 * i);
        m_at += 4;
        return true;
    }

    // The next text; when its bytes are those of *last, *out shares its
    // string instead of decoding them again (a column repeats its values
    // from row to row: zeros, dates, the account item).
    bool text(QString *out, QByteArrayView *last = nullptr)
    {
        quint32 size = 0;
        if (!number(&size) || qsizetype(size) > left())
            return false;
        const QByteArrayView bytes = m_bytes.sliced(m_at, size);
        m_at += size;
        if (last && last->data() && *last == bytes)
            return true;
        if (!bytes.isValidUtf8())
            return false;
        *out = QString::fromUtf8(bytes);
        if (last)
            *last = bytes;
        return true;
    }

    bool literal(std::string_view expected)
    {
        const qsizetype size = qsizetype(expected.size());
        if (left() < size || view(m_bytes.sliced(m_at, size)) != expected)
            return false;
        m_at += size;
        return true;
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_at = 0;
};

} // namespace

QByteArray EncodeMdbAnswer(const MdbAnswer &answer, qsizetype columns)
{
    MdbAnswerWriter w;
    if (answer.error != 0) {
        const std::string &bytes = w.Error(answer.error, answer.description.toStdString());
        return QByteArray(bytes.data(), qsizetype(bytes.size()));
    }
    w.Begin(uint32_t(columns));
    for (const QStringList &row : answer.rows)
        for (qsizetype c = 0; c < columns; ++c)
            w.Text(row.value(c).toStdString());
    const std::string &bytes = w.Finish();
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

qsizetype DecodeMdbAnswerAt(QByteArrayView bytes, qsizetype columns, MdbAnswer *answer)
{
    if (columns <= 0)
        return -1;
    // First the answer's extent from its lengths and counts, each checked
    // against what is left, then its checksum and end mark: an answer that
    // agrees is the one the reader wrote, and only then are its texts read.
    qsizetype bodySize = -1, descriptionAt = -1;
    quint32 error = 0, rows = 0;
    {
        Cursor walk(bytes);
        quint32 version = 0, width = 0, size = 0;
        if (!walk.literal(kMagic) || !walk.number(&version) || version != kVersion || !walk.number(&error))
            return -1;
        if (error != 0) {
            descriptionAt = walk.at();
            if (!walk.number(&size) || !walk.skip(size))
                return -1;
        } else {
            if (!walk.number(&width) || qsizetype(width) != columns)
                return -1;
            qint64 texts = 0;
            for (;;) {
                if (!walk.number(&size))
                    return -1;
                if (size == kRowsEnd) {
                    // The count agrees with the texts, whole rows of them.
                    if (!walk.number(&rows) || texts != qint64(rows) * columns)
                        return -1;
                    break;
                }
                if (size == kRowsFailed) {
                    if (!walk.number(&error) || error == 0)
                        return -1;
                    descriptionAt = walk.at();
                    if (!walk.number(&size) || !walk.skip(size))
                        return -1;
                    break;
                }
                if (!walk.skip(size))
                    return -1;
                ++texts;
            }
        }
        bodySize = walk.at();
        quint32 sum = 0;
        if (!walk.number(&sum) || sum != MdbAnswerChecksum(view(bytes.first(bodySize))) || !walk.literal(kEnd))
            return -1;
    }

    MdbAnswer out;
    out.error = int(error);
    if (out.error < 0)
        return -1;
    if (out.error == 0) {
        Cursor in(bytes.first(bodySize));
        in.skip(quint32(kMagic.size() + 3 * 4)); // the version, no error, the columns
        out.rows.reserve(rows);
        // Each column's value in the row before, and its bytes (none yet).
        QStringList previous(columns);
        std::vector<QByteArrayView> previousBytes(static_cast<size_t>(columns));
        for (quint32 r = 0; r < rows; ++r) {
            for (qsizetype c = 0; c < columns; ++c)
                if (!in.text(&previous[c], &previousBytes[size_t(c)]))
                    return -1;
            out.rows << previous;
        }
    } else {
        // The texts of a reading that failed part way, before the
        // description, count for nothing.
        Cursor in(bytes.first(bodySize));
        in.skip(quint32(descriptionAt));
        if (!in.text(&out.description))
            return -1;
    }
    *answer = std::move(out);
    return bodySize + 4 + qsizetype(kEnd.size());
}

bool DecodeMdbAnswer(QByteArrayView bytes, qsizetype columns, MdbAnswer *answer)
{
    MdbAnswer out;
    if (DecodeMdbAnswerAt(bytes, columns, &out) != bytes.size())
        return false;
    *answer = std::move(out);
    return true;
}
