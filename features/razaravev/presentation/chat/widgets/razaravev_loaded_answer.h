#pragma once
// One research turn with rich content, or the turn being streamed: the steps (progress while the
// run works, a collapsible "Finished N steps" list afterwards), the answer HTML, the charts, the
// connector apps as tags that open a sheet, the artefact cards of the last turn and, once
// complete, a row with the sources chip and like and dislike.
#include "features/razaravev/domain/entities/razaravev_chat_message.h"
#include "platform/async/stream_subscription.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QVBoxLayout;

namespace tovik::ui {
class TovikPanel;
class TovikRoundIconButton;
}  // namespace tovik::ui

namespace tovik::razaravev {

class RAzaravevAnswerBodyLoader;
class RAzaravevAnswerHtml;
class RAzaravevAnswerLoading;
class RAzaravevAnswerWriting;
class RAzaravevThreadCubit;

class RAzaravevFinishedSteps : public QWidget {
    Q_OBJECT
  public:
    RAzaravevFinishedSteps(const QList<RAzaravevAnswerStep>& steps, QWidget* parent = nullptr);
    void setSteps(const QList<RAzaravevAnswerStep>& steps);
    QString title() const;
    bool expanded() const { return _expanded; }
    void toggle();
    // Per row: label, meta (may be empty), duration ("" while running), icon glyph.
    struct Row {
        QString label, meta, duration;
        char32_t icon;
    };
    QList<Row> rows() const;
    static char32_t iconFor(const QString& stepId);

  private:
    void rebuild();
    QList<RAzaravevAnswerStep> _steps;
    bool _expanded;
    QLabel* _title;
    QWidget* _chevron;
    QWidget* _list;
};

class RAzaravevLoadedAnswer : public QWidget {
    Q_OBJECT
  public:
    RAzaravevLoadedAnswer(std::shared_ptr<RAzaravevThreadCubit> thread, std::function<void()> onOpenSources,
                          QWidget* parent = nullptr);
    ~RAzaravevLoadedAnswer() override;
    void setTurn(const RAzaravevChatMessage& message, int turnIndex,
                 const QList<RAzaravevArtefact>& artefacts, int sourcesCount);

    // What the answer shows now, for tests.
    RAzaravevAnswerLoading* loading() const { return _loading; }
    RAzaravevFinishedSteps* finishedSteps() const { return _finished; }
    RAzaravevAnswerBodyLoader* bodyLoader() const { return _bodyLoader; }
    RAzaravevAnswerHtml* html() const { return _html; }
    RAzaravevAnswerWriting* writing() const { return _writing; }
    QWidget* actions() const { return _actions; }
    QStringList connectorTags() const;
    // Taps the tag of the connector `id`; the sheet opens over the window.
    void tapConnector(const QString& id);
    QString sourcesLabel() const;  // "" when the chip is absent
    void like();
    void dislike();
    bool likeFilled() const;
    bool dislikeFilled() const;
    int graphCount() const;
    int artefactCount() const;

    static QList<RAzaravevConnector> visibleConnectors(const QList<RAzaravevConnector>& all);

  private:
    void syncFeedback();
    void rebuildConnectors(const QList<RAzaravevConnector>& visible);
    std::shared_ptr<RAzaravevThreadCubit> _thread;
    std::function<void()> _onOpenSources;
    RAzaravevChatMessage _message;
    int _turn = 0;
    bool _first = true;
    QVBoxLayout* _column;
    RAzaravevAnswerLoading* _loading;
    RAzaravevFinishedSteps* _finished = nullptr;
    RAzaravevAnswerBodyLoader* _bodyLoader;
    RAzaravevAnswerHtml* _html;
    RAzaravevAnswerWriting* _writing;
    QWidget* _graphs;
    QWidget* _connectors;
    QWidget* _artefacts;
    QWidget* _actions;
    ui::TovikPanel* _sourcesChip;
    QLabel* _sourcesText;
    ui::TovikRoundIconButton* _like;
    ui::TovikRoundIconButton* _dislike;
    QList<RAzaravevConnector> _shownConnectors;
    QList<RAzaravevArtefact> _shownArtefacts;
    QList<RAzaravevGraph> _shownGraphs;
    QString _feedback;
    StreamSubscription _states;
};

}  // namespace tovik::razaravev
