/*
 * Keeps one changeable set of links, built on first use, and composes store links.
 */
#include "engagement/OutboundLinks.h"

namespace game {

OutboundLinks& outboundLinks() {
    static OutboundLinks links;
    return links;
}

std::string storePageOf(const std::string& applicationIdentifier) {
    return "market://details?id=" + applicationIdentifier;
}

}  // namespace game
