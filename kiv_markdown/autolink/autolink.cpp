/*
 * Finds links in plain text and cuts the text into link pieces and plain pieces. The work has two
 * stages: the match functions look from a position and return the end of a candidate, or -1, and
 * the parse functions then check that candidate, trim it and build its URL. autolinkPieces joins
 * the two in one pass from left to right, and mayHoldLink is a cheap test to run before it.
 */
#include "kiv_markdown/autolink/autolink.h"
#include "platform/text/ascii.h"

namespace tovik::markdown {

namespace {

bool isLabelChar(QChar c) {
    return text::isAsciiAlnum(c) || c == u'-';
}
bool isScanChar(QChar c) {
    return text::isAsciiAlnum(c) || c == u'+' || c == u'-' || c == u'.' || c == u'_';
}
bool isSchemeChar(QChar c) {
    return text::isAsciiAlnum(c) || c == u'+' || c == u'.' || c == u'-';
}

// A bare URL runs up to white space or an opening angle bracket; trailing punctuation is still
// included here and is cut off later by parseBareAutolink.
bool isRunStop(QChar ch) {
    const char16_t c = ch.unicode();
    return c == u'<' || (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000 || c == 0xFEFF;
}

int urlRunEnd(QStringView t, int from) {
    int i = from;
    while (i < t.size() && !isRunStop(t[i])) ++i;
    return i;
}

bool matchesIgnoringCase(QStringView t, int pos, QStringView word) {
    return pos + word.size() <= t.size() && t.mid(pos, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

bool isWwwDot(QStringView t, int pos) {
    if (pos + 3 >= t.size()) return false;
    for (int k = 0; k < 3; ++k) {
        if (t[pos + k] != u'w' && t[pos + k] != u'W') return false;
    }
    return t[pos + 3] == u'.';
}

// Each label must have 1 to 63 characters and begin and end with a letter or digit. Characters in
// the middle are not looked at, because the caller has already limited them to letters, digits and
// hyphens.
bool isAngleDomain(QStringView d) {
    qsizetype start = 0;
    while (true) {
        const qsizetype dot = d.indexOf(u'.', start);
        const QStringView label = d.mid(start, dot < 0 ? -1 : dot - start);
        if (label.isEmpty() || label.size() > 63 || !text::isAsciiAlnum(label.front()) ||
            !text::isAsciiAlnum(label.back()))
            return false;
        if (dot < 0) return true;
        start = dot + 1;
    }
}

// Expects pos on the opening bracket and returns the index after the closing one. The scheme is a
// letter plus 1 to 31 further characters, so a one-letter scheme such as in <a:b> is refused.
// Spaces, control characters and a second opening bracket end the attempt.
int matchAngleScheme(QStringView t, int pos) {
    const int n = int(t.size());
    if (pos + 1 >= n || !text::isAsciiLetter(t[pos + 1])) return -1;
    int i = pos + 2, more = 0;
    while (i < n && isSchemeChar(t[i])) {
        if (++more > 31) return -1;
        ++i;
    }
    if (more < 1 || i >= n || t[i] != u':') return -1;
    for (++i; i < n; ++i) {
        if (t[i] == u'>') return i + 1;
        if (t[i].unicode() <= 0x20 || t[i] == u'<') return -1;
    }
    return -1;
}

int matchAngleEmail(QStringView t, int pos) {
    static const QString kLocal = QStringLiteral("!#$%&'*+-./=?^_{|}~`");
    const int n = int(t.size());
    int i = pos + 1;
    while (i < n && (text::isAsciiAlnum(t[i]) || kLocal.contains(t[i]))) ++i;
    if (i == pos + 1 || i >= n || t[i] != u'@') return -1;
    const int d = ++i;
    while (i < n && (isLabelChar(t[i]) || t[i] == u'.')) ++i;
    if (i >= n || t[i] != u'>' || !isAngleDomain(t.mid(d, i - d))) return -1;
    return i + 1;
}

int matchBareEmail(QStringView t, int pos) {
    const int n = int(t.size());
    int i = pos;
    while (i < n &&
           (text::isAsciiAlnum(t[i]) || t[i] == u'+' || t[i] == u'-' || t[i] == u'.' || t[i] == u'_'))
        ++i;
    if (i == pos || i >= n || t[i] != u'@' || i + 1 >= n || !text::isAsciiAlnum(t[i + 1])) return -1;
    const int d = i + 1;
    int j = d + 1;
    while (j < n && (text::isAsciiAlnum(t[j]) || t[j] == u'-' || t[j] == u'.' || t[j] == u'_')) ++j;
    for (int k = j - 2; k >= d + 1; --k) {
        if (t[k] == u'.' && isLabelChar(t[k + 1])) {
            int e = k + 1;
            while (e < j && isLabelChar(t[e])) ++e;
            return e;
        }
    }
    return -1;
}

// Needs pos inside the text. Any scheme followed by :// is accepted here, and parseBareAutolink
// later turns down those it does not know. Each prefix needs at least one character after it;
// otherwise the next form is tried, with the e-mail address last.
int matchBare(QStringView t, int pos) {
    const int n = int(t.size());
    if (text::isAsciiLetter(t[pos])) {
        int i = pos + 1;
        while (i < n && isSchemeChar(t[i])) ++i;
        if (i + 2 < n && t.mid(i, 3) == u"://") {
            const int e = urlRunEnd(t, i + 3);
            if (e > i + 3) return e;
        }
    }
    int s = -1;
    if (matchesIgnoringCase(t, pos, u"mailto:")) {
        s = pos + 7;
    } else if (matchesIgnoringCase(t, pos, u"xmpp:")) {
        s = pos + 5;
    }
    if (s >= 0) {
        const int e = urlRunEnd(t, s);
        if (e > s) return e;
    }
    if (isWwwDot(t, pos)) {
        const int e = urlRunEnd(t, pos + 4);
        if (e > pos + 4) return e;
    }
    return matchBareEmail(t, pos);
}

// Moves on by at least one character, so the caller's loop cannot stall. It stops right after an
// underscore because a link may begin there: in "foo_www.x.org" the scan resumes at index 4 and
// finds the link.
int skipWord(QStringView t, int pos) {
    int j = pos;
    while (j < t.size() && isScanChar(t[j])) {
        if (t[j] == u'_') return j + 1;
        ++j;
    }
    return j > pos ? j : pos + 1;
}

// "^([A-Za-z][A-Za-z0-9+.\-]*):", the scheme's length or -1.
int schemeLength(QStringView c, int maxRest = -1) {
    if (c.isEmpty() || !text::isAsciiLetter(c[0])) return -1;
    int i = 1;
    while (i < c.size() && isSchemeChar(c[i])) ++i;
    if (i >= c.size() || c[i] != u':') return -1;
    // A limit of 31 allows the same scheme lengths as matchAngleScheme, 2 to 32 characters; the
    // default of -1 sets no bound.
    if (maxRest >= 0 && (i - 1 < 1 || i - 1 > maxRest)) return -1;
    return i;
}

}  // namespace

bool isValidAutolinkDomain(QStringView text) {
    qsizetype end = text.size();
    for (qsizetype k = 0; k < text.size(); ++k) {
        if (text[k] == u'/' || text[k] == u'?' || text[k] == u'#') {
            end = k;
            break;
        }
    }
    // Only the part before the first slash, question mark or hash is checked as a host.
    const QStringView host = text.first(end);
    std::vector<QStringView> labels;
    qsizetype start = 0;
    while (true) {
        const qsizetype dot = host.indexOf(u'.', start);
        labels.push_back(host.mid(start, dot < 0 ? -1 : dot - start));
        if (dot < 0) break;
        start = dot + 1;
    }
    if (labels.size() < 2) return false;
    for (std::size_t k = 0; k < labels.size(); ++k) {
        const QStringView l = labels[k];
        if (l.isEmpty()) return false;
        for (QChar c : l) {
            if (!(text::isAsciiAlnum(c) || c == u'_' || c == u'-')) return false;
            // An underscore is refused in the last two labels only: "a_b.example.com" passes,
            // "a.b_c.com" does not.
            if (c == u'_' && k + 2 >= labels.size()) return false;
        }
    }
    return true;
}

// Trims the tail first and validates what is left, repeating until the last character may stay.
// The text and the trailing part together always give back the candidate.
std::optional<Autolink> parseBareAutolink(QStringView candidate) {
    QStringView c = candidate;
    qsizetype trailingStart = c.size();
    while (!c.isEmpty()) {
        const QChar last = c.back();
        if (QStringView(u"?!.,:*_~").contains(last)) {
            c.chop(1);
        } else if (last == u')' && c.count(u')') > c.count(u'(')) {
            c.chop(1);
        } else if (last == u';') {
            qsizetype k = c.size() - 2;
            while (k >= 0 && text::isAsciiAlnum(c[k])) --k;
            // A tail that looks like an entity, such as &amp;, is removed as a whole, but only
            // with at least one letter or digit between the ampersand and the semicolon. Any other
            // semicolon stays and ends the trimming.
            if (k >= 0 && k < c.size() - 2 && c[k] == u'&') {
                c.truncate(k);
            } else {
                break;
            }
        } else {
            break;
        }
    }
    trailingStart = c.size();
    if (c.isEmpty()) return std::nullopt;
    Autolink link;
    link.text = c.toString();
    link.trailing = candidate.mid(trailingStart).toString();
    if (const int s = schemeLength(c); s >= 0) {
        const QString scheme = c.first(s).toString().toLower();
        if (scheme != u"http" && scheme != u"https" && scheme != u"mailto" && scheme != u"xmpp")
            return std::nullopt;
        QString rest = c.mid(s + 1).toString();
        if (const qsizetype slashes = rest.indexOf(u"//"); slashes >= 0) rest.remove(slashes, 2);
        if (rest.isEmpty()) return std::nullopt;
        // With an at sign the domain is what follows the last one; otherwise http and https have
        // their host checked directly.
        if (const qsizetype at = rest.lastIndexOf(u'@'); at >= 0) {
            if (!isValidAutolinkDomain(QStringView(rest).mid(at + 1))) return std::nullopt;
        } else if ((scheme == u"http" || scheme == u"https") && !isValidAutolinkDomain(rest)) {
            return std::nullopt;
        }
        link.url = link.text;
        return link;
    }
    if (const qsizetype at = c.lastIndexOf(u'@'); at >= 0) {
        if (!isValidAutolinkDomain(c.mid(at + 1))) return std::nullopt;
        // An address or host written without a scheme gets one in the URL only; the visible text
        // stays as written.
        link.url = u"mailto:"_qs + link.text;
    } else {
        if (!isValidAutolinkDomain(c)) return std::nullopt;
        link.url = u"http://"_qs + link.text;
    }
    return link;
}

std::optional<Autolink> parseAngleAutolink(QStringView candidate) {
    if (candidate.size() <= 2 || !candidate.endsWith(u'>') || !candidate.startsWith(u'<'))
        return std::nullopt;
    const QStringView inner = candidate.mid(1, candidate.size() - 2);
    if (inner.isEmpty()) return std::nullopt;
    Autolink link;
    link.text = inner.toString();
    // What does not start with a scheme of acceptable length is taken to be an e-mail address.
    link.url = schemeLength(inner, 31) >= 0 ? link.text : u"mailto:"_qs + link.text;
    return link;
}

bool mayHoldLink(QStringView text) {
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u':' || c == u'<' || c == u'@') return true;
        if ((c == u'w' || c == u'W') && isWwwDot(text, i)) return true;
    }
    return false;
}

// The pieces are in order and cover the text without gaps. plainStart marks the first character
// not yet handed out, so plain text is emitted only when a link follows it or the text ends. Empty
// input gives no pieces, and text without links gives one.
std::vector<AutolinkPiece> autolinkPieces(QStringView t) {
    std::vector<AutolinkPiece> out;
    const int n = int(t.size());
    if (n == 0) return out;
    int pos = 0, plainStart = 0;
    bool found = false;
    while (pos < n) {
        const QChar c = t[pos];
        int end = -1;
        bool angle = false;
        if (c == u'<') {
            end = matchAngleScheme(t, pos);
            if (end < 0) end = matchAngleEmail(t, pos);
            if (end < 0) {
                // Steps over the bracket alone, so that a bare link directly after it can still be
                // found.
                ++pos;
                continue;
            }
            angle = true;
        } else {
            if (!isScanChar(c)) {
                ++pos;
                continue;
            }
            if (pos > 0) {
                const QChar b = t[pos - 1];
                if (text::isAsciiAlnum(b) || b == u'+' || b == u'-' || b == u'.' || b == u'/' || b == u'@') {
                    pos = skipWord(t, pos);
                    continue;
                }
            }
            end = matchBare(t, pos);
            if (end < 0) {
                pos = skipWord(t, pos);
                continue;
            }
        }
        const QStringView candidate = t.mid(pos, end - pos);
        auto link = angle ? parseAngleAutolink(candidate) : parseBareAutolink(candidate);
        if (!link) {
            // A refused candidate is skipped whole and stays part of the current plain run, as
            // plainStart does not move.
            pos = end;
            continue;
        }
        found = true;
        if (pos > plainStart) out.push_back({plainStart, pos, std::nullopt});
        const int linkEnd = end - int(link->trailing.size());
        out.push_back({pos, angle ? end : linkEnd, std::move(link)});
        pos = end;
        plainStart = angle ? end : linkEnd;
    }
    if (!found) return {{0, n, std::nullopt}};
    if (plainStart < n) out.push_back({plainStart, n, std::nullopt});
    return out;
}

}  // namespace tovik::markdown
