// The text of one agent reply as a column of segment views: prose through the markdown renderer,
// tables, drawings and images drawn directly, and a shimmering "Getting HTML..." line while an
// opened table is still arriving. Every update derives all segments again from the whole text
// (converting only the segments it has not seen); the views below keep their state by their
// position in the column.
#pragma once

#include "rovivod_ai/src/domain/entities/message_parts.h"
#include "rovivod_ai/src/presentation/content/answer_segmenter.h"

#include <QHash>
#include <QWidget>

#include <optional>

class QTimer;

namespace tovik::rovivod_ai {
class ShimmerLoadingText;
}

namespace tovik::rovivod_ai::chat {

class AgentStreamHtmlContent : public QWidget {
    Q_OBJECT
  public:
    explicit AgentStreamHtmlContent(QWidget* parent = nullptr);
    // Text that only grew while the reply streams is applied once per turn of the event loop: a
    // burst of stream events costs one build. Anything else applies at once, and so do the readers
    // below (the sizes stay those of the text applied, until the turn applies the growth).
    void setContent(const QString& text, bool isStreaming, const QList<AgentArtifact>& artifacts = {});
    const ReplyLayout& replyLayout() const {
        flush();
        return _layout;
    }
    // The segment views in order (the pending line not counted).
    QList<QWidget*> segmentWidgets() const {
        flush();
        return _views;
    }
    bool showsPendingTable() const;
    // Applies a growth still waiting for its turn.
    void flush() const;

    // Children are placed by their height for the width alone: a box layout would ask every
    // segment for its size hint on each update, and a markdown segment lays itself out anew for
    // that, which made a long reply's updates grow with its length.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

  protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  signals:
    void linkActivated(const QString& url, const QString& label);

  private:
    void apply(const QString& text, bool isStreaming);
    QWidget* build(const SegmentView& view);
    bool update(QWidget* widget, const SegmentView& view);

    void place();
    void changed();
    void _restyle();
    QList<QWidget*> shown() const;

    int childHeight(QWidget* child, int width) const;

    mutable int _cachedWidth = -1;
    mutable int _cachedHeight = 0;
    // Heights of the segment views by width: the layouts above ask at more than one width, and a
    // markdown view keeps the layout of one width only.
    mutable QHash<const QWidget*, QHash<int, int>> _childHeights;
    mutable QHash<const QWidget*, int> _childWidths;  // natural widths, for the card to hug short replies
    bool _contentChanged = false;
    ReplyLayout _layout;
    SegmentViewCache _segmentViews;
    QList<QWidget*> _views;
    QList<SegmentView::Kind> _kinds;
    ShimmerLoadingText* _pending = nullptr;
    QString _text;
    bool _streaming = false;
    std::optional<QString> _pendingText;  // a growth not applied yet
    QTimer* _flushTimer;
    QList<AgentArtifact> _artifacts;
};

}  // namespace tovik::rovivod_ai::chat
