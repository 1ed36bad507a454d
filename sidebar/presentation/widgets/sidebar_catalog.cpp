/*
 * Builds the sidebar's and the rail's destination lists from a visibility switch, and picks the
 * colour pair for a tile. The order of the appends is the order of the list.
 */
#include "sidebar/presentation/widgets/sidebar_catalog.h"

#include <QColor>

namespace tovik::sidebar {
namespace {

// Without a switch everything is on.
bool isOn(const VisibilitySwitch& on, const char* key) {
    return !on || on(QString::fromLatin1(key));
}

}  // namespace

QList<SidebarDestination> SidebarCatalog::quickWith(const VisibilitySwitch& on) {
    QList<SidebarDestination> out{
        {"new_chat", "New Chat", "assets/svgs/chat_circle.svg", "Start a new conversation", {}, false}};
    if (isOn(on, "spaces"))
        out.append({"space", "Spaces", "assets/svgs/stack.svg", "Organize your work", {}, false});
    // Either image feature is enough to bring in the library.
    if (isOn(on, "create_image") || isOn(on, "edit_image"))
        out.append({"library", "Library", "assets/svgs/image.svg", "Saved content and files", {}, false});
    return out;
}

QList<SidebarDestination> SidebarCatalog::exploreWith(const VisibilitySwitch& on,
                                                      const std::optional<QString>& coinsBadge) {
    QList<SidebarDestination> out;
    if (isOn(on, "gpt_stock_prices"))
        out.append({"stock", "Stock", "assets/svgs/chart_bar.svg", "Real-time market data", {}, false});
    out.append({"rovivod_ai", "Rovivod AI", "assets/svgs/sparkle.svg", "Autonomous AI workflows",
                QStringLiteral("New"), true});
    // One visible key is enough. "gpt_stock_prices" counts here as well, so when it alone is on,
    // both "stock" and "gpts" appear.
    bool anyGpt = false;
    for (const char* key :
         {"gpt_drive", "gpt_design", "gpt_style", "gpt_face", "gpt_imagine", "gpt_image_improve",
          "gpt_astrology", "gpt_stock_prices", "gpt_doctor", "gpt_music"})
        anyGpt = anyGpt || isOn(on, key);
    if (anyGpt) out.append({"gpts", "GPTs", "assets/svgs/cube.svg", "Specialized AI assistants", {}, false});
    if (isOn(on, "coins")) {
        SidebarDestination coins{"coins", "Coins", "assets/svgs/database.svg", "Earn rewards", {}, false};
        // A badge of "120" also makes the subtitle "120 Coins". An empty one is still set as the
        // badge but keeps "Earn rewards", and without a value the badge is left as it was.
        if (coinsBadge) {
            coins.badge = *coinsBadge;
            if (!coinsBadge->isEmpty()) coins.subtitle = *coinsBadge + QStringLiteral(" Coins");
        }
        out.append(coins);
    }
    if (isOn(on, "deals"))
        out.append({"deals", "Deals", "assets/svgs/gift.svg", "Offers and cashback", {}, false});
    return out;
}

QList<SidebarDestination> SidebarCatalog::railWith(const VisibilitySwitch& on) {
    // No coin badge is passed, so the coins entry keeps its plain subtitle here.
    return quickWith(on) + exploreWith(on, std::nullopt);
}

std::pair<QColor, QColor> sidebarTone(int index, bool dark) {
    static const std::pair<QColor, QColor> tones[] = {{QColor(0xE7F0FF), QColor(0x3B6CFF)},
                                                      {QColor(0xF0E8FF), QColor(0x7C4DFF)},
                                                      {QColor(0xE5F6EC), QColor(0x1F9D55)},
                                                      {QColor(0xFFF1E0), QColor(0xF5A018)}};
    // The double modulo keeps negative indexes in range: 5 gives 1, and -1 gives 3, where a single
    // % would give -1.
    const auto& [chip, ink] = tones[((index % 4) + 4) % 4];
    if (!dark) return {chip, ink};
    // On a dark surface the pale chips glared: the accent lightened for the ink, and the chip a
    // deep tint of it over the surface.
    QColor light = ink.lighter(140);
    QColor tint = light;
    // At 20 % opacity the surface shows through, so the chip takes on the tone of what lies behind
    // it.
    tint.setAlphaF(0.2);
    return {tint, light};
}

}  // namespace tovik::sidebar
