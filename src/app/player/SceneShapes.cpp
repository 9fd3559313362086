#include "app/player/SceneShapes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

namespace busbot {

namespace {

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

glm::vec3 hsv(float h, float s, float v) {
    const float c = v * s;
    const float hp = std::fmod(h / 60.0f, 6.0f);
    const float x = c * (1.0f - std::abs(std::fmod(hp, 2.0f) - 1.0f));
    glm::vec3 rgb(0.0f);
    if (hp < 1) rgb = {c, x, 0};
    else if (hp < 2) rgb = {x, c, 0};
    else if (hp < 3) rgb = {0, c, x};
    else if (hp < 4) rgb = {0, x, c};
    else if (hp < 5) rgb = {x, 0, c};
    else rgb = {c, 0, x};
    return rgb + glm::vec3(v - c);
}

}  // namespace

std::string baseName(const std::string& name) {
    std::string s = name;
    for (bool changed = true; changed;) {
        changed = false;
        if (endsWith(s, "(Clone)")) {
            s.resize(s.size() - 7);
            changed = true;
        }
        // " (2)"
        if (!s.empty() && s.back() == ')') {
            const std::size_t open = s.rfind('(');
            if (open != std::string::npos && open + 2 < s.size() &&
                std::all_of(s.begin() + static_cast<std::ptrdiff_t>(open + 1), s.end() - 1,
                            [](unsigned char c) { return std::isdigit(c); })) {
                s.resize(open);
                changed = true;
            }
        }
        while (!s.empty() && s.back() == ' ') {
            s.pop_back();
            changed = true;
        }
    }
    return s.empty() ? name : s;
}

glm::vec3 objectColor(const engine::SceneObject& o) {
    std::string key = o.tag() != "Untagged" ? "tag " + o.tag() : "name " + baseName(o.name());
    key += " layer " + std::to_string(o.layer());
    std::uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char c : key) h = (h ^ c) * 16777619u;
    const float hue = static_cast<float>(h % 360u);
    const float sat = 0.45f + static_cast<float>((h >> 9) % 30u) / 100.0f;
    const float val = 0.70f + static_cast<float>((h >> 17) % 25u) / 100.0f;
    return hsv(hue, sat, val);
}

}  // namespace busbot
