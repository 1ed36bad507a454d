#pragma once
// The answer of one run while it streams: run events folded one by one. A value held by one shared
// pointer; folding builds a new value, or hands back this very one (same `identity`) when the event
// changes nothing, so the caller can skip the update. The HTML and the sources grow in place: a
// newer value appends past what older values see, so a long answer is never copied per delta.
#include "features/razaravev/domain/entities/razaravev_run_event.h"

#include <QHash>

#include <memory>

namespace tovik::razaravev {

class RAzaravevLiveAnswer {
  public:
    RAzaravevLiveAnswer();

    RAzaravevLiveAnswer apply(const RAzaravevRunEvent& event) const;

    const QList<RAzaravevAnswerStep>& steps() const;
    QList<RAzaravevSource> sources() const;
    qsizetype sourceCount() const;
    const QList<RAzaravevConnector>& connectors() const;
    const QList<RAzaravevArtefact>& artefacts() const;
    const QList<RAzaravevGraph>& graphs() const;
    QString html() const;
    const QString& chatId() const;
    bool done() const;
    QHash<QString, qint64> stepStartedAt() const;

    // The HTML without complete comments, cut before a comment whose end has not arrived. Both
    // texts are kept between calls and extended by what arrived since. While the answer streams, a
    // mark still arriving at its end ("<", "<!", "<!-"; for the plain text a tag without its ">")
    // is left out; once done they are the whole-text rules below.
    QString visibleHtml() const;
    // The visible answer with tags as spaces, white space collapsed, trimmed.
    QString plainText() const;

    // The same value, not only an equal one.
    bool isSameAs(const RAzaravevLiveAnswer& other) const { return _d == other._d; }
    bool operator==(const RAzaravevLiveAnswer& other) const;

    struct Data;

  private:
    explicit RAzaravevLiveAnswer(std::shared_ptr<const Data> d) : _d(std::move(d)) {}
    std::shared_ptr<const Data> _d;
};

// The HTML rules of the live answer, for texts that are not folded (the stored chat's turns).
QString razaravevVisibleHtml(const QString& html);
QString razaravevPlainText(const QString& html);

}  // namespace tovik::razaravev
