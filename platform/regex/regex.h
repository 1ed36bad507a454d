// The one regular-expression type: ECMAScript (JavaScript RegExp) semantics on QString UTF-16 code units,
// run by libpcre2-16.
#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tovik {

namespace regex_detail {
struct RegexData;
}

// Bounds on one match attempt, so that a hostile pattern or input ends as "no match".
// matchLimit counts PCRE2 backtracking steps per start position. Matching runs on PCRE2's JIT with a
// backtracking stack of at most 8 MiB per thread; a match that needs more reruns in the interpreter,
// where depthLimit (nested backtracking) and heapLimitKiB (its memory) bound it too. A repeated group
// over a few hundred thousand characters can reach these and then reads as no match.
struct RegexLimits {
    quint32 matchLimit = 10'000'000;
    quint32 depthLimit = 1'000'000;
    quint32 heapLimitKiB = 256 * 1024;

    bool operator==(const RegexLimits&) const = default;
};

// One successful match. Offsets count UTF-16 code units of the subject. A group that did not take part
// is "undefined": hasCaptured() is false, captured() is a null QString and its start and length are -1;
// a group that matched the empty string gives an empty, non-null QString. A default-constructed
// RegexMatch has index -1, length 0 and no groups.
class RegexMatch {
  public:
    qsizetype index() const { return _offsets[0]; }
    qsizetype length() const { return _offsets[1] - _offsets[0]; }
    qsizetype end() const { return _offsets[1]; }
    QString text() const { return captured(0); }
    const QString& input() const { return _subject; }

    // Capture groups of the pattern, not counting the whole match (group 0).
    int groupCount() const { return int(_offsets.size() / 2) - 1; }
    bool hasCaptured(int group) const;
    qsizetype capturedStart(int group) const;
    qsizetype capturedLength(int group) const;
    qsizetype capturedEnd(int group) const;
    QString captured(int group) const;

    // Named groups; -1 / undefined for a name the pattern does not have.
    int groupIndex(const QString& name) const;
    bool hasCaptured(const QString& name) const { return hasCaptured(groupIndex(name)); }
    qsizetype capturedStart(const QString& name) const { return capturedStart(groupIndex(name)); }
    qsizetype capturedLength(const QString& name) const { return capturedLength(groupIndex(name)); }
    QString captured(const QString& name) const { return captured(groupIndex(name)); }
    QStringList groupNames() const;  // named groups in group order

  private:
    friend class Regex;
    std::shared_ptr<const regex_detail::RegexData> _data;
    QString _subject;
    std::vector<qsizetype> _offsets{-1, -1};  // start, end per group; -1 when undefined
};

// Built from the pattern text and flags of a JS regular-expression literal: Regex(u"a(b)"_s, u"gi"_s)
// is /a(b)/gi. Flags are d g i m s u y. A pattern or flag JS rejects, or one PCRE2 cannot run
// (look-behind of variable length, a quantifier bound above 65535), gives an invalid Regex that
// matches nothing; errorString() says why. No function throws.
//
// A Regex is a cheap value: copies share the compiled pattern. The const functions may run on one
// object from several threads; lastIndex and lastExecHitLimit belong to the object, as on a JS RegExp.
class Regex {
  public:
    Regex();  // invalid, matches nothing
    explicit Regex(const QString& pattern, const QString& flags = QString());
    Regex(const Regex& other);
    Regex& operator=(const Regex& other);
    ~Regex();

    bool isValid() const;
    QString errorString() const;
    qsizetype errorOffset() const;  // in the pattern, -1 when unknown
    QString source() const;
    QString flags() const;  // canonical order "dgimsuy"
    bool global() const;
    bool ignoreCase() const;
    bool multiline() const;
    bool dotAll() const;
    bool unicode() const;
    bool sticky() const;
    bool hasIndices() const;
    int captureCount() const;
    QStringList groupNames() const;  // named groups in group order

    static RegexLimits defaultLimits() { return RegexLimits(); }
    RegexLimits limits() const { return _limits; }
    void setLimits(const RegexLimits& limits) { _limits = limits; }
    // Whether the most recent matching call on this object gave up on a limit (its result then
    // reads as no match, or as the matches found before the limit).
    bool lastExecHitLimit() const { return _hitLimit.load(std::memory_order_relaxed); }

    // Searches from startIndex (sticky: matches only at startIndex). Ignores and keeps lastIndex.
    std::optional<RegexMatch> exec(const QString& subject, qsizetype startIndex) const;
    bool test(const QString& subject, qsizetype startIndex) const;

    // RegExp.prototype.exec / test: with g or y they start at lastIndex and move it to the end of
    // the match, or back to 0 when nothing matches; without them they search from 0.
    std::optional<RegexMatch> exec(const QString& subject);
    bool test(const QString& subject);
    qsizetype lastIndex() const { return _lastIndex; }
    void setLastIndex(qsizetype index) { _lastIndex = index; }

    // All matches from index 0 as String.prototype.matchAll gives them (with or without g; with y
    // each match must start where the previous ended). An empty match steps one character on.
    std::vector<RegexMatch> matchAll(const QString& subject) const;

    // String.prototype.replace: every match with g, else the first. The replacement text knows
    // $1..$99, $<name>, $&, $`, $' and $$.
    QString replace(const QString& subject, const QString& replacement) const;
    QString replace(const QString& subject, const std::function<QString(const RegexMatch&)>& replacer) const;

    // String.prototype.split: captures are spliced in, undefined ones as null QStrings; limit < 0
    // means no limit.
    QStringList split(const QString& subject, qsizetype limit = -1) const;

  private:
    struct Subject;
    int matchAt(const Subject& subject, qsizetype start, bool anchored,
                std::vector<qsizetype>* offsets) const;
    std::optional<RegexMatch> execAt(const Subject& subject, qsizetype start, bool anchored) const;
    std::vector<RegexMatch> collect(const Subject& subject, bool all) const;
    qsizetype advance(const QString& s, qsizetype index) const;
    template <typename Expand>
    QString replaceWith(const QString& subject, Expand expand) const;

    std::shared_ptr<const regex_detail::RegexData> _data;
    RegexLimits _limits;
    qsizetype _lastIndex = 0;
    mutable std::atomic<bool> _hitLimit{false};
};

}  // namespace tovik
