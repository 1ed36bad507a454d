/*
 * Lays out the two-dimensional parts of a formula: fractions, radicals, scripts, large operators
 * and limits. Child nodes are boxed through nodeBox in a style derived from the context, shifts
 * come from the font's math constants, and Box::hbox or Box::vbox joins the results. Scripts on an
 * operator pass from _scripts to _limits when limits apply, and _limits shares _stackLimits with
 * _overUnder. A vbox entry holds a box, a downward shift and a left offset, so raised parts carry
 * a negative shift. The code for radicals can also add nodes to the tree through build.
 */
#include <cmath>

#include "kiv_latex/layout/alphabets.h"
#include "kiv_latex/layout/engine_p.h"
#include "kiv_latex/otf/math_font.h"

namespace tovik::latex::layout {

using C = otf::MathConstant;

// ---------------------------------------------------------------------------------------------
// Fractions

Box Engine::_frac(NodeId id, const LayoutContext& given, const std::optional<Box>& numerator,
                  const std::optional<Box>& denominator) {
    const fields::Frac f = fields::frac(node(id));
    LayoutContext ctx = given;
    // An explicit style replaces the inherited one and clears cramping. This must come first,
    // because the scale, the display flag and both child contexts are taken from ctx.
    if (f.style) {
        ctx.style = *f.style;
        ctx.cramped = false;
    }
    const double s = ctx.scale();
    const bool display = ctx.style == MathStyle::display;
    LayoutContext numCtx = ctx.numerator(), denCtx = ctx.denominator();
    // Both parts of a continued fraction use display style, so nested levels do not shrink. The
    // display flag still follows ctx, so the shifts and gaps below depend on the outer style.
    if (f.continued) {
        numCtx = ctx.withStyle(MathStyle::display);
        denCtx = ctx.withStyle(MathStyle::display).cramp();
    }
    // A box handed in by the caller replaces the layout of the matching child node.
    Box num = numerator ? *numerator : nodeBox(f.num, numCtx);
    const Box den = denominator ? *denominator : nodeBox(f.den, denCtx);
    // Gives the numerator at least 0.7 em of height and 0.3 em of depth, so the levels are spaced
    // evenly even over small content. withSize takes depth before height, the reverse of the Box
    // constructor.
    if (f.continued) {
        const double sn = numCtx.scale();
        num = num.withSize(std::max(num.depth(), 0.3 * sn), std::max(num.height(), 0.7 * sn));
    }
    const double a = ctx.c(C::axisHeight);
    double t = 0;
    // A given bar length wins over the font's thickness, and negative values become 0. With a zero
    // thickness the ruled branch below still sets the shifts, but no rectangle is drawn.
    if (f.hasRule) t = std::max(0.0, f.bar ? ctx.length(*f.bar) : ctx.c(C::fractionRuleThickness));
    double u = 0, v = 0;
    if (!f.hasRule) {
        u = ctx.c(display ? C::stackTopDisplayStyleShiftUp : C::stackTopShiftUp);
        v = ctx.c(display ? C::stackBottomDisplayStyleShiftDown : C::stackBottomShiftDown);
        const double g = ctx.c(display ? C::stackDisplayStyleGapMin : C::stackGapMin);
        // Distance from the numerator's bottom to the denominator's top. A shortfall is split
        // evenly: with u 0.6, v 0.5, numerator depth 0.2 and denominator height 0.7 the gap is
        // 0.2, so a minimum of 0.3 adds 0.05 to each shift.
        const double gap = (u - num.depth()) - (den.height() - v);
        if (g > gap) {
            u += (g - gap) / 2;
            v += (g - gap) / 2;
        }
    } else {
        // The rule is centred on the axis, so its top edge lies at a + t / 2. The numerator's
        // baseline must clear that edge by the minimum gap plus its own depth.
        u = std::max(ctx.c(display ? C::fractionNumeratorDisplayStyleShiftUp : C::fractionNumeratorShiftUp),
                     a + t / 2 +
                         ctx.c(display ? C::fractionNumDisplayStyleGapMin : C::fractionNumeratorGapMin) +
                         num.depth());
        // Mirror case below the rule: its bottom edge is a - t / 2 above the baseline, hence the
        // subtracted a and the added t / 2.
        v = std::max(
            ctx.c(display ? C::fractionDenominatorDisplayStyleShiftDown : C::fractionDenominatorShiftDown),
            den.height() +
                ctx.c(display ? C::fractionDenomDisplayStyleGapMin : C::fractionDenominatorGapMin) - a +
                t / 2);
    }
    const double w = std::max(num.width(), den.width());
    // Alignment moves the numerator only; the denominator stays centred in the common width.
    const double nx = f.align && *f.align == u"l"   ? 0
                      : f.align && *f.align == u"r" ? w - num.width()
                                                    : (w - num.width()) / 2;
    Box stack = Box::vbox({{num, -u, nx}, {den, v, (w - den.width()) / 2}}, w);
    if (t > 0) stack = stack.withItemAdded(rectItem(0, -(a + t / 2), w, t, ctx.color, info(id)));
    auto side = [&](const std::optional<QString>& delim) {
        // An absent delimiter still leaves a blank of 0.12 em, which keeps neighbouring material
        // off the bar. A present one is sized by the fraction's style rather than by the height of
        // its contents.
        if (!delim) return Box::empty(0.12 * s);
        return _delimiter(*delim, ctx, info(id), (display ? 2.39 : 1.01) * s);
    };
    return Box::hbox({side(f.left), stack, side(f.right)});
}

// ---------------------------------------------------------------------------------------------
// Radicals

Box Engine::_sqrt(NodeId id, const LayoutContext& ctx) {
    const fields::Sqrt q = fields::sqrt(node(id));
    const double s = ctx.scale();
    const Box body = nodeBox(q.body, ctx.cramp());
    const double h = body.height(), d = body.depth(), w = body.width();
    const double t = std::max(0.0, ctx.c(C::radicalRuleThickness));
    double gap =
        ctx.c(ctx.style == MathStyle::display ? C::radicalDisplayStyleVerticalGap : C::radicalVerticalGap);
    const int g = _font->glyph(0x221A);
    // The sign must span the body, the gap and the rule. Without a glyph for U+221A the box is
    // empty, e below turns negative and the gap stays as it was, so body and rule are still drawn.
    Box sign = g ? _stretcher.vertical(g, info(id), h + d + gap + t, s) : Box();
    // Half of any surplus height of the sign goes into the gap, the rest hangs below. For h 0.7, d
    // 0.2, gap 0.05 and t 0.04 the target is 0.99; a sign of 1.2 leaves e at 0.21, so the gap
    // becomes 0.155 and c 0.895.
    const double e = (sign.height() + sign.depth()) - (h + d + gap + t);
    if (e > 0) gap += e / 2;
    const double c = h + gap + t;
    // Puts the top of the sign level with the top of the rule. The width and depth read next must
    // come from this raised box.
    sign = sign.raise(c - sign.height()).decorate(ctx.color);
    const double m = sign.width(), u = sign.depth();
    // The explicit metrics add the font's extra ascender above the rule and cover whichever
    // reaches lower, body or sign.
    const Box radical = Box::vbox({{sign, 0, 0}, {body, 0, m}})
                            .withItemAdded(rectItem(m, -c, w, t, ctx.color, info(id)))
                            .withMetrics(m + w, c + ctx.c(C::radicalExtraAscender), std::max(d, u));
    if (!has(q.index)) return radical;

    NodeId degree = q.index;
    double left = 0, up = 0;
    if (node(degree).kind == NodeKind::row) {
        std::vector<NodeId> kept;
        bool taken = false;
        for (NodeId k : childrenOf(degree)) {
            if (node(k).kind == NodeKind::space) {
                const fields::Space sp = fields::space(node(k));
                const double number = sp.width ? sp.width->value : 0;
                if (sp.cmd == u"\\leftroot") {
                    left += number / 18 * s;
                    taken = true;
                    continue;
                }
                if (sp.cmd == u"\\uproot") {
                    up += number / 18 * s;
                    taken = true;
                    continue;
                }
            }
            kept.push_back(k);
        }
        // The row is rebuilt only if something was removed. If build yields no node, the old row
        // is laid out instead. The reference old is not used after build, which adds to the tree.
        if (taken) {
            const Node& old = node(degree);
            const NodeId rebuilt = build(nodes::row(std::move(kept), old.span, fields::row(old).braced));
            if (rebuilt != kNoNode) degree = rebuilt;
        }
    }
    const Box deg = nodeBox(degree, ctx.withStyle(MathStyle::scriptScript));
    const double kb = ctx.c(C::radicalKernBeforeDegree), ka = ctx.c(C::radicalKernAfterDegree);
    // Read straight from the font, unscaled, because it is a proportion and not a length.
    const double r = _font->constant(C::radicalDegreeBottomRaisePercent);
    const Box raisedDeg = deg.raise(r * (sign.height() + u) - u + up);
    // \leftroot shifts the degree alone; the radical's position b does not depend on it.
    double a = kb - left, b = kb + deg.width() + ka;
    // A strongly negative kern after a narrow degree would start the radical left of the box. Both
    // are then moved right by the same amount: kb 0.28, width 0.3 and ka -0.6 give b = -0.02,
    // corrected to a = 0.30 and b = 0.
    if (b < 0) {
        a -= b;
        b = 0;
    }
    return Box::vbox({{raisedDeg, 0, a}, {radical, 0, b}}, b + radical.width());
}

// Turns a radical typed as a character, together with the node after it, into a proper sqrt node.
// kNoNode means no radical was made, because next is absent, cannot serve as a radicand, or build
// failed. The symbol's text must not be empty, since its first character is read unchecked.
NodeId Engine::_typedRadical(NodeId symId, NodeId next) {
    if (!has(next)) return kNoNode;
    const Node& n = node(next);
    if (n.kind == NodeKind::sym) {
        const AtomType t = fields::sym(n).atom;
        if (t == AtomType::bin || t == AtomType::rel || t == AtomType::punct || t == AtomType::close)
            return kNoNode;
    }
    if (n.kind == NodeKind::lineBreak || n.kind == NodeKind::newline || n.kind == NodeKind::cellcolor ||
        n.kind == NodeKind::space)
        return kNoNode;
    const Node& radical = node(symId);
    // The span and character are copied out before build is called, and next is looked up again
    // below, so no reference into the tree is used after nodes are added.
    const SourceSpan rspan = radical.span;
    const char16_t c = fields::symText(radical)->at(0).unicode();
    NodeId degree = kNoNode;
    // U+221B gets the degree 3, and any other character but the plain root gets 4. If the degree
    // cannot be built, the root is made without one.
    if (c != 0x221A) {
        const NodeId digit =
            build(nodes::sym(c == 0x221B ? QStringLiteral("3") : QStringLiteral("4"), AtomType::ord, rspan));
        degree = digit == kNoNode ? kNoNode : build(nodes::row({digit}, rspan));
    }
    const SourceSpan nextSpan = node(next).span;
    // The root binds tighter than scripts: a typed root before x^2 becomes the root of x, with the
    // 2 attached to the whole root. With prescripts or no base, the entire scripts node goes under
    // the root.
    if (node(next).kind == NodeKind::scripts) {
        const fields::Scripts sc = fields::scripts(node(next));
        if (sc.base != kNoNode && sc.presub == kNoNode && sc.presup == kNoNode) {
            const NodeId root = build(nodes::sqrt(sc.base, degree, rspan.cover(node(sc.base).span)));
            if (root == kNoNode) return kNoNode;
            return build(nodes::scripts(root, sc.sub, sc.sup, rspan.cover(nextSpan)));
        }
    }
    return build(nodes::sqrt(next, degree, rspan.cover(nextSpan)));
}

// ---------------------------------------------------------------------------------------------
// Scripts

bool Engine::_isPrime(NodeId id) const {
    // The command is checked as well as the text, so a prime character entered directly, with no
    // command recorded, is not counted.
    if (!has(id) || node(id).kind != NodeKind::sym) return false;
    const fields::Sym s = fields::sym(node(id));
    return s.cmd && (*s.cmd == u"'" || *s.cmd == u"\\prime") && s.text == QStringView(u"\u2032");
}

double Engine::_mathKern(NodeId symId, otf::MathKernCorner corner, const LayoutContext& ctx, double height) {
    const QString* text = fields::symText(node(symId));
    if (!text || text->isEmpty()) return 0;
    const char32_t cp = firstCodePoint(*text);
    // Must select the variant by the same rule as _glyphOf, or the kern would belong to a
    // different glyph from the one drawn.
    const MathVariant v = ctx.mathFont ? variantFor(*ctx.mathFont, cp) : defaultVariant(cp);
    const int g = _font->glyph(styledCodePoint(cp, v));
    if (!g) return 0;
    const double s = ctx.scale();
    // The font's kern table works in em units, so the height is divided by the scale going in and
    // the result multiplied by it coming out.
    return _font->kernAt(g, corner, height / s) * s;
}

Atom Engine::_scripts(NodeId id, const LayoutContext& ctx, const std::optional<Box>& baseBox) {
    const fields::Scripts sc = fields::scripts(node(id));
    // A ready-made base box hides the base node. Its kind then reads as incomplete, which turns
    // off the operator, brace and symbol cases below.
    const NodeId base = baseBox ? kNoNode : sc.base;
    const NodeKind baseKind = has(base) ? node(base).kind : NodeKind::incomplete;
    const bool hasPre = sc.presub != kNoNode || sc.presup != kNoNode;
    // Prescripts rule out limits, so an operator that has them gets its scripts at the side.
    if (baseKind == NodeKind::op && _limitsApply(base, ctx) && !hasPre)
        return _makeAtom(_limits(id, base, ctx), AtomType::op, ctx);
    if (baseKind == NodeKind::brace) return _makeAtom(_braceWithLabel(id, base, ctx), AtomType::op, ctx);
    const AtomType type = has(base) ? typeOf(base) : AtomType::ord;
    Box b = baseBox ? *baseBox : has(base) ? nodeBox(base, ctx) : Box();
    const bool symbolBase = baseKind == NodeKind::sym;
    const bool glyphBase = symbolBase || (baseKind == NodeKind::op && fields::op(node(base)).symbol);
    // Taken before primes are joined, because b is replaced there and this value belongs to the
    // bare base.
    const double ic = b.italicCorrection();

    // Primes written as a superscript join the base.
    NodeId sup = sc.sup;
    bool primesMoved = false;
    std::optional<Children> supKids;
    if (has(sup) && _isPrime(sup)) {
        supKids = Children();
        supKids->push_back(sup);
    } else if (has(sup) && node(sup).kind == NodeKind::row) {
        supKids = childrenOf(sup);
    }
    std::optional<Children> restKids;
    // Leading primes are laid out at the base's own size and the rest of the superscript in script
    // size. For f'^2 the row holds a prime and 2: the prime joins the base and 2 remains as
    // supBox. With primes alone, supBox stays unset.
    if (supKids && !supKids->empty() && _isPrime((*supKids)[0])) {
        size_t k = 0;
        while (k < supKids->size() && _isPrime((*supKids)[k])) ++k;
        const Box primes = row(supKids->data(), k, ctx);
        std::vector<Box> parts{b};
        if (glyphBase) parts.push_back(Box::empty(ic));
        parts.push_back(primes);
        b = Box::hbox(parts);
        primesMoved = true;
        restKids = Children();
        for (size_t j = k; j < supKids->size(); ++j) restKids->push_back((*supKids)[j]);
    }
    const LayoutContext supCtx = ctx.sup(), subCtx = ctx.sub();
    std::optional<Box> supBox, subBox, presupBox, presubBox;
    if (primesMoved) {
        if (!restKids->empty()) supBox = row(restKids->data(), restKids->size(), supCtx);
    } else if (has(sup)) {
        supBox = nodeBox(sup, supCtx);
    }
    if (has(sc.presup)) presupBox = nodeBox(sc.presup, supCtx);
    if (has(sc.sub)) subBox = nodeBox(sc.sub, subCtx);
    if (has(sc.presub)) presubBox = nodeBox(sc.presub, subCtx);

    double u = 0, v = 0;
    // A lone symbol starts from zero shifts and relies on the font's standard ones. A taller base,
    // or one with primes, hangs its scripts from its top and bottom edges.
    if (!(symbolBase && !primesMoved)) {
        u = std::max(0.0, b.height() - ctx.c(C::superscriptBaselineDropMax));
        v = std::max(0.0, b.depth() + ctx.c(C::subscriptBaselineDropMin));
    }
    // Scripts on both sides share u and v, so the deepest superscript and tallest subscript decide
    // for all four.
    const double supDepth = std::max(supBox ? supBox->depth() : 0, presupBox ? presupBox->depth() : 0);
    const double subHeight = std::max(subBox ? subBox->height() : 0, presubBox ? presubBox->height() : 0);
    const bool anySup = supBox || presupBox, anySub = subBox || presubBox;
    if (anySup)
        u = std::max({u, ctx.c(ctx.cramped ? C::superscriptShiftUpCramped : C::superscriptShiftUp),
                      supDepth + ctx.c(C::superscriptBottomMin)});
    if (anySub) {
        v = std::max(v, ctx.c(C::subscriptShiftDown));
        if (!anySup) v = std::max(v, subHeight - ctx.c(C::subscriptTopMax));
    }
    if (anySup && anySub) {
        const double gap = (u - supDepth) - (subHeight - v);
        const double minGap = ctx.c(C::subSuperscriptGapMin);
        // First the subscript drops to open the gap, then both rise if the superscript's bottom is
        // too low. With u 0.36, v 0.2, depth 0.1, height 0.4 and minimum 0.2 the gap is 0.06, so v
        // becomes 0.34; a bottom limit of 0.34 then gives u 0.44 and v 0.26, and the gap stays
        // 0.2.
        if (gap < minGap) {
            v += minGap - gap;
            const double delta = ctx.c(C::superscriptBottomMaxWithSubscript) - (u - supDepth);
            if (delta > 0) {
                u += delta;
                v -= delta;
            }
        }
    }
    const double p = ctx.c(C::spaceAfterScript);
    std::vector<Box::Placed> placed;
    placed.reserve(5);  // the base and up to four scripts, in one allocation
    double x0 = 0;
    if (presupBox || presubBox) {
        const double w0 = std::max(presupBox ? presupBox->width() : 0, presubBox ? presubBox->width() : 0);
        // Prescripts are aligned on the right, against the base.
        if (presupBox) placed.push_back({*presupBox, -u, w0 - presupBox->width()});
        if (presubBox) placed.push_back({*presubBox, v, w0 - presubBox->width()});
        x0 = w0 + p;
    }
    placed.push_back({b, 0, x0});
    const double x1 = x0 + b.width();
    double width = x1;
    if (supBox) {
        // The superscript clears the slant of a bare symbol. When primes were joined, the
        // correction is already part of b as a blank.
        const double i = symbolBase && !primesMoved ? ic : 0;
        const double k = symbolBase ? _mathKern(base, otf::MathKernCorner::topRight, ctx, u) : 0;
        placed.push_back({*supBox, -u, x1 + i + k});
        width = std::max(width, x1 + i + k + supBox->width());
    }
    if (subBox) {
        // The subscript of a symbol operator, such as an integral, is tucked back under the slant
        // by the italic correction.
        const double j = baseKind == NodeKind::op && fields::op(node(base)).symbol ? ic : 0;
        const double k = symbolBase ? _mathKern(base, otf::MathKernCorner::bottomRight, ctx, -v) : 0;
        placed.push_back({*subBox, v, x1 - j + k});
        width = std::max(width, x1 - j + k + subBox->width());
    }
    if (supBox || subBox) width += p;
    return _makeAtom(Box::vbox(placed, width), type, ctx);
}

// ---------------------------------------------------------------------------------------------
// Large operators and limits

Box Engine::_op(NodeId id, const LayoutContext& ctx) {
    const fields::Op o = fields::op(node(id));
    const double s = ctx.scale();
    // Named operators are set upright, each under a fresh island number.
    if (!o.symbol) {
        LayoutContext x = _withFont(ctx, QStringLiteral("mathrm"));
        return nodeBox(o.body, x).island(++_islandCounter);
    }
    // A row with a single child is unwrapped to reach the symbol. Anything else is laid out as
    // ordinary content.
    NodeId symId = o.body;
    if (has(symId) && node(symId).kind == NodeKind::row && node(symId).childSlots.size() == 1)
        symId = node(symId).childSlots[0].second;
    if (!has(symId) || node(symId).kind != NodeKind::sym) return nodeBox(o.body, ctx);
    const QString text = fields::sym(node(symId)).text;
    if (text.isEmpty()) return _symbol(symId, ctx);
    const char32_t cp = firstCodePoint(text);
    otf::MathFont* font = _font;
    int g = _font->glyph(cp);
    if (!g) {
        font = _stixTwo();
        g = font->glyph(cp);
    }
    if (!g) return _symbol(symId, ctx);
    if (ctx.style == MathStyle::display) {
        if (const auto st = font->verticalStretch(g); st && !st->variants.empty()) {
            const double minHeight = _font->constant(C::displayOperatorMinHeight);
            // Takes the first variant that reaches the minimum height, or the last one listed if
            // none does. With advances 1.0, 1.4 and 2.2 and a minimum of 1.3 the second is chosen.
            int chosen = st->variants.back().first;
            for (const auto& [vg, advance] : st->variants)
                if (advance >= minHeight) {
                    chosen = vg;
                    break;
                }
            g = chosen;
        }
    }
    // The glyph may come from the fallback font, so the stretcher has to be made for that font.
    const Stretcher stretcher(font);
    Box box = stretcher.glyphBox(g, info(symId), s, true).decorate(ctx.color);
    const otf::GlyphMetrics& m = font->metrics(g);
    const double total = m.height + m.depth;
    // A \big operator under 0.8 em tall with no larger variants is enlarged by scaling its
    // outline. A total of 0.7 in display style gives k = 2, so it becomes 1.4 em tall. The
    // negative vertical factor flips the font's upward axis.
    if (o.cmd && o.cmd->startsWith(u"\\big") && total > 0 && total < 0.8) {
        const auto st = font->verticalStretch(g);
        if (!st || st->variants.empty()) {
            const double k = (ctx.style == MathStyle::display ? 1.4 : 1.0) / total;
            const double upem = font->unitsPerEm();
            const GlyphSource source{font, g, Affine{k * s / upem, 0, 0, -k * s / upem, 0, 0}};
            box = Box(m.advance * k * s, m.height * k * s, m.depth * k * s,
                      {PathItem::glyph(source, info(symId), ctx.color)});
        }
    }
    return _centerOnAxis(box, ctx);
}

bool Engine::_limitsApply(NodeId id, const LayoutContext& ctx) const {
    const fields::Op o = fields::op(node(id));
    switch (o.limits) {
        case LimitsMode::limits:
            return true;
        case LimitsMode::noLimits:
            return false;
        case LimitsMode::displayLimits:
            return ctx.style == MathStyle::display;
        // The operator's own default counts in display style only; elsewhere the scripts go to the
        // side.
        case LimitsMode::automatic:
            return o.defaultLimits && ctx.style == MathStyle::display;
    }
    return false;
}

Box Engine::_limits(NodeId scripts, NodeId opId, const LayoutContext& ctx) {
    const fields::Scripts sc = fields::scripts(node(scripts));
    const fields::Op o = fields::op(node(opId));
    const Box op = _op(opId, ctx);
    std::optional<Box> over, under;
    if (has(sc.sup)) over = nodeBox(sc.sup, ctx.sup());
    if (has(sc.sub)) under = nodeBox(sc.sub, ctx.sub());
    const Box stack = _stackLimits(op, over, under, ctx, o.symbol ? op.italicCorrection() : 0);
    if (!o.smash || stack.width() <= op.width()) return stack;
    const bool l = o.smash->contains(u'l'), r = o.smash->contains(u'r');
    if (!l && !r) return stack;
    // Half of the overhang, as a negative blank that cancels the width on the sides named in
    // smash. A stack of width 3 over an operator of width 1 gives c = -1, so smashing one side
    // leaves a width of 2.
    const double c = -(stack.width() - op.width()) / 2;
    std::vector<Box> parts;
    if (l) parts.push_back(Box::empty(c));
    parts.push_back(stack);
    if (r) parts.push_back(Box::empty(c));
    return Box::hbox(parts);
}

Box Engine::_stackLimits(const Box& base, const std::optional<Box>& over, const std::optional<Box>& under,
                         const LayoutContext& ctx, double italic) {
    const double w = std::max({base.width(), over ? over->width() : 0, under ? under->width() : 0});
    const double clearance = 0.1 * ctx.scale();
    std::vector<Box::Placed> placed{{base, 0, (w - base.width()) / 2}};
    double needH = base.height(), needD = base.depth();
    if (over) {
        // The baseline rises by the font's minimum, or further if the limit's depth needs it:
        // height 1, rise 0.11, gap 0.17 and depth 0.2 give 1 + 0.37.
        const double shift = base.height() + std::max(ctx.c(C::upperLimitBaselineRiseMin),
                                                      ctx.c(C::upperLimitGapMin) + over->depth());
        // A slanted operator shifts its upper limit right and its lower limit left, each by half
        // the italic correction.
        placed.push_back({*over, -shift, (w - over->width()) / 2 + italic / 2});
        needH = shift + over->height() + clearance;
    }
    if (under) {
        const double shift = base.depth() + std::max(ctx.c(C::lowerLimitBaselineDropMin),
                                                     ctx.c(C::lowerLimitGapMin) + under->height());
        placed.push_back({*under, shift, (w - under->width()) / 2 - italic / 2});
        needD = shift + under->depth() + clearance;
    }
    const Box stack = Box::vbox(placed, w);
    // The clearance of 0.1 em beyond each limit exists only in the metrics, so it must be applied
    // after stacking.
    return stack.withSize(std::max(stack.depth(), needD), std::max(stack.height(), needH));
}

Box Engine::_overUnder(NodeId id, const LayoutContext& ctx) {
    const fields::OverUnder o = fields::overunder(node(id));
    const Box base = nodeBox(o.base, ctx);
    std::optional<Box> over, under;
    if (has(o.over)) over = nodeBox(o.over, ctx.sup());
    if (has(o.under)) under = nodeBox(o.under, ctx.sub());
    return _stackLimits(base, over, under, ctx, 0);
}

}  // namespace tovik::latex::layout
