// The text of one agent reply as a column of segment views: prose through the markdown renderer,
// tables, drawings and images drawn directly, and a shimmering "Getting HTML..." line while an
// opened table is still arriving. Every update derives all segments again from the whole text;
// the views below keep their state by their position in the column.
#pragma once

#include "rovivod_ai/src/domain/entities/message_parts.h"
#include "rovivod_ai/src/widgets/chat/content/answer_segmenter.h"

#include <QWidget>

class QVBoxLayout;

namespace tovik::rovivod_ai {
class ShimmerLoadingText;
}

namespace tovik::rovivod_ai::chat {

class AgentStreamHtmlContent : public QWidget {
    Q_OBJECT
  public:
    explicit AgentStreamHtmlContent(QWidget* parent = nullptr);
    void setContent(const QString& text, bool isStreaming, const QList<AgentArtifact>& artifacts = {});
    const ReplyLayout& replyLayout() const { return _layout; }
    // The segment views in order (the pending line not counted).
    QList<QWidget*> segmentWidgets() const { return _views; }
    bool showsPendingTable() const;

  signals:
    void linkActivated(const QString& url, const QString& label);

  private:
    QWidget* build(const SegmentView& view);
    bool update(QWidget* widget, const SegmentView& view);

    QVBoxLayout* _column;
    ReplyLayout _layout;
    QList<QWidget*> _views;
    QList<SegmentView::Kind> _kinds;
    ShimmerLoadingText* _pending = nullptr;
    QString _text;
    bool _streaming = false;
    QList<AgentArtifact> _artifacts;
};

}  // namespace tovik::rovivod_ai::chat
