/*
 * Turns the scene's active colliders into coloured unit meshes with a world matrix each.
 * sceneShapes works out size and placement per collider type, and objectColor derives a repeatable
 * colour from the object's tag or cleaned name plus its layer. Objects with the same tag and layer
 * therefore look alike, as do untagged copies whose names differ just by a clone or number suffix.
 * The sizes rely on the meshes being one unit across.
 */
#include "app/player/SceneShapes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/BoxCollider.h"
#include "platform/CapsuleCollider.h"
#include "platform/SphereCollider.h"

namespace busbot {

namespace {

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Takes the hue in degrees, not negative. For (210, 0.5, 0.8), c is 0.4, hp is 3.5 and x is 0.2;
// adding v - c = 0.4 gives (0.4, 0.6, 0.8).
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

constexpr float kTriggerAlpha = 0.3f;

// Scales first, then rotates, then moves. Another order would skew the shape or shift its centre.
glm::mat4 place(const glm::vec3& at, const glm::quat& rotation, const glm::vec3& size) {
    return glm::scale(glm::translate(glm::mat4(1.0f), at) * glm::mat4_cast(rotation), size);
}

}  // namespace

std::vector<Shape> sceneShapes(const engine::Engine& engine) {
    std::vector<Shape> out;
    for (engine::Collider* c : engine.findObjectsOfType<engine::Collider>()) {
        if (!c->isActiveAndEnabled()) continue;
        const glm::vec4 color(objectColor(c->sceneObject()), c->isTrigger() ? kTriggerAlpha : 1.0f);
        const glm::vec3 at = c->worldCenter();
        const glm::quat rot = c->worldRotation();
        // A negative scale mirrors an object; taking the absolute value keeps the mesh from being
        // turned inside out.
        const glm::vec3 scale = glm::abs(c->transform().lossyScale());
        // Collider types other than these three add nothing to the list.
        if (auto* box = dynamic_cast<engine::BoxCollider*>(c)) {
            out.push_back({Shape::Mesh::Cube, place(at, rot, glm::abs(box->size()) * scale), color});
        } else if (auto* sphere = dynamic_cast<engine::SphereCollider*>(c)) {
            // A sphere stays round under uneven scale by using the largest axis.
            const float d = 2.0f * std::abs(sphere->radius()) * std::max({scale.x, scale.y, scale.z});
            out.push_back({Shape::Mesh::Sphere, place(at, rot, glm::vec3(d)), color});
        } else if (auto* cap = dynamic_cast<engine::CapsuleCollider*>(c)) {
            // The remainder picks the two axes across the capsule: direction 1 (y) gives b = 2 and
            // e = 0. The larger of their scales widens the radius, while the height follows the
            // capsule's own axis.
            const int a = cap->direction(), b = (a + 1) % 3, e = (a + 2) % 3;
            const float radius = std::abs(cap->radius()) * std::max(scale[b], scale[e]);
            // Half the straight part, without the round ends: height 2 and radius 0.5 at scale 1
            // leave 0.5, so the cylinder is 1 long. A capsule no taller than its diameter gives 0
            // and is drawn as one sphere.
            const float half = std::max(std::abs(cap->height()) * scale[a] * 0.5f - radius, 0.0f);
            // The cylinder mesh runs along y; turn it onto the capsule's axis.
            glm::quat toAxis(1.0f, 0.0f, 0.0f, 0.0f);
            if (a == 0) toAxis = glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 0, 1));
            if (a == 2) toAxis = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
            glm::vec3 axis(0.0f);
            axis[a] = 1.0f;
            const glm::vec3 offset = rot * axis * half;
            if (half > 0.0f)
                out.push_back({Shape::Mesh::Cylinder, place(at, rot * toAxis, {2 * radius, 2 * half, 2 * radius}), color});
            out.push_back({Shape::Mesh::Sphere, place(at + offset, rot, glm::vec3(2 * radius)), color});
            if (half > 0.0f) out.push_back({Shape::Mesh::Sphere, place(at - offset, rot, glm::vec3(2 * radius)), color});
        }
    }
    return out;
}

std::string baseName(const std::string& name) {
    std::string s = name;
    // Repeats because suffixes can be stacked: "Bus(Clone) (1)" loses the number and space in the
    // first pass and "(Clone)" in the second.
    for (bool changed = true; changed;) {
        changed = false;
        if (endsWith(s, "(Clone)")) {
            s.resize(s.size() - 7);
            changed = true;
        }
        // " (2)"
        if (!s.empty() && s.back() == ')') {
            const std::size_t open = s.rfind('(');
            // Requires something between the brackets, since all_of is true for an empty range and
            // "()" would otherwise be cut.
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
    // A name made of suffixes alone, such as "(2)", would end up empty, so it is returned
    // unchanged.
    return s.empty() ? name : s;
}

glm::vec3 objectColor(const engine::SceneObject& o) {
    // The prefixes keep a tag and a name with the same text from sharing a key.
    std::string key = o.tag() != "Untagged" ? "tag " + o.tag() : "name " + baseName(o.name());
    key += " layer " + std::to_string(o.layer());
    std::uint32_t h = 2166136261u;  // FNV-1a
    // The multiplication is meant to wrap at 32 bits; unsigned arithmetic makes that well defined.
    for (unsigned char c : key) h = (h ^ c) * 16777619u;
    // Different shifts of the hash feed the three parts. The hue covers 0 to 359, the saturation
    // 0.45 to 0.74 and the value 0.70 to 0.94, so no colour comes out grey or very dark.
    const float hue = static_cast<float>(h % 360u);
    const float sat = 0.45f + static_cast<float>((h >> 9) % 30u) / 100.0f;
    const float val = 0.70f + static_cast<float>((h >> 17) % 25u) / 100.0f;
    return hsv(hue, sat, val);
}

}  // namespace busbot
