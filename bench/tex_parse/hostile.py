#!/usr/bin/env python3
"""Writes the hostile table of the parse benchmark: one formula per line, each limit just below and
just above, and the hostile shapes the parser must end quickly."""
import sys

cases = [
    "{" * 128 + "x",                      # nesting: at the limit
    "{" * 129 + "x",                      # nesting: one above
    "x" * 100000,                         # atoms: at the limit
    "x" * 100001,                         # atoms: one above
    "\\def\\a{x}" + "\\a" * 1000,        # expansions: at the limit
    "\\def\\a{x}" + "\\a" * 1001,        # expansions: one above
    "\\def\\a{" + "x" * 500 + "}" + "\\a" * 999,   # tokens: just below
    "\\def\\a{" + "x" * 501 + "}" + "\\a" * 999,   # tokens: just above
    "\\bf " * 50000 + "x",                # switches read the rest of the row
    "\\begin{array}{*{100}{*{100}{*{100}{*{100}{c}}}}}x\\end{array}",  # nested column repetition
    "\\newcounter{a}\\newcounter{b}\\numberwithin{a}{b}\\numberwithin{b}{a}\\stepcounter{a}",
    "\\fracc" * 5000,                     # suggestions for many unknown names
    "\\left(" * 2000,                     # open delimiters
    "x^" * 30000,                         # scripts
    "\\def\\x{\\x}\\x",                    # expansion loop
    "\\loop x\\iftrue\\repeat",            # endless loop
    "&" * 50000,                          # implicit alignment with many cells
    "\\begin{matrix}" + "a&" * 50000 + "\\end{matrix}",
    "\\\\" * 50000,
    # a fuzzer finding: an endless \loop whose body is full of unknown names
    "\\C=0 to0 \\loop= \\advanae\\cou2t0 by 1 \\xfuniy\\count0<3 \\repeat",
]
for c in cases:
    sys.stdout.write(c + "\n")
