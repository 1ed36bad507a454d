// The text of a search field, owned by its state holder: the field widget shows and edits it, and
// listeners hear every change.
#pragma once

#include <QString>

#include <functional>
#include <map>

namespace tovik::rovivod_ai {

class TextFieldController {
  public:
    const QString& text() const { return _text; }
    void setText(const QString& text) {
        if (text == _text) return;
        _text = text;
        const auto listeners = _listeners;  // a listener may remove itself
        for (const auto& [id, listener] : listeners) listener();
    }
    void clear() { setText(QString()); }
    int addListener(std::function<void()> listener) {
        _listeners.emplace(++_next, std::move(listener));
        return _next;
    }
    void removeListener(int id) { _listeners.erase(id); }

  private:
    QString _text;
    std::map<int, std::function<void()>> _listeners;
    int _next = 0;
};

}  // namespace tovik::rovivod_ai
