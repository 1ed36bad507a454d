#pragma once

#include "kiv_markdown/plusparse/definitions.h"
#include "kiv_markdown/plusparse/document.h"
#include "kiv_markdown/plusparse/stream_splitter.h"
#include "kiv_markdown/streaming/hold_back.h"
#include "kiv_markdown/widgets/block_widgets.h"
#include "kiv_markdown/widgets/gpt_markdown_config.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>

#include <map>

// The view of one markdown text that grows while an answer streams in: the text cut into
// segments that later text cannot change, each parsed once per distinct content and rendered
// once per position and content, stacked in a column; a growth re-parses and re-renders only the
// changed tail. With streaming on it also holds back unclosed markup and reveals new characters
// under a per-frame clock.
namespace tovik::markdown {

class IncrementalMdView : public MdColumn {
    Q_OBJECT
  public:
    struct Options {
        bool streaming = false;
        bool dollarMath = false;
        double revealCharsPerSecond = 300;
    };
    IncrementalMdView(GptMarkdownConfig config, Options options, QWidget* parent = nullptr);
    ~IncrementalMdView() override;

    void setText(const QString& text);
    // The text grows by `more` (the caller knows the text it had is the start of the new one).
    void appendText(QStringView more);
    void setConfig(GptMarkdownConfig config);
    const QString& text() const { return _text; }
    // Whether `next` starts with the view's text (is it, or a growth of it).
    bool extendsText(QStringView next) const;

    // What the view shows now, and the work it did (for tests and benchmarks).
    const QStringList& segments() const { return _segments; }
    int totalChars() const { return _totalChars; }
    long long parseCount() const { return _parses; }
    long long renderCount() const { return _renders; }
    // Segment widgets built so far. A partly revealed paragraph is built once and then updated
    // in place on every frame (inPlaceUpdates); other partly revealed blocks are built again.
    long long widgetBuilds() const { return _widgetBuilds; }
    long long inPlaceUpdates() const { return _inPlaceUpdates; }
    // Times the column was built again: each text, frame of the reveal clock or timer.
    long long buildPasses() const { return _buildPasses; }
    bool arriving() const { return _arriving; }
    // Whether the reveal clock still runs (characters to show, or the last ones fading in).
    bool revealing() const { return _ticker.isActive(); }
    QString semanticsLabel() const;
    // The spans of segment i (as rendered).
    const SpanList& segmentSpans(int i) const { return *_segmentSpans[std::size_t(i)]; }

  private:
    using Key = std::pair<int, QString>;
    void _build();
    void _prepare();
    std::shared_ptr<const SpanList> _spansFor(const QString& segment, int index);
    void _updateDefinitions(const MarkdownDefinitions& next);
    void _dropCaches();
    void _evict(const std::function<bool(const Key&)>& drop, int from = 0);
    void _retire(QWidget* w);
    QWidget* _buildSegment(int index);
    // The widget of a segment's spans; a paragraph `reuse` takes plain paragraph content in place.
    QWidget* _paragraph(const SpanList& spans, QWidget* reuse = nullptr, bool keepWidgets = false,
                        QWidget* grownFrom = nullptr);
    std::pair<QWidget*, bool> _takePartial(int index);
    void _retireEvicted();
    int _visibleCount(int chars) const;
    void _grow(QStringView more);
    void _noteArrival();
    void _tick();

    GptMarkdownConfig _config;
    Options _options;
    // The view's own copy, grown by appends: one shared with a caller would be copied by the
    // caller's next append, and a growing answer's step would then cost its whole length.
    QString _text;
    bool _cutIsCurrent = false;  // the segment cache's last cut is of the text as it is
    bool _grewFromCut = false;   // the text grew from the last cut's, until the next cut
    MarkdownSegmentCache _segmentCache;
    QStringList _segments;
    int _keptFromCut = 0;  // the leading segments shown as the cut gave them
    std::vector<std::shared_ptr<const SpanList>> _segmentSpans;
    std::vector<int> _segmentStarts;
    std::vector<int> _segmentCounts;
    int _totalChars = 0;
    QHash<QString, std::shared_ptr<const MdDocument>> _documents;
    QHash<QString, std::shared_ptr<QSet<QString>>> _definitionUses;
    MarkdownDefinitions _definitions;
    std::map<Key, std::shared_ptr<const SpanList>> _spanCache;
    mutable std::map<Key, QString> _plainTextCache;
    std::map<Key, int> _countCache;
    std::map<Key, QWidget*> _paragraphCache;
    bool _prepared = false;
    bool _arriving = false;
    QTimer _arrivalTimer;
    QTimer _holdTimer;
    HoldState _hold;
    RevealEngine _engine;
    QTimer _ticker;
    QElapsedTimer _clock;
    qint64 _lastElapsed = 0;
    bool _firstBuild = true;
    struct Partial {
        int index;
        QString text;  // the segment's text when the widget was made
        QWidget* widget;
        std::shared_ptr<const SpanList> spans;  // the segment's spans then
        int visible;                            // the characters revealed then
    };
    std::vector<Partial> _partial;     // widgets of partly revealed segments
    std::vector<Partial> _oldPartial;  // the last frame's, while a frame is built
    std::vector<QWidget*> _retired;    // out of the column, deleted from the event loop
    // The widgets of segments whose text changed, by index, until the build that follows has
    // offered them to a block that grew (a code field takes its grown code in place).
    std::map<int, QWidget*> _evicted;
    std::vector<int> _builtSegments;   // the segment of each child of the column
    QHash<QString, int> _segmentUses;  // how many segments have each text
    int _changedFrom = 0;              // the first segment that differs since the last build
    qsizetype _noDefinitionsUpTo = 0;  // a prefix of the text known to hold no "]:"
    long long _parses = 0;
    long long _renders = 0;
    long long _widgetBuilds = 0;
    long long _inPlaceUpdates = 0;
    long long _buildPasses = 0;
};

}  // namespace tovik::markdown
