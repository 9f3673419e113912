// SPDX-License-Identifier: GPL-3.0-or-later
// A store that keeps a table (or a few) in memory and saves by deleting the
// stored rows and writing its own would, after a load that did not read
// everything, delete what the load missed. Each such store keeps one of
// these: its load notes how it ended, and a store whose last load failed
// refuses every save, naming the file and the cause, until a load reads the
// file whole. A store that was never loaded (built in memory for a new
// file) may save.
#pragma once

#include <QString>

class DaoException;

class DaoLoadCheck {
public:
    // A load begins: what an earlier one left is forgotten.
    void Begin();
    // The load of file stopped before it had read everything.
    void Failed(const QString &file, const DaoException &e);
    void Failed(const QString &file, const QString &cause);
    bool ReadWhole() const { return !m_failed; }
    const QString &File() const { return m_file; }

    // Why the load failed, naming the file.
    QString LoadFailedText() const;
    // Why a save is refused: the file was not read, so it is left as it is.
    QString SaveRefusedText() const;
    // Before a save: true when the last load read everything (or there was
    // none); otherwise shows SaveRefusedText once and returns false.
    bool MaySave() const;

private:
    bool m_failed = false;
    QString m_file;
    QString m_cause;
};

// The cause of a failed read, in the user's words: a file another program
// holds is "in use", not "locked against update"; the other descriptions
// stand.
QString DaoReadFailureCause(const DaoException &e);
