// One browser tab as the pane drives it, and the controller of its native view. Until the embedded
// browser is built a tab only records its addresses and history; no native view exists.
#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>

namespace tovik::rovivod_ai {

class WebViewController {
  public:
    virtual ~WebViewController() = default;
    // True once the native view exists.
    virtual bool isReady() const = 0;
    virtual void setClientFocus(bool focused) = 0;
};

class BrowserAutomationSession {
  public:
    explicit BrowserAutomationSession(QString url, std::function<void()> changed = {})
        : _history{std::move(url)}, _changed(std::move(changed)) {}
    virtual ~BrowserAutomationSession() = default;

    QString url() const { return _history.value(_position); }
    // Completes when the load has settled.
    virtual QCoro::Task<void> navigate(QString url) {
        _history = _history.mid(0, _position + 1);
        _history.append(url);
        _position = int(_history.size()) - 1;
        notify();
        co_return;
    }
    virtual QCoro::Task<void> reload() { co_return; }
    virtual QCoro::Task<void> goBack() {
        if (_position > 0) --_position;
        notify();
        co_return;
    }
    virtual QCoro::Task<void> goForward() {
        if (_position + 1 < _history.size()) ++_position;
        notify();
        co_return;
    }
    // The address a fresh tab opens with, as its first history entry.
    void prepare(const QString& url) {
        if (url.isEmpty()) return;
        _history = {url};
        _position = 0;
    }

  private:
    void notify() {
        if (_changed) _changed();
    }
    QStringList _history;
    int _position = 0;
    std::function<void()> _changed;
};

}  // namespace tovik::rovivod_ai
