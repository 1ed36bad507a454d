/*
 * Shows one creation large, with a strip of thumbnails to switch between them and actions to
 * download, copy, share or delete. setCurrent is the way in for a new choice: it stores the index,
 * then showCurrent updates title, selection and picture, and scrollToCurrent moves the strip.
 * Loading, the menu, sharing and deleting are coroutines that can outlast the view, so each takes
 * a lifetime token and tests it after waiting, before touching a member. With no creations only
 * the header and a message are built.
 */
#include "features/library/presentation/widgets/detail/library_detail_view.h"

#include "core/services/share_link_service.h"
#include "core/theme/theme_scope.h"
#include "features/library/presentation/widgets/common/eased_progress.h"
#include "features/library/presentation/widgets/common/library_metrics.h"
#include "features/library/presentation/widgets/common/library_pieces.h"
#include "features/library/presentation/widgets/common/selection_looks.h"
#include "features/library/presentation/widgets/detail/elided_label.h"
#include "features/library/presentation/widgets/detail/library_detail_thumb.h"
#include "features/library/presentation/widgets/detail/library_sheet_row.h"
#include "platform/locator/service_locator.h"
#include "ui_kit/components/buttons/tovik_toolbar_button.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/components/images/tovik_zoom_view.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/public/tovik_round_buttons.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_icon.h"
#include "ui_kit/src/widgets/tovik_spinner.h"

#include <QClipboard>
#include <QDateTime>
#include <QDebug>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace tovik::library {
namespace {

constexpr char32_t kClose = 0xe5cd, kDownload = 0xf090, kMoreHoriz = 0xe5d3, kCopy = 0xe14d, kShare = 0xe80d,
                   kDelete = 0xe872;

// A header button: a 36 px disc in onSurface (90 % while hovered, 80 % pressed) with its icon in
// the surface colour; the label is its tooltip.
ui::TovikRoundIconButton* headerButton(char32_t glyph, const QString& label, std::function<void()> onTap,
                                       QWidget* parent) {
    ui::TovikRoundIconButton::Look look;
    look.disc = ui::TovikRoundIconButton::Disc::faded;
    look.box = QSize(36, 36);
    look.iconSize = 20;
    look.iconBox = QRectF(8, 8, 20, 20);
    // Asks for the scheme whenever the button calls it, rather than storing a colour that would
    // stay behind after a theme switch.
    look.iconColor = [](const QAbstractButton* b) { return ui::schemeOf(b).surface; };
    look.hoverInk = 0.1;
    look.pressInk = 0.2;
    look.focusRing = false;
    return new ui::TovikRoundIconButton(ui::TovikIcon::material(glyph), look, std::move(onTap), label,
                                        parent);
}

}  // namespace

LibraryDetailView::LibraryDetailView(QList<LibraryCreationEntity> creations, int initialIndex,
                                     DeleteAction onDelete, DownloadAction onDownload, QWidget* parent)
    : QWidget(parent),
      _creations(std::move(creations)),
      _onDelete(std::move(onDelete)),
      _onDownload(std::move(onDownload)) {
    setObjectName(QStringLiteral("library-detail"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Pulls a stray index into the list: 7 of 5 creations becomes 4. The empty list is handled
    // apart because std::clamp needs an upper bound not below the lower one, and here that bound
    // would be -1.
    _currentIndex = _creations.isEmpty() ? 0 : std::clamp(initialIndex, 0, int(_creations.size()) - 1);
    const auto& scheme = ui::schemeOf(this);
    auto* col = ui::vbox(this, 12, QMargins(16, 36, 16, 0));
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    auto* close = new ui::TovikToolbarButton(
        ui::TovikIcon::material(kClose).withSize(22),
        [this] {
            // When there is no route to pop, the view removes itself. deleteLater is needed
            // because this runs inside the click of a button that is the view's own child.
            if (!ui::popRoute(this)) deleteLater();
        },
        QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("library-detail-close"));
    header->addWidget(close);
    _title = new ElidedLabel(this);
    {
        QFont f = _title->font();
        f.setPixelSize(20);
        f.setWeight(QFont::Bold);
        _title->setFont(f);
        // Prompts are free text; as plain text, any markup in them is shown as typed.
        _title->setTextFormat(Qt::PlainText);
        // The horizontal size hint is ignored, so a long prompt is elided instead of widening the
        // view.
        _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    _title->setObjectName(QStringLiteral("library-detail-title"));
    header->addWidget(_title, 1);
    if (_creations.isEmpty()) {
        _title->setText(QStringLiteral("Library"));
        col->addLayout(header);
        _none = label(QStringLiteral("No images available"), 15, 500, scheme.onSurfaceVariant, this);
        _none->setAlignment(Qt::AlignCenter);
        col->addWidget(_none, 1);
        restyle();
        // Zoom view, strip, thumb looks and overlay are not created on this path, which is why
        // later methods test those pointers. showCurrent does not test _zoom, but setCurrent
        // refuses every index of an empty list and so never calls it.
        return;
    }
    auto* down = headerButton(
        kDownload, QStringLiteral("Download"), [this] { download(); }, this);
    down->setObjectName(QStringLiteral("library-detail-download"));
    header->addWidget(down);
    auto* more = headerButton(
        kMoreHoriz, QStringLiteral("More options"), [this] { (void)showMoreMenu(); }, this);
    more->setObjectName(QStringLiteral("library-detail-more"));
    header->addWidget(more);
    col->addLayout(header);

    ui::TovikZoomView::Options zo;
    zo.minScale = 0.8;
    zo.maxScale = 4;
    zo.errorBuilder = [](QWidget* p, const QString&) { return brokenPicture(p, std::nullopt); };
    _zoom = new ui::TovikZoomView(zo, this);
    _zoom->setObjectName(QStringLiteral("library-detail-zoom"));
    col->addWidget(_zoom, 1);

    _strip = new QScrollArea(this);
    _strip->setObjectName(QStringLiteral("library-detail-strip"));
    _strip->setFrameShape(QFrame::NoFrame);
    _strip->setFixedHeight(92);
    _strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* host = new QWidget;
    _stripHost = host;
    // Both fill themselves from their palette's Window colour, which restyle sets.
    for (QWidget* band : {static_cast<QWidget*>(_strip->viewport()), host}) band->setAutoFillBackground(true);
    auto* row = ui::hbox(host, 8, QMargins(12, 12, 12, 12));
    _thumbLooks = new SelectionLooks(this, 200);
    // Looks are keyed by position in the list, not by creation id, so two entries with the same id
    // would still be marked separately.
    _thumbLooks->select(QString::number(_currentIndex), false);
    _stripScroll = new QVariantAnimation(this);
    _stripScroll->setDuration(250);
    _stripScroll->setEasingCurve(easeOutCurve());
    connect(_stripScroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { _strip->horizontalScrollBar()->setValue(v.toInt()); });
    for (int i = 0; i < _creations.size(); ++i) {
        auto* t = new LibraryDetailThumb(
            _creations[i], _thumbLooks, QString::number(i),
            [this, i] {
                // A tap on the current thumb does nothing, which avoids loading its picture again.
                if (i != _currentIndex) setCurrent(i);
            },
            host);
        _thumbs.append(t);
        row->addWidget(t);
    }
    row->addStretch();
    // 12 px of margin at each end and 64 + 8 px per thumb: ten creations give 24 + 720 = 744. The
    // 8 px after the last thumb falls to the stretch.
    host->setFixedWidth(24 + int(_creations.size()) * 72);
    // Hands the parentless host to the scroll area, which owns it from here. It comes after the
    // layout is filled, because the scroll area takes the host's size from it.
    _strip->setWidget(host);
    col->addWidget(_strip);
    // The overlay belongs to no layout, as it has to cover everything else; setSharing and
    // resizeEvent give it its geometry.
    _sharingOverlay = new QWidget(this);
    _sharingOverlay->setObjectName(QStringLiteral("library-sharing"));
    // The id selector keeps the dim background from being inherited by the card and its contents.
    _sharingOverlay->setStyleSheet(QStringLiteral("#library-sharing{background:rgba(0,0,0,102);}"));
    auto* overlayCol = new QVBoxLayout(_sharingOverlay);
    overlayCol->setAlignment(Qt::AlignCenter);
    auto* cardBox = new QWidget(_sharingOverlay);
    cardBox->setObjectName(QStringLiteral("library-sharing-card"));
    _sharingCard = cardBox;
    auto* cardCol = new QVBoxLayout(cardBox);
    cardCol->setContentsMargins(28, 22, 28, 22);
    cardCol->addWidget(new ui::TovikSpinner(14), 0, Qt::AlignHCenter);
    _sharingText = label(QStringLiteral("Preparing image to share..."), 14, 500, scheme.onSurface, cardBox);
    cardCol->addWidget(_sharingText);
    overlayCol->addWidget(cardBox);
    _sharingOverlay->hide();
    restyle();
    showCurrent();
    // Put off to the event loop, because the strip is not laid out yet and its scroll bar has no
    // proper range. With the view as context, the call is dropped if the view goes first.
    QTimer::singleShot(0, this, [this] { scrollToCurrent(); });
}

LibraryDetailView::~LibraryDetailView() {
    // Ended before members and children are destroyed, so a coroutine that resumes later finds its
    // token false and leaves the view alone.
    _lifetime.end();
}

LibraryDetailView* LibraryDetailView::open(QWidget* context, QList<LibraryCreationEntity> creations,
                                           int initialIndex, DeleteAction onDelete,
                                           DownloadAction onDownload) {
    auto* view =
        new LibraryDetailView(std::move(creations), initialIndex, std::move(onDelete), std::move(onDownload));
    // If the route cannot be pushed, the view is deleted here and the caller gets null, so the
    // result must be tested before use.
    if (!ui::ModalRoute::push(context, view, ui::ModalRoute::Options::fullWindow())) {
        delete view;
        return nullptr;
    }
    return view;
}

void LibraryDetailView::setCurrent(int index) {
    if (index < 0 || index >= _creations.size()) return;
    _currentIndex = index;
    showCurrent();
    scrollToCurrent();
}

void LibraryDetailView::showCurrent() {
    const LibraryCreationEntity& c = _creations[_currentIndex];
    _title->setText(c.requestPrompt && !c.requestPrompt->isEmpty() ? *c.requestPrompt
                                                                   : QStringLiteral("Untitled Creation"));
    // False while the constructor runs, as the view is not on screen yet, and true for choices
    // made while it is shown.
    if (_thumbLooks) _thumbLooks->select(QString::number(_currentIndex), isVisible());
    const QString url = c.imageUrl.value_or(QString());
    if (url.isEmpty()) {
        _zoom->setError(QStringLiteral("No picture"));
        return;
    }
    // The lambda captures nothing and takes all it needs as parameters. Those are copied into the
    // coroutine's frame, whereas captures would die with the lambda when showCurrent returns,
    // while the load is still waiting.
    auto run = [](LibraryDetailView* self, LifetimeGuard::Token alive, QUrl url,
                  int index) -> QCoro::Task<void> {
        QImage loaded;
        try {
            QCoro::Task<QImage> loading = ui::NetworkImageProvider::instance().load(url, 2400);
            loaded = co_await loading;
        } catch (...) {
        }
        // The token comes first, since self may dangle. The index then drops late results: after
        // taps on 3 and 5, the picture of 3 arrives while the current index is 5 and is ignored.
        if (!alive || self->_currentIndex != index) co_return;
        if (loaded.isNull())
            self->_zoom->setError(QStringLiteral("Failed to load image"));
        else
            self->_zoom->setImage(loaded);
    };
    // The task is not kept; the coroutine carries on by itself after this returns.
    run(this, _lifetime.token(), QUrl(url), _currentIndex);
}

void LibraryDetailView::scrollToCurrent() {
    if (!_strip) return;
    QScrollBar* bar = _strip->horizontalScrollBar();
    const int target = stripOffsetFor(_currentIndex, bar->maximum());
    // Stopped before either early return, or a running glide would go on moving the bar towards
    // its old target.
    _stripScroll->stop();
    if (bar->value() == target) return;
    if (!ui::animates(this)) {
        bar->setValue(target);
        return;
    }
    // Starts from where the bar is now, so a choice made in mid-glide continues without a jump.
    _stripScroll->setStartValue(bar->value());
    _stripScroll->setEndValue(target);
    _stripScroll->start();
}

bool LibraryDetailView::isStripScrolling() const {
    return _stripScroll && _stripScroll->state() == QAbstractAnimation::Running;
}

double LibraryDetailView::thumbLook(int index) const {
    return _thumbLooks ? _thumbLooks->value(QString::number(index)) : 0;
}

void LibraryDetailView::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // A glide cut short by hiding is finished at once, so the strip already stands at the current
    // thumb when the view is shown again.
    if (isStripScrolling()) {
        _stripScroll->stop();
        _strip->horizontalScrollBar()->setValue(_stripScroll->endValue().toInt());
    }
}

QStringList LibraryDetailView::moreOptions() const {
    // value() yields a default creation when the index is out of range, where operator[] would not
    // be allowed.
    const LibraryCreationEntity c = _creations.value(_currentIndex);
    QStringList rows;
    if (c.requestPrompt && !c.requestPrompt->isEmpty()) rows << QStringLiteral("Copy Prompt");
    if (c.imageUrl && !c.imageUrl->isEmpty()) rows << QStringLiteral("Share Image");
    rows << QStringLiteral("Delete Image");
    return rows;
}

// The row labels from moreOptions serve as the sheet's result too: the tapped row pops the route
// with its label, and the label picks the action. A changed label must therefore change in
// moreOptions, in the glyph choice and in the comparisons at the end.
QCoro::Task<void> LibraryDetailView::showMoreMenu() {
    if (_creations.isEmpty()) co_return;
    const auto alive = _lifetime.token();
    const QStringList rows = moreOptions();
    const bool wide = width() >= 600;
    QCoro::Task<std::optional<std::any>> showing =
        ui::TovikBottomSheet::show(this, [rows, wide](QWidget* sheet) -> QWidget* {
            // Guards the row callbacks: a tap that arrives after the sheet is gone does nothing.
            QPointer<QWidget> ctx(sheet);
            auto* body = new QWidget(sheet);
            body->setObjectName(QStringLiteral("library-more-sheet"));
            auto* outer = new QHBoxLayout(body);
            outer->setContentsMargins(0, 4, 0, 16);
            auto* col = new QVBoxLayout;
            col->setSpacing(0);
            for (const QString& row : rows) {
                const char32_t glyph = row == QLatin1String("Copy Prompt")   ? kCopy
                                       : row == QLatin1String("Share Image") ? kShare
                                                                             : kDelete;
                col->addWidget(new LibrarySheetRow(
                    glyph, row, glyph == kDelete,
                    [ctx, row] {
                        // Stored as a QString, the exact type the any_cast below asks for; with
                        // another type the cast gives null and no action runs.
                        if (ctx) ui::popRoute(ctx, std::optional<std::any>(std::in_place, row));
                    },
                    body));
            }
            auto* rowsBox = new QWidget(body);
            rowsBox->setLayout(col);
            // With the minimum set below, the rows are exactly 420 px wide when the view has 600
            // px or more; narrower views set neither bound.
            if (wide) rowsBox->setMaximumWidth(420);
            outer->addWidget(rowsBox, 1, Qt::AlignHCenter);
            if (wide) rowsBox->setMinimumWidth(420);
            return body;
        });
    const std::optional<std::any> picked = co_await showing;
    // Ends here if the view is gone or the sheet closed without a choice.
    if (!alive || !picked || !picked->has_value()) co_return;
    const QString* row = std::any_cast<QString>(&*picked);
    if (!row) co_return;
    if (*row == QLatin1String("Copy Prompt")) copyPrompt();
    // Sharing and deleting run on as coroutines of their own; the menu does not wait for them.
    if (*row == QLatin1String("Share Image")) (void)shareImage();
    if (*row == QLatin1String("Delete Image")) (void)confirmDelete();
}

void LibraryDetailView::download() {
    const QString url = _creations.value(_currentIndex).imageUrl.value_or(QString());
    // Does nothing for a creation without a picture or when no download action was given.
    if (!url.isEmpty() && _onDownload) _onDownload(url);
}

void LibraryDetailView::copyPrompt() {
    const auto prompt = _creations.value(_currentIndex).requestPrompt;
    if (!prompt || prompt->isEmpty()) return;
    if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(*prompt);
    ui::TovikSnackBar::showSuccess(this, QStringLiteral("Prompt copied to clipboard."));
}

void LibraryDetailView::setSharing(bool sharing) {
    // The flag is recorded even when there is no overlay to show.
    _isSharing = sharing;
    if (!_sharingOverlay) return;
    _sharingOverlay->setGeometry(rect());
    _sharingOverlay->setVisible(sharing);
    _sharingOverlay->raise();
}

QCoro::Task<void> LibraryDetailView::shareImage() {
    const LibraryCreationEntity c = _creations.value(_currentIndex);
    const QString url = c.imageUrl.value_or(QString());
    // While the flag is set, a second request is turned away.
    if (url.isEmpty() || _isSharing) co_return;
    const auto alive = _lifetime.token();
    setSharing(true);
    const QString name = shareFileNameFor(c.creationId, core::ShareLinkService::extractExtension(url),
                                          QDateTime::currentMSecsSinceEpoch());
    // A 200 x 200 square around the view's centre in global coordinates: a centre at (400, 300)
    // gives a top left corner of (300, 200).
    const QRect origin(mapToGlobal(rect().center()) - QPoint(100, 100), QSize(200, 200));
    bool failed = false;
    try {
        // Thrown inside the try, so a missing service is reported to the user like a failed share.
        if (!locator().isRegistered<core::ShareLinkService>()) throw std::runtime_error("no share service");
        auto service = locator().get<core::ShareLinkService>();
        QPointer<LibraryDetailView> self = this;
        // Lets the service take the overlay down before the share has ended. It holds the view by
        // QPointer, as the view may have been closed by then.
        std::function<QCoro::Task<void>()> before = [self]() -> QCoro::Task<void> {
            if (self) self->setSharing(false);
            co_return;
        };
        QCoro::Task<QString> sharing =
            service->shareImageFromUrl(name, before, origin, c.requestPrompt.value_or(QString()), url);
        co_await sharing;
    } catch (const std::exception& e) {
        qDebug().noquote() << "[LibraryDetailView] Failed to share image:" << e.what();
        // Only noted here. The message needs the view, so it waits until the token has been
        // tested.
        failed = true;
    }
    if (!alive) co_return;
    // The overlay is still up if the share ended without calling `before`, for instance when no
    // service was registered.
    if (_isSharing) setSharing(false);
    if (failed) ui::TovikSnackBar::showError(this, QStringLiteral("Failed to share image."));
}

QCoro::Task<void> LibraryDetailView::confirmDelete() {
    // Taken before the question is asked, so the answer applies to the picture that was current
    // then, whatever is selected meanwhile.
    const QString id = _creations.value(_currentIndex).creationId;
    const auto alive = _lifetime.token();
    ui::TovikAppDialog::Confirmation c;
    c.isDestructive = true;
    QCoro::Task<std::optional<bool>> asking = ui::TovikAppDialog::showConfirmation(
        this, QStringLiteral("Delete Image"),
        QStringLiteral("Are you sure you want to delete this image from your library?"),
        QStringLiteral("Delete"), c);
    const std::optional<bool> answer = co_await asking;
    // An optional compared with true: both a dismissed dialog, which has no value, and a plain no
    // stop here.
    if (answer != true || !alive) co_return;
    if (_onDelete) {
        QCoro::Task<void> deleting = _onDelete(id);
        co_await deleting;
    }
    // Tested again, because the view can be closed while the delete action is awaited.
    if (!alive) co_return;
    // The view closes after a delete rather than taking the entry out of its own list and strip.
    if (!ui::popRoute(this)) deleteLater();
}

// Writes the scheme's colours into the widgets that store them in a palette or style sheet. It
// runs at the end of both constructor paths and on each theme change. Null widgets are skipped,
// since the message and the strip never exist together.
void LibraryDetailView::restyle() {
    const auto& scheme = ui::schemeOf(this);
    const auto ink = [](QWidget* w, QPalette::ColorRole role, const QColor& color) {
        if (!w) return;
        QPalette p = w->palette();
        p.setColor(role, color);
        w->setPalette(p);
    };
    ink(_title, QPalette::WindowText, scheme.onSurface);
    ink(_none, QPalette::WindowText, scheme.onSurfaceVariant);
    ink(_sharingText, QPalette::WindowText, scheme.onSurface);
    if (_strip) ink(_strip->viewport(), QPalette::Window, scheme.surfaceContainerLow);
    ink(_stripHost, QPalette::Window, scheme.surfaceContainerLow);
    if (_sharingCard)
        _sharingCard->setStyleSheet(QStringLiteral("#library-sharing-card{background:%1;border-radius:16px;}")
                                        .arg(scheme.surface.name()));
}

bool LibraryDetailView::event(QEvent* e) {
    // Opened over the library, it stays through a theme switch: the title and the strip took the
    // colours of the theme it opened in.
    if (e->type() == core::ThemeScope::themeChangedEvent()) restyle();
    // The theme event is passed on as well, so the base class still sees each event.
    return QWidget::event(e);
}

void LibraryDetailView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Covers the whole widget with an opaque-style fill from the current scheme, read at each
    // paint, so restyle has nothing to do for it.
    p.fillRect(rect(), ui::schemeOf(this).surface);
}

void LibraryDetailView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The side margins double from 600 px of width: 599 gives 16, 600 gives 32. The 36 px at the
    // top matches the constructor's.
    const int side = width() >= 600 ? 32 : 16;
    layout()->setContentsMargins(side, 36, side, 0);
    if (_sharingOverlay) _sharingOverlay->setGeometry(rect());
}

}  // namespace tovik::library
