// SPDX-License-Identifier: GPL-3.0-or-later
// One asset-kind code conversion table of the program data folder: pairs
// (old code, new code) that carry the kind, structure and detail codes of
// one useful-life table version into the next. The file is outside input:
// its size is capped and only whole pairs are used.
#pragma once

#include <cstdint>
#include <vector>

#include <QString>

// The useful-life table version a kind, structure or detail code belongs
// to: a code is its version times 100,000,000 plus its number there.
constexpr int KindCodeVersion(int code) { return code / 100000000; }

class CTVRXchgultbl
{
public:
    CTVRXchgultbl() = default;
    virtual ~CTVRXchgultbl() { Close(); }
    CTVRXchgultbl(const CTVRXchgultbl &) = delete;
    CTVRXchgultbl &operator=(const CTVRXchgultbl &) = delete;

    // The version codes are converted into, and the table's file name.
    virtual int GetVersion() const { return 0; }
    virtual QString GetFileName() const { return QString(); }

    // Reads the file from the program data folder (AppData); 1 on success,
    // 0 when it is missing, unreadable or too large (the table stays empty).
    int Load();
    // The same from another folder (with its trailing separator).
    int LoadFrom(const QString &folder);
    // A code already of this table's version is returned unchanged; any
    // other code becomes its pair's new code, or -1 when it has none.
    int Convert(int code) const;
    void Close();

    bool IsLoaded() const { return m_loaded; }
    const QString &GetPath() const { return m_strPath; }
    int GetPairCount() const { return int(m_pairs.size() / 2); }

private:
    QString m_strPath;
    std::vector<int32_t> m_pairs; // old, new, old, new …
    bool m_loaded = false;
};
