#pragma once
// One assistant history: a bar of filter chips, the entries as a list or a grid (under
// pull-to-refresh, or a plain scroll area), placeholders while the first load runs and an empty
// state when nothing is saved. The assistant builds the chips and the entries; the view lays them
// out; the assistant's view (a `KeyedView`) builds them again only when its key of what it shows
// changes.
#include "features/assistant_kit/presentation/widgets/keyed_view.h"
#include "ui_kit/components/states/tovik_empty_widget.h"
#include "ui_kit/public/tovik_state_view.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

#include <functional>

class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;

namespace tovik::assistant_kit {

struct HistoryPlaceholders {
    int count = 6;
    int height = 76;
    int radius = 18;
    int spacing = -1;    // in a grid; the entries' spacing when negative
    QString objectName;  // each placeholder's, when set
};

class AssistantHistoryView : public QWidget {
  public:
    struct Options {
        QString objectName;
        QMargins margins{16, 12, 16, 0};
        int spacing = 10;
        // 24 px at the sides in windows of 768 and wider, else 16.
        bool adaptiveInset = false;
        // The chip bar scrolls sideways rather than squeezing its chips, with a rule below it.
        bool chipBarScrolls = false;
        bool chipBarRule = true;  // the rule under a scrolling bar
        QMargins chipBarMargins;
        // Pull-to-refresh around the entries; none gives a plain scroll area.
        std::function<QCoro::Task<void>()> refresh;
        int columns = 1;  // more than one lays the entries out as a grid
        int entrySpacing = 10;
        QMargins entryMargins;
        HistoryPlaceholders placeholders;
        ui::TovikEmptyWidget::Options empty;  // nothing saved
        QString emptyObjectName;
        int emptyMaxWidth = 0;  // the nothing-saved state at most this wide (0: no bound)
        // Within the empty area: none is full width at the top; a vertical centre fills the height.
        // A horizontal centre also centres the note above the entries.
        Qt::Alignment emptyAlignment;
    };
    // What one state shows.
    struct Content {
        bool loading = false;     // the first load runs: placeholders
        bool empty = false;       // nothing saved: the empty state, no chips
        QList<QWidget*> chips;    // the filter bar (hidden when there are none)
        QWidget* note = nullptr;  // above the entries, e.g. a filter that leaves none
        QList<QWidget*> entries;
    };

    explicit AssistantHistoryView(Options options, QWidget* parent = nullptr);

    void show(Content content);
    // The placeholders while a first load runs, else the empty state, when the state's history
    // (historyList, isHistoryLoading) has no entries; false when there are entries to show.
    template <class State>
    bool showsNoEntries(const State& s) {
        if (!s.historyList.isEmpty()) return false;
        show({.loading = s.isHistoryLoading, .empty = true});
        return true;
    }
    // An empty state with the view's own look; `action` adds its button.
    static QWidget* emptyState(const ui::TovikEmptyWidget::Options& options, const QString& objectName);

    // In a sheet the view keeps a height of its own.
    void setSheetHeight(int h) { _sheetHeight = h; }
    bool hasHeightForWidth() const override { return _sheetHeight || QWidget::hasHeightForWidth(); }
    int heightForWidth(int w) const override {
        return _sheetHeight ? _sheetHeight : QWidget::heightForWidth(w);
    }
    QSize sizeHint() const override;

  private:
    void clear();
    Options _o;
    int _sheetHeight = 0;
    QWidget* _bar = nullptr;
    QWidget* _barFrame = nullptr;
    QWidget* _rule = nullptr;
    QHBoxLayout* _barLayout = nullptr;
    QWidget* _entriesFrame = nullptr;
    QWidget* _list = nullptr;
    QVBoxLayout* _listLayout = nullptr;
    QWidget* _empty = nullptr;
    QVBoxLayout* _emptyLayout = nullptr;
};

// An assistant's history: the view on its holder's states, built again when `Key` (what the list
// shows of a state) changes.
template <class Key, class Holder, class State>
using HistoryViewOn = KeyedView<Key, ui::CubitView<Holder, State, AssistantHistoryView>>;

}  // namespace tovik::assistant_kit
