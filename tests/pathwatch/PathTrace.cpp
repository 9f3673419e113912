// SPDX-License-Identifier: GPL-3.0-or-later
#include "PathTrace.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace pathwatch {

namespace {

// The top-level arguments of a call's text (after its opening parenthesis),
// split at commas outside quotes, braces, brackets and <fd paths>.
QStringList splitArguments(const QString &text)
{
    QStringList out;
    qsizetype start = 0; // the current argument: text from start to here
    int depth = 0;
    bool quoted = false;
    const QChar *data = text.constData();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i].unicode();
        if (quoted) {
            // An escaped character is stepped over together with its backslash, so the \" inside
            // "a\"b" doesn't end the string and a comma after it stays part of the name.
            if (c == u'\\' && i + 1 < size)
                ++i;
            else if (c == u'"')
                quoted = false;
            continue;
        }
        if (c == u'"') {
            quoted = true;
        } else if (c == u'{' || c == u'[' || c == u'<' || c == u'(') {
            ++depth;
        } else if (c == u'}' || c == u']' || c == u'>' || c == u')') {
            // The call's own closing parenthesis ends the list, so the result behind it is not
            // read as an argument. A call without arguments gives one empty string here, not an
            // empty list.
            if (depth == 0 && c == u')') {
                out << text.mid(start, i - start).trimmed();
                return out;
            }
            --depth;
        } else if (c == u',' && depth == 0) {
            out << text.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    // Reached only when the text has no closing parenthesis at depth 0; what was gathered since
    // the last comma still counts as an argument, unless it is blank.
    const QString last = text.mid(start).trimmed();
    if (!last.isEmpty())
        out << last;
    return out;
}

// The string of an argument "…" (strace may add "..." when cut); null when
// the argument is no string.
QString stringArgument(const QString &arg)
{
    if (!arg.startsWith(u'"'))
        return QString();
    // The closing quote is looked for from the end, which passes over a "..." after it: in
    // "/tmp/a"... (11 characters) end goes from 10 down to 7, and mid(1, 6) gives /tmp/a.
    int end = arg.size() - 1;
    while (end > 0 && arg[end] != u'"')
        --end;
    return DecodeStraceString(arg.mid(1, end - 1));
}

// The folder a dirfd argument names: AT_FDCWD is cwd, "3</dir>" is /dir.
QString dirArgument(const QString &arg, const QString &cwd)
{
    if (arg == QLatin1String("AT_FDCWD"))
        return cwd;
    // In 3</data> the '<' is at 1 and the size is 8, so mid(2, 5) gives /data. A bare number names
    // no folder and gives a null string, with which resolve drops a relative name but still takes
    // an absolute one.
    const int lt = arg.indexOf(u'<');
    if (lt < 0 || !arg.endsWith(u'>'))
        return QString();
    return DecodeStraceString(arg.mid(lt + 1, arg.size() - lt - 2));
}

// An absolute path QDir::cleanPath leaves as it is: no empty, "." or ".."
// part and no slash at its end.
bool isClean(const QString &path)
{
    if (!path.startsWith(u'/'))
        return false;
    if (path.size() == 1)
        return true;
    if (path.endsWith(u'/'))
        return false;
    const QChar *data = path.constData();
    const qsizetype size = path.size();
    qsizetype part = 1;
    // i runs up to size itself, so that the last part, which no slash ends, is tested like the
    // others; data[i] is not read there. In "/a/../b" the part from 3 to 5 is "..", and the path
    // is not clean.
    for (qsizetype i = 1; i <= size; ++i) {
        if (i < size && data[i] != u'/')
            continue;
        const qsizetype length = i - part;
        if (length == 0 || (length == 1 && data[part] == u'.') ||
            (length == 2 && data[part] == u'.' && data[part + 1] == u'.'))
            return false;
        part = i + 1;
    }
    return true;
}

// The test spares QDir::cleanPath the paths it would return unchanged; the result is the same
// either way.
QString cleaned(const QString &path)
{
    return isClean(path) ? path : QDir::cleanPath(path);
}

// The absolute, cleaned path of name as seen from dir. A null result means that there is no path
// to record: the name is empty (a call on the descriptor itself), or it is relative and its folder
// unknown. ReadTrace's add drops such a path.
QString resolve(const QString &dir, const QString &name)
{
    if (name.isEmpty())
        return QString();
    if (name.startsWith(u'/'))
        return cleaned(name);
    if (dir.isEmpty())
        return QString();
    // With dir "/" the joined text is "//etc", whose empty part isClean refuses, so cleanPath
    // makes "/etc" of it.
    return cleaned(dir + u'/' + name);
}

// QChar::isDigit would also take the digits of other scripts; here only 0 to 9 count.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// \s and \w of the expressions the trace was once read with.
bool isAsciiSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}

bool isWordChar(QChar c)
{
    return isAsciiDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

// Where a call keeps its path, as positions in the list splitArguments returns, and what the call
// does to it.
struct Shape {
    int dirArg;   // -1: relative to cwd
    int pathArg;
    PathUse use;
};

// The strongest use wins, so the order of the tests matters: O_WRONLY|O_CREAT|O_TRUNC is Create,
// not Write, and what neither creates nor writes is Read.
PathUse openUse(const QString &flags)
{
    if (HasFlag(flags, "O_CREAT") || HasFlag(flags, "O_TMPFILE"))
        return PathUse::Create;
    if (HasFlag(flags, "O_WRONLY") || HasFlag(flags, "O_RDWR") || HasFlag(flags, "O_TRUNC"))
        return PathUse::Write;
    return PathUse::Read;
}

} // namespace

bool HasFlag(const QString &flags, const char *flag)
{
    // The flag as a whole word: after the start, '|', '{' or ' ', and
    // before the end, '|', '}', ' ' or ','.
    const QLatin1String f(flag);
    // A hit inside a longer word is passed over and the search goes on one character later:
    // O_DIRECT is found at 9 in "O_RDONLY|O_DIRECTORY", but an 'O' follows it, so the answer is
    // false.
    for (qsizetype at = flags.indexOf(f); at >= 0; at = flags.indexOf(f, at + 1)) {
        const qsizetype end = at + f.size();
        const bool before = at == 0 || flags[at - 1] == u'|' || flags[at - 1] == u'{' || flags[at - 1] == u' ';
        const bool after = end == flags.size() || flags[end] == u'|' || flags[end] == u'}' || flags[end] == u' ' ||
                           flags[end] == u',';
        if (before && after)
            return true;
    }
    return false;
}

QString DecodeStraceString(const QString &body)
{
    // Without an escape the text is the name as it is.
    if (!body.contains(u'\\'))
        return body;
    // Escapes stand for bytes, not characters, so the bytes are gathered first and read as UTF-8
    // at the end: \303\244 gives C3 and A4, which only together are one letter.
    QByteArray bytes;
    const QByteArray in = body.toUtf8();
    for (int i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c != '\\' || i + 1 >= in.size()) {
            bytes += c;
            continue;
        }
        const char n = in[++i];
        if (n >= '0' && n <= '7') {
            int v = 0, k = 0;
            // Takes at most three octal digits, so a digit after them is text again: \303 is 3*64
            // + 0*8 + 3 = 195. The loop leaves i behind the last digit, and the --i below makes up
            // for the ++i of the outer loop.
            for (; k < 3 && i < in.size() && in[i] >= '0' && in[i] <= '7'; ++k, ++i)
                v = v * 8 + (in[i] - '0');
            --i;
            // The escape \x needs two more characters in the text; cut short, it falls to the last
            // branch, which keeps the x itself.
            bytes += char(v);
        } else if (n == 'x' && i + 2 < in.size()) {
            bytes += char(in.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else if (n == 'n') {
            bytes += '\n';
        } else if (n == 't') {
            bytes += '\t';
        } else {
            bytes += n;
        }
    }
    return QString::fromUtf8(bytes);
}

QList<PathCall> ReadTrace(const QString &traceFile, const QString &startCwd, const QString &stepMark)
{
    // The calls that have one path to record. A call that is neither here nor among the renames
    // and links below is ignored. The use given for open, openat and openat2 is replaced by what
    // their flags say. For symlink and symlinkat only the new link's name is taken, not the target
    // text before it.
    static const QHash<QString, Shape> shapes = {
        {QStringLiteral("open"), {-1, 0, PathUse::Read}},         {QStringLiteral("openat"), {0, 1, PathUse::Read}},
        {QStringLiteral("openat2"), {0, 1, PathUse::Read}},       {QStringLiteral("creat"), {-1, 0, PathUse::Create}},
        {QStringLiteral("stat"), {-1, 0, PathUse::Look}},         {QStringLiteral("lstat"), {-1, 0, PathUse::Look}},
        {QStringLiteral("access"), {-1, 0, PathUse::Look}},       {QStringLiteral("readlink"), {-1, 0, PathUse::Look}},
        {QStringLiteral("statfs"), {-1, 0, PathUse::Look}},       {QStringLiteral("chdir"), {-1, 0, PathUse::Look}},
        {QStringLiteral("execve"), {-1, 0, PathUse::Look}},       {QStringLiteral("getxattr"), {-1, 0, PathUse::Look}},
        {QStringLiteral("lgetxattr"), {-1, 0, PathUse::Look}},    {QStringLiteral("listxattr"), {-1, 0, PathUse::Look}},
        {QStringLiteral("llistxattr"), {-1, 0, PathUse::Look}},   {QStringLiteral("newfstatat"), {0, 1, PathUse::Look}},
        {QStringLiteral("fstatat64"), {0, 1, PathUse::Look}},     {QStringLiteral("statx"), {0, 1, PathUse::Look}},
        {QStringLiteral("faccessat"), {0, 1, PathUse::Look}},     {QStringLiteral("faccessat2"), {0, 1, PathUse::Look}},
        {QStringLiteral("readlinkat"), {0, 1, PathUse::Look}},    {QStringLiteral("mkdir"), {-1, 0, PathUse::Create}},
        {QStringLiteral("mkdirat"), {0, 1, PathUse::Create}},     {QStringLiteral("mknod"), {-1, 0, PathUse::Create}},
        {QStringLiteral("mknodat"), {0, 1, PathUse::Create}},     {QStringLiteral("rmdir"), {-1, 0, PathUse::Remove}},
        {QStringLiteral("unlink"), {-1, 0, PathUse::Remove}},     {QStringLiteral("unlinkat"), {0, 1, PathUse::Remove}},
        {QStringLiteral("chmod"), {-1, 0, PathUse::Change}},      {QStringLiteral("fchmodat"), {0, 1, PathUse::Change}},
        {QStringLiteral("chown"), {-1, 0, PathUse::Change}},      {QStringLiteral("lchown"), {-1, 0, PathUse::Change}},
        {QStringLiteral("fchownat"), {0, 1, PathUse::Change}},    {QStringLiteral("utime"), {-1, 0, PathUse::Change}},
        {QStringLiteral("utimes"), {-1, 0, PathUse::Change}},     {QStringLiteral("utimensat"), {0, 1, PathUse::Change}},
        {QStringLiteral("futimesat"), {0, 1, PathUse::Change}},   {QStringLiteral("truncate"), {-1, 0, PathUse::Change}},
        {QStringLiteral("setxattr"), {-1, 0, PathUse::Change}},   {QStringLiteral("lsetxattr"), {-1, 0, PathUse::Change}},
        {QStringLiteral("removexattr"), {-1, 0, PathUse::Change}}, {QStringLiteral("symlink"), {-1, 1, PathUse::Create}},
        {QStringLiteral("symlinkat"), {1, 2, PathUse::Create}},
    };
    static const QRegularExpression result(QStringLiteral("\\)\\s+=\\s+(-?\\d+|\\?)"));
    QList<PathCall> calls;
    QFile f(traceFile);
    // A trace that can't be opened gives the same empty list as one without calls, so the caller
    // can't tell the two apart.
    if (!f.open(QIODevice::ReadOnly))
        return calls;
    const QByteArray text = f.readAll();
    // The calls of an unfinished line, by process: finished by its resumed line.
    QHash<int, QPair<qsizetype, qsizetype>> pending;
    QString step;
    // Each process's working folder, as its chdir calls set it.
    QHash<int, QString> cwds;
    for (qsizetype from = 0; from < text.size();) {
        qsizetype to = text.indexOf('\n', from);
        if (to < 0)
            to = text.size();
        const QString line = QString::fromUtf8(text.constData() + from, to - from).trimmed();
        from = to + 1;
        // "<pid> <... name resumed>rest" or "<pid> name(rest".
        qsizetype at = 0;
        while (at < line.size() && isAsciiDigit(line[at]))
            ++at;
        const qsizetype pidEnd = at;
        while (at < line.size() && isAsciiSpace(line[at]))
            ++at;
        // A line must begin with a process id and a space; any other is skipped.
        if (pidEnd == 0 || at == pidEnd)
            continue;
        const int pid = QStringView(line).left(pidEnd).toInt();
        if (QStringView(line).mid(at).startsWith(QLatin1String("<... "))) {
            qsizetype word = at + 5;
            while (word < line.size() && isWordChar(line[word]))
                ++word;
            if (word == at + 5 || !QStringView(line).mid(word).startsWith(QLatin1String(" resumed>")))
                continue;
            // take removes the entry, so a resumed line settles its calls once. When the first
            // half recorded no path, the range is 0 to 0 and the loop below does nothing.
            const auto range = pending.take(pid);
            const QString rest = line.mid(word + 9);
            const qsizetype resultAt = rest.lastIndexOf(QLatin1String(") = "));
            const bool ok = resultAt >= 0 && !rest.mid(resultAt + 4).startsWith(u'-') && !rest.mid(resultAt + 4).startsWith(u'?');
            const bool ended = resultAt >= 0 && rest.mid(resultAt + 4).startsWith(u'?');
            // The range holds two entries for a rename or a link, and both get the same result. A
            // call that came back with "?" stays unfinished.
            for (qsizetype i = range.first; i < range.second && i < calls.size(); ++i) {
                calls[i].unfinished = ended;
                calls[i].ok = ok;
            }
            continue;
        }
        qsizetype word = at;
        while (word < line.size() && isWordChar(line[word]))
            ++word;
        // Drops the lines that are no calls, such as those for signals and exits, which begin with
        // "---" or "+++".
        if (word == at || word >= line.size() || line[word] != u'(')
            continue;
        const QString name = line.mid(at, word - at);
        // Until a successful chdir of this process has been read, its relative names count from
        // startCwd.
        const QString cwd = cwds.value(pid, startCwd);
        const QString rest = line.mid(word + 1);
        // A call the process ended in: cut off, or returned "?" (ERESTARTSYS).
        const qsizetype resultAt = rest.lastIndexOf(QLatin1String(") = "));
        const bool unfinished = rest.endsWith(QLatin1String("<unfinished ...>")) ||
                                (resultAt >= 0 && rest.mid(resultAt + 4).startsWith(u'?'));
        const bool cut = rest.endsWith(QLatin1String("<unfinished ...>"));
        // "<unfinished ...>" is 16 characters long. The parenthesis put in its place lets
        // splitArguments end the last argument as in a whole call.
        const QStringList args = splitArguments(cut ? rest.left(rest.size() - 16) + u')' : rest);
        const qsizetype first = calls.size();
        // Notes on leaving this round of the loop which entries of calls the cut line added, for
        // its resumed line to complete. It is a destructor because the code below leaves by
        // several continue statements, and each must pass here. A line that added nothing leaves
        // no entry.
        struct PendingMark {
            QHash<int, QPair<qsizetype, qsizetype>> &pending;
            QList<PathCall> &calls;
            int pid;
            qsizetype first;
            ~PendingMark()
            {
                if (cut && calls.size() > first)
                    pending[pid] = {first, calls.size()};
            }
            bool cut;
        } mark{pending, calls, pid, first, cut};
        bool ok = false;
        if (!unfinished) {
            // The result follows the call's closing parenthesis: a number,
            // negative for an error.
            const QChar r = resultAt >= 0 && resultAt + 4 < rest.size() ? rest[resultAt + 4] : QChar();
            const QChar r2 = resultAt >= 0 && resultAt + 5 < rest.size() ? rest[resultAt + 5] : QChar();
            if (isAsciiDigit(r)) {
                ok = true;
            } else if (r == u'-' && isAsciiDigit(r2)) {
                ok = false;
            } else {
                // Strace may pad a short call with spaces before the "=", as in ")    = 0". Then
                // there is no ") = " to find, and the expression, which allows a run of spaces,
                // searches from the start. Without a match the call counts as failed.
                const auto m = result.match(rest, resultAt >= 0 ? resultAt : 0);
                ok = m.hasMatch() && !m.captured(1).startsWith(u'-');
            }
        }
        // Records one path of the current line; a rename or link calls it twice. It must come
        // after ok and unfinished are set, since it copies them.
        auto add = [&](const QString &path, PathUse use, const QString &flags) {
            if (path.isEmpty())
                return;
            // A path that begins with stepMark is a signal, not an access: with the mark "/step/",
            // "/step/open" makes "open" the step of all entries that follow, whatever their
            // process, and isn't recorded. The call's result doesn't matter. stepMark must not be
            // empty, since every path begins with an empty string.
            if (path.startsWith(stepMark)) {
                step = path.mid(stepMark.size());
                return;
            }
            PathCall c;
            c.pid = pid;
            c.call = name;
            c.path = path;
            c.use = use;
            c.flags = flags;
            c.ok = ok;
            c.unfinished = unfinished;
            c.directory = (use == PathUse::Create && name.startsWith(QLatin1String("mkdir"))) || HasFlag(flags, "O_DIRECTORY");
            c.step = step;
            calls << c;
        };
        if (name == QLatin1String("rename") || name == QLatin1String("link")) {
            if (args.size() < 2)
                continue;
            // Two entries, the old name first. A link only looks at the old name and creates the
            // new one; a rename changes both.
            add(resolve(cwd, stringArgument(args[0])), name == QLatin1String("rename") ? PathUse::RenameFrom : PathUse::Look, QString());
            add(resolve(cwd, stringArgument(args[1])), name == QLatin1String("rename") ? PathUse::RenameTo : PathUse::Create, QString());
            continue;
        }
        if (name == QLatin1String("renameat") || name == QLatin1String("renameat2") || name == QLatin1String("linkat")) {
            if (args.size() < 4)
                continue;
            const bool rename = name.startsWith(QLatin1String("rename"));
            // Each name has its own folder argument before it, so the two may be resolved against
            // different folders.
            add(resolve(dirArgument(args[0], cwd), stringArgument(args[1])), rename ? PathUse::RenameFrom : PathUse::Look, QString());
            add(resolve(dirArgument(args[2], cwd), stringArgument(args[3])), rename ? PathUse::RenameTo : PathUse::Create, QString());
            continue;
        }
        const auto shape = shapes.find(name);
        // One test of the size covers both positions, as dirArg is smaller than pathArg in every
        // row of the table.
        if (shape == shapes.end() || args.size() <= shape->pathArg)
            continue;
        const QString dir = shape->dirArg < 0 ? cwd : dirArgument(args[shape->dirArg], cwd);
        const QString path = resolve(dir, stringArgument(args[shape->pathArg]));
        QString flags;
        PathUse use = shape->use;
        if (name == QLatin1String("open") || name == QLatin1String("openat") || name == QLatin1String("openat2")) {
            // The flags stand right after the path: argument 1 for open, 2 for openat. value gives
            // an empty string when the argument is missing, where args[] would be out of range.
            flags = args.value(shape->pathArg + 1);
            use = openUse(flags);
        }
        add(path, use, flags);
        // Set only after add, and only on success: a failed chdir leaves the process where it was.
        if (name == QLatin1String("chdir") && ok && !path.isEmpty())
            cwds[pid] = path;
    }
    return calls;
}

// Replaces what differs from run to run (the sandbox's place, process ids, random names) by words
// in angle brackets, so that the same file gives the same pattern each time. Process ids come
// first, because the test of the random suffix looks for "<pid>".
QString PathPattern(const QString &path, const QString &sandbox, const QSet<int> &pids)
{
    QString p = path;
    // The slash keeps a neighbour apart: with the sandbox /tmp/box, /tmp/box2/a stays as it is.
    if (p == sandbox || p.startsWith(sandbox + u'/'))
        p = QStringLiteral("<sandbox>") + p.mid(sandbox.size());
    QStringList parts = p.split(u'/');
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    static const QRegularExpression tempSuffix(QStringLiteral("([._-])([A-Za-z0-9]{6}|[A-Za-z0-9]{10})$"));
    static const QRegularExpression longRun(QStringLiteral("[A-Za-z0-9]{12,}"));
    static const QRegularExpression hexRun(QStringLiteral("[0-9a-f]{8,}"));
    for (QString &part : parts) {
        if (part.startsWith(u'<'))
            continue;
        // Process ids.
        QString out;
        int last = 0;
        for (auto it = digits.globalMatch(part); it.hasNext();) {
            const auto m = it.next();
            out += part.mid(last, m.capturedStart() - last);
            // The whole run of digits must be a known process id: with 4123 in pids, "p-4123"
            // becomes "p-<pid>" while "p-41234" stays. A single digit is always kept, so that a
            // low process id doesn't swallow a plain number such as a backup's.
            out += pids.contains(m.captured().toInt()) && m.captured().size() >= 2 ? QStringLiteral("<pid>") : m.captured();
            last = m.capturedEnd();
        }
        out += part.mid(last);
        part = out;
        // A temporary file's random suffix: six letters and digits, not
        // all small letters (an ordinary suffix such as "-journal" or
        // ".backup" is).
        const auto t = tempSuffix.match(part);
        if (t.hasMatch()) {
            const QString r = t.captured(2);
            // The program's own temporary names end in tavro-XXXXXX of
            // small letters; so do its folders named after the process.
            bool plain = !part.endsWith(QLatin1String("tavro-") + r) && !part.contains(QLatin1String("<pid>"));
            // Digits and capitals are not lower case, so either makes the suffix random:
            // "x.Ab3dE9" becomes "x.<random>" and "x.backup" stays. "tavro-abcdef" is replaced all
            // the same, as plain is already false for it.
            for (QChar c : r)
                plain = plain && c.isLower();
            if (!plain)
                part = part.left(t.capturedStart(2)) + QStringLiteral("<random>");
        }
        // Long runs with letters and digits (hashes, random names).
        for (const QRegularExpression *re : {&hexRun, &longRun}) {
            QString o;
            int l = 0;
            for (auto it = re->globalMatch(part); it.hasNext();) {
                const auto m = it.next();
                const QString run = m.captured();
                bool letter = false, digit = false;
                for (QChar c : run) {
                    letter = letter || c.isLetter();
                    digit = digit || c.isDigit();
                }
                o += part.mid(l, m.capturedStart() - l);
                // A run without a digit is a word and stays, as "deadbeef" does. Digits alone are
                // replaced only from 12 on, so an 8-digit number stays, while "3f2a9c1e" becomes
                // "<hex>".
                o += (digit && (letter || run.size() >= 12)) ? QStringLiteral("<hex>") : run;
                l = m.capturedEnd();
            }
            o += part.mid(l);
            part = o;
        }
    }
    return parts.join(u'/');
}

// Whether the name could be told before the program uses it. Expects a result of PathPattern: any
// '<' left after the leading "<sandbox>" (9 characters) marks a part that varies.
// "<sandbox>/data/a.ma1-journal" is predictable, "<sandbox>/out/tavro-<random>" is not.
bool Predictable(const QString &pattern)
{
    const QString rest = pattern.startsWith(QLatin1String("<sandbox>")) ? pattern.mid(9) : pattern;
    return !rest.contains(u'<');
}

} // namespace pathwatch
