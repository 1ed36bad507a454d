/*
 * Gets chart cards from a maker the media module supplies, with a blank widget of equal height as
 * the fallback.
 */
#include "features/razaravev/presentation/chat/widgets/razaravev_graph_cards.h"

#include "features/razaravev/presentation/chat/widgets/razaravev_graph_card.h"
#include "platform/dynlib/media_module.h"

namespace tovik::razaravev {

GraphCardMaker& graphCardMaker() {
    static GraphCardMaker maker;
    return maker;
}

QWidget* makeGraphCard(const RAzaravevGraph& graph, QWidget* parent) {
    // The load must run first, because installing the module fills the maker.
    if (dynlib::loadMediaModule() && graphCardMaker()) return graphCardMaker()(graph, parent);
    auto* empty = new QWidget(parent);
    empty->setFixedHeight(RAzaravevGraphCard::kChartHeight);
    return empty;
}

}  // namespace tovik::razaravev
