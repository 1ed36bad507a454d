#pragma once
// While the earlier photos load: a row of four 110 by 120 px placeholders.
#include <QWidget>

namespace tovik::gpt_face {

class GptFaceHistoryShimmer : public QWidget {
  public:
    GptFaceHistoryShimmer();
};

}  // namespace tovik::gpt_face
