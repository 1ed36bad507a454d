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
    "\\def\\a{" + "x" * 500 + "}" + "\\a" * 999 + " " * 2500,   # tokens: just below (spaces lengthen it
    "\\def\\a{" + "x" * 501 + "}" + "\\a" * 999 + " " * 2500,   # past a short formula's share)
    "\\def\\x#1.{#1\\x#1aa.}\\x a.",  # a short macro copying its growing argument: its share ends it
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
    # package commands
    "\\ce{" + "{" * 100000 + "H" + "}" * 100000 + "}",    # deep braces inside a formula converter
    "\\xmat*{a}{256}{256}" * 4,                            # generated bodies past the token budget
    "\\dmat{" + "a," * 5000 + "a}",                        # a diagonal list far past the side bound
    "\\imat{1000}" * 8,
    "\\num{" + "9" * 200000 + "e" + "9" * 200000 + "}",    # a huge mantissa and exponent
    "\\SI{1e99999999999999999999}{\\metre\\per\\second\\squared}",
    "\\unicode{xD800}\\unicode{0}\\unicode{x110000}" * 2000,
    "\\qty(" * 5000,
    "\\qty[" * 5000,                                      # settings brackets that never close
    "\\DeclareSIUnit{\\a}{" + "\\a" * 10 + "}\\si{\\a}",           # a unit made of copies of itself, once
    "\\DeclareSIUnit{\\a}{" + "\\a" * 10 + "}" + "\\si{\\a}" * 50,   # ... and fifty times
    "\\num[minimum-integer-digits=2000000000,round-mode=places,round-precision=2147483647]{1}" * 2000,
    "\\numlist{" + "1;" * 20000 + "}",
    "\\num[exponent-mode=scientific, round-mode=figures]{0." + "0" * 100000 + "1}" + "\\numlist{" + "1;" * 20000 + "}",
    "\\sisetup{round-mode=places}" * 20000 + "\\num{1.234}",
    "\\mqty(" * 3000,
    "\\mleft(" * 20000 + "x" + "\\mright)" * 20000,      # each pair scans to its match
    "\\mleftright" + "\\left(" * 20000 + "x" + "\\right)" * 20000,
    "\\toggle{a}" + "{b}" * 100000 + "\\endtoggle",
    "\\tensor{T}{" + "^a_b" * 50000 + "}",                # staggered indices past the atom limit
    "\\indices{" + "^" * 100000 + "}",
    "\\newcases{c}{}{$#$}{#}{(}{)}\\begin{c}" + "a&b\\\\" * 20000 + "\\end{c}",
    "\\newcases{c}{}{#}{#}{(}{)}" + "\\begin{c}" * 20000,   # nested bodies never closed
    "".join("\\newgathered{g%d}{}{\\hfil}{}" % i for i in range(2000)) + "\\begin{g1}a\\end{g1}",
    "\\bmdefine{\\bx}{\\bx}\\bx",
    # derivative orders: many distinct symbols to add and sort, sums past 64 bits, typed variants
    "\\pdv[" + "+".join("a%d" % i for i in range(20000)) + "]{f}{x,y}",
    "\\pdv[" + ",".join("a%d" % i for i in range(20000)) + "]{f}{" + ",".join(["x"] * 20000) + "}",
    "\\diff[" + "9223372036854775807," * 20000 + "]{f}{" + ",".join(["x"] * 20000) + "}",
    "".join("\\diff.v%d.{f}{x}" % i for i in range(900)),
    "\\odv[" + "{" * 50000 + "}" * 50000 + "]{f}{x}",
    "\\Newextarrow{\\xa}{5,5}{0xD800}\\xa" * 300,
    "\\pdv[var={" + ",".join(str(i) for i in range(30000, 0, -1)) + "}]{f}{" + ",".join(["x"] * 30000) + "}",
    "\\intervalconfig{" + "open," * 1000 + "}" + "\\intervalconfig{soft open fences}" * 900 + "\\interval{a}{b}",
    "\\intervalconfig{" + "open," * 20000 + "}" + "\\interval{a}{b}" * 900,
    # settings extended by copying: many calls, long settings, many forms
    ("\\difdef{f}{}{" + "op-symbol=D," * 100 + "}") * 900 + "\\diff{f}{x}",
    ("\\intervalconfig{" + "open," * 100 + "}") * 900 + "\\interval{a}{b}",
    "\\difdef{f}{}{" + "op-symbol=D," * 50000 + "}" + "\\diff{f}{x}" * 900,
    "\\difdef{" + "f," * 30000 + "}{v}{a=b}",
    ("\\difdef{f,fp,s,sp,c,cp,j,l}{v}{" + "op-symbol=D," * 200 + "}") * 500 + "\\diff.v.{f}{x}" * 400,
    "\\abs[" * 20000,                                     # size options that never close
    "\\abs[" * 1000 + "x" * 400000,
    # generated bodies and siunitx output past the token budget, stopped before they are built
    "\\admat[\\" + "a" * 20000 + "]{" + "a," * 200 + "a}",
    "\\xmat{\\" + "a" * 20000 + "}{256}{256}",
    "\\numlist[exponent-mode=fixed, fixed-exponent=-1000]{" + "1e1000;" * 20000 + "}",
    "\\numlist[color=" + "r" * 100000 + "]{" + "1;" * 20000 + "}",
    "\\num[group-separator=" + "x" * 10000 + "]{" + "1" * 100000 + "}",
    "\\qtylist{" + "1;" * 20000 + "}{" + "\\metre" * 10000 + "}",
    "\\si[inter-unit-product=" + "x" * 100000 + "]{" + "\\metre" * 4000 + "}",
    "\\DeclareSIUnit{\\w}{" + "w" * 100000 + "}\\si{" + "\\w" * 4000 + "}",
    "\\si[unit-font-command=\\" + "a" * 20000 + "]{" + "m." * 50000 + "}",
    # a fuzzer finding: an endless \loop whose body is full of unknown names
    "\\C=0 to0 \\loop= \\advanae\\cou2t0 by 1 \\xfuniy\\count0<3 \\repeat",
    # diagrams: cell numbers past any int, direction words past any grid, many arrows and steps
    "\\begin{tikzcd}A\\arrow[to=" + "9" * 100000 + "-" + "9" * 100000 + "]\\arrow[" + "r" * 100000 + "]\\end{tikzcd}",
    "\\begin{tikzcd}" + "A\\arrow[r, \"f\", bend left]&" * 20000 + "\\end{tikzcd}",
    "\\begin{CD}" + "A @>f>g> " * 20000 + "\\end{CD}",
    "\\begin{prooftree}" + "\\AxiomC{A}" * 30000 + "\\QuinaryInfC{B}" * 6000 + "\\end{prooftree}",
    "\\begin{tikzcd}A\\arrow[" + "u" * 1000000 + "]\\arrow{r}{" + "x" * 600000 + "}\\end{tikzcd}",  # past the token limit
    "\\begin{tikzcd}[row sep=" + "9" * 100000 + "pt]A\\arrow[r, bend left=" + "9" * 100000 + ", shift left="
    + "9" * 100000 + ", \"f\" pos=" + "9" * 100000 + "]\\end{tikzcd}",
    "\\begin{tikzcd}" + "\\\\" * 200000 + "\\end{tikzcd}",
    "\\begin{prooftree}\\AXC{A}" + "\\UIC{B}" * 60000 + "\\end{prooftree}",    # a chain 60001 steps deep
    # environments and commands a formula defines: endless and deep nesting, doubling arguments,
    # argument counts and signatures far past nine, many definitions
    "\\newenvironment{a}{\\begin{a}}{}\\begin{a}",
    "\\newenvironment{a}{[}{]}" + "\\begin{a}" * 5000 + "x" + "\\end{a}" * 5000,
    "\\NewDocumentEnvironment{a}{m}{\\begin{a}{#1#1}}{#1}\\begin{a}{x}",
    "\\NewDocumentEnvironment{a}{o}{(}{)}" + "\\begin{a}[x]" * 3000 + "\\end{a}" * 3000,
    "\\newenvironment{a}[" + "9" * 100000 + "][x]{#1}{}\\begin{a}",
    "\\NewDocumentCommand\\a{" + "m" * 100000 + "}{}\\a",
    "\\NewDocumentCommand\\a{e{" + "x" * 100000 + "}}{}\\a",
    "\\NewDocumentCommand\\a{v}{#1}\\a|" + "x" * 200000,
    "".join("\\newenvironment{e%d}{(}{)}\\begin{e%d}x\\end{e%d}" % (i, i, i) for i in range(5000)),
    "\\delimiter\"" + "F" * 100000 + "\\mathchar" * 20000,
    # environments defined alternately by \newcases and \newenvironment chain their \begin macros
    "".join("\\newcases{c%d}{ }{$##$}{$##$}{.}{.}\\newenvironment{g%d}{}{}" % (i, i) for i in range(330))
    + "\\begin{matrix}x\\end{matrix}" * 100,
]
for c in cases:
    sys.stdout.write(c + "\n")
