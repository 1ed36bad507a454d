#include "platform/html/html_limits.h"
#include "platform/text/ascii.h"

#include <QHash>

#include <initializer_list>
#include <vector>

namespace tovik::html {
namespace {

bool isSpace(QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\f';
}

bool oneOf(const QString& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name == QLatin1String(n)) return true;
    return false;
}

bool htmlLimitsIsVoid(const QString& name) {
    return oneOf(name, {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "img",
                        "image", "input", "keygen", "link", "meta", "param", "source", "track", "wbr"});
}

// Elements whose content is text up to their own end tag.
bool htmlLimitsIsRawText(const QString& name) {
    return oneOf(name, {"script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes"});
}

bool closesParagraph(const QString& name) {
    return oneOf(
        name,
        {"address", "article",  "aside",      "blockquote", "center", "details", "dialog", "dir", "div",
         "dl",      "fieldset", "figcaption", "figure",     "footer", "form",    "h1",     "h2",  "h3",
         "h4",      "h5",       "h6",         "header",     "hgroup", "main",    "menu",   "nav", "ol",
         "p",       "pre",      "section",    "summary",    "table",  "ul",      "li",     "dd",  "dt"});
}

// Whether a start tag `next` ends the open element `open` whose end tag was left out.
bool endsOmitted(const QString& open, const QString& next) {
    if (open == QLatin1String("p")) return closesParagraph(next);
    if (open == QLatin1String("li")) return next == QLatin1String("li");
    if (oneOf(open, {"dt", "dd"})) return oneOf(next, {"dt", "dd"});
    if (oneOf(open, {"td", "th"})) return oneOf(next, {"td", "th", "tr", "tbody", "thead", "tfoot"});
    if (open == QLatin1String("tr")) return oneOf(next, {"tr", "tbody", "thead", "tfoot"});
    if (oneOf(open, {"thead", "tbody", "tfoot"})) return oneOf(next, {"tbody", "thead", "tfoot"});
    if (open == QLatin1String("option")) return oneOf(next, {"option", "optgroup"});
    if (open == QLatin1String("optgroup")) return next == QLatin1String("optgroup");
    if (oneOf(open, {"rb", "rt", "rtc", "rp"})) return oneOf(next, {"rb", "rt", "rtc", "rp"});
    return false;
}

// A scan of the input that keeps an estimate of the open elements (bounded by the input, not by
// the caps) and writes out the input with the tags past the caps escaped.
class Bounder {
  public:
    explicit Bounder(const QString& html) : _in(html), _n(html.size()) {}

    QString run() {
        qsizetype i = 0;
        while (i < _n) {
            const qsizetype lt = _in.indexOf(u'<', i);
            if (lt < 0) break;
            if (lt >= kMaxMarkupChars) {
                escapeEveryTagFrom(lt);
                break;
            }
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

    QString readName(qsizetype& at) const {
        const qsizetype from = at;
        while (at < _n && !isSpace(_in[at]) && _in[at] != u'/' && _in[at] != u'>') ++at;
        return QStringView(_in).sliced(from, at - from).toString().toLower();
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
            if (c == u'=')
                afterEquals = true;
            else if (!isSpace(c))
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
    QString _out;
    qsizetype _copied = 0;
    bool _changed = false;
    std::vector<Open> _open;
    QHash<QString, int> _count;
    int _foreign = 0;
};

}  // namespace

QString boundedHtml(const QString& html) {
    return Bounder(html).run();
}

}  // namespace tovik::html
