// SPDX-License-Identifier: GPL-3.0-or-later
// The suite's 324-byte company record, byte for byte as the company file
// stores it: bytes 0-175 in table 基本情報H, bytes 176-323 in 基本情報D
// (field Data of each). Little-endian; texts are CP932, NUL-terminated
// within their width. Reserved bytes are carried unchanged, since the
// suite's other programs use them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <QByteArray>
#include <QString>

#pragma pack(push, 1)
struct CompanyInfo {
    // First part (基本情報H)
    uint8_t kojinFlag;        // 0  0 corporation, 1 sole proprietor
    uint8_t reserved1[3];     // 1
    int32_t companyCode;      // 4
    char companyName[41];     // 8
    char postalCode[9];       // 49
    char reading[41];         // 58
    char address[41];         // 99
    uint8_t westernCalendar;  // 140 0 era years, 1 Western years
    uint8_t reserved141[3];   // 141
    int32_t periodStart;      // 144 yyyymmdd
    int32_t periodEnd;        // 148 yyyymmdd
    uint8_t termNumber;       // 152 第%d期
    uint8_t reserved153[3];   // 153
    int32_t reserved156;      // 156
    uint8_t fourDigitCodes;   // 160 0 three-digit, 1 four-digit account codes
    uint8_t accountSystem;    // 161 chart of accounts chosen at creation
    uint8_t costReport;       // 162 1 = manufacturing-cost report
    uint8_t departments;      // 163 1 = departments managed
    uint8_t reserved164;      // 164
    uint8_t reserved165;      // 165
    uint8_t combined;         // 166 1 = combined (合算) file
    uint8_t reserved167;      // 167
    int32_t reserved168;      // 168
    uint8_t searchKeyKana;    // 172 0 romaji, 1 kana
    uint8_t reserved173[3];   // 173
    // Second part (基本情報D)
    int32_t assignedAccount1; // 176 前期繰越損益
    uint8_t reserved180[8];   // 180
    int32_t assignedAccount2; // 188 当期未処分損益 insertion position
    uint8_t reserved192[16];  // 192
    uint8_t taxationStatus;   // 208
    uint8_t taxAccounting;    // 209 1 or 2
    int8_t roundingGroup1;    // 210
    int8_t roundingGroup2;    // 211
    uint8_t reducedRateByte;  // 212
    uint8_t reserved213[3];   // 213
    int32_t setting216;       // 216
    int32_t setting220;       // 220
    int32_t ownerDrawings;    // 224 事業主貸
    int32_t ownerContrib;     // 228 事業主借
    int32_t setting232;       // 232
    int32_t setting236;       // 236
    int32_t setting240;       // 240
    uint8_t reserved244;      // 244
    uint8_t setting245;       // 245
    uint8_t setting246;       // 246
    uint8_t cleared247[3];    // 247 cleared by every read
    uint8_t reserved250[2];   // 250
    int32_t setting252;       // 252
    int32_t setting256;       // 256
    uint8_t reserved260[8];   // 260
    uint8_t slipNumberMode;   // 268
    uint8_t setting269;       // 269
    uint8_t setting270;       // 270
    uint8_t reserved271[6];   // 271
    uint8_t setting277;       // 277
    uint8_t setting278;       // 278
    uint8_t setting279;       // 279
    uint8_t reserved280[4];   // 280
    uint8_t setting284;       // 284
    uint8_t setting285;       // 285
    uint8_t reserved286[2];   // 286
    int32_t navAccount;       // 288
    int32_t navSubCode;       // 292
    uint8_t reserved296[20];  // 296
    int32_t setting316;       // 316
    int32_t setting320;       // 320

    static constexpr int kSize = 324;
    static constexpr int kHeadSize = 176;

    void clear() { std::memset(this, 0, sizeof *this); }
    bool isKojin() const { return kojinFlag != 0; }

    // The record as stored, and back (a shorter source leaves the rest zero).
    QByteArray toBytes() const { return QByteArray(reinterpret_cast<const char *>(this), kSize); }
    void fromBytes(const QByteArray &bytes)
    {
        clear();
        std::memcpy(this, bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), kSize)));
    }
};
#pragma pack(pop)

static_assert(sizeof(CompanyInfo) == 324, "CompanyInfo is a stored 324-byte record");

// The terms the record keeps in its byte 152, read as the unsigned byte it
// is by every screen, statement and form (第N期): 1 to 255. The company
// forms take no other, and the next-year update never makes another.
constexpr int kMaxTermNumber = 255;
static_assert(offsetof(CompanyInfo, westernCalendar) == 140);
static_assert(offsetof(CompanyInfo, periodStart) == 144);
static_assert(offsetof(CompanyInfo, fourDigitCodes) == 160);
static_assert(offsetof(CompanyInfo, searchKeyKana) == 172);
static_assert(offsetof(CompanyInfo, assignedAccount1) == 176);
static_assert(offsetof(CompanyInfo, taxationStatus) == 208);
static_assert(offsetof(CompanyInfo, ownerDrawings) == 224);
static_assert(offsetof(CompanyInfo, cleared247) == 247);
static_assert(offsetof(CompanyInfo, slipNumberMode) == 268);
static_assert(offsetof(CompanyInfo, navAccount) == 288);
static_assert(offsetof(CompanyInfo, setting320) == 320);

// Reading and writing the record (both parts), creating its tables in a new
// company file, and the side-database paths that follow from it. Engine
// errors are reported the suite's way (message box) and never escape.

// Base path (no extension) of the file GetCompanyInfo and the two writers
// use; callers copy the session's base path into it first.
extern QString g_szCompanyBasePath;

enum class CompanyRecordRead {
    Complete,   // both parts read
    Incomplete, // a part has no row or no bytes, or could not be read
    Refused,    // the file is damaged and was not repaired (already told)
};
// Reads both parts of file's record into rec; a part that cannot be read
// leaves those bytes as they were. A damaged file is offered for repair
// once; when it stays damaged nothing more is read or shown.
CompanyRecordRead ReadCompanyRecord(const QString &file, CompanyInfo *rec);
// ReadCompanyRecord, for the callers that take whatever could be read.
int ReadCompanyInfo(const QString &file, CompanyInfo *rec);
// ReadCompanyInfo of g_szCompanyBasePath + ".ma1"; returns that base path,
// or an empty path when the file was refused as damaged (the user has
// been told; the caller opens nothing).
QString GetCompanyInfo(CompanyInfo *rec);
// Writes part 0 (bytes 0-175, 基本情報H) or part 1 (bytes 176-323, 基本情報D)
// in one transaction; 1 on success, 0 after an engine error (shown, or
// given in *cause instead when cause is given: the file is as it was; a
// file being built under a name of its own is named there as shownAs).
int WriteCompanyPart(const QString &file, const CompanyInfo *rec, int part, QString *cause = nullptr,
                     const QString &shownAs = QString());
int WriteCompanyInfoH(const CompanyInfo *rec);
int WriteCompanyInfoD(const CompanyInfo *rec);
// Sets up the record tables of a newly created company file and writes the
// record; 1 when both parts were written. The module tables come after it
// (the caller builds them). A write that fails is shown, or given in
// *cause instead when cause is given (the first only: the second part is
// not tried after it).
int CreateCompanyInfoTables(const CompanyInfo *rec, const QString &file, const QString &shownAs = QString(),
                            QString *cause = nullptr);
// The personal-number (".mno") and log (".log") database paths of the open
// company, named after its company name made safe as a file name.
void SetSideDatabasePaths();
// A company name as one file-name component: no separators, no "..", no
// control characters; never empty.
QString SafeFileComponent(const QString &name);
