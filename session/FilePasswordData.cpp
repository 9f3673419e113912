// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/FilePasswordData.h"

#include <nettle/pbkdf2.h>

#include <QByteArray>
#include <QDateTime>
#include <QRandomGenerator>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoRowRewrite.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"

#include "session/TVRDatabase.h"

namespace {

// Keeps the groups, users and rights of the open database in memory, checks logins and menu
// commands against them, and writes them back. LoadSecurityTables fills m_groups from three
// tables, LoginUser then picks the current group and user, and CheckMenuRight judges commands by
// them. Users and rights refer to their group by its position in m_groups, so list order and
// stored index must change together. Passwords are kept as salted PBKDF2 hashes, and clear text
// from older files is hashed by SaveSecurityTables. Each user's row also carries a command
// history, which WriteUserHistory can update without rewriting all tables.
constexpr int kIterations = 100000;
constexpr int kHashBytes = 32;
const QString kHashTag = QStringLiteral("pbkdf2-sha256");

// Columns (0-based) of the three tables.
constexpr int kUserCode = 1, kUserName = 2, kUserPassword = 3, kLast = 4, kLastId = 54, kLastFlag = 104;

bool sessionOpen()
{
    return g_pDaoDatabase && g_pDaoDatabase->IsOpen();
}

QByteArray derive(const QByteArray &password, const QByteArray &salt, int iterations)
{
    // The buffer's size decides how many bytes PBKDF2 produces, so it must be set before the call.
    QByteArray out(kHashBytes, '\0');
    pbkdf2_hmac_sha256(size_t(password.size()), reinterpret_cast<const uint8_t *>(password.constData()),
                       unsigned(iterations), size_t(salt.size()), reinterpret_cast<const uint8_t *>(salt.constData()),
                       size_t(out.size()), reinterpret_cast<uint8_t *>(out.data()));
    return out;
}

// Collects all differences instead of stopping at the first, so the time taken does not tell how
// many leading bytes agree. Only a difference in length returns early.
bool constantTimeEqual(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// Older files and the admin dialogs allow longer names than the columns the
// schema gives them; the password column must hold a hash.
void widenColumns()
{
    const struct {
        const char *table, *column;
        int size;
    } widths[] = {{"Sec-Group", "GroupName", 40}, {"Sec-User", "UserName", 40}, {"Sec-User", "UserPassword", 128}};
    for (const auto &w : widths) {
        // Each column has its own try, so a failure on one does not keep the others from being
        // widened. Columns that are already wide enough are left alone, which makes repeated calls
        // harmless.
        try {
            DaoFieldInfo info;
            const QString table = QString::fromUtf8(w.table), column = QString::fromUtf8(w.column);
            if (g_pDaoDatabase->GetFieldInfo(table, column, &info) && info.type == dbText && info.size < w.size)
                g_pDaoDatabase->AlterColumn(table, column, dbText, w.size);
        } catch (const DaoException &) {
        }
    }
}

// The history lies in three runs of 50 columns: times from 4, command ids from 54 and bits from
// 104. Entry 2 is therefore read from columns 6, 56 and 106. writeUserRow must keep the same
// layout.
void readHistory(DaoRecordset &rs, SecUser &user)
{
    for (int i = 0; i < 50; ++i) {
        SecHistoryEntry &e = user.history[size_t(i)];
        e.time = qint64(rs.GetFieldValue(kLast + i).toDouble());
        e.commandId = uint16_t(rs.GetFieldValue(kLastId + i).toInt());
        e.bits = rs.GetFieldValue(kLastFlag + i).toInt();
    }
}

void writeUserRow(DaoRecordset &rs, const SecUser &user)
{
    rs.SetFieldValue(kUserCode, user.groupIndex);
    rs.SetFieldValue(kUserName, user.name);
    rs.SetFieldValue(kUserPassword, user.password);
    for (int i = 0; i < 50; ++i) {
        const SecHistoryEntry &e = user.history[size_t(i)];
        rs.SetFieldValue(kLast + i, double(e.time));
        // Ids are unsigned 16-bit in memory but stored as signed: 40000 is written as -25536, and
        // the uint16_t cast in readHistory makes it 40000 again.
        rs.SetFieldValue(kLastId + i, int(int16_t(e.commandId)));
        rs.SetFieldValue(kLastFlag + i, int(int16_t(e.bits)));
    }
}

void rewind(DaoRecordset &rs)
{
    // An empty recordset is at both ends at once, and MoveFirst on it would be an error. After a
    // full pass only EOF holds, so the next pass can start over.
    if (!(rs.IsEOF() && rs.IsBOF()))
        rs.MoveFirst();
}

} // namespace

void SecUser::pushHistory(const SecHistoryEntry &e)
{
    // Runs from the back so that no entry is overwritten before it has been copied. The newest
    // entry ends up at index 0 and the oldest drops out.
    for (size_t i = history.size() - 1; i > 0; --i)
        history[i] = history[i - 1];
    history[0] = e;
}

QString CFilePasswordData::HashPassword(const QString &password)
{
    QByteArray salt(16, '\0');
    // The 16 bytes are filled as four 32-bit words from the system generator. A fresh salt per
    // call gives equal passwords different hashes, so a typed password cannot be checked by
    // hashing it again here.
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(salt.data()),
                                         reinterpret_cast<quint32 *>(salt.data() + salt.size()));
    const QByteArray hash = derive(password.toUtf8(), salt, kIterations);
    // Joins tag, iteration count, salt and hash with dollar signs, which Base64 does not use, so
    // VerifyPassword can split them again. The length is 13 + 6 + 24 + 44 characters plus 3
    // separators, 90 in all, which fits the 128 that widenColumns asks for.
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kHashTag)
        .arg(kIterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool CFilePasswordData::VerifyPassword(const QString &stored, const QString &typed)
{
    const QStringList parts = stored.split(u'$');
    if (parts.size() == 4 && parts[0] == kHashTag) {
        // The count comes from the stored text, not from kIterations, so hashes made with another
        // count still verify after the constant changes.
        const int iterations = parts[1].toInt();
        if (iterations <= 0)
            return false;
        const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
        const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
        return constantTimeEqual(derive(typed.toUtf8(), salt, iterations), expected);
    }
    // A clear-text value of an older file: compared byte for byte, and
    // replaced by its hash at the next save.
    return constantTimeEqual(sjis::encode(stored), sjis::encode(typed));
}

void CFilePasswordData::ClearSecurityData()
{
    m_groups.clear();
    // Both pointers refer into m_groups and would dangle once the groups are destroyed.
    m_currentGroup = nullptr;
    m_currentUser = nullptr;
    m_userCount = 0;
}

SecGroup *CFilePasswordData::AddGroup(int code, const QString &name)
{
    auto g = std::make_unique<SecGroup>();
    g->code = code;
    g->name = sjis::truncate(name, 40);
    m_groups.push_back(std::move(g));
    // The group is held by a unique_ptr, so the returned pointer stays valid when m_groups grows.
    return m_groups.back().get();
}

bool CFilePasswordData::RemoveGroup(const SecGroup *group)
{
    // Starts at 1, so the first group cannot be removed and the call returns false for it, as for
    // a null or unknown group.
    for (size_t k = 1; k < m_groups.size(); ++k) {
        if (m_groups[k].get() != group)
            continue;
        // The pointers must be cleared before the erase, which destroys the group together with
        // its users.
        if (m_currentGroup == group) {
            m_currentGroup = nullptr;
            m_currentUser = nullptr;
        }
        // Read before the erase, because group points to a destroyed object afterwards.
        m_userCount -= int(group->users.size());
        m_groups.erase(m_groups.begin() + qsizetype(k));
        // Users refer to their group by position.
        for (size_t j = k; j < m_groups.size(); ++j)
            for (const auto &u : m_groups[j]->users)
                u->groupIndex = int(j);
        return true;
    }
    return false;
}

// Returns null when no group stands at groupIndex. The password is taken as clear text and hashed
// here, so an existing hash must not be passed in. The new user is in memory only until the tables
// are saved.
SecUser *CFilePasswordData::AddUser(int groupIndex, const QString &name, const QString &password)
{
    if (groupIndex < 0 || groupIndex >= int(m_groups.size()))
        return nullptr;
    auto u = std::make_unique<SecUser>();
    u->groupIndex = groupIndex;
    u->name = sjis::truncate(name, 40);
    u->password = HashPassword(password);
    m_groups[size_t(groupIndex)]->users.push_back(std::move(u));
    return m_groups[size_t(groupIndex)]->users.back().get();
}

// Gives a session without stored groups a current group with no rights entries and no user, so
// CheckMenuRight allows every command and records nothing.
void CFilePasswordData::addAdministratorGroup()
{
    m_currentGroup = AddGroup(0, QStringLiteral("管理者"));
    m_currentUser = nullptr;
}

// Appends to m_groups without clearing it. The list must be empty beforehand, as the row number i
// is used as the group's position and would not match otherwise.
void CFilePasswordData::LoadSecurityTables()
{
    if (!sessionOpen()) {
        addAdministratorGroup();
        return;
    }
    // A database that cannot be updated is still loaded, just with its columns as they are.
    if (g_pDaoDatabase->CanUpdate())
        widenColumns();
    m_load.Begin();
    try {
        DaoRecordset groups(g_pDaoDatabase), users(g_pDaoDatabase), flags(g_pDaoDatabase);
        groups.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM [Sec-Group]"));
        users.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM [Sec-User]"));
        flags.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM [Sec-GroFlag]"));
        for (int i = 0; !groups.IsEOF(); groups.MoveNext(), ++i) {
            SecGroup *g = AddGroup(groups.GetFieldValue(1).toInt(), groups.GetFieldValue(2).toString());
            // Users are matched to the group's row number, not to its code, so the whole user
            // snapshot is passed through again for each group.
            for (rewind(users); !users.IsEOF(); users.MoveNext()) {
                if (users.GetFieldValue(kUserCode).toInt() != i)
                    continue;
                auto u = std::make_unique<SecUser>();
                u->groupIndex = i;
                u->name = sjis::truncate(users.GetFieldValue(kUserName).toString(), 40);
                u->password = users.GetFieldValue(kUserPassword).toString();
                readHistory(users, *u);
                g->users.push_back(std::move(u));
                ++m_userCount;
            }
            for (rewind(flags); !flags.IsEOF(); flags.MoveNext()) {
                if (flags.GetFieldValue(1).toInt() != i)
                    continue;
                g->rights[uint16_t(flags.GetFieldValue(2).toInt())] = flags.GetFieldValue(3).toInt();
            }
        }
    } catch (const DaoException &e) {
        // The failure is handed to m_load, which SaveSecurityTables asks before it writes. Groups
        // read before the error stay in memory.
        m_load.Failed(g_pDaoDatabase->GetName(), e);
    }
    if (m_groups.empty())
        addAdministratorGroup();
}

// Writes all three tables from memory in one transaction, and does nothing without an open
// database or when m_load does not permit saving.
void CFilePasswordData::SaveSecurityTables()
{
    if (!sessionOpen() || !m_load.MaySave())
        return;
    widenColumns();
    try {
        DaoTransaction trans(*g_pDaoDatabase);
        DaoRecordset groups(g_pDaoDatabase), users(g_pDaoDatabase), flags(g_pDaoDatabase);
        groups.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [Sec-Group]"));
        for (const auto &g : m_groups) {
            DaoEditOrAdd(groups);
            groups.SetFieldValue(1, int(int16_t(g->code)));
            groups.SetFieldValue(2, g->name);
            DaoFinishRow(groups);
        }
        DaoDeleteRest(groups);
        users.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [Sec-User]"));
        flags.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [Sec-GroFlag]"));
        m_userCount = 0;
        for (size_t k = 0; k < m_groups.size(); ++k) {
            for (const auto &u : m_groups[k]->users) {
                // The index is set anew from the list position, so the user rows agree with the
                // order in which the groups were just written.
                u->groupIndex = int(k);
                // Text without the tag and its separator is taken for clear text and hashed;
                // testing for the tag first keeps a hash from being hashed again.
                if (!u->password.startsWith(kHashTag + u'$'))
                    u->password = HashPassword(u->password);
                DaoEditOrAdd(users);
                writeUserRow(users, *u);
                DaoFinishRow(users);
                ++m_userCount;
            }
            for (const auto &[id, bits] : m_groups[k]->rights) {
                DaoEditOrAdd(flags);
                flags.SetFieldValue(1, int(k));
                flags.SetFieldValue(2, int(int16_t(id)));
                flags.SetFieldValue(3, int(int16_t(bits)));
                DaoFinishRow(flags);
            }
        }
        // Must wait until all groups are done, because both recordsets carry on from one group to
        // the next.
        DaoDeleteRest(users);
        DaoDeleteRest(flags);
        trans.commit();
    } catch (const DaoException &) {
        // The rewrite is one transaction: the tables stay as they were.
    }
}

void CFilePasswordData::SaveSecurityTablesWithWaitCursor()
{
    m_userCount = 0;
    SaveSecurityTables();
}

// Rights entries are prohibitions: the command is refused when all requested bits are set in the
// group's entry. With an entry of 1, a request for 1 is refused and a request for 3 is allowed. No
// current group or no entry means allowed.
bool CFilePasswordData::CheckMenuRight(int commandId, int bits)
{
    if (!m_currentGroup)
        return true;
    const auto it = m_currentGroup->rights.find(uint16_t(commandId));
    if (it != m_currentGroup->rights.end() && (it->second & bits) == bits)
        return false;
    if (!m_currentUser)
        return true;
    // Only allowed commands reach the history, and only when a user is logged in.
    m_currentUser->pushHistory({QDateTime::currentSecsSinceEpoch(), commandId, bits});
    WriteUserHistory(*m_currentUser);
    return true;
}

bool CFilePasswordData::LoginUser(const QString &name, const QString &password)
{
    for (const auto &g : m_groups) {
        for (const auto &u : g->users) {
            // A name may occur in several groups; the password decides, and the first match in
            // list order wins. Names are compared with case.
            if (u->name != name || !VerifyPassword(u->password, password))
                continue;
            m_currentGroup = g.get();
            m_currentUser = u.get();
            // A login is recorded with command id 0 and no bits. The save that follows stores this
            // entry and also replaces a clear-text password by its hash.
            u->pushHistory({QDateTime::currentSecsSinceEpoch(), 0, 0});
            m_userCount = 0;
            SaveSecurityTables();
            return true;
        }
    }
    return false;
}

// Allows three attempts and returns true on the first that succeeds. Cancelling the prompt ends
// the login at once without a message.
bool CFilePasswordData::RunLogin(const LoginPrompt &ask)
{
    for (int failed = 0; failed < 3;) {
        QString name, password;
        if (!ask(&name, &password))
            return false;
        if (LoginUser(name, password))
            return true;
        // Counting happens here instead of in the loop header, so the third failure gets the final
        // message rather than an invitation to try again.
        if (++failed < 3)
            TvrMessageBox(QStringLiteral("ユーザー名またはパスワードが違います。\n\n（大文字と小文字は区別されます）"),
                          QString(), MB_OK | MB_ICONWARNING);
        else
            TvrMessageBox(QStringLiteral("ユーザー名またはパスワードが違うため、このデータを開けません。"), QString(),
                          MB_OK | MB_ICONWARNING);
    }
    return false;
}

// Finds the user's row by group position, name and stored password, so these must still equal what
// the table holds; otherwise a new row is added.
void CFilePasswordData::WriteUserHistory(const SecUser &user)
{
    if (!sessionOpen())
        return;
    try {
        DaoTransaction trans(*g_pDaoDatabase);
        DaoRecordset rs(g_pDaoDatabase);
        rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [Sec-User]"));
        bool found = false;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            // Stored values are compared as they are; nothing enters a query text.
            if (rs.GetFieldValue(kUserCode).toInt() != user.groupIndex ||
                rs.GetFieldValue(kUserName).toString() != user.name ||
                rs.GetFieldValue(kUserPassword).toString() != user.password)
                continue;
            // Further rows with the same three values are duplicates and are deleted, leaving the
            // first one to carry the history.
            if (found) {
                rs.Delete();
                continue;
            }
            found = true;
            rs.Edit();
            writeUserRow(rs, user);
            rs.Update();
        }
        if (!found) {
            rs.AddNew();
            writeUserRow(rs, user);
            rs.Update();
        }
        // Reached only when no database call threw. Errors are swallowed, so CheckMenuRight still
        // allows the command if its history could not be written.
        trans.commit();
    } catch (const DaoException &) {
    }
}
