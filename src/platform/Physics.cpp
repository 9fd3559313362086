#include "platform/Physics.h"

#include <unordered_set>

#include "platform/SceneObject.h"

namespace engine {

struct ColliderState {};
struct BodyState {};

struct Physics::Impl {
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    std::unordered_set<Collider*> colliders;
    std::unordered_set<Rigidbody*> bodies;
};

Physics::Physics(Engine&) : impl_(std::make_unique<Impl>()) {}
Physics::~Physics() {
    for (Collider* c : impl_->colliders) {
        delete c->state_;
        c->state_ = nullptr;
    }
    for (Rigidbody* b : impl_->bodies) {
        delete b->state_;
        b->state_ = nullptr;
    }
}

Physics& Physics::current() { return Engine::current().service<Physics>(); }

glm::vec3 Physics::gravity() const { return impl_->gravity; }
void Physics::setGravity(const glm::vec3& g) { impl_->gravity = g; }

bool Physics::raycast(const glm::vec3&, const glm::vec3&, RaycastHit&, float, int, bool) { return false; }
bool Physics::raycast(const glm::vec3&, const glm::vec3&, float, int, bool) { return false; }
std::vector<RaycastHit> Physics::raycastAll(const glm::vec3&, const glm::vec3&, float, int, bool) { return {}; }
void Physics::syncTransforms() {}
std::size_t Physics::colliderCount() const { return impl_->colliders.size(); }
std::size_t Physics::bodyCount() const { return impl_->bodies.size(); }
void Physics::fixedStep(float) { ++stats_.steps; }
void Physics::componentDestroyed(Component& c) {
    if (auto* col = dynamic_cast<Collider*>(&c)) removeCollider(*col);
    if (auto* b = dynamic_cast<Rigidbody*>(&c)) removeBody(*b);
}
void Physics::addCollider(Collider& c) {
    if (c.state_) return;
    c.state_ = new ColliderState();
    impl_->colliders.insert(&c);
}
void Physics::removeCollider(Collider& c) {
    if (!c.state_) return;
    delete c.state_;
    c.state_ = nullptr;
    impl_->colliders.erase(&c);
}
void Physics::colliderChanged(Collider&) {}
void Physics::addBody(Rigidbody& b) {
    if (b.state_) return;
    b.state_ = new BodyState();
    impl_->bodies.insert(&b);
}
void Physics::removeBody(Rigidbody& b) {
    if (!b.state_) return;
    delete b.state_;
    b.state_ = nullptr;
    impl_->bodies.erase(&b);
}
void Physics::bodyChanged(Rigidbody&) {}
void Physics::applyVelocity(Rigidbody&) {}
glm::vec3 Physics::bodyPosition(const Rigidbody& b) const { return b.transform().position(); }
glm::quat Physics::bodyRotation(const Rigidbody& b) const { return b.transform().rotation(); }
bool Physics::bodySleeping(const Rigidbody&) const { return false; }
void Physics::wakeBody(Rigidbody&) {}

}  // namespace engine
