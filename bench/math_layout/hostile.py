#!/usr/bin/env python3
"""The hostile table of the layout: one formula per line, each reaching a bound of the layout
(extender repeats, fill dots, gap samples and dashes, row depth, big inputs)."""
cases = [
    r"\left(\rule{1em}{16000pt}\right)",                          # extender repeats of tall delimiters
    r"\sqrt{\rule{1em}{16000pt}}\sqrt{\rule{1em}{16000pt}}",         # radical assemblies
    r"\xrightarrow{\rule{16000pt}{1pt}}\overbrace{\rule{16000pt}{1pt}}",  # horizontal assemblies
    r"\begin{array}{c}\dotfill\\\rule{16000pt}{1pt}\end{array}",    # dots of a fill
    r"\begin{array}{c}" + r"\hdotsfor[0.0001]{1}\\" * 50 + r"\rule{16000pt}{1pt}\end{array}",
    "@diagram",                                                     # gap samples and dashes
    "x" * 100000,                                                   # a hundred thousand symbols
    r"\frac{" * 40 + "x" + "}{y}" * 40,                             # deep nesting
    r"\begin{array}{p{1cm}}" + "word " * 5000 + r"\end{array}",      # a long paragraph
    r"\begin{pmatrix}" + (r"a&" * 99 + r"a\\") * 100 + r"\end{pmatrix}",  # a 100 x 100 matrix
]
for c in cases:
    print(c)
