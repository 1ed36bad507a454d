// Malformed and hostile fonts: each case ends as a result or a FontFormatException, never a crash or a
// hang (the CTest time-out catches hangs; it is no speed threshold).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include "kiv_latex/otf/tests/test_dir.h"
#include "kiv_latex/otf/fuzz/exercise.h"
#include "kiv_latex/otf/tests/font_builder.h"

namespace tovik::otf {
namespace {

using namespace testing;
using CS = CharString;

// Runs the whole exercise; reports whether some read ended in a FontFormatException.
bool failsCleanly(const QByteArray& bytes) {
    try {
        auto font = OpenTypeFont::parse(bytes);
        // Parsing alone does not read every table, so outlines and MATH are asked for explicitly.
        // The cap of 64 keeps the work small when a damaged font claims many thousands of glyphs.
        for (int g = 0; g < std::min(font->glyphCount(), 64); ++g) font->outline(g);
        font->math();
        return false;
    } catch (const FontFormatException&) {
        // Only the format error counts as a clean failure; another exception passes through and
        // fails the calling test.
        return true;
    }
}

QByteArray withCff(const CffContent& content) {
    // The glyph count is taken from the charstrings, so both tables agree and a case fails only
    // through the damage it adds.
    auto tables = basicTables(int(content.charStrings.size()));
    tables.emplace_back("CFF ", cffTable(content));
    return sfnt(tables, 0x4F54544F);
}

TEST(Pathological, Table) {
    struct Case {
        const char* name;
        std::function<QByteArray()> make;
        // True demands a FontFormatException. False accepts either outcome and checks only that
        // the case ends.
        bool mustFail;
    };
    const Case cases[] = {
        {"empty file", [] { return QByteArray(); }, true},
        {"directory past the end", [] { return sfnt(basicTables(2)).left(20); }, true},
        {"table offset past the end",
         [] {
             // Skips the 12-byte header and two 16-byte records, then 8 bytes to the third
             // record's offset field. Setting its high byte to 0x7F puts the table about two
             // billion bytes into the file.
             QByteArray f = sfnt(basicTables(2));
             f[12 + 16 * 2 + 8] = char(0x7F);  // maxp's offset
             return f;
         },
         true},
        {"a subroutine that calls itself",
         [] {
             // Subroutine operands are biased by 107 in short lists, so -107 calls number 0. Here
             // local subroutine 0 calls itself, and only a limit on the reader's side can end it.
             CffContent s;
             s.charStrings = {CS().n(-107).op(10).op(14)};
             s.localSubrs = {CS().n(-107).op(10).op(11)};
             return withCff(s);
         },
         true},
        {"two subroutines calling each other",
         [] {
             // Global subroutine 0 calls number 1 through -106, and 1 calls 0 through -107, so a
             // check for direct self-calls would not be enough.
             CffContent s;
             s.charStrings = {CS().n(-107).op(29).op(14)};
             s.globalSubrs = {CS().n(-106).op(29).op(11), CS().n(-107).op(29).op(11)};
             return withCff(s);
         },
         true},
        {"operands grown to infinity, then used as a subroutine number and an index",
         [] {
             CS c;
             c.n(32000);
             // Each round squares the top of the stack. Starting from 32000, a double overflows to
             // infinity at the seventh squaring.
             for (int i = 0; i < 80; ++i) c.esc(27).esc(24);  // dup mul
             c.esc(27).op(10).esc(27).esc(29).esc(27).esc(21).n(0).esc(14).esc(27).esc(12).n(0).op(21).op(14);
             CffContent s;
             s.charStrings = {c};
             s.localSubrs = {CS().op(11)};
             return withCff(s);
         },
         false},
        {"a charstring running off the end of the font",
         [] {
             // There is no op 14 to end this charstring, and the file also loses its last four
             // bytes.
             CffContent s;
             s.charStrings = {CS().n(1).n(2).op(21)};
             QByteArray f = withCff(s);
             return f.left(f.size() - 4);
         },
         true},
        {"hostile CFF DICT offset (real 1e30)",
         [] {
             // 1e30 does not fit even a 64-bit integer, so the range has to be checked before the
             // real number becomes an offset.
             CffContent s;
             s.charStrings = {CS().op(14)};
             s.extraTopDict = QByteArray("\x1e\x1b\x30\xff\x11", 5);  // CharStrings 1E30, the later entry
             return withCff(s);
         },
         true},
        {"charstring INDEX offsets pointing backwards",
         [] {
             CffContent s;
             s.charStrings = {CS().n(1).n(1).op(21).op(14), CS().op(14)};
             QByteArray table = cffTable(s);
             // The first offset of the CharStrings INDEX is set far past its end.
             const int at = table.indexOf(QByteArray("\x00\x02\x04\x00\x00\x00\x01", 7));
             // Offsets are 4 bytes wide here, so at + 6 is the low byte of the first one. It goes
             // from 1 to 127, past the second offset, and the first charstring gets a negative
             // length.
             if (at >= 0) table[at + 6] = char(0x7F);
             auto tables = basicTables(2);
             tables.emplace_back("CFF ", table);
             return sfnt(tables, 0x4F54544F);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool failed = failsCleanly(c.make());
        if (c.mustFail) {
            EXPECT_TRUE(failed);
        }
        // A second, wider run on freshly built bytes. It also gets the cases that must fail, so
        // exerciseBytes has to absorb format errors itself.
        fuzz::exerciseBytes(c.make());
    }
}

// Truncations and byte flips of the embedded fonts, on a fixed seed, inside their CFF and MATH data.
TEST(Pathological, DamagedEmbeddedFonts) {
    const QByteArray lm = latinModernMathBytes();
    for (qsizetype cut : {qsizetype(12), qsizetype(200), lm.size() / 3, lm.size() / 2, lm.size() - 1}) {
        SCOPED_TRACE(cut);
        fuzz::exerciseBytes(lm.left(cut));
    }
    // The fixed seed makes a failing round repeatable; adding or removing a draw changes the
    // damage in all later rounds.
    QRandomGenerator random(20240601);
    auto font = OpenTypeFont::parse(lm);
    const qint64 cff = font->table("CFF "), math = font->table("MATH");
    for (int round = 0; round < 24; ++round) {
        // This constructor copies the bytes, so each round starts from the intact font and damage
        // does not add up.
        QByteArray damaged(lm.constData(), lm.size());
        // Even rounds damage MATH and odd rounds CFF, twelve each.
        const qint64 base = round % 2 ? cff : math;
        // Writes 64 random bytes into the first 4000 of the table, where its header and offsets
        // begin.
        for (int k = 0; k < 64; ++k) damaged[base + random.bounded(4000)] = char(random.bounded(256));
        SCOPED_TRACE(round);
        fuzz::exerciseBytes(damaged);
    }
}

// Inputs that once crashed the fuzz target replay here.
TEST(Pathological, FuzzCrashesReplay) {
    // Each file in the folder is a case of its own, so a new input needs no change here.
    const QDir dir(otfTestPath(QStringLiteral("data/crashes")));
    for (const QString& name : dir.entryList(QDir::Files)) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        SCOPED_TRACE(name.toStdString());
        fuzz::exerciseBytes(file.readAll());
    }
}

}  // namespace
}  // namespace tovik::otf
