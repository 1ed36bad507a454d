/*
 * Links keywords in an answer's HTML by editing its text nodes instead of the raw markup, so tags
 * and attributes are not matched. link moves the work to a worker thread and awaits it; linkNow
 * builds one pattern from the keywords, collects the eligible text nodes, then replaces each with
 * a run of plain text and links. The tree is serialised back to HTML at the end.
 */
#include "features/answer/data/answer_keyword_linker.h"

#include "platform/html/html_document.h"
#include "platform/regex/regex.h"

#include <QCoroFuture>
#include <QHash>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace tovik::answer {

using html::HtmlDocument;
using html::NodeId;
using html::NodeKind;

namespace {

// Keywords are data, so characters with a meaning in a pattern get a backslash: "c++" becomes
// "c\+\+" and matches literally.
QString escapeForRegex(const QString& text) {
    static const QString special = QStringLiteral("\\^$.*+?()[]{}|/-");
    QString out;
    for (QChar c : text) {
        if (special.contains(c)) out += u'\\';
        out += c;
    }
    return out;
}

}  // namespace

QString encodeUriComponent(const QString& text) {
    static const QByteArray keep = "-_.!~*'()";
    QString out;
    const QByteArray utf8 = text.toUtf8();
    for (char ch : utf8) {
        // Plain char may be signed, which would make bytes from 0x80 up negative in the
        // comparisons and the hex output. As unsigned bytes, é (C3 A9 in UTF-8) becomes %C3%A9.
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            keep.contains(char(c)))
            out += QChar(c);
        else
            out += QStringLiteral("%%1").arg(c, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

// The parameters are taken by value because references could dangle once the coroutine suspends
// and the caller moves on.
QCoro::Task<QString> AnswerKeywordLinker::link(QString html, QList<KeywordPair> pairs) {
    if (html.isEmpty() || pairs.isEmpty()) co_return QString(html);
    // Copies go in and the result comes out: the worker shares nothing with the caller.
    // Named first: g++ 12 may destroy temporaries of a co_await expression twice.
    QFuture<QString> work = QtConcurrent::run([html, pairs] { return linkNow(html, pairs); });
    QString linked = co_await work;
    co_return linked;
}

QString AnswerKeywordLinker::linkNow(const QString& htmlText, const QList<KeywordPair>& pairs) {
    if (htmlText.isEmpty() || pairs.isEmpty()) return htmlText;
    QList<KeywordPair> sorted = pairs;
    // Longest first, because alternation takes the first alternative that fits: with "car" and
    // "car insurance", the longer phrase must be tried first or only "car" would be linked.
    std::stable_sort(sorted.begin(), sorted.end(), [](const KeywordPair& a, const KeywordPair& b) {
        return a.keyword.size() > b.keyword.size();
    });
    QHash<QString, QString> table;
    // Keys are lower case because the pattern ignores case. If a keyword occurs twice, the later
    // pair replaces the earlier one.
    for (const KeywordPair& p : sorted) table.insert(p.keyword.toLower(), p.url);
    for (auto it = table.begin(); it != table.end();) {
        if (it.key().isEmpty() || it.value().isEmpty())
            it = table.erase(it);
        else
            ++it;
    }
    QStringList alternatives;
    for (const KeywordPair& p : sorted)
        if (!p.keyword.isEmpty()) alternatives.append(escapeForRegex(p.keyword));
    if (alternatives.isEmpty()) return htmlText;
    // The word boundaries keep "car" from matching inside "cart".
    const Regex pattern(QStringLiteral("\\b(") + alternatives.join(u'|') + QStringLiteral(")\\b"),
                        QStringLiteral("gi"));
    if (!pattern.isValid()) return htmlText;

    HtmlDocument doc = HtmlDocument::parseFragment(htmlText);
    // Text nodes to link, collected first so the walk never sees the nodes it adds.
    QList<NodeId> texts;
    std::vector<NodeId> stack(doc.children(doc.root()).rbegin(), doc.children(doc.root()).rend());
    while (!stack.empty()) {
        const NodeId n = stack.back();
        stack.pop_back();
        if (doc.kind(n) == NodeKind::Text) {
            // Text directly under the root stays unlinked: in "car <p>car</p>" only the second one
            // qualifies.
            if (doc.parent(n) != doc.root()) texts.append(n);
            continue;
        }
        // Skipping an anchor skips its whole subtree, so no link ends up nested in another.
        if (doc.kind(n) != NodeKind::Element || doc.name(n) == QLatin1String("a")) continue;
        const auto& ch = doc.children(n);
        stack.insert(stack.end(), ch.rbegin(), ch.rend());
    }
    for (NodeId t : texts) {
        const QString value = doc.text(t);
        const std::vector<RegexMatch> matches = pattern.matchAll(value);
        if (matches.empty()) continue;
        QList<NodeId> replacement;
        // Marks the end of the text already emitted. For "a car x" with the keyword "car", the
        // pieces are "a ", the link and " x".
        qsizetype at = 0;
        for (const RegexMatch& m : matches) {
            if (m.length() == 0) continue;
            if (m.index() > at) replacement.append(doc.createText(value.mid(at, m.index() - at)));
            const QString word = m.text();
            QString url = table.value(word.toLower());
            // The placeholder takes the word as the answer spells it, percent-encoded: "Car wash"
            // goes in as Car%20wash.
            url.replace(QLatin1String("__KEYWORD__"), encodeUriComponent(word));
            const NodeId a = doc.createElement(
                QStringLiteral("a"),
                {{QStringLiteral("href"), url}, {QStringLiteral("target"), QStringLiteral("_blank")}});
            doc.appendChild(a, doc.createText(word));
            replacement.append(a);
            at = m.end();
        }
        if (at < value.size()) replacement.append(doc.createText(value.mid(at)));
        doc.replaceWith(t, replacement);
    }
    return doc.innerHtml(doc.root());
}

}  // namespace tovik::answer
