#pragma once
// The report of a deep-research or canvas turn, beside the thread on wide pages or as a
// full-window dialog: its title, the rendered document (live while the turn streams), a loading
// placeholder until it is finished, and a copy action for the document's HTML.
#include "features/answer/presentation/answer_state.h"

#include <QWidget>

#include <functional>

class QScrollArea;

namespace tovik::answer {

struct ResearchDocument {
    QString title;
    QString html;
    bool isLoading = false;
    bool operator==(const ResearchDocument&) const = default;
    static ResearchDocument of(const AnswerState& state, int turnId, const QString& fallbackTitle);
};

class AnswerDeepResearchPanel : public QWidget {
    Q_OBJECT
  public:
    AnswerDeepResearchPanel(int turnId, QString title, std::function<void()> onClose, bool asSidePanel,
                            QWidget* parent = nullptr);
    void setState(const AnswerState& state);
    int turnId() const { return _turnId; }
    const ResearchDocument& document() const { return _doc; }
    QString shownTitle() const;
    void copyReport();

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    void rebuild();
    int _turnId;
    QString _title;
    bool _side;
    ResearchDocument _doc;
    bool _hasDoc = false;
    QWidget* _header;
    QScrollArea* _scroll;
};

// Opens the report as a dialog over the window; the dialog follows `states`.
void showAnswerDeepResearchDialog(QWidget* context, const QString& title, int turnId,
                                  std::function<const AnswerState&()> state,
                                  std::function<void(std::function<void()>)> subscribe);

}  // namespace tovik::answer
