/*
 * Connects the share dialog and share sheet of the UI kit to the core share services, so that
 * neither side needs the other's types. Targets are translated on the way in and cubit states on
 * the way out. Registration leaves alone what is already in the locator.
 */
#include "features/share_registration.h"

#include "core/services/desktop_share.h"
#include "core/services/share_link_cubit.h"
#include "platform/locator/service_locator.h"
#include "ui_kit/components/dialogs/tovik_share_link_dialog.h"
#include "ui_kit/components/feedback/tovik_share_action.h"

namespace tovik::app {
namespace {

core::ShareLinkTarget targetOf(ui::ShareLinkDialogTarget target) {
    switch (target) {
        case ui::ShareLinkDialogTarget::whatsApp:
            return core::ShareLinkTarget::whatsApp;
        case ui::ShareLinkDialogTarget::twitter:
            return core::ShareLinkTarget::twitter;
        case ui::ShareLinkDialogTarget::facebook:
            return core::ShareLinkTarget::facebook;
        case ui::ShareLinkDialogTarget::linkedIn:
            // Leaves the switch for the return below, which also gives the function a result for a
            // value outside the enum. With no default case, compilers can warn when a new target
            // is not handled.
            break;
    }
    return core::ShareLinkTarget::linkedIn;
}

ui::ShareLinkDialogState dialogStateOf(const core::ShareLinkState& state) {
    if (std::holds_alternative<core::ShareLinkCopied>(state))
        return {ui::ShareLinkDialogState::Kind::copied, {}};
    if (const auto* failure = std::get_if<core::ShareLinkFailure>(&state))
        return {ui::ShareLinkDialogState::Kind::failure, failure->message};
    // States other than copied and failure look the same to the dialog: its default state, with no
    // message.
    return {};
}

// One model wraps one cubit, made for a single title and link.
class ShareLinkModel final : public ui::ShareLinkDialogModel {
  public:
    ShareLinkModel(std::shared_ptr<core::ShareLinkService> service, QString title, QString link)
        : _cubit(std::make_shared<core::ShareLinkCubit>(std::move(service), std::move(title),
                                                        std::move(link))) {}
    Stream<ui::ShareLinkDialogState> states() override { return _cubit->stream().map(dialogStateOf); }
    void copy() override { _cubit->copy(); }
    // The result of sharing is dropped here; the dialog follows the cubit through states()
    // instead.
    void share(ui::ShareLinkDialogTarget target) override { (void)_cubit->share(targetOf(target)); }
    void close() override { (void)_cubit->close(); }

  private:
    std::shared_ptr<core::ShareLinkCubit> _cubit;
};

class DesktopShareAction final : public ui::IShareSheet {
  public:
    // Runs on this object's own sheet, so the action has to outlive the task it returns.
    QCoro::Task<QString> share(QString text, QString subject, std::optional<QRect> origin) override {
        core::ShareContent content;
        content.text = std::move(text);
        content.subject = std::move(subject);
        QCoro::Task<QString> sharing = _sheet.share(std::move(content), origin);
        co_return co_await sharing;
    }

  private:
    core::DesktopShareSheet _sheet;
};

}  // namespace

void registerShareServices() {
    ServiceLocator& l = locator();
    // A model registered earlier stays in place, which also makes a second call harmless.
    if (!l.isRegistered<ui::ShareLinkDialogModel>())
        l.registerFactoryParam<ui::ShareLinkDialogModel, QString, QString>([](QString title, QString link) {
            // The share link service is looked up when a model is made, so it may be registered
            // after this function has run, but before the first dialog.
            return std::make_shared<ShareLinkModel>(locator().get<core::ShareLinkService>(), std::move(title),
                                                    std::move(link));
        });
    // Unlike the dialog model, which is made anew for each title and link, one share sheet is made
    // on first use and then shared.
    if (!l.isRegistered<ui::IShareSheet>())
        l.registerLazySingleton<ui::IShareSheet>([] { return std::make_shared<DesktopShareAction>(); });
}

}  // namespace tovik::app
