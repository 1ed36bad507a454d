#include "platform/regex/case_table_p.h"

#include <algorithm>
#include <bitset>
#include <utility>

namespace tovik::regex_detail {

namespace {

using regex::CodeRange;

// The classes of more than one code unit (a few thousand units), from the generated folds.
struct CaseClasses {
    std::vector<std::pair<char16_t, char16_t>> byCanonical;  // (canonical, unit), sorted
    std::vector<CaseFold> shared;                            // the same units, sorted by unit

    CaseClasses() {
        for (const CaseFold& f : kCaseFolds) byCanonical.emplace_back(f.canonical, f.unit);
        // A form is in its own class unless it folds on elsewhere itself.
        const size_t folded = byCanonical.size();
        for (size_t i = 0; i < folded; ++i) {
            const char16_t form = byCanonical[i].first;
            if (caseCanonical(form) == form) byCanonical.emplace_back(form, form);
        }
        std::sort(byCanonical.begin(), byCanonical.end());
        byCanonical.erase(std::unique(byCanonical.begin(), byCanonical.end()), byCanonical.end());
        std::vector<std::pair<char16_t, char16_t>> kept;
        for (size_t i = 0; i < byCanonical.size();) {
            size_t end = i + 1;
            while (end < byCanonical.size() && byCanonical[end].first == byCanonical[i].first) ++end;
            if (end - i > 1) kept.insert(kept.end(), byCanonical.begin() + i, byCanonical.begin() + end);
            i = end;
        }
        byCanonical.swap(kept);
        for (const auto& [form, unit] : byCanonical) shared.push_back({unit, form});
        std::sort(shared.begin(), shared.end(),
                  [](const CaseFold& a, const CaseFold& b) { return a.unit < b.unit; });
    }
    static const CaseClasses& instance() {
        static const CaseClasses classes;
        return classes;
    }
};

}  // namespace

char16_t caseCanonical(char16_t c) {
    const auto it = std::lower_bound(kCaseFolds.begin(), kCaseFolds.end(), c,
                                     [](const CaseFold& f, char16_t u) { return f.unit < u; });
    return it != kCaseFolds.end() && it->unit == c ? it->canonical : c;
}

std::vector<char16_t> caseEquivalents(char16_t c) {
    const CaseClasses& t = CaseClasses::instance();
    const char16_t canon = caseCanonical(c);
    auto lo =
        std::lower_bound(t.byCanonical.begin(), t.byCanonical.end(), std::make_pair(canon, char16_t(0)));
    std::vector<char16_t> out;
    for (; lo != t.byCanonical.end() && lo->first == canon; ++lo) out.push_back(lo->second);
    if (out.empty()) out.push_back(c);
    return out;
}

// The members themselves, and those of the shared code units whose form a shared member has;
// walking the whole code-unit space for each class made a pattern of a few classes take
// milliseconds.
std::vector<CodeRange> caseClosure(const std::vector<CodeRange>& ranges) {
    const CaseClasses& t = CaseClasses::instance();
    std::vector<CodeRange> members;
    for (const CodeRange& r : ranges)
        if (r.lo <= 0xFFFF) members.push_back({r.lo, std::min<char32_t>(r.hi, 0xFFFF)});
    std::sort(members.begin(), members.end(),
              [](const CodeRange& a, const CodeRange& b) { return a.lo < b.lo; });
    std::vector<CodeRange> merged;
    const auto append = [&merged](CodeRange r) {
        if (!merged.empty() && r.lo <= merged.back().hi + 1)
            merged.back().hi = std::max(merged.back().hi, r.hi);
        else
            merged.push_back(r);
    };
    for (const CodeRange& r : members) append(r);
    members.swap(merged);
    // Both lists are sorted: one walk finds the shared code units among the members, a second the
    // partners outside them, in order.
    std::bitset<0x10000> forms;
    bool any = false;
    auto r = members.begin();
    for (const CaseFold& s : t.shared) {
        while (r != members.end() && r->hi < s.unit) ++r;
        if (r == members.end()) break;
        if (r->lo <= s.unit) {
            forms.set(s.canonical);
            any = true;
        }
    }
    if (!any) return members;
    merged.clear();
    r = members.begin();
    for (const CaseFold& s : t.shared) {
        if (!forms.test(s.canonical)) continue;
        for (; r != members.end() && r->lo <= s.unit; ++r) append(*r);
        append({s.unit, s.unit});
    }
    for (; r != members.end(); ++r) append(*r);
    return merged;
}

}  // namespace tovik::regex_detail
