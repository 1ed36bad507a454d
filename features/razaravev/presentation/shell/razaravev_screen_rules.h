#pragma once
// The decisions of the research screens that need no widgets: the look of a history card, the
// history panel's drag and release, the answer list's scroll decision, the name a downloaded
// artefact is saved under, and what "Back" does in the shell and in the scope.
#include "features/razaravev/presentation/chat/cubit/razaravev_thread_state.h"

#include <QRgb>
#include <QString>

#include <functional>
#include <optional>

namespace tovik::razaravev {

class RAzaravevSessionCubit;

struct RAzaravevHistoryCardLook {
    QString iconAsset;
    QRgb fill, ink;
    QString badgeLabel;
    QRgb badgeFill;
    // The first word group found anywhere in the lower-cased title decides; "Notes" otherwise.
    static const RAzaravevHistoryCardLook& forTitle(const QString& title);
};

// The panel's motion: 0 hidden, 1 fully shown.
struct RAzaravevPanelMotion {
    static constexpr int kDurationMs = 260;
    static constexpr double kFlingVelocity = 320;  // px/s
    static constexpr double kOpenShare = 0.45;
    static constexpr double kStiffness = 420;      // mass 1, damping ratio 1
    static constexpr double kVisibleAbove = 0.02;
    static constexpr double kPointerAbove = 0.01;

    bool dragging = false;
    double value = 0;

    void dragStart() { dragging = true; }
    // `dx` in pixels; moving left opens. Ignored without a drag start.
    void dragUpdate(double dx, double width);
    // The value the spring settles at, none when no drag was started.
    std::optional<double> dragEnd(double velocity, double width);
    static double releaseTarget(double value, double velocity);
};

// A critically damped spring (mass 1, stiffness 420) from `from` with `velocity` (units per
// second) towards `to`.
struct RAzaravevSpring {
    double from, to, velocity;
    double at(double seconds) const;
    bool settled(double seconds) const;
};

// Whether the answer list scrolls to its end between two states.
bool razaravevShouldScroll(const RAzaravevThreadState& before, const RAzaravevThreadState& after);

// The name a downloaded artefact is offered under: its title reduced to a base name (no "/",
// "\", control characters or leading dots) and its extension when that is a safe one, else "bin".
struct RAzaravevSaveAsName {
    QString name;
    QString extension;
    QString fileName() const { return name + QLatin1Char('.') + extension; }
    bool operator==(const RAzaravevSaveAsName&) const = default;
};
RAzaravevSaveAsName razaravevSaveAsName(const QString& title);

// "Back" inside the shell: closes a visible sliding panel, else goes home (a stored chat gives a
// new chat, a shown answer is cleared), else runs `close` (leaving the research screens).
void razaravevShellBack(bool panelVisible, const std::function<void()>& closePanel,
                        RAzaravevSessionCubit& session, const QString& nestedPath,
                        const std::function<void(const QString&)>& go, const std::function<void()>& close);

// The scope's back handler: nothing after a pop; home first; then the nested router's pop, else
// the enclosing navigator's.
void razaravevScopeBack(bool didPop, RAzaravevSessionCubit& session, const QString& nestedPath,
                        const std::function<void(const QString&)>& go, const std::function<bool()>& nestedPop,
                        const std::function<void()>& leave);

}  // namespace tovik::razaravev
