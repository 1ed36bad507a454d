// The pieces of the connector list: the logo square (http and https logos only, size-capped), the
// connected badge, the connector card with its hover popover, the list content itself, and the
// Bitbucket Server form.
#pragma once

#include "platform/async/stream.h"
#include "rovivod_ai/src/domain/entities/agent_connector.h"

#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QScrollArea;
class QTimer;
class QVBoxLayout;
class QGridLayout;
class QScrollArea;

namespace tovik::ui {
class TovikText;
class TovikInputField;
class TovikAppButton;
}  // namespace tovik::ui

namespace tovik::rovivod_ai {

class ConnectorsCubit;
struct ConnectorsState;

// The logo of a connector: the picture at `url` scaled to cover, or a puzzle piece at half the size
// when there is none, the address is not http(s), or the picture does not load.
class ConnectorLogo : public QWidget {
    Q_OBJECT
  public:
    ConnectorLogo(std::optional<QString> url, int size, double radius, QWidget* parent = nullptr);
    bool showsPicture() const { return !_image.isNull(); }
    QSize sizeHint() const override { return {_size, _size}; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    int _size;
    double _radius;
    QImage _image;
};

// Logos by address, shared by every list; at most this many bytes per logo.
inline constexpr qint64 kConnectorLogoMaxBytes = 2 * 1024 * 1024;
// The picture of a logo address: none for other schemes than http and https, for answers over the
// cap and for bytes that do not decode within the reader's allocation limit.
QCoro::Task<QImage> loadConnectorLogo(QString url);
// Decodes at most kConnectorLogoMaxBytes of picture bytes; a null image otherwise.
QImage decodeConnectorLogo(const QByteArray& bytes);
bool isLoadableLogoUrl(const QString& url);

// "N connected" after at most two overlapping logos.
class ConnectedBadge : public QWidget {
    Q_OBJECT
  public:
    explicit ConnectedBadge(QWidget* parent = nullptr);
    void setInputs(int count, const QStringList& logoUrls);
    QString text() const;
    int logoCount() const { return _logos; }

  protected:
    bool event(QEvent* event) override;

  private:
    QWidget* _strip;
    ui::TovikText* _label;
    int _logos = 0;
};

// Where the detail popover of a card of `anchor` stands in an overlay of `overlay`: below the card
// (or above it when it does not fit), 12 px inside the edges.
QPoint connectorDetailPosition(QSize overlay, QSize popover, QPoint anchorTopLeft, QSize anchorSize);

class ConnectorCard : public QWidget {
    Q_OBJECT
  public:
    ConnectorCard(AgentConnector connector, bool busy, std::function<void()> action, QWidget* parent = nullptr);
    ~ConnectorCard() override;
    const AgentConnector& connector() const { return _connector; }
    QAbstractButton* actionButton() const { return _pill; }
    bool showsSteps() const { return _steps != nullptr; }
    // The session: one pending card and one shown popover for the whole application.
    static ConnectorCard* shownCard();
    static QWidget* shownPopover();
    static void hidePopover();
    static void handleScroll();
    // Test hook: the hover delay.
    static int hoverDelayMs;

  protected:
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void hideEvent(QHideEvent*) override;
    void paintEvent(QPaintEvent*) override;

  private:
    void startTimer();
    void releaseHover();
    void showDetail();

    AgentConnector _connector;
    bool _busy;
    bool _hovering = false;
    QTimer* _timer;
    QAbstractButton* _pill;
    QWidget* _steps = nullptr;
};

// The "Connect Apps" list over a ConnectorsCubit: search, heading, loading, failure with Retry, the
// empty and no-match texts, and the cards two per row from 480 wide.
class ConnectorsSettingsContent : public QWidget {
    Q_OBJECT
  public:
    struct Callbacks {
        std::function<void()> onConnectFinished;
        std::function<void()> onConnectStarted;
        // Closes the dialog or page around the list when a Merge sign-in starts.
        std::function<void()> closeSurface;
    };
    ConnectorsSettingsContent(std::shared_ptr<ConnectorsCubit> cubit, Callbacks callbacks, QWidget* parent = nullptr);
    QList<ConnectorCard*> cards() const;
    // "loading", "failure", "empty", "noMatch" or "list".
    QString shownKind() const { return _kind; }
    ui::TovikInputField* searchField() const { return _search; }
    // The scroll area whose scrolling hides the popover.
    void watchScroll(QScrollArea* area);

  protected:
    void resizeEvent(QResizeEvent*) override;

  private:
    void render(const ConnectorsState& state);
    std::function<void()> actionFor(const ConnectorsState& state, const AgentConnector& connector);

    std::shared_ptr<ConnectorsCubit> _cubit;
    Callbacks _callbacks;
    StreamSubscription _sub;
    ui::TovikInputField* _search;
    QWidget* _body;
    QVBoxLayout* _bodyLayout;
    QString _kind;
    std::optional<QString> _lastError;
    bool _twoColumns = false;
};

// The Bitbucket Server form over the list's ConnectorsCubit; closes itself after a connect.
class BitbucketServerConnectDialog : public QWidget {
    Q_OBJECT
  public:
    explicit BitbucketServerConnectDialog(std::shared_ptr<ConnectorsCubit> cubit, QWidget* parent = nullptr);
    ~BitbucketServerConnectDialog() override;
    static QCoro::Task<void> show(QWidget* context, std::shared_ptr<ConnectorsCubit> cubit);

    ui::TovikInputField* urlField() const { return _url; }
    ui::TovikInputField* tokenField() const { return _token; }
    QString errorText() const;
    // The line that warns that an http:// address carries the token unencrypted is shown.
    bool warnsInsecure() const;
    QCoro::Task<void> submit();
    ui::TovikAppButton* connectButton() const { return _connect; }

  protected:
    bool event(QEvent* event) override;

  private:
    void build();
    void render();

    std::shared_ptr<ConnectorsCubit> _cubit;
    StreamSubscription _sub;
    QScrollArea* _scroll;
    bool _rebuildPending = false;
    ui::TovikInputField* _url;
    ui::TovikInputField* _token;
    ui::TovikText* _error;
    ui::TovikText* _insecure;
    ui::TovikAppButton* _connect;
    ui::TovikAppButton* _back;
};

}  // namespace tovik::rovivod_ai
