#include "kiv_markdown/plusparse/inline_parser.h"

#include "kiv_markdown/plusparse/limits.h"
#include "kiv_markdown/plusparse/scanner.h"

#include <array>

namespace tovik::markdown {

namespace {

constexpr std::array<bool, 128> kTriggers = [] {
    std::array<bool, 128> t{};
    for (char c : {'!', '$', '&', '*', '_', '<', '[', '\\', '`', '~'})
        t[static_cast<unsigned char>(c)] = true;
    return t;
}();

bool inlineParserIsAsciiAlnum(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isTriggerAt(QStringView t, int i) {
    const char16_t c = t[i].unicode();
    if (c >= 128 || !kTriggers[c]) return false;
    if (c == u'_' && i > 0 && i + 1 < t.size() && inlineParserIsAsciiAlnum(t[i - 1]) &&
        inlineParserIsAsciiAlnum(t[i + 1]))
        return false;
    return true;
}

// First occurrence of a fixed needle at or after a position, remembering the last answer so
// that repeated searches for a missing closer stay linear.
class NeedleFinder {
  public:
    NeedleFinder(QStringView text, const char16_t* needle) : text_(text), needle_(needle) {}
    int find(int from) {
        if (from_ >= 0 && from >= from_ && (found_ < 0 || from <= found_)) return found_;
        from_ = from;
        found_ = int(text_.indexOf(QStringView(needle_), from));
        return found_;
    }

  private:
    QStringView text_;
    const char16_t* needle_;
    int from_ = -1;
    int found_ = -1;
};

// Bracket and parenthesis pairs of one text, found in one pass. A re-parse of a stretch of that
// text (a link label, an emphasis body) asks the same table: an opener's closer depends only on
// the text after it, so it holds for the stretch when it lies inside it. Without the sharing,
// every level of nested links scanned its whole label again.
struct PairTables {
    explicit PairTables(QStringView t) : text(t) {}
    QStringView text;
    bool ready = false;
    std::vector<std::pair<int, int>> brackets;  // opener, closer (-1: none), in text order
    std::vector<std::pair<int, int>> parens;

    void ensure() {
        if (ready) return;
        ready = true;
        std::vector<std::size_t> sb, sp;
        const int n = int(text.size());
        for (int i = 0; i < n; ++i) {
            const QChar c = text[i];
            if (c == u'\\') {
                ++i;
            } else if (c == u'[') {
                sb.push_back(brackets.size());
                brackets.emplace_back(i, -1);
            } else if (c == u'(') {
                sp.push_back(parens.size());
                parens.emplace_back(i, -1);
            } else if (c == u']') {
                if (!sb.empty()) {
                    brackets[sb.back()].second = i;
                    sb.pop_back();
                }
            } else if (c == u')') {
                if (!sp.empty()) {
                    parens[sp.back()].second = i;
                    sp.pop_back();
                }
            }
        }
    }
    // Whether a stretch starting at `at` sees the escapes the whole text sees (it does not
    // start right after an unpaired backslash).
    bool sharesEscapesAt(int at) const {
        int k = at;
        while (k > 0 && text[k - 1] == u'\\') --k;
        return (at - k) % 2 == 0;
    }
};

struct Reference {
    MdLinkDefinition definition;
    int close = 0;  // the "]" of the link text
    int next = 0;
};

void parseInlineWith(QStringView text, const MarkdownDefinitions& definitions, MdDocument& document,
                     NodeId parent, int depth, PairTables* shared);

class Parser {
  public:
    Parser(QStringView text, const MarkdownDefinitions& defs, MdDocument& doc, NodeId parent, int depth,
           PairTables* shared)
        : t_(text),
          n_(int(text.size())),
          defs_(defs),
          doc_(doc),
          parent_(parent),
          depth_(depth),
          spans_(text),
          strike_(text, u"~~"),
          underlineEnd_(text, u"</u>"),
          commentEnd_(text, u"-->"),
          displayEnd_(text, u"\\]"),
          inlineEnd_(text, u"\\)") {
        if (shared && shared->sharesEscapesAt(int(text.data() - shared->text.data()))) {
            pairs_ = shared;
            base_ = int(text.data() - shared->text.data());
        } else {
            own_ = std::make_unique<PairTables>(text);
            pairs_ = own_.get();
        }
    }

    void run();

  private:
    void flush() {
        if (buffer_.isEmpty()) return;
        doc_.append(parent_, MdText{std::move(buffer_)});
        buffer_ = QString();
    }
    NodeId addNode(MdPayload p) {
        flush();
        return doc_.append(parent_, std::move(p));
    }
    void nested(NodeId parent, int from, int to) {
        if (parent == kNoNode || to <= from) return;
        parseInlineWith(t_.mid(from, to - from), defs_, doc_, parent, depth_ + 1, pairs_);
    }

    int bracketPair(int i) {
        pairs_->ensure();
        return pairOf(pairs_->brackets, i);
    }
    int parenPair(int i) {
        pairs_->ensure();
        return pairOf(pairs_->parens, i);
    }
    int pairOf(const std::vector<std::pair<int, int>>& pairs, int i) const;
    bool insideBareUrl(int p);
    int findCloser(int from, char16_t c, int count, bool exact);

    int tryImage(int i);
    int tryReferenceImage(int i);
    int tryLink(int i);
    int tryReferenceLink(int i);
    int tryFootnoteReference(int i);
    int trySourceTag(int i);
    std::optional<Reference> resolveReference(int i);
    int emphasis(int i);

    QStringView t_;
    int n_;
    const MarkdownDefinitions& defs_;
    MdDocument& doc_;
    NodeId parent_;
    int depth_;
    QString buffer_;

    PairTables* pairs_ = nullptr;
    std::unique_ptr<PairTables> own_;
    int base_ = 0;  // where this text starts in the table's text

    // Closer memo: smallest start from which a scan failed, per (character, count, exact).
    std::array<int, 16> failedFrom_ = [] {
        std::array<int, 16> a{};
        a.fill(INT32_MAX);
        return a;
    }();

    int runStart_ = -1, runEnd_ = -1;
    char16_t runChar_ = 0;

    int urlScanned_ = 0;
    int wordStart_ = 0;
    bool wordHasScheme_ = false;

    CodeSpanFinder spans_;
    NeedleFinder strike_, underlineEnd_, commentEnd_, displayEnd_, inlineEnd_;
};

int Parser::pairOf(const std::vector<std::pair<int, int>>& pairs, int i) const {
    const int at = i + base_;
    const auto it = std::lower_bound(pairs.begin(), pairs.end(), at,
                                     [](const std::pair<int, int>& p, int v) { return p.first < v; });
    if (it == pairs.end() || it->first != at || it->second < 0 || it->second - base_ >= n_) return -1;
    return it->second - base_;
}

bool Parser::insideBareUrl(int p) {
    for (; urlScanned_ < p && urlScanned_ < n_; ++urlScanned_) {
        const int k = urlScanned_;
        const char16_t c = t_[k].unicode();
        if (isSpaceSet(c)) {
            wordStart_ = k + 1;
            wordHasScheme_ = false;
        } else if (c == u'/' && k - 2 >= wordStart_ && t_[k - 1] == u'/' && t_[k - 2] == u':') {
            wordHasScheme_ = true;
        }
    }
    if (wordHasScheme_) return true;
    if (p - wordStart_ >= 4) {
        const QStringView w = t_.mid(wordStart_, 4);
        return w.compare(u"www.", Qt::CaseInsensitive) == 0;
    }
    return false;
}

int Parser::findCloser(int from, char16_t c, int count, bool exact) {
    const int key = (c == u'_' ? 8 : 0) + (exact ? 4 : 0) + std::min(count, 3);
    if (from >= failedFrom_[key]) return -1;
    int j = from;
    while (j < n_) {
        const QChar x = t_[j];
        if (x == u'\\') {
            const QChar next = j + 1 < n_ ? t_[j + 1] : QChar();
            j += 2;
            if (next == u'(' || next == u'[') {
                const int e = next == u'(' ? inlineEnd_.find(j) : displayEnd_.find(j);
                if (e >= 0) j = e + 2;
            }
            continue;
        }
        if (x == u'`') {
            if (auto span = spans_.at(j)) {
                j = span->close + span->run;
            } else {
                while (j < n_ && t_[j] == u'`') ++j;
            }
            continue;
        }
        if (x == c) {
            const int s = j;
            while (j < n_ && t_[j] == c) ++j;
            const int m = j - s;
            if (exact ? m == count : m >= count) {
                const int before = codePointBefore(t_, s);
                bool closes = before >= 0 && !(before < 0x10000 && isSpaceSet(char16_t(before)));
                if (closes && c == u'_') {
                    const int after = codePointAt(t_, j);
                    closes = after < 0 || (after < 0x10000 && isSpaceSet(char16_t(after))) ||
                             isUnicodePunctuation(after);
                }
                if (closes) return s;
            }
            continue;
        }
        ++j;
    }
    failedFrom_[key] = std::min(failedFrom_[key], from);
    return -1;
}

std::optional<Reference> Parser::resolveReference(int i) {
    const int j = bracketPair(i);
    if (j < 0) return std::nullopt;
    if (j + 1 < n_ && t_[j + 1] == u'[') {
        const int j2 = bracketPair(j + 1);
        if (j2 >= 0) {
            QStringView label = t_.mid(j + 2, j2 - j - 2);
            if (isBlank(label)) label = t_.mid(i + 1, j - i - 1);
            auto def = defs_.link(label);
            if (!def) return std::nullopt;
            return Reference{*def, j, j2 + 1};
        }
    }
    const QStringView text = t_.mid(i + 1, j - i - 1);
    if (isBlank(text) || text.startsWith(u'^')) return std::nullopt;
    bool nonDigit = false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9') {
            nonDigit = true;
            break;
        }
    }
    if (!nonDigit) return std::nullopt;
    auto def = defs_.link(text);
    if (!def) return std::nullopt;
    return Reference{*def, j, j + 1};
}

int Parser::tryImage(int i) {
    const int j = bracketPair(i + 1);
    if (j < 0 || j + 1 >= n_ || t_[j + 1] != u'(') return -1;
    const int r = parenPair(j + 1);
    if (r < 0) return -1;
    const QStringView alt = t_.mid(i + 2, j - i - 2);
    const auto target = parseLinkTarget(t_.mid(j + 2, r - j - 2));
    const ImageSize size = parseImageSize(alt);
    addNode(MdImage{target ? target->url : QString(), alt.toString(), size.width, size.height});
    return r + 1;
}

int Parser::tryReferenceImage(int i) {
    auto ref = resolveReference(i + 1);
    if (!ref) return -1;
    const QStringView alt = t_.mid(i + 2, ref->close - i - 2);
    const ImageSize size = parseImageSize(alt);
    addNode(MdImage{ref->definition.url, alt.toString(), size.width, size.height});
    return ref->next;
}

int Parser::tryLink(int i) {
    const int j = bracketPair(i);
    if (j < 0 || j + 1 >= n_ || t_[j + 1] != u'(') return -1;
    const int r = parenPair(j + 1);
    if (r < 0) return -1;
    const auto target = parseLinkTarget(t_.mid(j + 2, r - j - 2));
    const NodeId link = addNode(MdLink{target ? target->url : QString()});
    nested(link, i + 1, j);
    return r + 1;
}

int Parser::tryReferenceLink(int i) {
    auto ref = resolveReference(i);
    if (!ref) return -1;
    const NodeId link = addNode(MdLink{ref->definition.url});
    nested(link, i + 1, ref->close);
    return ref->next;
}

int Parser::tryFootnoteReference(int i) {
    if (i + 1 >= n_ || t_[i + 1] != u'^') return -1;
    const int j = bracketPair(i);
    if (j < i + 3) return -1;
    const QStringView label = t_.mid(i + 2, j - i - 2);
    for (QChar c : label) {
        if (isSpaceSet(c.unicode())) return -1;
    }
    const auto number = defs_.footnote(label);
    if (!number) return -1;
    addNode(MdFootnoteReference{*number});
    return j + 1;
}

int Parser::trySourceTag(int i) {
    int k = i + 1;
    while (k < n_ && t_[k] >= u'0' && t_[k] <= u'9') ++k;
    if (k == i + 1 || k >= n_ || t_[k] != u']') return -1;
    const QStringView digits = t_.mid(i + 1, k - i - 1);
    const auto def = defs_.link(digits);
    addNode(MdSourceTag{digits.toString(), def ? std::optional<QString>(def->url) : std::nullopt});
    return k + 1;
}

int Parser::emphasis(int i) {
    const char16_t c = t_[i].unicode();
    // A run that failed to open is retried one character later; its end is known already.
    if (!(c == runChar_ && i > runStart_ && i < runEnd_)) {
        runStart_ = i;
        runChar_ = c;
        runEnd_ = i;
        while (runEnd_ < n_ && t_[runEnd_] == c) ++runEnd_;
    }
    const int end = runEnd_;
    const int n = end - i;
    const int after = codePointAt(t_, end);
    bool canOpen = after >= 0 && !(after < 0x10000 && isSpaceSet(char16_t(after)));
    if (canOpen && c == u'_') {
        const int before = codePointBefore(t_, i);
        if (before >= 0 && !(before < 0x10000 && isSpaceSet(char16_t(before))) &&
            !isUnicodePunctuation(before)) {
            canOpen = false;
        }
        if (canOpen && insideBareUrl(i)) canOpen = false;
    }
    if (!canOpen) return -1;
    if (n >= 3) {
        const int k = findCloser(end, c, 3, false);
        if (k >= 0 && !isBlank(t_.mid(i + 3, k - i - 3))) {
            const NodeId bold = addNode(MdBold{});
            const NodeId italic = bold == kNoNode ? kNoNode : doc_.append(bold, MdItalic{});
            nested(italic, i + 3, k);
            return k + 3;
        }
    } else if (n == 2) {
        const int k = findCloser(i + 2, c, 2, false);
        if (k >= 0 && !isBlank(t_.mid(i + 2, k - i - 2))) {
            nested(addNode(MdBold{}), i + 2, k);
            return k + 2;
        }
    } else {
        const int k = findCloser(i + 1, c, 1, true);
        if (k >= 0 && !isBlank(t_.mid(i + 1, k - i - 1))) {
            nested(addNode(MdItalic{}), i + 1, k);
            return k + 1;
        }
    }
    return -1;
}

void Parser::run() {
    int i = 0;
    while (i < n_) {
        if (!isTriggerAt(t_, i)) {
            int k = i + 1;
            while (k < n_ && !isTriggerAt(t_, k)) ++k;
            buffer_ += t_.mid(i, k - i);
            i = k;
            continue;
        }
        const QChar c = t_[i];
        const QChar next = i + 1 < n_ ? t_[i + 1] : QChar();
        int r = -1;
        switch (c.unicode()) {
            case u'!':
                if (next == u'[' && bracketPair(i + 1) >= 0) {
                    r = tryImage(i);
                    if (r < 0) r = tryReferenceImage(i);
                }
                break;
            case u'[':
                r = tryLink(i);
                if (r < 0) r = tryReferenceLink(i);
                if (r < 0) r = tryFootnoteReference(i);
                if (r < 0) r = trySourceTag(i);
                break;
            case u'*':
            case u'_':
                r = emphasis(i);
                break;
            case u'~':
                if (next == u'~') {
                    const int k = strike_.find(i + 2);
                    if (k >= 0) {
                        nested(addNode(MdStrike{}), i + 2, k);
                        r = k + 2;
                    }
                }
                break;
            case u'`': {
                if (auto span = spans_.at(i)) {
                    addNode(
                        MdInlineCode{codeSpanContent(t_.mid(i + span->run, span->close - i - span->run))});
                    r = span->close + span->run;
                } else {
                    int k = i;
                    while (k < n_ && t_[k] == u'`') ++k;
                    buffer_ += t_.mid(i, k - i);
                    r = k;
                }
                break;
            }
            case u'<':
                if (t_.mid(i).startsWith(u"<u>")) {
                    const int k = underlineEnd_.find(i + 3);
                    if (k >= 0) {
                        nested(addNode(MdUnderline{}), i + 3, k);
                        r = k + 4;
                    }
                } else if (t_.mid(i).startsWith(u"<!--")) {
                    const int k = commentEnd_.find(i + 4);
                    if (k >= 0) r = k + 3;
                }
                break;
            case u'\\':
                if (next == u'[') {
                    const int k = displayEnd_.find(i + 2);
                    if (k >= 0) {
                        addNode(MdBlockLatex{trimmed(t_.mid(i + 2, k - i - 2)).toString()});
                        r = k + 2;
                        break;
                    }
                } else if (next == u'(') {
                    const int k = inlineEnd_.find(i + 2);
                    if (k >= 0) {
                        addNode(MdInlineLatex{trimmed(t_.mid(i + 2, k - i - 2)).toString()});
                        r = k + 2;
                        break;
                    }
                }
                if (i + 1 < n_) {
                    if (next == u'\n') {
                        buffer_ += u'\n';
                        r = i + 2;
                    } else if (isAsciiPunctuation(next.unicode()) && next != u'(' && next != u')' &&
                               next != u'[' && next != u']') {
                        buffer_ += next;
                        r = i + 2;
                    }
                }
                break;
            case u'&':
                if (!insideBareUrl(i)) {
                    if (auto e = entityAt(t_, i)) {
                        buffer_ += e->replacement;
                        r = e->next;
                    }
                }
                break;
            default:
                break;
        }
        if (r < 0) {
            buffer_ += c;
            ++i;
        } else {
            i = r;
        }
    }
    flush();
}

}  // namespace

ImageSize parseImageSize(QStringView alt) {
    const QStringView t = trimmed(alt);
    const qsizetype x = t.indexOf(u'x');
    if (x < 0) return {};
    const QStringView a = t.first(x), b = t.mid(x + 1);
    auto digits = [](QStringView s) {
        for (QChar c : s) {
            if (c < u'0' || c > u'9') return false;
        }
        return true;
    };
    if (!digits(a) || !digits(b) || (a.isEmpty() && b.isEmpty())) return {};
    ImageSize s;
    if (!a.isEmpty()) s.width = a.toDouble();
    if (!b.isEmpty()) s.height = b.toDouble();
    return s;
}

void parseInline(QStringView text, const MarkdownDefinitions& definitions, MdDocument& document,
                 NodeId parent, int depth) {
    parseInlineWith(text, definitions, document, parent, depth, nullptr);
}

namespace {

void parseInlineWith(QStringView text, const MarkdownDefinitions& definitions, MdDocument& document,
                     NodeId parent, int depth, PairTables* shared) {
    if (text.isEmpty() || parent == kNoNode) return;
    bool any = false;
    if (depth < limits::kMaxInlineDepth) {
        for (int i = 0; i < text.size(); ++i) {
            if (isTriggerAt(text, i)) {
                any = true;
                break;
            }
        }
    }
    if (!any) {
        document.append(parent, MdText{text.toString()});
        return;
    }
    Parser(text, definitions, document, parent, depth, shared).run();
}

}  // namespace

}  // namespace tovik::markdown
