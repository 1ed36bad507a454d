// Environments a formula defines with \newcases and \newgathered (and their \renew forms): a
// redefined \begin reads the body of a defined environment, splits it into rows and writes it as
// the target environment; any other environment goes to the parser unchanged.
#include <unordered_map>

#include "kiv_latex/tex/packages/frame.h"
#include "kiv_latex/tex/packages/packages.h"

namespace tovik::latex::pkg {
namespace {

using Rows = std::vector<TokenList>;
// The row splitter in userBegin keeps separators one shorter than rows: separators[i] stands
// between rows[i] and rows[i + 1]. Builders rely on this when they write separators[i - 1] before
// row i.
struct Body {
    Rows rows;
    std::vector<TokenList> separators;
    std::optional<MacroArgument> option;
};
using EnvBuilder = std::function<Pieces(const Token& begin, const Body& body)>;
struct EnvSpec {
    EnvBuilder build;
    // When this is false, a [..] after the environment name is not taken as an option and stays in
    // the first row.
    bool readsOption = false;
};
using EnvMap = QHash<QString, EnvSpec>;

// The environment map behind each \begin this file made, held weakly (an entry ends with its
// macro), and the \begin of another kind that it replaced, if any.
struct Installed {
    // The owning reference is the one captured by the \begin macro's handler. A strong pointer
    // here would keep every map alive and expired() would never report a dead macro.
    std::weak_ptr<const EnvMap> map;
    Macro previous;
};
// Keyed by Macro::identity(), which is how a later definition recognises the current \begin as one
// made here. Being thread_local, it needs no lock.
std::unordered_map<const void*, Installed>& userEnvironments() {
    thread_local std::unordered_map<const void*, Installed> maps;
    return maps;
}

bool blank(const TokenList& t) {
    return std::all_of(t.begin(), t.end(), [](const Token& x) { return x.isSpace(); });
}

// Builds \begin{name} or \end{name} as one token list whose tokens all carry the span of `at`. The
// \end must stay a piece of its own, starting with that token, because userBegin looks for it when
// the source environment was never closed.
TokenList envToken(const QString& cs, const Token& at, const QString& name) {
    TokenList out{Token(TokenKind::controlWord, cs, at.span, true)};
    for (const Token& t : lexed("{" + name + "}")) out.push_back(t.withSpan(at.span));
    return out;
}

// Reads {name}: the raw tokens taken (braces included) and the name.
std::pair<TokenList, QString> environmentName(MacroExpander& e) {
    e.skipRawSpaces();
    TokenList taken;
    // With no brace, only spaces have been consumed and the empty token list tells the caller that
    // there was no name. If input ends inside the name, the list lacks its closing brace, which
    // userBegin checks for.
    if (!e.peekRaw().isChar(u'{')) return {taken, QString()};
    taken.push_back(e.popRaw());
    QString name;
    for (;;) {
        Token t = e.popRaw();
        if (t.isEof()) break;
        taken.push_back(t);
        if (t.isChar(u'}')) break;
        name += t.text;
    }
    return {taken, name.trimmed()};
}

// `previous` is the \begin this one replaced when that was not one of this file's (the formula's
// own \newenvironment environments): names this file does not know go on to it.
TokenList userBegin(MacroExpander& e, const Token& begin, const std::shared_ptr<const EnvMap>& envs,
                    const Macro& previous) {
    auto [nameTokens, name] = environmentName(e);
    const auto it = envs->constFind(name);
    // The emptiness test must come before back(). A name without its closing brace is treated as
    // unknown even if its text matches a defined environment.
    if (it == envs->cend() || nameTokens.empty() || !nameTokens.back().isChar(u'}')) {
        if (previous.isFunction()) {
            // The earlier handler expects to read the name itself, so the tokens go back on the
            // input before it is called.
            e.pushAll(std::move(nameTokens));
            return previous.handler()(e, begin);
        }
        TokenList out{begin.asNoexpand()};
        // The \begin goes out marked noexpand, since a plain one would lead back to this same
        // macro.
        out.insert(out.end(), nameTokens.begin(), nameTokens.end());
        return out;
    }
    Body body;
    if (it->readsOption) body.option = e.readOptionalArgument();
    TokenList content;
    int nesting = 0;
    bool closed = false;
    int end = nameTokens.back().span.end;
    for (;;) {
        Token t = e.popRaw();
        if (t.isEof()) {
            end = t.span.end;
            break;
        }
        if (t.kind == TokenKind::controlWord && (t.text == "\\begin" || t.text == "\\end")) {
            auto [inner, innerName] = environmentName(e);
            // Only environments of the same name are counted. In A( x A( y )A z )A the inner begin
            // raises nesting to 1, its end lowers it to 0, and the next end closes the body. Other
            // environments are copied into the content without being matched.
            if (innerName == name) {
                if (t.text == "\\begin") {
                    ++nesting;
                } else if (nesting == 0) {
                    end = inner.empty() ? t.span.end : inner.back().span.end;
                    closed = true;
                    break;
                } else {
                    --nesting;
                }
            }
            content.push_back(std::move(t));
            content.insert(content.end(), inner.begin(), inner.end());
            continue;
        }
        content.push_back(std::move(t));
    }
    // Rows end at \\ or \cr outside braces and inner environments; a star and [..] stay with it.
    TokenList row;
    int braces = 0, envDepth = 0;
    for (size_t i = 0; i < content.size(); ++i) {
        const Token& t = content[i];
        if (t.isChar(u'{'))
            ++braces;
        else if (t.isChar(u'}'))
            --braces;
        else if (t.kind == TokenKind::controlWord && t.text == "\\begin")
            ++envDepth;
        else if (t.kind == TokenKind::controlWord && t.text == "\\end")
            --envDepth;
        if (braces == 0 && envDepth == 0 && t.isControl() && (t.text == "\\\\" || t.text == "\\cr")) {
            TokenList sep{t};
            // The star and bracket are taken only when they follow directly, in that order, so
            // \\*[2pt] becomes a single separator and the next row starts after the ].
            if (i + 1 < content.size() && content[i + 1].text == "*") sep.push_back(content[++i]);
            if (i + 1 < content.size() && content[i + 1].text == "[") {
                while (++i < content.size()) {
                    sep.push_back(content[i]);
                    if (content[i].text == "]") break;
                }
            }
            body.rows.push_back(std::move(row));
            body.separators.push_back(std::move(sep));
            row.clear();
            continue;
        }
        row.push_back(t);
    }
    // The last row has no separator after it and is pushed even when empty, so rows holds at least
    // one entry.
    body.rows.push_back(std::move(row));
    if (body.rows.size() >= 2 && blank(body.rows.back())) {
        body.rows.pop_back();
        body.separators.pop_back();
    }
    Pieces pieces = it->build(begin, body);
    // Input ended before the closing \end, so the output is left open too: the last piece starting
    // with \end is cut along with all that follows it, such as the \right of cases or the trailing
    // tokens of gathered. Searching from the back finds the generated \end before any in a row.
    if (!closed) {
        for (size_t i = pieces.size(); i-- > 0;) {
            const Piece& p = pieces[i];
            if (p.kind == Piece::Kind::tokens && !p.tokens.empty() && p.tokens.front().text == "\\end") {
                pieces.erase(pieces.begin() + qsizetype(i), pieces.end());
                break;
            }
        }
    }
    return out(begin, end, pieces);
}

// Makes a new \begin with a copy of the current map plus this entry. The old map is never changed,
// so an earlier \begin macro that is still held keeps the environments it knew.
void environmentsDefineEnvironment(MacroExpander& e, const QString& name, EnvSpec spec) {
    auto map = std::make_shared<EnvMap>();
    const Macro current = e.table()["\\begin"];
    Macro previous = current;
    if (current.isValid()) {
        auto& reg = userEnvironments();
        // An entry whose map is gone belongs to a macro no longer alive, whatever now lives there.
        if (auto found = reg.find(current.identity()); found != reg.end())
            if (auto old = found->second.map.lock()) {
                *map = *old;
                // Takes over what the current \begin had replaced instead of linking to that
                // macro. After defining A and then B, the new \begin knows both and still falls
                // back to the original, so lookups never pass through a chain.
                previous = found->second.previous;
            }
    }
    // Inserting under an existing name replaces its entry, which is why the \new and \renew forms
    // can share one path.
    map->insert(name, std::move(spec));
    std::shared_ptr<const EnvMap> fixed = map;
    const Macro begin = Macro::function(
        [fixed, previous](MacroExpander& ex, const Token& t) { return userBegin(ex, t, fixed, previous); });
    // Entries of macros gone are dropped at every definition, not at a bound: a formula that defines
    // an environment would otherwise leave its entry (and the \begin it replaced) behind it, and the
    // thread would hold up to the bound's worth of dead formulas' macros.
    auto& reg = userEnvironments();
    for (auto it = reg.begin(); it != reg.end();)
        it = it->second.map.expired() ? reg.erase(it) : std::next(it);
    // Assignment also overwrites a stale entry if a new macro has the same identity as a dead one.
    reg[begin.identity()] = {fixed, previous};
    e.table().set("\\begin", begin);
}

// The length of \hfil, \hfill, \hfilll ... or \hss at i, not followed by a letter; 0 when none is.
qsizetype filAt(const QString& t, qsizetype i) {
    if (!QStringView(t).mid(i).startsWith(u"\\h")) return 0;
    qsizetype j = i + 2;
    if (QStringView(t).mid(j).startsWith(u"fi")) {
        j += 2;
        const qsizetype ls = j;
        while (j < t.size() && t[j] == u'l') ++j;
        // At least one l is required, so \hfi gives 0 while \hfil gives 5 and \hfill gives 6.
        if (j == ls) return 0;
    } else if (QStringView(t).mid(j).startsWith(u"ss")) {
        j += 2;
    } else {
        return 0;
    }
    // A following ASCII letter means a longer command name, so \hfilneg is not taken for \hfil.
    const bool letter = j < t.size() && t[j].unicode() < 128 && t[j].isLetter();
    return letter ? 0 : j - i;
}

bool hasFil(const QString& t) {
    for (qsizetype i = 0; i < t.size(); ++i)
        if (filAt(t, i) > 0) return true;
    return false;
}

QString withoutFilText(const QString& t) {
    QString out;
    for (qsizetype i = 0; i < t.size();) {
        if (const qsizetype n = filAt(t, i)) {
            i += n;
        } else {
            out += t[i];
            ++i;
        }
    }
    return out;
}

using CellBuilder = std::function<Pieces(const TokenList&)>;

// Turns an alignment column template into a function that wraps one cell, plus the array column
// letter. For "$\displaystyle{##}$\hfil" the letter is l and a cell x becomes "{\displaystyle{ x
// }}".
std::pair<CellBuilder, QString> casesColumn(QString tpl) {
    tpl.remove(QStringLiteral("\\m@th"));
    // The doubled mark is tried first; searching for a single # would leave the second one at the
    // start of the text after the cell.
    const QString mark = tpl.contains("##") ? QStringLiteral("##") : QStringLiteral("#");
    const qsizetype at = tpl.indexOf(mark);
    QString pre = at < 0 ? tpl : tpl.left(at), post = at < 0 ? QString() : tpl.mid(at + mark.size());
    const bool fPre = hasFil(pre), fPost = hasFil(post);
    // Fill on both sides centres, fill on the left alone pushes right, and anything else,
    // including no fill, gives l.
    const QString align = fPre && fPost ? "c" : fPre ? "r" : "l";
    pre = withoutFilText(pre);
    post = withoutFilText(post);
    // Trimming has to follow the removal of the fills, or a space left beside one would hide the
    // dollar signs tested below.
    pre = pre.trimmed();
    post = post.trimmed();
    // A template without a mark contributes only its alignment; the cell passes through unwrapped.
    if (at < 0) return {[](const TokenList& t) { return Pieces{t}; }, align};
    // Both dollars must be present for the cell to stay in math. They are dropped because the
    // array cell is already math; otherwise the whole template goes inside \text.
    if (pre.startsWith(u'$') && post.endsWith(u'$')) {
        pre = pre.mid(1);
        post.chop(1);
        return {[pre, post](const TokenList& t) {
                    return Pieces{"{" + pre + " ", trimmed(t), " " + post + "}"};
                },
                align};
    }
    return {[pre, post](const TokenList& t) {
                return Pieces{"\\text{" + pre, trimmed(t), post + "}"};
            },
            align};
}

TokenList defineCases(MacroExpander& e, const Token&) {
    const QString name = text(e.readArgument()).trimmed();
    const QString sep = text(e.readArgument());
    const auto first = casesColumn(text(e.readArgument()));
    const auto second = casesColumn(text(e.readArgument()));
    const QString left = text(e.readArgument()).trimmed();
    const MacroArgument rightArg = e.readArgument();
    // Tested after all six arguments are read, so an unusable definition still consumes them and
    // leaves nothing behind in the formula.
    if (name.isEmpty() || rightArg.missing) return {};
    const QString right = text(rightArg).trimmed();
    environmentsDefineEnvironment(
        e, name,
        {[=](const Token& begin, const Body& b) {
             // \left and \right need a delimiter, so an empty argument becomes the invisible "."
             // on either side.
             Pieces p{"\\left" + (left.isEmpty() ? QStringLiteral(".") : left)};
             p.push_back(envToken("\\begin", begin, "array"));
             // With two left columns and separator S this gives {@{}l@{\text{S}}l@{}}: S replaces
             // the gap between the columns and the outer padding is removed.
             p.push_back("{@{}" + first.second + "@{\\text{" + sep + "}}" + second.second + "@{}}");
             for (size_t i = 0; i < b.rows.size(); ++i) {
                 if (i > 0) p.push_back(b.separators[i - 1]);
                 const TokenList& row = b.rows[i];
                 int depth = 0;
                 size_t amp = row.size();
                 // Stops at the first & outside braces. Without one, amp stays at row.size(), so
                 // the whole row is the first cell and no second cell is written.
                 for (size_t j = 0; j < row.size() && amp == row.size(); ++j) {
                     if (row[j].isChar(u'{'))
                         ++depth;
                     else if (row[j].isChar(u'}'))
                         --depth;
                     else if (row[j].isChar(u'&') && depth == 0)
                         amp = j;
                 }
                 add(p, first.first(TokenList(row.begin(), row.begin() + qsizetype(amp))));
                 if (amp < row.size()) {
                     p.push_back("&");
                     add(p, second.first(TokenList(row.begin() + qsizetype(amp) + 1, row.end())));
                 }
             }
             p.push_back(envToken("\\end", begin, "array"));
             p.push_back("\\right" + (right.isEmpty() ? QStringLiteral(".") : right));
             return p;
         },
         false});
    return {};
}

// Token counterpart of withoutFilText; the flag reports whether a fill was there, since the caller
// picks the target environment from it after the tokens are gone.
std::pair<TokenList, bool> withoutFil(const TokenList& t) {
    TokenList out;
    bool removed = false;
    for (const Token& x : t) {
        if (x.kind == TokenKind::controlWord &&
            (x.text == "\\hfil" || x.text == "\\hfill" || x.text == "\\hss")) {
            removed = true;
            continue;
        }
        out.push_back(x);
    }
    return {out, removed};
}

TokenList defineGathered(MacroExpander& e, const Token&) {
    const QString name = text(e.readArgument()).trimmed();
    // Plain variables, not structured bindings: the builder below captures them.
    const auto pre = withoutFil(e.readArgument().tokens);
    const auto post = withoutFil(e.readArgument().tokens);
    const TokenList prefix = pre.first, suffix = post.first;
    const bool preFil = pre.second, postFil = post.second;
    const MacroArgument after = e.readArgument();
    if (name.isEmpty() || after.missing) return {};
    // Fill on both sides gives gathered, none before the row gives lgathered whatever follows it,
    // and fill only before gives rgathered.
    const QString target = preFil && postFil ? "gathered" : !preFil ? "lgathered" : "rgathered";
    const TokenList follow = after.tokens;
    environmentsDefineEnvironment(e, name,
                                  {[=](const Token& begin, const Body& b) {
                                       Pieces p{envToken("\\begin", begin, target)};
                                       // The option is read for all three targets, which keeps
                                       // [..] out of the first row, but is written only for
                                       // lgathered and rgathered.
                                       if (target != "gathered" && b.option) add(p, {"[", *b.option, "]"});
                                       for (size_t i = 0; i < b.rows.size(); ++i) {
                                           if (i > 0) p.push_back(b.separators[i - 1]);
                                           // A prefix or suffix that held only fills is blank by
                                           // now and gets no empty \text group.
                                           if (!blank(prefix)) add(p, {"\\text{", prefix, "}"});
                                           p.push_back(b.rows[i]);
                                           if (!blank(suffix)) add(p, {"\\text{", suffix, "}"});
                                       }
                                       p.push_back(envToken("\\end", begin, target));
                                       p.push_back(follow);
                                       return p;
                                   },
                                   true});
    return {};
}

}  // namespace

void addEnvironmentMacros(MacroMap& m) {
    for (const char* n : {"\\newcases", "\\renewcases"}) m.set(n, Macro::function(defineCases));
    for (const char* n : {"\\newgathered", "\\renewgathered"}) m.set(n, Macro::function(defineGathered));
}

}  // namespace tovik::latex::pkg
