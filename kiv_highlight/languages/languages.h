/*
 * Declares, through a short-lived macro, one parameterless accessor per language, each returning a
 * `GrammarPtr`; the name is pasted on, so `bash` becomes `bashGrammar`. The macro is undefined
 * again after the list, so it does not leak into files that include this header. A new language
 * needs an entry in the list and a definition of the matching function in this namespace,
 * otherwise its callers fail to link.
 */
#pragma once

#include "kiv_highlight/src/grammar/grammar.h"

// One function per built-in grammar; each builds its grammar once and keeps it.
namespace tovik::highlight::lang {

// The expansion ends with its own semicolon, which is why the entries below stand without
// separators.
#define KIV_GRAMMAR(name) GrammarPtr name##Grammar();
KIV_GRAMMAR(bash)
KIV_GRAMMAR(batch) KIV_GRAMMAR(c) KIV_GRAMMAR(clojure) KIV_GRAMMAR(cmake) KIV_GRAMMAR(cpp) KIV_GRAMMAR(csharp)
    KIV_GRAMMAR(css) KIV_GRAMMAR(dart) KIV_GRAMMAR(diff) KIV_GRAMMAR(dockerfile) KIV_GRAMMAR(elixir)
        KIV_GRAMMAR(erlang) KIV_GRAMMAR(fsharp) KIV_GRAMMAR(generic) KIV_GRAMMAR(go) KIV_GRAMMAR(graphql)
            KIV_GRAMMAR(groovy) KIV_GRAMMAR(haskell) KIV_GRAMMAR(hcl) KIV_GRAMMAR(html) KIV_GRAMMAR(ini)
                KIV_GRAMMAR(java) KIV_GRAMMAR(javascript) KIV_GRAMMAR(json) KIV_GRAMMAR(jsx)
                    KIV_GRAMMAR(julia) KIV_GRAMMAR(kotlin) KIV_GRAMMAR(latex) KIV_GRAMMAR(less)
                        KIV_GRAMMAR(lua) KIV_GRAMMAR(makefile) KIV_GRAMMAR(markdown) KIV_GRAMMAR(nasm)
                            KIV_GRAMMAR(nginx) KIV_GRAMMAR(objectivec) KIV_GRAMMAR(ocaml) KIV_GRAMMAR(perl)
                                KIV_GRAMMAR(php) KIV_GRAMMAR(plaintext) KIV_GRAMMAR(powershell)
                                    KIV_GRAMMAR(protobuf) KIV_GRAMMAR(python) KIV_GRAMMAR(r) KIV_GRAMMAR(ruby)
                                        KIV_GRAMMAR(rust) KIV_GRAMMAR(scala) KIV_GRAMMAR(scss)
                                            KIV_GRAMMAR(solidity) KIV_GRAMMAR(sql) KIV_GRAMMAR(swift)
                                                KIV_GRAMMAR(toml) KIV_GRAMMAR(tsx) KIV_GRAMMAR(typescript)
                                                    KIV_GRAMMAR(xml) KIV_GRAMMAR(yaml) KIV_GRAMMAR(zig)
#undef KIV_GRAMMAR

}  // namespace tovik::highlight::lang
