/*
 * Compares names leniently by containment first and edit distance second, after lower-casing. Both
 * matchers work on reduced forms of the names, and both allow two edits for a query longer than
 * three characters and one for a shorter query.
 */
#include "rovivod_ai/src/domain/tools/system/fuzzy_match_helper.h"

#include "platform/text/trim.h"

#include <algorithm>
#include <vector>

namespace tovik::rovivod_ai::fuzzy_match_helper {
namespace {

// Expects lower-cased text: capitals and letters outside a-z are dropped, so "über-app 2" becomes
// "berapp2" and a name without such letters or digits becomes empty.
QString alnum(const QString& text) {
    QString out;
    for (const QChar c : text)
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) out += c;
    return out;
}

bool isSeparator(QChar c) {
    return c == u'-' || c == u'_' || c == u'.' || text::trim(QString(c)).isEmpty();
}

}  // namespace

int levenshteinDistance(const QString& a, const QString& b) {
    if (a == b) return 0;
    if (a.isEmpty()) return int(b.size());
    if (b.isEmpty()) return int(a.size());
    const QString x = a.toLower();
    const QString y = b.toLower();
    // Two rows are enough, since each cell needs only its left, upper and upper-left neighbours.
    std::vector<int> previous(size_t(y.size()) + 1), current(size_t(y.size()) + 1);
    for (size_t j = 0; j < previous.size(); ++j) previous[j] = int(j);
    for (qsizetype i = 0; i < x.size(); ++i) {
        current[0] = int(i) + 1;
        for (qsizetype j = 0; j < y.size(); ++j) {
            const int cost = x[i] == y[j] ? 0 : 1;
            current[size_t(j) + 1] =
                std::min({previous[size_t(j) + 1] + 1, current[size_t(j)] + 1, previous[size_t(j)] + cost});
        }
        std::swap(previous, current);
    }
    // The swap after each row leaves the last finished row in `previous`.
    return previous[size_t(y.size())];
}

bool isFuzzyMatch(const QString& candidate, const QString& query) {
    const QString a = text::trim(candidate.toLower());
    const QString b = text::trim(query.toLower());
    if (a.isEmpty() || b.isEmpty()) return false;
    if (a == b || a.contains(b) || b.contains(a)) return true;
    const int tolerance = b.size() > 3 ? 2 : 1;
    if (levenshteinDistance(a, b) <= tolerance) return true;
    const QString a2 = alnum(a), b2 = alnum(b);
    if (!a2.isEmpty() && !b2.isEmpty() &&
        (a2.contains(b2) || b2.contains(a2) || levenshteinDistance(a2, b2) <= tolerance))
        return true;
    QString word;
    const auto wordMatches = [&](const QString& w) {
        return !w.isEmpty() &&
               (w == b || w.contains(b) || b.contains(w) || levenshteinDistance(w, b) <= tolerance);
    };
    // The candidate is also tried word by word: "chrme" is far from "google-chrome" as a whole,
    // but one edit from its word "chrome".
    for (const QChar c : a) {
        if (isSeparator(c)) {
            if (wordMatches(word)) return true;
            word.clear();
        } else {
            word += c;
        }
    }
    // The last word has no separator after it, so it is tested here.
    return wordMatches(word);
}

std::optional<QString> findBestFuzzyMatch(const QString& query, const QStringList& candidates) {
    const QString q = alnum(query.toLower());
    if (q.isEmpty()) return std::nullopt;
    const int tolerance = q.size() > 3 ? 2 : 1;
    // One above the largest tolerance, so a first candidate within tolerance is taken; on a tie
    // the earlier one stays.
    int best = 3;
    std::optional<QString> answer;
    for (const QString& candidate : candidates) {
        const QString c = alnum(candidate.toLower());
        if (c == q || c.contains(q) || (!c.isEmpty() && q.contains(c))) return candidate;
        const int d = levenshteinDistance(q, c);
        if (d <= tolerance && d < best) {
            best = d;
            answer = candidate;
        }
    }
    return answer;
}

}  // namespace tovik::rovivod_ai::fuzzy_match_helper
