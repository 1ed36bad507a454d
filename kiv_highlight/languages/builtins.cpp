/*
 * Gathers the grammars of the built-in languages into one list. Each entry comes from calling that
 * language's function in the lang namespace, and the finished list is handed out by const
 * reference. A new language appears here only once its function is added to the initialiser, which
 * is kept in alphabetical order.
 */
#include "kiv_highlight/languages/languages.h"
#include "kiv_highlight/src/registry.h"

namespace tovik::highlight {

const std::vector<GrammarPtr>& builtinGrammars() {
    using namespace lang;
    // Filled on the first call and kept until the program ends, so the returned reference stays
    // valid between calls.
    static const std::vector<GrammarPtr> all = {
        bashGrammar(),       batchGrammar(),    cGrammar(),        clojureGrammar(),    cmakeGrammar(),
        cppGrammar(),        csharpGrammar(),   cssGrammar(),      dartGrammar(),       diffGrammar(),
        dockerfileGrammar(), elixirGrammar(),   erlangGrammar(),   fsharpGrammar(),     genericGrammar(),
        goGrammar(),         graphqlGrammar(),  groovyGrammar(),   haskellGrammar(),    hclGrammar(),
        htmlGrammar(),       iniGrammar(),      javaGrammar(),     javascriptGrammar(), jsonGrammar(),
        jsxGrammar(),        juliaGrammar(),    kotlinGrammar(),   latexGrammar(),      lessGrammar(),
        luaGrammar(),        makefileGrammar(), markdownGrammar(), nasmGrammar(),       nginxGrammar(),
        objectivecGrammar(), ocamlGrammar(),    perlGrammar(),     phpGrammar(),        plaintextGrammar(),
        powershellGrammar(), protobufGrammar(), pythonGrammar(),   rGrammar(),          rubyGrammar(),
        rustGrammar(),       scalaGrammar(),    scssGrammar(),     solidityGrammar(),   sqlGrammar(),
        swiftGrammar(),      tomlGrammar(),     tsxGrammar(),      typescriptGrammar(), xmlGrammar(),
        yamlGrammar(),       zigGrammar(),
    };
    return all;
}

}  // namespace tovik::highlight
