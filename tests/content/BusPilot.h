#pragma once
// A test driver for the bus: it follows a route of ground points (x, z) through the engine's own
// input axes "Vertical" (gas up, brake down) and "Horizontal" (steering), as a player with a
// game controller does, and comes to a stop at the route's last point. The vehicle controller
// does the driving.
#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/SceneObject.h"
#include "platform/VehicleController.h"

namespace content_test {

class BusPilot {
public:
    BusPilot(engine::Engine& eng, engine::SceneObject& bus, std::vector<glm::vec2> route, float cruise = 6.0f)
        : eng_(eng), bus_(bus), route_(std::move(route)), cruise_(cruise) {
        along_.push_back(0.0f);
        for (std::size_t i = 0; i + 1 < route_.size(); ++i)
            along_.push_back(along_.back() + glm::length(route_[i + 1] - route_[i]));
    }

    // Sets the controls for the coming frame; returns the distance left to the route's end.
    float steer() {
        const glm::vec3 p3 = bus_.transform().position();
        const glm::vec3 f3 = bus_.transform().forward();
        const glm::vec2 p(p3.x, p3.z);
        const glm::vec2 f = glm::normalize(glm::vec2(f3.x, f3.z));
        const float here = progress(p);
        const glm::vec2 aim = pointAt(here + kLookAhead);
        const glm::vec2 to = aim - p;
        const glm::vec2 rightOf(f.y, -f.x);
        const float angle = glm::degrees(std::atan2(glm::dot(to, rightOf), glm::dot(to, f)));
        const float left = along_.back() - here;
        const float speed = bus_.getComponent<engine::VehicleController>()->forwardSpeed();
        const float wanted = std::min(cruise_, std::sqrt(2.0f * kComfortBrake * std::max(left - 0.5f, 0.0f)));
        engine::Input& input = eng_.service<engine::Input>();
        input.setAxis("Horizontal", std::clamp(angle / 20.0f, -1.0f, 1.0f));
        input.setAxis("Vertical", std::clamp((wanted - speed) * 0.6f, -1.0f, 1.0f));
        return left;
    }

    // Brakes to a standstill (holding the brake at a standstill would reverse).
    void stop() {
        engine::Input& input = eng_.service<engine::Input>();
        input.setAxis("Horizontal", 0.0f);
        const float speed = bus_.getComponent<engine::VehicleController>()->forwardSpeed();
        input.setAxis("Vertical", speed > 0.2f ? -1.0f : 0.0f);
    }

    void release() {
        engine::Input& input = eng_.service<engine::Input>();
        input.setAxis("Horizontal", 0.0f);
        input.setAxis("Vertical", 0.0f);
    }

private:
    static constexpr float kLookAhead = 8.0f;
    static constexpr float kComfortBrake = 1.5f;

    // Distance along the route of the route point nearest to p.
    float progress(const glm::vec2& p) const {
        float best = 1e9f, at = 0.0f;
        for (std::size_t i = 0; i + 1 < route_.size(); ++i) {
            const glm::vec2 a = route_[i], ab = route_[i + 1] - a;
            const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
            const float d = glm::length(p - (a + t * ab));
            if (d < best) {
                best = d;
                at = along_[i] + t * glm::length(ab);
            }
        }
        return at;
    }
    // The route point at distance s, running on straight past the end.
    glm::vec2 pointAt(float s) const {
        for (std::size_t i = 0; i + 1 < route_.size(); ++i)
            if (along_[i + 1] >= s) {
                const float t = (s - along_[i]) / (along_[i + 1] - along_[i]);
                return route_[i] + std::max(t, 0.0f) * (route_[i + 1] - route_[i]);
            }
        const glm::vec2 dir = glm::normalize(route_.back() - route_[route_.size() - 2]);
        return route_.back() + (s - along_.back()) * dir;
    }

    engine::Engine& eng_;
    engine::SceneObject& bus_;
    std::vector<glm::vec2> route_;
    std::vector<float> along_;
    float cruise_;
};

}  // namespace content_test
