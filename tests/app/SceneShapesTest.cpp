/*
 * Compares the shapes made for drawing with the colliders they stand for. The first test
 * transforms the mesh vertices by each shape's matrix and holds the resulting box against the
 * collider's own bounds. The second looks at transparency, colour and the name clean-up that
 * colours depend on. Both run a frame after changing the scene and before asking for shapes.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "app/player/Primitives.h"
#include "app/player/SceneShapes.h"
#include "platform/BoxCollider.h"
#include "platform/CapsuleCollider.h"
#include "platform/Engine.h"
#include "platform/SphereCollider.h"

using namespace engine;
using busbot::Shape;

namespace {

// The meshes are built once, on the first call, and live until the program ends, so the returned
// reference stays valid.
const busbot::Mesh& meshOf(Shape::Mesh m) {
    static const busbot::Mesh cube = busbot::makeCube(), sphere = busbot::makeSphere(), cylinder = busbot::makeCylinder();
    return m == Shape::Mesh::Cube ? cube : (m == Shape::Mesh::Sphere ? sphere : cylinder);
}

// The world box around every drawn vertex of the shapes.
Bounds drawnBounds(const std::vector<Shape>& shapes) {
    // Starts inside out, so the first vertex sets both corners. With no shapes it stays that way
    // and can't match real bounds.
    Bounds b{glm::vec3(1e9f), glm::vec3(-1e9f)};
    for (const Shape& s : shapes)
        for (const auto& v : meshOf(s.mesh).vertices) {
            // The fourth component of 1 lets the matrix's translation take effect.
            const glm::vec3 p = glm::vec3(s.model * glm::vec4(v.position, 1.0f));
            b.min = glm::min(b.min, p);
            b.max = glm::max(b.max, p);
        }
    return b;
}

}  // namespace

TEST(SceneShapes, EveryVolumeIsDrawnWhereThePhysicsHasIt) {
    Engine eng;
    SceneObject* parent = eng.create("Depot");
    // The stretch and the turn are inherited by the child, so a shape placed from the collider's
    // local values alone would miss.
    parent->transform().setLocalScale({2.0f, 1.0f, 1.0f});
    parent->transform().setEulerAngles({0.0f, 30.0f, 0.0f});
    SceneObject* o = eng.create("Bay", parent);
    o->transform().setLocalPosition({3.0f, 1.0f, -2.0f});

    struct Case {
        const char* what;
        std::function<Collider*(SceneObject*)> make;
        std::size_t parts;
    };
    // A capsule takes three shapes. One that is shorter than its width has no straight middle
    // part, so a single shape does.
    const Case cases[] = {
        {"box", [](SceneObject* s) { auto* c = s->addComponent<BoxCollider>(); c->setSize({1, 2, 3}); c->setCenter({0, 1, 0}); return c; }, 1},
        {"sphere", [](SceneObject* s) { auto* c = s->addComponent<SphereCollider>(); c->setRadius(0.75f); return c; }, 1},
        {"capsule along x", [](SceneObject* s) { auto* c = s->addComponent<CapsuleCollider>(); c->setDirection(0); c->setHeight(3); return c; }, 3},
        {"capsule along y", [](SceneObject* s) { auto* c = s->addComponent<CapsuleCollider>(); c->setRadius(0.4f); return c; }, 3},
        {"capsule along z", [](SceneObject* s) { auto* c = s->addComponent<CapsuleCollider>(); c->setDirection(2); c->setHeight(4); return c; }, 3},
        {"capsule shorter than its width", [](SceneObject* s) { auto* c = s->addComponent<CapsuleCollider>(); c->setHeight(0.5f); return c; }, 1},
    };
    for (const auto& c : cases) {
        Collider* col = c.make(o);
        eng.frame(0.02f);
        const auto shapes = busbot::sceneShapes(eng);
        ASSERT_EQ(shapes.size(), c.parts) << c.what;
        const Bounds want = col->bounds();
        const Bounds got = drawnBounds(shapes);
        // Round meshes only approach their true outline.
        const float tol = 0.02f * glm::length(want.size()) + 1e-4f;
        // The tolerance is 2% of the box's diagonal plus 1e-4: a diagonal of 5 allows 0.1001.
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(got.min[k], want.min[k], tol) << c.what << " axis " << k;
            EXPECT_NEAR(got.max[k], want.max[k], tol) << c.what << " axis " << k;
        }
        // The object is reused, so the old collider has to go first: a box left behind would make
        // the sphere case count 2 shapes and not 1.
        eng.destroy(col);
        eng.frame(0.02f);
    }
}

TEST(SceneShapes, TriggersAreSeeThroughAndColoursFollowTagThenName) {
    Engine eng;
    auto volume = [&](const char* name, const char* tag, bool trigger) {
        SceneObject* o = eng.create(name);
        if (tag) o->setTag(tag);
        auto* c = o->addComponent<BoxCollider>();
        c->setIsTrigger(trigger);
        return c;
    };
    volume("Stop", nullptr, true);
    volume("Stop (2)", nullptr, false);
    volume("Rider(Clone)", "passenger", false);
    volume("Teacher", "passenger", false);
    volume("Hydrant", nullptr, false)->setEnabled(false);
    eng.frame(0.02f);
    const auto shapes = busbot::sceneShapes(eng);
    // Five volumes were made and the disabled one is not drawn. The checks below rely on the
    // shapes coming in order of creation.
    ASSERT_EQ(shapes.size(), 4u);
    EXPECT_LT(shapes[0].color.w, 1.0f);
    EXPECT_EQ(shapes[1].color.w, 1.0f);
    // "Stop" and "Stop (2)" share a colour although one is a trigger; only the alpha differs, and
    // the vec3 leaves that out.
    EXPECT_EQ(glm::vec3(shapes[0].color), glm::vec3(shapes[1].color));
    // The names differ but the tag is the same, so the tag decides.
    EXPECT_EQ(shapes[2].color, shapes[3].color);
    EXPECT_NE(shapes[1].color, shapes[2].color);

    SceneObject* other = eng.create("Stop");
    other->setLayer(4);
    // Same name as the first volume, but on layer 4, so the layer has a say in the colour too.
    EXPECT_NE(busbot::objectColor(*other), glm::vec3(shapes[1].color));

    // A number in brackets after a space is cut off, and so is each trailing "(Clone)". Plain
    // digits stay, as do empty brackets, and "(3)" is kept because nothing would be left of the
    // name.
    const std::pair<const char*, const char*> names[] = {
        {"Stop (2)", "Stop"}, {"Rider(Clone)(Clone)", "Rider"}, {"Bus1", "Bus1"}, {"(3)", "(3)"}, {"Exit ()", "Exit ()"}};
    for (const auto& [in, out] : names) EXPECT_EQ(busbot::baseName(in), out) << in;
}
