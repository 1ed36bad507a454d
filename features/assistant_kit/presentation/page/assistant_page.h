#pragma once
// The page shell of an assistant: TovikStatePage (its compact or expanded view by width, or one of
// three, each handed every state) that also shows each state's error and success message as a snack bar and
// clears them through the holder, and makes its view anew when the theme changes.
#include "features/assistant_kit/presentation/page/theme_rebuild.h"
#include "ui_kit/components/layout/tovik_state_page.h"

namespace tovik::assistant_kit {

template <class Holder>
class AssistantPage : public ui::TovikStatePage<Holder> {
  public:
    using Base = ui::TovikStatePage<Holder>;
    using State = typename Base::State;
    using View = typename Base::View;

    struct Options {
        std::function<View*(bool compact)> makeView;
        bool ownMediumView = false;
        // A view for each of the three widths in place of makeView, the expanded one from
        // `expandedFrom` when set.
        std::function<View*(ui::AppWindowSize size)> makeSizedView;
        int expandedFrom = 0;
        // After the messages, for what else the page does on a state.
        std::function<void(AssistantPage* page, const State& s)> onState;
    };

    AssistantPage(std::shared_ptr<Holder> holder, Options options, QWidget* parent = nullptr)
        : Base(holder, baseOptions(std::move(options)), parent) {
        rebuildOnThemeChange(this);
    }

  private:
    static typename Base::Options baseOptions(Options o) {
        typename Base::Options b;
        b.makeView = std::move(o.makeView);
        b.ownMediumView = o.ownMediumView;
        b.makeSizedView = std::move(o.makeSizedView);
        b.expandedFrom = o.expandedFrom;
        b.onState = [extra = std::move(o.onState)](Base* page, const State& s) {
            Base::showMessages(page, page->holder(), s);
            if (extra) extra(static_cast<AssistantPage*>(page), s);
        };
        return b;
    }
};

// The page of an assistant whose compact and expanded views are made from the holder alone: the
// compact one below the shell's width, the expanded one above (and for the medium width too when
// ownMediumView).
template <class Holder, class MakeCompact, class MakeExpanded>
AssistantPage<Holder>* assistantPageOf(std::shared_ptr<Holder> holder, const QString& objectName,
                                       MakeCompact makeCompact, MakeExpanded makeExpanded,
                                       bool ownMediumView = false) {
    using Page = AssistantPage<Holder>;
    typename Page::Options o;
    o.makeView = [holder, makeCompact, makeExpanded](bool compact) -> typename Page::View* {
        if (compact) return makeCompact(holder);
        return makeExpanded(holder);
    };
    o.ownMediumView = ownMediumView;
    auto* page = new Page(holder, std::move(o));
    page->setObjectName(objectName);
    return page;
}

// The options of a page whose compact and expanded views are made from the holder alone.
template <class Compact, class Expanded, class Holder>
typename AssistantPage<Holder>::Options viewsOf(std::shared_ptr<Holder> holder) {
    typename AssistantPage<Holder>::Options o;
    o.makeView = [holder](bool compact) -> typename AssistantPage<Holder>::View* {
        if (compact) return new Compact(holder);
        return new Expanded(holder);
    };
    return o;
}

template <class Compact, class Expanded, class Holder>
AssistantPage<Holder>* assistantPageOf(std::shared_ptr<Holder> holder, const QString& objectName,
                                       bool ownMediumView = false) {
    return assistantPageOf(
        holder, objectName, [](std::shared_ptr<Holder> h) { return new Compact(h); },
        [](std::shared_ptr<Holder> h) { return new Expanded(h); }, ownMediumView);
}

}  // namespace tovik::assistant_kit
