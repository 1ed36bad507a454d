/*
 * Lays out and paints a rounded card: a header row with a status dot, a text and a dismiss button,
 * and a picture below. The constructor creates the children once; afterwards setInputs switches
 * between picture, closing text and hidden. paintEvent draws the card behind the children, so its
 * insets and the layout's margins must change together.
 */
#include "rovivod_ai/src/widgets/chat/browser_live_panel.h"

#include "core/theme/theme_scope.h"
#include "platform/paint/color_alpha.h"
#include "rovivod_ai/src/widgets/browser/browser_chrome.h"
#include "rovivod_ai/src/widgets/browser/browser_viewport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tovik::rovivod_ai {

namespace {

class Dot : public QWidget {
  public:
    explicit Dot(QWidget* parent) : QWidget(parent) { setFixedSize(8, 8); }
    QColor color;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QRectF(rect()));
    }
};

}  // namespace

AgentBrowserLivePanel::AgentBrowserLivePanel(std::function<void()> onDismiss, QWidget* parent)
    : QWidget(parent), _onDismiss(std::move(onDismiss)) {
    setObjectName(QStringLiteral("browser-live-panel"));
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    auto* column = new QVBoxLayout(this);
    // Each margin is the gap outside the painted card plus 10 of padding inside it.
    column->setContentsMargins(16 + 10, 8 + 10, 16 + 10, 4 + 10);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    _dot = new Dot(this);
    header->addWidget(_dot);
    _title = new QLabel(this);
    _title->setTextFormat(Qt::PlainText);
    // Ignoring the width hint keeps a long closing message from widening the panel.
    _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont f = _title->font();
    f.setPixelSize(12);
    f.setWeight(QFont::DemiBold);
    _title->setFont(f);
    header->addWidget(_title, 1);
    _dismiss = new browser_pane::ChromeIconButton(browser_pane::ChromeIcon::cross, QStringLiteral("Dismiss"),
                                                  scheme.onSurfaceVariant, 14, 24, this);
    header->addWidget(_dismiss);
    column->addLayout(header);
    _picture = new browser_pane::ScreenshotPicture(this);
    _picture->setFixedHeight(200);
    column->addWidget(_picture);
    connect(_dismiss, &QAbstractButton::clicked, this, [this] {
        if (_onDismiss) _onDismiss();
    });
    connect(_picture, &browser_pane::ScreenshotPicture::decodedChanged, this, [this] { update(); });
    // Comes last because it writes to the dot, title and picture created above; without inputs the
    // panel starts hidden.
    setInputs(std::nullopt, std::nullopt);
}

void AgentBrowserLivePanel::setInputs(const std::optional<QString>& screenshot, const std::optional<QString>& closed) {
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    // A non-empty screenshot wins over a closing message. An empty one counts as absent, so
    // together with a message of only spaces it hides the panel.
    _screenshot = screenshot && !screenshot->isEmpty();
    const QString message = closed ? closed->trimmed() : QString();
    _hasContent = _screenshot || !message.isEmpty();
    setVisible(_hasContent);
    const QString title = _screenshot ? QStringLiteral("Cloud Browser Live View") : message;
    _title->setText(title);
    _title->setToolTip(QString());
    // The cast holds because the constructor stores a Dot here; color is a plain field, so the
    // repaint is requested separately.
    static_cast<Dot*>(_dot)->color = _screenshot ? QColor(0xFF10B981) : scheme.onSurfaceVariant;
    _dot->update();
    _picture->setVisible(_screenshot);
    _picture->setSource(_screenshot ? screenshot : std::nullopt);
}

QString AgentBrowserLivePanel::title() const {
    return _title->text();
}

bool AgentBrowserLivePanel::showsPicture() const {
    // isVisible also depends on the ancestors, so this is false while the window is hidden, even
    // with a decoded picture.
    return _picture->isVisible() && _picture->decoded();
}

void AgentBrowserLivePanel::paintEvent(QPaintEvent*) {
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The extra half pixel centres the 1-pixel outline on whole pixels, keeping its straight edges
    // crisp.
    const QRectF card = QRectF(rect()).adjusted(16.5, 8.5, -16.5, -4.5);
    p.setBrush(scheme.surfaceContainerLow);
    p.setPen(QPen(paint::withAlpha(scheme.outlineVariant, 0.6), 1));
    p.drawRoundedRect(card, 12, 12);
}

}  // namespace tovik::rovivod_ai
