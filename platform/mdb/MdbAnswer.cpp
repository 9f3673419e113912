// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mdb/MdbAnswer.h"

#include <QStringDecoder>

namespace {

constexpr char kMagic[] = "TAVROMDB";
constexpr char kEnd[] = "END\n";
constexpr quint32 kVersion = 1;
constexpr qsizetype kMagicSize = sizeof(kMagic) - 1;
constexpr qsizetype kEndSize = sizeof(kEnd) - 1;

void putNumber(QByteArray &out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xff));
}

void putText(QByteArray &out, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    putNumber(out, quint32(utf8.size()));
    out.append(utf8);
}

// Reads forward through the answer; every read checks what is left, so a
// length or count from damaged bytes can never reach past the end.
class Cursor
{
public:
    explicit Cursor(QByteArrayView bytes) : m_bytes(bytes) {}

    qsizetype left() const { return m_bytes.size() - m_at; }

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

    bool text(QString *out)
    {
        quint32 size = 0;
        if (!number(&size) || qsizetype(size) > left())
            return false;
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        *out = utf8(m_bytes.sliced(m_at, size));
        m_at += size;
        return !utf8.hasError();
    }

    bool literal(const char *expected, qsizetype size)
    {
        if (left() < size || m_bytes.sliced(m_at, size) != QByteArrayView(expected, size))
            return false;
        m_at += size;
        return true;
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_at = 0;
};

} // namespace

quint32 MdbAnswerChecksum(QByteArrayView bytes)
{
    quint32 h = 2166136261u;
    for (char c : bytes) {
        h ^= quint8(c);
        h *= 16777619u;
    }
    return h;
}

QByteArray EncodeMdbAnswer(const MdbAnswer &answer, qsizetype columns)
{
    QByteArray out(kMagic, kMagicSize);
    putNumber(out, kVersion);
    putNumber(out, quint32(answer.error));
    if (answer.error != 0) {
        putText(out, answer.description);
    } else {
        putNumber(out, quint32(columns));
        putNumber(out, quint32(answer.rows.size()));
        for (const QStringList &row : answer.rows)
            for (qsizetype c = 0; c < columns; ++c)
                putText(out, row.value(c));
    }
    putNumber(out, MdbAnswerChecksum(out));
    out.append(kEnd, kEndSize);
    return out;
}

bool DecodeMdbAnswer(QByteArrayView bytes, qsizetype columns, MdbAnswer *answer)
{
    // The trailer first: a checksum that agrees means the counts and
    // lengths below are the ones the reader wrote.
    const qsizetype trailer = 4 + kEndSize;
    if (bytes.size() < kMagicSize + 8 + trailer || !bytes.endsWith(QByteArrayView(kEnd, kEndSize)))
        return false;
    const QByteArrayView body = bytes.first(bytes.size() - trailer);
    quint32 sum = 0;
    Cursor tail(bytes.sliced(body.size(), 4));
    if (!tail.number(&sum) || sum != MdbAnswerChecksum(body))
        return false;

    Cursor in(body);
    quint32 version = 0, error = 0;
    if (!in.literal(kMagic, kMagicSize) || !in.number(&version) || version != kVersion || !in.number(&error))
        return false;
    MdbAnswer out;
    out.error = int(error);
    if (error != 0) {
        if (out.error <= 0 || !in.text(&out.description))
            return false;
    } else {
        quint32 width = 0, count = 0;
        if (!in.number(&width) || qsizetype(width) != columns || !in.number(&count))
            return false;
        // Each text takes at least its length: a count the bytes cannot
        // hold is refused before anything is reserved for it.
        if (columns <= 0 || qsizetype(count) > in.left() / (4 * columns))
            return false;
        out.rows.reserve(count);
        for (quint32 r = 0; r < count; ++r) {
            QStringList row;
            row.reserve(columns);
            for (qsizetype c = 0; c < columns; ++c) {
                QString text;
                if (!in.text(&text))
                    return false;
                row << text;
            }
            out.rows << row;
        }
    }
    if (in.left() != 0)
        return false;
    *answer = std::move(out);
    return true;
}
