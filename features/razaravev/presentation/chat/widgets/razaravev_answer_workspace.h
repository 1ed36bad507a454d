#pragma once
// A thread's answers in three tabs: Answer (the turns: prompts, plain answers and loaded
// answers), Sources and Artefacts. A run that starts brings the Answer tab forward; the Answer
// list scrolls to its end when the last answer changes (jumps while streaming, glides after).
#include "features/razaravev/domain/entities/razaravev_answer_parts.h"
#include "platform/async/stream_subscription.h"

#include <QScrollArea>
#include <QWidget>

#include <memory>

class QStackedWidget;
class QVBoxLayout;
class QVariantAnimation;

namespace tovik::razaravev {

class RAzaravevThreadCubit;
class RAzaravevSourcesPage;
struct RAzaravevThreadState;

class RAzaravevArtefactsPage : public QScrollArea {
    Q_OBJECT
  public:
    RAzaravevArtefactsPage(std::shared_ptr<RAzaravevThreadCubit> thread, QWidget* parent = nullptr);
    void setArtefacts(const QList<RAzaravevArtefact>& artefacts);
    int cardCount() const;
    bool showsEmpty() const;

  private:
    std::shared_ptr<RAzaravevThreadCubit> _thread;
    QList<RAzaravevArtefact> _artefacts;
    bool _built = false;
};

// The Answer tab's list of turns.
class RAzaravevAnswerList : public QScrollArea {
    Q_OBJECT
  public:
    RAzaravevAnswerList(std::shared_ptr<RAzaravevThreadCubit> thread, std::function<void()> onOpenSources,
                        QWidget* parent = nullptr);
    void show(const RAzaravevThreadState& state);
    // The entry of message i ("prompt", "lines" or "loaded") and its widget.
    QString kindAt(int i) const;
    QWidget* entryAt(int i) const;
    int entryCount() const { return int(_entries.size()); }
    int scrollRequests() const { return _scrollRequests; }
    // After the list took its layout: a jump while the thread streams, else a 180 ms glide.
    void scrollToEnd();

  private:
    struct Entry {
        QString kind;
        QString key;
        QWidget* widget;
    };
    std::shared_ptr<RAzaravevThreadCubit> _thread;
    std::function<void()> _onOpenSources;
    QWidget* _body;
    QVBoxLayout* _column;
    QList<Entry> _entries;
    QVariantAnimation* _glide = nullptr;
    int _scrollRequests = 0;
};

class RAzaravevAnswerWorkspace : public QWidget {
    Q_OBJECT
  public:
    explicit RAzaravevAnswerWorkspace(std::shared_ptr<RAzaravevThreadCubit> thread, QWidget* parent = nullptr);
    ~RAzaravevAnswerWorkspace() override;
    int currentTab() const;
    void selectTab(int index);
    RAzaravevAnswerList* answerList() const { return _answers; }
    RAzaravevSourcesPage* sourcesPage() const { return _sources; }
    RAzaravevArtefactsPage* artefactsPage() const { return _artefacts; }
    static QString tabLabel(int index);

  private:
    void onState(const RAzaravevThreadState& before, const RAzaravevThreadState& after);
    std::shared_ptr<RAzaravevThreadCubit> _thread;
    QWidget* _tabBar;
    QStackedWidget* _pages;
    RAzaravevAnswerList* _answers;
    RAzaravevSourcesPage* _sources;
    RAzaravevArtefactsPage* _artefacts;
    StreamSubscription _states;
};

}  // namespace tovik::razaravev
