/*
 * Gathers the link and footnote definitions of a text into tables keyed by normalised label, and
 * answers lookups against them. Collecting cuts the text into lines and walks them in order,
 * stepping over fences, formulas and comments, and stores what the line recognisers further down
 * accept. The finished tables are constant and shared between copies. A recording copy also notes
 * each label asked for, in the same key form that the comparison of two sets reports, so the two
 * can be matched. The recognisers return labels and bodies as views, so the lines must outlive
 * those results; the block parser calls them too.
 */
#include "kiv_markdown/plusparse/definitions.h"

#include "kiv_markdown/plusparse/limits.h"
#include "kiv_markdown/plusparse/scanner.h"

namespace tovik::markdown {

struct MarkdownDefinitions::Data {
    QHash<QString, MdLinkDefinition> links;
    QStringList linkOrder;
    QHash<QString, int> footnotes;
    // A label's footnote number is its index here plus one.
    QStringList footnoteOrder;
};

namespace {

// One shared empty instance: a default-constructed object points at it, so it allocates nothing
// and the members can dereference _d without a null test.
const std::shared_ptr<const MarkdownDefinitions::Data>& emptyData() {
    static const auto d = std::make_shared<const MarkdownDefinitions::Data>();
    return d;
}

// The normalised label to look a definition up by. Most labels are short words already in their
// normal form (no space, no capital): those are the label's own units, without a string made for
// them, so the key must not outlive the label.
QString labelKey(QStringView label) {
    for (QChar c : label) {
        if (c.unicode() < 0x21 || c.unicode() > 0x7E || (c >= u'A' && c <= u'Z'))
            return normalizeLabel(label);
    }
    // fromRawData copies nothing, so this key is fit for a lookup but not for storing.
    return label.isEmpty() ? normalizeLabel(label) : QString::fromRawData(label.data(), label.size());
}

// Tests every "]" and not just the first, since "[a] [b]: /x" has its colon only after the second.
// A "]" that ends the text has nothing after it and ends the search.
bool hasLabelColon(QStringView text) {
    for (qsizetype i = indexOfUnit(text, u']'); i >= 0 && i + 1 < text.size();
         i = indexOfUnit(text, u']', i + 1)) {
        if (text[i + 1] == u':') return true;
    }
    return false;
}

QString normalizedLines(QStringView text) {
    QString s = text.toString();
    // The pair goes first: replacing a lone "\r" before it would turn "\r\n" into two line ends
    // and add a blank line, which changes where definitions may start.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(u'\r', u'\n');
    return s;
}

}  // namespace

MarkdownDefinitions::MarkdownDefinitions() : _d(emptyData()) {}

bool MarkdownDefinitions::mayHold(QStringView text) {
    return hasLabelColon(text);
}

MarkdownDefinitions MarkdownDefinitions::collect(QStringView text) {
    // A definition needs "]:" somewhere, so a text without it is done before any line is split.
    if (!hasLabelColon(text)) return MarkdownDefinitions();
    std::vector<QStringView> lines;
    if (splitLinesWithoutReturns(text, lines)) return collectLines(lines);
    // The split lines are views into s, so s has to stay alive until collectLines returns.
    const QString s = normalizedLines(text);
    return collectLines(splitLines(s));
}

MarkdownDefinitions MarkdownDefinitions::collectLines(const std::vector<QStringView>& lines) {
    // A first pass that allocates nothing: with no line that could open a definition, the shared
    // empty set is returned.
    bool any = false;
    for (QStringView l : lines) {
        if (startsAfterIndent(l)) {
            any = true;
            break;
        }
    }
    if (!any) return MarkdownDefinitions();
    auto d = std::make_shared<Data>();
    const int n = int(lines.size());
    // Whether a definition may start on the current line. True at the top, after a blank line,
    // after another definition and after a comment with nothing behind it; text, a fence or a
    // formula clears it, so a "[a]: /x" directly below a paragraph line stays part of that
    // paragraph.
    bool mayStart = true;
    int i = 0;
    while (i < n) {
        const QStringView line = lines[i];
        qsizetype a = 0;
        while (a < line.size() && (line[a] == u' ' || line[a] == u'\t')) ++a;
        if (a == line.size()) {
            mayStart = true;
            ++i;
            continue;
        }
        const QStringView at = line.mid(a);
        if (at[0] == u'`' || at[0] == u'~') {
            if (auto fence = fenceOpen(at)) {
                // What looks like a definition inside the fence is code. An unclosed fence takes
                // all the remaining lines.
                ++i;
                while (i < n && !closesFence(trimmed(lines[i]), *fence)) ++i;
                if (i < n) ++i;
                mayStart = false;
                continue;
            }
        }
        if (startsWithText(at, u"\\[")) {
            QStringView rest = at;
            while (startsWithText(rest, u"\\[")) rest = rest.mid(2);
            ++i;
            // A formula closed on its opening line takes that line only; otherwise it runs through
            // the line with "\]", or to the end of the text.
            if (indexOfNeedle(rest, 0, u"\\]") < 0) {
                while (i < n && indexOfNeedle(lines[i], 0, u"\\]") < 0) ++i;
                if (i < n) ++i;
            }
            mayStart = false;
            continue;
        }
        if (startsWithText(at, u"<!--")) {
            const CommentEnd end = htmlCommentEnd(lines, i);
            i = end.next;
            // Text behind the "-->" counts as a paragraph line, so no definition may follow it
            // directly.
            mayStart = isBlank(end.rest);
            continue;
        }
        if (mayStart && at[0] == u'[' && a <= 3) {
            // Footnotes are tried first; linkDefinitionAt refuses labels that start with "^", so
            // "[^1]: x" cannot end up as a link.
            if (auto f = footnoteDefinitionAt(lines, i)) {
                // The first definition of a label wins and numbers follow that order: labels b, a,
                // b give b = 1 and a = 2, and the second b is skipped together with its body.
                if (!d->footnotes.contains(labelKey(f->label))) {
                    // The stored key is made by normalizeLabel because labelKey may return a
                    // string that only borrows the line's units.
                    const QString key = normalizeLabel(f->label);
                    d->footnotes.insert(key, int(d->footnoteOrder.size()) + 1);
                    d->footnoteOrder.append(key);
                }
                // Moves on by at least one line, so the loop ends whatever next holds.
                i = std::max(f->next, i + 1);
                continue;
            }
            if (auto l = linkDefinitionAt(line)) {
                if (!d->links.contains(labelKey(l->label))) {
                    const QString key = normalizeLabel(l->label);
                    d->links.insert(key, l->definition);
                    d->linkOrder.append(key);
                }
                ++i;
                continue;
            }
        }
        mayStart = false;
        ++i;
    }
    if (d->links.isEmpty() && d->footnotes.isEmpty()) return MarkdownDefinitions();
    return MarkdownDefinitions(std::move(d));
}

namespace {

// A definition by its label; a listening recorder notes the normalised label under its kind's
// prefix, found or not.
template <typename Map>
std::optional<typename Map::mapped_type> lookUp(const Map& map, QSet<QString>* recorder, QLatin1String prefix,
                                                QStringView label) {
    // The shortcut is only for lookups without a recorder: a miss in an empty table must still be
    // noted, since a later set may define that label.
    if (!recorder && map.isEmpty()) return std::nullopt;
    const QString key = labelKey(label);
    // The concatenation builds a new string, so the set never holds the borrowed units of the key.
    if (recorder) recorder->insert(prefix + key);
    const auto it = map.constFind(key);
    if (it == map.cend()) return std::nullopt;
    return it.value();
}

}  // namespace

std::optional<MdLinkDefinition> MarkdownDefinitions::link(QStringView label) const {
    return lookUp(_d->links, _recorder.get(), QLatin1String("l:"), label);
}

std::optional<int> MarkdownDefinitions::footnote(QStringView label) const {
    return lookUp(_d->footnotes, _recorder.get(), QLatin1String("f:"), label);
}

// Shares the tables instead of copying them and leaves this object without the recorder. Copies of
// the result write to the same set.
MarkdownDefinitions MarkdownDefinitions::recording(std::shared_ptr<QSet<QString>> recorder) const {
    MarkdownDefinitions r(_d);
    r._recorder = std::move(recorder);
    return r;
}

// Labels of this set come first, then those only the other has, so each is compared once.
// Footnotes compare by number, not by body: going from a = 1, b = 2 to b = 1 reports both "f:a"
// (gone) and "f:b" (renumbered).
QStringList MarkdownDefinitions::changedKeys(const MarkdownDefinitions& other) const {
    QStringList out;
    QStringList labels = _d->linkOrder;
    for (const QString& l : other._d->linkOrder) {
        if (!_d->links.contains(l)) labels.append(l);
    }
    for (const QString& l : labels) {
        const auto a = _d->links.constFind(l);
        const auto b = other._d->links.constFind(l);
        const bool ha = a != _d->links.cend(), hb = b != other._d->links.cend();
        if (ha != hb || (ha && !(a.value() == b.value()))) out.append(QLatin1String("l:") + l);
    }
    QStringList notes = _d->footnoteOrder;
    for (const QString& l : other._d->footnoteOrder) {
        if (!_d->footnotes.contains(l)) notes.append(l);
    }
    for (const QString& l : notes) {
        // Numbers start at 1, so -1 can stand for an absent label.
        if (_d->footnotes.value(l, -1) != other._d->footnotes.value(l, -1))
            out.append(QLatin1String("f:") + l);
    }
    return out;
}

const QStringList& MarkdownDefinitions::linkLabels() const {
    return _d->linkOrder;
}
const QStringList& MarkdownDefinitions::footnoteLabels() const {
    return _d->footnoteOrder;
}
bool MarkdownDefinitions::isEmpty() const {
    return _d->links.isEmpty() && _d->footnotes.isEmpty();
}

// The order of link labels is not compared, so equal sets may still list linkLabels differently.
bool MarkdownDefinitions::operator==(const MarkdownDefinitions& o) const {
    return _d->links == o._d->links && _d->footnotes == o._d->footnotes;
}

std::size_t MarkdownDefinitions::hash() const {
    // Hashes the two counts only. Equal sets get equal hashes, as a hash table needs, but
    // different sets of the same sizes collide and are told apart by operator==.
    return qHashMulti(0, _d->links.size(), _d->footnotes.size());
}

QString normalizeLabel(QStringView label) {
    const QStringView t = trimmed(label);
    QString out;
    out.reserve(t.size());
    bool inSpace = false;
    for (QChar c : t) {
        if (isPatternSpace(c.unicode())) {
            // A run of spaces gives a single one, written at its first unit: " Foo \t Bar "
            // becomes "foo bar".
            if (!inSpace) out += u' ';
            inSpace = true;
        } else {
            out += c;
            inSpace = false;
        }
    }
    return out.toLower();
}

// Traced on "[a]: /x": the "]" is found at j = 2, the label is "a" and the target is read from
// unit 4. The label is returned as written, a view into the line, and callers normalise it.
std::optional<LinkDefinitionAt> linkDefinitionAt(QStringView line) {
    if (!startsAfterIndent(line)) return std::nullopt;
    const QStringView t = trimmed(line);
    if (t.size() < 4 || t[0] != u'[') return std::nullopt;
    qsizetype j = 1;
    while (j < t.size()) {
        const QChar c = t[j];
        if (c == u'\\') {
            // Skips the escaped unit, so "\]" does not close the label. This can carry j past the
            // end, which the check after the loop catches.
            j += 2;
            continue;
        }
        if (c == u'[') return std::nullopt;
        if (c == u']') break;
        ++j;
    }
    if (j >= t.size() || j + 1 >= t.size() || t[j + 1] != u':') return std::nullopt;
    const QStringView label = t.mid(1, j - 1);
    if (isBlank(label) || label.startsWith(u'^') || label.size() > limits::kMaxLabelLength)
        return std::nullopt;
    auto target = parseLinkTarget(t.mid(j + 2), true);
    // "[a]:" and "[a]: <>" have no destination and define nothing.
    if (!target || target->url.isEmpty()) return std::nullopt;
    return LinkDefinitionAt{MdLinkDefinition{target->url, target->title}, label};
}

// Looks only for a bracketed label with a colon, footnotes included, and not at the target. So
// "[a]:" alone ends a footnote body although linkDefinitionAt refuses it.
bool startsDefinition(QStringView line) {
    if (!startsAfterIndent(line)) return false;
    const QStringView t = trimmedLeft(line);
    qsizetype j = 1;
    while (j < t.size()) {
        const QChar c = t[j];
        if (c == u'\\') {
            j += 2;
            continue;
        }
        if (c == u'[') return false;
        if (c == u']') return j + 1 < t.size() && t[j + 1] == u':';
        ++j;
    }
    return false;
}

namespace {

bool interruptsParagraph(QStringView t) {
    return fenceOpen(t) || startsWithText(t, u"\\[") || isHeading(t) || isHr(t) || t.startsWith(u'>') ||
           unorderedMarker(t) || orderedMarker(t);
}

}  // namespace

std::optional<FootnoteDefinitionAt> footnoteDefinitionAt(const std::vector<QStringView>& lines, int index) {
    if (index < 0 || index >= int(lines.size())) return std::nullopt;
    const QStringView line = lines[index];
    if (!startsAfterIndent(line)) return std::nullopt;
    const QStringView t = trimmedLeft(line);
    if (!startsWithText(t, u"[^")) return std::nullopt;
    const qsizetype close = indexOfUnit(t, u']');
    // The label needs at least one unit: "[^]:" closes at 2 and is refused, "[^1]:" closes at 3.
    if (close < 3 || close + 1 >= t.size() || t[close + 1] != u':') return std::nullopt;
    const QStringView label = t.mid(2, close - 2);
    for (QChar c : label) {
        if (isPatternSpace(c.unicode()) || c == u'[') return std::nullopt;
    }
    FootnoteDefinitionAt r;
    r.label = label;
    QStringView first = t.mid(close + 2);
    if (!first.isEmpty() && (first[0] == u' ' || first[0] == u'\t')) first = first.mid(1);
    r.body.push_back(first);
    const int n = int(lines.size());
    int i = index + 1;
    while (i < n) {
        const QStringView l = lines[i];
        if (!isBlank(l)) {
            // An unindented line directly below still continues the note, as in a paragraph,
            // unless it opens a definition or another block. With an indent of four or more it
            // belongs to the note whatever it holds.
            if (indentWidth(l) < 4 && (startsDefinition(l) || interruptsParagraph(trimmedLeft(l)))) break;
            r.body.push_back(stripIndent(l, 4));
            ++i;
            continue;
        }
        int k = i;
        while (k < n && isBlank(lines[k])) ++k;
        // Blank lines join the body only when an indented line follows them. Otherwise i stays on
        // the first blank one, so next leaves them to the caller.
        if (k >= n || indentWidth(lines[k]) < 4) break;
        for (; i < k; ++i) r.body.push_back(QStringView());
    }
    while (r.body.size() > 1 && isBlank(r.body.back())) r.body.pop_back();
    // A note with no text gets an empty body, not one blank line; callers test for that before
    // parsing it.
    if (r.body.size() == 1 && isBlank(r.body.back())) r.body.clear();
    r.next = i;
    return r;
}

CommentEnd htmlCommentEnd(const std::vector<QStringView>& lines, int first) {
    const int n = int(lines.size());
    if (first < 0 || first >= n) return CommentEnd{n, {}};
    const qsizetype open = indexOfNeedle(lines[first], 0, u"<!--");
    // The search starts behind the "<!--", so its own dashes cannot close it, as they would in
    // "<!-->".
    const qsizetype close = indexOfNeedle(lines[first], open < 0 ? 0 : int(open) + 4, u"-->");
    if (close >= 0) return CommentEnd{first + 1, lines[first].mid(close + 3)};
    for (int i = first + 1; i < n; ++i) {
        const qsizetype c = indexOfNeedle(lines[i], 0, u"-->");
        if (c >= 0) return CommentEnd{i + 1, lines[i].mid(c + 3)};
    }
    // Never closed: the comment takes the rest of the lines and leaves nothing behind it.
    return CommentEnd{n, {}};
}

namespace {

// The text between matching quotes or parentheses, escapes still in it. An unescaped closing mark
// inside refuses the whole, and so does an unescaped "(" within parentheses.
std::optional<QStringView> title(QStringView text) {
    if (text.size() < 2) return std::nullopt;
    const QChar o = text.front(), c = text.back();
    const bool ok = (o == u'"' && c == u'"') || (o == u'\'' && c == u'\'') || (o == u'(' && c == u')');
    if (!ok) return std::nullopt;
    const qsizetype end = text.size() - 1;
    for (qsizetype i = 1; i < end; ++i) {
        const QChar x = text[i];
        if (x == u'\\') {
            ++i;
            continue;
        }
        if (x == c || (o == u'(' && x == u'(')) return std::nullopt;
    }
    return text.mid(1, text.size() - 2);
}

}  // namespace

// Reads a destination and an optional title. When the text does not fit that form, strict gives
// nothing, while the lenient mode takes the whole text as the destination: "/x y" is refused by
// the first and becomes the url "/x y" in the second.
std::optional<LinkTarget> parseLinkTarget(QStringView text, bool strict) {
    const QStringView t = trimmed(text);
    QStringView dest;
    QStringView after;
    if (t.startsWith(u'<')) {
        const qsizetype gt = t.indexOf(u'>');
        // The angle form may hold spaces, as in "</a b>", but needs its ">" and no second "<"
        // before it.
        if (gt < 0 || t.mid(1, gt - 1).contains(u'<')) {
            if (strict) return std::nullopt;
            return LinkTarget{decodeText(t), std::nullopt};
        }
        dest = t.mid(1, gt - 1);
        after = t.mid(gt + 1);
    } else {
        qsizetype k = 0;
        while (k < t.size() && !isSpaceSet(t[k].unicode())) ++k;
        dest = t.first(k);
        after = t.mid(k);
    }
    if (isBlank(after)) return LinkTarget{decodeText(dest), std::nullopt};
    // A title must be set off by a space, so "<x>\"T\"" does not fit the form. A bare destination
    // ends at a space or at the end of the text, so this matters only after ">".
    if (isSpaceSet(after[0].unicode())) {
        if (auto tt = title(trimmed(after))) return LinkTarget{decodeText(dest), decodeText(*tt)};
    }
    if (strict) return std::nullopt;
    return LinkTarget{decodeText(t), std::nullopt};
}

}  // namespace tovik::markdown
