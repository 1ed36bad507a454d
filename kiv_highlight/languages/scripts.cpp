// Scripting and functional languages.
#include "kiv_highlight/languages/builders.h"
#include "kiv_highlight/languages/languages.h"

namespace tovik::highlight::lang {

namespace {

// Takes the options built by `ml` and clears `multiline`, leaving the other settings as `ml` chose
// them. A null `esc` is passed through for strings without an escape character, as the batch
// grammar needs.
StringOptions sl(RuleList p = {}, const char* esc = "\\") {
    StringOptions o = ml(std::move(p), esc);
    o.multiline = false;
    return o;
}

}  // namespace

// The function-local static is initialised once, even when several threads make the first call
// together. Rule sets in `repo` refer to each other by name, so `fBody` can include `expression`
// before that entry is filled in, and strings, f-string fields and expressions can nest in a
// cycle.
GrammarPtr pythonGrammar() {
    static const GrammarPtr g = [] {
        std::map<QString, RuleList> repo;
        RuleList strings;
        // Pairs a prefix pattern with the `repo` entry for the body of such a string. The last
        // prefix is optional and so covers plain strings too. Four prefixes times four quote
        // styles give 16 regions.
        const std::pair<const char*, const char*> prefixes[] = {{"(?:[rR][fF]|[fF][rR])", "rawFContent"},
                                                                {"[fF]", "fContent"},
                                                                {"(?:[rR][bB]?|[bB][rR])", "rawEscape"},
                                                                {"[bBuU]?", "escape"}};
        for (const auto& [prefix, content] : prefixes) {
            // Triple quotes have to come first: a single-quote pattern also fits the start of a
            // triple one and would read it as an empty string followed by a new opening quote.
            for (const char* q : {"\"\"\"", "'''", "\"", "'"}) {
                const bool triple = QString::fromLatin1(q).size() == 3;
                const QString quote = escapeLiteral(s(q));
                // The look-behind keeps a match from starting inside a word: in `rf"x"` neither
                // the `f` prefix nor the empty one can match, since a letter stands before them. A
                // one-character quote also ends at the line end, so an unclosed string does not
                // colour the lines after it, while a triple quote runs on.
                strings.push_back(region(u"(?<![\\w])"_qs + s(prefix) + quote,
                                         triple ? quote : quote + u"|$"_qs, s("string"),
                                         {include(s(content))}));
            }
        }
        repo[u"strings"_qs] = strings;
        // In a raw string a backslash still keeps the next quote from closing it, but both
        // characters stay in the value. The pair is therefore consumed without a scope, and
        // `r'a\'b'` ends at the last quote.
        repo[u"rawEscape"_qs] = {t(R"(\\['"\\])")};
        // The exact forms come first and `[\s\S]` takes what they refuse, a newline included.
        // `\x41` is consumed as four characters; in `\xZZ` the hex form fails and just `\x` is
        // taken.
        repo[u"escape"_qs] = {
            t(R"(\\(?:N\{[^}]*\}|x[0-9a-fA-F]{2}|u[0-9a-fA-F]{4}|U[0-9a-fA-F]{8}|[0-7]{1,3}|[\s\S]))",
              "string.escape")};
        // Doubled braces are tried before `fBody`, where a single `{` would match the first of
        // them and open a field. `{{x}}` thus gives two escapes around plain text.
        repo[u"rawFContent"_qs] = {t(R"(\{\{|\}\})", "string.escape"), include(u"fBody"_qs)};
        repo[u"fContent"_qs] = {include(u"escape"_qs), include(u"rawFContent"_qs)};
        repo[u"fBody"_qs] = {region(s(R"(\{)"), s(R"(\})"), s("interpolation"),
                                    {include(u"fBraces"_qs), include(u"expression"_qs)}),
                             t(R"(![rsa](?=[:}]))", "string.escape")};
        // Balances a brace pair inside a field: in `f"{ {'a': 1}['a'] }"` the inner `}` closes the
        // dictionary and not the field. The empty scope adds no colour of its own.
        repo[u"fBraces"_qs] = {region(s(R"(\{)"), s(R"(\})"), QString(), {include(u"expression"_qs)})};
        // The decorator: the look-behind "(?<=^[ \t]*)" has no bounded length, so the leading
        // blanks are matched and left unscoped instead; the decorator itself gets "meta".
        repo[u"expression"_qs] = {
            include(u"strings"_qs),
            t(R"(^([ \t]*)(@[A-Za-z_][\w.]*))", nullptr, {{2, u"meta"_qs}}),
            t(R"((?<![\w.])(?:0[xX][0-9a-fA-F_]+|0[bB][01_]+|0[oO][0-7_]+|(?:\d[\d_]*\.?[\d_]*|\.\d[\d_]*)(?:[eE][+-]?\d+)?[jJ]?)(?![\w]))",
              "number"),
            t(R"((?<=\.)[A-Za-z_]\w*(?=\s*\())", "function"),
            t(R"((?<=\.)[A-Za-z_]\w*)"),
            keywords(
                R"((?<!\w)[A-Za-z_]\w*)",
                {{"keyword",
                  "and as assert async await break class continue def del elif else except finally for from "
                  "global if import in is lambda nonlocal not or pass raise return try while with yield "
                  "match "
                  "case type print exec"},
                 {"literal", "True False None NotImplemented Ellipsis"},
                 {"variable.language", "self cls"},
                 {"type.builtin",
                  "bool bytearray bytes complex dict float frozenset int list memoryview object range set "
                  "str "
                  "tuple type"}},
                {{R"(_*[A-Z]\w*)", "type"}, {R"([A-Za-z_]\w*(?=\s*\())", "function"}}),
            t(R"(->|:=|\*\*=?|//=?|<<=?|>>=?|[-+*/%&|^~<>=!@]=?)", "operator")};
        // The `#` comment rule belongs to the top level and is kept out of `expression`, which
        // f-string fields also use. In `f"{n:#x}"` it would otherwise run to the line end and
        // swallow the closing brace and quote.
        return grammar(
            {u"python"_qs,
             {u"py"_qs, u"py3"_qs, u"gyp"_qs},
             {u"py"_qs, u"pyw"_qs, u"pyi"_qs},
             {},
             {u"python"_qs, u"python3"_qs}},
            {t(R"(#.*$)", "comment"), include(u"expression"_qs)}, repo, false,
            editing("#", nullptr, nullptr, "\"'"),
            {s(R"(^\s*class\s+\w+(?:\([^)]*\))?:\s*$)"), s(R"(^\s*def\s+\w+\s*\()"), s(R"(^\s*import\s+\w+)"),
             s(R"(^\s*from\s+[\w.]+\s+import\b)"), s(R"(^if\s+__name__\s*==)")});
    }();
    return g;
}

GrammarPtr bashGrammar() {
    static const GrammarPtr g = [] {
        std::map<QString, RuleList> repo;
        // Group 1 holds the delimiter without its quotes, and `\1` in the end pattern means that
        // group of the begin match, hence `endRefersToBegin`. For `<<-"EOF"` the string closes at
        // a line holding just `EOF`, indented or not; `EOF2` fails on the `$`.
        auto heredoc = region(s(R"(<<-?\s*["']?([A-Za-z_]\w*)["']?)"), s(R"(^\s*\1$)"), s("string"));
        heredoc->endRefersToBegin = true;
        auto quotedHeredoc = region(s(R"(<<-?\s*'([A-Za-z_]\w*)')"), s(R"(^\s*\1$)"), s("string"));
        quotedHeredoc->endRefersToBegin = true;
        repo[u"heredocs"_qs] = {quotedHeredoc, heredoc};
        // The quote forms differ in what their bodies recognise. Double quotes consume `\"` as a
        // pair, so it does not close them. Single quotes have no inner rules: a backslash is plain
        // text there and the next quote ends the string.
        repo[u"strings"_qs] = {
            region(s("\""), s("\""), s("string"), {t(R"(\\.)", "string.escape"), include(u"variables"_qs)}),
            region(s("'"), s("'"), s("string")),
            region(s(R"(\$')"), s("'"), s("string"), {t(R"(\\.)", "string.escape")}),
            region(s("`"), s("`"), s("string"), {include(u"$self"_qs)})};
        // `parens` balances an inner pair: in `$( (cd a; ls) | wc )` the first `)` closes the
        // subshell and the second the substitution. Positional parameters take one digit, as in
        // the shell, where `$10` means `$1` followed by 0.
        repo[u"variables"_qs] = {region(s(R"(\$\()"), s(R"(\))"), s("interpolation"),
                                        {include(u"parens"_qs), include(u"$self"_qs)}),
                                 region(s(R"(\$\{)"), s(R"(\})"), s("variable")),
                                 t(R"(\$(?:[A-Za-z_]\w*|[0-9@#?$!*-]))", "variable"),
                                 t(R"(\$\(\()", "operator")};
        repo[u"parens"_qs] = {region(s(R"(\()"), s(R"(\))"), QString(), {include(u"$self"_qs)})};
        // A `#` starts a comment only at a line start or after white space, which leaves `a#b`
        // alone. The keyword pattern refuses a word after `$`, `/`, `.` or `-` and takes hyphens
        // into the word, so neither the `test` in `/usr/bin/test` nor the `for` in `for-each` is
        // coloured.
        return grammar(
            {u"bash"_qs,
             {u"sh"_qs, u"shell"_qs, u"zsh"_qs, u"console"_qs},
             {u"sh"_qs, u"bash"_qs, u"zsh"_qs},
             {},
             {u"bash"_qs, u"sh"_qs, u"zsh"_qs, u"dash"_qs, u"ksh"_qs}},
            {t(R"(^#!.*$)", "meta"), t(R"((?<=^|\s)#.*$)", "comment"), include(u"heredocs"_qs), t(R"(\\.)"),
             include(u"strings"_qs), include(u"variables"_qs), t(R"(\b[A-Za-z_]\w*(?==))", "variable"),
             t(R"((?<=\s)--?[A-Za-z0-9][\w-]*)", "attribute"), t(R"((?<![\w.-])\d+(?![\w.]))", "number"),
             keywords(
                 R"((?<![\w$/.-])[A-Za-z_][\w-]*)",
                 {{"keyword",
                   "case coproc do done elif else esac fi for function if in select then time until while"},
                  {"function",
                   "alias bg bind break builtin cd command compgen complete continue declare dirs disown "
                   "echo "
                   "enable eval exec exit export fc fg getopts hash help history jobs kill let local logout "
                   "popd printf pushd pwd read readonly return set shift source test trap type ulimit umask "
                   "unalias unset wait"},
                  {"literal", "true false"}}),
             t(R"(&&|\|\||;;|[|&;<>]+|[=!]=?|\[\[?|\]\]?)", "operator")},
            repo, false, editing("#", nullptr, nullptr, "\"'`"),
            {s(R"(^#!.*\b(?:ba|z|da|k)?sh\b)"), s(R"(^\s*(?:fi|done|esac)\s*$)"), s(R"(^\s*if\s+\[)"),
             s(R"(\$\{?\w+\}?)"), s(R"(^\s*echo\s)")});
    }();
    return g;
}

GrammarPtr batchGrammar() {
    // A label needs a letter or underscore right after its colon, so a `::` line fits the comment
    // rule alone. Strings get no escape character, since a backslash is an ordinary path separator
    // here. In `variables`, `%~dp0` is read as `%~`, the letters `dp` and the digit 0, and
    // `%NAME:old=new%` is one token because the part after the colon runs to the next `%`.
    static const GrammarPtr g = grammar(
        {u"batch"_qs, {u"bat"_qs, u"cmd"_qs, u"dos"_qs}, {u"bat"_qs, u"cmd"_qs}},
        {t(R"(^\s*@?rem\b.*$)", "comment"), t(R"(^\s*::.*$)", "comment"),
         t(R"((?<=&)[ \t]*rem\b.*$)", "comment"), t(R"(^\s*:[A-Za-z_][\w.-]*)", "function"),
         t(R"(^\s*@)", "operator"),
         t(R"(\b(goto)\s+(:?[\w.-]+))", nullptr, {{1, u"keyword"_qs}, {2, u"function"_qs}}),
         quoted(u"\""_qs, sl({include(u"variables"_qs)}, nullptr)), include(u"variables"_qs),
         t(R"(\^.)", "string.escape"), t(R"((?<=\s)/[A-Za-z?]+)", "attribute"), t(R"(\b\d+\b)", "number"),
         keywords(
             kWord,
             {{"keyword",
               "if else for in do goto call exit not exist defined errorlevel equ neq lss leq gtr geq "
               "setlocal "
               "endlocal enableextensions enabledelayedexpansion shift cmdextversion nul con prn aux"},
              {"function",
               "echo set cd chdir cls copy del dir erase md mkdir move pause popd pushd rd ren rename rmdir "
               "start title type ver vol xcopy robocopy find findstr choice timeout where tasklist taskkill "
               "attrib assoc color date time path prompt"},
              {"literal", "on off true false"}}),
         t(R"([&|<>()=]+)", "operator")},
        {{u"variables"_qs,
          {t(R"(%%[A-Za-z])", "variable"), t(R"(%~[a-zA-Z]*\d)", "variable"),
           t(R"(%[A-Za-z_][\w]*(?::[^%]*)?%)", "variable"), t(R"(![A-Za-z_][\w]*!)", "variable")}}},
        true, editing("REM", nullptr, nullptr, "\""));
    return g;
}

// Double-quoted strings and here-strings share the `expandable` set. In it, `$(...)` re-enters the
// grammar and `parens` balances inner pairs, so in `"$((1 + 2) * 3)"` the first `)` does not end
// the interpolation.
GrammarPtr powershellGrammar() {
    // Here-strings close only where their end mark starts a line, so quotes inside them are plain
    // text. The `\b` after the operator names demands a whole word: in ` -include` the branch `in`
    // fails there, and the parameter rule gives the word `attribute`. A member after a dot is
    // consumed without a scope, which keeps `$x.process` from showing a keyword.
    static const GrammarPtr g = grammar(
        {u"powershell"_qs,
         {u"ps1"_qs, u"pwsh"_qs, u"ps"_qs, u"posh"_qs},
         {u"ps1"_qs, u"psm1"_qs, u"psd1"_qs},
         {},
         {u"pwsh"_qs, u"powershell"_qs}},
        {t(R"(^#requires\b.*$)", "meta"), blockComment("<#", "#>"), lineComment("#"),
         region(s(R"(@")"), s(R"(^"@)"), s("string"), {include(u"expandable"_qs)}),
         region(s("@'"), s("^'@"), s("string")),
         region(s("\""), s("\""), s("string"), {include(u"expandable"_qs)}),
         quoted(u"'"_qs,
                [] {
                    StringOptions o = ml({}, nullptr);
                    // With no escape character, two quotes in a row stand for one, so `'it''s'` is
                    // a single string.
                    o.doubled = true;
                    return o;
                }()),
         include(u"variables"_qs), t(R"(\[[A-Za-z_][\w.]*(?:\[\])?\])", "meta"),
         t(R"((?<=\[)[A-Z]\w*)", "type"),
         t(R"(-(?:eq|ne|gt|ge|lt|le|like|notlike|match|notmatch|contains|notcontains|in|notin|replace|split|join|and|or|not|xor|is|isnot|as|band|bor)\b)",
           "operator"),
         t(R"((?<=\s)-[A-Za-z][\w]*)", "attribute"), numbers(true, false, false, nullptr, "(?:[kmgtp]b)?"),
         t(R"(\b[A-Za-z]+-[A-Za-z]+\b)", "function"),
         t(R"(\b(function)\s+([\w-]+))", nullptr, {{1, u"keyword"_qs}, {2, u"function"_qs}}),
         t(R"((?<=\.)[A-Za-z_]\w*(?=\())", "function"), t(R"((?<=\.)[A-Za-z_]\w*)"),
         keywords(
             kWord,
             {{"keyword",
               "begin break catch class continue data define do dynamicparam else elseif end enum exit "
               "filter finally for foreach from function hidden if in param process return static switch "
               "throw trap try until using var while workflow parallel sequence inlinescript configuration "
               "default"}}),
         operators("+-*/%=<>!&|")},
        {{u"variables"_qs,
          {t(R"(\$(?:\{[^}]*\}|[A-Za-z_][\w:]*|[$?^_]))", "variable"), t(R"(\$(?=\())", "variable"),
           t(R"(@(?=\())", "variable"), t(R"(\$env:[\w]+)", "variable")}},
         {u"expandable"_qs,
          {t(R"(`.)", "string.escape"), region(s(R"(\$\()"), s(R"(\))"), s("interpolation"),
                                               {include(u"parens"_qs), include(u"$self"_qs)})}},
         {u"parens"_qs, {region(s(R"(\()"), s(R"(\))"), QString(), {include(u"$self"_qs)})}}},
        true, editing("#", "<#", "#>", "\"'"));
    return g;
}

GrammarPtr perlGrammar() {
    static const GrammarPtr g = [] {
        // Makes one rule for a group of Perl quote operators. `ops` is an alternation that takes
        // the first branch that fits, so `qw` stands before `q`. `suffix` is a pattern for
        // trailing flags, such as `gi` in `m/x/gi`. The conversion to `RulePtr` lets the results
        // share a list with other rule kinds.
        auto quoteLike = [](const char* ops, const char* scope, bool interp, const char* suffix) {
            auto q = std::make_shared<QuoteLike>();
            q->operators = s(ops);
            q->scope = s(scope);
            q->interpolated = interp;
            q->suffix = s(suffix);
            return RulePtr(q);
        };
        // The raw string has `~` in its delimiter because the pattern contains `)"`, which would
        // end an ordinary raw literal early. Group 1 is the tag without quotes, and the end
        // pattern refers back to it.
        auto heredoc = region(s(R"~(<<~?"?([A-Za-z_]\w*)"?)~"), s(R"(^\s*\1$)"), s("string"),
                              {include(u"interpolated"_qs)});
        heredoc->endRefersToBegin = true;
        auto literalHeredoc = region(s(R"(<<~?'([A-Za-z_]\w*)')"), s(R"(^\s*\1$)"), s("string"));
        literalHeredoc->endRefersToBegin = true;
        // In `\z(?!)` the empty negative look-ahead fails everywhere, so a region opened by
        // `__END__` or `__DATA__` covers the rest of the text. Variables come before the `#`
        // comment so that `$#items` is read as a variable. A slash opens a regexp only in places
        // where an operand is expected; in `$a / $b` it follows a name and is a division. In
        // strings, `$row->{id}[0]` is one token, subscripts included.
        return grammar(
            {u"perl"_qs, {u"pl"_qs, u"pm"_qs}, {u"pl"_qs, u"pm"_qs, u"t"_qs, u"psgi"_qs}, {}, {u"perl"_qs}},
            {t(R"(^#!.*$)", "meta"),
             region(s(R"(^=(?:pod|head\d|over|item|begin|for|encoding)\b)"), s(R"(^=cut\b.*$)"),
                    s("comment.doc")),
             region(s(R"(^__(?:END|DATA)__$)"), s(R"(\z(?!))"), s("comment")), include(u"heredocs"_qs),
             include(u"variables"_qs), lineComment("#"), include(u"quoteLike"_qs),
             quoted(u"\""_qs, ml({include(u"interpolated"_qs)})), quoted(u"'"_qs, ml()),
             quoted(u"`"_qs, ml({include(u"interpolated"_qs)})),
             t(R"((?<=^|[=(,~!;{]|\bif|\bunless|\bsplit)\s*\/(?![\s/])(?:\\.|[^/\\\n])+\/[msixpodualngcer]*)",
               "regexp"),
             numbers(true, true, false, "_"),
             t(R"(\b(sub)\s+([A-Za-z_]\w*))", nullptr, {{1, u"keyword"_qs}, {2, u"function"_qs}}),
             keywords(
                 kWord,
                 {{"keyword",
                   "my our local state sub package use no require if elsif else unless while until for "
                   "foreach "
                   "do last next redo goto return and or not xor eq ne lt gt le ge cmp x BEGIN END given "
                   "when "
                   "default continue die eval wantarray"},
                  {"literal", "undef"},
                  {"variable.language", "__PACKAGE__ __FILE__ __LINE__ __SUB__ __DATA__"},
                  {"function",
                   "print printf say open close chomp chop defined delete each exists grep join keys map pop "
                   "push reverse scalar shift sort splice split sprintf unshift values warn length substr "
                   "index "
                   "lc uc ref bless"}},
                 callAndType(false)),
             operators("+-*/%=<>!&|^~?:.")},
            {{u"variables"_qs,
              {t(R"([$@%&*]\{\^?\w+\})", "variable"), t(R"(\$#?[A-Za-z_][\w:]*)", "variable"),
               t(R"([@%][A-Za-z_][\w:]*)", "variable"), t(R"(\$[0-9&`'+!@/\\,;.<>_])", "variable"),
               t(R"(@_)", "variable")}},
             {u"interpolated"_qs,
              {t(R"(\\.)", "string.escape"),
               t(R"([$@][A-Za-z_][\w:]*(?:->)?(?:\[[^\]]*\]|\{[^}]*\})*)", "variable"),
               t(R"(\$\{[^}]+\})", "variable")}},
             {u"heredocs"_qs, {literalHeredoc, heredoc}},
             {u"quoteLike"_qs,
              {quoteLike("qq|qx", "string", true, ""), quoteLike("qw|q", "string", false, ""),
               quoteLike("m|qr", "regexp", true, "[msixpodualngc]*"),
               quoteLike("s", "regexp", true, "[msixpodualngcer]*"),
               quoteLike("tr|y", "regexp", false, "[cdsr]*")}}},
            false, editing("#", nullptr, nullptr, "\"'`"),
            {s(R"(^\s*use\s+strict\s*;)"), s(R"(\bmy\s+[$@%]\w+)")});
    }();
    return g;
}

GrammarPtr rubyGrammar() {
    static const GrammarPtr g = [] {
        // Makes one rule for `%` literals. `letters` is a pattern: `[QWIx]?` is optional, so
        // `%(...)` without a letter falls under the interpolating form, while `[qwi]` turns
        // interpolation off.
        auto percent = [](const char* letters, const char* scope, bool interp, const char* suffix) {
            auto p = std::make_shared<PercentLiteral>();
            p->letters = s(letters);
            p->scope = s(scope);
            p->interpolated = interp;
            p->suffix = s(suffix);
            return RulePtr(p);
        };
        // Group 1 is the optional quote and group 2 the tag, so the end pattern must use `\2`; the
        // `\1` in the begin pattern makes the closing quote equal the opening one. For `<<~SQL`
        // group 1 is empty, and the string closes at a line holding just `SQL`. Tags start with a
        // capital or underscore, which leaves `list <<item` as an operator.
        auto heredoc = region(s(R"(<<[~-]?(["`]?)([A-Z_]\w*)\1)"), s(R"(^\s*\2$)"), s("string"),
                              {include(u"heredocBody"_qs)});
        heredoc->endRefersToBegin = true;
        auto rawHeredoc = region(s(R"(<<[~-]?'([A-Z_]\w*)')"), s(R"(^\s*\1$)"), s("string"));
        rawHeredoc->endRefersToBegin = true;
        // In the symbol rule for keys such as `name:`, the `(?!:)` rejects the start of
        // `Foo::Bar`. The word pattern takes a trailing `?` or `!`, so `defined?` is looked up
        // whole. In `heredocBody` the last rule takes plain text in runs but stops before a
        // newline, so the closing tag, which needs `^`, can be tried on the next line.
        return grammar(
            {u"ruby"_qs,
             {u"rb"_qs, u"jruby"_qs, u"podfile"_qs, u"gemfile"_qs},
             {u"rb"_qs, u"rake"_qs, u"gemspec"_qs, u"podspec"_qs, u"ru"_qs, u"rbw"_qs, u"thor"_qs},
             {u"Gemfile"_qs, u"Rakefile"_qs, u"Podfile"_qs, u"Fastfile"_qs, u"Brewfile"_qs, u"Appfile"_qs,
              u"Matchfile"_qs, u"Pluginfile"_qs, u"Vagrantfile"_qs, u"Guardfile"_qs, u"Dangerfile"_qs,
              u"Berksfile"_qs, u"Capfile"_qs},
             {u"ruby"_qs, u"jruby"_qs, u"rake"_qs}},
            {t(R"(^#!.*$)", "meta"),
             region(s(R"(^=begin\b)"), s(R"(^=end\b.*$)"), s("comment")),
             region(s(R"(^__END__$)"), s(R"(\z(?!))"), s("comment")),
             include(u"heredocs"_qs),
             lineComment("#"),
             t(R"(\b(def)\s+((?:self\.)?[A-Za-z_]\w*[?!=]?))", nullptr,
               {{1, u"keyword"_qs}, {2, u"function"_qs}}),
             t(R"(\?[A-Za-z](?![\w]))", "string"),
             include(u"strings"_qs),
             t(R"(:[A-Za-z_]\w*[?!=]?)", "literal.symbol"),
             t(R"(:"(?:\\.|[^"\\])*")", "literal.symbol"),
             t(R"(\b[A-Za-z_]\w*:(?!:))", "literal.symbol"),
             region(s(R"((?<=^|[=(,;!&|?{}\[]|\bwhen|\bif|\bunless)\s*\/(?![\s/*]))"), s(R"(\/[imxounse]*)"),
                    s("regexp"), {t(R"(\\.)", "string.escape"), hashInterpolation()}),
             t(R"(@@?[A-Za-z_]\w*)", "variable"),
             t(R"(\$(?:[A-Za-z_]\w*|[0-9!@&`'+~=/\\,;.<>_*$?:"]))", "variable"),
             numbers(true, true, true, "_", "r?i?"),
             t(R"((?<=\.)[A-Za-z_]\w*[?!]?(?=\s*\())", "function"),
             t(R"((?<=\.)[A-Za-z_]\w*[?!]?)"),
             keywords(R"((?<![\w$@:])[A-Za-z_]\w*[?!]?)",
                      {{"keyword",
                        "BEGIN END alias and begin break case class def defined? do else elsif end ensure "
                        "for if in "
                        "module next not or redo rescue retry return super then undef unless until when "
                        "while yield "
                        "__method__ private protected public"},
                       {"literal", "true false nil"},
                       {"variable.language", "self __FILE__"},
                       {"function",
                        "puts print p require require_relative include extend attr_reader attr_writer "
                        "attr_accessor raise lambda proc loop catch throw"}},
                      {{R"([A-Z]\w*)", "type"}, {R"([A-Za-z_]\w*[?!]?(?=\())", "function"}}),
             t(R"(\.\.\.?|::|=>|->|&\.)", "operator"),
             operators("+-*/%=<>!&|^~?:")},
            {{u"heredocs"_qs, {rawHeredoc, heredoc, t(R"(<<[~-]?[A-Z_]\w*)")}},
             {u"heredocBody"_qs, {backslashEscape(), hashInterpolation(), t(R"([^#\\\n]+)")}},
             {u"strings"_qs,
              {quoted(u"\""_qs, ml({hashInterpolation()})), quoted(u"'"_qs, ml({}, nullptr)),
               quoted(u"`"_qs, ml({hashInterpolation()})), percent("[qwi]", "string", false, ""),
               percent("[QWIx]?", "string", true, ""), percent("r", "regexp", true, "[imxounse]*")}}},
            false, editing("#", nullptr, nullptr, "\"'`"),
            {s(R"(^\s*def\s+\w+)"), s(R"(\bend\s*$)"), s(R"(\bputs\s)")});
    }();
    return g;
}

GrammarPtr luaGrammar() {
    static const GrammarPtr g = [] {
        // Group 1 captures the equals signs and the end pattern demands the same number: `--[==[`
        // closes at `]==]`, and a `]]` in between is plain text. Without signs the group is empty
        // and `]]` closes. The long string below works alike.
        auto longComment = region(s(R"(--\[(=*)\[)"), s(R"(\]\1\])"), s("comment"));
        longComment->endRefersToBegin = true;
        auto longString = region(s(R"(\[(=*)\[)"), s(R"(\]\1\])"), s("string"));
        longString->endRefersToBegin = true;
        // The long comment precedes the line comment, whose `--` also fits its start and would
        // stop at the line end. Lua allows calls without parentheses, so the function rule accepts
        // a quote or brace after the name, as in `obj:send"hi"`. Other members are consumed
        // without a scope, which keeps `x.type` from showing the built-in `type`.
        return grammar(
            {u"lua"_qs, {u"luau"_qs}, {u"lua"_qs, u"luau"_qs, u"rockspec"_qs}, {}, {u"lua"_qs, u"luajit"_qs}},
            {t(R"(^#!.*$)", "meta"), longComment, lineComment("--"), longString, quoted(u"\""_qs),
             quoted(u"'"_qs), numbers(true, false, false), t(R"(::[A-Za-z_]\w*::)", "meta"),
             t(R"((?<=[.:])[A-Za-z_]\w*(?=\s*[({"']))", "function"), t(R"((?<=[.:])[A-Za-z_]\w*)"),
             keywords(
                 kWord,
                 {{"keyword",
                   "and break do else elseif end for function goto if in local not or repeat return then "
                   "until "
                   "while continue export"},
                  {"literal", "true false nil"},
                  {"variable.language", "self _G _ENV _VERSION"},
                  {"type.builtin", "string table math io os coroutine debug utf8 package"},
                  {"function",
                   "assert collectgarbage dofile error getmetatable ipairs load loadfile next pairs pcall "
                   "print "
                   "rawequal rawget rawlen rawset require select setmetatable tonumber tostring type xpcall "
                   "unpack module"}},
                 callAndType(false)),
             t(R"(<(?:const|close)>)", "meta"), t(R"(\.\.\.?|[#~=<>]=?|//)", "operator"),
             operators("+-*/%^&|")},
            {}, false, editing("--", "--[[", "]]", "\"'"), {s(R"(\blocal\s+function\b)"), s(R"(\bend\s*$)")});
    }();
    return g;
}

GrammarPtr rGrammar() {
    static const GrammarPtr g = [] {
        RuleList raw;
        // The first pair is spelled out to give the list an element type to deduce; the bare
        // braces after it convert to that type. Three brackets times two quotes give six regions.
        for (const auto& [o, c] : {std::pair{"\\(", "\\)"}, {"\\[", "\\]"}, {"\\{", "\\}"}}) {
            for (const char* q : {"\"", "'"}) {
                // For `r"--(a)b)--"` group 1 is `--`, so the end must be `)--"`: the bracket after
                // `a` is passed over and the last one closes. Bracket and quote are fixed in both
                // patterns, which is why each combination needs its own region.
                auto r = region(u"[rR]"_qs + s(q) + u"(-*)"_qs + s(o), s(c) + u"\\1"_qs + s(q), s("string"));
                r->endRefersToBegin = true;
                raw.push_back(r);
            }
        }
        // The `#'` rule comes before `#`, which would take the same text as an ordinary comment. A
        // name in backticks is consumed without a scope, so a quoted `if` is no keyword. In the
        // operators `->>` stands before `->`, which would leave a `>` behind. Words may hold dots,
        // so `data.frame` is looked up whole.
        return grammar(
            {u"r"_qs,
             {u"rscript"_qs, u"splus"_qs},
             {u"r"_qs, u"rprofile"_qs},
             {u".Rprofile"_qs},
             {u"Rscript"_qs}},
            {t(R"(^#!.*$)", "meta"), lineComment("#'", false, "comment.doc"), lineComment("#"),
             include(u"raw"_qs), quoted(u"\""_qs, ml()), quoted(u"'"_qs, ml()), t(R"(`[^`]+`)"),
             numbers(true, false, false, nullptr, "[Li]?"),
             t(R"(\b(?:function|if|else|for|while|repeat|break|next|return|in)\b)", "keyword"),
             t(R"(<<-|->>|<-|->|%[^%\s]*%|\|>)", "operator"),
             keywords(
                 R"((?<![\w.])[A-Za-z.][\w.]*)",
                 {{"keyword", "function if else for while repeat break next return in switch"},
                  {"literal", "TRUE FALSE NULL NA NaN Inf NA_integer_ NA_real_ NA_character_ T F library"},
                  {"function",
                   "c list vector matrix data.frame library require print cat paste paste0 length names "
                   "apply "
                   "sapply lapply mean sum"}},
                 {{R"([A-Za-z.][\w.]*(?=\s*\())", "function"}}),
             operators("+-*/^=<>!&|~$@:?")},
            {{u"raw"_qs, raw}}, false, editing("#", nullptr, nullptr, "\"'`"),
            {s(R"(<-\s*function\s*\()"), s(R"(\blibrary\()")});
    }();
    return g;
}

GrammarPtr juliaGrammar() {
    // The block comment precedes `#`, which also fits its opening. The character rule allows one
    // character or an escape between quotes, so the transposes in `A' * B'` are not a string. A
    // symbol's colon must not follow a word character or a colon, which rules out the range `a:b`
    // and the annotation `x::Int`.
    static const GrammarPtr g = grammar(
        {u"julia"_qs, {u"jl"_qs}, {u"jl"_qs}, {}, {u"julia"_qs}},
        {t(R"(^#!.*$)", "meta"), std::make_shared<BlockComment>(u"#="_qs, u"=#"_qs, u"comment"_qs, true),
         lineComment("#"), quoted(u"\"\"\""_qs, ml({include(u"interpolated"_qs)})),
         quoted(u"\""_qs,
                [] {
                    // A lower-case word directly before the quote, as in `raw"a$b"`, marks a
                    // string macro. Julia hands the `$` to the macro as text, so this form has no
                    // interpolation rules.
                    StringOptions o = ml({});
                    o.prefix = s(R"([a-z]\w*)");
                    return o;
                }()),
         quoted(u"\""_qs, ml({include(u"interpolated"_qs)})), t(R"('(?:\\[^']+|[^'\\])')", "string"),
         quoted(u"`"_qs, ml({include(u"interpolated"_qs)})), t(R"(\b[a-z]\w*"[^"]*")", "string"),
         t(R"(@[A-Za-z_][\w.!]*)", "meta"), t(R"((?<![\w:]):[A-Za-z_]\w*)", "literal.symbol"),
         numbers(true, true, true, "_", "(?:im)?"), t(R"((?<=::)\s*[A-Z]\w*)", "type"),
         t(R"([A-Za-z_]\w*!?(?=\())", "function"), t(R"((?<=\.)[A-Za-z_]\w*)"),
         keywords(
             R"((?<![\w$])[A-Za-z_]\w*!?)",
             {{"keyword",
               "baremodule begin break catch const continue do else elseif end export finally for function "
               "global if import let local macro module quote return struct try using while where abstract "
               "mutable primitive type in isa outer public"},
              {"literal", "true false nothing missing NaN Inf pi im undef ARGS ENV"},
              {"type.builtin",
               "Int Int8 Int16 Int32 Int64 Int128 UInt UInt8 UInt16 UInt32 UInt64 Float16 Float32 Float64 "
               "Bool "
               "Char String Symbol Any Nothing Missing Vector Matrix Array Dict Set Tuple NamedTuple "
               "Function "
               "Number Real Integer AbstractFloat AbstractString AbstractArray AbstractVector AbstractDict "
               "Complex Rational Union Type DataType Module Expr IO IOBuffer Exception"}}),
         operators("+-*/\\^%=<>!&|~?:.$")},
        {{u"interpolated"_qs,
          {t(R"(\\.)", "string.escape"), t(R"(\$[A-Za-z_]\w*)", "interpolation"), include(u"parens"_qs)}},
         {u"parens"_qs, {region(s(R"(\$\()"), s(R"(\))"), s("interpolation"), {include(u"$self"_qs)})}}},
        false, editing("#", "#=", "=#", "\"'"), {s(R"(^\s*function\s+\w+\()"), s(R"(\bend\s*$)")});
    return g;
}

GrammarPtr elixirGrammar() {
    // The rule for `key:` comes before the keyword table, so in `if x, do: y` the `do:` is a
    // symbol while a bare `do` reaches the table. Its `(?!:)` keeps out a name written directly
    // before `::`. A character literal is `?` with a backslash pair or one visible character; `?"`
    // is therefore complete and its quote opens no string.
    static const GrammarPtr g = grammar(
        {u"elixir"_qs,
         {u"ex"_qs, u"exs"_qs},
         {u"ex"_qs, u"exs"_qs, u"heex"_qs},
         {u"mix.lock"_qs},
         {u"elixir"_qs}},
        {t(R"(^#!.*$)", "meta"), lineComment("#"), quoted(u"\"\"\""_qs, ml({hashInterpolation()})),
         quoted(u"'''"_qs, ml({hashInterpolation()})), quoted(u"\""_qs, ml({hashInterpolation()})),
         quoted(u"'"_qs, ml({hashInterpolation()})), std::make_shared<Sigils>(),
         t(R"((?<![\w:]):[A-Za-z_]\w*[?!]?)", "literal.symbol"), t(R"(:"(?:\\.|[^"\\])*")", "literal.symbol"),
         t(R"(\b[A-Za-z_]\w*[?!]?:(?!:))", "literal.symbol"), t(R"(\?(?:\\.|\S))", "string"), annotation(),
         numbers(true, true, true, "_"), t(R"([a-z_]\w*[?!]?(?=\s*\())", "function"),
         t(R"((?<=\.)[a-z_]\w*[?!]?)"),
         keywords(R"((?<![\w$@])[A-Za-z_]\w*[?!]?)",
                  {{"keyword",
                    "after and catch cond def defcallback defdelegate defexception defguard defimpl defmacro "
                    "defmacrop defmodule defoverridable defp defprotocol defstruct do else end fn for if "
                    "import in "
                    "not or quote raise receive require reraise rescue super throw try unless unquote "
                    "unquote_splicing use when with alias case"},
                   {"literal", "true false nil"},
                   {"variable.language", "__MODULE__ __DIR__ __ENV__ __CALLER__ __STACKTRACE__"}},
                  {{R"([A-Z]\w*)", "type"}}),
         t(R"(\|>|<>|<-|->|=>|\+\+|--|::|\.\.)", "operator"), operators("+-*/=<>!&|^~?:.\\")},
        {}, false, editing("#", nullptr, nullptr, "\"'"),
        {s(R"(\bdefmodule\s+[A-Z])"), s(R"(\bdef\s+\w+.*\bdo\b)")});
    return g;
}

GrammarPtr erlangGrammar() {
    // `$` takes the next character or backslash pair with it, so the quote in `$"` opens no
    // string. Numbers with a base come before plain ones, which keeps `16#FF` whole. Erlang
    // variables start with a capital or underscore and get the `type` scope here.
    static const GrammarPtr g = grammar(
        {u"erlang"_qs, {u"erl"_qs}, {u"erl"_qs, u"hrl"_qs, u"escript"_qs}, {u"rebar.config"_qs}},
        {lineComment("%"), t(R"(^-[a-z_]\w*)", "meta"), t(R"(\?[A-Za-z_]\w*)", "meta"),
         t(R"(\$(?:\\.|.))", "string"), quoted(u"\"\"\""_qs, ml()), quoted(u"\""_qs, ml()),
         quoted(u"'"_qs,
                [] {
                    // Single quotes delimit atoms, so just the scope is changed, to the one also
                    // used for `ok` and `true`.
                    StringOptions o;
                    o.scope = s("literal");
                    return o;
                }()),
         t(R"(\b[A-Z_]\w*)", "type"), t(R"(\b\d+#[0-9a-zA-Z]+)", "number"), numbers(false, false, false, "_"),
         keywords(R"((?<![\w$])[a-z]\w*)",
                  {{"keyword",
                    "after and andalso band begin bnot bor bsl bsr bxor case catch cond div end fun if let "
                    "not of or "
                    "orelse receive rem try when xor maybe else"},
                   {"literal", "true false ok error undefined"}},
                  {{R"([a-z]\w*(?=\s*\())", "function"}}),
         operators("+-*/=<>!|:#.")},
        {}, false, editing("%", nullptr, nullptr, "\"'"), {s(R"(^-module\()"), s(R"(->\s*$)")});
    return g;
}

GrammarPtr haskellGrammar() {
    static const GrammarPtr g = grammar(
        {u"haskell"_qs, {u"hs"_qs}, {u"hs"_qs, u"lhs"_qs}},
        {region(s(R"(\{-#)"), s(R"(#-\})"), s("meta")),
         std::make_shared<BlockComment>(u"{-"_qs, u"-}"_qs, u"comment"_qs, true),
         t(R"(--+(?![!#$%&*+./<=>?@\\^|~:]).*$)", "comment"), quoted(u"\""_qs),
         t(R"('(?:\\[^']+|[^'\\])')", "string"), numbers(true, true, true, "_"),
         keywords(
             R"((?<![\w'])[A-Za-z_][\w']*)",
             {{"keyword",
               "case class data default deriving do else family forall foreign hiding if import in infix "
               "infixl "
               "infixr instance let mdo module newtype of proc qualified rec then type where"},
              {"literal", "True False Nothing Just Left Right LT EQ GT"},
              {"type.builtin", "Int Integer Float Double Char String Bool Maybe Either IO Word Ordering"}},
             {{R"([A-Z][\w']*)", "type"}}),
         operators("!#$%&*+./<=>?@\\^|-~:")},
        {}, false, editing("--", "{-", "-}", "\""),
        {s(R"(^module\s+[A-Z][\w.]*\s+where)"), s(R"(::\s*\w+\s*->)")});
    return g;
}

GrammarPtr ocamlGrammar() {
    static const GrammarPtr g = [] {
        // Group 1 is the identifier before the bar and may be empty. `{sql|a|}b|sql}` passes over
        // the first `|}` and closes at `|sql}`, while `{|a|}` closes at `|}`.
        auto quotedString = region(s(R"(\{([a-z_]*)\|)"), s(R"(\|\1\})"), s("string"));
        quotedString->endRefersToBegin = true;
        // The character rule demands a closing quote, so the type variable `'a` is not read as an
        // open string. `attributeBrackets` balances a pair inside an attribute: in `[@f [1; 2]]`
        // the first `]` closes the list. OCaml has no line comments, so `editing` gets null in
        // first place.
        return grammar(
            {u"ocaml"_qs, {u"ml"_qs}, {u"ml"_qs, u"mli"_qs}},
            {std::make_shared<BlockComment>(u"(**"_qs, u"*)"_qs, u"comment.doc"_qs, true),
             std::make_shared<BlockComment>(u"(*"_qs, u"*)"_qs, u"comment"_qs, true), quotedString,
             quoted(u"\""_qs, ml()), t(R"('(?:\\[^']+|[^'\\])')", "string"), t(R"(`[A-Za-z]\w*)", "type"),
             region(s(R"(\[@@?@?)"), s(R"(\])"), s("meta"), {include(u"attributeBrackets"_qs)}),
             numbers(true, true, true, "_", "[lLn]?"), t(R"((?<=\.)[a-z_]\w*)"),
             keywords(
                 R"((?<![\w'])[A-Za-z_][\w']*)",
                 {{"keyword",
                   "and as assert begin class constraint do done downto else end exception external for fun "
                   "function functor if in include inherit initializer lazy let match method module mutable "
                   "new "
                   "nonrec object of open or private rec sig struct then to try type val virtual when while "
                   "with "
                   "asr land lor lsl lsr lxor mod"},
                  {"literal", "true false"},
                  {"type.builtin", "int float bool char string unit list array option ref exn bytes"}},
                 {{R"([A-Z][\w']*)", "type"}}),
             operators("!$%&*+-./:<=>?@^|~#")},
            {{u"attributeBrackets"_qs, {region(s(R"(\[)"), s(R"(\])"), QString())}}}, false,
            editing(nullptr, "(*", "*)", "\""), {s(R"(\blet\s+rec\b)"), s(R"(\bmatch\s+.*\bwith\b)")});
    }();
    return g;
}

GrammarPtr fsharpGrammar() {
    // Rules run from the special to the plain: documentation comments before line comments, triple
    // quotes before single ones, prefixed strings before bare ones. The character rule precedes
    // the type variable rule, since `'a'` also begins like `'a`.
    static const GrammarPtr g = grammar(
        {u"fsharp"_qs, {u"fs"_qs, u"f#"_qs}, {u"fs"_qs, u"fsi"_qs, u"fsx"_qs}},
        {t(R"(^\s*#(?:if|else|endif|light|load|r|nowarn|I|time)\b.*$)", "meta"),
         std::make_shared<BlockComment>(u"(*"_qs, u"*)"_qs, u"comment"_qs, true),
         lineComment("///", false, "comment.doc"), lineComment("//"),
         region(s(R"(\[<)"), s(R"(>\])"), s("meta")),
         quoted(u"\"\"\""_qs,
                [] {
                    StringOptions o = ml({}, nullptr);
                    // The prefix is a pattern, so the dollar sign is escaped; bare, it would be an
                    // end anchor. A backslash is plain text between triple quotes, hence no escape
                    // character.
                    o.prefix = s(R"(\$)");
                    return o;
                }()),
         quoted(u"\"\"\""_qs, ml({}, nullptr)),
         quoted(u"\""_qs,
                [] {
                    // In a verbatim string a backslash is plain text and two quotes stand for one,
                    // so `@"C:\"` is complete.
                    StringOptions o = ml({}, nullptr);
                    o.prefix = s("@");
                    o.doubled = true;
                    return o;
                }()),
         quoted(u"\""_qs,
                [] {
                    StringOptions o = ml();
                    o.prefix = s(R"(\$)");
                    return o;
                }()),
         quoted(u"\""_qs,
                [] {
                    StringOptions o = ml();
                    o.prefix = s("B?");
                    return o;
                }()),
         quoted(u"\""_qs, ml()), t(R"('(?:\\[^']+|[^'\\])'B?)", "string"), t(R"('[A-Za-z_]\w*)", "type"),
         numbers(true, true, true, "_", "(?:uy|y|s|us|l|u|ul|L|UL|n|un|m|M|f|F)?"),
         t(R"((?<=\.)[A-Za-z_]\w*(?=\s*\())", "function"), t(R"((?<=\.)[A-Za-z_]\w*)"),
         keywords(R"((?<![\w'])[A-Za-z_][\w']*)",
                  {{"keyword",
                    "abstract and as assert base begin class default delegate do done downcast downto elif "
                    "else end "
                    "exception extern finally fixed for fun function global if in inherit inline interface "
                    "internal "
                    "lazy let match member module mutable namespace new not of open or override private "
                    "public rec "
                    "return select static struct then to try type upcast use val void when while with yield"},
                   {"literal", "true false null None Some Ok Error"},
                   {"variable.language", "this base __SOURCE_DIRECTORY__"},
                   {"type.builtin",
                    "bool byte sbyte int16 uint16 int uint32 int64 uint64 nativeint unativeint char string "
                    "decimal "
                    "unit void float32 single float double bigint obj exn list seq array option Map Set "
                    "Async Task"}},
                  {{R"([A-Z][\w']*)", "type"}}),
         operators("!%&*+-./<=>?@^|~:")},
        {}, false, editing("//", "(*", "*)", "\""), {s(R"(\blet\s+\w+\s*=)"), s(R"(\|>\s*\w)")});
    return g;
}

GrammarPtr clojureGrammar() {
    // Named characters stand before the final `.`, which takes one character: `\space` is consumed
    // whole, where a leading `.` would stop after `\s`. The quote in `\"` is consumed the same way
    // and opens no string. Radix numbers such as `16rFF` come before plain ones. The word pattern
    // takes hyphens, `?`, `!` and `>`, so `if-not` and `->>` are looked up whole and `my-if` does
    // not yield the keyword `if`.
    static const GrammarPtr g = grammar(
        {u"clojure"_qs,
         {u"clj"_qs, u"cljs"_qs, u"cljc"_qs, u"edn"_qs},
         {u"clj"_qs, u"cljs"_qs, u"cljc"_qs, u"edn"_qs}},
        {lineComment(";"),
         quoted(u"\""_qs,
                [] {
                    // A `#` right before the quote makes the literal a regular expression; just
                    // prefix and scope differ from the plain string rule after it.
                    StringOptions o = ml();
                    o.prefix = s("#");
                    o.scope = s("regexp");
                    return o;
                }()),
         quoted(u"\""_qs, ml()),
         t(R"(\\(?:newline|space|tab|formfeed|backspace|return|u[0-9a-fA-F]{4}|o[0-7]{1,3}|.))", "string"),
         t(R"(::?[\w.*+!?<>=/-]+)", "literal"), t(R"(\b\d+[rR][0-9a-zA-Z]+)", "number"),
         numbers(true, false, false, nullptr, "[NM]?"), t(R"((?<=\()[\w.*+!?<>=/-]+)", "function"),
         t(R"([#'`~@^]+)", "operator"),
         keywords(R"((?<![\w.*+!?<>=/-])[A-Za-z*+!?<>=/-][\w.*+!?<>=/-]*)",
                  {{"keyword",
                    "def defn defn- defmacro defmulti defmethod defprotocol defrecord deftype defonce fn fn* "
                    "if if-not "
                    "if-let when when-not when-let cond condp case do let letfn loop recur throw try catch "
                    "finally "
                    "quote var ns import require use refer new set! and or not binding doto for doseq "
                    "dotimes while "
                    "->> -> as-> some-> some->> reify proxy extend-type extend-protocol delay future comment "
                    "monitor-enter "
                    "monitor-exit"},
                   {"literal", "nil true false"}})},
        {}, false, editing(";", nullptr, nullptr, "\""), {s(R"(^\(ns\s+[\w.-]+)"), s(R"(\(defn\s+)")});
    return g;
}

}  // namespace tovik::highlight::lang
