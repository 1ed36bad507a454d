#include "kiv_markdown/widgets/sideways_block.h"

#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

namespace tovik::markdown {

void holdSideways(QScrollArea* area, QWidget* block, int barHeight) {
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->horizontalScrollBar()->setFixedHeight(barHeight);
    area->setWidgetResizable(false);
    block->resize(block->sizeHint());
    area->setWidget(block);
    // setWidget turns the block's own background on; on a reply bubble of another colour it
    // showed as a grey box behind it.
    block->setAutoFillBackground(false);
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    area->setSizePolicy(policy);
}

}  // namespace tovik::markdown
