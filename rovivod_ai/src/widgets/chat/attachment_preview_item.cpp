/*
 * Shows one attachment of the message composer, with a button to remove it and a badge for its
 * upload status. The constructor picks one of two forms: a square thumbnail for an image with a
 * local path, or a card with file icon, name and size for everything else. It reads the attachment
 * and the theme's colours once and builds the child widgets from them, placing the badge last so
 * that it lies on top. Removal is only reported through the callback; the item does not take
 * itself away.
 */
#include "rovivod_ai/src/widgets/chat/attachment_preview_item.h"

#include "core/theme/theme_scope.h"
#include "platform/paint/color_alpha.h"
#include "rovivod_ai/src/widgets/chat/agent_message_accent.h"
#include "rovivod_ai/src/widgets/chat/chat_icons.h"
#include "rovivod_ai/src/widgets/chat/chat_widgets.h"
#include "rovivod_ai/src/widgets/chat/local_image_tile.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_spinner.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai::chat {

namespace {

constexpr int kHang = 4;  // how far the badges stand outside the tile or card

// A round button that runs its action on a click.
class RemoveButton : public IconTile {
  public:
    // Clicks are handled by an event filter, which sees them before the button's own handlers;
    // without an action none is installed.
    RemoveButton(QSize size, ui::BoxDecoration look, ui::TovikIcon icon, std::function<void()> onTap,
                 QWidget* parent)
        : IconTile(size, std::move(look), std::move(icon), parent) {
        setCursor(Qt::PointingHandCursor);
        if (onTap) installEventFilter(new ui::TapFilter(this, std::move(onTap)));
        setObjectName(u"removeAttachment"_s);
        setAccessibleName(u"Remove"_s);
    }

  protected:
    // A plain widget ignores a press, which then travels to its parent, and the release follows it
    // there. Accepting it keeps the whole click on the button.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
};

}  // namespace

// Expects the extension without its dot, in any case: "PDF" finds the PDF icon, ".pdf" finds
// nothing. The 0 for an unknown one is a real answer that buildFileIcon checks for.
char32_t attachmentFileIcon(const QString& extension) {
    const QString e = extension.toLower();
    const auto in = [&](std::initializer_list<const char16_t*> list) {
        for (const char16_t* x : list)
            if (e == QStringView(x)) return true;
        return false;
    };
    if (in({u"zip", u"rar", u"7z", u"tar", u"gz"})) return ChatIcons::folderZip;
    if (in({u"pdf"})) return ChatIcons::pictureAsPdf;
    if (in({u"doc", u"docx", u"txt"})) return ChatIcons::description;
    if (in({u"xls", u"xlsx", u"csv"})) return ChatIcons::tableChart;
    if (in({u"mp3", u"wav", u"m4a"})) return ChatIcons::musicNote;
    if (in({u"mp4", u"mov", u"mkv"})) return ChatIcons::videocam;
    return 0;
}

QString AttachmentPreviewItem::truncateMiddle(const QString& name) {
    return truncateMiddleName(name, 28);
}

QWidget* AttachmentPreviewItem::buildFileIcon(QWidget* parent) const {
    const auto scheme = core::ThemeScope::refOf(parent)->scheme;
    const char32_t icon = attachmentFileIcon(_attachment.extension);
    const QString e = _attachment.extension.toLower();
    // The colour follows the icon found, not the extension, so types sharing an icon share a
    // colour: "txt" is tinted like "docx". Archives, audio and video keep this neutral default.
    QColor color = scheme.onSurfaceVariant;
    if (icon == ChatIcons::pictureAsPdf) color = scheme.error;
    if (icon == ChatIcons::description) color = scheme.primary;
    if (icon == ChatIcons::tableChart) color = scheme.secondary;
    auto* box = new IconTile(
        QSize(38, 38),
        {.color = paint::withAlpha(scheme.surfaceContainerHighest, 0.60),
         .radii = ui::CornerRadii::all(8),
         .borderColor = paint::withAlpha(scheme.outlineVariant, 0.50)},
        icon ? ui::TovikIcon::material(icon).withSize(20).withColor(color) : ui::TovikIcon(), parent);
    box->setObjectName(u"attachmentFileIcon"_s);
    box->setProperty("iconColor", color);
    // An extension without an icon, which includes picture types such as "png", shows a question
    // mark on the same tile.
    if (!icon) box->setCaption(u"?"_s, chatTextStyle(parent, 16, 500, scheme.onSurfaceVariant));
    return box;
}

// Returns null for an idle attachment, so the caller must check before placing the badge.
// Otherwise the result is an 18 by 18 circle owned by the given parent.
QWidget* AttachmentPreviewItem::buildStatusIndicator(QWidget* parent) const {
    const auto scheme = core::ThemeScope::refOf(parent)->scheme;
    const QColor ring = scheme.surface;
    // A radius of 9 is half the badge's side, which makes it round. The border in the surface
    // colour sets the badge apart from the tile or card it overlaps.
    ui::BoxDecoration look{.radii = ui::CornerRadii::all(9), .borderColor = ring, .borderWidth = 1.5};
    ui::TovikIcon mark;
    switch (_attachment.uploadStatus) {
        case AttachmentUploadStatus::idle:
            return nullptr;
        case AttachmentUploadStatus::uploading:
            look.color = scheme.surface;
            // Falls back to black when the theme has no valid shadow colour. No mark is set in
            // this case, because the spinner added below takes its place.
            look.shadows = {
                {paint::withAlpha(scheme.shadow.isValid() ? scheme.shadow : QColor(Qt::black), 0.18), 4, 0,
                 QPointF(0, 1)}};
            break;
        case AttachmentUploadStatus::uploaded:
            look.color = QColor::fromRgba(kChatGreen);
            look.shadows = {{paint::withAlpha(QColor::fromRgba(kChatGreen), 0.35), 4, 0, QPointF(0, 1)}};
            mark = ui::TovikIcon::material(ChatIcons::check).withSize(10).withColor(Qt::white);
            break;
        case AttachmentUploadStatus::error:
            look.color = scheme.error;
            look.shadows = {{paint::withAlpha(scheme.error, 0.35), 4, 0, QPointF(0, 1)}};
            mark = ui::TovikIcon::material(ChatIcons::priorityHigh).withSize(10).withColor(Qt::white);
            break;
    }
    auto* badge = new IconTile(QSize(18, 18), look, mark, parent);
    badge->setObjectName(u"uploadBadge"_s);
    badge->setProperty("status", int(_attachment.uploadStatus));
    if (_attachment.uploadStatus == AttachmentUploadStatus::uploading) {
        // As a child of the badge the spinner moves and is destroyed with it. Centring 13 in 18
        // would need an offset of 2.5, and move takes whole pixels.
        auto* spinner = new ui::TovikSpinner(6.5, scheme.primary, badge);
        spinner->setFixedSize(13, 13);
        spinner->move(2, 2);  // 2.5 inside the circle
    }
    return badge;
}

AttachmentPreviewItem::AttachmentPreviewItem(ComposerAttachment attachment, std::function<void()> onRemove,
                                             QWidget* parent)
    : QWidget(parent), _attachment(std::move(attachment)), _onRemove(std::move(onRemove)) {
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    setObjectName(u"attachmentPreviewItem"_s);
    setToolTip(_attachment.name);
    // Being an image is not enough: without a local path there is nothing to draw a thumbnail
    // from, and the item becomes a card.
    _thumbnail = _attachment.isImage() && !_attachment.path.isEmpty();
    // The lambda touches nothing of the item after the callback returns, so keep the call last if
    // more is added here.
    const auto remove = [this] {
        if (_onRemove) _onRemove();
    };
    QWidget* body = nullptr;
    if (_thumbnail) {
        // Only one file icon is built: an SVG passes it in the first of the two slots, any other
        // image in the second.
        body = new LocalImageTile({.path = _attachment.path,
                                   .svg = _attachment.isSvg(),
                                   .size = QSize(52, 52),
                                   .radius = 10,
                                   .border = paint::withAlpha(scheme.outlineVariant, 0.50)},
                                  _attachment.isSvg() ? buildFileIcon(this) : nullptr,
                                  _attachment.isSvg() ? nullptr : buildFileIcon(this), this);
        body->move(kHang, kHang);
        // A theme may leave this colour unset; the plain surface colour then keeps the button
        // opaque over the picture.
        const QColor fill =
            scheme.surfaceContainerHighest.isValid() ? scheme.surfaceContainerHighest : scheme.surface;
        auto* x = new RemoveButton(
            QSize(18, 18),
            {.color = fill,
             .radii = ui::CornerRadii::all(9),
             .borderColor = scheme.surface,
             .borderWidth = 1.5},
            ui::TovikIcon::material(ChatIcons::close).withSize(11).withColor(scheme.onSurface), remove, this);
        // Puts the button into the top right corner: 4 + 52 + 4 - 18 = 42, so its right edge falls
        // at 60, the full width set on the next line. The tile itself starts at 4, which leaves
        // room for the button and the badge to overhang it.
        x->move(kHang + 52 + kHang - 18, 0);
        setFixedSize(52 + 2 * kHang, 52 + 2 * kHang);
    } else {
        auto* card = new QWidget(this);
        card->setObjectName(u"attachmentCard"_s);
        card->setAttribute(Qt::WA_StyledBackground);
        const QColor fill =
            scheme.surfaceContainerLow.isValid() ? scheme.surfaceContainerLow : scheme.surface;
        card->setStyleSheet(
            u"#attachmentCard { background: %1; border: 1px solid %2; border-radius: 12px; }"_s.arg(
                fill.name(QColor::HexArgb),
                paint::withAlpha(scheme.outlineVariant, 0.50).name(QColor::HexArgb)));
        card->setFixedHeight(52);
        card->setMaximumWidth(260);
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(10, 6, 10, 6);
        row->setSpacing(0);
        row->addWidget(buildFileIcon(card));
        row->addSpacing(10);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        // This stretch and its twin below the size line keep the two texts vertically centred in
        // the card.
        texts->addStretch(1);
        auto* name = chatText(truncateMiddle(_attachment.name),
                              chatTextStyle(card, 14, 600, scheme.onSurface), 1, card);
        name->setObjectName(u"attachmentName"_s);
        texts->addWidget(name);
        texts->addWidget(
            chatText(_attachment.formattedSize(),
                     chatTextStyle(card, 11, 400, paint::withAlpha(scheme.onSurfaceVariant, 0.80)), 1, card));
        texts->addStretch(1);
        // The stretch factor hands spare width to the texts, which pushes the remove button to the
        // card's right edge.
        row->addLayout(texts, 1);
        row->addSpacing(8);
        row->addWidget(new RemoveButton(
            QSize(18, 18),
            {.color = paint::withAlpha(scheme.surfaceContainerHighest, 0.50),
             .radii = ui::CornerRadii::all(9)},
            ui::TovikIcon::material(ChatIcons::close).withSize(14).withColor(scheme.onSurfaceVariant), remove,
            card));
        // Asked only now, when all children are in the row, because the size hint depends on them.
        // The width follows the content between 140 and 260: a hint of 90 gives 140, 200 stays
        // 200, and 400 gives 260.
        const int w = std::min(260, card->sizeHint().width());
        card->setFixedWidth(std::max(w, 140));
        card->move(kHang, kHang);
        body = card;
        // card->width() is already final, since setFixedWidth resizes at once. A card 200 wide
        // makes the item 208 by 60.
        setFixedSize(card->width() + 2 * kHang, 52 + 2 * kHang);
    }
    // At the item's origin the badge hangs 4 pixels over the body's top left corner, opposite the
    // thumbnail's remove button.
    if (QWidget* badge = buildStatusIndicator(this)) {
        badge->move(0, 0);
        badge->raise();
    }
    Q_UNUSED(body);
}

}  // namespace tovik::rovivod_ai::chat
