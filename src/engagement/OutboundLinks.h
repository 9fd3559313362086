#pragma once
#include <string>

namespace game {

// The outside pages the game opens: settings of this build, with these defaults.
struct OutboundLinks {
    static constexpr const char* kDefaultMoreFun = "https://play.google.com/store/apps/developer?id=Busbot+Games";
    static constexpr const char* kDefaultPrivacy = "https://busbotgames.com/privacy-policy";
    static constexpr const char* kDefaultSocial = "https://www.facebook.com/busbotgames";

    // The developer's page in the app store.
    std::string moreFun = kDefaultMoreFun;
    // The privacy-policy web page.
    std::string privacy = kDefaultPrivacy;
    // The developer's page on the social network.
    std::string social = kDefaultSocial;
};

// The links of this process; tests and the runner may change them.
OutboundLinks& outboundLinks();

// The store page of this game: "market://details?id=" and the application identifier.
std::string storePageOf(const std::string& applicationIdentifier);

}  // namespace game
