#pragma once
// The frame of a stock page over one state holder, closed with the page. States come in bursts
// (a tab's loading, then its data), so each schedules one rebuild per turn of the event loop.
#include "features/assistant_kit/presentation/page/theme_rebuild.h"
#include "platform/async/stream_subscription.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace tovik::gpt_stock {

template <typename Cubit>
class GptStockStatePage : public QWidget {
  public:
    GptStockStatePage(std::shared_ptr<Cubit> cubit, const QString& name) : _cubit(std::move(cubit)) {
        setObjectName(name);
        _outer = ui::vbox(this);
    }
    ~GptStockStatePage() override {
        _sub.cancel();
        _cubit->close();
    }

  protected:
    // From now on every state of the holder, and a change of theme, schedules a rebuild.
    void follow() {
        _sub = _cubit->stream().listen([self = QPointer<GptStockStatePage>(this)](const auto&) {
            if (self) self->scheduleRender();
        });
        assistant_kit::rebuildOnThemeChange(this, [this] { restyle(); });
    }
    void scheduleRender() {
        if (_pending) return;
        _pending = true;
        QTimer::singleShot(0, this, [this] {
            _pending = false;
            render();
        });
    }
    // Rebuilds the page from the holder's current state.
    virtual void render() = 0;
    // After a change of theme: a page that keeps parts from one render to the next drops them here.
    virtual void restyle() { scheduleRender(); }

    std::shared_ptr<Cubit> _cubit;
    QVBoxLayout* _outer = nullptr;
    int _renderedWidth = 0;  // the width of the last rebuild

  private:
    StreamSubscription _sub;
    bool _pending = false;
};

}  // namespace tovik::gpt_stock
