/*
 * Shows a sub-window's title and navigation buttons and ties them to that window over a method
 * channel whose name carries the window id. A click leaves through send() as a bare method name,
 * and the sub-window reports back with calls that the handler set in the constructor turns into
 * title text and button states. A click itself changes no button, so the bar shows what was last
 * reported. The messenger is a raw pointer used again in the destructor, so it has to outlive the
 * bar.
 */
#include "sidebar/ui/desktop/web_view_title_bar.h"

#include "platform/channels/method_channel.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QHBoxLayout>
#include <QPainter>

namespace tovik::sidebar {
namespace {

constexpr char32_t kBack = 0xe5c4, kForward = 0xe5c8, kReload = 0xe5d5, kStop = 0xe5cd;

// Empty text, trailing letters and numbers too big for an int all give nullopt, which leaves the
// fallback to the caller.
std::optional<int> integer(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

}  // namespace

// The marker may stand anywhere, so arguments before it do not matter. With "web_view_title_bar",
// "42", "28" the result is window 42 and inset 28. An inset of "500" becomes 200, while "-5" and
// "abc" become 0; only a missing or non-integer id rejects the whole.
std::optional<WebViewTitleBarArguments> WebViewTitleBarArguments::parse(const QStringList& arguments) {
    const qsizetype at = arguments.indexOf(QStringLiteral("web_view_title_bar"));
    if (at < 0 || at + 1 >= arguments.size()) return std::nullopt;
    bool ok = false;
    const qlonglong id = arguments[at + 1].toLongLong(&ok);
    if (!ok) return std::nullopt;
    WebViewTitleBarArguments a;
    a.windowId = id;
    if (at + 2 < arguments.size()) a.topInset = std::clamp(integer(arguments[at + 2]).value_or(0), 0, 200);
    return a;
}

WebViewTitleBar::WebViewTitleBar(WebViewTitleBarArguments arguments, BinaryMessenger* messenger,
                                 QWidget* parent)
    : QWidget(parent), _arguments(arguments), _messenger(messenger) {
    setObjectName(QStringLiteral("web-view-title-bar"));
    auto* row = ui::hbox(this, 2, QMargins(8, _arguments.topInset, 12, 0));
    auto button = [&](char32_t glyph, const QString& name, const QString& method) {
        // The method name is captured by value because the click comes long after this lambda's
        // parameters are gone.
        auto* b = ui::TovikAppButton::icon(ui::TovikIcon::material(glyph).withSize(18),
                                           [this, method] { send(method); });
        b->setParent(this);
        b->setToolTip(name);
        b->setAccessibleName(name);
        row->addWidget(b, 0, Qt::AlignVCenter);
        return b;
    };
    _back = button(kBack, QStringLiteral("Back"), QStringLiteral("goBack"));
    _forward = button(kForward, QStringLiteral("Forward"), QStringLiteral("goForward"));
    _reload = button(kReload, QStringLiteral("Reload"), QStringLiteral("reload"));
    // In the reload button's place while the page loads.
    _stop = button(kStop, QStringLiteral("Stop"), QStringLiteral("stop"));
    row->addSpacing(8);
    ui::AppTextStyle style;
    style.fontSize = 13;
    style.fontWeight = 500;
    _title = new ui::TovikText(QString(), style, {.maxLines = 1, .wrap = false}, this);
    // The title alone has a stretch factor, so it takes the width the buttons leave and they stay
    // together on the left.
    row->addWidget(_title, 1, Qt::AlignVCenter);
    // Needs all four buttons to exist. Without this first call reload and stop would both show
    // until the sub-window reports.
    setNavigation(false, false, false);

    // What the sub-window tells its bar.
    MethodChannel(channelName(), _messenger)
        .setMethodCallHandler(
            MethodChannel::RawCallHandler([this](MethodCall call, MethodChannel::Reply reply) {
                if (call.method == u"setTitle") {
                    _title->setText(call.arguments.toString());
                    setAccessibleName(_title->text());
                } else if (call.method == u"setNavigation") {
                    // A missing key reads as false, so each message has to carry the full state:
                    // leaving out "canGoBack" disables the back button.
                    const QVariantMap m = call.arguments.toMap();
                    setNavigation(m.value(QStringLiteral("canGoBack")).toBool(),
                                  m.value(QStringLiteral("canGoForward")).toBool(),
                                  m.value(QStringLiteral("isLoading")).toBool());
                } else {
                    // Leaves the handler here so that the success below is not sent as a second
                    // reply.
                    return reply(MethodResult::notImplemented());
                }
                reply(MethodResult::success());
            }));
}

// The handler holds `this`, so it is taken off the channel before the bar is gone; a later call
// would otherwise reach a destroyed object.
WebViewTitleBar::~WebViewTitleBar() {
    MethodChannel(channelName(), _messenger).setMethodCallHandler(nullptr);
}

QString WebViewTitleBar::channelName() const {
    return QStringLiteral("web_view_title_bar/%1").arg(_arguments.windowId);
}

QString WebViewTitleBar::title() const {
    return _title->text();
}

QSize WebViewTitleBar::sizeHint() const {
    return {480, kBarHeight + _arguments.topInset};
}

// Exactly one of reload and stop is visible after this. A hidden widget takes no room in the
// layout, so the two appear to share one place.
void WebViewTitleBar::setNavigation(bool canGoBack, bool canGoForward, bool loading) {
    _back->setEnabled(canGoBack);
    _forward->setEnabled(canGoForward);
    _loading = loading;
    _reload->setVisible(!loading);
    _stop->setVisible(loading);
}

// The coroutine takes its values as parameters, which are copied into its frame. Captures would
// live in the lambda object, which is destroyed when this method returns, possibly before the
// answer arrives.
void WebViewTitleBar::send(const QString& method) {
    // The sub-window's answer changes nothing here: it reports its new state by "setNavigation".
    auto call = [](QString name, BinaryMessenger* messenger, QString method) -> QCoro::Task<void> {
        // Nobody awaits the task, so a failed call ends here and the click simply has no effect.
        try {
            const MethodChannel channel(name, messenger);
            co_await channel.invokeMethod(method);
        } catch (...) {
        }
    };
    // The task starts at once and runs on after the returned handle is dropped.
    call(channelName(), _messenger, method);
}

void WebViewTitleBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const auto& theme = ui::themeOf(this);
    // A colour the theme leaves unset is invalid, and the colour scheme supplies one instead.
    p.fillRect(rect(), theme.pageBackground.isValid() ? theme.pageBackground : theme.scheme.surface);
    QColor line = theme.dividerColor.isValid() ? theme.dividerColor : theme.scheme.outlineVariant;
    p.fillRect(QRect(0, height() - 1, width(), 1), line);
}

}  // namespace tovik::sidebar
