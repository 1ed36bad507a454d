/*
 * Works from plain values and callbacks, leaving widgets and routers to the callers. For the
 * panel, dragUpdate moves the value, dragEnd picks 0 or 1, and RAzaravevSpring gives the positions
 * on the way there. Both back functions rely on openRAzaravevHome, whose false result means there
 * was nothing left to do at home.
 */
#include "features/razaravev/presentation/shell/razaravev_screen_rules.h"

#include "core/services/file_download_service.h"
#include "features/razaravev/presentation/shell/cubit/razaravev_session_cubit.h"

#include <algorithm>
#include <cmath>

namespace tovik::razaravev {

const RAzaravevHistoryCardLook& RAzaravevHistoryCardLook::forTitle(const QString& title) {
    struct Group {
        QStringList words;
        RAzaravevHistoryCardLook look;
    };
    // Group order matters: "Image research" gets "Images", because that group comes before
    // "Research". Words match inside longer ones, so "summar" covers "summary". The tables are
    // static because references into them are returned.
    static const QList<Group> groups = {
        {{"code", "react", "component", "jira", "ticket", "sheet"},
         {"assets/svgs/razaravev_code.svg", 0xFFE5F6EC, 0xFF10B981, "Code", 0xFFE7F0FF}},
        {{"image", "design", "generate", "picture"},
         {"assets/svgs/razaravev_create.svg", 0xFFFCE7F3, 0xFFFF6188, "Images", 0xFFFCE7F3}},
        {{"idea", "brand", "campaign", "creative"},
         {"assets/svgs/razaravev_ideas.svg", 0xFFFFF3E6, 0xFFEA8444, "Creative", 0xFFFFF3E6}},
        {{"stock", "price", "news", "aapl", "research", "quote"},
         {"assets/svgs/razaravev_explore.svg", 0xFFEFF6FF, 0xFF4C7DFF, "Research", 0xFFEFF6FF}},
        {{"summar", "meeting", "calendar", "takeaway", "note"},
         {"assets/svgs/razaravev_write.svg", 0xFFF3E8FF, 0xFF9B8CFF, "Summaries", 0xFFF3E8FF}},
    };
    static const RAzaravevHistoryCardLook notes{"assets/svgs/razaravev_write.svg", 0xFFEFF6FF, 0xFF4C7DFF,
                                                "Notes", 0xFFEFF6FF};
    const QString lower = title.toLower();
    for (const Group& g : groups)
        for (const QString& w : g.words)
            if (lower.contains(w)) return g.look;
    return notes;
}

void RAzaravevPanelMotion::dragUpdate(double dx, double width) {
    if (!dragging || width <= 0) return;
    // With width 300, a dx of -60 raises the value from 0.5 to 0.7.
    value = std::clamp(value - dx / width, 0.0, 1.0);
}

std::optional<double> RAzaravevPanelMotion::dragEnd(double velocity, double width) {
    if (!dragging) return std::nullopt;
    dragging = false;
    (void)width;
    return releaseTarget(value, velocity);
}

double RAzaravevPanelMotion::releaseTarget(double value, double velocity) {
    // A fast release wins over position: at 0.1 a velocity of -400 opens the panel, while -100 is
    // too slow and 0.1 is below kOpenShare, so it closes.
    if (velocity != 0 && std::abs(velocity) >= kFlingVelocity) return velocity < 0 ? 1.0 : 0.0;
    return value >= kOpenShare ? 1.0 : 0.0;
}

double RAzaravevSpring::at(double t) const {
    // x(t) = to + (x0 + (v0 + w x0) t) e^(-w t), x0 = from - to, for damping ratio 1.
    const double w = std::sqrt(RAzaravevPanelMotion::kStiffness);
    const double x0 = from - to;
    // At t = 0 this gives from. From 0 to 1 with no velocity, w is about 20.5 and the value after
    // 0.1 s about 0.61.
    return to + (x0 + (velocity + w * x0) * t) * std::exp(-w * t);
}

bool RAzaravevSpring::settled(double t) const {
    // The second test limits the movement over the next millisecond to 0.0001, so the spring isn't
    // taken as settled while passing its target at speed.
    return std::abs(at(t) - to) < 0.001 && std::abs(at(t + 0.001) - at(t)) < 0.001 * 0.001 * 100;
}

bool razaravevShouldScroll(const RAzaravevThreadState& before, const RAzaravevThreadState& after) {
    if (before.messages.size() != after.messages.size()) return true;
    if (before.messages.isEmpty() || after.messages.isEmpty()) return false;
    const RAzaravevChatMessage& a = before.messages.last();
    const RAzaravevChatMessage& b = after.messages.last();
    // isSharedWith compares storage, not contents: it is cheap for long lists, but an equal list
    // built separately counts as a change.
    const bool same = a.html == b.html && a.text == b.text && a.steps.isSharedWith(b.steps) &&
                      a.graphs.isSharedWith(b.graphs) && before.artefacts.isSharedWith(after.artefacts);
    return !same;
}

RAzaravevSaveAsName razaravevSaveAsName(const QString& title) {
    QString base = title;
    const qsizetype slash = std::max(base.lastIndexOf(u'/'), base.lastIndexOf(u'\\'));
    if (slash >= 0) base = base.mid(slash + 1);
    // Format characters include direction overrides, which can make a name read differently from
    // what it is.
    base.removeIf([](QChar c) { return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format; });
    base = base.trimmed();
    while (base.startsWith(u'.')) base.remove(0, 1);
    RAzaravevSaveAsName out;
    const qsizetype dot = base.lastIndexOf(u'.');
    QString extension;
    // The title "a/.Report.PDF" is "Report.PDF" by now, and splits into "Report" and "pdf".
    if (dot > 0) {
        extension = base.mid(dot + 1).toLower();
        base.truncate(dot);
    }
    // An empty title ends up as "download".
    out.name = base.trimmed().isEmpty() ? QStringLiteral("download") : base.trimmed();
    out.extension = core::isSafeFileExtension(extension) ? extension : QStringLiteral("bin");
    return out;
}

void razaravevShellBack(bool panelVisible, const std::function<void()>& closePanel,
                        RAzaravevSessionCubit& session, const QString& nestedPath,
                        const std::function<void(const QString&)>& go, const std::function<void()>& close) {
    if (panelVisible) {
        closePanel();
        return;
    }
    if (!openRAzaravevHome(session, nestedPath, go)) close();
}

void razaravevScopeBack(bool didPop, RAzaravevSessionCubit& session, const QString& nestedPath,
                        const std::function<void(const QString&)>& go, const std::function<bool()>& nestedPop,
                        const std::function<void()>& leave) {
    if (didPop) return;
    if (openRAzaravevHome(session, nestedPath, go)) return;
    // A nested pop that returns false had no page to go back to, so the whole workspace is left.
    if (!nestedPop()) leave();
}

}  // namespace tovik::razaravev
