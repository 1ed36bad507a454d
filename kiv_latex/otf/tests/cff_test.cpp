// CFF table structure and the Type 2 charstring interpreter, on CFF tables built in code.
#include <gtest/gtest.h>

#include "kiv_latex/otf/cff_p.h"
#include "kiv_latex/otf/opentype_font.h"
#include "kiv_latex/otf/tests/font_builder.h"
#include "kiv_latex/otf/variations.h"

namespace tovik::otf {
namespace {

using namespace testing;
using CS = CharString;

// Comparing whole outlines as text lets a failed expectation print both paths in full.
QString text(const GlyphPath& path) {
    QStringList parts;
    for (const PathCommand& c : path.commands()) parts << c.toString();
    return parts.join(u' ');
}

// Wraps the CFF table in a complete font, so the tests also pass through parse() and the reader
// choice in loadOutline(). The glyph count in the basic tables follows the number of charstrings.
std::shared_ptr<OpenTypeFont> cffFont(const CffContent& content, int unitsPerEm = 1000) {
    auto tables = basicTables(int(content.charStrings.size()), unitsPerEm);
    tables.emplace_back("CFF ", cffTable(content));
    // 0x4F54544F is "OTTO", one of the header versions that parse() accepts.
    return OpenTypeFont::parse(sfnt(tables, 0x4F54544F));
}

// The outline of glyph 0 of a font with one charstring and the given subroutines, or the error.
QString outlineOf(const QByteArray& charString, std::vector<QByteArray> locals = {},
                  std::vector<QByteArray> globals = {}) {
    CffContent content;
    content.charStrings = {charString};
    content.localSubrs = std::move(locals);
    content.globalSubrs = std::move(globals);
    try {
        return text(cffFont(content)->outline(0));
    } catch (const FontFormatException& e) {
        // Path text starts with a command letter, so the leading mark keeps an error from being
        // taken for an outline.
        return u'!' + e.message();
    }
}

// Each case covers one operator or one rule about surplus or missing operands. A moveto and the
// endchar close an open contour, which is where the Z comes from; a line drawn before any moveto
// opens no contour and gets none.
TEST(Type2, DrawingOperators) {
    struct Case {
        const char* name;
        // In the case of raw operand bytes, 139 is 0, the pair 247, 0 is 108 and the pair 251, 0
        // is -108. The rmoveto needs only two operands, so the leading 0 is taken as the width. In
        // the hstem case the 9 is the width and the other four operands make two stems, so the
        // mask takes one byte.
        QByteArray charString;
        // Operands are relative steps while the expected points are absolute. For hvcurveto the
        // first curve steps by (1,0), (2,3) and (0,4) to reach (3,7). The second starts vertically
        // with (0,5) and (6,7), and its last step (8,9) takes the fifth operand as the extra
        // coordinate, ending at (17,28). For flex1 the five steps add up to (50,1), so x is the
        // larger extent: the last operand extends x to 60 and y returns to the starting 0.
        const char* expected;
    } cases[] = {
        {"endchar only", CS().op(14), ""},
        {"rmoveto with a width drops the first operand", CS().n(99).n(10).n(20).op(21).op(14),
         "M10.0,20.0 Z"},
        {"hmoveto and vmoveto", CS().n(5).op(22).n(7).op(4).op(14), "M5.0,0.0 Z M5.0,7.0 Z"},
        {"rlineto ignores a lone last operand", CS().n(0).n(0).op(21).n(10).n(0).n(0).n(10).n(9).op(5).op(14),
         "M0.0,0.0 L10.0,0.0 L10.0,10.0 Z"},
        {"hlineto alternates from x", CS().n(0).n(0).op(21).n(10).n(20).n(30).op(6).op(14),
         "M0.0,0.0 L10.0,0.0 L10.0,20.0 L40.0,20.0 Z"},
        {"vlineto alternates from y", CS().n(0).n(0).op(21).n(10).n(20).op(7).op(14),
         "M0.0,0.0 L0.0,10.0 L20.0,10.0 Z"},
        {"a line before any moveto", CS().n(10).n(0).op(5).op(14), "L10.0,0.0"},
        {"rrcurveto drops a short remainder",
         CS().n(0).n(0).op(21).n(1).n(2).n(3).n(4).n(5).n(6).n(7).op(8).op(14),
         "M0.0,0.0 C1.0,2.0 4.0,6.0 9.0,12.0 Z"},
        {"rcurveline", CS().n(0).n(0).op(21).n(1).n(2).n(3).n(4).n(5).n(6).n(10).n(0).op(24).op(14),
         "M0.0,0.0 C1.0,2.0 4.0,6.0 9.0,12.0 L19.0,12.0 Z"},
        {"rlinecurve", CS().n(0).n(0).op(21).n(10).n(0).n(1).n(2).n(3).n(4).n(5).n(6).op(25).op(14),
         "M0.0,0.0 L10.0,0.0 C11.0,2.0 14.0,6.0 19.0,12.0 Z"},
        {"vvcurveto with an extra x", CS().n(0).n(0).op(21).n(9).n(1).n(2).n(3).n(4).op(26).op(14),
         "M0.0,0.0 C9.0,1.0 11.0,4.0 11.0,8.0 Z"},
        {"hhcurveto with an extra y", CS().n(0).n(0).op(21).n(9).n(1).n(2).n(3).n(4).op(27).op(14),
         "M0.0,0.0 C1.0,9.0 3.0,12.0 7.0,12.0 Z"},
        {"hvcurveto alternates and takes a fifth operand",
         CS().n(0).n(0).op(21).n(1).n(2).n(3).n(4).n(5).n(6).n(7).n(8).n(9).op(31).op(14),
         "M0.0,0.0 C1.0,0.0 3.0,3.0 3.0,7.0 C3.0,12.0 9.0,19.0 17.0,28.0 Z"},
        {"vhcurveto", CS().n(0).n(0).op(21).n(1).n(2).n(3).n(4).op(30).op(14),
         "M0.0,0.0 C0.0,1.0 2.0,4.0 6.0,4.0 Z"},
        {"16.16 operands", CS().fixed(1.5).fixed(-0.25).op(21).op(14), "M1.5,-0.25 Z"},
        {"one-byte and two-byte operand forms", CS().raw({139, 247, 0, 251, 0}).op(21).op(14),
         "M108.0,-108.0 Z"},
        {"hflex", CS().n(0).n(0).op(21).n(1).n(2).n(3).n(4).n(5).n(6).n(7).esc(34).op(14),
         "M0.0,0.0 C1.0,0.0 3.0,3.0 7.0,3.0 C12.0,3.0 18.0,0.0 25.0,0.0 Z"},
        {"hflex with six operands draws nothing",
         CS().n(0).n(0).op(21).n(1).n(2).n(3).n(4).n(5).n(6).esc(34).op(14), "M0.0,0.0 Z"},
        {"flex ignores its depth",
         CS().n(0)
             .n(0)
             .op(21)
             .n(1)
             .n(1)
             .n(1)
             .n(1)
             .n(1)
             .n(1)
             .n(1)
             .n(-1)
             .n(1)
             .n(-1)
             .n(1)
             .n(-1)
             .n(50)
             .esc(35)
             .op(14),
         "M0.0,0.0 C1.0,1.0 2.0,2.0 3.0,3.0 C4.0,2.0 5.0,1.0 6.0,0.0 Z"},
        {"hflex1", CS().n(0).n(0).op(21).n(1).n(1).n(1).n(1).n(1).n(1).n(1).n(-1).n(1).esc(36).op(14),
         "M0.0,0.0 C1.0,1.0 2.0,2.0 3.0,2.0 C4.0,2.0 5.0,1.0 6.0,0.0 Z"},
        {"flex1 ends on the start line of the larger extent",
         CS().n(0).n(0).op(21).n(10).n(1).n(10).n(1).n(10).n(1).n(10).n(-1).n(10).n(-1).n(10).esc(37).op(14),
         "M0.0,0.0 C10.0,1.0 20.0,2.0 30.0,3.0 C40.0,2.0 50.0,1.0 60.0,0.0 Z"},
        {"hstem with five operands takes a width and two stems, then a mask byte",
         CS().n(9).n(1).n(2).n(3).n(4).op(1).op(19).raw({0xFF}).n(5).n(5).op(21).op(14), "M5.0,5.0 Z"},
        {"endchar with accent operands draws nothing more", CS().n(1).n(2).n(3).n(4).n(5).op(14), ""},
        {"undefined operators clear the stack", CS().n(0).n(0).op(21).n(1).n(2).op(9).n(3).n(4).op(5).op(14),
         "M0.0,0.0 L3.0,4.0 Z"},
    };
    // The loop goes on after a failure, and the name tells which case it was.
    for (const Case& c : cases) EXPECT_EQ(outlineOf(c.charString), QString::fromLatin1(c.expected)) << c.name;
}

// hintmask after 22 stems skips 3 bytes; 4 operands before it add 2 more stems first (then 24: 3 bytes).
TEST(Type2, HintMaskSkipsByTheStemCount) {
    CS stems;
    // An even number of operands leaves none over for a width, so all 44 pair up into stems.
    for (int i = 0; i < 44; ++i) stems.n(1);
    stems.op(18).op(19).raw({0xFF, 0xFF, 0xFF});
    // A byte 0xFF that was not skipped would be read as the start of a five-byte 16.16 number and
    // swallow the operands of the moveto, so a wrong skip shows in the path.
    EXPECT_EQ(outlineOf(CS(stems).n(3).n(4).op(21).op(14)), "M3.0,4.0 Z");
    CS more;
    for (int i = 0; i < 38; ++i) more.n(1);
    more.op(18).n(1).n(1).n(1).n(1).op(19).raw({0xFF, 0xFF, 0xFF});
    EXPECT_EQ(outlineOf(CS(more).n(3).n(4).op(21).op(14)), "M3.0,4.0 Z");
}

// Results are checked through the drawn path, because the interpreter's stack is not visible from
// here. The logic case runs 1 and 0 to 0, or 1 to 1, not to 0, and finally 0 eq 0 to 1. For
// ifelse, 1 <= 2 picks the first value, 10. The random operator is expected to give a constant
// 0.5, which keeps outlines repeatable.
TEST(Type2, Arithmetic) {
    // Each case leaves one value that rlineto then draws as x.
    struct Case {
        const char* name;
        QByteArray ops;
        // The value must be the only one left on the stack. A leftover beneath it would become the
        // x of the line and push the result into y.
        double value;
    } cases[] = {
        {"div by zero", CS().n(7).n(0).esc(12), 0},
        {"div", CS().n(7).n(2).esc(12), 3.5},
        {"sqrt of a negative", CS().n(-4).esc(26), 0},
        {"sqrt", CS().n(16).esc(26), 4},
        {"random", CS().esc(23), 0.5},
        {"sub", CS().n(7).n(2).esc(11), 5},
        {"neg and abs", CS().n(3).esc(14).esc(9), 3},
        {"and/or/not/eq", CS().n(1).n(0).esc(3).n(1).esc(4).esc(5).n(0).esc(15), 1},
        {"put and get", CS().n(42).n(3).esc(20).n(3).esc(21), 42},
        {"put and get out of range", CS().n(42).n(32).esc(20).n(32).esc(21), 0},
        {"ifelse", CS().n(10).n(20).n(1).n(2).esc(22), 10},
        {"mul", CS().n(6).n(7).esc(24), 42},
        {"index", CS().n(5).n(6).n(1).esc(29).esc(11).esc(11), 4},  // 5 6 5 -> 5 - (6 - 5)
        {"exch", CS().n(5).n(6).esc(28).esc(11), 1},
        {"dup", CS().n(5).esc(27).esc(24), 25},
        {"drop", CS().n(5).n(6).esc(18), 5},
        {"roll by one", CS().n(1).n(2).n(3).n(3).n(1).esc(30).esc(11).esc(11), 4},  // 3 1 2 -> 3 - (1 - 2)
        {"roll with k = 0 only consumes", CS().n(9).n(0).n(1).esc(30), 9},
    };
    for (const Case& c : cases) {
        const QString expected = QStringLiteral("M0.0,0.0 L%1,0.0 Z").arg(numberText(c.value));
        // The move to the origin comes first so that the line's relative x is also its absolute x;
        // the 0 added after the operators is y.
        EXPECT_EQ(outlineOf(CS().n(0).n(0).op(21) + c.ops + CS().n(0).op(5).op(14)), expected) << c.name;
    }
}

// Operator 10 calls a local subroutine and 29 a global one; 11 returns to the caller.
TEST(Type2, Subroutines) {
    const QByteArray line = CS().n(10).n(0).op(5).op(11);
    // Local subroutine 0 is number -107 with the bias of a small INDEX.
    EXPECT_EQ(outlineOf(CS().n(0).n(0).op(21).n(-107).op(10).op(14), {line}), "M0.0,0.0 L10.0,0.0 Z");
    // The same body passed as a global subroutine is reached through the other operator with the
    // same bias.
    EXPECT_EQ(outlineOf(CS().n(0).n(0).op(21).n(-107).op(29).op(14), {}, {line}), "M0.0,0.0 L10.0,0.0 Z");
    // Out of range after biasing, no local INDEX, and an empty stack.
    EXPECT_EQ(outlineOf(CS().n(0).n(0).op(21).n(5).op(10).n(1).n(1).op(5).op(14), {line}),
              "M0.0,0.0 L1.0,1.0 Z");
    // A call that finds no subroutine is skipped and the charstring goes on, so the line is still
    // drawn.
    EXPECT_EQ(outlineOf(CS().n(0).n(0).op(21).n(-107).op(10).n(1).n(1).op(5).op(14)), "M0.0,0.0 L1.0,1.0 Z");
    // A call with nothing on the stack ends the glyph instead, so the line after it is missing
    // from the result.
    EXPECT_EQ(outlineOf(CS().n(0).n(0).op(21).op(10).n(1).n(1).op(5).op(14), {line}), "M0.0,0.0 Z");
    // endchar inside a subroutine ends the glyph.
    EXPECT_EQ(outlineOf(CS().n(0).n(0).op(21).n(-107).op(10).n(1).n(1).op(5), {CS().op(14)}), "M0.0,0.0 Z");
}

// The bias depends on the number of subroutines, and the pairs stand on both sides of each change:
// 1239 and 1240, then 33899 and 33900.
TEST(Type2, BiasBoundaries) {
    for (auto [count, bias] : {std::pair{1239, 107}, {1240, 1131}, {33899, 1131}, {33900, 32768}}) {
        std::vector<QByteArray> subrs(size_t(count), CS().op(11));
        // Only the last subroutine draws; the rest just return. A wrong bias lands on another one
        // or outside the INDEX, and the line is missing.
        subrs.back() = CS().n(7).n(0).op(5).op(11);
        // The operand is the index minus the bias: 1239 - 1 - 107 = 1131 for the first count, and
        // 1240 - 1 - 1131 = 108 for the second.
        EXPECT_EQ(outlineOf(CS().n(0).n(0).op(21).n(count - 1 - bias).op(10).op(14), subrs),
                  "M0.0,0.0 L7.0,0.0 Z")
            << count;
    }
}

TEST(Type2, DepthAndTokenLimits) {
    // Subroutine i calls i + 1; the last draws.
    auto chain = [](int levels) {
        std::vector<QByteArray> subrs;
        // Index i + 1 is written with the bias of 107 taken off, which holds as long as a chain
        // has fewer than 1240 subroutines.
        for (int i = 0; i < levels - 1; ++i) subrs.push_back(CS().n(i + 1 - 107).op(10).op(11));
        subrs.push_back(CS().n(1).n(1).op(5).op(11));
        return subrs;
    };
    // Ten nested calls are the deepest allowed, and the next line shows that the eleventh throws.
    // There is no moveto, so the line stands without a closing Z.
    EXPECT_EQ(outlineOf(CS().n(-107).op(10).op(14), chain(10)), "L1.0,1.0");
    EXPECT_EQ(outlineOf(CS().n(-107).op(10).op(14), chain(11)), "!CFF subroutines too deep");
    // A subroutine that calls itself ends at the depth limit, not in a loop.
    EXPECT_EQ(outlineOf(CS().n(-107).op(10).op(14), {CS().n(-107).op(10).op(11)}),
              "!CFF subroutines too deep");
    CS tokens;
    // Byte 139 is a complete one-byte number, so each byte counts as one token. With endchar that
    // makes 65536 tokens, which still pass; one number more throws.
    for (int i = 0; i < 65535; ++i) tokens.raw({139});
    EXPECT_EQ(outlineOf(CS(tokens).op(14)), "");
    EXPECT_EQ(outlineOf(CS(tokens).raw({139}).op(14)), "!CFF charstring too long");
    // Fan-out: each level calls the next twice, so ten levels reach the token budget, not a hang.
    std::vector<QByteArray> fan;
    // Nine levels of two calls each would run the leaf 2^9 = 512 times, and 512 * 200 numbers are
    // 102400 tokens. The nesting stays at ten, so it is the token count that stops the run, and it
    // must add up across calls.
    for (int i = 0; i < 9; ++i) fan.push_back(CS().n(i + 1 - 107).op(10).n(i + 1 - 107).op(10).op(11));
    CS leaf;
    for (int i = 0; i < 200; ++i) leaf.raw({139});
    fan.push_back(CS(leaf).esc(18).op(11));
    EXPECT_EQ(outlineOf(CS().n(-107).op(10).op(14), fan), "!CFF charstring too long");
}

TEST(Type2, GlyphsOutsideTheFontAreEmptyAndCached) {
    CffContent content;
    content.charStrings = {CS().n(0).n(0).op(21).op(14)};
    auto font = cffFont(content);
    EXPECT_TRUE(font->outline(-1).isEmpty());
    EXPECT_TRUE(font->outline(1).isEmpty());
    // Two calls give the same path object, so empty results are cached as well.
    EXPECT_TRUE(font->outline(1).isSameAs(font->outline(1)));
}

// Matrix values are fractions of the em, so they are multiplied by the units per em before they
// act on points.
TEST(CffFontMatrix, AppliesToFontUnits) {
    CffContent content;
    content.charStrings = {CS().n(100).n(200).op(21).op(14)};
    EXPECT_EQ(text(cffFont(content, 2048)->outline(0)), "M100.0,200.0 Z");  // no matrix: unscaled
    const GlyphPath path({PathCommand::moveTo(100, 200), PathCommand::closePath()});
    // 0.001 * 1000 is 1, so the path is returned itself and not as an equal copy.
    EXPECT_TRUE(applyFontMatrix(path, FontMatrix{0.001, 0, 0, 0.001, 0, 0}, 1000).isSameAs(path));
    // With 2048 units the factor is 2.048, so 100 becomes 204.8 and 200 becomes 409.6.
    EXPECT_EQ(text(applyFontMatrix(path, FontMatrix{0.001, 0, 0, 0.001, 0, 0}, 2048)), "M204.8,409.6 Z");
    // The offset is scaled as well: 0.05 * 1000 moves x by 50.
    EXPECT_EQ(text(applyFontMatrix(path, FontMatrix{0.001, 0, 0, 0.001, 0.05, 0}, 1000)), "M150.0,200.0 Z");
    EXPECT_TRUE(applyFontMatrix(path, std::nullopt, 2048).isSameAs(path));
    // The first matrix applies first, so its offset of 10 is scaled to 0.01 by the second. The
    // opposite order would give offsets of 10 and 10.
    const FontMatrix combined = multiplyFontMatrix({2, 0, 0, 2, 10, 0}, {0.001, 0, 0, 0.001, 0, 5});
    EXPECT_EQ(combined, (FontMatrix{0.002, 0, 0, 0.002, 0.01, 5}));
}

// Takes ints because byte values above 127 do not fit a signed char in a braced list without a
// narrowing error.
QByteArray dictBytes(std::initializer_list<int> bytes) {
    QByteArray b;
    for (int v : bytes) b += char(v);
    return b;
}

TEST(CffDict, OperandsRealsAndErrors) {
    auto parse = [](const QByteArray& bytes) {
        const FontReader r(bytes);
        return parseCffDict(r, 0, bytes.size());
    };
    // 1.5E-3 as nibbles 1 . 5 E- 3 end; a real that ends at once reads 0.
    EXPECT_DOUBLE_EQ(parse(dictBytes({30, 0x1a, 0x5c, 0x3f, 17}))[17][0], 0.0015);
    EXPECT_DOUBLE_EQ(parse(dictBytes({30, 0xff, 17}))[17][0], 0);
    // A number byte v stands for v - 139. The operator occurs twice here, and the later operand
    // list replaces the earlier one.
    EXPECT_EQ(parse(dictBytes({139 + 5, 17, 139 + 7, 17}))[17], std::vector<double>{7});
    // Byte 28 starts a signed 16-bit number, so 0xFFFE is -2. A two-byte operator 12 x is stored
    // under the key 1200 + x.
    EXPECT_EQ(parse(dictBytes({28, 0xFF, 0xFE, 12, 7}))[1207], std::vector<double>{-2});
    // These bytes start neither a number nor an operator, and each must be named in the error.
    for (int bad : {25, 26, 27, 31, 255}) {
        try {
            parse(dictBytes({bad}));
            ADD_FAILURE() << bad;
        } catch (const FontFormatException& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Invalid CFF DICT byte %1").arg(bad));
        }
    }
    // A matrix needs six operands: five give none at all, while a seventh is ignored.
    CffDict five{{1207, {1, 0, 0, 1, 0}}}, seven{{1207, {1, 0, 0, 1, 0, 0, 9}}};
    EXPECT_FALSE(cffMatrixOf(five));
    EXPECT_EQ(cffMatrixOf(seven), (FontMatrix{1, 0, 0, 1, 0, 0}));
}

TEST(CffIndex, CountZeroAndOutOfRange) {
    // The length is passed explicitly, because a constructor that looks for the closing NUL would
    // see an empty string.
    const QByteArray empty("\x00\x00", 2);
    const FontReader r(empty);
    // An empty INDEX is its count field alone, without an offset size or offsets. The field takes
    // 2 bytes here and 4 in the CFF2 form tested next.
    EXPECT_EQ(CffIndex(r, 0).end(), 2);
    const QByteArray empty2("\x00\x00\x00\x00", 4);
    const FontReader r2(empty2);
    EXPECT_EQ(CffIndex(r2, 0, true).end(), 4);
    const QByteArray one = cffIndex({QByteArray("ab")});
    const FontReader r3(one);
    CffIndex index(r3, 0);
    // Two count bytes, one offset size byte and two 4-byte offsets put the data at 11, and "ab"
    // ends at 13. The end is exclusive.
    EXPECT_EQ(index.item(0), (std::pair<qint64, qint64>{2 + 1 + 8, 2 + 1 + 8 + 2}));
    try {
        index.item(1);
        ADD_FAILURE();
    } catch (const FontFormatException& e) {
        EXPECT_EQ(e.message(), "CFF INDEX item 1 out of range (1)");
    }
}

TEST(CffFont, MissingCharStrings) {
    // A Top DICT with a CharStrings operator without operands.
    const QByteArray table = QByteArray("\x01\x00\x04\x04", 4) + cffIndex({"F"}) +
                             cffIndex({QByteArray(1, 17)}) + cffIndex({}) + cffIndex({});
    const FontReader r(table);
    try {
        // The constructor itself must throw, so a table without glyph data is rejected before an
        // outline is requested.
        CffFont font(r, 0);
        ADD_FAILURE();
    } catch (const FontFormatException& e) {
        EXPECT_EQ(e.message(), "CFF has no CharStrings");
    }
}

}  // namespace
}  // namespace tovik::otf

namespace tovik::otf {
namespace {

using namespace testing;

// Runs a CFF2-mode charstring against a store with one region at the given coordinate (peak 1.0).
QString cff2Outline(const QByteArray& charString, std::optional<double> coordinate) {
    const QByteArray store = itemVariationStore({0, 16384, 16384}, {0});
    // The store and the charstring share one buffer because the interpreter reads both through a
    // single reader. The store comes first, so its offset is 0 and the charstring starts at
    // store.size().
    const QByteArray all = store + charString;
    const FontReader reader(all);
    std::optional<ItemVariationStore> ivs;
    // No coordinate means no store at all, which is not the same as a store at coordinate 0.
    if (coordinate) ivs.emplace(reader, 0, std::vector<double>{*coordinate});
    const CffIndex none;
    Type2Interpreter t(reader, none, nullptr, true, ivs ? &*ivs : nullptr, 0);
    t.run(store.size(), all.size(), 0);
    // These charstrings carry no endchar, so the last contour must be closed after the bytes run
    // out, before the commands are taken.
    t.finish();
    QStringList parts;
    for (const PathCommand& c : t.takeCommands()) parts << c.toString();
    return parts.join(u' ');
}

TEST(Type2Cff2, Blend) {
    // 100 + 0.5 * 10 and 0 + 0.5 * -4.
    const QByteArray blended = CharString().n(100).n(0).n(10).n(-4).n(2).op(16).op(21);
    EXPECT_EQ(cff2Outline(blended, 0.5), "M105.0,-2.0 Z");
    // At coordinate 0 the region contributes nothing, so blend leaves the default values 100 and
    // 0.
    EXPECT_EQ(cff2Outline(blended, 0.0), "M100.0,0.0 Z");
    // Without a store there are no deltas: blend only consumes its count.
    EXPECT_EQ(cff2Outline(CharString().n(100).n(7).n(1).op(16).op(21), std::nullopt), "M100.0,7.0 Z");
    // A count larger than the stack allows empties it, so the move has no operands.
    EXPECT_EQ(cff2Outline(CharString().n(1).n(2).n(5).op(16).op(21).n(3).n(4).op(5), 0.5), "L3.0,4.0");
    // No widths in CFF2: an odd count before rmoveto is not a width.
    EXPECT_EQ(cff2Outline(CharString().n(9).n(1).n(2).op(21), std::nullopt), "M9.0,1.0 Z");
    // vsindex outside the store gives no regions; with an empty stack it changes nothing.
    EXPECT_EQ(cff2Outline(CharString().n(5).op(15).n(100).n(0).n(10).n(-4).n(2).op(16).op(21), 0.5),
              "M100.0,0.0 Z");
    // Region data index 0 stays selected here, so the blend gives the same result as in the first
    // check.
    EXPECT_EQ(cff2Outline(CharString().op(15).n(100).n(0).n(10).n(-4).n(2).op(16).op(21), 0.5),
              "M105.0,-2.0 Z");
}

}  // namespace
}  // namespace tovik::otf
