/*
 * Splits texts into lines and builds a unified diff from a shortest list of edits between them.
 * unified gets that list from diffLines, which sets the common start and end aside and leaves the
 * middle to myers, then groups the edits into hunks. An empty optional means the bound on stored
 * diagonals was passed and travels up unchanged, while an empty string means the lines were equal.
 */
#include "rovivod_ai/src/domain/tools/file/line_diff.h"

#include <vector>

namespace tovik::rovivod_ai::line_diff {

namespace {

enum class Kind { same, removed, added };

struct Edit {
    Kind kind;
    QString line;
};

// The forward pass keeps one slice of the diagonals per step; past this many stored diagonals the
// answer is that the files differ too much.
constexpr qint64 kMaxTrace = 32'000'000;

// Searches by number of edits d: v[k] is the furthest x reached on diagonal k = x - y, where a
// step right removes a line of a and a step down adds one of b. For a = red, blue and b = blue,
// step 1 reaches (1, 0) on k = 1, slides over the shared blue to (2, 1) and ends: red removed,
// blue kept.
std::optional<std::vector<Edit>> myers(const QStringList& a, const QStringList& b) {
    const qsizetype n = a.size(), m = b.size();
    std::vector<Edit> out;
    if (n == 0) {
        for (const QString& line : b) out.push_back({Kind::added, line});
        return out;
    }
    if (m == 0) {
        for (const QString& line : a) out.push_back({Kind::removed, line});
        return out;
    }
    const qsizetype max = n + m;
    std::vector<qsizetype> v(size_t(2 * max + 1), 0);
    const auto at = [&](std::vector<qsizetype>& vec, qsizetype k) -> qsizetype& {
        return vec[size_t(k + max)];
    };
    // trace[d] holds V[-d-1 .. d+1] as it was at the start of step d.
    std::vector<std::vector<qsizetype>> trace;
    qint64 stored = 0;
    qsizetype finalD = -1;
    for (qsizetype d = 0; d <= max && finalD < 0; ++d) {
        const qsizetype lo = std::max(-d - 1, -max), hi = std::min(d + 1, max);
        // A step stores 2d + 3 diagonals until the range is clipped, so steps 0 to d add up to (d
        // + 1)(d + 3); long inputs pass the bound at d = 5655.
        stored += hi - lo + 1;
        if (stored > kMaxTrace) return std::nullopt;
        trace.emplace_back(v.begin() + (lo + max), v.begin() + (hi + max) + 1);
        for (qsizetype k = -d; k <= d; k += 2) {
            qsizetype x;
            if (k == -d || (k != d && at(v, k - 1) < at(v, k + 1)))
                x = at(v, k + 1);
            else
                x = at(v, k - 1) + 1;
            qsizetype y = x - k;
            while (x < n && y < m && a[x] == b[y]) {
                ++x;
                ++y;
            }
            at(v, k) = x;
            if (x >= n && y >= m) {
                finalD = d;
                break;
            }
        }
    }
    qsizetype x = n, y = m;
    for (qsizetype d = finalD; d >= 1; --d) {
        const std::vector<qsizetype>& slice = trace[size_t(d)];
        const qsizetype lo = std::max(-d - 1, -max);
        const auto old = [&](qsizetype k) { return slice[size_t(k - lo)]; };
        const qsizetype k = x - y;
        // This has to be the same choice, ties included, as in the forward pass, read from the
        // values before step d; otherwise the way back would follow a path that was not taken.
        const qsizetype prevK = (k == -d || (k != d && old(k - 1) < old(k + 1))) ? k + 1 : k - 1;
        const qsizetype prevX = old(prevK);
        const qsizetype prevY = prevX - prevK;
        while (x > prevX && y > prevY) {
            out.push_back({Kind::same, a[x - 1]});
            --x;
            --y;
        }
        if (x > prevX) {
            out.push_back({Kind::removed, a[x - 1]});
            --x;
        } else if (y > prevY) {
            out.push_back({Kind::added, b[y - 1]});
            --y;
        }
    }
    // What is left is the run of equal lines from step 0, on the diagonal where x equals y.
    while (x > 0 && y > 0) {
        out.push_back({Kind::same, a[x - 1]});
        --x;
        --y;
    }
    std::reverse(out.begin(), out.end());
    return out;
}

std::optional<std::vector<Edit>> diffLines(const QStringList& a, const QStringList& b) {
    qsizetype p = 0;
    while (p < a.size() && p < b.size() && a[p] == b[p]) ++p;
    qsizetype ea = a.size(), eb = b.size();
    // Stopping at p keeps the suffix from using prefix lines twice: for A against A, A the prefix
    // takes one A and the middle is one added line.
    while (ea > p && eb > p && a[ea - 1] == b[eb - 1]) {
        --ea;
        --eb;
    }
    auto middle = myers(a.mid(p, ea - p), b.mid(p, eb - p));
    if (!middle) return std::nullopt;
    std::vector<Edit> out;
    out.reserve(size_t(p) + middle->size() + size_t(a.size() - ea));
    for (qsizetype i = 0; i < p; ++i) out.push_back({Kind::same, a[i]});
    for (Edit& e : *middle) out.push_back(std::move(e));
    for (qsizetype i = ea; i < a.size(); ++i) out.push_back({Kind::same, a[i]});
    return out;
}

}  // namespace

QStringList lines(const QString& text) {
    if (text.isEmpty()) return {};
    QString t = text;
    // The pair goes first; replacing lone CR before it would turn one CR LF into two line breaks
    // and add a blank line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    QStringList out = t.split(u'\n');
    if (!out.isEmpty() && out.back().isEmpty()) out.removeLast();
    return out;
}

std::optional<QString> unified(const QString& oldPath, const QString& newPath, const QStringList& oldLines,
                               const QStringList& newLines) {
    const auto edits = diffLines(oldLines, newLines);
    if (!edits) return std::nullopt;
    const qsizetype count = qsizetype(edits->size());
    std::vector<std::pair<qsizetype, qsizetype>> ranges;
    for (qsizetype c = 0; c < count; ++c) {
        if ((*edits)[size_t(c)].kind == Kind::same) continue;
        const qsizetype s = std::max<qsizetype>(c - 3, 0), e = std::min(c + 3, count - 1);
        // Ranges that overlap or touch become one hunk: changes at edits 10 and 17 give 7-13 and
        // 14-20, joined to 7-20, while a change at 18 starts a hunk of its own.
        if (!ranges.empty() && ranges.back().second + 1 >= s)
            ranges.back().second = std::max(ranges.back().second, e);
        else
            ranges.push_back({s, e});
    }
    if (ranges.empty()) return QString();
    QString out = QStringLiteral("--- a/") + oldPath + QStringLiteral("\n+++ b/") + newPath + u'\n';
    // Old and new lines before each edit, so every hunk's numbers come in constant time.
    std::vector<qsizetype> oldBefore(size_t(count) + 1, 0), newBefore(size_t(count) + 1, 0);
    for (qsizetype i = 0; i < count; ++i) {
        oldBefore[size_t(i) + 1] = oldBefore[size_t(i)] + ((*edits)[size_t(i)].kind != Kind::added);
        newBefore[size_t(i) + 1] = newBefore[size_t(i)] + ((*edits)[size_t(i)].kind != Kind::removed);
    }
    for (const auto& [s, e] : ranges) {
        qsizetype oldStart = 1 + oldBefore[size_t(s)], newStart = 1 + newBefore[size_t(s)];
        const qsizetype oldCount = oldBefore[size_t(e) + 1] - oldBefore[size_t(s)];
        const qsizetype newCount = newBefore[size_t(e) + 1] - newBefore[size_t(s)];
        // A side without lines names the line before the hunk: an empty old text against two new
        // lines gives "@@ -0,0 +1,2 @@".
        if (oldCount == 0) --oldStart;
        if (newCount == 0) --newStart;
        out +=
            QStringLiteral("@@ -%1,%2 +%3,%4 @@\n").arg(oldStart).arg(oldCount).arg(newStart).arg(newCount);
        for (qsizetype i = s; i <= e; ++i) {
            const Edit& edit = (*edits)[size_t(i)];
            out += edit.kind == Kind::added ? u'+' : edit.kind == Kind::removed ? u'-' : u' ';
            out += edit.line;
            out += u'\n';
        }
    }
    qsizetype end = out.size();
    while (end > 0 && out[end - 1].isSpace()) --end;
    out.truncate(end);
    return out;
}

}  // namespace tovik::rovivod_ai::line_diff
