/*
 * Draws the studio's player tab: a large artwork on top and an information line below it. The
 * state is first reduced to a key of accent, activity, title and cover, and present() then builds
 * the contents anew from these. The cover alone decides which artwork is shown, while an active
 * track decides the information line, so the two are chosen independently.
 */
#include "features/gpt_music/presentation/result/music_studio_panel.h"

#include "features/gpt_music/presentation/gpt_music_state.h"
#include "features/gpt_music/presentation/widgets/music_look.h"
#include "platform/paint/color_alpha.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QBoxLayout>
#include <QPainter>

namespace tovik::gpt_music {
namespace {

// A diagonal tint of the accent, strong at the top left.
class Artwork : public QWidget {
  public:
    explicit Artwork(QColor accent) : _accent(accent) {}

  protected:
    // The fill's opacity falls evenly along the diagonal from 0.45 to 0.06, so it is about 0.255
    // in the middle.
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        QLinearGradient g(rect().topLeft(), rect().bottomRight());
        g.setColorAt(0, paint::withAlpha(_accent, 0.45));
        g.setColorAt(1, paint::withAlpha(_accent, 0.06));
        p.setPen(QPen(paint::withAlpha(_accent, 0.5), 1));
        p.setBrush(g);
        // Drawn half a pixel inside the widget, so that the 1 px border, centred on its path,
        // isn't cut at the edges.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
    }

  private:
    QColor _accent;
};

}  // namespace

MusicStudioPanel::MusicStudioPanel() {
    setObjectName(QStringLiteral("music-studio-panel"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    // Kept because present() empties and refills this layout while the scrolled widget itself
    // stays.
    _layout = ui::vbox(body, 16, QMargins(0, 16, 0, 16));
    setWidget(body);
}

// Holds everything present() reads from the state; a new value shown there belongs in the key too.
MusicStudioKey MusicStudioPanel::keyOf(const GptMusicState& s) const {
    return {accentOf(s), s.hasActiveAudio(), s.currentAudioTitle, s.currentAudioCover};
}

void MusicStudioPanel::present(const GptMusicState& s, const MusicStudioKey& now) {
    // The former contents go first, or each call would add another artwork and line below the old
    // ones.
    ui::clearLayout(_layout);
    const QColor accent = now.accent;
    const auto& cs = ui::schemeOf(this);
    auto* art = new Artwork(accent);
    art->setObjectName(QStringLiteral("music-studio-artwork"));
    art->setFixedHeight(220);
    auto* al = ui::vbox(art, 10, QMargins(16, 16, 16, 16));
    // A missing and an empty cover address both lead to the drawn artwork.
    if (s.currentAudioCover && !s.currentAudioCover->isEmpty()) {
        // The image fills the whole 220 px panel with the same 20 px corners, so the margins meant
        // for the glyph and text are dropped.
        al->setContentsMargins(0, 0, 0, 0);
        ui::TovikNetworkImage::Options o;
        o.src = *s.currentAudioCover;
        o.height = 220;
        o.radius = 20;
        al->addWidget(new ui::TovikNetworkImage(o));
    } else {
        // This stretch and the one after the text centre the pair vertically.
        al->addStretch();
        al->addWidget(new ui::GlyphView(glyph::equalizer, 56, accent), 0, Qt::AlignHCenter);
        const QString text = s.hasActiveAudio() ? s.currentAudioTitle.value_or(QStringLiteral("Audio Ready"))
                                                : QStringLiteral("Select a track or generate new music");
        auto* t = assistant_kit::assistantText(text, 15, 300, cs.onSurface, 2, Qt::AlignHCenter);
        t->setObjectName(QStringLiteral("music-studio-art-text"));
        al->addWidget(t);
        al->addStretch();
    }
    _layout->addWidget(art);
    // Without a track the fill and border are fully transparent, so the hint appears without a box
    // but keeps the same margins.
    auto* info =
        new ui::RoundPanel(paint::withAlpha(accent, s.hasActiveAudio() ? 0.08 : 0.0),
                           s.hasActiveAudio() ? paint::withAlpha(accent, 0.6) : QColor(Qt::transparent), 16);
    info->setObjectName(QStringLiteral("music-studio-info"));
    auto* ir = ui::hbox(info, 12, QMargins(14, 12, 14, 12));
    if (s.hasActiveAudio()) {
        auto* badge = new ui::RoundPanel(paint::withAlpha(accent, 0.16), QColor(Qt::transparent), 18);
        badge->setFixedSize(36, 36);
        auto* icon = new ui::GlyphView(glyph::equalizer, 20, accent, badge);
        // The glyph sits in no layout and is centred by hand: (36 - 20) / 2 = 8 px on each side.
        // The radius of 18, half the badge's size, makes it a circle.
        icon->move(8, 8);
        ir->addWidget(badge);
        auto* texts = new QWidget;
        auto* tc = ui::vbox(texts, 2);
        tc->addWidget(
            assistant_kit::assistantText(QStringLiteral("Now Playing in Studio Dock"), 13, 600, accent, 1));
        tc->addWidget(assistant_kit::assistantText(
            s.currentAudioTitle.value_or(QStringLiteral("Audio Track")), 14, 600, cs.onSurface, 1));
        ir->addWidget(texts, 1);
    } else {
        ir->addWidget(new ui::GlyphView(glyph::info, 20, cs.onSurfaceVariant), 0, Qt::AlignTop);
        ir->addWidget(
            assistant_kit::assistantText(
                QStringLiteral("Your generated song, sound effect, or stem will automatically load into "
                               "the persistent player dock at the bottom."),
                13, 400, cs.onSurfaceVariant),
            1);
    }
    _layout->addWidget(info);
    // Keeps both parts at the top when the pane is taller than they are.
    _layout->addStretch();
}

}  // namespace tovik::gpt_music
