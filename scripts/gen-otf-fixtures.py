#!/usr/bin/python3
"""Generates the variable fixture fonts of kiv_latex/otf/tests/data/ with fontTools, and the values
fontTools gives for them at set axis values (instancer for the TrueType font; the glyph set at a
location for CFF2, which this fontTools cannot instance), as expected.json beside them.

Run with Debian's python3 (python3-fonttools): /usr/bin/python3 scripts/gen-otf-fixtures.py
"""
import json
import os
import sys

from fontTools.designspaceLib import AxisDescriptor, DesignSpaceDocument, RuleDescriptor, SourceDescriptor
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools.varLib import build as build_variable
from fontTools.varLib import instancer
from fontTools.varLib.models import normalizeLocation, piecewiseLinearMap

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "kiv_latex", "otf", "tests", "data")

GLYPHS = [".notdef", "a", "b", "b.alt", "x", "a.ssty1", "a.ssty2", "c", "space"]
CMAP = {ord("a"): "a", ord("b"): "b", ord("x"): "x", ord("c"): "c", ord(" "): "space"}
MASTERS = {100: 0.6, 400: 1.0, 900: 1.5}  # weight -> stroke factor
LOCATIONS = [100, 250, 400, 500, 650, 900]
FEATURES = """
languagesystem DFLT dflt;
feature ssty {
    sub a from [a.ssty1 a.ssty2];
} ssty;
"""


def draw(pen, name, k):
    """Compatible outlines in every master: k scales the strokes."""
    w = round(60 * k)
    if name in (".notdef", "space", "c"):
        if name == ".notdef":
            pen.moveTo((50, 0)); pen.lineTo((450, 0)); pen.lineTo((450, 700)); pen.lineTo((50, 700)); pen.closePath()
        return
    top = {"a": 500, "b": 700, "b.alt": 720, "x": 450 + round(20 * k), "a.ssty1": 520, "a.ssty2": 540}[name]
    # A stem with a curved shoulder; quadratic for glyf, cubic for CFF (the pens convert).
    pen.moveTo((100, 0))
    pen.lineTo((100 + w, 0))
    pen.lineTo((100 + w, top - 150))
    pen.qCurveTo((100 + w, top - 100 + w // 2), (250, top - 90), (400 - w, top - 150)) if isinstance(pen, TTGlyphPen) \
        else pen.curveTo((100 + w, top - 100), (200, top - 90), (400 - w, top - 150))
    pen.lineTo((400 - w, 0))
    pen.lineTo((400, 0))
    pen.lineTo((400, top))
    pen.lineTo((100, top))
    pen.closePath()


def master(weight, cff):
    k = MASTERS[weight]
    fb = FontBuilder(1000, isTTF=not cff)
    fb.setupGlyphOrder(GLYPHS)
    fb.setupCharacterMap(CMAP)
    metrics = {g: (500 + round(100 * (k - 1)) if g != "space" else 250, 100) for g in GLYPHS}
    if cff:
        charstrings = {}
        for g in GLYPHS:
            pen = T2CharStringPen(metrics[g][0], None)
            draw(pen, g, k)
            charstrings[g] = pen.getCharString()
        fb.setupCFF("FixtureVar", {"FullName": "Fixture Var"}, charstrings, {})
    else:
        glyphs = {}
        for g in GLYPHS:
            pen = TTGlyphPen(glyphs)
            if g == "c":
                pen.addComponent("a", (1, 0, 0, 1, round(50 * k), round(10 * k)))
            else:
                draw(pen, g, k)
            glyphs[g] = pen.glyph()
        fb.setupGlyf(glyphs)
        # Left side bearings equal to each glyph's xMin, as a font compiler writes them.
        glyf = fb.font["glyf"]
        for g in GLYPHS:
            glyf[g].recalcBounds(glyf)
            metrics[g] = (metrics[g][0], getattr(glyf[g], "xMin", 0))
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Fixture Var", "styleName": "Regular"})
    fb.setupOS2(sxHeight=450 + round(40 * (k - 1)), version=4)
    fb.setupPost()
    addOpenTypeFeaturesFromString(fb.font, FEATURES)
    return fb.font


def variable(cff):
    doc = DesignSpaceDocument()
    axis = AxisDescriptor()
    axis.tag, axis.name, axis.minimum, axis.default, axis.maximum = "wght", "Weight", 100, 400, 900
    axis.map = [(100, 100), (400, 400), (650, 750), (900, 900)]  # an avar segment map
    doc.addAxis(axis)
    for weight in MASTERS:
        src = SourceDescriptor()
        src.font = master(weight, cff)
        src.location = {"Weight": weight}
        doc.addSource(src)
    rule = RuleDescriptor()
    rule.name = "heavy b"
    rule.conditionSets.append([{"name": "Weight", "minimum": 600, "maximum": 900}])
    rule.subs.append(("b", "b.alt"))
    doc.addRule(rule)
    doc.lib["com.github.fonttools.varLib.featureVarsFeatureTag"] = "ssty"
    font, _, _ = build_variable(doc)
    return font


def ssty_map(font):
    """Single and alternate substitutions of the ssty feature, first lookup winning, as our reader does."""
    if "GSUB" not in font:
        return {}
    gsub = font["GSUB"].table
    order = font.getGlyphOrder()
    result = {}
    lookups = []
    for rec in gsub.FeatureList.FeatureRecord:
        if rec.FeatureTag == "ssty":
            for i in rec.Feature.LookupListIndex:
                if i not in lookups:
                    lookups.append(i)
    for i in lookups:
        lookup = gsub.LookupList.Lookup[i]
        for sub in lookup.SubTable:
            kind = lookup.LookupType
            if kind == 7:
                kind, sub = sub.ExtensionLookupType, sub.ExtSubTable
            mapping = sub.mapping if kind == 1 else sub.alternates if kind == 3 else {}
            for g, v in mapping.items():
                gid = order.index(g)
                if gid not in result:
                    result[gid] = [order.index(v)] if kind == 1 else [order.index(x) for x in v]
    return {str(k): v for k, v in sorted(result.items())}


def outlines(glyphset, order):
    result = []
    for name in order:
        rec = DecomposingRecordingPen(glyphset)
        glyphset[name].draw(rec)
        bounds = BoundsPen(glyphset)
        glyphset[name].draw(bounds)
        result.append({
            "advance": glyphset[name].width,
            "commands": [[op] + [c for pt in args for c in pt] for op, args in rec.value],
            "bounds": list(bounds.bounds) if bounds.bounds else None,
        })
    return result


def expected(font, path, cff):
    axis = font["fvar"].axes[0]
    avar = font["avar"].segments["wght"] if "avar" in font else {}
    order = font.getGlyphOrder()
    cases = []
    for weight in LOCATIONS:
        normalized = normalizeLocation({"wght": weight}, {"wght": (axis.minValue, axis.defaultValue, axis.maxValue)})
        coordinate = piecewiseLinearMap(normalized["wght"], avar) if avar else normalized["wght"]
        if cff:
            reference = font
            glyphset = font.getGlyphSet(location={"wght": weight})
        else:
            reference = instancer.instantiateVariableFont(TTFont(path), {"wght": weight})
            glyphset = reference.getGlyphSet()
        case = {
            "wght": weight,
            "coordinate": coordinate,
            "glyphs": outlines(glyphset, order),
        }
        if not cff:
            case["xHeight"] = reference["OS/2"].sxHeight
            case["ssty"] = ssty_map(reference)
        cases.append(case)
    return {"glyphCount": len(order), "cases": cases}


def main():
    os.makedirs(OUT, exist_ok=True)
    result = {}
    for name, cff in (("var-glyf.ttf", False), ("var-cff2.otf", True)):
        path = os.path.join(OUT, name)
        font = variable(cff)
        font.save(path)
        result[name] = expected(TTFont(path), path, cff)
    with open(os.path.join(OUT, "expected.json"), "w") as f:
        json.dump(result, f, indent=1, sort_keys=True)
        f.write("\n")
    print("wrote", ", ".join(sorted(os.listdir(OUT))), file=sys.stderr)


if __name__ == "__main__":
    main()
