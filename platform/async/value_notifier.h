#pragma once
// A value with listeners that are told of every change (and only of changes).
#include <functional>
#include <map>

namespace tovik {

template <typename T>
class ValueNotifier {
  public:
    explicit ValueNotifier(T initial = T()) : _value(std::move(initial)) {}
    const T& value() const { return _value; }
    void set(T v) {
        if (v == _value) return;
        _value = std::move(v);
        const auto listeners = _listeners;  // a listener may remove itself
        for (const auto& [id, f] : listeners)
            if (_listeners.count(id)) f();
    }
    int addListener(std::function<void()> f) {
        _listeners.emplace(++_next, std::move(f));
        return _next;
    }
    void removeListener(int id) { _listeners.erase(id); }

  private:
    T _value;
    int _next = 0;
    std::map<int, std::function<void()>> _listeners;
};

}  // namespace tovik
