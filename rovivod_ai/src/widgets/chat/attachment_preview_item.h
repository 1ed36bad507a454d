// One file attached in the composer before it is sent: a thumbnail for an image, else a small
// card with a file-type box, the name and size; a remove button and the upload badge.
#pragma once

#include "rovivod_ai/src/domain/entities/message_parts.h"

#include <QWidget>

#include <functional>

namespace tovik::rovivod_ai::chat {

// The icon of the file-type box for an extension: a Material code point, or 0 for the "?" box.
char32_t attachmentFileIcon(const QString& extension);

class AttachmentPreviewItem : public QWidget {
    Q_OBJECT
  public:
    AttachmentPreviewItem(ComposerAttachment attachment, std::function<void()> onRemove,
                          QWidget* parent = nullptr);
    const ComposerAttachment& attachment() const { return _attachment; }
    bool showsThumbnail() const { return _thumbnail; }
    // The shortened name the card shows.
    static QString truncateMiddle(const QString& name);

  private:
    QWidget* buildFileIcon(QWidget* parent) const;
    QWidget* buildStatusIndicator(QWidget* parent) const;
    ComposerAttachment _attachment;
    std::function<void()> _onRemove;
    bool _thumbnail = false;
};

}  // namespace tovik::rovivod_ai::chat
