// Fuzzes apply_patch's unified-diff parser and hunk application. The input is a patch: parsed, then
// each section applied to the input's own first lines, and passed through the tool's refusal with no
// folder granted (nothing is written). An input with a NUL byte is two texts instead: the diff that
// diff_files makes of them must parse and apply back to the second one, or the target aborts.
// fuzz/patch_fuzz.flags caps inputs at 1 KiB: a few hunks reach every path, and the diff of two
// texts costs more with every line.
#include "rovivod_ai/src/domain/tools/file/file_changing_tools.h"
#include "rovivod_ai/src/domain/tools/file/line_diff.h"
#include "rovivod_ai/src/domain/tools/file/unified_patch.h"

#include "platform/json/json.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tovik::rovivod_ai;

namespace {

// Texts whose diff applies back exactly: diff_files trims white space at the end of its output (so a
// last body line may lose it), and a removed "-- " or added "++ " line reads as a file header.
bool roundTrips(const QStringList& lines) {
    for (const QString& line : lines) {
        if (line.isEmpty() || line.back().isSpace()) return false;
        if (line.startsWith(QStringLiteral("-- ")) || line.startsWith(QStringLiteral("++ "))) return false;
    }
    return true;
}

void checkRoundTrip(const QString& a, const QString& b) {
    if (a.contains(u'\r') || b.contains(u'\r')) return;  // CR LF is kept from the old text, not the new
    const QStringList la = line_diff::lines(a), lb = line_diff::lines(b);
    if (!roundTrips(la) || !roundTrips(lb)) return;
    const auto diff = line_diff::unified(QStringLiteral("x"), QStringLiteral("x"), la, lb);
    if (!diff || diff->isEmpty()) return;
    const auto parsed = unified_patch::parse(*diff);
    if (parsed.error || parsed.files.size() != 1) std::abort();
    const auto applied = unified_patch::apply(a, parsed.files.front().hunks, QStringLiteral("x"));
    if (!applied.text) std::abort();
    // A patch never changes whether the file ends with a line break.
    QString expected = lb.join(u'\n');
    if (!lb.isEmpty() && (a.isEmpty() || a.endsWith(u'\n'))) expected += u'\n';
    if (*applied.text != expected) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    // Two texts are only diffed and patched back: the tool's way below through the folder lookup
    // costs more than both.
    if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0) {
        checkRoundTrip(text.left(nul), text.mid(nul + 1));
        return 0;
    }
    const auto parsed = unified_patch::parse(text);
    const QString old = text.section(u'\n', 0, 7);
    for (const auto& file : parsed.files) unified_patch::apply(old, file.hunks, QStringLiteral("f"));

    static const ApplyPatchTool tool;
    tovik::Json arguments = tovik::Json::object();
    arguments["patch"] = tovik::json::toStdString(text);
    tool.refusal(arguments);
    return 0;
}
