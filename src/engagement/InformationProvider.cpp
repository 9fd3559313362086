/*
 * Fills three process-wide links on waking and opens one per button action. Because the links are
 * static, the open methods work without an instance, and each does nothing until a provider has
 * woken.
 */
#include "engagement/InformationProvider.h"

#include "platform/App.h"

namespace game {

namespace {
void openIfSet(const std::optional<std::string>& link) {
    if (link) engine::app().openLink(*link);
}
}  // namespace

void InformationProvider::describe(engine::FieldVisitor& v) {
    FIELD(v, androidMoreFunLink);
    FIELD(v, androidPrivacyPolicyLink);
}

bool InformationProvider::callAction(const std::string& method, const engine::ActionArg&) {
    if (method == "RateUs") { RateUs(); return true; }
    if (method == "MoreFun") { MoreFun(); return true; }
    if (method == "OpenPrivacyPolicyPage") { OpenPrivacyPolicyPage(); return true; }
    return false;
}

// The inspector fields are copied here, so changing them afterwards doesn't affect the links until
// another provider wakes.
void InformationProvider::awake() {
    rateUsLink = storePageOf(engine::app().applicationIdentifier());
    moreFunLink = androidMoreFunLink;
    privacyPolicyLink = androidPrivacyPolicyLink;
}

void InformationProvider::RateUs() { openIfSet(rateUsLink); }
void InformationProvider::MoreFun() { openIfSet(moreFunLink); }
void InformationProvider::OpenPrivacyPolicyPage() { openIfSet(privacyPolicyLink); }

ENGINE_REGISTER_COMPONENT(InformationProvider)

}  // namespace game
