#pragma once

#include <array>
#include <functional>
#include <vector>

// The reveal clock of a streaming view and the counting and cutting of rendered span trees at
// a character count. The span functions are templates over the widget layer's span type: its
// traits say what kind a span is and how to copy one with new children.
namespace tovik::markdown {

class RevealEngine {
  public:
    void reset();
    // Advances toward target over dt seconds; true while behind the target or fading.
    bool tick(int target, double dt);
    void snapToEnd(int count);
    bool isFading() const;

    double revealed() const { return _revealed; }
    int settled() const { return _settled; }
    int target() const { return _target; }
    double elapsed() const { return _elapsed; }
    // The time at which character i appeared (only the last 64 are kept).
    double revealTime(int i) const { return _revealTimes[std::size_t(i) % 64]; }

    static constexpr double kFade = 0.25;

  private:
    double _revealed = 0;
    double _elapsed = 0;
    std::array<double, 64> _revealTimes{};
    int _settled = 0;
    int _target = 0;
};

// What the cut needs of a span type S:
//   Kind kind(const S&)                     revealable, text or widget
//   const std::vector<S>& children(const S&)
//   int textLength(const S&)                length of its own text (0 when none)
//   const std::vector<S>& revealContent(const S&)   for revealable spans
//   S rebuild(const S&, std::function<std::vector<S>(const std::vector<S>&)>)   revealable
//   S withChildren(const S&, std::vector<S>)         same kind and style, no own text
//   S textPrefix(const S&, int length)      a plain span of the first length characters of its text
enum class RevealKind { revealable, text, widget };

template <class T>
struct RevealSpans {
    using S = typename T::Span;

    static int count(const S& s) {
        switch (T::kind(s)) {
            case RevealKind::revealable:
                return countAll(T::revealContent(s));
            case RevealKind::text: {
                int n = T::textLength(s);
                for (const S& c : T::children(s)) n += count(c);
                return n;
            }
            case RevealKind::widget:
                return 1;
        }
        return 1;
    }
    static int countAll(const std::vector<S>& spans) {
        int n = 0;
        for (const S& s : spans) n += count(s);
        return n;
    }

    static std::vector<S> apply(int limit, const std::vector<S>& spans) {
        int cursor = 0;
        std::vector<S> out;
        _walk(cursor, out, limit, spans);
        return out;
    }

  private:
    static void _walk(int& cursor, std::vector<S>& out, int limit, const std::vector<S>& spans) {
        for (const S& span : spans) {
            if (cursor >= limit) return;
            const int n = count(span);
            if (cursor + n <= limit) {
                out.push_back(span);
                cursor += n;
                continue;
            }
            switch (T::kind(span)) {
                case RevealKind::revealable: {
                    const int start = cursor;
                    out.push_back(T::rebuild(span, [start, limit](const std::vector<S>& content) {
                        int inner = start;
                        std::vector<S> cut;
                        _walk(inner, cut, limit, content);
                        return cut;
                    }));
                    cursor = start + n;
                    break;
                }
                case RevealKind::text: {
                    std::vector<S> children;
                    const int start = cursor, end = start + T::textLength(span);
                    cursor = end;
                    if (end <= limit && T::textLength(span) > 0) {
                        children.push_back(T::textPrefix(span, T::textLength(span)));
                    } else if (start < limit) {
                        children.push_back(T::textPrefix(span, limit - start));
                    }
                    if (cursor < limit) _walk(cursor, children, limit, T::children(span));
                    if (!children.empty()) out.push_back(T::withChildren(span, std::move(children)));
                    break;
                }
                case RevealKind::widget:
                    out.push_back(span);
                    cursor += 1;
                    break;
            }
        }
    }
};

}  // namespace tovik::markdown
