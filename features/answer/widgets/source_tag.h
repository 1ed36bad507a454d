#pragma once
// The answer screen's view of one web source: its name, website, domain and icon address, and
// the circular favicon with its fallbacks (the source's image, the favicon service for the full
// host, then for the shorter domain, then a letter mark).
#include "features/answer/domain/answer_types.h"

#include <QWidget>

#include <optional>

namespace tovik::answer {

struct SourceTag {
    QString name;
    QString website;
    std::optional<QString> title;
    std::optional<QString> description;
    QString url;
    std::optional<QString> faviconUrl;
    std::optional<QString> initial;

    static SourceTag fromAnswer(const AnswerSource& source);
    static QList<SourceTag> fromAnswerList(const QList<AnswerSource>& sources);
    // The favicon-service address of a host at 64 px; none for an empty host.
    static std::optional<QString> serviceUrl(const QString& host);
    static std::optional<QString> faviconUrlFor(const QString& image, const QString& host);

    QString domain() const;
    QString displayWebsite() const;
    bool operator==(const SourceTag&) const = default;
};

class SourceFavicon : public QWidget {
    Q_OBJECT
  public:
    // An invalid `ring` is the surface colour of the theme in effect when it paints (the cards'
    // ground, so the circle reads as cut out of its card).
    SourceFavicon(SourceTag tag, QColor ring, int size, QWidget* parent = nullptr);
    // The addresses tried so far, in order, and whether the letter mark shows.
    const QStringList& attempts() const { return _attempts; }
    bool showsMark() const { return _mark; }
    QSize sizeHint() const override { return {_size, _size}; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    void tryNext();
    void onFinished(const QString& src);
    SourceTag _tag;
    QColor _ring;
    int _size;
    QStringList _attempts;
    QString _current;
    QImage _image;
    bool _mark = false;
    bool _fallbackTried = false;
};

}  // namespace tovik::answer
