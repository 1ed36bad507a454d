/*
 * Shows the files of one reply as rows and runs their downloads. A tap on a row's pill calls
 * downloadArtifact on the list's state holder, which fetches the bytes, hands them to the save
 * step and emits a new state at each stage; the list listens and passes two flags to each pill.
 * Addresses, trimmed of surrounding space, are the keys of that state, so marking and lookup must
 * trim alike. Rows are disposable: a rebuild makes new ones, and the marks come back from the
 * state holder.
 */
#include "rovivod_ai/src/widgets/chat/artifacts_list.h"

#include "core/network/download_client.h"
#include "core/services/file_download_service.h"
#include "core/theme/theme_scope.h"
#include "platform/locator/service_locator.h"
#include "platform/paint/color_alpha.h"
#include "platform/text/trim.h"
#include "rovivod_ai/src/presentation/content/chat_links.h"
#include "rovivod_ai/src/widgets/chat/agent_message_accent.h"
#include "rovivod_ai/src/widgets/chat/chat_icons.h"
#include "rovivod_ai/src/widgets/chat/chat_widgets.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_spinner.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai::chat {

namespace {

QCoro::Task<QByteArray> plainFetch(QString address) {
    const QUrl url(address);
    if (!url.isValid() || (url.scheme() != u"http"_s && url.scheme() != u"https"_s)) co_return QByteArray();
    ServiceLocator& l = locator();
    if (!l.isRegistered<core::IDownloadClient>()) throw std::runtime_error("no download client");
    // A plain GET of the artifact's own address: no login, no application headers.
    // Reading stops as soon as the body passes the cap.
    const core::ApiDownload d =
        co_await l.get<core::IDownloadClient>()->getRawUpTo(url.toString(), false, kChatDownloadMaxBytes);
    // A success code without a body counts as a failure as well: a 204 answer throws "HTTP 204".
    if (d.statusCode < 200 || d.statusCode > 299 || d.bytes.isEmpty())
        throw std::runtime_error("HTTP " + std::to_string(d.statusCode));
    co_return d.bytes;
}

QCoro::Task<std::optional<QString>> serviceSave(QByteArray bytes, QString extension, QString baseName) {
    ServiceLocator& l = locator();
    if (!l.isRegistered<core::FileDownloadService>())
        throw std::runtime_error("FileDownloadService is not registered.");
    // The task is awaited right here, so extension and baseName stay alive in this coroutine's
    // frame until the saving ends.
    auto saving = l.get<core::FileDownloadService>()->saveBytes(std::move(bytes), extension, baseName);
    co_return co_await saving;
}

// The kind badge: the image itself for an image on a web address, else the file icon on the
// accent's diagonal gradient.
class ArtifactBadge : public QWidget {
  public:
    // The icon is worked out for images too, since it stands in when the picture cannot be loaded.
    ArtifactBadge(const AgentArtifact& a, QColor accent, QWidget* parent)
        : QWidget(parent), _accent(accent), _icon(agentFileIconAsset(a.extension(), a.name)) {
        setFixedSize(38, 38);
        setObjectName(u"artifactBadge"_s);
        // An image at some other kind of address, such as a data: one, keeps the painted file
        // icon.
        if (a.isImage() && text::trim(a.url).startsWith(u"http"_s)) {
            _tinted = true;
            ui::TovikNetworkImage::Options o;
            o.src = text::trim(a.url);
            o.width = 38;
            o.height = 38;
            o.fit = ui::BoxFit::cover;
            o.radius = 10;
            o.useShimmer = false;
            // The builder may run long after this constructor, so it captures copies of the icon
            // and the accent and does not reach back into the badge.
            const QString icon = _icon;
            o.errorBuilder = [icon, accent](QWidget* ctx, const QString&, const QString&) {
                auto* t = new IconTile(QSize(38, 38), {},
                                       ui::TovikIcon::svg(icon).withSize(22).withColor(accent), ctx);
                t->setObjectName(u"artifactBadgeFallback"_s);
                return t;
            };
            // The picture is a child filling the whole badge. rect() is already 38 by 38 here
            // because setFixedSize above resizes at once.
            auto* image = new ui::TovikNetworkImage(o, this);
            image->setGeometry(rect());
        }
    }
    const QString& iconAsset() const { return _icon; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // With a picture on top, only a pale accent ground is painted; it shows wherever the child
        // does not cover it.
        if (_tinted) {
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()), 10, 10);
            p.fillPath(path, paint::withAlpha(_accent, 0.14));
            return;
        }
        paintFileBadge(p, QRectF(rect()), 10, _accent, _icon);
    }

  private:
    QColor _accent;
    QString _icon;
    bool _tinted = false;
};

}  // namespace

// The first kind that matches wins, so the order of the tests matters if an artifact answers to
// two. With extension "csv" an Excel artifact reads "CSV Spreadsheet", with "xlsx" "Excel
// Spreadsheet"; an unknown "xyz" reads "XYZ File", and no extension at all just "File".
QString artifactSubtitle(const AgentArtifact& a) {
    const QString ext = a.extension();
    QString text;
    if (a.isPdf())
        text = u"PDF Document"_s;
    else if (a.isPpt())
        text = u"PowerPoint Presentation"_s;
    else if (a.isExcel())
        text = ext == u"csv"_s ? u"CSV Spreadsheet"_s : u"Excel Spreadsheet"_s;
    else if (a.isDoc())
        text = u"Document"_s;
    else if (a.isImage())
        text = ext.toUpper() + u" Image"_s;
    else if (a.isAudio())
        text = u"Audio File"_s;
    else if (a.isVideo())
        text = u"Video File"_s;
    else if (a.isArchive())
        text = u"Archive"_s;
    else if (a.isCode())
        text = u"Source File"_s;
    else
        text = ext.isEmpty() ? u"File"_s : ext.toUpper() + u" File"_s;
    if (a.isSignedUrl()) text += u" • 1-hour link"_s;
    return text;
}

// --- state holder

ArtifactDownloadCubit::Fetch& ArtifactDownloadCubit::defaultFetch() {
    // Handing out a reference to the static lets a caller assign another function. State holders
    // built afterwards take it; those already built keep the copy they made.
    static Fetch f = plainFetch;
    return f;
}

ArtifactDownloadCubit::Save& ArtifactDownloadCubit::defaultSave() {
    static Save s = serviceSave;
    return s;
}

ArtifactDownloadCubit::ArtifactDownloadCubit(Fetch fetch, Save save)
    : Cubit(ArtifactDownloadState{}),
      _fetch(fetch ? std::move(fetch) : defaultFetch()),
      _save(save ? std::move(save) : defaultSave()) {}

// Both parameters are by value, as the coroutine outlives the tap that started it. The object must
// be owned by a shared_ptr, or shared_from_this throws. A second call for an address still in
// progress returns at once, also from another row with the same address; one already saved may be
// fetched again.
QCoro::Task<void> ArtifactDownloadCubit::downloadArtifact(QPointer<QWidget> context, AgentArtifact artifact) {
    const QString key = text::trim(artifact.url);
    if (key.isEmpty() || state().isDownloading(key)) co_return;
    // Kept alive until the download ends, whatever happens to the list meanwhile.
    const auto self = shared_from_this();
    ArtifactDownloadState busy = state();
    busy.downloadingUrls.insert(key);
    // Emitted before the first wait, so the pill turns into a spinner before the request goes out.
    emitState(busy);
    bool failed = false;
    try {
        const QByteArray bytes = co_await _fetch(key);
        // This is where the empty result for a non-web address becomes a reported failure.
        if (bytes.isEmpty()) throw std::runtime_error("Artifact response was empty.");
        const QString extension = artifact.extension().isEmpty() ? u"bin"_s : artifact.extension();
        // Without a base name the current time in milliseconds makes one, so two nameless files
        // saved at different moments get different suggestions.
        const QString base = artifact.baseName().isEmpty()
                                 ? u"download_"_s + QString::number(QDateTime::currentMSecsSinceEpoch())
                                 : artifact.baseName();
        const std::optional<QString> path = co_await _save(bytes, extension, base);
        // The list may have gone while the save was under way; its destructor closes this object,
        // and nothing may be emitted after that.
        if (isClosed()) co_return;
        // A cancelled dialog yields no path: no mark and no message, and the code goes on to clear
        // the busy mark below.
        if (path && !path->isEmpty()) {
            // The state is read again instead of reusing the copy from before the waits: another
            // file's download may have emitted in between, and an old copy would wipe out its
            // marks.
            ArtifactDownloadState done = state();
            done.downloadedUrls.insert(key);
            emitState(done);
            if (context)
                ui::TovikSnackBar::showSuccess(context, u"Downloaded "_s + artifact.name,
                                               std::chrono::milliseconds(2000));
        }
    } catch (const std::exception&) {
        failed = true;
    }
    // The failure's own text stays out of sight: it may carry the address.
    if (failed && context)
        ui::TovikSnackBar::showError(context, u"Could not download "_s + artifact.name + u"."_s);
    // Success, cancelling and failure all come through here. On success the saved mark is already
    // set, so the pill has both flags for a moment, keeps its spinner, and then goes straight to
    // "Saved" without flashing "Download". The failure path has not checked for closing yet, hence
    // the test.
    if (!isClosed()) {
        ArtifactDownloadState idle = state();
        idle.downloadingUrls.remove(key);
        emitState(idle);
    }
}

// --- pill

ArtifactDownloadPill::ArtifactDownloadPill(AgentArtifact artifact, QColor accent, std::function<void()> onTap,
                                           QWidget* parent)
    : QWidget(parent),
      _artifact(std::move(artifact)),
      _accent(accent),
      _shown(accent),
      _onTap(std::move(onTap)),
      _spinner(new ui::TovikSpinner(6, accent, this)),
      _colour(new QVariantAnimation(this)) {
    setToolTip(u"Download "_s + _artifact.name);
    setAccessibleName(u"Download "_s + _artifact.name);
    setCursor(Qt::PointingHandCursor);
    // Taps during a fetch are dropped here already; the state holder's own check also covers other
    // rows with the same address.
    installEventFilter(new ui::TapFilter(this, [this] {
        if (!_downloading && _onTap) _onTap();
    }));
    _spinner->setFixedSize(14, 14);
    _spinner->hide();
    _colour->setDuration(200);
    // _shown is the colour at this instant of the fade, and painting uses it for the ground, the
    // text and the icon alike.
    connect(_colour, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _shown = v.value<QColor>();
        update();
    });
}

void ArtifactDownloadPill::setFlags(bool downloading, bool downloaded) {
    // The list calls this on each pill for every state change. Without the early return, one
    // file's progress would restart the colour fade of all the others.
    if (downloading == _downloading && downloaded == _downloaded) return;
    _downloading = downloading;
    _downloaded = downloaded;
    _spinner->setVisible(downloading);
    setCursor(downloading ? Qt::ArrowCursor : Qt::PointingHandCursor);
    const QColor target = downloaded ? QColor::fromRgba(kChatGreen) : _accent;
    // Starting from _shown rather than from the accent lets a fade that is interrupted midway
    // continue from the colour on screen instead of jumping.
    _colour->stop();
    _colour->setStartValue(_shown);
    _colour->setEndValue(target);
    _colour->start();
    updateGeometry();
    update();
}

// Fetching takes precedence over saved, so a file being fetched a second time has no caption
// either.
QString ArtifactDownloadPill::caption() const {
    if (_downloading) return QString();
    return _downloaded ? u"Saved"_s : u"Download"_s;
}

// Measured with "Download" whatever the state, so the pill keeps its width when it changes to the
// spinner or to the shorter "Saved". If the word is 60 wide, the hint is 12 + 60 + 6 + 16 + 12 =
// 106 by 30.
QSize ArtifactDownloadPill::sizeHint() const {
    const QFont f = chatTextStyle(this, 12, 600, Qt::black).font();
    const int text = QFontMetrics(f).horizontalAdvance(u"Download"_s);
    return {12 + text + 6 + 16 + 12, 30};
}

void ArtifactDownloadPill::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(paint::withAlpha(_shown, 0.14));
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    if (_downloading) {
        _spinner->move((width() - 14) / 2, (height() - 14) / 2);
        return;
    }
    const ui::AppTextStyle style = chatTextStyle(this, 12, 600, _shown);
    p.setFont(style.font());
    p.setPen(_shown);
    const QString text = caption();
    const int tw = QFontMetrics(style.font()).horizontalAdvance(text);
    // Text, a gap of 4 and the 16 wide icon are centred as one group. In a pill 106 wide with text
    // of 60, the group takes 80, starts at 13 and has its icon at 77.
    const double left = (width() - (tw + 4 + 16)) / 2.0;
    p.drawText(QRectF(left, 0, tw + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text);
    ui::TovikIcon::material(_downloaded ? ChatIcons::downloadDone : ChatIcons::download)
        .paint(p, QRectF(left + tw + 4, (height() - 16) / 2.0, 16, 16), 16, _shown);
}

// --- list

AgentArtifactsListWidget::AgentArtifactsListWidget(const QList<AgentArtifact>& artifacts, QWidget* parent)
    : QWidget(parent), _cubit(std::make_shared<ArtifactDownloadCubit>()) {
    // The column has to exist before setArtifacts below, because rebuild takes layout() and casts
    // it to QVBoxLayout without a check.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    QPointer<AgentArtifactsListWidget> self(this);
    _sub = _cubit->stream().listen([self](const ArtifactDownloadState&) {
        if (self) self->refreshPills();
    });
    setArtifacts(artifacts);
}

// Cancelling first keeps any last event of the state holder away from a widget being torn down. A
// running download owns a share of the state holder, so it finishes on a live object and learns
// from isClosed that it must stay quiet.
AgentArtifactsListWidget::~AgentArtifactsListWidget() {
    _sub.cancel();
    _cubit->close();
}

QString AgentArtifactsListWidget::headerText() const {
    return u"Artifacts ("_s + QString::number(_artifacts.size()) + u")"_s;
}

void AgentArtifactsListWidget::setArtifacts(const QList<AgentArtifact>& artifacts) {
    // The check for rows matters for a first list that is empty: it equals the initial _artifacts,
    // yet must still reach rebuild to hide the widget.
    if (artifacts == _artifacts && !_rows.isEmpty()) return;
    _artifacts = artifacts;
    rebuild();
}

// The timer is bound to this widget, so a list destroyed before the next turn of the event loop is
// not rebuilt.
bool AgentArtifactsListWidget::event(QEvent* event) {
    // The rows take their colours when built: a theme change builds them anew (the marks stay with
    // the state holder), once every widget heard of it.
    if (event->type() == core::ThemeScope::themeChangedEvent())
        QTimer::singleShot(0, this, [this] { rebuild(); });
    return QWidget::event(event);
}

void AgentArtifactsListWidget::rebuild() {
    // deleteLater instead of delete, since a rebuild may be reached from an event one of these
    // rows is still handling. Clearing both lists right away keeps refreshPills off the dying
    // pills.
    for (QWidget* w : _rows) w->deleteLater();
    _rows.clear();
    _pills.clear();
    setVisible(!_artifacts.isEmpty());
    if (_artifacts.isEmpty()) return;
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    const QColor accent = AgentMessageAccent::colorOf(this);
    auto* column = static_cast<QVBoxLayout*>(layout());
    QWidget* header = cardListHeader(ChatIcons::attachFile, headerText(), this);
    column->addWidget(header);
    // The header goes into _rows only, so _pills[i] belongs to _artifacts[i] while the rows are
    // shifted by one.
    _rows << header;
    for (const AgentArtifact& a : _artifacts) {
        auto* row = new QWidget(this);
        row->setObjectName(u"artifactRow"_s);
        row->setAttribute(Qt::WA_StyledBackground);
        // The object name in the selector keeps the border off the labels inside. HexArgb carries
        // the alpha of the border colour, which a plain name() would drop.
        row->setStyleSheet(
            u"#artifactRow { background: %1; border: 1px solid %2; border-radius: 12px; }"_s.arg(
                scheme.surface.name(), paint::withAlpha(scheme.outlineVariant, 0.8).name(QColor::HexArgb)));
        auto* l = new QHBoxLayout(row);
        l->setContentsMargins(10, 8, 10, 8);
        l->setSpacing(10);
        l->addWidget(new ArtifactBadge(a, accent, row));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* name = chatText(a.name, chatTextStyle(this, 14, 600, scheme.onSurface), 1, row);
        name->setObjectName(u"artifactName"_s);
        auto* sub =
            chatText(artifactSubtitle(a), chatTextStyle(this, 11, 400, scheme.onSurfaceVariant), 1, row);
        sub->setObjectName(u"artifactSubtitle"_s);
        texts->addWidget(name);
        texts->addWidget(sub);
        l->addLayout(texts, 1);
        QPointer<AgentArtifactsListWidget> self(this);
        // Held weakly, so that a row still waiting for its deletion does not prolong the state
        // holder's life.
        std::weak_ptr<ArtifactDownloadCubit> cubit = _cubit;
        auto* pill = new ArtifactDownloadPill(
            a, accent,
            [self, cubit, a] {
                // The returned task is dropped on purpose: a QCoro task starts at once and runs on
                // without its handle.
                if (auto c = cubit.lock(); c && self) c->downloadArtifact(self.data(), a);
            },
            row);
        l->addWidget(pill, 0, Qt::AlignVCenter);
        _pills << pill;
        column->addWidget(row);
        _rows << row;
    }
    // New pills start without flags; this gives them back the marks from before the rebuild.
    refreshPills();
}

void AgentArtifactsListWidget::refreshPills() {
    const ArtifactDownloadState& s = _cubit->state();
    for (qsizetype i = 0; i < _pills.size() && i < _artifacts.size(); ++i) {
        // Trimmed exactly as in downloadArtifact; otherwise an address with a trailing space would
        // never find its mark.
        const QString key = text::trim(_artifacts[i].url);
        _pills[i]->setFlags(s.isDownloading(key), s.isDownloaded(key));
    }
}

}  // namespace tovik::rovivod_ai::chat
