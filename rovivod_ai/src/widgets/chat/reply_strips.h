// What a run shows under a reply besides its text: the ticker of its latest tool step, the strip
// of web pages it cited and the strip of product offers it found. They only display the reply's
// values; their one action opens a link.
#pragma once

#include "rovivod_ai/src/domain/entities/message_parts.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace tovik::rovivod_ai::chat {

// "start" and "running" are under way, "error" and "failed" failed, anything else finished; a
// step still open once the run is over counts as failed.
enum class ToolStepState { running, done, failed };
ToolStepState toolStepState(const AgentToolCallSummary& step, bool active);

// The header of the shopping strip for `visible` offers shown.
QString shoppingHeaderText(const AgentShoppingResult& result, qsizetype visible);
// "4.3 (130)" for a rating above 0, else none.
std::optional<QString> offerRatingText(const AgentShoppingOffer& offer);

// One step as a pill: a spinner, check or error mark and the step's label.
class AgentToolStepChip : public QWidget {
    Q_OBJECT
  public:
    AgentToolStepChip(AgentToolCallSummary step, bool active, QWidget* parent = nullptr);
    const AgentToolCallSummary& step() const { return _step; }
    ToolStepState state() const { return _state; }
    // The address a tap opens (the first web address in the label), or none.
    const std::optional<QString>& link() const { return _link; }
    QColor foreground() const { return _fg; }
    // The label as painted at the chip's width: elided only when it does not fit.
    QString shownText() const;
    // The text's width limit for the width the list offers.
    void setAvailableWidth(int width);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    AgentToolCallSummary _step;
    ToolStepState _state;
    std::optional<QString> _link;
    QColor _fg, _bg, _textColor;
    QString _label;
    QFont _font;
    int _maxText = -1;
    QWidget* _spinner = nullptr;
};

// The latest step of a run, one line high; a new leading label slides in from below and pushes
// the one before it out upwards.
class AgentToolStepsList : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kSlideMs = 320;
    AgentToolStepsList(const QList<AgentToolCallSummary>& steps, bool active, QWidget* parent = nullptr);
    // A new list from the reply.
    void setSteps(const QList<AgentToolCallSummary>& steps, bool active);
    AgentToolStepChip* currentChip() const { return _current; }
    AgentToolStepChip* previousChip() const { return _previous; }
    double progress() const { return _value; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent*) override;

  private:
    void place();
    void setCurrent(std::optional<AgentToolCallSummary> step, bool slide);
    std::optional<AgentToolCallSummary> _currentStep;
    bool _active = false;
    QPointer<AgentToolStepChip> _current;
    QPointer<AgentToolStepChip> _previous;
    QVariantAnimation* _controller;
    double _value = 1.0;
};

// The cited pages, sideways; Amazon pages are left out, and with none left the strip is hidden.
class AgentWebSourcesStrip : public QWidget {
    Q_OBJECT
  public:
    AgentWebSourcesStrip(const QList<AgentWebSource>& sources, QWidget* parent = nullptr);
    const QList<AgentWebSource>& visibleSources() const { return _visible; }
    QString headerText() const;

  private:
    QList<AgentWebSource> _visible;
};

// The offers of a shopping result, sideways; Amazon offers are left out.
class AgentShoppingOffersStrip : public QWidget {
    Q_OBJECT
  public:
    AgentShoppingOffersStrip(const AgentShoppingResult& result, QWidget* parent = nullptr);
    const QList<AgentShoppingOffer>& visibleOffers() const { return _visible; }
    QString headerText() const { return _header; }

  private:
    QList<AgentShoppingOffer> _visible;
    QString _header;
};

}  // namespace tovik::rovivod_ai::chat
