#pragma once
// The contact form as the rest of the application sees it: the page inside its own service scope
// ("contact-<microseconds>", dropped with the page), embedded in the settings pane or on its own.
class QWidget;

namespace tovik::contact {

QWidget* makeContactScope(bool embedded);

}  // namespace tovik::contact
