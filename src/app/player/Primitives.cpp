/*
 * Generates the vertex and index lists for the unit cube, sphere and cylinder. Each builder
 * appends vertices first and then triangles that refer to them by position in the list, so the
 * order of the pushes fixes the index arithmetic. Vertices are repeated wherever neighbouring
 * faces need different normals. Indices are 16-bit, which limits a mesh to 65536 vertices.
 */
#include "app/player/Primitives.h"

#include <cmath>

namespace busbot {

namespace {
constexpr float kPi = 3.14159265358979f;

// The index the next pushed vertex will get, so it has to be read before pushing.
std::uint16_t index(const Mesh& m) { return static_cast<std::uint16_t>(m.vertices.size()); }
}  // namespace

Mesh makeCube() {
    Mesh m;
    // Each face: its normal and two edge directions whose cross product is the normal.
    const glm::vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& f : faces) {
        // Halving puts the face centre 0.5 out and the corners 0.5 to each side. For +x, the first
        // corner is (0.5, -0.5, 0.5). The four corners go round the face in order, so both
        // triangles keep the winding of cross(u, v). Faces share no vertices, which keeps the
        // edges sharp: 24 in total.
        const glm::vec3 n = f[0], u = f[1] * 0.5f, v = f[2] * 0.5f, c = n * 0.5f;
        const std::uint16_t base = index(m);
        m.vertices.push_back({c - u - v, n});
        m.vertices.push_back({c + u - v, n});
        m.vertices.push_back({c + u + v, n});
        m.vertices.push_back({c - u + v, n});
        for (int i : {0, 1, 2, 0, 2, 3}) m.indices.push_back(static_cast<std::uint16_t>(base + i));
    }
    return m;
}

// Rings run from the +y pole down to -y. Both counts must be positive because they are divisors,
// and a closed surface takes at least 2 stacks and 3 slices. The defaults give 17 * 25 = 425
// vertices.
Mesh makeSphere(int stacks, int slices) {
    Mesh m;
    for (int i = 0; i <= stacks; ++i) {
        const float theta = kPi * static_cast<float>(i) / static_cast<float>(stacks);
        // The last column repeats the first one's position, so quads at the seam can use j + 1
        // without wrapping round.
        for (int j = 0; j <= slices; ++j) {
            const float phi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(slices);
            const glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            m.vertices.push_back({n * 0.5f, n});
        }
    }
    const int row = slices + 1;
    for (int i = 0; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            const auto a = static_cast<std::uint16_t>(i * row + j), b = static_cast<std::uint16_t>((i + 1) * row + j);
            const auto c = static_cast<std::uint16_t>(b + 1), d = static_cast<std::uint16_t>(a + 1);
            // At a pole one edge of the quad shrinks to a point. The triangle that would have no
            // area is skipped in the last stack here, and in the first stack below.
            if (i != stacks - 1) m.indices.insert(m.indices.end(), {a, c, b});
            if (i != 0) m.indices.insert(m.indices.end(), {a, d, c});
        }
    return m;
}

// The wall and the caps have separate vertices, as the wall's normals point outward and the caps'
// along y. The defaults give 50 wall vertices and 26 per cap. The slice count is a divisor and
// must be positive.
Mesh makeCylinder(int slices) {
    Mesh m;
    const int base = 0;
    for (int j = 0; j <= slices; ++j) {
        const float phi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(slices);
        const glm::vec3 n(std::cos(phi), 0.0f, std::sin(phi));
        m.vertices.push_back({n * 0.5f + glm::vec3(0, -0.5f, 0), n});
        m.vertices.push_back({n * 0.5f + glm::vec3(0, 0.5f, 0), n});
    }
    for (int j = 0; j < slices; ++j) {
        // Columns alternate bottom and top, so column j starts at 2j: for j = 3 the quad uses 6
        // and 7, then 8 and 9.
        const auto b0 = static_cast<std::uint16_t>(base + 2 * j), t0 = static_cast<std::uint16_t>(b0 + 1);
        const auto b1 = static_cast<std::uint16_t>(b0 + 2), t1 = static_cast<std::uint16_t>(b0 + 3);
        m.indices.insert(m.indices.end(), {b0, t1, b1, b0, t0, t1});
    }
    for (float side : {1.0f, -1.0f}) {
        const glm::vec3 n(0, side, 0);
        const std::uint16_t centre = index(m);
        m.vertices.push_back({n * 0.5f, n});
        for (int j = 0; j <= slices; ++j) {
            const float phi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(slices);
            m.vertices.push_back({glm::vec3(0.5f * std::cos(phi), 0.5f * side, 0.5f * std::sin(phi)), n});
        }
        for (int j = 0; j < slices; ++j) {
            const auto r0 = static_cast<std::uint16_t>(centre + 1 + j), r1 = static_cast<std::uint16_t>(r0 + 1);
            // The two caps face opposite ways, so the bottom one needs the reverse order around
            // the rim to keep its front outside.
            if (side > 0)
                m.indices.insert(m.indices.end(), {centre, r1, r0});
            else
                m.indices.insert(m.indices.end(), {centre, r0, r1});
        }
    }
    return m;
}

}  // namespace busbot
