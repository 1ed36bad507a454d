#pragma once

#include <QString>
#include <cmath>
#include <utility>
#include <vector>

namespace tovik::ui::orb {

// A mode's parameters by name. Few keys and read once per frame, so a flat list is enough;
// insertion order is kept for printing.
class OrbParams {
  public:
    OrbParams() = default;
    OrbParams(std::initializer_list<std::pair<QString, double>> init) : _entries(init) {}

    bool contains(const QString& key) const { return find(key) != nullptr; }
    double get(const QString& key, double fallback) const {
        const double* v = find(key);
        return v ? *v : fallback;
    }
    void set(const QString& key, double value) {
        if (double* v = find(key))
            *v = value;
        else
            _entries.emplace_back(key, value);
    }
    const std::vector<std::pair<QString, double>>& entries() const { return _entries; }
    bool isEmpty() const { return _entries.empty(); }
    bool operator==(const OrbParams& other) const;

  private:
    const double* find(const QString& key) const {
        for (const auto& [k, v] : _entries)
            if (k == key) return &v;
        return nullptr;
    }
    double* find(const QString& key) { return const_cast<double*>(std::as_const(*this).find(key)); }
    std::vector<std::pair<QString, double>> _entries;
};

// Nearest whole number, halves away from zero.
inline long long roundHalfAway(double v) {
    return static_cast<long long>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

}  // namespace tovik::ui::orb
