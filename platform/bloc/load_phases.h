#pragma once
// The phases of a screen's state that loads its content: before the first load, loading, failed
// (with the failure's text) and loaded. A state takes them as its base and adds its content.
#include <QString>

#include <utility>

namespace tovik {

template <typename State>
struct LoadPhases {
    enum class Kind { initial, loading, loaded, error };
    Kind kind = Kind::initial;
    QString message;  // error

    bool isLoaded() const { return kind == Kind::loaded; }
    static State loading() {
        State s;
        s.kind = Kind::loading;
        return s;
    }
    static State error(QString message) {
        State s;
        s.kind = Kind::error;
        s.message = std::move(message);
        return s;
    }
    bool operator==(const LoadPhases&) const = default;
};

}  // namespace tovik
