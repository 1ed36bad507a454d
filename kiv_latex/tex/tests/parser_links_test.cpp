// Tag forms and untrusted content: links, URLs, graphics and HTML attributes keep only their
// plain content and always warn.
#include <gtest/gtest.h>

#include "kiv_latex/tex/parse_latex.h"

using namespace tovik::latex;

namespace parser_links_test {

// Parses short formulas and compares the tree's text dump, the diagnostics and the selected tag
// form with expected values. The first test runs a table of commands through parseLatex and
// compares whole dumps, so a changed node attribute fails it as surely as a changed structure. The
// second reads the tag form from the result, whose left and right delimiters are nodes of that
// same result's tree.
std::string dumpOf(const ParseResult& r) {
    return r.tree().dump(r.root()).toStdString();
}


// In the third case TeX sees a\\\_b\q: the first two backslashes give one, \_ gives an underscore
// and \q stays, so the text is a\_b\q. The dump then doubles each backslash.
TEST(ParserLinks, UntrustedCommandsKeepTheirPlainContent) {
    const struct {
        const char* input;
        const char* dump;
        const char* command;
    } cases[] = {
        {"\\href{page\\_2.html}{x}", "(row (row braced (sym text=\"x\" atom=\"ord\")))", "\\href"},
        {"\\url{a\\%b}", "(row (textgroup (row (font font=\"texttt\" (text text=\"a%b\")))))", "\\url"},
        // Escapes pair from the left; a backslash before anything else stays.
        {"\\url{a\\\\\\_b\\q}", "(row (textgroup (row (font font=\"texttt\" (text text=\"a\\\\_b\\\\q\")))))",
         "\\url"},
        {"\\text{\\url{a\\%b}}",
         "(row (textgroup cmd=\"\\\\text\" (row braced (font font=\"texttt\" (text text=\"a%b\")))))", "\\url"},
        {"\\includegraphics[width=2cm]{pic.png}  x",
         "(row (error code=\"untrusted\" raw=\"\\\\includegraphics[width=2cm]{pic.png}\") (sym text=\"x\" "
         "atom=\"ord\"))",
         "\\includegraphics"},
        {"\\htmlClass{big}{x}", "(row (row braced (sym text=\"x\" atom=\"ord\")))", "\\htmlClass"},
        {"\\style{color:red}{x}", "(row (row braced (sym text=\"x\" atom=\"ord\")))", "\\style"},
    };
    // Ignoring strictness must not silence this warning, so both settings expect the same dump and
    // the same single diagnostic.
    for (Strict strict : {Strict::warn, Strict::ignore}) {
        ParseOptions o;
        o.strict = strict;
        for (const auto& c : cases) {
            const ParseResult r = parseLatex(QString::fromUtf8(c.input), o);
            EXPECT_EQ(dumpOf(r), c.dump) << c.input;
            // An assertion rather than an expectation, because the next line indexes the first
            // diagnostic.
            ASSERT_EQ(r.diagnostics().size(), 1u) << c.input;
            const Diagnostic& d = r.diagnostics()[0];
            EXPECT_EQ(d.code, "untrusted");
            EXPECT_EQ(d.severity, Severity::warning);
            EXPECT_EQ(d.message, QString::fromUtf8(c.command) + " is not trusted; its content is shown without it");
            EXPECT_FALSE(r.hasErrors());
        }
    }
}

TEST(ParserLinks, TagForms) {
    const ParseResult r = parseLatex("\\newtagform{brackets}[\\textbf]{[}{]}\\usetagform{brackets} x\\tag{1}");
    ASSERT_TRUE(r.tagForm().has_value());
    EXPECT_EQ(r.tagForm()->format, QStringLiteral("\\textbf"));
    EXPECT_EQ(r.tree().dump(r.tagForm()->left), "(row braced (text text=\"[\"))");
    EXPECT_EQ(r.tree().dump(r.tagForm()->right), "(row braced (text text=\"]\"))");
    EXPECT_TRUE(r.diagnostics().empty());

    // \large leaves the format empty, yet the form itself is still selected.
    const ParseResult noFont = parseLatex("\\newtagform{b}[\\large]{[}{]}\\usetagform{b}");
    ASSERT_TRUE(noFont.tagForm().has_value());
    EXPECT_FALSE(noFont.tagForm()->format.has_value());

    const ParseResult reset = parseLatex("\\newtagform{b}{[}{]}\\usetagform{b}\\usetagform{default}");
    EXPECT_FALSE(reset.tagForm().has_value());
    EXPECT_TRUE(reset.diagnostics().empty());

    const ParseResult unknown = parseLatex("\\usetagform{nosuch}");
    EXPECT_FALSE(unknown.tagForm().has_value());
    ASSERT_EQ(unknown.diagnostics().size(), 1u);
    EXPECT_EQ(unknown.diagnostics()[0].message, "Unknown tag form 'nosuch'");
    // A name cut off by the end of the input is not reported as unknown, unlike the closed name
    // above.
    EXPECT_TRUE(parseLatex("\\usetagform{nos").diagnostics().empty());
}

}  // namespace parser_links_test
