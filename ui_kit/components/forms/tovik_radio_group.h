#pragma once

#include "platform/async/stream_subscription.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

namespace tovik::ui {

struct TovikRadioOption {
    QVariant value;
    QString label;
};

// One dense radio row, 180 to 240 px wide.
class TovikRadioTile : public QAbstractButton {
    Q_OBJECT
  public:
    TovikRadioTile(TovikRadioOption option, QWidget* parent = nullptr);
    const TovikRadioOption& option() const { return _option; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    TovikRadioOption _option;
};

// The radio choices in a wrap; the current value is set from outside (see TovikRadioGroup).
class TovikRadioGroupView : public QWidget {
    Q_OBJECT
  public:
    TovikRadioGroupView(QList<TovikRadioOption> options, std::function<void(const QVariant&)> onChanged,
                        QWidget* parent = nullptr);
    void setCurrent(const QVariant& value);
    QVariant current() const { return _current; }
    QList<TovikRadioTile*> tiles() const { return _tiles; }

  private:
    QList<TovikRadioTile*> _tiles;
    QVariant _current;
};

// The group whose current value is `selector` of a state holder's state; it follows the holder
// (re-rendering only when the selected value changes) and reports choices through onChanged.
template <typename Holder, typename Selector>
QWidget* TovikRadioGroup(Holder& holder, Selector selector, QList<TovikRadioOption> options,
                         std::function<void(const QVariant&)> onChanged, QWidget* parent = nullptr) {
    auto* view = new TovikRadioGroupView(std::move(options), std::move(onChanged), parent);
    view->setCurrent(QVariant::fromValue(selector(holder.state())));
    QPointer<TovikRadioGroupView> guard(view);
    auto subscription = holder.stream().listen([guard, selector](const auto& state) {
        if (!guard) return;
        const QVariant next = QVariant::fromValue(selector(state));
        if (next != guard->current()) guard->setCurrent(next);
    });
    QObject::connect(view, &QObject::destroyed, [subscription]() mutable { subscription.cancel(); });
    return view;
}

}  // namespace tovik::ui
