#pragma once
// Above a question step: the eyebrow, "N% Completed", the progress bar, the step's title and
// subtitle; on the result step the "Look Generated" pill over "Your Recommended Looks".
#include <QWidget>

namespace tovik::gpt_face {

class GptFaceStepperHeader : public QWidget {
    Q_OBJECT
  public:
    // `context`: where the theme is read while the header is not yet placed.
    GptFaceStepperHeader(int step, QWidget* context);
};

}  // namespace tovik::gpt_face
