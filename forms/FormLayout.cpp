// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/FormLayout.h"

#include <cstring>

#include <QFile>
#include <QtEndian>

#include "platform/sjis/Sjis.h"

namespace {
// Works at any byte alignment and on a host of either byte order, which matters once an image of
// odd length has been stepped over. The caller has already checked that four bytes are left.
int32_t readInt(const char *p)
{
    return qFromLittleEndian<int32_t>(p);
}
// Overwrites four bytes in place and does not grow the array, so out must already reach offset +
// 4. data() detaches first, so reusing count in EncodeFormFile leaves the bytes already appended
// alone.
void putInt(QByteArray &out, int offset, int32_t value)
{
    qToLittleEndian<int32_t>(value, out.data() + offset);
}
// Returns false so that a failing check can refuse in one statement. out is emptied here too, so a
// refusal never hands back half a form.
bool refuse(QString *error, const QString &why, FormLayoutData *out)
{
    if (error)
        *error = why;
    *out = FormLayoutData();
    return false;
}
} // namespace

// Walks the bytes once with pos. Each length is compared with what is left before it is read, and
// the form is built in a local that reaches out only after the last item has passed.
bool ParseFormFile(const QByteArray &bytes, FormLayoutData *out, QString *error)
{
    *out = FormLayoutData();
    const qint64 size = bytes.size();
    const char *data = bytes.constData();
    qint64 pos = 0;
    // Without a magic the file starts at the face count, has the short records and is reported as
    // version 1, so it draws as PFE1 does.
    int recordSize = kFormShortRecordSize;
    int version = 1;
    if (size >= 4 && std::memcmp(data, "PFE1", 4) == 0) {
        recordSize = kFormRecordSize;
        pos = 4;
    } else if (size >= 4 && std::memcmp(data, "PFE2", 4) == 0) {
        recordSize = kFormRecordSize;
        version = 2;
        pos = 4;
    }
    if (size - pos < 4)
        return refuse(error, QStringLiteral("no face count"), out);
    const int32_t faceCount = readInt(data + pos);
    pos += 4;
    if (faceCount < 0 || faceCount > kFormMaxFaces)
        return refuse(error, QStringLiteral("face count %1 out of range").arg(faceCount), out);
    if (size - pos < qint64(faceCount) * kFormFaceSize)
        return refuse(error, QStringLiteral("face names past the end"), out);
    FormLayoutData form;
    form.version = version;
    // The check above covers the whole table, so the loop needs none of its own.
    for (int i = 0; i < faceCount; ++i) {
        form.faces << sjis::decode(data + pos, kFormFaceSize);
        pos += kFormFaceSize;
    }
    if (size - pos < 4)
        return refuse(error, QStringLiteral("no item count"), out);
    const int32_t itemCount = readInt(data + pos);
    pos += 4;
    // Every item needs at least its record, so a count past the file is
    // refused before anything is allocated for it.
    if (itemCount < 0 || qint64(itemCount) * recordSize > size - pos)
        return refuse(error, QStringLiteral("item count %1 past the end").arg(itemCount), out);
    form.items.reserve(size_t(itemCount));
    for (int i = 0; i < itemCount; ++i) {
        // The count check above allows for records only. Version 2 images lie between them and use
        // up bytes too, so each record is checked again.
        if (size - pos < recordSize)
            return refuse(error, QStringLiteral("item %1 truncated").arg(i), out);
        const char *r = data + pos;
        FormItem item;
        item.typeWord = readInt(r);
        item.left = readInt(r + 4);
        item.top = readInt(r + 8);
        item.right = readInt(r + 12);
        item.bottom = readInt(r + 16);
        item.colour = uint32_t(readInt(r + 20));
        item.face = readInt(r + 24);
        item.size = readInt(r + 28);
        item.align = readInt(r + 32);
        item.text = sjis::decode(r + 36, 256);
        // A short record ends where the text does, at 36 + 256 = 292, so reading an angle there
        // would take bytes of the next record.
        item.angle = recordSize == kFormRecordSize ? readInt(r + 292) : 0;
        pos += recordSize;
        // Only text items look up a face; in other types the field may hold any value.
        if (item.type() == kFormText && (item.face < 0 || item.face >= faceCount))
            return refuse(error, QStringLiteral("item %1: face %2 not in the table").arg(i).arg(item.face), out);
        if (version == 2 && item.typeWord == kFormBitmap) {
            // An embedded BMP file image: stepped over by its own length.
            if (size - pos < 14)
                return refuse(error, QStringLiteral("item %1: image header truncated").arg(i), out);
            // Read as unsigned and widened, so a length of 0xFFFFFFFF becomes 4294967295 and fails
            // the end check, where -1 would move pos backwards.
            const int64_t imageSize = uint32_t(readInt(data + pos + 2));
            if (imageSize < 14 + 40)
                return refuse(error, QStringLiteral("item %1: image smaller than its header").arg(i), out);
            if (imageSize > size - pos)
                return refuse(error, QStringLiteral("item %1: image past the end").arg(i), out);
            pos += imageSize;
        }
        form.items.push_back(std::move(item));
    }
    *out = std::move(form);
    return true;
}

bool ReadFormFile(const QString &path, FormLayoutData *out, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(error, QStringLiteral("cannot open %1").arg(path), out);
    return ParseFormFile(file.readAll(), out, error);
}

// recordSize must be at least 292, since the text field is written up to there whatever the size.
// The angle is written only into a full record.
QByteArray EncodeFormItem(const FormItem &item, int recordSize)
{
    QByteArray r(recordSize, '\0');
    putInt(r, 0, item.typeWord);
    putInt(r, 4, item.left);
    putInt(r, 8, item.top);
    putInt(r, 12, item.right);
    putInt(r, 16, item.bottom);
    putInt(r, 20, int32_t(item.colour));
    putInt(r, 24, item.face);
    putInt(r, 28, item.size);
    putInt(r, 32, item.align);
    sjis::toFixedField(item.text, r.data() + 36, 256);
    if (recordSize >= kFormRecordSize)
        putInt(r, 292, item.angle);
    return r;
}

// The version argument alone decides the layout; form.version is not consulted. Record sizes
// follow the same rule as in ParseFormFile: short without a magic, full with one.
QByteArray EncodeFormFile(const FormLayoutData &form, int version)
{
    QByteArray out;
    if (version == 1)
        out += "PFE1";
    else if (version == 2)
        out += "PFE2";
    const int recordSize = version == 0 ? kFormShortRecordSize : kFormRecordSize;
    QByteArray count(4, '\0');
    putInt(count, 0, int32_t(form.faces.size()));
    out += count;
    for (const QString &face : form.faces) {
        QByteArray f(kFormFaceSize, '\0');
        sjis::toFixedField(face, f.data(), kFormFaceSize);
        out += f;
    }
    putInt(count, 0, int32_t(form.items.size()));
    out += count;
    for (const FormItem &item : form.items)
        out += EncodeFormItem(item, recordSize);
    return out;
}
