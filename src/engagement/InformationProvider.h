#pragma once
#include <optional>
#include <string>

#include "engagement/OutboundLinks.h"
#include "platform/Component.h"

namespace game {

// Holds the process's outbound links: this game's store page (from the application identifier
// the platform reports), the developer's store page and the privacy page. Buttons open them.
class InformationProvider : public engine::Component {
    ENGINE_COMPONENT(InformationProvider)
public:
    std::string androidMoreFunLink = outboundLinks().moreFun;
    std::string androidPrivacyPolicyLink = outboundLinks().privacy;

    // No value until the first InformationProvider wakes; a later one overwrites them.
    static inline std::optional<std::string> rateUsLink;
    static inline std::optional<std::string> moreFunLink;
    static inline std::optional<std::string> privacyPolicyLink;

    void describe(engine::FieldVisitor& v) override;
    bool callAction(const std::string& method, const engine::ActionArg& arg) override;
    void awake() override;

    static void RateUs();
    static void MoreFun();
    static void OpenPrivacyPolicyPage();
};

}  // namespace game
