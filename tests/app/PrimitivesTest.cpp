/*
 * Checks the geometry of the three basic meshes triangle by triangle: unit normals, a fit inside
 * the unit cube around the origin, and a winding that faces outward.
 */
#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "app/player/Primitives.h"

TEST(Primitives, EveryTriangleFacesOutwardAlongItsNormals) {
    struct Case {
        const char* name;
        busbot::Mesh mesh;
    };
    const Case cases[] = {{"cube", busbot::makeCube()}, {"sphere", busbot::makeSphere()}, {"cylinder", busbot::makeCylinder()}};
    for (const auto& c : cases) {
        const auto& m = c.mesh;
        ASSERT_EQ(m.indices.size() % 3, 0u) << c.name;
        ASSERT_GT(m.indices.size(), 0u) << c.name;
        for (const auto& v : m.vertices) {
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-5f) << c.name;
            for (int k = 0; k < 3; ++k) EXPECT_LE(std::abs(v.position[k]), 0.5f + 1e-5f) << c.name;
        }
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            ASSERT_LT(m.indices[i + 2], m.vertices.size());
            const auto& a = m.vertices[m.indices[i]];
            const auto& b = m.vertices[m.indices[i + 1]];
            const auto& d = m.vertices[m.indices[i + 2]];
            // The winding sets the sign: a = (0,0,0), b = (1,0,0), d = (0,1,0) gives (0,0,1), and
            // swapping b and d flips it. The length is twice the area, so zero means no direction
            // to test.
            const glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
            ASSERT_GT(glm::length(face), 1e-7f) << c.name << " has a degenerate triangle at " << i;
            const glm::vec3 centre = (a.position + b.position + d.position) / 3.0f;
            EXPECT_GT(glm::dot(face, a.normal + b.normal + d.normal), 0.0f) << c.name << " triangle " << i;
            // Measured from the origin, which lies inside these convex solids, so an outward face
            // has a positive product with its own centre.
            EXPECT_GT(glm::dot(face, centre), 0.0f) << c.name << " triangle " << i << " faces inward";
        }
    }
}
