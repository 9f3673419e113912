// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dao/JetSql.h"

#include <QDate>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include "platform/dao/DaoTypes.h"

namespace {

// One lexical piece of a statement. tokenize() makes these, TranslateJetStatement() inspects and
// cuts the list, and render() writes it back as SQLite text.
struct Token {
    enum Kind { Space, Word, Number, SingleQuoted, DoubleQuoted, Bracketed, Hash, Punct };
    Kind kind;
    // For quoted, bracketed and hash tokens this is the inner text without its delimiters, which
    // render() puts back; a doubled quote is already reduced to one. Other kinds keep their source
    // characters.
    QString text;
};

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c.unicode() > 0x7f;
}

// Spaces are kept as tokens so that render() can reproduce the layout. Each branch leaves j past
// what it used, and j starts at i + 1, so the loop moves forward on any input. An unclosed quote
// or bracket runs to the end of the text.
QList<Token> tokenize(const QString &s)
{
    QList<Token> out;
    int i = 0;
    const int n = s.size();
    while (i < n) {
        const QChar c = s[i];
        int j = i + 1;
        if (c.isSpace()) {
            while (j < n && s[j].isSpace())
                ++j;
            out.append({Token::Space, s.mid(i, j - i)});
        } else if (c == u'\'' || c == u'"') {
            // Quoted literal; the quote doubled inside stands for itself.
            QString text;
            while (j < n) {
                // 'it''s' yields it's: at the first of the two quotes the text gains one and j
                // skips both. A quote standing alone ends the literal.
                if (s[j] == c) {
                    if (j + 1 < n && s[j + 1] == c) {
                        text += c;
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                text += s[j++];
            }
            out.append({c == u'\'' ? Token::SingleQuoted : Token::DoubleQuoted, text});
        } else if (c == u'[') {
            while (j < n && s[j] != u']')
                ++j;
            out.append({Token::Bracketed, s.mid(i + 1, j - i - 1)});
            if (j < n)
                ++j;
        } else if (c == u'#') {
            while (j < n && s[j] != u'#')
                ++j;
            // A # without a partner is no date. It goes out as punctuation and scanning resumes
            // right behind it, so the rest of the statement is still split normally.
            if (j < n) {
                out.append({Token::Hash, s.mid(i + 1, j - i - 1)});
                ++j;
            } else {
                out.append({Token::Punct, QStringLiteral("#")});
                j = i + 1;
            }
        } else if (c.isDigit()) {
            while (j < n && (s[j].isDigit() || s[j] == u'.'))
                ++j;
            out.append({Token::Number, s.mid(i, j - i)});
        } else if (isWordChar(c)) {
            while (j < n && isWordChar(s[j]))
                ++j;
            out.append({Token::Word, s.mid(i, j - i)});
        } else {
            if ((c == u'<' || c == u'>' || c == u'!') && j < n && (s[j] == u'=' || s[j] == u'>'))
                ++j;
            out.append({Token::Punct, s.mid(i, j - i)});
        }
        i = j;
    }
    return out;
}

// Doubles the quotes inside, so O'Neil becomes 'O''Neil'. Double-quoted literals come through here
// as well, because SQLite reads that form as an identifier first.
QString quoteLiteral(const QString &text)
{
    QString t = text;
    t.replace(u'\'', QStringLiteral("''"));
    return u'\'' + t + u'\'';
}

// #m/d/yyyy#, #yyyy/m/d#, #yyyy-mm-dd# with an optional time.
QString jetDateLiteral(const QString &text)
{
    // The two patterns exclude each other by their first field: one or two digits here, four in
    // the next. 3/5/2024 gives month 3 and day 5, hence '2024-03-05T00:00:00'; the groups of an
    // absent time are empty and convert to 0.
    static const QRegularExpression us(QStringLiteral(R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    static const QRegularExpression iso(QStringLiteral(R"(^\s*(\d{4})[-/](\d{1,2})[-/](\d{1,2})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    int y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0;
    auto m1 = us.match(text);
    auto m2 = iso.match(text);
    if (m1.hasMatch()) {
        m = m1.captured(1).toInt();
        d = m1.captured(2).toInt();
        y = m1.captured(3).toInt();
        hh = m1.captured(4).toInt();
        mm = m1.captured(5).toInt();
        ss = m1.captured(6).toInt();
    } else if (m2.hasMatch()) {
        y = m2.captured(1).toInt();
        m = m2.captured(2).toInt();
        d = m2.captured(3).toInt();
        hh = m2.captured(4).toInt();
        mm = m2.captured(5).toInt();
        ss = m2.captured(6).toInt();
    } else {
        return QString();
    }
    // 2/30/2024 matches the pattern but is no day of the calendar. The null result tells render()
    // to put the text back between its # signs.
    if (!QDate::isValid(y, m, d))
        return QString();
    return quoteLiteral(QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d", y, m, d, hh, mm, ss));
}

QString likePattern(const QString &text)
{
    QString out;
    for (QChar c : text) {
        if (c == u'*')
            out += u'%';
        else if (c == u'?')
            out += u'_';
        else
            out += c;
    }
    return out;
}

bool isWord(const Token &t, const char *word)
{
    return t.kind == Token::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

QString render(const QList<Token> &tokens)
{
    QString out;
    // The last token that was not a space. The continue in the Space case skips the update at the
    // end of the loop, so LIKE is still seen across blanks.
    const Token *prevSignificant = nullptr;
    for (int i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        switch (t.kind) {
        case Token::Space:
            out += t.text;
            continue;
        case Token::SingleQuoted:
        case Token::DoubleQuoted:
            if (prevSignificant && isWord(*prevSignificant, "like"))
                out += quoteLiteral(likePattern(t.text));
            else
                out += quoteLiteral(t.text);
            break;
        case Token::Bracketed:
            out += u'[' + t.text + u']';
            break;
        case Token::Hash: {
            const QString lit = jetDateLiteral(t.text);
            out += lit.isEmpty() ? u'#' + t.text + u'#' : lit;
            break;
        }
        case Token::Word:
            // Jet's True is -1 while SQLite's own TRUE is 1, so the words are replaced by numbers.
            // Bracketed names are another token kind, so a field written as [True] is left alone.
            if (isWord(t, "true"))
                out += QStringLiteral("-1");
            else if (isWord(t, "false"))
                out += QStringLiteral("0");
            else if (isWord(t, "mod"))
                out += QStringLiteral("%");
            else
                out += t.text;
            break;
        case Token::Punct:
            out += t.text == QStringLiteral("&") ? QStringLiteral("||") : t.text;
            break;
        default:
            out += t.text;
        }
        prevSignificant = &t;
    }
    return out;
}

// Gives the grammar checks a list whose positions do not depend on blanks. They differ from the
// positions in the full list, so rawIndexOf() must convert them before tokens are cut.
QList<Token> significant(const QList<Token> &tokens)
{
    QList<Token> out;
    for (const Token &t : tokens)
        if (t.kind != Token::Space)
            out.append(t);
    return out;
}

bool isIdentifier(const Token &t)
{
    return t.kind == Token::Word || t.kind == Token::Bracketed || t.kind == Token::DoubleQuoted;
}

// Index in `tokens` of the n-th significant token.
int rawIndexOf(const QList<Token> &tokens, int n)
{
    // Starts at -1 so that n = 0 finds the first token. For DELETE * FROM t, n = 1 gives 2, the
    // place of the star behind the space. An n past the end gives the size of the list.
    int seen = -1;
    for (int i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == Token::Space)
            continue;
        if (++seen == n)
            return i;
    }
    return tokens.size();
}

// Joins the tokens without spaces up to a semicolon: text ( 20 ) becomes text(20). Extra words
// stick to the type, so long not null becomes longnotnull, which ParseJetType() does not know, and
// the statement is not taken as a column change.
QString typeText(const QList<Token> &sig, int from)
{
    QString s;
    for (int i = from; i < sig.size(); ++i) {
        if (sig[i].kind == Token::Punct && sig[i].text == QStringLiteral(";"))
            break;
        s += sig[i].text;
    }
    return s;
}

} // namespace

// Writes type and size only when the name is in the table, so a failed attempt leaves those values
// of the caller as they were. The counter flag is cleared as soon as the pattern matches.
bool ParseJetType(const QString &text, int16_t *type, int32_t *size, bool *counter)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*([A-Za-z]+)\s*(?:\(\s*(\d+)\s*\))?\s*$)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    const QString name = m.captured(1).toLower();
    // -1 marks a missing length. Only text types use the length, and only above 0: varchar(40)
    // gives 40, text and text(0) give 255, and long(10) keeps 4.
    const int n = m.captured(2).isEmpty() ? -1 : m.captured(2).toInt();
    *counter = false;
    struct Entry {
        const char *name;
        int16_t type;
        int32_t size;
    };
    static const Entry table[] = {
        {"text", dbText, 255},     {"char", dbText, 255},       {"varchar", dbText, 255},
        {"long", dbLong, 4},       {"int", dbLong, 4},          {"integer", dbLong, 4},
        {"short", dbInteger, 2},   {"smallint", dbInteger, 2},  {"byte", dbByte, 1},
        {"tinyint", dbByte, 1},    {"bit", dbBoolean, 1},       {"yesno", dbBoolean, 1},
        {"logical", dbBoolean, 1}, {"double", dbDouble, 8},     {"float", dbDouble, 8},
        {"real", dbSingle, 4},     {"single", dbSingle, 4},     {"currency", dbCurrency, 8},
        {"money", dbCurrency, 8},  {"datetime", dbDate, 8},     {"date", dbDate, 8},
        {"memo", dbMemo, 0},       {"longtext", dbMemo, 0},     {"longbinary", dbLongBinary, 0},
        {"oleobject", dbLongBinary, 0}, {"image", dbLongBinary, 0}, {"counter", dbLong, 4},
        {"autoincrement", dbLong, 4},
    };
    for (const Entry &e : table) {
        if (name == QLatin1String(e.name)) {
            *type = e.type;
            *size = (e.type == dbText && n > 0) ? n : e.size;
            *counter = name == QLatin1String("counter") || name == QLatin1String("autoincrement");
            return true;
        }
    }
    return false;
}

QString TranslateJetExpression(const QString &jet)
{
    return render(tokenize(jet));
}

// Tries the table statements first, on the significant tokens; those return with their fields
// filled and sql left empty. What is not recognised falls through to the token rewriting and
// render(), with kind still Plain unless an INTO is found.
JetStatement TranslateJetStatement(const QString &jet)
{
    JetStatement st;
    QList<Token> tokens = tokenize(jet);
    const QList<Token> sig = significant(tokens);

    if (sig.size() >= 6 && isWord(sig[0], "alter") && isWord(sig[1], "table") && isIdentifier(sig[2])) {
        if (isWord(sig[3], "alter") && isWord(sig[4], "column") && isIdentifier(sig[5])) {
            bool counter = false;
            if (ParseJetType(typeText(sig, 6), &st.type, &st.size, &counter)) {
                st.kind = JetStatement::AlterColumn;
                st.table = sig[2].text;
                st.column = sig[5].text;
                return st;
            }
        }
        if (isWord(sig[3], "add")) {
            // COLUMN is optional: in ADD COLUMN x long the name is at 5, in ADD x long at 4.
            int at = isWord(sig[4], "column") ? 5 : 4;
            if (at < sig.size() && isIdentifier(sig[at]) &&
                ParseJetType(typeText(sig, at + 1), &st.type, &st.size, &st.counter)) {
                st.kind = JetStatement::AddColumn;
                st.table = sig[2].text;
                st.column = sig[at].text;
                return st;
            }
        }
    }
    if (sig.size() >= 3 && isWord(sig[0], "drop") && isWord(sig[1], "table") && isIdentifier(sig[2])) {
        st.kind = JetStatement::DropTable;
        st.table = sig[2].text;
        return st;
    }
    if (sig.size() >= 4 && isWord(sig[0], "create") && isWord(sig[1], "table") && isIdentifier(sig[2]) &&
        sig[3].kind == Token::Punct && sig[3].text == QStringLiteral("(")) {
        // The body is cut from the original text, untranslated. Taking the last closing
        // parenthesis keeps the inner ones: CREATE TABLE t (a text(20), b long) yields a text(20),
        // b long. Without a closing one the text goes on as a plain statement.
        const int open = jet.indexOf(u'(');
        const int close = jet.lastIndexOf(u')');
        if (open >= 0 && close > open) {
            st.kind = JetStatement::CreateTable;
            st.table = sig[2].text;
            st.body = jet.mid(open + 1, close - open - 1);
            return st;
        }
    }
    // DELETE * FROM / DELETE t.* FROM: SQLite takes no column list.
    if (sig.size() >= 2 && isWord(sig[0], "delete")) {
        int k = 1;
        while (k < sig.size() && !isWord(sig[k], "from"))
            ++k;
        // k > 1 means that something stands between DELETE and FROM. In DELETE t.* FROM t the
        // tokens t, . and * go, and the space after DELETE stays to separate the words.
        if (k < sig.size() && k > 1) {
            const int from = rawIndexOf(tokens, 1);
            const int to = rawIndexOf(tokens, k);
            tokens.erase(tokens.begin() + from, tokens.begin() + to);
            tokens.insert(from, Token{Token::Space, QStringLiteral("")});
        }
    }
    // SELECT … INTO t FROM …: the table is made from the query.
    if (sig.size() >= 4 && isWord(sig[0], "select")) {
        int depth = 0;
        // The bound keeps sig[k + 1] valid. depth skips subqueries, and the search ends at the
        // first FROM outside parentheses.
        for (int k = 1; k + 1 < sig.size(); ++k) {
            if (sig[k].kind == Token::Punct && sig[k].text == QStringLiteral("("))
                ++depth;
            else if (sig[k].kind == Token::Punct && sig[k].text == QStringLiteral(")"))
                --depth;
            else if (depth == 0 && isWord(sig[k], "from"))
                break;
            else if (depth == 0 && isWord(sig[k], "into") && isIdentifier(sig[k + 1])) {
                st.kind = JetStatement::SelectInto;
                st.table = sig[k + 1].text;
                // Removes INTO, the name and what lies between: SELECT a INTO t FROM b becomes
                // SELECT a FROM b, with the spaces on both sides left in.
                const int from = rawIndexOf(tokens, k);
                const int to = rawIndexOf(tokens, k + 1);
                tokens.erase(tokens.begin() + from, tokens.begin() + to + 1);
                break;
            }
        }
    }
    st.sql = render(tokens);
    return st;
}
