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

}  // namespace tovik::answer
