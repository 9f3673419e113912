// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/ParallelPdf.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPrinter>
#include <QSet>
#include <QThread>

#include "platform/file/Leftovers.h"
#include "platform/file/SafeFile.h"
#include "platform/oserror/OsErrorText.h"

namespace {

// ---- Just enough PDF syntax for the files Qt's PDF engine writes ----------

bool isWhite(char c)
{
    // The six characters PDF counts as white space, NUL among them.
    return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool isDelimiter(char c)
{
    // strchr also matches the terminating NUL of its list, so without the first test a NUL byte
    // would count as a delimiter as well as white space.
    return c != 0 && std::strchr("()<>[]{}/%", c) != nullptr;
}

// A token is a pair of offsets into the lexer's data, not a copy of the text. End is given at the
// end of the range, Bad for syntax that cannot be read; callers treat both as an error, which is
// also what ends their loops on truncated input.
struct Token {
    enum Kind { End, Word, Name, String, DictOpen, DictClose, ArrayOpen, ArrayClose, Bad };
    Kind kind = End;
    qsizetype begin = 0, end = 0;
};

// Tokens of [pos, end) of the data; strings, hex strings and comments are
// skipped whole, so nothing inside them is taken for a keyword or a number.
class Lexer {
public:
    // Holds a bare pointer, so the byte array must outlive the lexer and stay unchanged. The end
    // may lie well before the end of the data, which keeps a reader of one object or one value
    // from running into what follows.
    Lexer(const QByteArray &data, qsizetype pos, qsizetype end) : m_d(data.constData()), m_pos(pos), m_end(end) {}

    qsizetype pos() const { return m_pos; }
    void seek(qsizetype pos) { m_pos = pos; }
    QByteArray text(const Token &t) const { return QByteArray(m_d + t.begin, t.end - t.begin); }
    bool is(const Token &t, const char *word) const
    {
        // The lengths must agree too, so "obj" does not match "endobj".
        const auto n = qsizetype(std::strlen(word));
        return t.kind == Token::Word && t.end - t.begin == n && std::memcmp(m_d + t.begin, word, size_t(n)) == 0;
    }
    // A non-negative whole number (object numbers, generations, offsets).
    bool number(const Token &t, qint64 *value) const
    {
        // Twelve digits at most keep the value below 10^12, far from overflowing a qint64.
        if (t.kind != Token::Word || t.end - t.begin > 12)
            return false;
        qint64 v = 0;
        for (qsizetype i = t.begin; i < t.end; ++i) {
            // Signs and decimal points are refused here too, so "-1" and "1.5" are no numbers to
            // this reader.
            if (m_d[i] < '0' || m_d[i] > '9')
                return false;
            v = v * 10 + (m_d[i] - '0');
        }
        *value = v;
        // The caller's value is written on success only; readPart counts on this when it presets
        // the page count to -1.
        return true;
    }

    Token next()
    {
        // Goes round again after a comment, since more white space or another comment may follow
        // it.
        for (;;) {
            while (m_pos < m_end && isWhite(m_d[m_pos]))
                ++m_pos;
            if (m_pos < m_end && m_d[m_pos] == '%') {
                while (m_pos < m_end && m_d[m_pos] != '\n' && m_d[m_pos] != '\r')
                    ++m_pos;
                continue;
            }
            break;
        }
        Token t;
        t.begin = m_pos;
        // At the end of the range the token is empty and nothing moves, so further calls give End
        // again.
        if (m_pos >= m_end) {
            t.end = m_pos;
            return t;
        }
        const char c = m_d[m_pos++];
        if (c == '(') {
            // Stays Bad unless the closing parenthesis is found. Balanced parentheses may stand
            // inside a string: "(a(b)c)" takes the depth 1, 2, 1, 0 and ends at the last one.
            t.kind = Token::Bad;
            int depth = 1;
            while (m_pos < m_end) {
                const char s = m_d[m_pos++];
                if (s == '\\') {
                    // The character after a backslash is passed over unseen, so "\)" does not
                    // close the string. A backslash as the last byte moves the position one past
                    // the end, which the std::min after the loop takes back.
                    ++m_pos;
                } else if (s == '(') {
                    ++depth;
                } else if (s == ')' && --depth == 0) {
                    t.kind = Token::String;
                    break;
                }
            }
            m_pos = std::min(m_pos, m_end);
        } else if (c == '<' && m_pos < m_end && m_d[m_pos] == '<') {
            ++m_pos;
            t.kind = Token::DictOpen;
        } else if (c == '<') {
            while (m_pos < m_end && m_d[m_pos] != '>')
                ++m_pos;
            // A hex string that runs to the end of the range without its ">" is Bad.
            t.kind = m_pos < m_end ? Token::String : Token::Bad;
            m_pos = std::min(m_pos + 1, m_end);
        } else if (c == '>') {
            t.kind = m_pos < m_end && m_d[m_pos] == '>' ? Token::DictClose : Token::Bad;
            if (t.kind == Token::DictClose)
                ++m_pos;
        } else if (c == '[' || c == ']') {
            t.kind = c == '[' ? Token::ArrayOpen : Token::ArrayClose;
        } else if (c == ')' || c == '{' || c == '}') {
            t.kind = Token::Bad;
        } else {
            // The first character is already taken, so a word has at least one character, and the
            // text of a name includes its slash.
            t.kind = c == '/' ? Token::Name : Token::Word;
            while (m_pos < m_end && !isWhite(m_d[m_pos]) && !isDelimiter(m_d[m_pos]))
                ++m_pos;
        }
        t.end = m_pos;
        return t;
    }

    // After the first number of "num gen R": the rest of a reference, or
    // nothing moved when the number is not the start of one.
    bool referenceRest(const Token &first, qint64 *gen, Token *last)
    {
        // A number can only be told from a reference by reading two tokens ahead. In "3 0 R" the R
        // settles it; in "[0 0 595 842]" the third token is 595, so the lexer goes back to just
        // after the first 0. On false, gen may have been overwritten all the same, so it is not to
        // be used then.
        qint64 num = 0;
        if (!number(first, &num))
            return false;
        const qsizetype back = m_pos;
        const Token g = next();
        if (number(g, gen)) {
            const Token r = next();
            if (is(r, "R")) {
                *last = r;
                return true;
            }
        }
        m_pos = back;
        return false;
    }

private:
    const char *m_d;
    qsizetype m_pos;
    qsizetype m_end;
};

// An object's number and generation as a part file gives them; the default, with number -1, stands
// for no reference.
struct Ref {
    qint64 num = -1;
    qint64 gen = 0;
    bool valid() const { return num >= 0; }
    // The generation fills the low 16 bits and the number the bits above: object 5 generation 0
    // has the key 327680. Numbers read by the lexer stay below 2^40, so the shift loses nothing.
    quint64 key() const { return quint64(num) << 16 | quint64(gen & 0xffff); }
};

// A dictionary's entries: each key with the extent of its value.
using Dict = QHash<QByteArray, std::pair<qsizetype, qsizetype>>;

// Moves the lexer past one value whose first token has been read already, leaving it right behind
// the value's last character. Arrays and dictionaries are followed by recursion.
bool skipValue(Lexer &lex, const Token &first, int depth = 0)
{
    // Bounds the recursion, so deeply nested input is refused instead of using up the stack.
    if (depth > 64)
        return false;
    Token last;
    qint64 gen = 0;
    switch (first.kind) {
    case Token::DictOpen:
        // Keys and values are skipped alike here; whether they pair up is checked only where
        // readDict reads a dictionary itself.
        for (Token t = lex.next(); t.kind != Token::DictClose; t = lex.next())
            if (t.kind == Token::End || t.kind == Token::Bad || !skipValue(lex, t, depth + 1))
                return false;
        return true;
    case Token::ArrayOpen:
        for (Token t = lex.next(); t.kind != Token::ArrayClose; t = lex.next())
            if (t.kind == Token::End || t.kind == Token::Bad || !skipValue(lex, t, depth + 1))
                return false;
        return true;
    case Token::Word:
        // The result does not matter: a plain word is complete as it is, and a reference has been
        // read to its R. Without this call, the "0" in "/Parent 3 0 R" would be taken for the next
        // key and readDict would fail.
        lex.referenceRest(first, &gen, &last);
        return true;
    case Token::Name:
    case Token::String:
        return true;
    // End, Bad and a closing bracket of the wrong kind, as in "[ >>", land here.
    default:
        return false;
    }
}

// Reads a dictionary whose "<<" the lexer has just passed.
bool readDict(Lexer &lex, Dict *dict)
{
    // Fails when a key is not a name or a value cannot be skipped. Reaching the end of the data
    // gives an End token, which is no name, so a dictionary without its ">>" fails too.
    for (;;) {
        const Token key = lex.next();
        if (key.kind == Token::DictClose)
            return true;
        if (key.kind != Token::Name)
            return false;
        const Token value = lex.next();
        if (!skipValue(lex, value))
            return false;
        // The key is stored without its slash. The extent starts at the value and ends right
        // behind it with no white space, which nameIs needs for its exact comparison. Of a
        // repeated key the last value stays.
        dict->insert(lex.text(key).mid(1), {value.begin, lex.pos()});
    }
}

// An object's place in its part's data. The end is 0 when the entry is read from the table and is
// filled in once the entries are sorted.
struct Entry {
    Ref ref;
    qsizetype begin = 0, end = 0; // "num gen obj" … "endobj"
};

// One part file: its objects in file order and its page tree.
struct PdfPart {
    // All offsets and extents in this struct point into these bytes, so they must not be changed
    // after reading.
    QByteArray data;
    qsizetype xrefAt = 0;
    std::vector<Entry> objects;
    // Holds positions in the vector above, so it is built after sorting, and the vector must keep
    // its order from then on.
    QHash<quint64, size_t> index; // Ref::key → objects
    Ref root, info, pages;
    std::vector<Ref> kids;
    // The extent of the page tree's ProcSet value; {0, 0} when there is none, which reads as empty
    // bytes.
    std::pair<qsizetype, qsizetype> procSet{0, 0};
};

// Returns false from every call, so that a check can report and leave with a single "return
// fail(...)". Without an output string the text is dropped.
class JoinError {
public:
    explicit JoinError(QString *out) : m_out(out) {}
    bool operator()(const QString &file, const char *what) const
    {
        if (m_out)
            *m_out = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file), QString::fromUtf8(what));
        return false;
    }

private:
    QString *m_out;
};

// Reads an extent that must be a reference and nothing else; the End test refuses anything behind
// the R. On failure a fresh Ref is returned, so that a half-read number cannot pass for a valid
// one.
Ref refIn(const PdfPart &part, std::pair<qsizetype, qsizetype> span)
{
    Lexer lex(part.data, span.first, span.second);
    Ref ref;
    Token last;
    const Token first = lex.next();
    if (lex.number(first, &ref.num) && lex.referenceRest(first, &ref.gen, &last) && lex.next().kind == Token::End)
        return ref;
    return Ref();
}

// The lexer placed after "num gen obj" of an object of the part.
bool openObject(const PdfPart &part, const Entry &e, Lexer *lex)
{
    *lex = Lexer(part.data, e.begin, e.end);
    // The header has to repeat the number and generation of the table entry. An offset that points
    // elsewhere is caught here, before anything is read from the wrong place.
    qint64 num = -1, gen = -1;
    const Token n = lex->next(), g = lex->next(), obj = lex->next();
    return lex->number(n, &num) && lex->number(g, &gen) && lex->is(obj, "obj") && num == e.ref.num &&
           gen == e.ref.gen;
}

// False when the reference is not in the table or its object is not a dictionary. The caller's
// dictionary may be partly filled then.
bool objectDict(const PdfPart &part, Ref ref, Dict *dict)
{
    const auto it = part.index.constFind(ref.key());
    if (it == part.index.cend())
        return false;
    // An empty lexer as a place holder, as there is no default constructor; openObject replaces
    // it.
    Lexer lex(part.data, 0, 0);
    return openObject(part, part.objects[*it], &lex) && lex.next().kind == Token::DictOpen && readDict(lex, dict);
}

bool nameIs(const PdfPart &part, const Dict &dict, const char *key, const char *name)
{
    const auto it = dict.constFind(key);
    if (it == dict.cend())
        return false;
    // Compared byte for byte with the slash included, so the caller passes "/Page", not "Page".
    // The full comparison also keeps "/Pages" apart from "/Page".
    return part.data.mid(it->first, it->second - it->first) == QByteArray(name);
}

// Reads a whole part file into memory and checks its structure from the end forwards: startxref,
// table, trailer, objects, catalog, page tree. Each step uses what the one before has established,
// so the order matters. On failure the part is left half filled.
bool readPart(const QString &file, PdfPart *part, const JoinError &fail)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return fail(file, "読み込めません");
    part->data = f.readAll();
    const QByteArray &d = part->data;
    if (!d.startsWith("%PDF-"))
        return fail(file, "PDF ファイルではありません");

    // The last cross-reference table, from "startxref" at the end.
    const qsizetype start = d.lastIndexOf("startxref");
    // The keyword has to stand in the last 1024 bytes with "%%EOF" behind it, so a file cut short
    // while being written is refused here.
    if (start < 0 || d.size() - start > 1024 || d.indexOf("%%EOF", start) < 0)
        return fail(file, "startxref がありません");
    // Starts behind the nine characters of "startxref".
    Lexer lex(d, start + 9, d.size());
    qint64 xref = 0;
    if (!lex.number(lex.next(), &xref) || xref <= 0 || xref >= start)
        return fail(file, "startxref の位置が不正です");
    part->xrefAt = qsizetype(xref);
    // Ends at startxref, so neither the table nor the trailer can be read past it.
    lex = Lexer(d, part->xrefAt, start);
    if (!lex.is(lex.next(), "xref"))
        return fail(file, "相互参照表がありません");
    // Each round reads one subsection, a line "first count" and its entries. If the trailer is
    // missing, the End token is no number and the loop leaves with an error.
    for (Token t = lex.next(); !lex.is(t, "trailer"); t = lex.next()) {
        qint64 first = 0, count = 0;
        // An entry takes 20 bytes, so a count above size / 18 cannot fit the file: 1800 bytes
        // allow 100 at most.
        if (!lex.number(t, &first) || !lex.number(lex.next(), &count) || count > d.size() / 18)
            return fail(file, "相互参照表が不正です");
        for (qint64 i = 0; i < count; ++i) {
            qint64 offset = 0, gen = 0;
            const Token o = lex.next(), g = lex.next(), use = lex.next();
            if (!lex.number(o, &offset) || !lex.number(g, &gen) || !(lex.is(use, "n") || lex.is(use, "f")))
                return fail(file, "相互参照表が不正です");
            // A free entry has no object. A reference to it finds no new number later, and
            // writeObject refuses it.
            if (lex.is(use, "f"))
                continue;
            // Object 0 is the head of the free list and cannot be in use; a used object must lie
            // before the table.
            if (first + i == 0 || offset <= 0 || offset >= xref)
                return fail(file, "相互参照表が不正です");
            part->objects.push_back({Ref{first + i, gen}, qsizetype(offset), 0});
        }
    }
    Dict trailer;
    if (lex.next().kind != Token::DictOpen || !readDict(lex, &trailer))
        return fail(file, "trailer が不正です");
    // Encryption, incremental updates and cross-reference streams are not
    // written by the engine: such a file is not one of its parts.
    if (trailer.contains("Encrypt") || trailer.contains("Prev") || trailer.contains("XRefStm"))
        return fail(file, "想定しない trailer です");
    // JoinPdfFiles takes the first object's offset for the end of the header, so there has to be
    // one.
    if (part->objects.empty())
        return fail(file, "オブジェクトがありません");

    // Each object runs to the next object's offset (the last one to the
    // table) and starts with its own "num gen obj".
    std::sort(part->objects.begin(), part->objects.end(),
              [](const Entry &a, const Entry &b) { return a.begin < b.begin; });
    for (size_t i = 0; i < part->objects.size(); ++i) {
        Entry &e = part->objects[i];
        // With offsets 15, 180 and 400 and the table at 900, the objects end at 180, 400 and 900.
        e.end = i + 1 < part->objects.size() ? part->objects[i + 1].begin : part->xrefAt;
        // Two entries with the same offset leave the first one empty; the second test catches an
        // object number listed twice.
        if (e.end <= e.begin || part->index.contains(e.ref.key()))
            return fail(file, "オブジェクトが重なっています");
        part->index.insert(e.ref.key(), i);
        Lexer obj(d, 0, 0);
        if (!openObject(*part, e, &obj))
            return fail(file, "オブジェクトの位置が不正です");
    }

    // A missing or malformed Root gives an invalid Ref, which the catalog check below turns into
    // an error. Info may be missing.
    part->root = trailer.contains("Root") ? refIn(*part, trailer.value("Root")) : Ref();
    if (trailer.contains("Info"))
        part->info = refIn(*part, trailer.value("Info"));
    Dict catalog;
    if (!part->root.valid() || !objectDict(*part, part->root, &catalog) || !nameIs(*part, catalog, "Type", "/Catalog") ||
        !catalog.contains("Pages"))
        return fail(file, "カタログが不正です");
    part->pages = refIn(*part, catalog.value("Pages"));
    Dict pages;
    if (!part->pages.valid() || !objectDict(*part, part->pages, &pages) || !nameIs(*part, pages, "Type", "/Pages") ||
        !pages.contains("Kids"))
        return fail(file, "ページツリーが不正です");
    // One flat list of pages with nothing for them to inherit: only then do
    // the pages keep their look under another tree.
    for (auto it = pages.cbegin(); it != pages.cend(); ++it)
        if (it.key() != "Type" && it.key() != "Kids" && it.key() != "Count" && it.key() != "ProcSet")
            return fail(file, "想定しないページツリーです");
    if (pages.contains("ProcSet"))
        part->procSet = pages.value("ProcSet");
    const auto kids = pages.value("Kids");
    // Kids must be an array written in place; a reference to one fails at the first token.
    Lexer k(d, kids.first, kids.second);
    if (k.next().kind != Token::ArrayOpen)
        return fail(file, "ページツリーが不正です");
    // Every kid must be a reference to a page object. A nested /Pages node fails the type test,
    // which keeps the tree flat, and a missing "]" fails at the number test.
    for (Token t = k.next(); t.kind != Token::ArrayClose; t = k.next()) {
        Ref kid;
        Token last;
        Dict page;
        if (!k.number(t, &kid.num) || !k.referenceRest(t, &kid.gen, &last) || !objectDict(*part, kid, &page) ||
            !nameIs(*part, page, "Type", "/Page"))
            return fail(file, "想定しないページツリーです");
        part->kids.push_back(kid);
    }
    // Stays -1 when Count is missing or no number, and so cannot equal the number of kids.
    qint64 count = -1;
    if (pages.contains("Count")) {
        const auto c = pages.value("Count");
        Lexer n(d, c.first, c.second);
        n.number(n.next(), &count);
    }
    if (part->kids.empty() || count != qint64(part->kids.size()))
        return fail(file, "ページ数が不正です");
    return true;
}

// Writes to the device, counting the bytes for the new table.
class Out {
public:
    // Positions count from 0 at the first byte written here, so for the offsets to be right the
    // joined file must begin with that byte.
    explicit Out(QIODevice &dev) : m_dev(dev) {}
    bool write(const char *data, qsizetype n)
    {
        // After a failed write nothing more goes to the device, and every later call returns
        // false. The position still advances, so it means something only while ok() is true.
        if (m_ok && n > 0)
            m_ok = m_dev.write(data, n) == n;
        m_pos += n;
        return m_ok;
    }
    bool write(const QByteArray &b) { return write(b.constData(), b.size()); }
    qint64 pos() const { return m_pos; }
    bool ok() const { return m_ok; }

private:
    QIODevice &m_dev;
    qint64 m_pos = 0;
    bool m_ok = true;
};

// The six-letter tags of embedded font subsets ("/ABCDEF+Face"): every part
// names its subsets from the same start, so the tags of the parts after the
// first are renamed apart from each other's.
class SubsetTags {
public:
    static bool isTag(const char *name, qsizetype length)
    {
        // The slash is at 0, the letters at 1 to 6 and the plus sign at 7, hence at least eight
        // characters.
        if (length < 8 || name[7] != '+')
            return false;
        for (int i = 1; i <= 6; ++i)
            if (name[i] < 'A' || name[i] > 'Z')
                return false;
        return true;
    }
    void startPart(bool keep)
    {
        // The renamings belong to one part and are dropped, while the used tags and the counter go
        // on through all parts. That keeps a new tag apart from every tag given out before.
        m_keep = keep;
        m_renamed.clear();
    }
    QByteArray tag(const QByteArray &old)
    {
        // The first part's tags stay as they are but are noted, so that no later part is given one
        // of them.
        if (m_keep) {
            m_used.insert(old);
            return old;
        }
        // A subset's tag can occur in several objects of a part; each place has to get the same
        // new tag.
        auto it = m_renamed.constFind(old);
        if (it != m_renamed.cend())
            return *it;
        QByteArray fresh;
        do {
            fresh = QByteArray(6, 'A');
            // The counter written in base 26 with A as 0, last letter lowest: 1 gives AAAAAB, 26
            // gives AAAABA. The loop around it passes over tags already in use.
            int n = m_next++;
            for (int i = 5; i >= 0 && n > 0; --i, n /= 26)
                fresh[i] = char('A' + n % 26);
        } while (m_used.contains(fresh));
        m_used.insert(fresh);
        m_renamed.insert(old, fresh);
        return fresh;
    }

private:
    bool m_keep = true;
    int m_next = 1;
    QSet<QByteArray> m_used;
    QHash<QByteArray, QByteArray> m_renamed;
};

// Copies one object under its new number, its references renumbered. Only
// the object's value is read token by token; a stream's data after the
// "stream" keyword is copied as it is.
bool writeObject(const PdfPart &part, const Entry &e, const QHash<quint64, qint64> &numbers, SubsetTags &tags,
                 Out &out, const QString &file, const JoinError &fail)
{
    Lexer lex(part.data, 0, 0);
    if (!openObject(part, e, &lex))
        return fail(file, "オブジェクトの位置が不正です");
    const QByteArray &d = part.data;
    // Every object gets generation 0, matching the references written below and the new table.
    QByteArray body = QByteArray::number(numbers.value(e.ref.key())) + " 0 obj";
    // How far the source has been taken over. Text between replaced tokens is copied verbatim from
    // here, so each replacement must first append what lies before it and then move this mark
    // behind it.
    qsizetype copied = lex.pos();
    for (;;) {
        const Token t = lex.next();
        if (t.kind == Token::End || t.kind == Token::Bad)
            return fail(file, "オブジェクトが不正です");
        if (lex.is(t, "endobj")) {
            // Only white space may follow up to the next object.
            for (qsizetype i = t.end; i < e.end; ++i)
                if (!isWhite(d[i]))
                    return fail(file, "オブジェクトが不正です");
            body.append(d.constData() + copied, t.end - copied).append('\n');
            return out.write(body);
        }
        if (lex.is(t, "stream")) {
            // Compressed data may hold any bytes, so the end is sought backwards from the next
            // object: white space is cut off, "endobj" must come last, and an "endstream" must lie
            // behind the keyword.
            qsizetype tail = e.end;
            while (tail > t.end && isWhite(d[tail - 1]))
                --tail;
            const qsizetype endstream = d.lastIndexOf("endstream", tail - 1);
            if (!QByteArrayView(d.constData() + t.begin, tail - t.begin).endsWith("endobj") || endstream < t.end)
                return fail(file, "ストリームが不正です");
            // The stream's dictionary goes out with its references renumbered, then everything
            // from "stream" to "endobj" unchanged. The data keeps its size, so its stated length
            // still holds.
            body.append(d.constData() + copied, t.begin - copied);
            return out.write(body) && out.write(d.constData() + t.begin, tail - t.begin) && out.write("\n", 1);
        }
        Token last;
        Ref ref;
        // Plain numbers fail the second test and stay as they are, to be copied with the next
        // stretch.
        if (lex.number(t, &ref.num) && lex.referenceRest(t, &ref.gen, &last)) {
            const auto it = numbers.constFind(ref.key());
            // The target is not in the table, or it is a later part's catalog or information,
            // which are marked -1.
            if (it == numbers.cend() || *it < 0)
                return fail(file, "想定しない参照があります");
            // With object 3 renumbered to 1, "/Parent 3 0 R" becomes "/Parent 1 0 R".
            body.append(d.constData() + copied, t.begin - copied).append(QByteArray::number(*it)).append(" 0 R");
            copied = last.end;
        } else if (t.kind == Token::Name && SubsetTags::isTag(d.constData() + t.begin, t.end - t.begin)) {
            // Copies up to and including the slash, then the six new letters; copying goes on at
            // the plus sign.
            body.append(d.constData() + copied, t.begin + 1 - copied)
                .append(tags.tag(QByteArray(d.constData() + t.begin + 1, 6)));
            copied = t.begin + 7;
        }
    }
}

} // namespace

int PdfPartCount(int pageCount, const ParallelPdfOptions &options)
{
    // Each part holds its own page buffers while it draws (some 20 MB in the
    // PDF engine): on a machine with many cores eight parts are enough.
    constexpr int kDefaultMostParts = 8;
    // A positive maxParts is taken as given, even above eight or the number of cores.
    const int cap = options.maxParts > 0 ? options.maxParts : std::min(kDefaultMostParts, QThread::idealThreadCount());
    // At least 1, as it is divided by below.
    const int least = std::max(1, options.minPagesPerPart);
    if (pageCount <= least)
        return 1;
    // The sum is made in 64 bits so that a huge page count cannot overflow. With 40 pages to a
    // part, 400 pages ask for 10 parts, which the cap may lower to 8 or fewer.
    return std::max(1, std::min(cap, int((qint64(pageCount) + least - 1) / least)));
}

bool JoinPdfFiles(const QStringList &files, QIODevice &device, QString *error)
{
    const JoinError fail(error);
    if (files.isEmpty())
        return fail(QString(), "部分ファイルがありません");
    Out out(device);
    SubsetTags tags;
    const qint64 pagesNumber = 1; // the new page tree; its object goes last
    // The next free object number. After the last part it is one above the highest number in use,
    // which is what the table's length and /Size need.
    qint64 next = 2;
    // Indexed by new object number. The slots for 0, the free entry, and 1, the page tree, are
    // there from the start.
    std::vector<qint64> offsets(2, 0);
    std::vector<qint64> kids;
    QByteArray procSet;
    qint64 root = -1, info = -1;
    for (qsizetype k = 0; k < files.size(); ++k) {
        const QString &file = files[k];
        // Lives for one round, so only one part file is held in memory at a time.
        PdfPart part;
        if (!readPart(file, &part, fail))
            return false;
        if (k == 0) {
            // Whatever stands before the first object, the PDF version line included, becomes the
            // header of the joined file.
            if (!out.write(part.data.constData(), part.objects.front().begin))
                return fail(file, "書き込めません");
            procSet = part.data.mid(part.procSet.first, part.procSet.second - part.procSet.first);
        }
        // New numbers in file order; the first part keeps its catalog and
        // information, the others' are left out (nothing may refer to them).
        QHash<quint64, qint64> numbers;
        // The map must be complete before any object is written, since references may point
        // forwards. Every part's page tree maps to 1, so each page's parent becomes the new tree.
        // If the first part has ten objects, its other nine get 2 to 10 and the next part starts
        // at 11.
        for (const Entry &e : part.objects) {
            const quint64 key = e.ref.key();
            if (key == part.pages.key())
                numbers.insert(key, pagesNumber);
            else if (k > 0 && (key == part.root.key() || (part.info.valid() && key == part.info.key())))
                numbers.insert(key, -1);
            else
                numbers.insert(key, next++);
        }
        if (k == 0) {
            root = numbers.value(part.root.key());
            info = part.info.valid() ? numbers.value(part.info.key(), -1) : -1;
        }
        for (const Ref &kid : part.kids)
            kids.push_back(numbers.value(kid.key()));
        tags.startPart(k == 0);
        offsets.resize(size_t(next), 0);
        for (const Entry &e : part.objects) {
            const qint64 n = numbers.value(e.ref.key());
            // The parts' own page trees are replaced by the one written at the end, and objects
            // marked -1 are dropped.
            if (n == pagesNumber || n < 0)
                continue;
            offsets[size_t(n)] = out.pos();
            // writeObject fails either on the structure, having set the error itself, or on a
            // write, which it does not report; ok() tells the two apart.
            if (!writeObject(part, e, numbers, tags, out, file, fail))
                return out.ok() ? false : fail(file, "書き込めません");
        }
    }

    // Written last because its list of pages is complete only after the last part.
    offsets[pagesNumber] = out.pos();
    QByteArray tree = QByteArray::number(pagesNumber) + " 0 obj\n<<\n/Type /Pages\n/Kids \n[\n";
    for (qint64 kid : kids)
        tree += QByteArray::number(kid) + " 0 R\n";
    tree += "]\n/Count " + QByteArray::number(qint64(kids.size())) + '\n';
    if (!procSet.isEmpty())
        tree += "/ProcSet " + procSet + '\n';
    tree += ">>\nendobj\n";
    // The result can go unchecked: a failure is remembered and makes the write of the table fail.
    out.write(tree);

    const qint64 xref = out.pos();
    QByteArray table = "xref\n0 " + QByteArray::number(next) + "\n0000000000 65535 f \n";
    table.reserve(table.size() + next * 20 + 128);
    // Each entry must be exactly 20 bytes, as readers find entry n by its position: ten digits,
    // five digits, the letter and a two-byte line end. Offset 4711 becomes "0000004711 00000 n".
    // Every number from 1 up belongs to an object written above, so no slot is left at 0.
    for (qint64 n = 1; n < next; ++n)
        table += QByteArray::number(offsets[size_t(n)]).rightJustified(10, '0') + " 00000 n \n";
    table += "trailer\n<<\n/Size " + QByteArray::number(next) + '\n';
    if (info > 0)
        table += "/Info " + QByteArray::number(info) + " 0 R\n";
    table += "/Root " + QByteArray::number(root) + " 0 R\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    if (!out.write(table))
        return fail(files.front(), "書き込めません");
    return true;
}

namespace {

// A part's printer: the job's set-up, its own file.
void setUpLike(QPrinter &part, const QPrinter &job, const QString &file)
{
    // Settings not copied here keep a new printer's defaults, so anything more that a job sets has
    // to be added here to reach the parts.
    part.setOutputFormat(QPrinter::PdfFormat);
    part.setPdfVersion(job.pdfVersion());
    part.setResolution(job.resolution());
    part.setFullPage(job.fullPage());
    part.setPageLayout(job.pageLayout());
    part.setDocName(job.docName());
    part.setCreator(job.creator());
    part.setColorMode(job.colorMode());
    part.setOutputFileName(file);
}

// The part files' private folder, removed with what it holds; the errno of
// the refusal is kept when the folder cannot be made.
class WorkFolder {
public:
    explicit WorkFolder(const QString &parent)
    {
        // mkdtemp writes the name it chose into the buffer it is given, so the pattern is a byte
        // array of its own and is read back afterwards.
        QByteArray pattern = QFile::encodeName(QDir(parent).filePath(WorkFolderName(QStringLiteral("pdf"))));
        if (::mkdtemp(pattern.data()))
            m_path = QFile::decodeName(pattern);
        else
            m_error = errno;
    }
    ~WorkFolder()
    {
        // An empty path means the folder was not made, and then nothing may be removed.
        if (!m_path.isEmpty())
            QDir(m_path).removeRecursively();
    }
    // A copy would remove the folder a second time, while the other object still uses it.
    WorkFolder(const WorkFolder &) = delete;
    WorkFolder &operator=(const WorkFolder &) = delete;

    int Error() const { return m_error; }
    QString filePath(const QString &name) const { return QDir(m_path).filePath(name); }

private:
    QString m_path;
    int m_error = 0;
};

// One part's work: its pages, from 1 and both ends included, and what draws them. Printer and
// drawer are made on the calling thread, then used and destroyed on the part's thread.
struct PartJob {
    int first = 0, last = 0;
    QString file;
    std::unique_ptr<QPrinter> printer;
    PdfPageDrawer draw;
};

// The state shared by the part threads. It leaves Running once at most, so the first failure or
// cancel decides the result, and the other threads stop before their next page.
enum : int { Running, Failing, Cancelling };

void drawPart(PartJob &part, std::atomic<int> &state, const std::function<bool()> &cancelled)
{
    {
        // The inner block ends the painter's life before the printer it draws on is destroyed
        // below.
        QPainter painter;
        bool ok = painter.begin(part.printer.get());
        for (int page = part.first; ok && page <= part.last && state.load() == Running; ++page) {
            if (cancelled && cancelled()) {
                int running = Running;
                // Takes effect only if no other thread has changed the state. The expected value
                // is a local because a failed exchange overwrites it.
                state.compare_exchange_strong(running, Cancelling);
                break;
            }
            // A printer begins with its first page open, so newPage() is called from the second
            // page on: a part of pages 41 to 80 calls it 39 times.
            ok = (page == part.first || part.printer->newPage()) && part.draw(painter, page);
        }
        // end() finishes the PDF file and stands first in the expression, so that it runs even
        // after a page has failed.
        if (painter.isActive())
            ok = painter.end() && ok;
        if (!ok) {
            int running = Running;
            state.compare_exchange_strong(running, Failing);
        }
    }
    // What the part made while drawing (fonts, caches, the PDF engine)
    // belongs to this thread's font cache: it goes here, not on the caller.
    part.draw = nullptr;
    part.printer.reset();
}

} // namespace

PdfJobResult PrintPdfInParts(const QPrinter &job, int pageCount, const PdfPartDrawerFactory &factory,
                             const ParallelPdfOptions &options, QString *error)
{
    const QString target = job.outputFileName();
    // The sentence, the file and the cause when there is one.
    auto failed = [error, &target](const QString &why) {
        if (error)
            *error = QStringLiteral("PDF ファイルを作成できませんでした。") +
                     (target.isEmpty() ? QString() : u'\n' + QDir::toNativeSeparators(target)) +
                     (why.isEmpty() ? QString() : u'\n' + why);
        return PdfJobResult::Failed;
    };
    if (job.outputFormat() != QPrinter::PdfFormat || target.isEmpty())
        return failed(QString());
    // A page count of 0 or less still draws page 1.
    const int pages = std::max(1, pageCount);
    const int parts = PdfPartCount(pages, options);
    const QString workDir = options.workDir.isEmpty() ? QDir::tempPath() : options.workDir;
    // Declared before the printers, so it is destroyed after them: on every return the part files
    // are closed before their folder is removed.
    WorkFolder work(workDir);
    if (work.Error() != 0)
        return failed(QStringLiteral("作業用のフォルダを %1 に作成できません。\n%2")
                          .arg(QDir::toNativeSeparators(workDir), OsErrorText(work.Error())));

    // A file that cannot be written is said before any page is drawn.
    CSafeFile out(target, FileAccess::UserDefault, WriteTarget::UserChosen);
    if (!out.open(QIODevice::WriteOnly))
        return failed(OsErrorText(out.Error()));

    // Sized once and not grown afterwards, since the threads hold references to its elements.
    std::vector<PartJob> list(static_cast<size_t>(parts));
    for (int i = 0; i < parts; ++i) {
        PartJob &part = list[size_t(i)];
        // Cuts the pages as evenly as whole numbers allow, with no gap or overlap: 100 pages in 3
        // parts give 1–33, 34–66 and 67–100. The products are made in 64 bits so that they cannot
        // overflow.
        part.first = 1 + int(qint64(i) * pages / parts);
        part.last = int(qint64(i + 1) * pages / parts);
        part.file = work.filePath(QStringLiteral("part%1.pdf").arg(i));
        part.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        setUpLike(*part.printer, job, part.file);
        part.draw = factory();
        // No thread has been started yet, so it is possible to return without waiting for one.
        if (!part.draw)
            return failed(QString());
    }
    std::atomic<int> state{Running};
    std::vector<std::unique_ptr<QThread>> threads;
    for (PartJob &part : list) {
        // The thread works on this function's own variables by reference, so the function must not
        // return before every thread has ended.
        threads.emplace_back(QThread::create([&part, &state, &options] { drawPart(part, state, options.cancelled); }));
        threads.back()->start();
    }
    // Blocks the calling thread until all parts have stopped, also after a failure or cancel.
    // After this the state and the part files no longer change.
    for (auto &t : threads)
        t->wait();
    threads.clear();
    // Returns without committing the output and leaves error as it was.
    if (state.load() == Cancelling)
        return PdfJobResult::Cancelled;
    QStringList files;
    for (const PartJob &part : list)
        files << part.file;
    // The PDF engine says nothing of a write it could not make: a part cut
    // at the file-size limit is told as such, not as a damaged part.
    const bool cut = std::any_of(files.cbegin(), files.cend(), ReachedFileSizeLimit);
    if (state.load() != Running)
        return failed(cut ? OsErrorText(EFBIG) : QString());

    QString why;
    if (!JoinPdfFiles(files, out, &why)) {
        // The most direct cause comes first: a write error on the target, then a part cut at the
        // size limit, then what the join found wrong. It is worked out before cancel() is called
        // on the file whose error it reads.
        const QString cause = out.Error() ? OsErrorText(out.Error()) : cut ? OsErrorText(EFBIG) : why;
        out.cancel();
        return failed(cause);
    }
    // Puts the finished file in place; until this succeeds, the job does not count as done.
    if (!out.commit())
        return failed(OsErrorText(out.Error()));
    return PdfJobResult::Done;
}
