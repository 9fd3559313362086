#pragma once
// Unit meshes the renderer draws the scene with: a cube of side 1, a sphere of diameter 1 and a
// cylinder of diameter 1 and height 1 along y, all centred on the origin. Triangles wind
// counter-clockwise seen from outside in a right-handed frame (the normal is
// cross(b - a, c - a)); the renderer accounts for the engine's left-handed axes.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace busbot {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
};

struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
};

Mesh makeCube();
Mesh makeSphere(int stacks = 16, int slices = 24);
Mesh makeCylinder(int slices = 24);

}  // namespace busbot
