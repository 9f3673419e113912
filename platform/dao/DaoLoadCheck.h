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
    // After a failed load: LoadFailedText shown, or handed to the screen
    // whose loads are running (DaoScreenLoad); once per load.
    void Tell() const;

private:
    bool m_failed = false;
    mutable bool m_told = false;
    QString m_file;
    QString m_cause;
};

// The loads a screen makes as it opens. While one is alive, a load that
// fails hands its message here instead of showing a box (DaoLoadCheck::Tell,
// ShowDaoErrorCode), and the screen says once, after its loads, that it
// cannot open, naming the file and the cause: the first failure is the
// cause, the others followed from it. One screen's loads at a time; a
// screen opened by another while it loads gathers its own.
class DaoScreenLoad {
public:
    // file: what the screen reads; a database error without a file of its
    // own is taken as this file's.
    explicit DaoScreenLoad(const QString &file);
    ~DaoScreenLoad();
    DaoScreenLoad(const DaoScreenLoad &) = delete;
    DaoScreenLoad &operator=(const DaoScreenLoad &) = delete;

    bool ReadWhole() const { return m_load.ReadWhole(); }
    // True when everything was read; otherwise shows lead followed by the
    // failure, once, and returns false.
    bool Tell(const QString &lead) const;
    // Tell for a screen of the company file that does not open.
    bool TellScreen(const QString &screen) const;

    // The screen whose loads are running, if any.
    static DaoScreenLoad *Current();
    void Take(const QString &file, const QString &cause);
    void Take(const DaoException &e);

private:
    QString m_file;
    DaoLoadCheck m_load;
    DaoScreenLoad *m_outer = nullptr;
};

// The message of a failed load (a screen or dialog that does not open, a
// pane left empty): lead, then the file and the cause.
QString DaoLoadFailedMessage(const QString &lead, const DaoLoadCheck &load);

// The cause of a failed read, in the user's words: a file another program
// holds is "in use", not "locked against update"; the other descriptions
// stand.
QString DaoReadFailureCause(const DaoException &e);

// A message about a private file (one a company is built in) told of the
// file the user knows, shownAs: only the file itself is renamed so, its
// companions (the journal, the lock) keep their own paths, where what the
// message tells of actually stands. An empty shownAs leaves the text.
QString DaoCauseShownAs(QString text, const QString &file, const QString &shownAs);
