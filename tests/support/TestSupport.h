// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers shared by the tests.
#pragma once

#include <ostream>

#include <QString>
#include <QTemporaryDir>

// A private temporary folder for one test; removed with the object.
class TestDir {
public:
    TestDir();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// The program data folder of the build (the tests' copy of data/).
QString TestDataDir();

// Lets GoogleTest print texts readably in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
