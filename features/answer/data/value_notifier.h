#pragma once
// A value with listeners that are told of every change (and only of changes).
#include <functional>
#include <map>

namespace tovik::answer {

template <typename T>
class ValueNotifier {
  public:
    explicit ValueNotifier(T initial = T()) : m_value(std::move(initial)) {}
    const T& value() const { return m_value; }
    void set(T v) {
        if (v == m_value) return;
        m_value = std::move(v);
        const auto listeners = m_listeners;  // a listener may remove itself
        for (const auto& [id, f] : listeners)
            if (m_listeners.count(id)) f();
    }
    int addListener(std::function<void()> f) {
        m_listeners.emplace(++m_next, std::move(f));
        return m_next;
    }
    void removeListener(int id) { m_listeners.erase(id); }

  private:
    T m_value;
    int m_next = 0;
    std::map<int, std::function<void()>> m_listeners;
};

}  // namespace tovik::answer
