#include "features/answer/presentation/answer_html.h"

#include "platform/regex/regex.h"
#include "platform/text/shared_prefix.h"
#include "platform/text/trim.h"

#include <QSet>

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace tovik::answer {
namespace {

struct Token {
    qsizetype start = 0;
    qsizetype length = 0;
    bool tag = false;
    qsizetype end() const { return start + length; }
};

// The tokens of "<[^>]+>|[^<]+" from the start, up to the first place where that pattern would
// skip a character (a "<" that begins no complete tag): `gap` then tells that the rest is unread.
struct Tokens {
    std::vector<Token> list;
    bool gap = false;
};

Tokens tokenize(const QString& html, qsizetype from = 0) {
    Tokens t;
    const qsizetype n = html.size();
    const QChar* s = html.constData();
    qsizetype i = from;
    while (i < n) {
        if (s[i] == u'<') {
            qsizetype j = i + 1;
            while (j < n && s[j] != u'>') ++j;
            if (j >= n || j == i + 1) {
                t.gap = true;
                break;
            }
            t.list.push_back({i, j + 1 - i, true});
            i = j + 1;
        } else {
            qsizetype j = i;
            while (j < n && s[j] != u'<') ++j;
            t.list.push_back({i, j - i, false});
            i = j;
        }
    }
    return t;
}

bool isSeparator(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0xA0;
}

const QSet<QString>& voidElements() {
    static const QSet<QString> set{u"area"_qs,   u"base"_qs,  u"br"_qs,    u"col"_qs,  u"embed"_qs,
                                   u"hr"_qs,     u"img"_qs,   u"input"_qs, u"link"_qs, u"meta"_qs,
                                   u"source"_qs, u"track"_qs, u"wbr"_qs};
    return set;
}

const QSet<QString>& inlineElements() {
    static const QSet<QString> set{u"a"_qs,      u"b"_qs,   u"code"_qs, u"em"_qs,    u"i"_qs,
                                   u"mark"_qs,   u"ref"_qs, u"s"_qs,    u"small"_qs, u"span"_qs,
                                   u"strong"_qs, u"sub"_qs, u"sup"_qs,  u"u"_qs};
    return set;
}

// A tag token read once: the word scan asks each tag its name and kind several times, and a
// pre or table looks ahead through every tag after it for its close.
struct Tag {
    bool directive = false;    // empty, <!...> or <?...>: neither opens nor closes
    bool closing = false;      // </name>
    bool selfClosing = false;  // <name/>
    QString name;              // lower case; empty when there is none
};

Tag readTag(const QString& html, const Token& t) {
    Tag tag;
    const QStringView inner = QStringView(html).mid(t.start + 1, t.length - 2).trimmed();
    tag.directive = inner.isEmpty() || inner.startsWith(u'!') || inner.startsWith(u'?');
    if (tag.directive) return tag;
    tag.closing = inner.startsWith(u'/');
    tag.selfClosing = inner.endsWith(u'/');
    // The name: the first run of neither white space nor a slash.
    qsizetype i = 0;
    while (i < inner.size() && (inner[i] == u'/' || inner[i].isSpace())) ++i;
    qsizetype j = i;
    while (j < inner.size() && inner[j] != u'/' && !inner[j].isSpace()) ++j;
    tag.name = inner.sliced(i, j - i).toString().toLower();
    return tag;
}

// The tokens' tags, each read on first use: a scan that stops after a few words reads no more.
class Tags {
  public:
    Tags(const QString& html, const std::vector<Token>& tokens)
        : _html(html), _tokens(tokens), _tags(tokens.size()), _read(tokens.size(), false) {}
    const Tag& operator[](size_t k) {
        if (!_read[k]) {
            _read[k] = true;
            if (_tokens[k].tag) _tags[k] = readTag(_html, _tokens[k]);
        }
        return _tags[k];
    }

  private:
    const QString& _html;
    const std::vector<Token>& _tokens;
    std::vector<Tag> _tags;
    std::vector<bool> _read;
};

// The name a tag opens with, none for closing tags and directives.
const QString* openingTagName(const Token& t, const Tag& tag) {
    if (!t.tag || tag.directive || tag.closing || tag.name.isEmpty()) return nullptr;
    return &tag.name;
}

bool breaksWord(const Tag& tag) {
    return !tag.directive && !tag.name.isEmpty() && !inlineElements().contains(tag.name);
}

void trackHtmlTag(const Tag& tag, QList<QString>& stack) {
    if (tag.directive) return;
    if (tag.closing) {
        for (qsizetype k = stack.size() - 1; k >= 0; --k) {
            if (stack[k] == tag.name) {
                stack.remove(k);
                break;
            }
        }
        return;
    }
    if (tag.selfClosing) return;
    if (tag.name.isEmpty() || voidElements().contains(tag.name)) return;
    stack.append(tag.name);
}

std::optional<size_t> matchingClose(const std::vector<Token>& tokens, Tags& tags, size_t index,
                                    const QString& name) {
    int depth = 0;
    for (size_t k = index + 1; k < tokens.size(); ++k) {
        if (!tokens[k].tag) continue;
        const Tag& tag = tags[k];
        if (tag.directive) continue;
        if (tag.closing) {
            if (tag.name == name) {
                if (depth == 0) return k;
                --depth;
            }
        } else if (!tag.selfClosing && tag.name == name) {
            ++depth;
        }
    }
    return std::nullopt;
}

struct WordScan {
    QString html;
    int words = 0;
    bool complete = false;
};

// A point saved by an earlier scan is used only when this HTML begins with the same text up to
// it, it came from the same kind of scan, and it lies before the word limit.
bool canResume(const AnswerWordScanPoint* point, const QString& html, bool cutting,
               std::optional<int> maxWords) {
    if (!point || point->offset <= 0 || point->cutting != cutting || point->offset > html.size())
        return false;
    if (maxWords && point->words >= *maxWords) return false;
    return QStringView(html).left(point->offset) == QStringView(point->source).left(point->offset);
}

WordScan scanAnswerWords(const QString& html, bool partial, std::optional<int> maxWords,
                         AnswerWordScanPoint* point) {
    if (html.isEmpty()) return {QString(), 0, true};
    const bool cutting = maxWords.has_value();
    const bool resume = canResume(point, html, cutting, maxWords);
    if (point && !resume) *point = {};
    const Tokens tokens = tokenize(html, resume ? point->offset : 0);
    const auto& list = tokens.list;
    Tags tags(html, list);

    int words = resume ? point->words : 0;
    bool wordOpen = resume && point->wordOpen;
    bool stopped = false;
    QList<QString> stack = resume ? point->stack : QList<QString>();
    // What is consumed is always html's first units, so the safe cut is a length, not a copy.
    qsizetype safeLength = resume ? point->safeLength : 0;
    QList<QString> safeStack = resume ? point->safeStack : QList<QString>();
    qsizetype consumed = resume ? point->offset : 0;

    auto markSafe = [&](qsizetype at) {
        if (!cutting) return;
        safeLength = at;
        if (safeStack != stack) safeStack = stack;
    };
    auto closeWord = [&](qsizetype at) {
        wordOpen = false;
        ++words;
        markSafe(at);
    };
    // After a whole tag the scan can pick up again from here once more text arrives.
    auto save = [&](qsizetype at) {
        consumed = at;
        if (!point) return;
        point->offset = at;
        point->words = words;
        point->wordOpen = wordOpen;
        point->stack = stack;
        point->safeLength = safeLength;
        point->safeStack = safeStack;
    };
    auto reached = [&] { return cutting && words >= *maxWords; };
    auto tokensRemainAfter = [&](size_t i) { return i + 1 < list.size() || tokens.gap; };

    for (size_t i = 0; i < list.size() && !stopped; ++i) {
        const Token& t = list[i];
        if (t.tag) {
            const Tag& tag = tags[i];
            const QString* name = openingTagName(t, tag);
            const bool block = name && (*name == u"pre" || *name == u"table") && !tag.selfClosing;
            if (block) {
                if (wordOpen) {
                    closeWord(t.start);
                    if (reached()) {
                        stopped = true;
                        break;
                    }
                }
                const auto close = matchingClose(list, tags, i, *name);
                if (!close) {
                    stopped = true;
                    break;
                }
                ++words;
                markSafe(list[*close].end());
                i = *close;
                save(list[i].end());
                if (reached()) {
                    if (tokensRemainAfter(i))
                        stopped = true;
                    else
                        i = list.size();  // consumed everything
                    break;
                }
                continue;
            }
            if (wordOpen && breaksWord(tag)) {
                closeWord(t.start);
                trackHtmlTag(tag, stack);
                markSafe(t.end());
                save(t.end());
                if (reached()) {
                    if (tokensRemainAfter(i)) stopped = true;
                    break;
                }
            } else {
                trackHtmlTag(tag, stack);
                save(t.end());
            }
            continue;
        }
        const QChar* s = html.constData();
        for (qsizetype k = t.start; k < t.end(); ++k) {
            const QChar c = s[k];
            if (isSeparator(c)) {
                if (wordOpen) closeWord(k);
                if (reached()) {
                    qsizetype m = k + 1;
                    while (m < t.end() && isSeparator(s[m])) ++m;
                    markSafe(m);
                    stopped = true;
                    break;
                }
                markSafe(k + 1);
            } else {
                if (!wordOpen && reached()) {
                    stopped = true;
                    break;
                }
                wordOpen = true;
            }
        }
    }
    if (!stopped && wordOpen) {
        if (partial)
            stopped = true;
        else
            closeWord(list.empty() ? consumed : list.back().end());
    }
    const bool reachedEnd =
        !tokens.gap && (list.empty() ? consumed == html.size() : list.back().end() == html.size());
    if (point) {
        point->source = html;
        point->cutting = cutting;
    }
    if (!stopped && reachedEnd) return {html, words, true};
    QString cut = html.left(safeLength);
    for (qsizetype k = safeStack.size() - 1; k >= 0; --k) cut += u"</"_qs + safeStack[k] + u'>';
    return {cut, words, false};
}

// Whether `s` may hold `needle` (lower-case ASCII letters) in any case: exact for ASCII, and any
// non-ASCII character counts as a match, so it finds at least what a case-folding search finds
// while staying one cheap pass over a long answer.
bool mayContainNoCase(QStringView s, const char* needle) {
    const qsizetype m = qsizetype(std::strlen(needle));
    const qsizetype n = s.size();
    const QChar* d = s.data();
    for (qsizetype i = 0; i + m <= n; ++i) {
        qsizetype k = 0;
        for (; k < m; ++k) {
            const char16_t c = d[i + k].unicode();
            if (c >= 0x80) continue;
            if (char16_t(c | 0x20) != char16_t(needle[k])) break;
        }
        if (k == m) return true;
    }
    return false;
}

// JS \s: Unicode white space and U+FEFF.
bool isJsSpace(QChar c) {
    return c.isSpace() || c.unicode() == 0xFEFF;
}

const Regex& xmlDeclaration() {
    static const Regex r(u"<\\?xml[^>]*\\?\?>"_qs, u"gi"_qs);
    return r;
}

}  // namespace

int answerCompleteWordCount(const QString& html, bool streaming, AnswerWordScanPoint* resume) {
    return scanAnswerWords(html, streaming, std::nullopt, resume).words;
}

QString answerWordPrefix(const QString& html, int words, AnswerWordScanPoint* resume) {
    if (words < 1 || html.isEmpty()) return QString();
    WordScan scan = scanAnswerWords(html, true, words, resume);
    return scan.complete ? html : scan.html;
}

bool answerTextContinues(const QString& html, const QString& previousText) {
    if (previousText.isEmpty()) return true;
    const Tokens tokens = tokenize(html);
    const qsizetype n = previousText.size();
    qsizetype pos = 0;
    bool lastSeparator = true;
    // Returns 1 for true, 0 for false, -1 to go on.
    auto separator = [&]() -> int {
        if (pos == 0 || lastSeparator) return -1;
        if (pos >= n) return 1;
        if (previousText.at(pos) != u' ') return 0;
        ++pos;
        lastSeparator = true;
        return -1;
    };
    for (const Token& t : tokens.list) {
        if (t.tag) {
            if (int r = separator(); r >= 0) return r == 1;
            continue;
        }
        for (qsizetype k = t.start; k < t.end(); ++k) {
            const QChar c = html.at(k);
            if (isSeparator(c)) {
                if (int r = separator(); r >= 0) return r == 1;
            } else {
                if (pos >= n || previousText.at(pos) != c) return false;
                ++pos;
                lastSeparator = false;
            }
        }
    }
    return pos >= n;
}

namespace {

// The characters of the text a reader sees in `html`, in order, each told whether white space or a
// tag stood between it and the one before: tags and white space runs count as one space, an
// unclosed tag at the end is not text yet.
template <class Visit>
void visitPlainText(const QString& html, Visit&& visit) {
    QString s = html;
    const qsizetype lastClose = s.lastIndexOf(u'>');
    const qsizetype open = s.indexOf(u'<', lastClose + 1);
    if (open >= 0) s.truncate(open);
    if (s.contains(u"<?")) s = xmlDeclaration().replace(s, u" "_qs);
    bool pendingSpace = false, any = false;
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s.at(i);
        if (c == u'<') {
            const qsizetype close = s.indexOf(u'>', i + 1);
            if (close > i + 1) {
                pendingSpace = true;
                i = close;
                continue;
            }
        }
        if (isJsSpace(c)) {
            pendingSpace = true;
            continue;
        }
        visit(c, pendingSpace && any);
        pendingSpace = false;
        any = true;
    }
}

}  // namespace

QString answerPlainText(const QString& html) {
    QString out;
    out.reserve(html.size());
    visitPlainText(html, [&](QChar c, bool spaceBefore) {
        if (spaceBefore) out.append(u' ');
        out.append(c);
    });
    return out;
}

namespace {

QString withoutPageChrome(const QString& declarations) {
    static const Regex chrome(
        u"(?:^|;)\\s*(?:background(?:-color)?|color|font-size|font-family|line-height|letter-spacing|"
        u"text-align|padding(?:-(?:top|right|bottom|left))?|margin(?:-(?:top|right|bottom|left))?|"
        u"(?:max-|min-)?(?:width|height)|border(?:-[a-z]+)*|box-shadow)\\s*:\\s*[^;]*"_qs,
        u"gi"_qs);
    static const Regex doubled(u"(?:;\\s*){2,}"_qs, u"g"_qs);
    static const Regex edges(u"^[;\\s]+|[;\\s]+$"_qs, u"g"_qs);
    QString s = chrome.replace(declarations, QString());
    s = doubled.replace(s, u";"_qs);
    s = edges.replace(s, QString());
    return text::trim(s);
}

}  // namespace

namespace {

// Whether `s` holds nothing answerVisibleHtml would take out.
bool plainOfPageMarkup(QStringView s) {
    return !s.contains(u"<?") && !mayContainNoCase(s, "style") && !mayContainNoCase(s, "color");
}

}  // namespace

QString answerVisibleHtml(const QString& html) {
    // A streamed answer asks again with the same text and a few words more: when the text seen
    // last held nothing to take out, only what was appended (and the few characters before it
    // that a word could start in) is looked at. Per thread: the function is called from several.
    // The text seen last may also differ at its end only (a word prefix closes its open tags):
    // then what the two share needs no second look either.
    thread_local QString lastPlain;
    if (!lastPlain.isEmpty()) {
        const qsizetype common = text::sharedPrefixLength(lastPlain, html);
        if (plainOfPageMarkup(QStringView(html).sliced(std::max<qsizetype>(0, common - 4)))) {
            lastPlain = html;
            return html;
        }
    }
    static const Regex processing(u"<\\?[^>]*\\?>"_qs, u"g"_qs);
    static const Regex styleBlock(u"<\\s*style\\b[^>]*>.*?<\\s*/\\s*style\\s*>"_qs, u"gis"_qs);
    static const Regex styleAttr(u"\\bstyle\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')"_qs, u"gi"_qs);
    static const Regex colorAttr(u"\\scolor\\s*=\\s*(?:\"[^\"]*\"|'[^']*')"_qs, u"gi"_qs);
    QString s = html;
    const bool directives = s.contains(u"<?");
    if (directives) {
        s = xmlDeclaration().replace(s, QString());
        s = processing.replace(s, QString());
    }
    if (mayContainNoCase(s, "style")) {
        s = styleBlock.replace(s, QString());
        s = styleAttr.replace(s, [](const RegexMatch& m) {
            const QString value = m.hasCaptured(1) ? m.captured(1) : m.captured(2);
            const QString kept = withoutPageChrome(value);
            return kept.isEmpty() ? QString() : u"style=\""_qs + kept + u'"';
        });
    }
    if (mayContainNoCase(s, "color")) s = colorAttr.replace(s, QString());
    lastPlain = !directives && s.size() == html.size() && plainOfPageMarkup(html) ? html : QString();
    return s;
}

bool answerIsPicture(const QString& html) {
    static const Regex image(u"<\\s*img\\b"_qs, u"i"_qs);
    static const Regex structure(u"<\\s*(?:h[1-6]|ul|ol|table)\\b"_qs, u"i"_qs);
    return image.test(html, 0) && !structure.test(html, 0) && answerPlainText(html).size() < 80;
}

QString answerReadLabel(const QString& html) {
    // Counted as the plain text is walked, without building it: taken once a long answer ends,
    // in the same turn as the rest of its final render.
    qsizetype words = 0;
    visitPlainText(answerVisibleHtml(html), [&](QChar, bool spaceBefore) {
        if (spaceBefore || words == 0) ++words;
    });
    if (words == 0) return QString();
    const qsizetype minutes = std::clamp<qsizetype>((words + 179) / 180, 1, 99);
    return QString::number(minutes) + u" min read"_qs;
}

}  // namespace tovik::answer
