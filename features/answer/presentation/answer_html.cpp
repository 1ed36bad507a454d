#include "features/answer/presentation/answer_html.h"

#include "platform/regex/regex.h"
#include "platform/text/trim.h"

#include <QSet>

#include <cmath>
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

Tokens tokenize(const QString& html) {
    Tokens t;
    const qsizetype n = html.size();
    const QChar* s = html.constData();
    qsizetype i = 0;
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

QString innerOf(const QString& html, const Token& t) {
    return html.mid(t.start + 1, t.length - 2).trimmed();
}

QString htmlTagName(QString inner) {
    inner.replace(u'/', u' ');
    inner = inner.trimmed();
    if (inner.isEmpty()) return inner;
    qsizetype cut = 0;
    while (cut < inner.size() && !inner.at(cut).isSpace()) ++cut;
    return inner.left(cut).toLower();
}

bool isDirective(const QString& inner) {
    return inner.isEmpty() || inner.startsWith(u'!') || inner.startsWith(u'?');
}

std::optional<QString> openingTagName(const QString& html, const Token& t) {
    if (!t.tag) return std::nullopt;
    const QString inner = innerOf(html, t);
    if (isDirective(inner) || inner.startsWith(u'/')) return std::nullopt;
    QString name = htmlTagName(inner);
    if (name.isEmpty()) return std::nullopt;
    return name;
}

bool breaksWord(const QString& html, const Token& t) {
    QString inner = innerOf(html, t);
    if (isDirective(inner)) return false;
    if (inner.startsWith(u'/')) inner.remove(0, 1);
    const QString name = htmlTagName(inner);
    return !name.isEmpty() && !inlineElements().contains(name);
}

void trackHtmlTag(const QString& html, const Token& t, QList<QString>& stack) {
    const QString inner = innerOf(html, t);
    if (isDirective(inner)) return;
    if (inner.startsWith(u'/')) {
        const QString name = htmlTagName(inner);
        for (qsizetype k = stack.size() - 1; k >= 0; --k) {
            if (stack[k] == name) {
                stack.remove(k);
                break;
            }
        }
        return;
    }
    if (inner.endsWith(u'/')) return;
    const QString name = htmlTagName(inner);
    if (name.isEmpty() || voidElements().contains(name)) return;
    stack.append(name);
}

std::optional<size_t> matchingClose(const QString& html, const std::vector<Token>& tokens, size_t index,
                                    const QString& name) {
    int depth = 0;
    for (size_t k = index + 1; k < tokens.size(); ++k) {
        if (!tokens[k].tag) continue;
        const QString inner = innerOf(html, tokens[k]);
        if (isDirective(inner)) continue;
        if (inner.startsWith(u'/')) {
            if (htmlTagName(inner) == name) {
                if (depth == 0) return k;
                --depth;
            }
        } else if (!inner.endsWith(u'/') && htmlTagName(inner) == name) {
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

WordScan scanAnswerWords(const QString& html, bool partial, std::optional<int> maxWords) {
    if (html.isEmpty()) return {QString(), 0, true};
    const Tokens tokens = tokenize(html);
    const auto& list = tokens.list;

    int words = 0;
    bool wordOpen = false;
    bool stopped = false;
    QString out;
    QList<QString> stack;
    qsizetype safeLength = 0;  // the safe cut is out's first safeLength units (no copy per word)
    QList<QString> safeStack;
    const bool cutting = maxWords.has_value();
    if (cutting) out.reserve(html.size());

    auto markSafe = [&] {
        if (!cutting) return;
        safeLength = out.size();
        if (safeStack != stack) safeStack = stack;
    };
    auto closeWord = [&] {
        wordOpen = false;
        ++words;
        markSafe();
    };
    auto reached = [&] { return cutting && words >= *maxWords; };
    auto tokensRemainAfter = [&](size_t i) { return i + 1 < list.size() || tokens.gap; };
    auto append = [&](qsizetype from, qsizetype length) {
        if (cutting) out.append(QStringView(html).mid(from, length));
    };

    for (size_t i = 0; i < list.size() && !stopped; ++i) {
        const Token& t = list[i];
        if (t.tag) {
            const auto name = openingTagName(html, t);
            const bool block =
                name && (*name == u"pre" || *name == u"table") && !innerOf(html, t).endsWith(u'/');
            if (block) {
                if (wordOpen) {
                    closeWord();
                    if (reached()) {
                        stopped = true;
                        break;
                    }
                }
                const auto close = matchingClose(html, list, i, *name);
                if (!close) {
                    stopped = true;
                    break;
                }
                append(t.start, list[*close].end() - t.start);
                ++words;
                markSafe();
                i = *close;
                if (reached()) {
                    if (tokensRemainAfter(i))
                        stopped = true;
                    else
                        i = list.size();  // consumed everything
                    break;
                }
                continue;
            }
            if (wordOpen && breaksWord(html, t)) {
                closeWord();
                append(t.start, t.length);
                trackHtmlTag(html, t, stack);
                markSafe();
                if (reached()) {
                    if (tokensRemainAfter(i)) stopped = true;
                    break;
                }
            } else {
                append(t.start, t.length);
                trackHtmlTag(html, t, stack);
            }
            continue;
        }
        const QChar* s = html.constData();
        for (qsizetype k = t.start; k < t.end(); ++k) {
            const QChar c = s[k];
            if (isSeparator(c)) {
                if (wordOpen) closeWord();
                if (cutting) out.append(c);
                if (reached()) {
                    qsizetype m = k + 1;
                    while (m < t.end() && isSeparator(s[m])) ++m;
                    append(k + 1, m - k - 1);
                    markSafe();
                    stopped = true;
                    break;
                }
                markSafe();
            } else {
                if (!wordOpen && reached()) {
                    stopped = true;
                    break;
                }
                wordOpen = true;
                if (cutting) out.append(c);
            }
        }
    }
    if (!stopped && wordOpen) {
        if (partial)
            stopped = true;
        else
            closeWord();
    }
    const bool reachedEnd = !tokens.gap && (list.empty() || list.back().end() == html.size());
    if (!stopped && reachedEnd) return {html, words, true};
    QString cut = out.left(safeLength);
    for (qsizetype k = safeStack.size() - 1; k >= 0; --k) cut += u"</"_qs + safeStack[k] + u'>';
    return {cut, words, false};
}

// JS \s: Unicode white space and U+FEFF.
bool isJsSpace(QChar c) {
    return c.isSpace() || c.unicode() == 0xFEFF;
}

const Regex& xmlDeclaration() {
    static const Regex r(u"<\\?xml[^>]*\\??>"_qs, u"gi"_qs);
    return r;
}

}  // namespace

int answerCompleteWordCount(const QString& html, bool streaming) {
    return scanAnswerWords(html, streaming, std::nullopt).words;
}

QString answerWordPrefix(const QString& html, int words) {
    if (words < 1 || html.isEmpty()) return QString();
    WordScan scan = scanAnswerWords(html, true, words);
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

QString answerPlainText(const QString& html) {
    QString s = html;
    const qsizetype lastClose = s.lastIndexOf(u'>');
    const qsizetype open = s.indexOf(u'<', lastClose + 1);
    if (open >= 0) s.truncate(open);
    if (s.contains(u"<?", Qt::CaseInsensitive)) s = xmlDeclaration().replace(s, u" "_qs);
    // Tags to a space and white space runs to one space, in one pass.
    QString out;
    out.reserve(s.size());
    bool pendingSpace = false;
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
        if (pendingSpace && !out.isEmpty()) out.append(u' ');
        pendingSpace = false;
        out.append(c);
    }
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

QString answerVisibleHtml(const QString& html) {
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
    if (s.contains(u"style", Qt::CaseInsensitive)) {
        s = styleBlock.replace(s, QString());
        s = styleAttr.replace(s, [](const RegexMatch& m) {
            const QString value = m.hasCaptured(1) ? m.captured(1) : m.captured(2);
            const QString kept = withoutPageChrome(value);
            return kept.isEmpty() ? QString() : u"style=\""_qs + kept + u'"';
        });
    }
    if (s.contains(u"color", Qt::CaseInsensitive)) s = colorAttr.replace(s, QString());
    return s;
}

bool answerIsPicture(const QString& html) {
    static const Regex image(u"<\\s*img\\b"_qs, u"i"_qs);
    static const Regex structure(u"<\\s*(?:h[1-6]|ul|ol|table)\\b"_qs, u"i"_qs);
    return image.test(html, 0) && !structure.test(html, 0) && answerPlainText(html).size() < 80;
}

QString answerReadLabel(const QString& html) {
    const QString plain = answerPlainText(answerVisibleHtml(html));
    qsizetype words = 0;
    bool inWord = false;
    for (QChar c : plain) {
        const bool space = isJsSpace(c);
        if (!space && !inWord) ++words;
        inWord = !space;
    }
    if (words == 0) return QString();
    const qsizetype minutes = std::clamp<qsizetype>((words + 179) / 180, 1, 99);
    return QString::number(minutes) + u" min read"_qs;
}

}  // namespace tovik::answer
