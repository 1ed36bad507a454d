#include "features/home/home_registration.h"

#include "features/home/views/home_page.h"
#include "features/routes/feature_routes.h"
#include "platform/router/router.h"

#include <QTextDocument>

namespace tovik::home {

void registerHomeDependencies() {
    routes::registerRoutePage(QStringLiteral("/home"),
                              [](const RouteState& state) -> QWidget* {
                                  auto* page = new HomePage;
                                  // A question handed over (one that never got an answer) waits in
                                  // the field, not sent.
                                  if (const auto* prompt = state.extraAs<prompt_bar::AnswerPrompt>())
                                      page->controller()->setPlainText(prompt->query);
                                  return page;
                              });
}

}  // namespace tovik::home
