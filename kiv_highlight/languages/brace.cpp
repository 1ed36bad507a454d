// The brace languages: C-like syntax with comments, strings, numbers, member names, one
// keyword table and operators.
#include "kiv_highlight/languages/builders.h"
#include "kiv_highlight/languages/languages.h"

namespace tovik::highlight::lang {

namespace {

// Builds one syntax-highlighting grammar per brace language as an ordered rule list, with comments
// and strings ahead of keywords and operators. Each builder keeps its grammar in a function-local
// static: the first call constructs it, C++ runs that construction once even with concurrent
// callers, and later calls return the same pointer. Code nested in strings goes through named rule
// lists, which an include refers to by string, with $self standing for the grammar itself. The
// helpers at the top join rule groups without changing their order, hold a shared operator set and
// supply options for strings that span lines.
RuleList concat(std::initializer_list<RuleList> parts) {
    RuleList out;
    for (const RuleList& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Go, Scala and Swift pass their own operator strings, while Dart and protobuf spell out a
// pattern, so a character added here does not reach those five.
const char* kOps = "+-*/%=<>!&|^~?:";

// Gives default options with just the multiline flag changed. Callers use the result as it is or
// as a starting value, then set prefix, escape or patterns on their own copy, so a change here
// reaches the triple-quoted strings of several languages as well as Rust's ordinary strings.
StringOptions multiline() {
    StringOptions o;
    o.multiline = true;
    return o;
}

}  // namespace

// The longer comment openers stand before the shorter ones that are their prefixes: the doc form
// of the block comment before the plain one, and three slashes before two. In a list tried from
// the top, the two-slash rule would also accept a three-slash line and the doc scope would never
// be given. The later grammars that separate doc comments keep the same order.
GrammarPtr cGrammar() {
    // The character literal pattern takes exactly one unit between the quotes, either a backslash
    // with the character after it or one plain character that is not a line break. So 'a' and '\n'
    // match while 'ab' does not. The suffix class repeats, which lets 10UL be read as one number.
    // No digit separator is passed, unlike in most grammars below.
    static const GrammarPtr g = grammar(
        {u"c"_qs, {u"h"_qs}, {u"c"_qs, u"h"_qs}},
        concat(
            {{preprocessor("#"), blockComment("/**", "*/", "comment.doc"), blockComment("/*", "*/"),
              lineComment("///", false, "comment.doc"), lineComment("//"), quoted(u"\""_qs),
              t(R"('(?:\\.|[^'\\\n])')", "string"), numbers(true, true, false, nullptr, "[uUlLfF]*")},
             memberTokens(),
             {keywords(
                  kWord,
                  {{"keyword",
                    "auto break case const continue default do else enum extern for goto if inline register "
                    "restrict return sizeof static struct switch typedef union volatile while _Alignas "
                    "_Alignof _Atomic _Bool _Complex _Generic _Imaginary _Noreturn _Static_assert "
                    "_Thread_local alignas alignof static_assert"},
                   {"type.builtin",
                    "char double float int long short signed unsigned void bool size_t ssize_t ptrdiff_t "
                    "int8_t int16_t int32_t int64_t uint8_t uint16_t uint32_t uint64_t intptr_t uintptr_t "
                    "wchar_t FILE va_list off_t"},
                   {"literal", "NULL true false nullptr"}},
                  callAndType(false)),
              operators(kOps)}}),
        {}, false, editing("//", "/*", "*/", "\"'"),
        {s(R"(^\s*#include\s*[<"])"), s(R"(\bint\s+main\s*\()")});
    return g;
}

// The raw string region leads the list because its body may hold quotes and comment openers that
// later rules would otherwise pick up. The pattern for a name before angle brackets stands ahead
// of the keyword table and refuses nested brackets in its lookahead: in Foo<int> it takes Foo, and
// in Foo<Bar<int>> it takes Bar but leaves Foo to the rules after it.
GrammarPtr cppGrammar() {
    // A single quote is passed as the digit separator, so 1'000'000 is one number and does not
    // open a character literal at its first quote. The include pattern at the end accepts word
    // characters alone between the angle brackets: <vector> matches, but <stdio.h> fails at the
    // dot, which leaves such headers to the wider pattern in the C grammar.
    static const GrammarPtr g = grammar(
        {u"cpp"_qs,
         {u"c++"_qs, u"cxx"_qs, u"hpp"_qs, u"cc"_qs, u"hh"_qs},
         {u"cpp"_qs, u"cc"_qs, u"cxx"_qs, u"hpp"_qs, u"hh"_qs, u"hxx"_qs, u"ipp"_qs, u"ixx"_qs}},
        concat(
            {{[] {
                  // The begin pattern captures a delimiter of 0 to 16 characters and the end
                  // pattern repeats it through \1. For R"x(a)b)x" the capture is x, so the
                  // parenthesis after a does not close the string and )x" does. With an empty
                  // delimiter the end is simply )".
                  auto r = region(s(R"(R"([^()\\ ]{0,16})\()"), s(R"(\)\1")"), s("string"));
                  // The end pattern has no group of its own, so \1 has a meaning only if it is
                  // filled from the begin match, which this flag asks for. It is set while r still
                  // has the type that region returns, before the conversion to the general rule
                  // pointer on the next line.
                  r->endRefersToBegin = true;
                  return RulePtr(r);
              }(),
              preprocessor("#"), blockComment("/**", "*/", "comment.doc"), blockComment("/*", "*/"),
              lineComment("///", false, "comment.doc"), lineComment("//"),
              quoted(u"\""_qs, {s(R"((?:u8|[uUL])?)")}), t(R"((?:u8|[uUL])?'(?:\\.|[^'\\\n])')", "string"),
              numbers(true, true, false, "'", "[uUlLfFzZ]*"), t(R"(\[\[[^\]]*\]\])", "meta")},
             memberTokens(),
             {t(R"(\b[A-Z][A-Za-z0-9_]*(?=\s*<[^<>;()]*>))", "type"),
              keywords(
                  kWord,
                  {{"keyword",
                    "alignas alignof and and_eq asm auto bitand bitor break case catch class compl concept "
                    "const consteval constexpr constinit const_cast continue co_await co_return co_yield "
                    "decltype default delete do dynamic_cast else enum explicit export extern final for "
                    "friend goto if import inline module mutable namespace new noexcept not not_eq operator "
                    "or or_eq override private protected public register reinterpret_cast requires return "
                    "sizeof static static_assert static_cast struct switch template thread_local throw try "
                    "typedef typeid typename union using virtual volatile while xor xor_eq"},
                   {"type.builtin",
                    "bool char char8_t char16_t char32_t double float int long short signed unsigned void "
                    "wchar_t size_t ssize_t ptrdiff_t int8_t int16_t int32_t int64_t uint8_t uint16_t "
                    "uint32_t uint64_t intptr_t uintptr_t nullptr_t string vector map"},
                   {"literal", "true false nullptr NULL"},
                   {"variable.language", "this"}},
                  callAndType(false)),
              operators(kOps)}}),
        {}, false, editing("//", "/*", "*/", "\"'"),
        {s(R"(^\s*#include\s*<\w+>)"), s(R"(\bstd::)"), s(R"(\btemplate\s*<)")});
    return g;
}

// Four option sets and three regions cover the C# string forms, because the prefix decides whether
// a backslash escapes, whether a quote is doubled, whether lines may be crossed and whether braces
// hold code. The interpolated forms share one named list, so a change to brace handling is made
// once.
GrammarPtr csharpGrammar() {
    static const GrammarPtr g = [] {
        // The doubled brace rule stands before the interpolation rule because both can start at
        // the same character. In $"{{x}}" the pair {{ is a literal brace, and if the single brace
        // were tried first, x would be treated as code. The interpolation body includes the whole
        // grammar, so strings and numbers inside an expression get their own scopes.
        RuleList interp{t(R"(\{\{|\}\})", "string.escape"),
                        std::make_shared<Interpolation>(u"{"_qs, u"}"_qs, RuleList{include(u"$self"_qs)})};
        // In a verbatim string a backslash is an ordinary character and a quote is written twice.
        // That is why escape is cleared and doubled is set: @"C:\" ends at the quote after the
        // backslash, whereas @"a""b" is one string.
        StringOptions verbatim;
        verbatim.prefix = s("@");
        verbatim.escape = QString();
        verbatim.doubled = true;
        verbatim.multiline = true;
        // Keeps the default escape and single-line behaviour, since a plain $ string still uses
        // backslash escapes. Only the prefix and the inner patterns differ from an ordinary
        // string.
        StringOptions interpolated;
        interpolated.prefix = s(R"(\$)");
        interpolated.patterns = {include(u"interpolation"_qs)};
        // Copied after verbatim is complete, so the cleared escape, the doubled quotes and the
        // multiline flag carry over. Anything set on verbatim below this point would not reach the
        // copy. The prefix accepts both spellings, $@ and @$.
        StringOptions both = verbatim;
        both.prefix = s(R"((?:\$@|@\$))");
        both.patterns = {include(u"interpolation"_qs)};
        // The raw string regions come before the one-quote rules, which would read the first two
        // of three quotes as an empty string. The pattern """+ is two quotes followed by one or
        // more, so it needs at least three. In the $@ region the end is a quote with no quote
        // after it, and the inner "" rule must take a pair as a unit: in $@"a""b" the second quote
        // of the pair is followed by b and would otherwise end the string.
        return grammar(
            {u"csharp"_qs, {u"cs"_qs, u"c#"_qs}, {u"cs"_qs, u"csx"_qs}},
            concat(
                {{preprocessor("#"), lineComment("///", false, "comment.doc"), blockComment("/*", "*/"),
                  lineComment("//"),
                  region(s(R"(\$"""+)"), s(R"("""+)"), s("string"), {include(u"interpolation"_qs)}),
                  region(s(R"("""+)"), s(R"("""+)"), s("string")),
                  region(s(R"(\$@"|@\$")"), s(R"("(?!"))"), s("string"),
                         {t(R"("")", "string.escape"), include(u"interpolation"_qs)}),
                  quoted(u"\""_qs, verbatim), quoted(u"\""_qs, interpolated), quoted(u"\""_qs, both),
                  quoted(u"\""_qs), t(R"('(?:\\.|[^'\\\n])')", "string"), t(R"(@[A-Za-z_]\w*)"),
                  numbers(true, true, false, "_", "[uUlLfFdDmM]*"), t(R"(\[[A-Z]\w*(?=[\](]))")},
                 memberTokens(),
                 {keywords(
                      kWord,
                      {{"keyword",
                        "abstract as base break case catch checked class const continue default delegate do "
                        "else enum event explicit extern finally fixed for foreach goto if implicit in "
                        "interface internal is lock namespace new operator out override params private "
                        "protected public readonly ref return sealed sizeof stackalloc static struct switch "
                        "throw try typeof unchecked unsafe using virtual volatile while add alias async "
                        "await by descending dynamic equals from get global group into join let nameof on "
                        "orderby partial remove select set unmanaged value var when where with yield record "
                        "init required file scoped and or not managed"},
                       {"literal", "true false null"},
                       {"variable.language", "this base"},
                       {"type.builtin",
                        "bool byte char decimal double float int long object sbyte short string uint ulong "
                        "ushort void nint nuint String Int32 Int64 Boolean Task"}},
                      callAndType(true)),
                  operators(kOps)}}),
            {{u"interpolation"_qs, interp}}, false, editing("//", "/*", "*/", "\"'"),
            {s(R"(^\s*using\s+System)"), s(R"(\bnamespace\s+[\w.]+)")});
    }();
    return g;
}

// Unlike the other builders, this one splits its top level into named lists and includes them. The
// keys in the map and the names in the includes are plain strings that must agree, and the
// compiler does not check them, so rename both sides together.
GrammarPtr dartGrammar() {
    static const GrammarPtr g = [] {
        RuleList strings;
        // The three-character quotes come first in the array because the rules are appended in
        // this order. If the single quote came first, ''' would be read as an empty string
        // followed by the start of another one. Within the string list, the raw forms are added
        // before the ordinary ones.
        for (const char* q : {"'''", "\"\"\"", "'", "\""}) {
            StringOptions raw;
            raw.prefix = s("r");
            // In a raw string such as r'\d$x' both the backslash and the dollar sign are plain
            // text, so the escape is cleared and no inner patterns are set.
            raw.escape = QString();
            // The flag follows from the delimiter length: ''' has three characters and may cross
            // lines, ' has one and may not. The loop below uses the same test, so a new delimiter
            // of another length would count as single-line in both.
            raw.multiline = QString::fromLatin1(q).size() == 3;
            strings.push_back(quoted(s(q), raw));
        }
        // These forms carry the inner patterns that the raw ones lack, so $name and ${...} are
        // recognised here. They keep the default escape.
        for (const char* q : {"'''", "\"\"\"", "'", "\""}) {
            StringOptions o;
            o.multiline = QString::fromLatin1(q).size() == 3;
            o.patterns = {include(u"stringContent"_qs)};
            strings.push_back(quoted(s(q), o));
        }
        auto nested = blockComment("/*", "*/", "comment", true);
        // The ${...} region includes the whole grammar, so in '${m['k']}' the inner quotes form a
        // string of their own and do not end the outer one. The $name rule takes word characters
        // and stops at a dot: in '$user.name' it covers $user, and .name stays string text.
        return grammar(
            {u"dart"_qs, {}, {u"dart"_qs}},
            {include(u"comments"_qs), include(u"strings"_qs), t(R"(@[A-Za-z_]\w*)", "meta"),
             include(u"numbers"_qs), include(u"words"_qs), t(R"([+\-*/%=<>!&|^~?:]+)", "operator")},
            {{u"comments"_qs,
              {lineComment("///", false, "comment.doc"), blockComment("/**", "*/", "comment.doc"),
               include(u"nestedComment"_qs), lineComment("//")}},
             {u"nestedComment"_qs, {nested}},
             {u"strings"_qs, strings},
             {u"stringContent"_qs,
              {t(R"(\\.)", "string.escape"), t(R"(\$[A-Za-z_]\w*)", "interpolation"),
               include(u"interpolationBody"_qs)}},
             {u"interpolationBody"_qs,
              {region(s(R"(\$\{)"), s(R"(\})"), s("interpolation"), {include(u"$self"_qs)}),
               t(R"(\$\$)", "string.escape")}},
             {u"numbers"_qs, {numbers(true, false, false, "_")}},
             {u"words"_qs,
              concat(
                  {memberTokens(),
                   {keywords(
                       kWord,
                       {{"keyword",
                         "abstract as assert async await base break case catch class const continue "
                         "covariant default deferred do dynamic else enum export extends extension external "
                         "factory final finally for Function get hide if implements import in interface is "
                         "late library mixin new on operator part required rethrow return sealed set show "
                         "static super switch sync throw try typedef var void when while with yield"},
                        {"literal", "true false null"},
                        {"variable.language", "this super"},
                        {"type.builtin",
                         "int double num String bool List Map Set Future Stream Object "
                         "Iterable Never"}},
                       callAndType(true))}})}},
            false, editing("//", "/*", "*/", "\"'"));
    }();
    return g;
}

// Go has no conditional operator, so the question mark is left out of the operator set it passes.
// The backquote is among the editing quote characters because it delimits raw strings. Predeclared
// functions such as append and len sit in the word table under the function scope.
GrammarPtr goGrammar() {
    static const GrammarPtr g = grammar(
        {u"go"_qs, {u"golang"_qs}, {u"go"_qs}},
        concat({{blockComment("/*", "*/"), lineComment("//"), quoted(u"\""_qs),
                 quoted(u"`"_qs,
                        [] {
                            // Backquoted Go strings may cross lines and give a backslash no
                            // special meaning, so a Windows path or a regular expression ending in
                            // a backslash still closes at the next backquote.
                            StringOptions o;
                            o.escape = QString();
                            o.multiline = true;
                            return o;
                        }()),
                 t(R"('(?:\\[^']+|[^'\\\n])')", "string"), numbers(true, true, true, "_", "i?")},
                memberTokens(),
                {keywords(
                     kWord,
                     {{"keyword",
                       "break case chan const continue default defer else fallthrough for func go goto if "
                       "import interface map package range return select struct switch type var"},
                      {"literal", "true false nil iota"},
                      {"type.builtin",
                       "bool byte complex64 complex128 error float32 float64 int int8 int16 int32 int64 rune "
                       "string uint uint8 uint16 uint32 uint64 uintptr any comparable"},
                      {"function",
                       "append cap clear close complex copy delete imag len make max min new panic print "
                       "println real recover"}},
                     callAndType(false)),
                 operators("+-*/%=<>!&|^:")}}),
        {}, false, editing("//", "/*", "*/", "\"'`"), {s(R"(^package\s+\w+)"), s(R"(\bfunc\s+\()")});
    return g;
}

// Of the quote forms listed here, Groovy interpolates in the double-quoted ones and not in the
// single-quoted ones. Both double-quoted rules therefore include the gstring list and both
// single-quoted rules go without it. The triple forms precede their one-quote counterparts so that
// three quotes are not read as an empty string and a new opener.
GrammarPtr groovyGrammar() {
    // The short interpolation rule allows dots after the first letter, so "$user.name" is covered
    // in full, unlike the Dart rule, which stops at the dot. A braced expression is handed back to
    // the whole grammar through $self.
    static const GrammarPtr g = grammar(
        {u"groovy"_qs,
         {u"gradle"_qs},
         {u"groovy"_qs, u"gradle"_qs, u"gvy"_qs, u"gy"_qs, u"gsh"_qs},
         {u"Jenkinsfile"_qs},
         {u"groovy"_qs}},
        concat(
            {{t(R"(^#!.*$)", "meta"), blockComment("/**", "*/", "comment.doc"), blockComment("/*", "*/"),
              lineComment("//"), quoted(u"'''"_qs, multiline()),
              quoted(u"\"\"\""_qs,
                     [] {
                         // Starts from the multiline options and adds interpolation, leaving the
                         // default escape in place, because triple double-quoted Groovy strings
                         // still honour backslashes.
                         StringOptions o = multiline();
                         o.patterns = {include(u"gstring"_qs)};
                         return o;
                     }()),
              quoted(u"\""_qs,
                     [] {
                         StringOptions o;
                         o.patterns = {include(u"gstring"_qs)};
                         return o;
                     }()),
              quoted(u"'"_qs), annotation(), numbers(true, true, false, "_", "[gGlLiIdDfF]?")},
             memberTokens(),
             {keywords(
                  kWord,
                  {{"keyword",
                    "abstract as assert break case catch class const continue def default do else enum "
                    "extends final finally for goto if implements import in instanceof interface native new "
                    "package private protected public return static strictfp super switch synchronized "
                    "throw throws trait transient try var void volatile while"},
                   {"literal", "true false null"},
                   {"function", "println print each collect"},
                   {"variable.language", "this super it delegate owner"},
                   {"type.builtin",
                    "boolean byte char double float int long short String Object List Map "
                    "Integer"}},
                  callAndType(true)),
              operators(kOps)}}),
        {{u"gstring"_qs,
          {t(R"(\$[A-Za-z_][\w.]*)", "interpolation"),
           region(s(R"(\$\{)"), s(R"(\})"), s("interpolation"), {include(u"$self"_qs)})}}},
        false, editing("//", "/*", "*/", "\"'"));
    return g;
}

// The hyphenated non-sealed has a rule of its own ahead of the keyword table. The table also lists
// sealed, so without that rule the word would fall apart into a name, a minus sign and a keyword.
GrammarPtr javaGrammar() {
    static const GrammarPtr g = grammar(
        {u"java"_qs, {u"jsp"_qs}, {u"java"_qs}},
        concat(
            {{blockComment("/**", "*/", "comment.doc"), blockComment("/*", "*/"), lineComment("//"),
              quoted(u"\"\"\""_qs, multiline()), quoted(u"\""_qs), t(R"('(?:\\.|[^'\\\n])+')", "string"),
              annotation(), numbers(true, true, false, "_", "[lLfFdD]?"),
              t(R"(\b(?:non-sealed)\b)", "keyword")},
             memberTokens(),
             {keywords(
                  kWord,
                  {{"keyword",
                    "abstract assert break case catch class const continue default do else enum exports "
                    "extends final finally for goto if implements import instanceof interface module native "
                    "new open opens package permits private protected provides public record requires return "
                    "sealed static strictfp super switch synchronized throw throws to transient transitive "
                    "try uses var void volatile while with yield"},
                   {"literal", "true false null"},
                   {"variable.language", "this super"},
                   {"type.builtin",
                    "boolean byte char double float int long short String Object Integer Long Double Boolean "
                    "List Map Set Optional"}},
                  callAndType(true)),
              operators(kOps)}}),
        {}, false, editing("//", "/*", "*/", "\"'"),
        {s(R"(\bpublic\s+(?:static\s+)?class\s+\w+)"), s(R"(\bSystem\.out\.)")});
    return g;
}

// A name followed by @, such as loop@, is matched as a label with a lookahead that leaves the @
// unconsumed. Names in backquotes are taken whole before the keyword table, so a function called
// `when` is not shown as a keyword. Plain block comments are built with nesting on, as Kotlin
// allows one inside another.
GrammarPtr kotlinGrammar() {
    static const GrammarPtr g = grammar(
        {u"kotlin"_qs, {u"kt"_qs, u"kts"_qs}, {u"kt"_qs, u"kts"_qs}, {}, {u"kotlin"_qs}},
        concat(
            {{t(R"(^#!.*$)", "meta"), blockComment("/**", "*/", "comment.doc"),
              std::make_shared<BlockComment>(u"/*"_qs, u"*/"_qs, u"comment"_qs, true), lineComment("//"),
              quoted(u"\"\"\""_qs,
                     [] {
                         // Raw Kotlin strings ignore backslash escapes but still expand templates,
                         // so the escape is cleared while the templates list is kept. In
                         // """\d$x""" the \d is plain text and $x is an interpolation.
                         StringOptions o = multiline();
                         o.escape = QString();
                         o.patterns = {include(u"templates"_qs)};
                         return o;
                     }()),
              quoted(u"\""_qs,
                     [] {
                         // The ordinary string differs from the raw one in two ways: it keeps the
                         // default escape and stays on one line. Both share the templates list, so
                         // new template syntax belongs there and not here.
                         StringOptions o;
                         o.patterns = {include(u"templates"_qs)};
                         return o;
                     }()),
              t(R"('(?:\\.|[^'\\\n])+')", "string"), annotation(), t(R"(\b[a-z]\w*(?=@))", "meta"),
              numbers(true, true, false, "_", "[uUlLfF]*"), t(R"(`[^`]+`)")},
             memberTokens(),
             {keywords(
                  kWord,
                  {{"keyword",
                    "abstract actual annotation as break by catch class companion const constructor "
                    "continue crossinline data do dynamic else enum expect external final finally for fun "
                    "get if import in infix init inline inner interface internal is lateinit noinline "
                    "object open operator out override package private protected public reified return "
                    "sealed set suspend tailrec throw try typealias typeof val value var vararg when where "
                    "while"},
                   {"literal", "true false null"},
                   {"variable.language", "this super it field"},
                   {"type.builtin",
                    "Any Unit Nothing Int Long Short Byte Double Float Boolean Char String Array List "
                    "MutableList Map MutableMap Set"}},
                  callAndType(true)),
              operators(kOps)}}),
        {{u"templates"_qs,
          {t(R"(\$[A-Za-z_]\w*)", "interpolation"),
           region(s(R"(\$\{)"), s(R"(\})"), s("interpolation"), {include(u"$self"_qs)})}}},
        false, editing("//", "/*", "*/", "\"'"), {s(R"(\bfun\s+\w+\s*\()"), s(R"(\bval\s+\w+)")});
    return g;
}

// The @ sign has several uses, each with its own rule: a string prefix, a directive such as
// @interface, and the opener of a boxed literal such as @[ or @{. The word table comes later and
// holds the bare words, so a directive added to the language belongs in the @ pattern and not in
// that table.
GrammarPtr objectivecGrammar() {
    // The string rule with the @ prefix is first, so in @"text" the sign belongs to the string.
    // The plain string rule further down covers C strings without it.
    static const GrammarPtr g = grammar(
        {u"objectivec"_qs,
         {u"objc"_qs, u"objective-c"_qs, u"obj-c"_qs, u"objectivecpp"_qs, u"objc++"_qs},
         {u"m"_qs, u"mm"_qs}},
        concat(
            {{quoted(u"\""_qs, {s("@")}), preprocessor("#"), blockComment("/**", "*/", "comment.doc"),
              blockComment("/*", "*/"), lineComment("///", false, "comment.doc"), lineComment("//"),
              quoted(u"\""_qs), t(R"('(?:\\.|[^'\\\n])')", "string"),
              numbers(true, true, false, nullptr, "[uUlLfF]*"),
              t(R"(@(?:interface|implementation|end|protocol|property|synthesize|dynamic|class|selector|encode|autoreleasepool|try|catch|finally|throw|optional|required|import|private|public|protected|package))",
                "keyword"),
              t(R"(@[\[{(])", "keyword")},
             memberTokens(),
             {keywords(
                  kWord,
                  {{"keyword",
                    "auto break case const continue default do else enum extern for goto if inline "
                    "register return sizeof static struct switch typedef union volatile while in out inout "
                    "bycopy byref oneway self super nonatomic atomic strong weak copy assign readonly "
                    "readwrite retain nullable nonnull"},
                   {"type.builtin",
                    "char double float int long short signed unsigned void BOOL id Class SEL IMP NSInteger "
                    "NSUInteger CGFloat instancetype NSString NSArray NSDictionary NSObject"},
                   {"literal", "YES NO nil Nil NULL true false"},
                   {"variable.language", "self super _cmd"}},
                  callAndType(false)),
              operators(kOps)}}),
        {}, false, editing("//", "/*", "*/", "\"'"), {s(R"(@interface\s+\w+)"), s(R"(#import\s*[<"])")});
    return g;
}

// A single quote opens both characters and lifetimes, so the character rule is tried first and the
// lifetime rule then refuses a name with a closing quote after it. The \b in that rule matters:
// without it, 'ab' could match by backing off to 'a, which is followed by b and not by a quote.
// The quote is also left out of the editing characters, since lifetimes use it unpaired.
GrammarPtr rustGrammar() {
    static const GrammarPtr g = [] {
        // The capture holds the run of hashes, and the end is a quote followed by the same run.
        // For r##"a"#b"## the capture is ##, so the quote after a, with one hash behind it, does
        // not close the string. With no hashes a bare quote closes it. The C++ literal here needs
        // the ~ delimiter because the pattern itself contains a parenthesis followed by a quote,
        // which would end an undelimited raw literal early.
        auto raw = region(s(R"~(b?r(#*)")~"), s(R"("\1)"), s("string"));
        // Lets \1 in the end pattern take the hashes matched at the start. It must be set on the
        // region object, as in the C++ grammar, since the end pattern has no group of its own.
        raw->endRefersToBegin = true;
        // The attribute region contains a string rule, so in #[doc = "a]"] the bracket inside the
        // text does not end the attribute. In the function pattern the optional middle part allows
        // explicit type arguments: parse::<i32>( yields parse as a function, just as parse( does.
        return grammar(
            {u"rust"_qs, {u"rs"_qs}, {u"rs"_qs}},
            concat({{lineComment("//!", false, "comment.doc"), lineComment("///", false, "comment.doc"),
                     lineComment("//"),
                     std::make_shared<BlockComment>(u"/**"_qs, u"*/"_qs, u"comment.doc"_qs, true),
                     std::make_shared<BlockComment>(u"/*"_qs, u"*/"_qs, u"comment"_qs, true),
                     region(s(R"(#!?\[)"), s(R"(\])"), s("meta"), {include(u"attribute"_qs)}), raw,
                     quoted(u"\""_qs,
                            [] {
                                // Ordinary Rust strings may cross lines without special syntax,
                                // hence the multiline start. The optional b prefix makes byte
                                // strings such as b"ab" one token. Raw strings are handled by the
                                // region listed before this rule.
                                StringOptions o = multiline();
                                o.prefix = s("b?");
                                return o;
                            }()),
                     t(R"(b?'(?:\\(?:x[0-9a-fA-F]{2}|u\{[0-9a-fA-F]{1,6}\}|.)|[^'\\\n])')", "string"),
                     t(R"('[A-Za-z_]\w*\b(?!'))", "variable"),
                     numbers(true, true, true, "_", "(?:[iu](?:8|16|32|64|128|size)|f32|f64)?")},
                    memberTokens(),
                    {keywords(
                         kWord,
                         {{"keyword",
                           "as async await break const continue crate dyn else enum extern fn for if impl in "
                           "let loop match mod move mut pub ref return static struct super trait type union "
                           "unsafe use where while yield macro_rules abstract become box do final override "
                           "priv typeof unsized virtual try"},
                          {"literal", "true false None Some Ok Err"},
                          {"variable.language", "self Self"},
                          {"type.builtin",
                           "bool char str i8 i16 i32 i64 i128 isize u8 u16 u32 u64 u128 usize f32 f64 String "
                           "Vec Option Result Box Rc Arc HashMap HashSet"}},
                         {{R"([A-Za-z_]\w*!)", "function"},
                          {R"([A-Za-z_]\w*(?=\s*(?:::<[^>]*>)?\())", "function"},
                          {"[A-Z][A-Za-z0-9_]*", "type"}}),
                     operators(kOps)}}),
            {{u"attribute"_qs, {quoted(u"\""_qs), t(R"(\[)")}}}, false, editing("//", "/*", "*/", "\""),
            {s(R"(\bfn\s+main\s*\()"), s(R"(\blet\s+mut\b)")});
    }();
    return g;
}

// Both string lengths occur twice, first with an interpolator prefix and then bare, because Scala
// expands $name only when a prefix is present. In "$x" the dollar sign is plain text, while in
// s"$x" it starts an interpolation. The three-quote pair comes before the one-quote pair.
GrammarPtr scalaGrammar() {
    // Scala needs its own operator string because # and @ are added to the shared set. In the
    // interpolation list, $$ is consumed as a pair: in s"$$x" the result is an escaped dollar and
    // plain text, whereas without that rule the second dollar would begin $x.
    static const GrammarPtr g = grammar(
        {u"scala"_qs, {u"sc"_qs}, {u"scala"_qs, u"sc"_qs, u"sbt"_qs}},
        concat(
            {{blockComment("/**", "*/", "comment.doc"),
              std::make_shared<BlockComment>(u"/*"_qs, u"*/"_qs, u"comment"_qs, true), lineComment("//"),
              quoted(u"\"\"\""_qs,
                     [] {
                         // Any name that starts with a lower-case letter counts as an
                         // interpolator, not just s, f and raw, because Scala lets programs define
                         // their own.
                         StringOptions o = multiline();
                         o.prefix = s(R"([a-z]\w*)");
                         o.escape = QString();
                         o.patterns = {include(u"interpolation"_qs)};
                         return o;
                     }()),
              quoted(u"\"\"\""_qs,
                     [] {
                         // The bare triple-quoted form shares the cleared escape but has no inner
                         // patterns, so dollar signs and backslashes in it stay plain text.
                         StringOptions o = multiline();
                         o.escape = QString();
                         return o;
                     }()),
              quoted(u"\""_qs,
                     [] {
                         // The single-line interpolator accepts the same prefixes as the triple
                         // form but keeps the default escape and may not cross lines.
                         StringOptions o;
                         o.prefix = s(R"([a-z]\w*)");
                         o.patterns = {include(u"interpolation"_qs)};
                         return o;
                     }()),
              quoted(u"\""_qs), quoted(u"'"_qs), t(R"('[A-Za-z_]\w*\b(?!'))", "string"), annotation(),
              numbers(true, true, false, "_", "[lLfFdD]?"), t(R"(`[^`]+`)")},
             memberTokens(),
             {keywords(
                  kWord,
                  {{"keyword",
                    "abstract case catch class def do else enum export extends extension final finally for "
                    "forSome given if implicit import inline lazy match new object opaque open override "
                    "package private protected return sealed then throw trait transparent try type using "
                    "val var while with yield derives end infix"},
                   {"literal", "true false null"},
                   {"variable.language", "this super"},
                   {"type.builtin",
                    "Any AnyRef AnyVal Boolean Byte Char Double Float Int Long Nothing Null Short String "
                    "Unit "
                    "List Map Set Seq Option Some None Vector Array Either"}},
                  callAndType(true)),
              operators("+-*/%=<>!&|^~?:#@")}}),
        {{u"interpolation"_qs,
          {t(R"(\$\$)", "string.escape"), t(R"(\$[A-Za-z_]\w*)", "interpolation"),
           region(s(R"(\$\{)"), s(R"(\})"), s("interpolation"), {include(u"$self"_qs)})}}},
        false, editing("//", "/*", "*/", "\"'"),
        {s(R"(\bobject\s+\w+\s+extends\s+App)"), s(R"(\bdef\s+\w+\s*\()")});
    return g;
}

// Sized types are matched by the pattern (?:u?int|bytes)[0-9]+ and not listed one by one, so
// uint256 and bytes32 need no table entry and the table holds just the bare names. The fallback
// patterns are given directly in place of callAndType, with this one ahead of the function
// pattern, so a conversion such as uint256(x) is offered as a type before it is offered as a call.
GrammarPtr solidityGrammar() {
    static const GrammarPtr g = grammar(
        {u"solidity"_qs, {u"sol"_qs}, {u"sol"_qs}},
        concat(
            {{t(R"(\bpragma\b[^;]*)", "meta"), lineComment("///", false, "comment.doc"),
              blockComment("/**", "*/", "comment.doc"), blockComment("/*", "*/"), lineComment("//"),
              quoted(u"\""_qs, {s("(?:unicode|hex)?")}), quoted(u"'"_qs, {s("(?:unicode|hex)?")}),
              numbers(true, false, false, "_")},
             memberTokens(),
             {keywords(kWord,
                       {{"keyword",
                         "abstract anonymous as assembly break catch constant constructor continue contract "
                         "delete do else emit enum error event external fallback for function if immutable "
                         "import indexed interface internal is library mapping memory modifier new override "
                         "payable private public pure receive return returns revert storage struct throw try "
                         "type unchecked using view virtual while calldata"},
                        {"literal", "true false"},
                        {"number", "wei gwei ether seconds minutes hours days weeks"},
                        {"variable.language", "this super msg block tx now"},
                        {"type.builtin", "address bool string bytes int uint byte fixed ufixed"},
                        {"function", "require assert keccak256 sha256 ecrecover addmod mulmod selfdestruct"}},
                       {{"(?:u?int|bytes)[0-9]+", "type.builtin"}, {R"([A-Za-z_]\w*(?=\s*\())", "function"}}),
              operators(kOps)}}),
        {}, false, editing("//", "/*", "*/", "\"'"),
        {s(R"(^\s*pragma\s+solidity)"), s(R"(\bcontract\s+\w+)")});
    return g;
}

// The hash-delimited strings are regions listed before the ordinary ones, and in both groups the
// three-quote form comes first, since its opener begins with the one-quote opener. The editing
// quote characters hold just the double quote, as Swift has no single-quoted literals.
GrammarPtr swiftGrammar() {
    static const GrammarPtr g = [] {
        // The opener \( is listed before the general rule of a backslash and any character, which
        // would match the same two characters and mark the start of an interpolation as a plain
        // escape.
        RuleList content{t(R"(\\\()", "interpolation"), t(R"(\\.)", "string.escape")};
        // Closure arguments such as $0 get a variable scope through a digits-only pattern. Names
        // in backquotes are consumed before the word table, so `class` used as an identifier is
        // not shown as a keyword.
        return grammar(
            {u"swift"_qs, {}, {u"swift"_qs}, {}, {u"swift"_qs}},
            concat(
                {{t(R"(^#!.*$)", "meta"),
                  std::make_shared<BlockComment>(u"/**"_qs, u"*/"_qs, u"comment.doc"_qs, true),
                  std::make_shared<BlockComment>(u"/*"_qs, u"*/"_qs, u"comment"_qs, true),
                  lineComment("///", false, "comment.doc"), lineComment("//"),
                  region(s(R"(#+""")"), s(R"("""#+)"), s("string")),
                  region(s(R"(#+")"), s(R"("#+)"), s("string")),
                  quoted(u"\"\"\""_qs,
                         [] {
                             // The escape is cleared because the stringContent list takes over the
                             // backslashes. A default escape handled separately could claim \(
                             // before the interpolation rule sees it. The one-quote form below
                             // does the same without the multiline flag.
                             StringOptions o = multiline();
                             o.escape = QString();
                             o.patterns = {include(u"stringContent"_qs)};
                             return o;
                         }()),
                  quoted(u"\""_qs,
                         [] {
                             StringOptions o;
                             o.escape = QString();
                             o.patterns = {include(u"stringContent"_qs)};
                             return o;
                         }()),
                  t(R"(#(?:available|selector|keyPath|if|else|elseif|endif|warning|error|file|line|function))",
                    "meta"),
                  annotation(), numbers(true, true, true, "_"), t(R"(\$\d+)", "variable"), t(R"(`[^`]+`)")},
                 memberTokens(),
                 {keywords(
                      kWord,
                      {{"keyword",
                        "associatedtype class deinit enum extension fileprivate func import init inout "
                        "internal let open operator private precedencegroup protocol public rethrows static "
                        "struct subscript typealias var break case catch continue default defer do else "
                        "fallthrough for guard if in repeat return throw switch where while as is try async "
                        "await throws some any convenience dynamic final lazy mutating nonmutating optional "
                        "override required unowned weak willSet didSet get set actor nonisolated isolated "
                        "consume borrowing consuming package macro indirect postfix prefix infix left right "
                        "none"},
                       {"literal", "true false nil"},
                       {"variable.language", "self Self super"},
                       {"type.builtin",
                        "Int Int8 Int16 Int32 Int64 UInt UInt8 UInt16 UInt32 UInt64 Float Double Bool String "
                        "Character Array Dictionary Set Optional Any AnyObject Void Never Result Error Data "
                        "Date URL"}},
                      callAndType(true)),
                  operators("+-*/%=<>!&|^~?:.")}}),
            {{u"stringContent"_qs, content},
             {u"parens"_qs, {region(s(R"(\()"), s(R"(\))"), QString(), {include(u"$self"_qs)})}}},
            false, editing("//", "/*", "*/", "\""),
            {s(R"(\bimport\s+(?:Foundation|UIKit|SwiftUI))"), s(R"(\bfunc\s+\w+\s*\()")});
    }();
    return g;
}

// Zig has no block comments, so null is passed for both block markers and editing commands have
// just the line marker to work with. Its multiline strings are built line by line: two backslashes
// start the text and the line end finishes it, so one single-line pattern is enough and no state
// has to last from one line to the next.
GrammarPtr zigGrammar() {
    static const GrammarPtr g = grammar(
        {u"zig"_qs, {}, {u"zig"_qs, u"zon"_qs}},
        concat(
            {{lineComment("//!", false, "comment.doc"), lineComment("///", false, "comment.doc"),
              lineComment("//"), t(R"(\\\\.*$)", "string"), quoted(u"\""_qs),
              t(R"('(?:\\.|[^'\\\n])+')", "string"), t(R"(@[A-Za-z_]\w*)", "function"),
              quoted(u"\""_qs, {s("@")}), numbers(true, true, true, "_")},
             memberTokens(),
             {keywords(
                  kWord,
                  {{"keyword",
                    "addrspace align allowzero and anyframe anytype asm async await break callconv catch "
                    "comptime const continue defer else enum errdefer error export extern fn for if inline "
                    "linksection noalias noinline nosuspend opaque or orelse packed pub resume return struct "
                    "suspend switch test threadlocal try union unreachable usingnamespace var volatile "
                    "while"},
                   {"literal", "true false null undefined"},
                   {"type.builtin",
                    "i8 i16 i32 i64 i128 isize u8 u16 u32 u64 u128 usize f16 f32 f64 f80 f128 bool void "
                    "noreturn type anyerror comptime_int comptime_float c_int c_uint c_long"}},
                  callAndType(false)),
              operators(kOps)}}),
        {}, false, editing("//", nullptr, nullptr, "\"'"),
        {s(R"(\bconst\s+std\s*=\s*@import)"), s(R"(\bpub\s+fn\b)")});
    return g;
}

GrammarPtr protobufGrammar() {
    static const GrammarPtr g = grammar(
        {u"protobuf"_qs, {u"proto"_qs}, {u"proto"_qs}},
        {blockComment("/*", "*/"), lineComment("//"), quoted(u"\""_qs), quoted(u"'"_qs),
         numbers(true, false, false), t(R"((?<=\.)[A-Za-z_]\w*)"),
         keywords(
             kWord,
             {{"keyword",
               "syntax edition import weak public package option message enum service rpc returns stream "
               "oneof map repeated optional required reserved extensions extend to max group"},
              {"type.builtin",
               "double float int32 int64 uint32 uint64 sint32 sint64 fixed32 fixed64 sfixed32 sfixed64 bool "
               "string bytes"},
              {"literal", "true false inf nan"}},
             {{"[A-Z][A-Za-z0-9_]*", "type"}}),
         t(R"([=;{}<>\[\](),.])", "operator")},
        {}, false, editing("//", "/*", "*/", "\"'"), {s(R"(^syntax\s*=\s*"proto)"), s(R"(^message\s+\w+)")});
    return g;
}

// Mixes the comment, string and keyword forms of many languages and lists no aliases or file
// extensions beside its own name. The price of the wide word table is that a word like end or
// until is marked even in text where it is an ordinary name.
GrammarPtr genericGrammar() {
    // The shebang and directive patterns must stay before the # comment rule, or a line such as
    // #include <x> would be taken as a comment. The directive pattern names its words and requires
    // a boundary after them, so a line starting with # defined falls through to the comment rule.
    // The single-quoted pattern allows any number of units, including none, so '' and 'abc' both
    // match, but it cannot match a raw line break.
    static const GrammarPtr g = grammar(
        {u"generic"_qs, {}, {}},
        concat(
            {{t(R"(^#!.*$)", "meta"),
              t(R"(^\s*#\s*(?:include|define|if|ifdef|ifndef|endif|else|pragma)\b.*$)", "meta"),
              blockComment("/**", "*/", "comment.doc"), blockComment("/*", "*/"),
              lineComment("///", false, "comment.doc"), lineComment("//"), lineComment("#", true),
              quoted(u"\"\"\""_qs, multiline()), quoted(u"'''"_qs, multiline()), quoted(u"\""_qs),
              t(R"('(?:\\.|[^'\\\n])*')", "string"), t(R"(`[^`\n]*`)", "string"), annotation(),
              numbers(true, true, true, "_")},
             memberTokens(),
             {keywords(
                  kWord,
                  {{"keyword",
                    "abstract and as assert async await break case catch class const continue def default "
                    "defer del delete do elif else enum except export extends final finally fn for foreach "
                    "from func function global go goto if impl implements import in instanceof interface "
                    "is lambda let loop match module mut namespace new not or override package pass private "
                    "protected pub public raise return sealed static struct super switch throw throws trait "
                    "try type typeof union unless until use using val var virtual void when where while with "
                    "yield begin end then local elseif foreach select include require self until of"},
                   {"literal", "true false null nil None True False undefined NaN Infinity yes no"},
                   {"variable.language", "this self super"},
                   {"type.builtin",
                    "int float double bool boolean char string str byte long short void object any number "
                    "uint i32 i64 u32 u64 f32 f64"}},
                  callAndType(true)),
              operators(kOps)}}),
        {}, false, editing("//", "/*", "*/", "\"'"));
    return g;
}

}  // namespace tovik::highlight::lang
