// The web: the script family, JSON, mark-up, style sheets, PHP, GraphQL and markdown.
#include "kiv_highlight/languages/builders.h"
#include "kiv_highlight/languages/languages.h"

namespace tovik::highlight::lang {

namespace {

// The pieces join into one string, so each piece but the last must end in a space, or two words
// would fuse, as in extendsfinally.
const char* kJsKeywords =
    "async await break case catch class const continue debugger default delete do else export extends "
    "finally "
    "for from function get if import in instanceof let new of return set static super switch throw try "
    "typeof var "
    "void while with yield as";
// A complete list, not an addition to kJsKeywords: scriptRepository() picks one of the two, so a
// shared word must stand in both.
const char* kTsKeywords =
    "async await break case catch class const continue debugger default delete do else export extends "
    "finally "
    "for from function get if import in instanceof let new of return set static super switch throw try "
    "typeof var "
    "void while with yield as abstract declare enum implements interface keyof module namespace private "
    "protected "
    "public readonly type satisfies infer is asserts override accessor unique";

// Builds the rule lists that include() names. Names are looked up only when the grammar is
// compiled, so the order of the entries is free, but a name without an entry raises an exception
// then. typed changes only the word tables; jsx only adds entries.
std::map<QString, RuleList> scriptRepository(bool typed, bool jsx) {
    std::map<QString, RuleList> r;
    r[u"comments"_qs] = {blockComment("/**", "*/", "comment.doc"), blockComment("/*", "*/"),
                         lineComment("//")};
    // The last branch also takes a line break, so a backslash at the end of a line carries a
    // quoted string past its end-of-line stop.
    r[u"escape"_qs] = {
        t(R"(\\(?:x[0-9a-fA-F]{2}|u\{[0-9a-fA-F]+\}|u[0-9a-fA-F]{4}|[\s\S]))", "string.escape")};
    r[u"braces"_qs] = {region(s(R"(\$\{)"), s(R"(\})"), s("interpolation"), {include(u"$self"_qs)})};
    // An unclosed quote ends with the line, so it does not colour the rest of the text. Template
    // strings have no such stop and may span lines.
    r[u"strings"_qs] = {region(s("'"), s("'|$"), s("string"), {include(u"escape"_qs)}),
                        region(s("\""), s("\"|$"), s("string"), {include(u"escape"_qs)}),
                        region(s("`"), s("`"), s("string"), {include(u"escape"_qs), include(u"braces"_qs)})};
    // A slash starts a pattern literal only where an operand may begin.
    r[u"regexp"_qs] = {t(
        R"((?<=^|[=(,:;!&|?{}\[]|\breturn|\btypeof)\s*\/(?![*/])(?:\\.|\[(?:\\.|[^\]\\\n])*\]|[^/\\\n\[])+\/[dgimsuvy]*)",
        "regexp")};
    r[u"numbers"_qs] = {numbers(true, true, true, "_", "n?")};
    r[u"decorator"_qs] = {t(R"(@[A-Za-z_$][\w$.]*)", "meta")};
    r[u"operators"_qs] = {t(R"(=>|\.\.\.|[+\-*/%=<>!&|^~?:]+|[{}()\[\];,.])", "operator")};
    RuleList words = memberTokens();
    // keywordTable() lets a later group replace an earlier one, so super ends as variable.language
    // and, with typed set, void as type.builtin. In the last list the call form comes first: Foo(
    // is tried as a function before the capital letter rule.
    words.push_back(
        keywords(R"((?<![\w$])[A-Za-z_$][\w$]*)",
                 {{"keyword", typed ? kTsKeywords : kJsKeywords},
                  {"literal", "true false null undefined NaN Infinity"},
                  {"variable.language", "this super arguments globalThis"},
                  {"type.builtin", typed ? "string number boolean any unknown never object symbol bigint "
                                           "void Array Promise Record Partial Map Set"
                                         : "Array Object String Number Boolean Promise Map Set Symbol "
                                           "JSON Math Date RegExp Error"}},
                 {{R"([A-Za-z_$][\w$]*(?=\s*\())", "function"}, {"[A-Z][\\w$]*", "type"}}));
    r[u"words"_qs] = words;
    if (jsx) {
        r[u"jsx"_qs] = {[] {
                            // Only < is consumed, because jsxAttributes must begin on the name
                            // after it. In i<n; the look-ahead fails at the semicolon and the sign
                            // stays an operator. The region covers just the opening tag; what
                            // follows its > is read by the enclosing rules again.
                            auto tag = region(s(R"(<(?=[A-Za-z][\w.:-]*[\s/>]|>))"), s(R"(/>|>)"), s("tag"),
                                              {include(u"jsxAttributes"_qs)});
                            return RulePtr(tag);
                        }(),
                        t(R"(</[A-Za-z][\w.:-]*\s*>)", "tag")};
        r[u"jsxChild"_qs] = {include(u"jsxExpression"_qs), t(R"([^<{]+)")};
        r[u"jsxAttributes"_qs] = {[] {
            RuleList inner{t(R"([A-Za-z_][\w:-]*)", "attribute"), quoted(u"\""_qs), quoted(u"'"_qs),
                           include(u"jsxExpression"_qs)};
            // Stops in front of > or /> without taking it, since the outer tag region needs that
            // sign to close. For a tag named a with href={x}, the name opens this region, {x} is
            // an interpolation, and > ends both.
            auto r = region(s(R"((?<=<)[A-Za-z][\w.:-]*)"), s(R"((?=/?>))"), QString(), inner);
            return RulePtr(r);
        }()};
        r[u"jsxChildren"_qs] = {include(u"jsx"_qs), include(u"jsxExpression"_qs), t(R"([^<{]+)")};
        r[u"jsxExpression"_qs] = {region(s(R"(\{)"), s(R"(\})"), s("interpolation"), {include(u"$self"_qs)})};
    }
    return r;
}

// The order is the priority. Comments and tags must precede the operator rule, which also matches
// a slash and a <.
RuleList scriptRoot(bool jsx) {
    RuleList root{t(R"(^#!.*$)", "meta"), include(u"comments"_qs), include(u"strings"_qs)};
    if (jsx) root.push_back(include(u"jsx"_qs));
    // regexp precedes operators, so in x = /a/g the slash opens a pattern. In a / b the
    // look-behind finds nothing it accepts, and the slash becomes an operator.
    for (const char* n : {"regexp", "numbers", "decorator", "words", "operators"})
        root.push_back(include(s(n)));
    return root;
}

}  // namespace

// The static is built on the first call and the same pointer is returned from then on.
// CompiledGrammar::of() caches by address, so a new object per call would be compiled anew each
// time.
GrammarPtr javascriptGrammar() {
    static const GrammarPtr g =
        grammar({u"javascript"_qs,
                 {u"js"_qs, u"mjs"_qs, u"cjs"_qs},
                 {u"js"_qs, u"mjs"_qs, u"cjs"_qs},
                 {},
                 {u"node"_qs, u"deno"_qs, u"bun"_qs}},
                scriptRoot(false), scriptRepository(false, false), false, editing("//", "/*", "*/", "\"'`"),
                {s(R"(\bconsole\.log\()"), s(R"(\bfunction\s+\w+\s*\()"), s(R"(\bconst\s+\w+\s*=)")});
    return g;
}

// Shares the JavaScript root list. jsx stays off, so <T>(x) is read as operators around a name,
// not as a tag.
GrammarPtr typescriptGrammar() {
    static const GrammarPtr g =
        grammar({u"typescript"_qs,
                 {u"ts"_qs, u"mts"_qs, u"cts"_qs},
                 {u"ts"_qs, u"mts"_qs, u"cts"_qs},
                 {},
                 {u"ts-node"_qs, u"tsx"_qs}},
                scriptRoot(false), scriptRepository(true, false), false, editing("//", "/*", "*/", "\"'`"),
                {s(R"(\binterface\s+\w+\s*\{)"), s(R"(:\s*(?:string|number|boolean)\b)")});
    return g;
}

// Both calls need the same jsx value: a root with tags over a repository without them fails on an
// unknown include.
GrammarPtr jsxGrammar() {
    static const GrammarPtr g = grammar(
        {u"jsx"_qs, {u"react"_qs}, {u"jsx"_qs}}, scriptRoot(true), scriptRepository(false, true), false,
        editing("//", "/*", "*/", "\"'`"), {s(R"(\breturn\s*\(\s*<)"), s(R"(\bimport\s+React\b)")});
    return g;
}

GrammarPtr tsxGrammar() {
    static const GrammarPtr g =
        grammar({u"tsx"_qs, {}, {u"tsx"_qs}}, scriptRoot(true), scriptRepository(true, true), false,
                editing("//", "/*", "*/", "\"'`"), {s(R"(\breturn\s*\(\s*<)"), s(R"(:\s*React\.FC\b)")});
    return g;
}

// Keys and strings both start with a quote, so the key rule comes first and looks ahead for a
// closing quote and a colon. In "a": "b" the first quote opens a property; no colon follows the
// second text, so it falls to the string rule.
GrammarPtr jsonGrammar() {
    static const GrammarPtr g = grammar(
        {u"json"_qs, {u"jsonc"_qs}, {u"json"_qs, u"jsonc"_qs}},
        {t(R"(//.*$)", "comment"), region(s(R"(/\*)"), s(R"(\*/)"), s("comment")),
         region(s(R"("(?=(?:[^"\\\n]|\\.)*"\s*:))"), s(R"("|$)"), s("property"), {include(u"escape"_qs)}),
         region(s("\""), s("\"|$"), s("string"), {include(u"escape"_qs)}),
         t(R"(-?(?:0|[1-9]\d*)(?:\.\d+)?(?:[eE][+-]?\d+)?)", "number"),
         t(R"(\b(?:true|false|null)\b)", "literal"), t(R"([{}\[\],:])", "punctuation")},
        {{u"escape"_qs,
          {t(R"(\\(?:["\\/bfnrt]|u[0-9a-fA-F]{4}))", "string.escape"), t(R"(\\[\s\S])", "invalid")}}},
        false, editing(nullptr, nullptr, nullptr, "\""),
        {s(R"(^\s*\{\s*"[\w-]+"\s*:)"), s(R"(^\s*\[\s*\{)")});
    return g;
}

namespace {

std::map<QString, RuleList> markupRepository(bool html) {
    std::map<QString, RuleList> r;
    r[u"comment"_qs] = {region(s("<!--"), s("-->"), s("comment"))};
    r[u"cdata"_qs] = {region(s(R"(<!\[CDATA\[)"), s(R"(\]\]>)"), s("string"))};
    r[u"declaration"_qs] = {t(R"(<!DOCTYPE[^>]*>)", "meta"), t(R"(<\?[\s\S]*?\?>)", "meta")};
    r[u"entity"_qs] = {t(R"(&(?:#\d+|#x[0-9a-fA-F]+|[A-Za-z][A-Za-z0-9]*);)", "string.escape")};
    r[u"attributeValue"_qs] = {region(s("\""), s("\""), s("string"), {include(u"entity"_qs)}),
                               region(s("'"), s("'"), s("string"), {include(u"entity"_qs)})};
    r[u"attributes"_qs] = {t(R"([A-Za-z_:@][\w:.-]*)", "attribute"), t(R"(=)", "operator"),
                           include(u"attributeValue"_qs)};
    // Script and style must precede the general tag rule, which matches their opening too and
    // would read the body as markup.
    RuleList tags;
    if (html) {
        // Group 2 is the element name in both patterns; adding a group in front of it means
        // changing the capture maps. The begin pattern takes the whole opening tag, so the
        // embedded grammar starts right after >.
        auto script = region(s(R"((<)(script)\b([^>]*)(>))"), s(R"((</)(script)\s*(>))"), QString());
        script->beginCaptures = {{2, u"tag"_qs}};
        script->endCaptures = {{2, u"tag"_qs}};
        // compileState() puts the region's end ahead of the embedded rules; otherwise the
        // JavaScript operators would take the < of the closing script tag.
        script->embeddedGrammar = javascriptGrammar();
        auto style = region(s(R"((<)(style)\b([^>]*)(>))"), s(R"((</)(style)\s*(>))"), QString());
        style->beginCaptures = {{2, u"tag"_qs}};
        style->endCaptures = {{2, u"tag"_qs}};
        style->embeddedGrammar = cssGrammar();
        tags.push_back(script);
        tags.push_back(style);
    }
    // A > inside a quoted value does not close the tag, as the value is a region of its own.
    auto tag = region(s(R"(</?[A-Za-z][\w:.-]*)"), s(R"(/?>)"), QString(), {include(u"attributes"_qs)});
    tag->beginScope = u"tag"_qs;
    tag->endScope = u"tag"_qs;
    tags.push_back(tag);
    r[u"tag"_qs] = tags;
    return r;
}

RuleList markupRoot() {
    return {include(u"comment"_qs), include(u"cdata"_qs), include(u"declaration"_qs), include(u"tag"_qs),
            include(u"entity"_qs)};
}

}  // namespace

// Builds the JavaScript and CSS grammars while its own static is being initialised. Neither may
// call back into htmlGrammar(), since a static must not be re-entered during its initialisation.
GrammarPtr htmlGrammar() {
    static const GrammarPtr g =
        grammar({u"html"_qs,
                 {u"htm"_qs, u"xhtml"_qs, u"vue"_qs, u"svelte"_qs},
                 {u"html"_qs, u"htm"_qs, u"xhtml"_qs, u"vue"_qs, u"svelte"_qs}},
                markupRoot(), markupRepository(true), true, editing(nullptr, "<!--", "-->", "\"'"),
                {s(R"(<!DOCTYPE\s+html)"), s(R"(<html\b)"), s(R"(<div\b)")});
    return g;
}

GrammarPtr xmlGrammar() {
    static const GrammarPtr g =
        grammar({u"xml"_qs,
                 {u"svg"_qs, u"plist"_qs, u"xsd"_qs, u"xsl"_qs, u"rss"_qs, u"atom"_qs},
                 {u"xml"_qs, u"svg"_qs, u"plist"_qs, u"xsd"_qs, u"xsl"_qs, u"xslt"_qs, u"rss"_qs}},
                markupRoot(), markupRepository(false), false, editing(nullptr, "<!--", "-->", "\"'"),
                {s(R"(^<\?xml\b)"), s(R"(xmlns(?::\w+)?=)")});
    return g;
}

namespace {

// Function names precede the bare word rule, or rgb in rgb(0,0,0) would be a literal. The
// look-behind keeps the 2 of col-2 from counting as a number, while -1.5em is taken whole.
RuleList cssValues() {
    return {t(R"(#[0-9a-fA-F]{3,8}\b)", "number"),
            t(R"((?<![\w-])-?(?:\d+\.?\d*|\.\d+)(?:%|[a-zA-Z]+)?)", "number"),
            t(R"([A-Za-z-]+(?=\())", "function"),
            t(R"(!important)", "keyword"),
            quoted(u"\""_qs),
            quoted(u"'"_qs),
            t(R"(var\(--[\w-]+\))", "variable"),
            t(R"([,/])", "punctuation"),
            t(R"([A-Za-z_-][\w-]*)", "literal")};
}

GrammarPtr styleSheet(const Names& names, bool scss, bool less) {
    std::map<QString, RuleList> repo;
    repo[u"comments"_qs] = {blockComment("/*", "*/")};
    if (scss || less) repo[u"comments"_qs].push_back(lineComment("//"));
    repo[u"strings"_qs] = {quoted(u"\""_qs), quoted(u"'"_qs)};
    RuleList values = cssValues();
    if (scss) values.insert(values.begin(), {t(R"(\$[\w-]+)", "variable"), include(u"interpolation"_qs)});
    if (less) values.insert(values.begin(), t(R"(@[\w-]+)", "variable"));
    repo[u"values"_qs] = values;
    // Inside a block, a name and colon can be a declaration or a nested selector. If a { comes
    // before the next ; or }, it is a selector: color: red; opens the value region, a:hover { is
    // left to $self. The region stops before } without taking it, so a last declaration without a
    // semicolon still lets the block close.
    repo[u"block"_qs] = {region(s(R"(\{)"), s(R"(\})"), QString(),
                                {include(u"comments"_qs),
                                 region(s(R"([A-Za-z-][\w-]*\s*:(?![\w-]*[^;{}]*\{))"), s(R"(;|(?=\}))"),
                                        QString(), {include(u"values"_qs)}),
                                 include(u"$self"_qs)})};
    repo[u"atRule"_qs] = {t(R"(@[A-Za-z-]+)", "keyword")};
    if (scss) {
        repo[u"variableDeclaration"_qs] = {t(R"(\$[\w-]+(?=\s*:))", "variable")};
        repo[u"variable"_qs] = {t(R"(\$[\w-]+)", "variable")};
        repo[u"interpolation"_qs] = {
            region(s(R"(#\{)"), s(R"(\})"), s("interpolation"), {include(u"values"_qs)})};
    }
    if (less) {
        // The root lists this before atRule, which matches @name too. The colon tells them apart:
        // @gap: 4px is a variable, @media print is not.
        repo[u"variableDeclaration"_qs] = {t(R"(@[\w-]+(?=\s*:))", "variable")};
        repo[u"variable"_qs] = {t(R"(@\{?[\w-]+\}?)", "variable")};
    }
    RuleList root{include(u"comments"_qs)};
    if (scss || less) root.push_back(include(u"variableDeclaration"_qs));
    root.push_back(include(u"atRule"_qs));
    root.push_back(include(u"strings"_qs));
    if (scss || less) root.push_back(include(u"variable"_qs));
    if (scss) root.push_back(include(u"interpolation"_qs));
    root.push_back(
        region(s(R"(\[)"), s(R"(\])"), QString(), {t(R"([\w-]+)", "attribute"), include(u"strings"_qs)}));
    // A hash is an id here and a colour only in values: #add is a type in a selector and a number
    // in a declaration.
    root.push_back(t(R"([.#][A-Za-z_-][\w-]*)", "type"));
    root.push_back(t(R"(::?[A-Za-z-]+)", "meta"));
    root.push_back(t(R"(&)", "keyword"));
    root.push_back(t(R"([>+~*,])", "operator"));
    root.push_back(t(R"(\b[a-zA-Z][\w-]*)", "tag"));
    root.push_back(include(u"block"_qs));
    return grammar(names, root, repo, true, editing(scss || less ? "//" : nullptr, "/*", "*/", "\"'"));
}

}  // namespace

GrammarPtr cssGrammar() {
    static const GrammarPtr g = styleSheet({u"css"_qs, {}, {u"css"_qs}}, false, false);
    return g;
}
GrammarPtr scssGrammar() {
    static const GrammarPtr g = styleSheet({u"scss"_qs, {u"sass"_qs}, {u"scss"_qs}}, true, false);
    return g;
}
GrammarPtr lessGrammar() {
    static const GrammarPtr g = styleSheet({u"less"_qs, {}, {u"less"_qs}}, false, true);
    return g;
}

GrammarPtr phpGrammar() {
    static const GrammarPtr g = [] {
        std::map<QString, RuleList> repo;
        // The brace opens an interpolation only before a dollar sign, which is left for code to
        // match as part of the variable.
        repo[u"interpolated"_qs] = {
            t(R"(\\.)", "string.escape"), t(R"(\$[A-Za-z_]\w*)", "variable"),
            region(s(R"(\{(?=\$))"), s(R"(\})"), s("interpolation"), {include(u"code"_qs)})};
        repo[u"strings"_qs] = {region(s("\""), s("\""), s("string"), {include(u"interpolated"_qs)}),
                               region(s("'"), s("'"), s("string"), {t(R"(\\['\\])", "string.escape")}),
                               region(s("`"), s("`"), s("string"), {include(u"interpolated"_qs)})};
        // The ~ delimiter is needed because the pattern contains )". Group 1 is the label and the
        // end repeats it: <<<EOT closes at a line starting, after optional blanks, with EOT. The
        // \b keeps EOTX from closing it.
        auto heredoc = region(s(R"~(<<<\s*"?([A-Za-z_]\w*)"?)~"), s(R"(^\s*\1\b)"), s("string"),
                              {include(u"interpolated"_qs)});
        heredoc->endRefersToBegin = true;
        auto nowdoc = region(s(R"(<<<\s*'([A-Za-z_]\w*)')"), s(R"(^\s*\1\b)"), s("string"));
        nowdoc->endRefersToBegin = true;
        repo[u"heredocs"_qs] = {nowdoc, heredoc};
        repo[u"brackets"_qs] = {region(s(R"(\()"), s(R"(\))"), QString(), {include(u"code"_qs)})};
        // The rule without a scope claims a name after -> or :: before the keyword rule, so list
        // in $x->list is no keyword.
        repo[u"code"_qs] = {
            blockComment("/**", "*/", "comment.doc"),
            blockComment("/*", "*/"),
            lineComment("//"),
            lineComment("#"),
            include(u"heredocs"_qs),
            include(u"strings"_qs),
            t(R"(\$[A-Za-z_]\w*)", "variable"),
            t(R"(#\[[^\]]*\])", "meta"),
            numbers(true, true, true, "_"),
            t(R"((?<=->|::)[A-Za-z_]\w*)"),
            keywords(R"((?<![\w$])[A-Za-z_]\w*)",
                     {{"keyword",
                       "abstract and array as break callable case catch class clone const continue "
                       "declare default do echo else elseif empty enddeclare endfor endforeach endif "
                       "endswitch endwhile enum extends final finally fn for foreach function global "
                       "goto if implements include include_once instanceof insteadof interface isset "
                       "list match namespace new or print private protected public readonly require "
                       "require_once return static switch throw trait try unset use var while xor "
                       "yield"},
                      {"literal", "true false null TRUE FALSE NULL"},
                      {"variable.language", "this self parent"},
                      {"type.builtin", "int float bool string void mixed object iterable never"}},
                     callAndType(true)),
            t(R"([+\-*/%=<>!&|^~?:.@]+)", "operator")};
        auto outside = region(s(R"(^(?!<\?))"), s(R"((?=<\?(?:php|=)?))"), QString());
        outside->embeddedGrammar = htmlGrammar();
        // The end only looks at the next <?, leaving it for the root rule to mark as meta.
        auto afterClose = region(s(R"(\?>)"), s(R"((?=<\?(?:php|=)?))"), QString());
        afterClose->beginScope = u"meta"_qs;
        afterClose->embeddedGrammar = htmlGrammar();
        return grammar(
            {u"php"_qs,
             {u"php8"_qs, u"phtml"_qs},
             {u"php"_qs, u"phtml"_qs, u"php8"_qs, u"php7"_qs},
             {},
             {u"php"_qs}},
            {t(R"(<\?(?:php|=)?)", "meta"), afterClose, outside, t(R"(\?>)", "meta"), include(u"code"_qs)},
            repo, false, editing("//", "/*", "*/", "\"'"), {s(R"(<\?php\b)"), s(R"(\$[a-z_]\w*\s*=)")});
    }();
    return g;
}

// Triple quotes precede single ones, or """ would read as an empty string and the start of
// another. Names before a colon precede the keywords, so the field type: ID is a property.
GrammarPtr graphqlGrammar() {
    static const GrammarPtr g = grammar(
        {u"graphql"_qs, {u"gql"_qs}, {u"graphql"_qs, u"gql"_qs, u"graphqls"_qs}},
        {lineComment("#"),
         quoted(u"\"\"\""_qs,
                [] {
                    StringOptions o;
                    o.multiline = true;
                    return o;
                }()),
         quoted(u"\""_qs), t(R"(\$[A-Za-z_]\w*)", "variable"), annotation(), numbers(false, false, false),
         t(R"([A-Za-z_]\w*(?=\s*:))", "property"),
         keywords(
             R"((?<![\w$])[A-Za-z_]\w*)",
             {{"keyword",
               "query mutation subscription fragment on type interface union enum input scalar schema extend "
               "directive implements repeatable"},
              {"literal", "true false null"},
              {"type.builtin", "Int Float String Boolean ID"}},
             {{"[A-Z]\\w*", "type"}}),
         t(R"([!=:|&@$(){}\[\]]|\.\.\.)", "operator")},
        {}, false, editing("#", nullptr, nullptr, "\""),
        {s(R"(^\s*(?:query|mutation)\s+\w+)"), s(R"(^type\s+\w+\s*\{)")});
    return g;
}

GrammarPtr markdownGrammar() {
    static const GrammarPtr g = [] {
        // Group 1 is the fence and group 2 the language word in both begin patterns, and must stay
        // so. The end repeats group 1: a fence of four backticks closes only at a line of four or
        // more, so three inside it stay code.
        auto fence = [](const char* begin, const char* end) {
            auto r = region(s(begin), s(end), QString(), {t(R"([^\n]+)", "code")});
            r->beginScope = u"code"_qs;
            r->endScope = u"code"_qs;
            r->endRefersToBegin = true;
            r->languageGroup = 2;
            return RulePtr(r);
        };
        // Order decides where several rules match: - - - is a rule line before it can be a bullet,
        // and a web address in angle brackets is a link before it can be a tag. A title over ---
        // is one token of two lines.
        return grammar(
            {u"markdown"_qs, {u"md"_qs, u"mkdown"_qs, u"mkd"_qs}, {u"md"_qs, u"markdown"_qs, u"mkd"_qs}},
            {fence(R"(^[ \t]*(`{3,})[ \t]*([\w#+.-]*)[^\n`]*$)", R"(^[ \t]*\1`*[ \t]*$)"),
             fence(R"(^[ \t]*(~{3,})[ \t]*([\w#+.-]*)[^\n]*$)", R"(^[ \t]*\1~*[ \t]*$)"),
             blockComment("<!--", "-->"), t(R"(^#{1,6}[ \t].*$)", "heading"),
             t(R"(^.+\n(?:=+|-+)[ \t]*$)", "heading"), t(R"(^[ \t]*(?:[-*_][ \t]*){3,}$)", "meta"),
             t(R"(^[ \t]*>.*$)", "quote"), t(R"(^[ \t]*(?:[-*+]|\d+[.)])(?=[ \t]))", "punctuation"),
             t(R"((`+)[^`\n]+?\1)", "code"), t(R"(!?\[[^\]\n]*\]\([^)\n]*\))", "link"),
             t(R"(<(?:https?|mailto):[^>\s]+>)", "link"), t(R"(\*\*[^*\n]+\*\*|__[^_\n]+__)", "strong"),
             t(R"(\*[^*\s][^*\n]*\*|\b_[^_\n]+_\b)", "emphasis"), t(R"(~~[^~\n]+~~)", "deletion"),
             t(R"(</?[A-Za-z][^>\n]*>)", "tag"), t(R"(\\[\\`*_{}\[\]()#+\-.!|~<>])", "string.escape")},
            {}, false, editing(nullptr, "<!--", "-->", "`"), {s(R"(^#{1,6}\s+\w)"), s(R"(^```)")});
    }();
    return g;
}

}  // namespace tovik::highlight::lang
