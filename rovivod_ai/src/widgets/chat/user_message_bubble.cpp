/*
 * Lays out one sent message as a column of image tiles, file rows, a text bubble and a time, with
 * the user's initials beside it. setMessage stores the message and accent and calls rebuild, which
 * empties the column and fills it again from the stored message. applyWidth then sets the widths,
 * and runs again from resizeEvent, because the bubble's width depends on the row's. BubbleText
 * measures its height in a second document, so asking for a size leaves the shown text alone. The
 * initials arrive by two paths, setMessage and the user stream, and both read them through
 * initialsSource.
 */
#include "rovivod_ai/src/widgets/chat/user_message_bubble.h"

#include "core/theme/theme_scope.h"
#include "core/user/user_provider.h"
#include "platform/paint/color_alpha.h"
#include "platform/text/trim.h"
#include "rovivod_ai/src/presentation/content/chat_links.h"
#include "rovivod_ai/src/widgets/chat/agent_message_accent.h"
#include "rovivod_ai/src/widgets/chat/chat_icons.h"
#include "rovivod_ai/src/widgets/chat/chat_message_layout.h"
#include "rovivod_ai/src/widgets/chat/chat_widgets.h"
#include "rovivod_ai/src/widgets/chat/local_image_tile.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/src/widgets/tovik_icon.h"
#include "ui_kit/src/widgets/tovik_spinner.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai::chat {

namespace {

// Expects the extension without its dot, in either case: "JPG" matches, while ".jpg" does not and
// its attachment would become a file row.
bool isImageExtension(const QString& ext) {
    static const QStringList kinds{u"png"_s,  u"jpg"_s, u"jpeg"_s, u"gif"_s,
                                   u"webp"_s, u"bmp"_s, u"heic"_s, u"svg"_s};
    return kinds.contains(ext.toLower());
}

// The message's text in its bubble of the accent: plain, white, selectable by mouse without a
// caret. It wraps between words and, inside a word longer than the line (a link, a hash), anywhere;
// a label cannot, and breaks put into a label's text would go into what a person copies.
class BubbleText : public QTextEdit {
  public:
    static constexpr int kPadX = 16, kPadY = 12;
    BubbleText(const QString& text, const QFont& font, QColor accent, QWidget* parent) : QTextEdit(parent) {
        setObjectName(u"userTextBubble"_s);
        setFont(font);
        setReadOnly(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        setFocusPolicy(Qt::ClickFocus);
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The padding lies outside the viewport and the document margin is set to 0 below, so it
        // counts once. The size methods add the same 2 * kPadX and 2 * kPadY back to the measured
        // text; change one and the other must follow.
        setViewportMargins(kPadX, kPadY, kPadX, kPadY);
        // The colour is written as HexArgb so that an accent with transparency keeps it in the
        // style sheet.
        setStyleSheet(u"#userTextBubble { background: %1; color: white; border: none; border-radius: 20px; "
                      "border-top-right-radius: 5px; }"_s.arg(accent.name(QColor::HexArgb)));
        QTextOption wrap;
        wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        // Both documents get the same font, margin, wrap mode and text. If they differed, the
        // height measured in _measure would not match what the shown document needs, and with the
        // scroll bars off the rest of the text would be out of reach.
        for (QTextDocument* d : {document(), &_measure}) {
            d->setDefaultFont(font);
            d->setDocumentMargin(0);
            d->setDefaultTextOption(wrap);
            d->setPlainText(text);
        }
        // No text width has been set on _measure yet, so idealWidth is that of the longest
        // unwrapped line. An ideal width of 100.2 gives 101 + 32 = 133; rounding down could wrap
        // the last word.
        _natural = int(std::ceil(_measure.idealWidth())) + 2 * kPadX;
        // QTextEdit holds a wrap mode of its own besides the option of its document, so it is set
        // here as well.
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    // The width of the text unwrapped, its padding included.
    int naturalWidth() const { return _natural; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        // A negative text width would mean no wrapping at all, so widths up to the padding are
        // raised to 1. A width of 300 measures the text at 268.
        _measure.setTextWidth(std::max(1, width - 2 * kPadX));
        return int(std::ceil(_measure.size().height())) + 2 * kPadY;
    }
    QSize sizeHint() const override { return {naturalWidth(), heightForWidth(naturalWidth())}; }
    // The narrowest bubble is its padding and one pixel of text, 33 wide. The height is the one
    // for the current width, so a layout cannot squeeze the text vertically.
    QSize minimumSizeHint() const override { return {2 * kPadX + 1, heightForWidth(width())}; }

  protected:
    // The whole text always shows: the wheel scrolls the feed, not the bubble.
    void wheelEvent(QWheelEvent* e) override { e->ignore(); }

  private:
    mutable QTextDocument _measure;  // laid out at the widths asked for, apart from what shows
    int _natural = 0;
};

// The user's initials in a circle of the accent at 14 %.
class InitialsCircle : public QWidget {
  public:
    explicit InitialsCircle(QWidget* parent) : QWidget(parent) { setFixedSize(32, 32); }
    // Both the initials and the accent affect painting but not the size, so a repaint is enough
    // and no layout has to run.
    void set(const QString& initials, QColor accent) {
        _initials = initials;
        _accent = accent;
        setAccessibleName(initials);
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(paint::withAlpha(_accent, 0.14));
        p.drawEllipse(QRectF(rect()));
        p.setFont(chatTextStyle(this, 12, 700, _accent).font());
        p.setPen(_accent);
        p.drawText(rect(), Qt::AlignCenter, _initials);
    }

  private:
    QString _initials;
    QColor _accent;
};

QWidget* iconOnSurface(char32_t icon, const core::ColorScheme& scheme, QWidget* parent) {
    return new IconTile(QSize(1, 1), {.color = scheme.surfaceContainerHighest},
                        ui::TovikIcon::material(icon).withSize(28).withColor(scheme.onSurfaceVariant),
                        parent);
}

// What sits over an image tile: the "+N" veil and the upload badge.
class TileOverlay : public QWidget {
  public:
    TileOverlay(int remaining, AttachmentUploadStatus status, QColor primary, QWidget* parent)
        : QWidget(parent), _remaining(remaining), _status(status) {
        // The overlay covers the whole tile, so without this it would take the clicks meant for
        // the tile.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        if (status == AttachmentUploadStatus::uploading) {
            auto* ring = new ui::TovikSpinner(7.5, primary, this);
            ring->setFixedSize(15, 15);
            // The ring's box runs from 11 to 26 in both directions, inside the white disc that
            // paintEvent draws from 8 to 30. As a child widget the ring is painted after the disc
            // and stays on top.
            ring->move(8 + 3, 8 + 3);
        }
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A count of 0 leaves the picture unveiled, which is the case for the first tile and for a
        // second tile with no further images behind it.
        if (_remaining > 0) {
            p.fillRect(rect(), QColor(0, 0, 0, 140));
            p.setFont(chatTextStyle(this, 21, 600, Qt::white).font());
            p.setPen(Qt::white);
            p.drawText(rect(), Qt::AlignCenter, u"+"_s + QString::number(_remaining));
        }
        // The dark disc is drawn first and 1 px lower, so that a thin edge of it shows below the
        // white one as a shadow. A status other than uploading or uploaded draws no badge.
        if (_status == AttachmentUploadStatus::uploading) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 40));
            p.drawEllipse(QRectF(8, 9, 22, 22));
            p.setBrush(QColor(255, 255, 255, 217));
            p.drawEllipse(QRectF(8, 8, 22, 22));
        } else if (_status == AttachmentUploadStatus::uploaded) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgba(kChatGreen));
            p.drawEllipse(QRectF(8, 8, 20, 20));
            ui::TovikIcon::material(ChatIcons::check).paint(p, QRectF(8, 8, 20, 20), 12, Qt::white);
        }
    }

  private:
    int _remaining;
    AttachmentUploadStatus _status;
};

// Builds a tile of the given size with its overlay. The overlay is a child of the tile and goes
// with it.
QWidget* imageTile(const ComposerAttachment& a, QSize size, int remaining, const core::ColorScheme& scheme,
                   QWidget* parent) {
    const bool svg = a.extension.toLower() == u"svg"_s;
    auto* tile = new LocalImageTile({.path = a.path,
                                     .svg = svg,
                                     .size = size,
                                     .radius = 14,
                                     .border = paint::withAlpha(scheme.outlineVariant, 0.40)},
                                    iconOnSurface(ChatIcons::image, scheme, nullptr),
                                    iconOnSurface(ChatIcons::brokenImage, scheme, nullptr), parent);
    tile->setObjectName(u"userImageTile"_s);
    // A dynamic property makes the hidden count readable on the tile itself, without reaching into
    // the overlay's private field.
    tile->setProperty("remaining", remaining);
    auto* overlay = new TileOverlay(remaining, a.uploadStatus, scheme.primary, tile);
    // The overlay is in no layout, so its geometry is set once from the requested size. raise()
    // puts it above children the tile already has.
    overlay->setGeometry(QRect(QPoint(), size));
    overlay->raise();
    return tile;
}

// The gradient file badge with the kind's drawing.
class FileBadge : public QWidget {
  public:
    FileBadge(QString icon, QColor accent, QWidget* parent)
        : QWidget(parent), _icon(std::move(icon)), _accent(accent) {
        setFixedSize(38, 38);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintFileBadge(p, QRectF(rect()), 10, _accent, _icon);
    }

  private:
    QString _icon;
    QColor _accent;
};

// Builds one file row between 200 and 360 px wide. The name takes the stretch, which pushes the
// upload mark to the right edge; a status other than uploading or uploaded leaves the mark out.
QWidget* fileRow(const ComposerAttachment& a, QColor accent, const core::ColorScheme& scheme,
                 QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(u"userFileRow"_s);
    row->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the background and border on the row. Bare declarations would also
    // apply to the child widgets and draw a border round the name.
    row->setStyleSheet(u"#userFileRow { background: %1; border: 1.2px solid %2; border-radius: 12px; }"_s.arg(
        paint::withAlpha(accent, 0.14).name(QColor::HexArgb),
        paint::withAlpha(scheme.outlineVariant, 0.60).name(QColor::HexArgb)));
    row->setMaximumWidth(360);
    row->setMinimumWidth(std::min(360, 200));
    row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(14, 12, 14, 12);
    l->setSpacing(12);
    l->addWidget(new FileBadge(agentFileIconAsset(a.extension, a.name), accent, row));
    auto* name =
        chatText(truncateMiddleName(a.name, 26), chatTextStyle(row, 14, 600, scheme.onSurface), 1, row);
    name->setObjectName(u"userFileName"_s);
    l->addWidget(name, 1);
    if (a.uploadStatus == AttachmentUploadStatus::uploading) {
        auto* ring = new ui::TovikSpinner(7, scheme.primary, row);
        ring->setFixedSize(16, 16);
        l->addWidget(ring);
    } else if (a.uploadStatus == AttachmentUploadStatus::uploaded) {
        l->addWidget(new IconTile(QSize(16, 16), {},
                                  ui::TovikIcon::material(ChatIcons::checkCircle)
                                      .withSize(16)
                                      .withColor(QColor::fromRgba(kChatGreen)),
                                  row));
    }
    return row;
}

}  // namespace

// The test for "?" treats that placeholder like an empty string: "" and "?" both give "G", while
// "AB" comes back as it is.
QString userBubbleInitials(const QString& initials) {
    return initials.isEmpty() || initials == u"?"_s ? u"G"_s : initials;
}

// Returns a reference to one function shared by the bubbles of the process, so assigning to it
// replaces the source for them all. Bubbles already showing take up the new source at their next
// setMessage call or user event.
std::function<QString()>& UserMessageBubble::initialsSource() {
    static std::function<QString()> source = [] { return core::UserProvider::initials(); };
    return source;
}

// _column must be declared before _columnLayout in the class, since members are initialised in the
// order of declaration and the layout is built on the column.
UserMessageBubble::UserMessageBubble(QWidget* parent)
    : QWidget(parent),
      _column(new QWidget(this)),
      _columnLayout(new QVBoxLayout(_column)),
      _avatar(new InitialsCircle(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // The leading stretch takes the spare width and so keeps the column and the avatar at the
    // right edge.
    row->addStretch(1);
    row->addWidget(_column, 0, Qt::AlignTop);
    auto* avatarColumn = new QVBoxLayout;
    avatarColumn->setContentsMargins(0, 2, 0, 0);
    avatarColumn->addWidget(_avatar);
    avatarColumn->addStretch(1);
    row->addLayout(avatarColumn);
    _columnLayout->setContentsMargins(0, 0, 0, 0);
    _columnLayout->setSpacing(0);
    QPointer<UserMessageBubble> self(this);
    // The event's own value is not used: the initials are read again through initialsSource, so a
    // replaced source wins here too. The avatar alone changes, and the column is not rebuilt. The
    // cast holds because the constructor puts nothing but an InitialsCircle in _avatar.
    _userSub = core::UserProvider::userStream().listen([self](const auto&) {
        if (!self) return;
        self->_initials = userBubbleInitials(initialsSource()());
        static_cast<InitialsCircle*>(self->_avatar)->set(self->_initials, self->_accent);
    });
}

UserMessageBubble::~UserMessageBubble() {
    _userSub.cancel();
}

// Asks the layout directly, so the answer covers the column, the avatar and the margins together.
int UserMessageBubble::heightForWidth(int width) const {
    return layout()->totalHeightForWidth(width);
}

void UserMessageBubble::setMessage(const ChatMessage& message, QColor accent) {
    // An unchanged message skips the rebuild. The count check lets the first call through even
    // when the message equals the default one. A message with no attachments, text or time leaves
    // the column empty, so it is rebuilt on each call.
    if (message == _message && accent == _accent && _columnLayout->count() > 0) return;
    _message = message;
    _accent = accent;
    _initials = userBubbleInitials(initialsSource()());
    static_cast<InitialsCircle*>(_avatar)->set(_initials, _accent);
    rebuild();
}

void UserMessageBubble::rebuild() {
    // takeAt hands the item to the caller, so it is deleted here, while its widget belongs to
    // _column and must be removed separately. The inner loop goes one level down, which is as deep
    // as the gallery and the text line nest. deleteLater keeps the old widgets as children of
    // _column until control returns to the event loop, so applyWidth may still find the old bubble
    // beside the new one.
    while (QLayoutItem* item = _columnLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        if (QLayout* l = item->layout()) {
            while (QLayoutItem* inner = l->takeAt(0)) {
                if (QWidget* w = inner->widget()) w->deleteLater();
                delete inner;
            }
        }
        delete item;
    }
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    QList<ComposerAttachment> images, files;
    // Splits the attachments while keeping their order: a.png, b.pdf, c.JPG gives the images a.png
    // and c.JPG and the file b.pdf.
    for (const ComposerAttachment& a : _message.attachments)
        (isImageExtension(a.extension) ? images : files) << a;
    // Trimming only decides whether there is a bubble. The bubble and the copy action use the text
    // as it was sent, outer spaces included.
    const bool hasText = !text::trim(_message.text).isEmpty();

    if (!images.isEmpty()) {
        auto* gallery = new QHBoxLayout;
        gallery->setSpacing(8);
        gallery->addStretch(1);
        if (images.size() == 1) {
            gallery->addWidget(imageTile(images[0], QSize(260, 155), 0, scheme, _column));
        } else {
            gallery->addWidget(imageTile(images[0], QSize(220, 145), 0, scheme, _column));
            // At most two tiles are shown, and the second carries the count of the rest: five
            // images give 5 - 2 = 3, shown as "+3", and two give 0, which draws no veil.
            gallery->addWidget(
                imageTile(images[1], QSize(220, 145), int(images.size()) - 2, scheme, _column));
        }
        _columnLayout->addLayout(gallery);
        _columnLayout->addSpacing(8);
    }
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (i > 0) _columnLayout->addSpacing(6);
        _columnLayout->addWidget(fileRow(files[i], _accent, scheme, _column), 0, Qt::AlignRight);
    }
    // The gallery has already added its own 8 px below, so this gap depends on files alone;
    // testing for images too would double it.
    if (!files.isEmpty() && hasText) _columnLayout->addSpacing(8);
    if (hasText) {
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        line->addStretch(1);
        auto* actions = messageActionsButton(_column);
        // menu.exec runs its own event loop until the menu closes, and the bubble may go in that
        // time, hence the QPointer in the copy action. The text is read when the item is chosen,
        // and is the whole message whatever part is selected.
        connect(actions, &QToolButton::clicked, this, [this, actions] {
            QMenu menu(this);
            menu.setMinimumWidth(168);
            QPointer<UserMessageBubble> self(this);
            menu.addAction(u"Copy message"_s, this, [self] {
                if (!self) return;
                QApplication::clipboard()->setText(self->_message.text);
                if (self)
                    ui::TovikSnackBar::showSuccess(self, u"Text copied to clipboard"_s,
                                                   std::chrono::milliseconds(2000));
            });
            menu.exec(actions->mapToGlobal(QPoint(0, actions->height() + 6)));
        });
        line->addWidget(actions, 0, Qt::AlignTop);
        line->addWidget(
            new BubbleText(_message.text, chatTextStyle(this, 14, 400, Qt::white).font(), _accent, _column), 0);
        _columnLayout->addLayout(line);
    }
    // A missing time and an empty one are treated alike: no label and no gap.
    if (const QString time = _message.time.value_or(QString()); !time.isEmpty()) {
        _columnLayout->addSpacing(6);
        auto* t =
            chatText(time, chatTextStyle(this, 11, 400, paint::withAlpha(scheme.onSurfaceVariant, 0.65)), 1,
                     _column, Qt::AlignRight);
        t->setObjectName(u"userTime"_s);
        t->setContentsMargins(0, 0, 2, 0);
        _columnLayout->addWidget(t, 0, Qt::AlignRight);
    }
    // A new bubble has no width limit yet, and a changed message need not bring a resize event, so
    // the widths are set here as well.
    applyWidth();
}

void UserMessageBubble::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    applyWidth();
}

void UserMessageBubble::applyWidth() {
    // The column is at most the message width of the row less the avatar and its gap.
    const int limit = int(ChatMessageLayout::messageWidth(width()));
    _column->setMaximumWidth(std::max(0, limit));
    // The bubble takes the width its text has unwrapped (its padding included), up to the limit.
    for (auto* edit : _column->findChildren<QTextEdit*>(u"userTextBubble"_s)) {
        auto* text = static_cast<BubbleText*>(edit);
        // With a limit of 500, a natural width of 133 stays 133 and one of 900 becomes 470. A
        // limit under 30 would give a negative width, which is raised to 0.
        text->setFixedWidth(std::max(0, std::min(text->naturalWidth(), limit - 30)));
    }
}

}  // namespace tovik::rovivod_ai::chat
