#pragma once
// A body with the player card laid over its bottom edge: across the full width, or centred at most
// 1000 px wide, 24 px from the sides and 12 px above the bottom.
#include <QWidget>

namespace tovik::gpt_music {

class MusicPlayerCard;

class MusicPlayerDock : public QWidget {
  public:
    enum class Form { fullWidth, centred };
    MusicPlayerDock(QWidget* content, MusicPlayerCard* card, Form form);
    void relayout();

  protected:
    void resizeEvent(QResizeEvent*) override { relayout(); }

  private:
    QWidget* _content;
    MusicPlayerCard* _card;
    Form _form;
};

}  // namespace tovik::gpt_music
