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

// The bytes of a file; empty when it cannot be read.
QByteArray ReadFileBytes(const QString &path);
// Replaces a file's content with bytes; a failure to open it fails the test.
void WriteFileBytes(const QString &path, const QByteArray &bytes);

// Lets what the program posted run (notices, deferred recomputations):
// the given number of rounds of the event loop.
void ProcessPostedEvents(int rounds = 3);

// Lets GoogleTest print texts readably in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
