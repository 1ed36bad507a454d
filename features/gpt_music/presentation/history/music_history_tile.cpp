/*
 * Builds one history row as a widget tree drawn from a single snapshot of the state. The card
 * keeps no link to later states, so a change in playback, download or deletion appears only when
 * the caller builds a new tile. Data flows back through the handlers, each of which holds the
 * shared cubit and its own copy of the item. Deletion first waits for an answer in a coroutine,
 * and so has to cope with a page or cubit that goes away meanwhile.
 */
#include "features/gpt_music/presentation/history/music_history_tile.h"

#include "features/gpt_music/presentation/gpt_music_cubit.h"
#include "features/gpt_music/presentation/widgets/music_look.h"
#include "platform/paint/color_alpha.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_icon.h"
#include "ui_kit/src/widgets/tovik_spinner.h"

#include <QBoxLayout>
#include <QPointer>

namespace tovik::gpt_music {

// The returned card has no parent, so the caller must take it into a layout or own it otherwise.
// The context supplies the scheme colours and the dialog's parent.
QWidget* makeMusicHistoryTile(const std::shared_ptr<GptMusicCubit>& cubit, const MusicHistoryItemEntity& item,
                              const GptMusicState& s, QWidget* context) {
    const MusicToolInfo& info = toolInfo(item.tool);
    // Both addresses are normalised before comparing, so a stored http link still matches the
    // https form of the same link. A paused track counts as not playing.
    const bool playing =
        s.isPlaying && s.currentAudioUrl && item.audioUrl &&
        GptMusicCubit::playableAddress(*s.currentAudioUrl) == GptMusicCubit::playableAddress(*item.audioUrl);
    // The state holds one id for downloads and one for deletions, so a tile is busy only when its
    // own id is the one held.
    const bool downloading = s.downloadingHistoryId == item.id;
    const bool deleting = s.deletingHistoryId == item.id;
    auto* body = new QWidget;
    auto* r = ui::hbox(body, 12);
    auto* thumb = new ui::RoundPanel(paint::withAlpha(info.accentColor, 0.15), QColor(Qt::transparent), 12);
    thumb->setFixedSize(52, 52);
    if (item.coverUrl && !item.coverUrl->isEmpty()) {
        ui::TovikNetworkImage::Options o;
        o.src = *item.coverUrl;
        o.width = 52;
        o.height = 52;
        o.radius = 12;
        auto* img = new ui::TovikNetworkImage(o, thumb);
        img->setGeometry(0, 0, 52, 52);
    }
    // Created after the cover because later siblings stack on top; the other way round, the cover
    // would hide the glyph. The opacity is cut to a whole number: 0.45 gives 114, 0.25 gives 63.
    auto* shade = new ui::RoundPanel(QColor(0, 0, 0,
                                            int(255 * (!item.hasAudio() ? 0.25
                                                       : playing        ? 0.45
                                                                        : 0.20))),
                                     QColor(Qt::transparent), 12, thumb);
    shade->setGeometry(0, 0, 52, 52);
    new ui::GlyphView(playing           ? glyph::pause
                      : item.hasAudio() ? glyph::play
                                        : glyph::musicOff,
                      24, item.hasAudio() ? QColor(Qt::white) : QColor(255, 255, 255, 150), shade);
    // Centres the 24 px glyph in the 52 px square: (52 - 24) / 2 = 14.
    shade->findChild<ui::GlyphView*>()->move(14, 14);
    r->addWidget(thumb);
    auto* texts = new QWidget;
    auto* tc = ui::vbox(texts, 4);
    const QString title = item.title && !item.title->isEmpty() ? *item.title : info.title;
    tc->addWidget(assistant_kit::assistantText(title, 14, 600, ui::schemeOf(context).onSurface, 2));
    auto* badges = new QWidget;
    auto* br = ui::hbox(badges, 6);
    auto badge = [&](const QString& text, QColor c) {
        auto* p = new ui::RoundPanel(paint::withAlpha(c, 0.14), QColor(Qt::transparent), 6);
        ui::hbox(p, 0, QMargins(6, 2, 6, 2))->addWidget(assistant_kit::assistantText(text, 11, 600, c, 1));
        br->addWidget(p);
    };
    badge(info.shortLabel, info.accentColor);
    if (!item.hasAudio()) badge(QStringLiteral("No Audio"), ui::schemeOf(context).error);
    if (item.uploadedAt && !item.uploadedAt->isEmpty())
        br->addWidget(assistant_kit::assistantText(*item.uploadedAt, 11, 400,
                                                   ui::schemeOf(context).onSurfaceVariant, 1));
    br->addStretch();
    tc->addWidget(badges);
    r->addWidget(texts, 1);
    // A busy action puts a spinner where its button would be and drops the handler, so it cannot
    // be started again from this tile.
    auto action = [&](char32_t g, const QString& tip, bool busy, std::function<void()> act) {
        if (busy) {
            r->addWidget(new ui::TovikSpinner(9, info.accentColor));
            return;
        }
        auto* b = new ui::TovikRoundIconButton(ui::TovikIcon::material(g).withSize(20), std::move(act), tip);
        // The name is chosen by the tooltip text: anything but "Delete" is named as the download
        // button, so rewording that tip also changes the object name.
        b->setObjectName(tip == QLatin1String("Delete") ? QStringLiteral("music-history-delete")
                                                        : QStringLiteral("music-history-download"));
        r->addWidget(b);
    };
    if (item.hasAudio())
        action(glyph::downloadRounded, QStringLiteral("Download MP3"), downloading,
               [cubit, item] { cubit->downloadHistoryItem(item); });
    QPointer<QWidget> ctx(context);
    action(glyph::deleteBin, QStringLiteral("Delete"), deleting, [cubit, item, ctx]() -> void {
        if (!ctx) return;
        // The item, cubit and page are passed as parameters because a coroutine copies those into
        // its own frame. Captures would stay in the closure, which can be destroyed while the
        // dialog is open.
        [](std::shared_ptr<GptMusicCubit> c, MusicHistoryItemEntity i,
           QPointer<QWidget> where) -> QCoro::Task<void> {
            ui::TovikAppDialog::Confirmation o;  // named before the await
            QCoro::Task<std::optional<bool>> asking = ui::TovikAppDialog::showConfirmation(
                where, QStringLiteral("Delete Track"),
                QStringLiteral("Are you sure you want to permanently delete this music item?"),
                QStringLiteral("Delete"), o);
            const std::optional<bool> yes = co_await asking;
            // An empty answer counts as no. The shared pointer keeps the cubit alive during the
            // wait but not open, hence the check after it.
            if (yes && *yes && !c->isClosed()) c->deleteHistoryItem(i);
        }(cubit, item, ctx);
    });
    auto* card = new ui::RoundPanel(
        paint::withAlpha(ui::schemeOf(context).surface, 0.35),
        playing ? info.accentColor : paint::withAlpha(ui::schemeOf(context).outline, 0.25), 16);
    ui::hbox(card, 0, QMargins(12, 10, 12, 10))->addWidget(body);
    card->setObjectName(QStringLiteral("music-history-tile"));
    card->setAccessibleName(title);
    card->setCursor(Qt::PointingHandCursor);
    // The whole card plays the item.
    card->installEventFilter(new ui::TapFilter(card, [cubit, item] { cubit->selectHistoryItem(item); }));
    return card;
}

}  // namespace tovik::gpt_music
