#pragma once

#include <QObject>

namespace tovik::core {

// An observable input level between 0 and 1; `changed` fires only when the value changes.
class SoundLevel : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
    double value() const { return _value; }
    void setValue(double value) {
        if (_disposed || value == _value) return;
        _value = value;
        Q_EMIT changed(value);
    }
    // Silences the level for good; listeners hear nothing afterwards.
    void dispose() { _disposed = true; }
    bool isDisposed() const { return _disposed; }

  Q_SIGNALS:
    void changed(double value);

  private:
    double _value = 0;
    bool _disposed = false;
};

}  // namespace tovik::core
