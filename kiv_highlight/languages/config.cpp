// Build files, configuration, data, queries, assembly, TeX, diffs and plain text.
#include "kiv_highlight/languages/builders.h"
#include "kiv_highlight/languages/languages.h"

namespace tovik::highlight::lang {

GrammarPtr cmakeGrammar() {
    // The lambda runs once, on the first call, because it initialises a function-local static; C++
    // guards that step against concurrent callers. Later calls return the same shared object, so a
    // change made through one pointer would show up for every user of the grammar. The other
    // grammar functions here work the same way.
    static const GrammarPtr g = [] {
        // The group captures the run of equals signs and the end pattern repeats it, so "#[==["
        // closes at "]==]" while a plain "]]" inside remains comment text.
        auto bracketComment = region(s(R"(#\[(=*)\[)"), s(R"(\]\1\])"), s("comment"));
        // Lets \1 in the end pattern stand for what the begin pattern captured. The end pattern
        // has no group of its own, so without this flag \1 would have nothing to refer to.
        bracketComment->endRefersToBegin = true;
        auto bracketString = region(s(R"(\[(=*)\[)"), s(R"(\]\1\])"), s("string"));
        bracketString->endRefersToBegin = true;
        // The bracket comment is listed before the "#" line comment because both can match at the
        // same "#". The dotted number token takes a version such as 3.16.2 as one number, ahead of
        // the general number rule. The references list is included at top level and inside quoted
        // strings, so ${NAME} is coloured in both places.
        return grammar(
            {u"cmake"_qs, {u"cmakelists"_qs}, {u"cmake"_qs}, {u"CMakeLists.txt"_qs}},
            {bracketComment, lineComment("#"), bracketString,
             quoted(u"\""_qs, ml({include(u"references"_qs)})), include(u"references"_qs),
             keywords(
                 R"((?<![\w$])[A-Za-z_]\w*)",
                 {{"keyword",
                   "if elseif else endif foreach endforeach while endwhile function endfunction macro "
                   "endmacro "
                   "return break continue block endblock set unset option project add_executable add_library "
                   "add_subdirectory add_custom_command add_custom_target add_dependencies add_test "
                   "target_link_libraries target_include_directories target_compile_options "
                   "target_compile_definitions target_sources find_package include install message list "
                   "string "
                   "file cmake_minimum_required"},
                  {"literal", "ON OFF TRUE FALSE YES NO AND OR NOT PUBLIC PRIVATE INTERFACE"}},
                 {{R"([A-Za-z_]\w*(?=\s*\())", "function"}}),
             t(R"((?<![\w.])-?\d+(?:\.\d+)*(?![\w.]))", "number"), numbers(false, false, false)},
            {{u"references"_qs,
              {t(R"(\$\{[^}]*\})", "variable"), t(R"(\$(?:ENV|CACHE)\{[^}]*\})", "variable"),
               t(R"(\$<[^>]*>)", "meta")}}},
            false, editing("#", nullptr, nullptr, "\""),
            {s(R"(^\s*cmake_minimum_required\s*\()"), s(R"(^\s*add_executable\s*\()")});
    }();
    return g;
}

GrammarPtr dockerfileGrammar() {
    static const GrammarPtr g = [] {
        // An instruction runs from its keyword to the first line end that has no backslash before
        // it. "RUN a \" followed by "b" is therefore one region that closes after "b", and the
        // argument rules apply on both lines. The body itself has no scope.
        auto instruction = region(
            s(R"(^\s*(?:FROM|RUN|CMD|LABEL|MAINTAINER|EXPOSE|ENV|ADD|COPY|ENTRYPOINT|VOLUME|USER|WORKDIR|ARG|ONBUILD|STOPSIGNAL|HEALTHCHECK|SHELL)\b)"),
            s(R"((?<!\\)$)"), QString(), {include(u"arguments"_qs)});
        // Colours the matched instruction word alone; the arguments get their colours from the
        // included rules.
        instruction->beginScope = u"keyword"_qs;
        // The directive rule comes before the comment rule because "# syntax=..." matches both.
        // The comment rule is repeated among the arguments, since a comment line in the middle of
        // a continued instruction lies inside the region, where the top-level patterns are not in
        // play. The grammar is case-insensitive because Docker accepts instructions in lower case
        // too.
        return grammar(
            {u"dockerfile"_qs,
             {u"docker"_qs, u"containerfile"_qs},
             {u"dockerfile"_qs},
             {u"Dockerfile"_qs, u"Containerfile"_qs}},
            {t(R"(^#\s*(?:syntax|escape|check)=.*$)", "meta"), t(R"(^\s*#.*$)", "comment"), instruction},
            {{u"arguments"_qs,
              {t(R"(\\$)", "operator"), t(R"(^\s*#.*$)", "comment"),
               quoted(u"\""_qs,
                      [] {
                          // Only the inner patterns change; the backslash escape and the string
                          // scope keep their defaults. Double quotes thus show variables, while
                          // the single-quoted rule below has no inner patterns, as in a shell.
                          StringOptions o;
                          o.patterns = {include(u"variables"_qs)};
                          return o;
                      }()),
               quoted(u"'"_qs), include(u"variables"_qs), t(R"(--[\w-]+(?:=\S*)?)", "attribute"),
               t(R"(\b(?:AS|as)\b)", "keyword"), t(R"((?<=\s)[A-Za-z_]\w*(?==))", "property"),
               t(R"(\b\d+\b)", "number"), t(R"(&&|\|\||[|;<>])", "operator"),
               t(R"(\[|\]|,)", "punctuation")}},
             {u"variables"_qs, {t(R"(\$\{[^}]*\})", "variable"), t(R"(\$[A-Za-z_]\w*)", "variable")}}},
            true, editing("#", nullptr, nullptr, "\"'"), {s(R"(^FROM\s+\S+)"), s(R"(^RUN\s)")});
    }();
    return g;
}

GrammarPtr diffGrammar() {
    static const GrammarPtr g = [] {
        EditingSyntax e = editing(nullptr, nullptr, nullptr, "");
        e.brackets = QString(u""_qs);
        // The file header rule must precede the addition and deletion rules, because "+++ b/x" and
        // "--- a/x" also match those. The hunk pattern is lazy and stops at the second "@@", so in
        // "@@ -1,4 +1,6 @@ void f()" the trailing context stays outside the heading.
        return grammar({u"diff"_qs, {u"patch"_qs}, {u"diff"_qs, u"patch"_qs}},
                       {t(R"(^(?:diff|index|similarity|rename|new|deleted) .*$)", "meta"),
                        t(R"(^(?:\+\+\+|---) .*$)", "meta"), t(R"(^@@.*?@@)", "heading"),
                        t(R"(^\+.*$)", "addition"), t(R"(^-.*$)", "deletion"), t(R"(^\\ .*$)", "comment")},
                       {}, false, e, {s(R"(^diff --git\b)"), s(R"(^@@ -\d+)")});
    }();
    return g;
}

GrammarPtr hclGrammar() {
    static const GrammarPtr g = [] {
        // Captures the delimiter word, so that "<<-EOT" closes on a line holding nothing but
        // optional leading whitespace and "EOT". The same word in the middle of a line doesn't end
        // the string. Template sequences are still recognised in the body.
        auto heredoc =
            region(s(R"(<<-?([A-Z_]\w*))"), s(R"(^\s*\1$)"), s("string"), {include(u"templates"_qs)});
        heredoc->endRefersToBegin = true;
        // A name counts as a block keyword when only quoted labels stand between it and "{", as
        // in: resource "a" "b" {. A name before a single "=" is a property; the (?!=) check keeps
        // the left side of "a == b" out. Expression and templates include each other, which lets
        // an interpolation hold a string that holds another interpolation. The escapes "$${" and
        // "%%{" are listed before the interpolation region, because the latter could otherwise
        // open at their second character.
        return grammar(
            {u"hcl"_qs, {u"terraform"_qs, u"tf"_qs, u"opentofu"_qs}, {u"tf"_qs, u"tfvars"_qs, u"hcl"_qs}},
            {include(u"comments"_qs), t(R"(^\s*[A-Za-z_][\w-]*(?=\s+(?:"[^"]*"\s*)*\{))", "keyword"),
             t(R"([A-Za-z_][\w-]*(?=\s*=(?!=)))", "property"), include(u"expression"_qs)},
            {{u"comments"_qs, {lineComment("#"), lineComment("//"), blockComment("/*", "*/")}},
             {u"expression"_qs,
              {heredoc,
               quoted(u"\""_qs,
                      [] {
                          StringOptions o;
                          o.patterns = {include(u"templates"_qs)};
                          return o;
                      }()),
               numbers(true, false, false), t(R"(\b(?:true|false|null)\b)", "literal"),
               t(R"(\b(?:for|in|if|else|endif|endfor)\b)", "keyword"),
               t(R"([A-Za-z_][\w-]*(?=\())", "function"),
               t(R"(\b(?:var|local|module|data|each|count|self|path|terraform)\b)", "variable.language"),
               t(R"([=!<>]=?|&&|\|\||[?:+\-*/%]|=>|\.\.\.)", "operator")}},
             {u"templates"_qs,
              {t(R"(\$\$\{|%%\{)", "string.escape"),
               region(s(R"([$%]\{)"), s(R"(\})"), s("interpolation"), {include(u"expression"_qs)}),
               t(R"(\\.)", "string.escape")}}},
            false, editing("#", "/*", "*/", "\""), {s(R"(^\s*resource\s+")"), s(R"(^\s*variable\s+")")});
    }();
    return g;
}

GrammarPtr iniGrammar() {
    // Comments are recognised only when ";" or "#" is the first thing on a line after whitespace,
    // so either character inside a value is left alone. The key pattern allows inner spaces and
    // stops before the blanks in front of the delimiter: "max size = 10" gives the property "max
    // size".
    static const GrammarPtr g = grammar(
        {u"ini"_qs,
         {u"properties"_qs, u"conf"_qs, u"cfg"_qs, u"editorconfig"_qs, u"gitconfig"_qs},
         {u"ini"_qs, u"cfg"_qs, u"conf"_qs, u"properties"_qs, u"editorconfig"_qs},
         {u".editorconfig"_qs, u".gitconfig"_qs, u"gradle.properties"_qs}},
        {t(R"(^\s*[;#].*$)", "comment"), t(R"(^\s*\[[^\]\n]*\])", "heading"),
         t(R"(^\s*[^=:\s\[;#][^=:\n]*?(?=\s*[=:]))", "property"),
         [] {
             // The value runs from the first "=" or ":" to the end of the line, so in "a = b=c"
             // the second "=" is part of the value. Literals and numbers are matched only in here,
             // never in keys. The lookarounds of the number pattern reject pieces of longer
             // tokens, so "1.2.3" gets no number scope at all.
             auto r = region(
                 s(R"([=:])"), s("$"), QString(),
                 {quoted(u"\""_qs), quoted(u"'"_qs), t(R"(\b(?:true|false|yes|no|on|off)\b)", "literal"),
                  t(R"((?<![\w.])-?\d+(?:\.\d+)?(?![\w.]))", "number"),
                  t(R"(\$\{[^}]*\}|%\([^)]*\)s)", "variable")});
             r->beginScope = u"operator"_qs;
             return RulePtr(r);
         }()},
        {}, false, editing(";", nullptr, nullptr, "\"'"), {s(R"(^\[[\w. -]+\]\s*$)"), s(R"(^\w+\s*=\s*)")});
    return g;
}

GrammarPtr makefileGrammar() {
    // A leading tab opens a recipe, which lasts until a line end without a backslash. Only
    // variables and quotes are matched inside, so shell words there aren't taken for directives or
    // targets. In "CC := gcc" the name is a variable; the target pattern refuses a colon followed
    // by "=". References nest through the repository: in "$(patsubst %.c,%.o,$(SRC))" the inner
    // ")" closes the inner region and the outer one goes on to its own. Function names count only
    // directly after "(".
    static const GrammarPtr g = grammar(
        {u"makefile"_qs,
         {u"make"_qs, u"mk"_qs, u"mak"_qs},
         {u"mk"_qs, u"mak"_qs},
         {u"Makefile"_qs, u"GNUmakefile"_qs, u"makefile"_qs}},
        {region(s(R"(^\t)"), s("(?<!\\\\)$"), QString(),
                {include(u"variables"_qs), quoted(u"\""_qs), quoted(u"'"_qs)}),
         lineComment("#"),
         t(R"(^\s*(?:include|-include|sinclude|override|export|unexport|define|endef|undefine|ifdef|ifndef|ifeq|ifneq|else|endif|vpath)\b)",
           "keyword"),
         t(R"(^[A-Za-z_][\w.-]*(?=\s*(?:[:+?!]?=)))", "variable"), t(R"(^\s*\.[A-Z]+(?=\s*:))", "variable"),
         t(R"(^[^:#=\s][^:#=]*?(?=\s*::?(?!=)))", "function"), include(u"variables"_qs),
         t(R"([:+?!]?=|::?)", "operator"), t(R"([|;])", "operator")},
        {{u"variables"_qs,
          {region(s(R"(\$\()"), s(R"(\))"), s("variable"), {include(u"reference"_qs)}),
           region(s(R"(\$\{)"), s(R"(\})"), s("variable"), {include(u"reference"_qs)}),
           t(R"(\$[@<^+?*%$|]|\$\w)", "variable"), t(R"(\$\$)", "string.escape")}},
         {u"reference"_qs,
          {t(R"((?<=\()(?:subst|patsubst|strip|findstring|filter|filter-out|sort|word|words|wordlist|firstword|lastword|dir|notdir|suffix|basename|addsuffix|addprefix|join|wildcard|realpath|abspath|if|or|and|foreach|file|call|value|eval|origin|flavor|shell|error|warning|info)\b)",
             "function"),
           include(u"variables"_qs), t(R"([^$()]+)")}}},
        false, editing("#", nullptr, nullptr, "\"'"), {s(R"(^\.PHONY\s*:)"), s(R"(^\w[\w.-]*\s*:(?!=))")});
    return g;
}

GrammarPtr nginxGrammar() {
    // The location rule has no scope of its own and colours just its first group. It still
    // consumes the modifier and the path, so in "location ~* \.php$ {" the path isn't split up by
    // the later rules. The URL rule works likewise and keeps a port number from being coloured.
    // Block names come before the general directive rule, which would match them too; both need
    // the line start, "{" or ";" in front.
    static const GrammarPtr g = grammar(
        {u"nginx"_qs, {u"nginxconf"_qs}, {}, {u"nginx.conf"_qs}},
        {lineComment("#"),
         quoted(u"\""_qs,
                [] {
                    StringOptions o;
                    o.patterns = {include(u"variables"_qs)};
                    return o;
                }()),
         quoted(u"'"_qs), include(u"variables"_qs),
         t(R"(\b(location)\s+[=~^]*\*?\s*\S+)", nullptr, {{1, u"keyword"_qs}}),
         t(R"((?<=^|[{;])\s*(?:server|location|http|events|upstream|map|geo|if|include|types|stream|mail|limit_except)\b)",
           "keyword"),
         t(R"(https?://\S+?(?=[;\s]))"), t(R"((?<=^|[{;])\s*[a-z_][\w]*)", "property"),
         t(R"(~\*?|[=!]=?|\^~)", "operator"), t(R"(\b(?:on|off)\b)", "literal"),
         t(R"(\b\d+(?:\.\d+)*[kKmMgGsdhy]?\b)", "number"), t(R"([{};])", "punctuation")},
        {{u"variables"_qs, {t(R"(\$\{?[A-Za-z_]\w*\}?)", "variable")}}}, false,
        editing("#", nullptr, nullptr, "\"'"), {s(R"(^\s*server\s*\{)"), s(R"(^\s*location\s+\S+\s*\{)")});
    return g;
}

GrammarPtr nasmGrammar() {
    // The label rule precedes the word tables, so a name followed by a colon is a label even when
    // it is also a listed word, such as "loop:". The number pattern tries the prefixed and
    // suffixed forms before plain decimals, and its closing lookahead forces a whole token:
    // "1010b" and "1Fh" each match in full. The digit in "r8" is skipped because a word character
    // precedes it. The tables are in lower case and rely on the case-insensitive flag for "MOV".
    static const GrammarPtr g = grammar(
        {u"nasm"_qs, {u"asm"_qs, u"x86asm"_qs, u"assembly"_qs}, {u"asm"_qs, u"nasm"_qs, u"s"_qs}},
        {lineComment(";"), preprocessor("%"), quoted(u"\""_qs), quoted(u"'"_qs), quoted(u"`"_qs),
         t(R"(^\s*[A-Za-z_.$?][\w.$?@]*:)", "function"),
         t(R"((?<![\w$])(?:0[xX][0-9a-fA-F_]+|[0-9][0-9a-fA-F_]*[hH]|0[bB][01_]+|[01_]+[bB]|\$[0-9][0-9a-fA-F_]*|[0-9][0-9_]*(?:\.[0-9_]+)?(?:[eE][+-]?\d+)?)(?![\w$]))",
           "number"),
         keywords(
             R"((?<![\w$.])[A-Za-z_.][\w.]*)",
             {{"keyword",
               "section segment global extern bits use16 use32 use64 default org align alignb struc endstruc "
               "istruc iend at times equ db dw dd dq dt do dy dz resb resw resd resq rest reso resy resz "
               "incbin "
               "cpu float absolute common static"},
              {"type.builtin",
               "byte word dword qword tword oword yword zword ptr near far short rel abs strict"},
              {"variable",
               "rax rbx rcx rdx rsi rdi rbp rsp r8 r9 r10 r11 r12 r13 r14 r15 eax ebx ecx edx esi edi ebp "
               "esp "
               "ax bx cx dx si di bp sp al bl cl dl ah bh ch dh cs ds es fs gs ss rip eip xmm0 xmm1 xmm2 "
               "xmm3 "
               "xmm4 xmm5 xmm6 xmm7 ymm0 ymm1 cr0 cr3"},
              {"function",
               "mov movzx movsx lea push pop add sub mul imul div idiv inc dec neg and or xor not shl shr "
               "sal "
               "sar rol ror cmp test jmp je jne jz jnz jg jge jl jle ja jae jb jbe call ret syscall int nop "
               "hlt "
               "cli sti loop rep movsb stosb cmove cmovne sete setne xchg leave enter cpuid"}}),
         operators("+-*/%<>&|^~:,[]()")},
        {}, true, editing(";", nullptr, nullptr, "\"'`"),
        {s(R"(^\s*section\s+\.text)"), s(R"(^\s*global\s+_start)")});
    return g;
}

GrammarPtr latexGrammar() {
    // Escapes come first, so "\%" doesn't start a comment and "\$" doesn't open math. The double
    // backslash counts as an escape as well, which keeps the row spacing in "\\[2pt]" from being
    // read as the start of display math. The \verb rule captures its delimiter and swallows the
    // text up to the next one without a scope, so "\verb|%x|" holds no comment.
    static const GrammarPtr g = grammar(
        {u"latex"_qs, {u"tex"_qs}, {u"tex"_qs, u"sty"_qs, u"cls"_qs, u"ltx"_qs, u"bib"_qs}},
        {t(R"(\\[\\%&$#_{}~^ ])", "string.escape"), lineComment("%"), t(R"(\\verb(.).*?\1)"),
         [] {
             // Remembers the environment name, so a verbatim block ends at \end{verbatim} and not
             // at another environment's end. The region has no inner patterns, hence "%" and "$"
             // in a listing remain code.
             auto r = region(s(R"(\\begin\{(verbatim|lstlisting|minted)\*?\}(?:\{[^}]*\})?)"),
                             s(R"(\\end\{\1\*?\})"), s("code"));
             r->endRefersToBegin = true;
             return RulePtr(r);
         }(),
         region(s(R"(\\\[)"), s(R"(\\\])"), s("code"), {include(u"math"_qs)}),
         region(s(R"(\\\()"), s(R"(\\\))"), s("code"), {include(u"math"_qs)}),
         region(s(R"(\$\$?)"), s(R"(\$\$?)"), s("code"), {include(u"math"_qs)}), include(u"commands"_qs),
         t(R"([{}\[\]])", "punctuation"), t(R"([&~^_])", "operator")},
        {{u"commands"_qs,
          {t(R"((\\(?:begin|end))(\{)([A-Za-z*]+)(\}))", nullptr, {{1, u"keyword"_qs}, {3, u"type"_qs}}),
           t(R"(\\(?:(?:sub)*section|chapter|part|paragraph)\*?)", "heading"),
           t(R"(\\(?:documentclass|usepackage|newcommand|renewcommand|def|input|include|label|ref|cite|item))",
             "keyword"),
           t(R"(\\[A-Za-z@]+\*?)", "function")}},
         {u"math"_qs,
          {t(R"(\\[A-Za-z]+)", "function"), t(R"([\^_&=+\-*/<>])", "operator"),
           t(R"(\d+(?:\.\d+)?)", "number")}}},
        false, editing("%", nullptr, nullptr, ""), {s(R"(\\documentclass\b)"), s(R"(\\begin\{document\})")});
    return g;
}

GrammarPtr plaintextGrammar() {
    static const GrammarPtr g = [] {
        EditingSyntax e = editing(nullptr, nullptr, nullptr, "");
        e.brackets = QString(u""_qs);
        // With no patterns and no detection patterns, the text gets no scopes and the grammar
        // supplies nothing to recognise a document by. It can still be found by name, alias or
        // extension.
        return grammar({u"plaintext"_qs, {u"text"_qs, u"txt"_qs, u"plain"_qs}, {u"txt"_qs}}, {}, {}, false,
                       e);
    }();
    return g;
}

GrammarPtr sqlGrammar() {
    // In a string such as 'it''s' the closing pattern refuses a quote that is followed by another,
    // and the inner token then consumes both quotes together, so the region ends at the last one.
    // Both halves are needed: without the token, the second quote of the pair would close the
    // string. A "[" opens a quoted name only before a letter or underscore, which leaves "a[1]"
    // alone. In "x::int" the first colon isn't followed by a letter, so the variable rule passes
    // and "::" is an operator.
    static const GrammarPtr g = grammar(
        {u"sql"_qs,
         {u"postgresql"_qs, u"postgres"_qs, u"mysql"_qs, u"sqlite"_qs, u"plsql"_qs, u"tsql"_qs},
         {u"sql"_qs}},
        {t(R"(--.*$)", "comment"), region(s(R"(/\*)"), s(R"(\*/)"), s("comment")),
         region(s("[NEnexXbB]?'"), s("'(?!')"), s("string"), {t("''", "string.escape")}),
         [] {
             // Dollar quoting with an optional tag: "$body$" closes at the next "$body$", and
             // quotes in between are plain string text. It must stay ahead of the variable rule,
             // which would match "$body" on its own.
             auto r = region(s(R"(\$([A-Za-z_]\w*)?\$)"), s(R"(\$\1\$)"), s("string"));
             r->endRefersToBegin = true;
             return RulePtr(r);
         }(),
         region(s("\""), s("\""), s("property")), region(s("`"), s("`"), s("property")),
         region(s(R"(\[(?=[A-Za-z_]))"), s(R"(\])"), s("property")),
         t(R"((?<![\w.])(?:\d+(?:\.\d*)?|\.\d+)(?:e[+-]?\d+)?(?![\w.]))", "number"),
         t(R"([@:$][A-Za-z_]\w*|\?)", "variable"),
         keywords(
             R"((?<![\w$@])[A-Za-z_]\w*)",
             {{"keyword",
               "add all alter and any as asc begin between by case cast check column commit constraint "
               "create "
               "cross current database default delete desc distinct drop else end escape except exists "
               "explain foreign from full function grant group having if in index inner insert intersect "
               "into "
               "is join key left like limit not null offset on or order outer over partition primary "
               "procedure references replace returning revoke right rollback select set table then to "
               "transaction trigger truncate union unique update using values view when where with window "
               "recursive materialized temporary temp cascade conflict do nothing lateral natural ilike"},
              {"literal", "true false null unknown"},
              {"type.builtin",
               "int integer smallint bigint decimal numeric real float double precision char varchar text "
               "boolean bool date time timestamp timestamptz interval uuid json jsonb bytea blob serial "
               "bigserial money xml array"}},
             {{R"([A-Za-z_]\w*(?=\s*\())", "function"}}),
         t(R"(::|<>|[<>!=]=?|\|\||[+\-*/%&|^~])", "operator")},
        {}, true, editing("--", "/*", "*/", "\"'"),
        {s(R"(^\s*SELECT\s+.+\s+FROM\s)"), s(R"(^\s*CREATE\s+TABLE\b)")});
    return g;
}

GrammarPtr tomlGrammar() {
    // Longer forms precede the shorter ones they begin with. The single-bracket heading would
    // match "[[x]" and leave a stray "]", and a one-quote string would take the first two quotes
    // of a triple as an empty string. Keys are tested before strings, so a quoted key is a
    // property. Dates come before numbers, because the year alone would pass as one.
    static const GrammarPtr g = grammar(
        {u"toml"_qs, {}, {u"toml"_qs}, {u"Cargo.lock"_qs, u"Pipfile"_qs, u"poetry.lock"_qs}},
        {lineComment("#"), t(R"(^\s*\[\[[^\]\n]*\]\])", "heading"), t(R"(^\s*\[[^\]\n]*\])", "heading"),
         t(R"((?:[A-Za-z0-9_-]+|"[^"\n]*"|'[^'\n]*')(?:\s*\.\s*(?:[A-Za-z0-9_-]+|"[^"\n]*"|'[^'\n]*'))*(?=\s*=))",
           "property"),
         t(R"(=)"), quoted(u"\"\"\""_qs, ml()), quoted(u"'''"_qs, ml({}, nullptr)), quoted(u"\""_qs),
         quoted(u"'"_qs,
                [] {
                    StringOptions o;
                    // Single-quoted TOML strings are literal, so a backslash is ordinary text and
                    // 'C:\dir\' ends at its last quote. The triple-single-quote form gets the same
                    // effect from the null escape passed to ml().
                    o.escape = QString();
                    return o;
                }()),
         t(R"(\d{4}-\d{2}-\d{2}(?:[T ]\d{2}:\d{2}(?::\d{2}(?:\.\d+)?)?(?:Z|[+-]\d{2}:\d{2})?)?)", "number"),
         t(R"(\d{2}:\d{2}:\d{2}(?:\.\d+)?)", "number"), t(R"([+-]?(?:inf|nan)\b)", "number"),
         t(R"(0x[0-9a-fA-F_]+|0o[0-7_]+|0b[01_]+)", "number"), numbers(false, false, false, "_"),
         t(R"(\b(?:true|false)\b)", "literal"), t(R"([+-])", "operator"), t(R"([\[\]{},.])", "punctuation")},
        {}, false, editing("#", nullptr, nullptr, "\"'"), {s(R"(^\[[\w.-]+\]\s*$)"), s(R"(^\w+\s*=\s*")")});
    return g;
}

GrammarPtr yamlGrammar() {
    static const GrammarPtr g = grammar(
        {u"yaml"_qs, {u"yml"_qs}, {u"yaml"_qs, u"yml"_qs}},
        {t(R"((?<=^|\s)#.*$)", "comment"), t(R"(^(?:---|\.\.\.)(?=\s|$))", "meta"),
         t(R"(^%[A-Z]+.*$)", "meta"),
         [] {
             // A block scalar opens with "|" or ">" plus optional indicators, such as ">-" or
             // "|2", as the last thing on a line. It closes at the next line that starts with a
             // non-blank character. That end pattern has zero width, so the line itself is left
             // for the other rules and its key is still recognised.
             auto r = region(s(R"([|>][-+]?\d*[ \t]*$)"), s(R"(^(?=\S))"), s("string"));
             // Gives the indicator a scope different from the string text below it.
             r->beginScope = u"operator"_qs;
             return RulePtr(r);
         }(),
         t(R"((?<=^|[\s{,\[-])(?:[^\s#'"{}\[\],:&*!|>%@`-][^\n#:]*?|"[^"\n]*"|'[^'\n]*')(?=\s*:(?:\s|$)))",
           "property"),
         t(R"(^\s*-(?=\s|$))", "punctuation"), t(R"([&*][^\s,\[\]{}]+)", "variable"),
         t(R"(!!?[\w/.:-]*)", "type"), region(s("\""), s("\""), s("string"), {t(R"(\\.)", "string.escape")}),
         region(s("'"), s("'(?!')"), s("string"), {t("''", "string.escape")}),
         t(R"((?<=[\s:\[,-])(?:true|false|True|False|TRUE|FALSE|yes|no|on|off|null|Null|NULL|~)(?=\s*(?:$|[,\]}#])))",
           "literal"),
         t(R"((?<=[\s:\[,-])[-+]?(?:0x[0-9a-fA-F]+|0o[0-7]+|\d[\d_]*(?:\.\d*)?(?:[eE][-+]?\d+)?|\.inf|\.nan)(?=\s*(?:$|[,\]}#])))",
           "number"),
         t(R"([:?](?=\s|$))", "punctuation"), t(R"([{}\[\],])", "punctuation")},
        {}, false, editing("#", nullptr, nullptr, "\"'"), {s(R"(^\w[\w-]*:\s*$)"), s(R"(^\s*-\s+\w+:\s)")});
    return g;
}

}  // namespace tovik::highlight::lang
