#!/usr/bin/env python3
"""Writes the hostile formulas of the TeX engine's pathological table, one per line as
name<TAB>formula: each limit just below and just above, megabyte inputs, unclosed groups."""
import sys

MB = 1 << 20


def cases():
    # Expansion limit (1000): a counted chain of macros just below and just above.
    yield "expansions 999", "\\def\\a{}" + "\\a" * 998
    yield "expansions 1001", "\\def\\a{}" + "\\a" * 1001
    yield "self reference", "\\def\\x{\\x}\\x"
    yield "mutual recursion", "\\def\\a{\\b}\\def\\b{\\a}\\a"
    # Token limit (500000): just below and above, in formulas long enough for it (a short formula
    # gets 100 tokens a code unit); the trailing spaces only lengthen them.
    yield "tokens below limit", "\\def\\a{" + "x" * 499 + "}" + "\\a" * 990 + " " * 2500
    yield "tokens above limit", "\\def\\a{" + "x" * 600 + "}" + "\\a" * 900 + " " * 2500
    yield "doubling body", "\\def\\a#1{#1#1}" + "\\a{" * 40 + "x" + "}" * 40
    yield "growing edef", "\\def\\a{aa}" + "\\edef\\a{\\a\\a}" * 40
    # Megabyte inputs.
    yield "megabyte letters", "x" * MB
    yield "megabyte spaces", "a" + " " * MB + "b"
    yield "megabyte control words", "\\alpha" * (MB // 6)
    yield "megabyte combining marks", "e" + "\u0301" * (MB // 2)
    yield "megabyte comment", "%" + "x" * MB
    yield "megabyte digits", "\\the\\numexpr" + "9" * MB
    yield "megabyte dimension digits", "\\the\\dimexpr 1." + "5" * MB + "pt"
    # Unclosed groups and arguments.
    yield "unclosed braces", "{" * MB
    yield "unclosed argument", "\\def\\a#1{#1}\\a{" + "x" * MB
    yield "unclosed optional", "\\newcommand\\a[2][x]{#1#2}\\a[" + "x" * MB
    yield "unclosed verb", "\\verb|" + "x" * MB
    yield "closing braces", "}" * MB
    # Nesting in the scanner: just below and above 128, and far past it.
    yield "parentheses 127", "\\the\\numexpr" + "(" * 127 + "1" + ")" * 127
    yield "parentheses 129", "\\the\\numexpr" + "(" * 129 + "1" + ")" * 129
    yield "parentheses megabyte", "\\the\\numexpr" + "(" * MB
    yield "negations megabyte", "\\the\\numexpr" + "-" * MB + "1"
    yield "nested count", "\\count1=" + "\\count" * (MB // 6) + "1"
    # Delimited parameters over long input.
    yield "long delimiter", "\\def\\a#1" + "x" * 1000 + "y{#1}\\a " + "x" * (MB // 4)
    # Arithmetic at the edges.
    yield "int overflow", "\\newcount\\c\\c=2147483647 \\advance\\c 1 \\multiply\\c 2147483647"
    yield "dimen overflow", "\\the\\dimexpr 16383pt*2147483647*2147483647\\relax"
    yield "roman numeral huge", "\\romannumeral 2147483647"
    yield "roman numeral edge", "\\romannumeral 100999"
    yield "glue megabyte", "\\skip1=1pt plus 1fi" + "l" * MB
    yield "char surrogate", "\\char\"D800 \\char\"110000"
    yield "many registers", "".join(f"\\count{i}={i} " for i in range(20000))
    yield "many groups of definitions", "\\def\\a{x}" * 50000


def main():
    out = open(sys.argv[1], "w", encoding="utf-8") if len(sys.argv) > 1 else sys.stdout
    for name, text in cases():
        out.write(f"{name}\t{text}\n")


if __name__ == "__main__":
    main()
