#include "features/answer/widgets/answer_actions.h"

#include "core/user/user_provider.h"
#include "features/answer/presentation/answer_actions_cubit.h"
#include "features/answer/presentation/answer_html.h"
#include "features/answer/widgets/answer_style.h"
#include "platform/locator/service_locator.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/src/widgets/tovik_spinner.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace tovik::answer {
namespace {

class ActionButton final : public QWidget {
  public:
    ActionButton(QString label, char32_t glyph, bool active, QColor activeColor,
                 std::function<void()> onPress, QWidget* parent)
        : QWidget(parent),
          _glyph(glyph),
          _active(active),
          _activeColor(activeColor),
          _onPress(std::move(onPress)) {
        setFixedSize(36, 36);
        setToolTip(label);
        setAccessibleName(label);
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& s = ui::schemeOf(this);
        const QColor tint = _active ? (_activeColor.isValid() ? _activeColor : s.primary) : variantOf(s);
        if (_active) {
            p.setPen(Qt::NoPen);
            p.setBrush(paint::scaleAlpha(tint, 0.12));
            p.drawEllipse(rect());
        }
        ui::TovikIcon::material(_glyph).paint(p, QRectF(rect()), 18, tint);
    }
    // A click: the left button pressed here and let go here (not a right-click, nor a press
    // dragged off the button).
    void mousePressEvent(QMouseEvent* e) override {
        _pressed = e->button() == Qt::LeftButton;
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        const bool click =
            _pressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
        _pressed = false;
        if (click && _onPress) _onPress();
    }

  private:
    char32_t _glyph;
    bool _active;
    QColor _activeColor;
    std::function<void()> _onPress;
    bool _pressed = false;
};

}  // namespace

std::function<AnswerActionsDeps()>& AnswerActions::dependencies() {
    static std::function<AnswerActionsDeps()> deps = [] {
        AnswerActionsDeps d;
        ServiceLocator& l = locator();
        if (l.isRegistered<DownloadAnswerDocument>()) d.download = l.get<DownloadAnswerDocument>();
        if (l.isRegistered<SubmitAnswerFeedback>()) d.feedback = l.get<SubmitAnswerFeedback>();
        if (l.isRegistered<TextToSpeechService>()) d.speech = l.get<TextToSpeechService>();
        d.canShareFeedback = [] { return core::UserProvider::isLoggedIn(); };
        return d;
    };
    return deps;
}

AnswerActions::AnswerActions(AnswerActionsInput input, QWidget* parent)
    : QWidget(parent), _input(std::move(input)) {
    AnswerActionsDeps deps = dependencies()();
    deps.likeStatus = _input.likeStatus;
    deps.onLikeStatus = [this, alive = _lifetime.token()](int status) {
        if (alive && _input.onLikeStatus) _input.onLikeStatus(status);
    };
    _cubit = std::make_unique<AnswerActionsCubit>(std::move(deps));
    _row = new QHBoxLayout(this);
    _row->setContentsMargins(10, 2, 10, 2);
    _row->setSpacing(2);
    _states = _cubit->stream().listen([this, alive = _lifetime.token()](const AnswerActionsState& s) {
        if (!alive) return;
        const QString message = s.feedbackMessage.value_or(QString());
        if (!message.isEmpty() && message != _lastMessage) ui::TovikSnackBar::showInfo(this, message);
        _lastMessage = message;
        rebuild();
    });
    rebuild();
}

AnswerActions::~AnswerActions() {
    _lifetime.end();
    _states.cancel();
    _cubit->close();
}

void AnswerActions::setInput(AnswerActionsInput input) {
    const int before = _input.likeStatus;
    _input = std::move(input);
    if (_input.likeStatus != before && _input.likeStatus != 2) _cubit->applyLikeStatus(_input.likeStatus);
    rebuild();
}

void AnswerActions::rebuild() {
    while (QLayoutItem* item = _row->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    const auto& s = _cubit->state();
    const auto& scheme = ui::schemeOf(this);
    if (_input.showCopy)
        _row->addWidget(new ActionButton(
            s.isCopied ? QStringLiteral("Copied") : QStringLiteral("Copy"), glyph::copy, s.isCopied,
            scheme.primary, [this] { copy(); }, this));
    if (_input.showLike)
        _row->addWidget(new ActionButton(
            QStringLiteral("Like"), glyph::thumbUp, s.likeStatus == 0, QColor(0x19, 0x87, 0x54),
            [this] { press(QStringLiteral("Like")); }, this));
    if (_input.showDislike)
        _row->addWidget(new ActionButton(
            QStringLiteral("Dislike"), glyph::thumbDown, s.likeStatus == 1, scheme.error,
            [this] { press(QStringLiteral("Dislike")); }, this));
    if (_input.showListen) {
        const QString label = s.isListening ? QStringLiteral("Stop listening") : QStringLiteral("Read aloud");
        _row->addWidget(new ActionButton(
            label, glyph::volumeUp, s.isListening, scheme.primary, [this, label] { press(label); }, this));
    }
    if (_input.showDownload && s.isDownloading) {
        // While the document is made and saved: a 16 px spinner in the button's place.
        auto* busy = new QWidget(this);
        busy->setObjectName(QStringLiteral("download-busy"));
        busy->setFixedSize(36, 36);
        busy->setToolTip(QStringLiteral("Download"));
        busy->setAccessibleName(QStringLiteral("Downloading"));
        auto* spinner = new ui::TovikSpinner(8, variantOf(scheme), busy);
        spinner->setGeometry(10, 10, 16, 16);
        _row->addWidget(busy);
    } else if (_input.showDownload) {
        auto* button = new ActionButton(
            QStringLiteral("Download"), glyph::download, false, {},
            [this] { press(QStringLiteral("Download")); }, this);
        auto* menu = new QMenu(button);
        menu->addAction(QStringLiteral("PDF"), this, [this] { download(QStringLiteral("pdf")); });
        menu->addAction(QStringLiteral("Word"), this, [this] { download(QStringLiteral("doc")); });
        menu->addAction(QStringLiteral("Text"), this, [this] { download(QStringLiteral("txt")); });
        button->setProperty("downloadMenu", QVariant::fromValue<QObject*>(menu));
        _row->addWidget(button);
    }
    _row->addStretch(1);
}

QStringList AnswerActions::labels() const {
    QStringList out;
    for (int i = 0; i < _row->count(); ++i)
        if (QWidget* w = _row->itemAt(i)->widget()) out << w->toolTip();
    return out;
}

void AnswerActions::copy() {
    // An empty answer puts nothing on the clipboard and so confirms nothing.
    if (_input.plainText.isEmpty()) return;
    QGuiApplication::clipboard()->setText(_input.plainText);
    _cubit->markCopied();
    ui::TovikSnackBar::showSuccess(this, QStringLiteral("Copied to clipboard"));
}

void AnswerActions::press(const QString& label) {
    const QString answer = _input.html.isEmpty() ? _input.plainText : _input.html;
    if (label == u"Copy" || label == u"Copied") {
        copy();
    } else if (label == u"Like") {
        _cubit->submitLike(answer, _input.chatId, _input.prompt, _input.turnIndex);
    } else if (label == u"Dislike") {
        _cubit->submitDislike(answer, _input.chatId, _input.prompt, _input.turnIndex);
    } else if (label == u"Read aloud" || label == u"Stop listening") {
        _cubit->toggleListen(_input.plainText);
    } else if (label == u"Download") {
        for (int i = 0; i < _row->count(); ++i) {
            QWidget* w = _row->itemAt(i)->widget();
            if (!w || w->toolTip() != u"Download") continue;
            if (auto* menu = qobject_cast<QMenu*>(w->property("downloadMenu").value<QObject*>()))
                menu->popup(w->mapToGlobal(QPoint(0, w->height() + 4)));
        }
    }
}

void AnswerActions::download(const QString& format) {
    QString text = _input.plainText.trimmed();
    if (text.isEmpty()) text = answerPlainText(_input.html);
    auto run = [](AnswerActions* self, LifetimeGuard::Token alive, QString text, QString format,
                  QString prompt) -> QCoro::Task<void> {
        QCoro::Task<std::optional<bool>> downloading = self->_cubit->download(text, format, prompt);
        const std::optional<bool> saved = co_await downloading;
        if (!alive || !saved) co_return;
        if (*saved)
            ui::TovikSnackBar::showSuccess(self, QStringLiteral("File saved successfully"));
        else
            ui::TovikSnackBar::showError(self, QStringLiteral("Cannot download document at the moment"));
    };
    run(this, _lifetime.token(), text, format, _input.prompt);
}

}  // namespace tovik::answer
