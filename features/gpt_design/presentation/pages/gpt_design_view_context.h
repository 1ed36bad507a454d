#pragma once
// What the room-redesign page's parts are built from: the page, its state holder and seams, the
// width and form, and the view state the page keeps across its views' rebuilds.
#include "features/assistant_kit/presentation/widgets/photo_motion.h"
#include "features/gpt_design/presentation/pages/gpt_design_page.h"

#include <QString>

#include <algorithm>
#include <memory>
#include <optional>

class QVBoxLayout;
class QWidget;

namespace tovik::gpt_design {

// The views rebuild their content on a new state (and are made anew by width and theme); what the
// new widgets go on from lives here, with the page.
struct GptDesignViewMemory {
    double switchShown = 0;  // where the Interior/Exterior thumb last stood (0 Interior, 1 Exterior)
    int shownPills = -1;     // the room row last shown: 1 interior, 0 exterior
    QString shownGrid;       // the inspiration grid last shown, by category, room type and form
    bool photoSoft = false;  // the studio's photo was last shown soft (while generating)
    // The selections last shown, so that pills and cards of a rebuilt tab glide on from their looks.
    assistant_kit::SelectionGlide tabGlide{220}, roomGlide{180}, categoryGlide{200}, styleGlide{150};
    int carouselOffset = 0;  // the style carousel's scroll position
    int workflowPage = 0;    // the featured workflow shown in the compact form
    std::optional<bool> compact;  // the form last made: a new form starts at the first workflow
};

struct GptDesignViewContext {
    QWidget* page;  // over which dialogs open
    std::shared_ptr<GptDesignCubit> cubit;
    GptDesignSeams seams;
    bool compact;
    int width;
    GptDesignViewMemory* memory;
};

// A part of the page: it builds its widgets for a state from the context.
class GptDesignPart {
  public:
    explicit GptDesignPart(const GptDesignViewContext& c)
        : _ctx(c),
          _page(c.page),
          _cubit(c.cubit),
          _seams(c.seams),
          _compact(c.compact),
          _width(c.width),
          _carousel(&c.memory->carouselOffset),
          _workflowPage(&c.memory->workflowPage),
          _m(*c.memory) {}

  protected:
    // The width a tab's column has for its content.
    int innerWidth() const { return std::max(200, _width - (_compact ? 28 : 64) - 16); }

    GptDesignViewContext _ctx;
    QWidget* _page;
    std::shared_ptr<GptDesignCubit> _cubit;
    GptDesignSeams _seams;
    bool _compact;
    int _width;
    int* _carousel;
    int* _workflowPage;
    GptDesignViewMemory& _m;
};

}  // namespace tovik::gpt_design
