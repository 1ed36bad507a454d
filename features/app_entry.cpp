#include "features/app_entry.h"

#include "platform/channels/method_channel.h"

#include <QMainWindow>

namespace {

// The start page until the shell and its features take the window over.
QWidget* placeholderPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("home"));
    return page;
}

}  // namespace

extern "C" int tovik_app_main(const tovik::app::AppContext* context) {
    using namespace tovik;
    if (!context || context->version != app::kAppContextVersion || !context->window) return 2;
    setDefaultMessenger(context->messenger);

    QMainWindow* window = context->window;
    window->setWindowTitle(QStringLiteral("Tovik"));
    window->resize(1280, 820);
    window->setCentralWidget(placeholderPage());
    if (context->setDeepLinkHandler) {
        // The shell's deep-link listener takes the links over; until then they end here.
        context->setDeepLinkHandler([](const QString&) {});
    }
    window->show();
    return 0;
}
