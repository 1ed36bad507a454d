#pragma once
// The Sources tab: every web source the thread's runs referenced, as cards that open the source
// in the browser (http and https only), or "No sources yet".
#include "features/razaravev/domain/entities/razaravev_answer_parts.h"

#include <QScrollArea>

class QVBoxLayout;

namespace tovik::razaravev {

class RAzaravevSourcesPage : public QScrollArea {
    Q_OBJECT
  public:
    explicit RAzaravevSourcesPage(QWidget* parent = nullptr);
    void setSources(const QList<RAzaravevSource>& sources);
    const QList<RAzaravevSource>& sources() const { return _sources; }
    int cardCount() const;

    // The site label of a source without a domain: the URL's host, or the text when it does not parse.
    static QString domainFromUrl(const QString& url);
    // The favicon's fallback letter: the label's first character in capitals, "?" when empty.
    static QString fallbackLetter(const QString& label);
    // Opens the source when it is an http(s) address; a refusal is logged.
    static void open(const QString& url);

  private:
    QList<RAzaravevSource> _sources;
    QWidget* _body = nullptr;
    QVBoxLayout* _column = nullptr;
};

}  // namespace tovik::razaravev
