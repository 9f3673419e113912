// SPDX-License-Identifier: GPL-3.0-or-later
// Form layout files: the official paper forms as flat lists of drawing
// items in tenths of a millimetre plus a table of font faces. Both loaders
// (the printed page and the input canvas) read them through ReadFormFile,
// which refuses a file whose counts, lengths, embedded image or face
// indexes do not agree with the file, so a damaged or hostile file is never
// read past its end or past the face table.
#pragma once

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

// One drawing item, as it sits in the file's 316-byte record, with its
// text decoded from CP932. A record read from a file without magic is 292
// bytes; its angle reads as zero.
struct FormItem {
    int32_t typeWord = 0; // bits 0-15 type, 16-23 medium, 24-31 layer
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    uint32_t colour = 0;  // 0x00BBGGRR
    int32_t face = 0;
    int32_t size = 0;     // text: points and flags; shapes: pen code
    int32_t align = 0;
    QString text;         // type 10: the field number
    int32_t angle = 0;

    int type() const { return typeWord & 0xFFFF; }
    int medium() const { return (typeWord >> 16) & 0xFF; }
    int layer() const { return (typeWord >> 24) & 0xFF; }
};

enum FormItemType {
    kFormLine = 0, kFormRect = 1, kFormFillRect = 2, kFormRoundRect = 3, kFormEllipse = 4,
    kFormFillEllipse = 5, kFormHalfEllipse = 6, kFormText = 7, kFormBitmap = 8, kFormField = 10,
    kFormBezier = 20, kFormWavy = 21, kFormRoundRectCorners = 22, kFormFillRoundRectCorners = 23,
};

inline constexpr int kFormRecordSize = 316;
inline constexpr int kFormShortRecordSize = 292;
inline constexpr int kFormFaceSize = 30;
inline constexpr int kFormMaxFaces = 1024;

// A loaded form: faces, items in file order and the PFE version (1 or 2).
struct FormLayoutData {
    QStringList faces;
    std::vector<FormItem> items;
    int version = 1;
};

// Reads a form layout file from its bytes. False, with a reason, when the
// file is refused; out is then left empty.
bool ParseFormFile(const QByteArray &bytes, FormLayoutData *out, QString *error = nullptr);
// Reads the file at path; false when it cannot be opened or is refused.
bool ReadFormFile(const QString &path, FormLayoutData *out, QString *error = nullptr);

// The record bytes of one item (316 bytes, or 292 for a file without magic).
QByteArray EncodeFormItem(const FormItem &item, int recordSize = kFormRecordSize);
// A whole file: magic "PFE1"/"PFE2" for version 1/2, none for version 0.
QByteArray EncodeFormFile(const FormLayoutData &form, int version);
