#pragma once
// What the 3D view shows while the game has no models: shaded primitives placed by the scene.
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/Engine.h"

namespace busbot {

struct Shape {
    enum class Mesh { Cube, Sphere, Cylinder };
    Mesh mesh = Mesh::Cube;
    glm::mat4 model{1.0f};  // from the unit mesh to world space
    glm::vec4 color{1.0f};  // alpha below 1 for see-through volumes
};

// Every live collision volume as shaded primitives: boxes, spheres, and capsules as a
// cylinder between two spheres, placed and sized as the physics sees them. Solid volumes are
// opaque; trigger volumes (stop zones, goals, failure zones) are see-through.
std::vector<Shape> sceneShapes(const engine::Engine& engine);

// An object's colour: objects of one tag share it; untagged ones take it from their name
// without a clone or copy suffix ("Stop (2)", "Rider(Clone)" are "Stop", "Rider"); the layer
// shifts it. Bright enough to read under the light.
glm::vec3 objectColor(const engine::SceneObject& object);
std::string baseName(const std::string& name);

}  // namespace busbot
