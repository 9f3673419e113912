// SPDX-License-Identifier: GPL-3.0-or-later
// The company list of the suite's database service: one company a line,
// fields separated by commas. A field that starts with a double quote runs
// to the first comma after its closing quote (a doubled quote inside is one
// quote, text after the closing quote stays in the field); a comma that
// ends a line starts no empty field. Row i and raw line i describe the
// same company.
#pragma once

#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

class CCsvTable {
public:
    CCsvTable();
    ~CCsvTable();
    CCsvTable(const CCsvTable &) = delete;
    CCsvTable &operator=(const CCsvTable &) = delete;

    // 1 when the file (UTF-8) was read and parsed; 0 when it cannot be
    // opened (the table unchanged) or read (the table cleared).
    int Load(const QString &path);
    // Clears the table and fills it from text; 1.
    int Parse(const QString &text);
    // The row's fields, or null outside 0 … count - 1.
    const QStringList *GetRow(int index) const;
    // The raw line; an index outside the lines throws std::out_of_range.
    QString GetLine(int index) const;
    int GetRowCount() const;
    void Clear();

private:
    std::vector<std::unique_ptr<QStringList>> m_rows;
    QStringList m_lines;
};
