// Parse a font and all its glyph outlines (ours) against FreeType loading the same font and
// decomposing every glyph unscaled; and the time until the first math font is ready.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <chrono>

#include "kiv_latex/otf/math_font.h"

using namespace tovik::otf;

namespace {

QByteArray fontBytes(int which) {
    return which == 0 ? latinModernMathBytes() : stixTwoMathBytes();
}

void ours(benchmark::State& state) {
    const QByteArray bytes = fontBytes(int(state.range(0)));
    size_t commands = 0;
    for (auto _ : state) {
        auto font = OpenTypeFont::parse(bytes);
        const int count = font->glyphCount();
        for (int g = 0; g < count; ++g) commands += font->outline(g).commands().size();
        benchmark::DoNotOptimize(commands);
    }
    state.counters["commands"] = double(commands) / double(state.iterations());
}

struct Counter {
    size_t segments = 0;
};

void freetype(benchmark::State& state) {
    const QByteArray bytes = fontBytes(int(state.range(0)));
    FT_Library library;
    FT_Init_FreeType(&library);
    FT_Outline_Funcs funcs{};
    funcs.move_to = [](const FT_Vector*, void* u) { return ++static_cast<Counter*>(u)->segments, 0; };
    funcs.line_to = funcs.move_to;
    funcs.conic_to = [](const FT_Vector*, const FT_Vector*, void* u) {
        return ++static_cast<Counter*>(u)->segments, 0;
    };
    funcs.cubic_to = [](const FT_Vector*, const FT_Vector*, const FT_Vector*, void* u) {
        return ++static_cast<Counter*>(u)->segments, 0;
    };
    Counter counter;
    for (auto _ : state) {
        FT_Face face;
        FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.constData()), bytes.size(), 0,
                           &face);
        for (FT_Long g = 0; g < face->num_glyphs; ++g) {
            FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
            FT_Outline_Decompose(&face->glyph->outline, &funcs, &counter);
        }
        FT_Done_Face(face);
        benchmark::DoNotOptimize(counter.segments);
    }
    FT_Done_FreeType(library);
}

// What MathFont::latinModern does on its first read: parse the embedded bytes and build the math font.
void firstMathFont(benchmark::State& state) {
    const QByteArray bytes = fontBytes(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(MathFont::fromBytes(bytes));
}

}  // namespace

BENCHMARK(ours)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(freetype)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(firstMathFont)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // The very first read of the process-wide slot, measured once before anything else touches it.
    const auto start = std::chrono::steady_clock::now();
    auto font = MathFont::latinModern();
    const double firstMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    benchmark::AddCustomContext("first_latin_modern_ms", std::to_string(firstMs));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
