#pragma once
// What a prompt carried, shown under its question: a picture as a small tile of itself, any other
// file as a pill with its kind's icon and its name.
#include "features/answer/widgets/answer_frame.h"
#include "features/prompt_bar/public/answer_prompt.h"

#include <QImage>

namespace tovik::answer {

// A 96 x 96 tile of a local picture in cover fit, announced as an image named after the file. The
// file is decoded to fit twice the tile at the screen's pixel ratio, never at its full size.
class AnswerAttachedImage : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kSide = 96;
    AnswerAttachedImage(QString path, QString name, QWidget* parent = nullptr);
    const QString& path() const { return _path; }
    // The decoded picture; null until it is read (off the UI thread) or when it cannot be.
    const QImage& image() const { return _image; }
    QSize sizeHint() const override { return {kSide, kSide}; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QString _path;
    QImage _image;
};

// A pill on the primary colour at 8%: the kind's icon and the file name on one line.
class AnswerAttachmentTag : public AnswerFrame {
    Q_OBJECT
  public:
    explicit AnswerAttachmentTag(const prompt_bar::AnswerAttachment& attachment, QWidget* parent = nullptr);
    char32_t iconGlyph() const { return _glyph; }
    const QString& name() const { return _name; }

  private:
    char32_t _glyph;
    QString _name;
};

}  // namespace tovik::answer
