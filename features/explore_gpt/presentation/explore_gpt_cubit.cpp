/*
 * Narrows a fixed catalogue of tools to those the visibility settings allow and publishes the
 * result as the page's state. The first list is computed in the constructor, from the settings
 * GeneralCubit holds at that time or from the defaults when there is none. After that, each state
 * GeneralCubit sends is filtered again and emitted only if the list differs. The subscription ends
 * on close or destruction, whichever comes first.
 */
#include "features/explore_gpt/presentation/explore_gpt_cubit.h"

#include "core/config/general_cubit.h"

namespace tovik::explore_gpt {

const QList<GptToolItem>& GptToolItem::catalog() {
    // The values carry no alpha, and fromRgb ignores it, so the colours are opaque: 0x7C5CFF
    // becomes red 124, green 92, blue 255.
    const auto c = [](QRgb v) { return QColor::fromRgb(v); };
    // Built on the first call and shared afterwards, so the returned reference stays valid. The
    // order here is the order of the visible list, and the first value of each entry is the id the
    // visibility settings are asked about.
    static const QList<GptToolItem> items = {
        {"gpt_drive", "GPT Drive", "WORKSPACE • POPULAR", c(0x7C5CFF), c(0xEFEAFF),
         "Your personal AI-powered workspace to store, manage, and share documents, chats, and creative "
         "outputs in one place.",
         "assets/svgs/gptdrive_icon.svg", c(0x8E6BFF), c(0x5B3FE0), "/gpt-drive"},
        {"design_gpt", "Vevira DER", "CREATIVE SUITE", c(0x1F9D6A), c(0xE3F6EE),
         "Redesign any space or visual layout instantly with AI transformations, generative staging, and "
         "seamless product search.",
         "assets/svgs/design_gpt.svg", c(0x2BC38A), c(0x178257), "/design-gpt"},
        {"style_gpt", "Reduz EDO", "PERSONAL STYLIST • LIFESTYLE", c(0xD9487F), c(0xFCE8F0),
         "Style your look instantly with AI-powered transformations, smart wardrobe curation, and effortless "
         "outfit shopping.",
         "assets/svgs/style_gpt.svg", c(0xF06C9B), c(0xB93068), "/style-gpt"},
        {"face_gpt", "Zeri ZUR", "AVATAR & PORTRAIT", c(0xE07A2E), c(0xFDEFE3),
         "Transform your face instantly with AI-powered enhancements, artistic styles, and studio-grade "
         "portraits.",
         "assets/svgs/face_gpt.svg", c(0xF59A4F), c(0xC55E15), "/face-gpt"},
        {"improve_imagine_gpt", "Vizuzaz Irovu VER", "PHOTO ENHANCER", c(0x2F80ED), c(0xE4EFFD),
         "Enhance any image instantly with AI boosts that erase backgrounds, fix blur, and sharpen fine "
         "details.",
         "assets/svgs/improve_image_gpt.svg", c(0x56A0F5), c(0x1C63C9), "/improve-image-gpt"},
        {"imagine_gpt", "Vuvazur AZA", "VIDEO GENERATION", c(0x4C7DFF), c(0xE6EDFF),
         "Create dynamic videos from static images using text prompts, adding fluid motion, cinematic "
         "effects, and camera angles.",
         "assets/svgs/imagine_gpt.svg", c(0x6F97FF), c(0x3459D6), "/imagine-gpt"},
        {"astrology_gpt", "Zizudeded OZA", "ASTROLOGY & TAROT", c(0x8B5CF6), c(0xF0E9FE),
         "Personalized wisdom through natal chart synthesis, relationship compatibility, daily numerology, "
         "and tarot readings.",
         "assets/svgs/astro_gpt.svg", c(0xA47BFA), c(0x6D3FDB), "/astrology-gpt"},
        {"stock_prices", "Stock Prices", "REAL-TIME MARKETS", c(0x16A34A), c(0xE3F5E9),
         "Live financial metrics, interactive chart analysis, breaking market alerts, and real-time equity "
         "quotes.",
         "assets/svgs/stock_price.svg", c(0x34C26A), c(0x0F7F38), "/stock"},
        {"dr_gpt", "Vidave ZIR", "MEDICAL & HEALTH", c(0xE5484D), c(0xFDE7E8),
         "AI clinical consultation for health questions, blood test interpretation, and X-ray analysis.",
         "assets/svgs/dr_gpt.svg", c(0xF2696D), c(0xC22E33), "/doctor-gpt"},
        {"music_gpt", "Rovaz EDA", "AI DJ • MUSIC CREATOR", c(0xC47B2B), c(0xF8EEE2),
         "Generate full musical tracks, custom song lyrics, realistic sound effects, and extract stems with "
         "AI.",
         "assets/svgs/music_gpt.svg", c(0xDB9A4F), c(0x9E5D17), "/music-gpt"},
    };
    return items;
}

// Copies the visible items in catalogue order. If every tool is hidden, the list is empty.
QList<GptToolItem> ExploreGptCubit::visibleGptTools(const core::GptVisibilityConfig& config) {
    QList<GptToolItem> out;
    for (const auto& item : GptToolItem::catalog())
        if (config.isToolVisible(item.id)) out.append(item);
    return out;
}

// The base class is initialised before _general, so the state is read from the parameter before it
// is moved away. Reading _general in the base's initialiser would use a member that doesn't exist
// yet.
ExploreGptCubit::ExploreGptCubit(std::shared_ptr<core::GeneralCubit> general)
    : Cubit(ExploreGptState{
          visibleGptTools(general ? general->state().gptVisibility : core::GptVisibilityConfig())}),
      _general(std::move(general)) {
    if (_general)
        _subscription = _general->stream().listen([this](const core::GeneralState& s) {
            // Emitting is pointless once the cubit is closed, so a state that still arrives then
            // is dropped.
            if (isClosed()) return;
            ExploreGptState next{visibleGptTools(s.gptVisibility)};
            // GeneralState can change in ways that leave the tools alone; comparing first spares
            // the page a rebuild for those.
            if (next != state()) emitState(std::move(next));
        });
}

ExploreGptCubit::~ExploreGptCubit() {
    // The listener holds a bare this, so it must be gone before the object is, even if close() was
    // never called.
    _subscription.cancel();
}

QCoro::Task<void> ExploreGptCubit::close() {
    // Cancelled before the base closes, so that no new list is emitted while it does.
    _subscription.cancel();
    return Cubit::close();
}

// Index 2 with the category "images" gives "/gpt-drive?tab=2&category=images".
QString gptDriveLocation(int index, const QString& category) {
    return QStringLiteral("/gpt-drive?tab=") + QString::number(index) + QStringLiteral("&category=") +
           category;
}

}  // namespace tovik::explore_gpt
