#!/usr/bin/python3
"""Prints the "ssty" substitutions of a font as "glyph substitute..." lines (single and alternate
substitutions, the first lookup that covers a glyph deciding). Peer of the differential tests."""
import sys

from fontTools.ttLib import TTFont

font = TTFont(sys.argv[1])
order = {name: i for i, name in enumerate(font.getGlyphOrder())}
gsub = font["GSUB"].table
lookups = []
for record in gsub.FeatureList.FeatureRecord:
    if record.FeatureTag == "ssty":
        lookups += [i for i in record.Feature.LookupListIndex if i not in lookups]
result = {}
for i in lookups:
    lookup = gsub.LookupList.Lookup[i]
    for sub in lookup.SubTable:
        kind = lookup.LookupType
        if kind == 7:
            kind, sub = sub.ExtensionLookupType, sub.ExtSubTable
        mapping = sub.mapping if kind == 1 else sub.alternates if kind == 3 else {}
        for glyph, value in mapping.items():
            result.setdefault(order[glyph], [order[value]] if kind == 1 else [order[v] for v in value])
for glyph in sorted(result):
    print(glyph, *result[glyph])
