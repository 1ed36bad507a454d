#include "platform/html/html_limits.h"
#include "platform/text/ascii.h"

#include <QHash>

#include <initializer_list>
#include <vector>

namespace tovik::html {
namespace {

using namespace Qt::StringLiterals;

bool isSpace(QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\f';
}

// The names as views with their lengths known when compiled (a `const char*` list measured each
// name again at every tag).
bool oneOf(const QString& name, std::initializer_list<QLatin1StringView> names) {
    for (const QLatin1StringView n : names)
        if (name == n) return true;
    return false;
}

bool htmlLimitsIsVoid(const QString& name) {
    return oneOf(name, {"area"_L1, "base"_L1, "basefont"_L1, "bgsound"_L1, "br"_L1, "col"_L1, "embed"_L1,
                        "frame"_L1, "hr"_L1, "img"_L1, "image"_L1, "input"_L1, "keygen"_L1, "link"_L1,
                        "meta"_L1, "param"_L1, "source"_L1, "track"_L1, "wbr"_L1});
}

// Elements whose content is text up to their own end tag.
bool htmlLimitsIsRawText(const QString& name) {
    return oneOf(name, {"script"_L1, "style"_L1, "textarea"_L1, "title"_L1, "xmp"_L1, "iframe"_L1,
                        "noembed"_L1, "noframes"_L1});
}

bool closesParagraph(const QString& name) {
    return oneOf(name,
                 {"address"_L1, "article"_L1, "aside"_L1, "blockquote"_L1, "center"_L1,   "details"_L1,
                  "dialog"_L1,  "dir"_L1,     "div"_L1,   "dl"_L1,         "fieldset"_L1, "figcaption"_L1,
                  "figure"_L1,  "footer"_L1,  "form"_L1,  "h1"_L1,         "h2"_L1,       "h3"_L1,
                  "h4"_L1,      "h5"_L1,      "h6"_L1,    "header"_L1,     "hgroup"_L1,   "main"_L1,
                  "menu"_L1,    "nav"_L1,     "ol"_L1,    "p"_L1,          "pre"_L1,      "section"_L1,
                  "summary"_L1, "table"_L1,   "ul"_L1,    "li"_L1,         "dd"_L1,       "dt"_L1});
}

// Whether a start tag `next` ends the open element `open` whose end tag was left out.
bool endsOmitted(const QString& open, const QString& next) {
    if (open == QLatin1String("p")) return closesParagraph(next);
    if (open == QLatin1String("li")) return next == QLatin1String("li");
    if (oneOf(open, {"dt"_L1, "dd"_L1})) return oneOf(next, {"dt"_L1, "dd"_L1});
    if (oneOf(open, {"td"_L1, "th"_L1}))
        return oneOf(next, {"td"_L1, "th"_L1, "tr"_L1, "tbody"_L1, "thead"_L1, "tfoot"_L1});
    if (open == QLatin1String("tr")) return oneOf(next, {"tr"_L1, "tbody"_L1, "thead"_L1, "tfoot"_L1});
    if (oneOf(open, {"thead"_L1, "tbody"_L1, "tfoot"_L1}))
        return oneOf(next, {"tbody"_L1, "thead"_L1, "tfoot"_L1});
    if (open == QLatin1String("option")) return oneOf(next, {"option"_L1, "optgroup"_L1});
    if (open == QLatin1String("optgroup")) return next == QLatin1String("optgroup");
    if (oneOf(open, {"rb"_L1, "rt"_L1, "rtc"_L1, "rp"_L1}))
        return oneOf(next, {"rb"_L1, "rt"_L1, "rtc"_L1, "rp"_L1});
    return false;
}

// A scan of the input that keeps an estimate of the open elements (bounded by the input, not by
// the caps) and writes out the input with the tags past the caps escaped.
class Bounder {
  public:
    explicit Bounder(const QString& html, MarkupCounts* counts)
        : _in(html), _n(html.size()), _counts(counts) {}

    QString run() {
        qsizetype i = 0;
        while (i < _n) {
            const qsizetype lt = _in.indexOf(u'<', i);
            if (lt < 0) break;
            if (lt >= kMaxMarkupChars) {
                escapeEveryTagFrom(lt);
                break;
            }
            if (_counts) ++_counts->tags;
            i = tagAt(lt);
        }
        if (!_changed) return _in;
        _out.append(QStringView(_in).sliced(_copied));
        return _out;
    }

  private:
    struct Open {
        QString name;
        bool escaped;
    };

    // Reads what starts at the "<" at `lt`; where reading goes on.
    qsizetype tagAt(qsizetype lt) {
        const qsizetype j = lt + 1;
        if (j >= _n) return _n;
        const QChar c = _in[j];
        if (c == u'!') {
            if (QStringView(_in).sliced(lt).startsWith(QLatin1String("<!--"))) {
                const qsizetype end = _in.indexOf(QLatin1String("-->"), lt + 4);
                return end < 0 ? _n : end + 3;
            }
            return pastGreaterThan(j);
        }
        if (c == u'?') return pastGreaterThan(j);
        if (c == u'/') {
            if (j + 1 >= _n || !text::isAsciiLetter(_in[j + 1])) return pastGreaterThan(j);
            qsizetype at = j + 1;
            const QString name = readName(at);
            endTag(lt, name);
            return pastGreaterThan(at);
        }
        if (!text::isAsciiLetter(c)) return j;  // a "<" of the text
        qsizetype at = j;
        const QString name = readName(at);
        bool selfClosing = false;
        const qsizetype end = pastAttributes(at, &selfClosing);
        return startTag(lt, name, selfClosing, end);
    }

    // A name already in ASCII lower case is the input's own text (no copy per tag: the names live
    // no longer than the scan, and the input outlives it).
    QString readName(qsizetype& at) const {
        const qsizetype from = at;
        bool lower = true;
        for (; at < _n && !isSpace(_in[at]) && _in[at] != u'/' && _in[at] != u'>'; ++at) {
            const char16_t u = _in[at].unicode();
            lower = lower && u < 0x80 && !(u >= 'A' && u <= 'Z');
        }
        const QStringView name = QStringView(_in).sliced(from, at - from);
        return lower ? QString::fromRawData(name.data(), name.size()) : name.toString().toLower();
    }

    qsizetype pastGreaterThan(qsizetype from) const {
        const qsizetype end = _in.indexOf(u'>', from);
        return end < 0 ? _n : end + 1;
    }

    // Past the ">" that ends a start tag: quoted attribute values may hold ">".
    qsizetype pastAttributes(qsizetype at, bool* selfClosing) const {
        bool afterEquals = false;
        while (at < _n) {
            const QChar c = _in[at];
            if (c == u'>') {
                *selfClosing = at > 0 && _in[at - 1] == u'/';
                return at + 1;
            }
            if (afterEquals && (c == u'"' || c == u'\'')) {
                const qsizetype close = _in.indexOf(c, at + 1);
                if (close < 0) return _n;
                at = close + 1;
                afterEquals = false;
                continue;
            }
            if (c == u'=') {
                afterEquals = true;
                if (_counts) ++_counts->equals;
            } else if (!isSpace(c))
                afterEquals = false;
            ++at;
        }
        return _n;
    }

    qsizetype startTag(qsizetype lt, const QString& name, bool selfClosing, qsizetype end) {
        if (htmlLimitsIsRawText(name)) {
            // Its content up to its own end tag is text; the end tag itself then opens nothing.
            const qsizetype close = _in.indexOf(QLatin1String("</") + name, end, Qt::CaseInsensitive);
            return close < 0 ? _n : close;
        }
        if (name == QLatin1String("plaintext")) return _n;  // the rest is text
        if (htmlLimitsIsVoid(name) || (selfClosing && _foreign > 0)) return end;
        while (!_open.empty() && endsOmitted(_open.back().name, name)) pop();
        const bool escaped = qsizetype(_open.size()) >= kMaxTagDepth;
        if (escaped) escapeAt(lt);
        _open.push_back({name, escaped});
        ++_count[name];
        if (name == QLatin1String("svg") || name == QLatin1String("math")) ++_foreign;
        return end;
    }

    void endTag(qsizetype lt, const QString& name) {
        // An end tag that closes nothing is dropped by the parser as well.
        if (_count.value(name) == 0) return;
        for (;;) {
            const Open top = pop();
            if (top.name == name) {
                if (top.escaped) escapeAt(lt);
                return;
            }
        }
    }

    Open pop() {
        Open top = std::move(_open.back());
        _open.pop_back();
        --_count[top.name];
        if (top.name == QLatin1String("svg") || top.name == QLatin1String("math")) --_foreign;
        return top;
    }

    void escapeAt(qsizetype lt) {
        _out.append(QStringView(_in).sliced(_copied, lt - _copied));
        _out.append(QLatin1String("&lt;"));
        _copied = lt + 1;
        _changed = true;
    }

    void escapeEveryTagFrom(qsizetype lt) {
        for (qsizetype at = lt; at >= 0; at = _in.indexOf(u'<', at + 1)) escapeAt(at);
    }

    const QString& _in;
    const qsizetype _n;
    MarkupCounts* const _counts;
    QString _out;
    qsizetype _copied = 0;
    bool _changed = false;
    std::vector<Open> _open;
    QHash<QString, int> _count;
    int _foreign = 0;
};

}  // namespace

QString boundedHtml(const QString& html, MarkupCounts* counts) {
    return Bounder(html, counts).run();
}

}  // namespace tovik::html
