#pragma once
// The sheet an advertiser link of an answer opens: the publication with its letter avatar, the
// publisher, the cited text and a "Visit Source" button.
#include <QWidget>

namespace tovik::answer {

class AnswerSourceSheet : public QWidget {
    Q_OBJECT
  public:
    AnswerSourceSheet(QString publication, QString publisher, QString text, QString url,
                      std::function<void()> onClose, QWidget* parent = nullptr);
    static void show(QWidget* context, QString publication, QString publisher, QString text, QString url);
    QString avatarLetter() const;
    QString nameLine() const;
    bool hasVisitButton() const { return !_url.isEmpty(); }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QString _publication, _url;
};

struct AnswerLinkActivation;

// Follows a link of answer HTML: an advertiser link opens the source sheet over `host` (nothing once
// the host is gone), with `fallbackText` where the link names no text of its own; any other link
// goes to the browser; a link without an address does nothing.
void followAnswerLink(QWidget* host, const AnswerLinkActivation& link, const QString& fallbackText);

}  // namespace tovik::answer
