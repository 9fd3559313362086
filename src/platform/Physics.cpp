/*
 * Runs colliders, rigid bodies, trigger events and ray casts on a Bullet world. Each registered
 * Collider or Rigidbody has a state record that changes only mark as dirty; sync() later turns the
 * records into Bullet objects, before a step or a ray cast. A fixed step goes through sync,
 * applyInputs, the Bullet step, writeBack and report, in that order. report() compares the pairs
 * touching now with those of the step before and calls the enter, stay and exit hooks. Hooks may
 * remove volumes while it runs, so pairs are matched by record id and marked dead rather than
 * erased.
 */
#include "platform/Physics.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>

#include <btBulletDynamicsCommon.h>

#include "platform/BoxCollider.h"
#include "platform/CapsuleCollider.h"
#include "platform/SceneObject.h"
#include "platform/SphereCollider.h"

namespace engine {

namespace {

btVector3 toBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
glm::vec3 toGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
// btQuaternion takes w last, while the glm::quat constructor takes it first, so the two
// conversions list the parts in different orders.
btQuaternion toBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
glm::quat toGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
btTransform toBt(const glm::vec3& p, const glm::quat& q) { return btTransform(toBt(q), toBt(p)); }

// Changes whenever the placement of `o` relative to `stop` may have changed: a transform on
// the way changed its values, or the chain of parents is a different one.
std::uint64_t chainStamp(const SceneObject* o, const SceneObject* stop) {
    // Folds the version and address of each object on the way up into one hash. `stop` itself is
    // left out, and a null `stop` means the walk goes up to the root.
    std::uint64_t s = 1469598103934665603ull;
    for (; o && o != stop; o = o->parent()) {
        s = (s ^ o->transform().version()) * 1099511628211ull;
        s = (s ^ static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(o))) * 1099511628211ull;
    }
    return s;
}

constexpr float kFriction = 0.6f;
// A solid pair starts touching within this gap and stays touching while Bullet keeps contacts.
constexpr float kTouchGap = 0.005f;
// Limits the ray's length, so an infinite maxDistance still gives a finite end point.
constexpr float kMaxRay = 1.0e6f;

using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

}  // namespace

// What a Bullet object's user pointer points at.
struct Proxy {
    // Bullet's user pointer is a void pointer. It is stored as a Proxy* and must be read back as
    // one, and `kind` then tells which derived struct it may be cast to.
    enum Kind { Volume, Body } kind;
    explicit Proxy(Kind k) : kind(k) {}
};

// Made by addCollider and deleted by removeCollider or by Impl's destructor. A solid volume on a
// body has no Bullet object of its own: its shape is a child of the body's compound. A static
// volume or a trigger has one in `object`.
struct ColliderState : Proxy {
    ColliderState() : Proxy(Volume) {}
    Collider* collider = nullptr;
    // Drawn from the counter that bodies share. It is renewed when the trigger flag changes, so
    // pairs recorded under the old id no longer match.
    std::uint32_t id = 0;
    BodyState* owner = nullptr;  // the rigid body it belongs to; null for static geometry
    int childIndex = -1;         // index in the owner's compound shape (solid volumes on a body)
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // static volumes and triggers have their own
    bool trigger = false;                       // as built
    bool dirty = true;                          // shape, kind or owner must be rebuilt
    // The chainStamp at the last placement; sync() skips the volume while it stays equal.
    std::uint64_t stamp = 0;
    // The absolute world scale the shape was made with; another scale needs a new shape, not just
    // a new pose.
    glm::vec3 scale{1.0f};
    btTransform pose = btTransform::getIdentity();  // relative to the owner's object, or world
};

// The compound only points at the shapes owned by the ColliderStates, so a volume must be detached
// before its shape is replaced or freed.
struct BodyState : Proxy {
    BodyState() : Proxy(Body) {}
    Rigidbody* body = nullptr;
    std::uint32_t id = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> placeholder;  // for a body without solid volumes
    std::unique_ptr<btRigidBody> rb;
    // The position here must equal the child index in the compound, because volumeOf() turns
    // Bullet's child index straight into a volume.
    std::vector<ColliderState*> solids;    // compound children, in index order
    std::vector<ColliderState*> triggers;  // trigger volumes that follow the body
    bool dirty = true;
    bool inWorld = false;
    bool kinematic = false;  // as built
    std::uint64_t stamp = 0;
};

namespace {

// Gives null for static geometry, whose volumes have no owner.
BodyState* bodyOf(const Proxy* p) {
    if (!p) return nullptr;
    if (p->kind == Proxy::Body) return const_cast<BodyState*>(static_cast<const BodyState*>(p));
    return static_cast<const ColliderState*>(p)->owner;
}

// Decides which pairs of objects Bullet examines: never two parts of one body, never two
// pieces of static geometry; a trigger with anything that has a body on either side; two
// solids when one of them is dynamic.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const auto* a = static_cast<const Proxy*>(o0->getUserPointer());
        const auto* b = static_cast<const Proxy*>(o1->getUserPointer());
        if (!a || !b) return false;
        BodyState* ba = bodyOf(a);
        BodyState* bb = bodyOf(b);
        // Covers two cases: parts of the same body, and two static volumes, whose owners are both
        // null.
        if (ba == bb) return false;
        // A body without solids carries only a placeholder shape, which must not touch anything.
        if (a->kind == Proxy::Body && ba->solids.empty()) return false;
        if (b->kind == Proxy::Body && bb->solids.empty()) return false;
        const bool trig = (a->kind == Proxy::Volume && static_cast<const ColliderState*>(a)->trigger) ||
                          (b->kind == Proxy::Volume && static_cast<const ColliderState*>(b)->trigger);
        // At least one side has a body here, since two null owners were turned away above.
        if (trig) return true;
        return (ba && !ba->kinematic) || (bb && !bb->kinematic);
    }
};

// A touching pair of volumes; a < b by id.
struct Pair {
    std::uint64_t key = 0;
    Collider* a = nullptr;
    Collider* b = nullptr;
    std::uint32_t idA = 0, idB = 0;
    bool trigger = false;
    bool entered = false;  // enter has been delivered
    bool dead = false;     // a side went away during delivery
    const btPersistentManifold* manifold = nullptr;  // valid between gathering and the first hook
    bool aIsBody0 = true;
    std::size_t contact = 0;  // index of the copied contact data of a new solid pair
};

// Holds weak references because an exit can wait until the next step, and a collider destroyed by
// then reads as null.
struct PendingExit {
    Ref<Collider> a, b;
};

// The smaller id goes in the upper half, so both orders give the same key: (7, 3) and (3, 7) both
// become 3 << 32 | 7.
std::uint64_t pairKey(std::uint32_t x, std::uint32_t y) {
    return x < y ? (std::uint64_t(x) << 32) | y : (std::uint64_t(y) << 32) | x;
}

}  // namespace

// Members are built in the order declared and destroyed in reverse. The world uses config,
// dispatcher, broadphase and solver, so these must stay declared before it.
struct Physics::Impl {
    Engine& engine;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};

    // Both lists own their records through raw pointers; each record is deleted when its component
    // is removed, or in the destructor.
    std::vector<ColliderState*> colliders;
    std::vector<BodyState*> bodies;
    std::uint32_t nextId = 1;
    // Set when a body is added or removed, since a collider's nearest body may then be a different
    // one.
    bool ownersDirty = false;

    std::vector<Pair> pairs;  // touching now, sorted by key
    std::vector<Pair> scratch;
    std::vector<PendingExit> pendingExits;
    // While true, report() walks `pairs` by index, so dropPairsOf() marks entries dead instead of
    // erasing them.
    bool delivering = false;

    explicit Impl(Engine& e) : engine(e) {
        // Bullet then refreshes the boxes of active objects only, so sync() has to update the box
        // of a moved static volume itself.
        world.setForceUpdateAllAabbs(false);
        world.setGravity(toBt(gravity));
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    }

    // Clears state_ in each component still registered, so none keeps a pointer to a deleted
    // record.
    ~Impl() {
        for (ColliderState* c : colliders) {
            if (c->object) world.removeCollisionObject(c->object.get());
            c->collider->state_ = nullptr;
            delete c;
        }
        for (BodyState* b : bodies) {
            if (b->inWorld) world.removeRigidBody(b->rb.get());
            b->body->state_ = nullptr;
            delete b;
        }
    }

    // ---- shapes and placement

    std::unique_ptr<btCollisionShape> makeShape(const Collider& c, const glm::vec3& scale) {
        switch (c.shape()) {
        case ColliderShape::Box: {
            // Bullet wants half extents. The lower limit keeps a flat box valid: size (2, 1, 0) at
            // scale 1 gives (1, 0.5, 0.0001).
            const glm::vec3 h = glm::max(static_cast<const BoxCollider&>(c).size() * scale * 0.5f, glm::vec3(1e-4f));
            auto s = std::make_unique<btBoxShape>(toBt(h));
            // The margin is at most half the smallest half extent, so thin boxes get a smaller
            // one: 0.02 gives 0.01, while 0.08 and above give 0.04.
            s->setMargin(std::min(0.04f, std::min({h.x, h.y, h.z}) * 0.5f));
            return s;
        }
        case ColliderShape::Sphere: {
            // A sphere cannot stretch, so the largest axis scale counts: radius 0.5 at scale (1,
            // 3, 2) becomes 1.5.
            const float r = static_cast<const SphereCollider&>(c).radius() * std::max({scale.x, scale.y, scale.z});
            return std::make_unique<btSphereShape>(std::max(r, 1e-4f));
        }
        case ColliderShape::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            const int a = cap.direction();
            // The radius follows the larger scale of the two axes across the capsule. Bullet's
            // height leaves out the round caps, so both radii are subtracted: radius 0.5 and
            // height 2 along y at scale (1, 2, 1) give r = 0.5 and cyl = 4 - 1 = 3. A capsule
            // shorter than its two caps ends up with cyl 0, a sphere.
            const float r = std::max(cap.radius() * std::max(scale[(a + 1) % 3], scale[(a + 2) % 3]), 1e-4f);
            const float cyl = std::max(cap.height() * scale[a] - 2.0f * r, 0.0f);
            if (a == 0) return std::make_unique<btCapsuleShapeX>(r, cyl);
            if (a == 2) return std::make_unique<btCapsuleShapeZ>(r, cyl);
            return std::make_unique<btCapsuleShape>(r, cyl);
        }
        }
        return nullptr;
    }

    static btTransform worldPose(const Collider& c) {
        // The collider's centre offset goes into the pose, so makeShape() can build each shape
        // around its own origin.
        return toBt(c.transform().transformPoint(c.center()), c.transform().rotation());
    }
    static btTransform objectPose(const SceneObject& o) {
        return toBt(o.transform().position(), o.transform().rotation());
    }
    // For a volume on a body the stamp stops at the body's object, so moving the whole body does
    // not count as moving the volume within it.
    static SceneObject* stopOf(const ColliderState* c) { return c->owner ? &c->owner->body->sceneObject() : nullptr; }

    // Finds the nearest registered body, starting at the collider's own object. A Rigidbody
    // without a state record is passed over and the search goes on upward.
    BodyState* resolveOwner(const Collider& c) const {
        for (const SceneObject* o = &c.sceneObject(); o; o = o->parent())
            if (Rigidbody* rb = o->getComponent<Rigidbody>())
                if (rb->state_) return rb->state_;
        return nullptr;
    }

    // Takes a volume out of the world and out of its body; its shape stays.
    void detach(ColliderState* c) {
        if (c->object) {
            world.removeCollisionObject(c->object.get());
            c->object.reset();
        }
        if (BodyState* b = c->owner) {
            auto drop = [c](std::vector<ColliderState*>& v) { v.erase(std::remove(v.begin(), v.end(), c), v.end()); };
            // Bullet fills the gap with the last child, while drop() shifts the later entries of
            // `solids` down. The two orders may then disagree until rebuildBody() makes a new
            // compound, which is why the body is marked dirty.
            if (c->childIndex >= 0 && b->compound) b->compound->removeChildShape(c->shape.get());
            drop(b->solids);
            drop(b->triggers);
            b->dirty = true;
        }
        c->owner = nullptr;
        c->childIndex = -1;
    }

    void rebuildCollider(ColliderState* c) {
        // Must come before the shape is replaced: the compound finds its child by the old shape
        // pointer, and the volume's own object still uses that shape.
        detach(c);
        Collider& col = *c->collider;
        c->dirty = false;
        c->owner = resolveOwner(col);
        c->trigger = col.isTrigger();
        c->scale = glm::abs(col.transform().lossyScale());
        c->shape = makeShape(col, c->scale);
        c->stamp = chainStamp(&col.sceneObject(), stopOf(c));
        if (c->owner) {
            // The pose is relative to the body: with the body at x = 10 and the collider's centre
            // at x = 12, both unrotated, it is x = 2.
            c->pose = objectPose(c->owner->body->sceneObject()).inverse() * worldPose(col);
            // A solid on a body stops here, without an object of its own. The dirty mark makes
            // sync() add it to the compound when it reaches the bodies.
            if (!c->trigger) {
                c->owner->solids.push_back(c);
                c->owner->dirty = true;
                return;
            }
            c->owner->triggers.push_back(c);
        } else {
            c->pose = worldPose(col);
        }
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(c->shape.get());
        obj->setUserPointer(static_cast<Proxy*>(c));
        obj->setFriction(kFriction);
        int flags = c->trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
        if (c->owner) {
            // A trigger on a body is moved by placeTriggers(), not by the solver, hence kinematic.
            // It must never sleep, or Bullet would stop refreshing its box.
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            obj->setWorldTransform(objectPose(c->owner->body->sceneObject()) * c->pose);
            obj->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            flags |= btCollisionObject::CF_STATIC_OBJECT;
            obj->setWorldTransform(c->pose);
            // Static geometry never moves by itself: its box is refreshed only when code moves it.
            obj->forceActivationState(ISLAND_SLEEPING);
        }
        obj->setCollisionFlags(flags);
        // Group and mask are left fully open because PairFilter decides which pairs are examined.
        world.addCollisionObject(obj.get(), -1, -1);
        c->object = std::move(obj);
    }

    void rebuildBody(BodyState* b) {
        Rigidbody& body = *b->body;
        // Bullet sorts bodies by their flags when they are added, so shape, mass and kind are
        // changed while the body is out of the world, and it is added again at the end.
        if (b->inWorld) {
            world.removeRigidBody(b->rb.get());
            b->inWorld = false;
        }
        b->dirty = false;
        b->kinematic = body.actsKinematic();
        // The argument turns on a bounding-box tree over the children, used here only for more
        // than 8 solids.
        auto compound = std::make_unique<btCompoundShape>(b->solids.size() > 8);
        for (std::size_t i = 0; i < b->solids.size(); ++i) {
            compound->addChildShape(b->solids[i]->pose, b->solids[i]->shape.get());
            b->solids[i]->childIndex = static_cast<int>(i);
        }
        const float mass = b->kinematic ? 0.0f : body.mass();
        btVector3 inertia(0, 0, 0);
        btCollisionShape* shape = compound.get();
        // Bullet needs some shape even for a body without solids. The small sphere serves as one,
        // and an inertia is made up for it so that torque can still turn the body: mass 10 gives 1
        // on each axis.
        if (b->solids.empty()) {
            if (!b->placeholder) b->placeholder = std::make_unique<btSphereShape>(0.05f);
            shape = b->placeholder.get();
            if (mass > 0) inertia = btVector3(1, 1, 1) * (0.1f * mass);
        } else if (mass > 0) {
            compound->calculateLocalInertia(mass, inertia);
        }
        // The btRigidBody is made once and reused by later rebuilds, so its address stays the same
        // for as long as the body is registered.
        if (!b->rb) {
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
            b->rb = std::make_unique<btRigidBody>(info);
            b->rb->setUserPointer(static_cast<Proxy*>(b));
        } else {
            b->rb->setCollisionShape(shape);
            b->rb->setMassProps(mass, inertia);
        }
        // The old compound is freed here, after the rigid body has been given its new shape.
        b->compound = std::move(compound);
        btRigidBody& rb = *b->rb;
        rb.setFriction(kFriction);
        rb.setRestitution(0.0f);
        // Flags set by an earlier build are cleared first, as the body may have changed kind or
        // gained its first solid since.
        int cflags = rb.getCollisionFlags() &
                     ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (b->kinematic) cflags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        if (b->solids.empty()) cflags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        rb.setCollisionFlags(cflags);
        // Without this flag Bullet would give the body the world's gravity when it is added, and
        // again whenever the world's gravity changes.
        rb.setFlags(body.useGravity() ? (rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY)
                                      : (rb.getFlags() | BT_DISABLE_WORLD_GRAVITY));
        rb.setGravity(body.useGravity() ? toBt(gravity) : btVector3(0, 0, 0));
        // Bullet scales velocity by (1 - damping)^dt, so this form makes the factor exp(-drag *
        // dt). With drag 1 and dt 0.02 that is about 0.98, and splitting the time into smaller
        // steps gives the same total.
        rb.setDamping(1.0f - std::exp(-body.drag()), 1.0f - std::exp(-body.angularDrag()));
        btVector3 lin(1, 1, 1), ang(1, 1, 1);
        for (int i = 0; i < 3; ++i) {
            if (body.positionLocked(i)) lin[i] = 0;
            if (body.rotationLocked(i)) ang[i] = 0;
        }
        rb.setLinearFactor(lin);
        rb.setAngularFactor(ang);
        rb.updateInertiaTensor();
        const btTransform pose = objectPose(body.sceneObject());
        rb.setWorldTransform(pose);
        // Bullet derives a kinematic body's velocity from the difference between these two
        // transforms, so both get the same pose and the placement does not count as motion.
        rb.setInterpolationWorldTransform(pose);
        if (b->kinematic) {
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
            rb.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            // The component's velocity is loaded again, so a rebuild does not stop a moving body;
            // locked axes are multiplied to 0.
            rb.setLinearVelocity(toBt(body.velocity_) * lin);
            rb.setAngularVelocity(toBt(body.angularVelocity_) * ang);
            rb.forceActivationState(ACTIVE_TAG);
            rb.setDeactivationTime(0);
        }
        rb.setInterpolationLinearVelocity(rb.getLinearVelocity());
        rb.setInterpolationAngularVelocity(rb.getAngularVelocity());
        rb.clearForces();
        world.addRigidBody(&rb, -1, -1);
        b->inWorld = true;
        // Records the placement just used, so the next sync() does not take it for a teleport.
        b->stamp = chainStamp(&body.sceneObject(), nullptr);
        placeTriggers(b);
    }

    void placeTriggers(BodyState* b) {
        if (b->triggers.empty()) return;
        // Follows the Bullet transform of the body; each trigger's own pose is relative to it.
        const btTransform& w = b->rb ? b->rb->getWorldTransform() : btTransform::getIdentity();
        for (ColliderState* t : b->triggers)
            if (t->object) t->object->setWorldTransform(w * t->pose);
    }

    // Pushes code changes (transforms, shapes, bodies) into the world.
    void sync() {
        // Volumes already dirty are left out, because rebuildCollider() looks up their owner
        // anyway.
        if (ownersDirty) {
            ownersDirty = false;
            for (ColliderState* c : colliders)
                if (!c->dirty && resolveOwner(*c->collider) != c->owner) c->dirty = true;
        }
        // Colliders go before bodies: rebuilding a solid marks its body dirty, and the body pass
        // then builds the compound from finished shapes.
        for (ColliderState* c : colliders) {
            if (c->dirty) {
                rebuildCollider(c);
                continue;
            }
            Collider& col = *c->collider;
            const std::uint64_t s = chainStamp(&col.sceneObject(), stopOf(c));
            if (s == c->stamp) continue;
            // A new owner or scale needs a full rebuild; any other change is only a new pose.
            if (resolveOwner(col) != c->owner || glm::abs(col.transform().lossyScale()) != c->scale) {
                rebuildCollider(c);
                continue;
            }
            c->stamp = s;
            if (c->owner) {
                c->pose = objectPose(c->owner->body->sceneObject()).inverse() * worldPose(col);
                // A dirty body is skipped, since its child indices may be out of step and its
                // compound is rebuilt below.
                if (c->childIndex >= 0 && c->owner->compound && !c->owner->dirty)
                    c->owner->compound->updateChildTransform(c->childIndex, c->pose);
            } else {
                c->pose = worldPose(col);
                c->object->setWorldTransform(c->pose);
                // Static volumes are asleep, so Bullet would not refresh the box by itself and the
                // volume would still be found at its old place.
                world.updateSingleAabb(c->object.get());
            }
        }
        for (BodyState* b : bodies) {
            if (b->dirty) {
                rebuildBody(b);
                continue;
            }
            Rigidbody& body = *b->body;
            btRigidBody& rb = *b->rb;
            const std::uint64_t s = chainStamp(&body.sceneObject(), nullptr);
            if (s != b->stamp) {
                // Moved by code: a teleport, keeping the velocity of a dynamic body.
                b->stamp = s;
                const btTransform pose = objectPose(body.sceneObject());
                rb.setWorldTransform(pose);
                rb.setInterpolationWorldTransform(pose);
                rb.activate(true);
                placeTriggers(b);
            }
        }
    }

    // Forces and kinematic targets of the coming step.
    void applyInputs() {
        // Expects sync() to have run just before, so that each record has its btRigidBody and an
        // up-to-date `kinematic` flag.
        for (BodyState* b : bodies) {
            Rigidbody& body = *b->body;
            btRigidBody& rb = *b->rb;
            if (b->kinematic) {
                if (body.hasMovePosition_ || body.hasMoveRotation_) {
                    btTransform t = rb.getWorldTransform();
                    if (body.hasMovePosition_) t.setOrigin(toBt(body.movePosition_));
                    if (body.hasMoveRotation_) t.setRotation(toBt(body.moveRotation_));
                    // The target is set before the step, so Bullet sees the move as a velocity and
                    // the body can push dynamic ones.
                    rb.setWorldTransform(t);
                }
            } else if (body.force_ != glm::vec3(0.0f) || body.torque_ != glm::vec3(0.0f)) {
                rb.applyCentralForce(toBt(body.force_));
                rb.applyTorque(toBt(body.torque_));
                // A sleeping body would not respond to the force, so it is woken.
                rb.activate(true);
            }
            // Forces act for one step only; a kinematic body drops them unused.
            body.force_ = body.torque_ = glm::vec3(0.0f);
        }
    }

    // After the step: dynamic bodies and swept kinematic ones write their placement back.
    void writeBack() {
        for (BodyState* b : bodies) {
            Rigidbody& body = *b->body;
            btRigidBody& rb = *b->rb;
            // Must be read before the next line clears the flags. Sleeping dynamic bodies have not
            // moved, so their transforms are left alone.
            const bool moved = b->kinematic ? (body.hasMovePosition_ || body.hasMoveRotation_) : rb.isActive();
            body.hasMovePosition_ = body.hasMoveRotation_ = false;
            if (!b->kinematic) {
                body.velocity_ = toGlm(rb.getLinearVelocity());
                body.angularVelocity_ = toGlm(rb.getAngularVelocity());
            }
            if (!moved) continue;
            const btTransform& t = rb.getWorldTransform();
            body.transform().setPositionAndRotation(toGlm(t.getOrigin()), toGlm(t.getRotation()));
            // Writing the transform changed its version; without a new stamp the next sync() would
            // treat the step's own result as a teleport.
            b->stamp = chainStamp(&body.sceneObject(), nullptr);
            placeTriggers(b);
        }
    }

    // A stand-alone volume ignores childIndex, while for a body it selects the solid. An index
    // outside the list gives null, which callers must handle.
    ColliderState* volumeOf(const btCollisionObject* o, int childIndex) const {
        const auto* p = static_cast<const Proxy*>(o->getUserPointer());
        if (!p) return nullptr;
        if (p->kind == Proxy::Volume) return const_cast<ColliderState*>(static_cast<const ColliderState*>(p));
        const auto* b = static_cast<const BodyState*>(p);
        if (childIndex < 0 || childIndex >= static_cast<int>(b->solids.size())) return nullptr;
        return b->solids[static_cast<std::size_t>(childIndex)];
    }

    // The binary search needs `pairs` sorted by key. While gather() runs, `pairs` still holds the
    // previous step's list.
    bool wasTouching(std::uint64_t key) const {
        auto it = std::lower_bound(pairs.begin(), pairs.end(), key, [](const Pair& p, std::uint64_t k) { return p.key < k; });
        return it != pairs.end() && it->key == key;
    }

    // The pairs touching after this step.
    void gather(std::vector<Pair>& out) {
        out.clear();
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int contacts = m->getNumContacts();
            if (contacts == 0) continue;
            const btManifoldPoint& first = m->getContactPoint(0);
            ColliderState* c0 = volumeOf(m->getBody0(), first.m_index0);
            ColliderState* c1 = volumeOf(m->getBody1(), first.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            float minDist = first.getDistance();
            for (int j = 1; j < contacts; ++j) minDist = std::min(minDist, m->getContactPoint(j).getDistance());
            const bool trig = c0->trigger || c1->trigger;
            const std::uint64_t key = pairKey(c0->id, c1->id);
            // Triggers need real contact, with a distance of 0 or less. Solids start within
            // kTouchGap but stay listed while any contact remains: at a gap of 0.01 a new solid
            // pair is skipped and a known one is kept.
            if (trig ? minDist > 0.0f : (minDist > kTouchGap && !wasTouching(key))) continue;
            Pair p;
            p.key = key;
            const bool zeroFirst = c0->id < c1->id;
            ColliderState* a = zeroFirst ? c0 : c1;
            ColliderState* b = zeroFirst ? c1 : c0;
            p.a = a->collider;
            p.b = b->collider;
            p.idA = a->id;
            p.idB = b->id;
            p.trigger = trig;
            p.manifold = m;
            p.aIsBody0 = zeroFirst;
            out.push_back(p);
        }
        std::sort(out.begin(), out.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
        // Two volumes can have more than one manifold; after sorting, equal keys are neighbours
        // and one of them is kept.
        out.erase(std::unique(out.begin(), out.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                  out.end());
    }

    // The id test also fails for a collider that was removed and added again, or whose trigger
    // flag changed, as it then has a new id.
    static bool live(const Collider* c, std::uint32_t id) { return c->state_ && c->state_->id == id; }

    template <class F>
    void toObject(SceneObject* o, const char* hook, F&& call) {
        if (!o || !o->activeInHierarchy() || o->destroyPending()) return;
        const auto& comps = o->components();
        // The count is taken once, so components added by a hook are not called in this round; the
        // second bound covers a list that has become shorter.
        const std::size_t n = comps.size();
        for (std::size_t i = 0; i < n && i < comps.size(); ++i) {
            Component* c = comps[i].get();
            engine.guarded(c, hook, [&] { call(*c); });
        }
    }

    // Calls the hook on the components of `self`'s object and of its rigid body's object.
    template <class F>
    void toSide(Collider& self, SceneObject* bodyObject, const char* hook, F&& call) {
        SceneObject* own = &self.sceneObject();
        toObject(own, hook, call);
        // When the collider sits on the body's own object, its components are called once, not
        // twice.
        if (bodyObject && bodyObject != own) toObject(bodyObject, hook, call);
    }

    static SceneObject* bodyObjectOf(const Collider& c) {
        if (c.state_ && c.state_->owner) return &c.state_->owner->body->sceneObject();
        return nullptr;
    }

    void triggerEvent(Collider& a, Collider& b, const char* hook, void (Component::*fn)(Collider&)) {
        // Both body objects are looked up before the first hook, because a hook may detach a
        // volume from its body.
        SceneObject* ba = bodyObjectOf(a);
        SceneObject* bb = bodyObjectOf(b);
        toSide(a, ba, hook, [&](Component& c) { (c.*fn)(b); });
        toSide(b, bb, hook, [&](Component& c) { (c.*fn)(a); });
    }

    // Needs p.manifold, so it must run before report() clears it. `forA` selects which volume is
    // `self`; the collider, body and object in the result belong to the other side.
    Collision makeCollision(const Pair& p, bool forA) const {
        Collider& self = forA ? *p.a : *p.b;
        Collider& other = forA ? *p.b : *p.a;
        Collision col;
        col.collider = &other;
        col.thisCollider = &self;
        BodyState* ob = other.state_ ? other.state_->owner : nullptr;
        BodyState* sb = self.state_ ? self.state_->owner : nullptr;
        col.rigidbody = ob ? ob->body : nullptr;
        col.sceneObject = ob ? &ob->body->sceneObject() : &other.sceneObject();
        const glm::vec3 vs = sb ? toGlm(sb->rb->getLinearVelocity()) : glm::vec3(0.0f);
        const glm::vec3 vo = ob ? toGlm(ob->rb->getLinearVelocity()) : glm::vec3(0.0f);
        // Own velocity minus the other's: a body moving at x = 3 into static geometry gets (3, 0,
        // 0), and the other side gets the opposite sign.
        col.relativeVelocity = vs - vo;
        // Bullet's normal points from body 1 towards body 0.
        const bool selfIsBody0 = forA == p.aIsBody0;
        for (int i = 0; i < p.manifold->getNumContacts(); ++i) {
            const btManifoldPoint& pt = p.manifold->getContactPoint(i);
            ContactPoint cp;
            // The point lies on the other volume's surface, and the normal points towards `self`,
            // so it is flipped when `self` is body 1.
            cp.point = toGlm(selfIsBody0 ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA());
            cp.normal = toGlm(selfIsBody0 ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB);
            cp.separation = pt.getDistance();
            col.contacts.push_back(cp);
        }
        return col;
    }

    void deliverPendingExits() {
        // Hooks may queue further exits, so each batch is swapped out first and the loop runs
        // until none are left.
        while (!pendingExits.empty()) {
            std::vector<PendingExit> batch;
            batch.swap(pendingExits);
            for (auto& e : batch) {
                Collider* a = e.a.get();
                Collider* b = e.b.get();
                if (a && b) triggerEvent(*a, *b, "OnTriggerExit", &Component::onTriggerExit);
            }
        }
    }

    void report() {
        gather(scratch);
        std::vector<Pair> next;
        next.reserve(scratch.size());
        std::vector<std::size_t> exits;  // indices into the old list
        {
            std::size_t i = 0, j = 0;
            // Walks two lists sorted by key side by side. With old keys 1, 3 and new keys 3, 4: 1
            // has ended, 3 goes on and keeps its `entered` flag, and 4 is new. Only trigger pairs
            // report an ending.
            while (i < pairs.size() || j < scratch.size()) {
                if (j == scratch.size() || (i < pairs.size() && pairs[i].key < scratch[j].key)) {
                    if (pairs[i].trigger && pairs[i].entered) exits.push_back(i);
                    ++i;
                } else if (i == pairs.size() || scratch[j].key < pairs[i].key) {
                    next.push_back(scratch[j++]);
                } else {
                    Pair p = scratch[j++];
                    p.entered = pairs[i].entered;
                    // The same key with another kind counts as an end and a new start, so enter is
                    // delivered again.
                    if (p.trigger != pairs[i].trigger) {
                        if (pairs[i].trigger && pairs[i].entered) exits.push_back(i);
                        p.entered = false;
                    }
                    next.push_back(p);
                    ++i;
                }
            }
        }
        // `old` keeps the list that `exits` points into, while `pairs` already holds the new one,
        // which dropPairsOf() must see when hooks remove volumes.
        std::vector<Pair> old;
        old.swap(pairs);
        pairs.swap(next);

        // Contacts are copied before any hook runs: a hook may rebuild bodies and free manifolds.
        std::vector<std::pair<Collision, Collision>> contacts;
        for (Pair& p : pairs) {
            if (!p.entered && !p.trigger) {
                contacts.emplace_back(makeCollision(p, true), makeCollision(p, false));
                p.contact = contacts.size() - 1;
            }
            p.manifold = nullptr;
        }

        delivering = true;
        deliverPendingExits();
        for (std::size_t k : exits) {
            const Pair& p = old[k];
            if (live(p.a, p.idA) && live(p.b, p.idB)) triggerEvent(*p.a, *p.b, "OnTriggerExit", &Component::onTriggerExit);
        }
        for (std::size_t k = 0; k < pairs.size(); ++k) {
            if (pairs[k].entered || pairs[k].dead) continue;
            // Set before the hooks run, so a trigger volume removed inside its own enter hook
            // still gets an exit.
            pairs[k].entered = true;
            Pair p = pairs[k];
            if (!live(p.a, p.idA) || !live(p.b, p.idB)) continue;
            if (p.trigger) {
                triggerEvent(*p.a, *p.b, "OnTriggerEnter", &Component::onTriggerEnter);
            } else {
                const Collision& forA = contacts[p.contact].first;
                const Collision& forB = contacts[p.contact].second;
                SceneObject* ba = bodyObjectOf(*p.a);
                SceneObject* bb = bodyObjectOf(*p.b);
                toSide(*p.a, ba, "OnCollisionEnter", [&](Component& c) { c.onCollisionEnter(forA); });
                // Checked again because the hooks of the first side may have removed the second
                // volume.
                if (live(p.b, p.idB)) toSide(*p.b, bb, "OnCollisionEnter", [&](Component& c) { c.onCollisionEnter(forB); });
            }
        }
        // Runs after the enter loop, so a new trigger pair gets enter and stay in the same step.
        for (std::size_t k = 0; k < pairs.size(); ++k) {
            const Pair p = pairs[k];
            if (!p.trigger || p.dead || !live(p.a, p.idA) || !live(p.b, p.idB)) continue;
            triggerEvent(*p.a, *p.b, "OnTriggerStay", &Component::onTriggerStay);
        }
        // Exits caused by the hooks above are delivered in this step instead of waiting for the
        // next.
        deliverPendingExits();
        delivering = false;
        pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [](const Pair& p) { return p.dead; }), pairs.end());
    }

    // A volume leaves (or changes kind): its overlapping trigger pairs will report exit.
    void dropPairsOf(Collider& c, std::uint32_t id) {
        for (Pair& p : pairs) {
            if (p.dead || (p.idA != id && p.idB != id)) continue;
            p.dead = true;
            // Only a trigger pair whose enter was delivered is owed an exit.
            if (p.trigger && p.entered) pendingExits.push_back({p.a, p.b});
        }
        if (!delivering)
            pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [](const Pair& p) { return p.dead; }), pairs.end());
        (void)c;
    }
};

Physics::Physics(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
Physics::~Physics() = default;

Physics& Physics::current() { return Engine::current().service<Physics>(); }

glm::vec3 Physics::gravity() const { return impl_->gravity; }

void Physics::setGravity(const glm::vec3& g) {
    impl_->gravity = g;
    impl_->world.setGravity(toBt(g));
    // Bullet passes new gravity on to active bodies only, so sleeping ones are set here and woken.
    for (BodyState* b : impl_->bodies)
        if (b->rb && b->body->useGravity()) {
            b->rb->setGravity(toBt(g));
            b->rb->activate(true);
        }
}

btDiscreteDynamicsWorld& Physics::bulletWorld() { return impl_->world; }

btRigidBody* Physics::bulletBody(Rigidbody& b) {
    if (!b.state_) return nullptr;
    // Builds or rebuilds the Bullet body first, so a body that was only just added does not give
    // null.
    impl_->sync();
    return b.state_ ? b.state_->rb.get() : nullptr;
}

std::size_t Physics::colliderCount() const { return impl_->colliders.size(); }
std::size_t Physics::bodyCount() const { return impl_->bodies.size(); }

void Physics::syncTransforms() { impl_->sync(); }

void Physics::fixedStep(float dt) {
    Impl& m = *impl_;
    auto t0 = Clock::now();
    m.sync();
    m.applyInputs();
    stats_.syncSeconds += secondsSince(t0);
    auto t1 = Clock::now();
    // With 0 substeps Bullet makes one step of exactly dt and carries no leftover time over.
    m.world.stepSimulation(dt, 0, dt);
    stats_.stepSeconds += secondsSince(t1);
    auto t2 = Clock::now();
    // Goes before report() so that the hooks see the transforms of the finished step.
    m.writeBack();
    auto t3 = Clock::now();
    stats_.writeBackSeconds += std::chrono::duration<double>(t3 - t2).count();
    m.report();
    stats_.reportSeconds += secondsSince(t3);
    ++stats_.steps;
}

void Physics::componentDestroyed(Component& c) {
    if (auto* col = dynamic_cast<Collider*>(&c)) {
        removeCollider(*col);
        // The volume is about to go: its exits cannot wait for the next step.
        Impl& m = *impl_;
        // Only exits that involve this collider are delivered now; the rest go back to the queue
        // before any hook runs, as hooks may add to it.
        std::vector<PendingExit> now, later;
        for (auto& e : m.pendingExits) (e.a.get() == col || e.b.get() == col ? now : later).push_back(e);
        if (!now.empty()) {
            m.pendingExits.swap(later);
            for (auto& e : now)
                if (e.a && e.b) m.triggerEvent(*e.a, *e.b, "OnTriggerExit", &Component::onTriggerExit);
        }
    } else if (auto* b = dynamic_cast<Rigidbody*>(&c)) {
        removeBody(*b);
    }
}

void Physics::addCollider(Collider& c) {
    // Adding twice has no effect. The new record starts dirty, so its shape is built at the next
    // sync().
    if (c.state_) return;
    auto* s = new ColliderState();
    s->collider = &c;
    s->id = impl_->nextId++;
    c.state_ = s;
    impl_->colliders.push_back(s);
}

void Physics::removeCollider(Collider& c) {
    ColliderState* s = c.state_;
    if (!s) return;
    Impl& m = *impl_;
    // The pairs go first, while the id is still at hand. Then detach() takes the shape out of the
    // world or the compound before the record that owns it is deleted.
    m.dropPairsOf(c, s->id);
    m.detach(s);
    m.colliders.erase(std::remove(m.colliders.begin(), m.colliders.end(), s), m.colliders.end());
    c.state_ = nullptr;
    delete s;
}

void Physics::colliderChanged(Collider& c) {
    ColliderState* s = c.state_;
    if (!s) return;
    if (s->trigger != c.isTrigger()) {
        // A new kind of volume: the old pairs end, new ones begin.
        impl_->dropPairsOf(c, s->id);
        s->id = impl_->nextId++;
    }
    s->dirty = true;
}

void Physics::addBody(Rigidbody& b) {
    if (b.state_) return;
    auto* s = new BodyState();
    s->body = &b;
    s->id = impl_->nextId++;
    b.state_ = s;
    impl_->bodies.push_back(s);
    // Colliders below this object may now belong to it; sync() looks up their owners again.
    impl_->ownersDirty = true;
}

void Physics::removeBody(Rigidbody& b) {
    BodyState* s = b.state_;
    if (!s) return;
    Impl& m = *impl_;
    // Loops over a copy because detach() erases from `solids`. The dirty volumes then join the
    // next body up the chain, or become static, at the next sync().
    for (ColliderState* c : std::vector<ColliderState*>(s->solids.begin(), s->solids.end())) {
        m.detach(c);
        c->dirty = true;
    }
    for (ColliderState* c : std::vector<ColliderState*>(s->triggers.begin(), s->triggers.end())) {
        m.detach(c);
        c->dirty = true;
    }
    if (s->inWorld) m.world.removeRigidBody(s->rb.get());
    m.bodies.erase(std::remove(m.bodies.begin(), m.bodies.end(), s), m.bodies.end());
    b.state_ = nullptr;
    delete s;
    m.ownersDirty = true;
}

void Physics::bodyChanged(Rigidbody& b) {
    if (b.state_) b.state_->dirty = true;
}

void Physics::applyVelocity(Rigidbody& b) {
    BodyState* s = b.state_;
    // A dirty or unbuilt body needs nothing here, as rebuildBody() loads the stored velocities; a
    // kinematic one takes its motion from its placement.
    if (!s || !s->rb || s->dirty || s->kinematic) return;
    s->rb->setLinearVelocity(toBt(b.velocity_));
    s->rb->setAngularVelocity(toBt(b.angularVelocity_));
    s->rb->activate(true);
}

glm::vec3 Physics::bodyPosition(const Rigidbody& b) const {
    const BodyState* s = b.state_;
    // Until the body is rebuilt, the scene transform is the current placement.
    if (!s || !s->rb || s->dirty) return b.transform().position();
    return toGlm(s->rb->getWorldTransform().getOrigin());
}

glm::quat Physics::bodyRotation(const Rigidbody& b) const {
    const BodyState* s = b.state_;
    if (!s || !s->rb || s->dirty) return b.transform().rotation();
    return toGlm(s->rb->getWorldTransform().getRotation());
}

bool Physics::bodySleeping(const Rigidbody& b) const {
    const BodyState* s = b.state_;
    return s && s->rb && s->inWorld && !s->kinematic && s->rb->getActivationState() == ISLAND_SLEEPING;
}

void Physics::wakeBody(Rigidbody& b) {
    if (b.state_ && b.state_->rb) b.state_->rb->activate(true);
}

// ---------------------------------------------------------------- ray casts

struct Physics::RayFilter : btCollisionWorld::RayResultCallback {
    Physics::Impl& impl;
    int mask;
    bool triggers;
    bool collectAll;
    btVector3 from, to;
    std::vector<RaycastHit> hits;
    RaycastHit best;
    bool found = false;

    RayFilter(Physics::Impl& i, int m, bool t, bool all, const btVector3& f, const btVector3& e)
        : impl(i), mask(m), triggers(t), collectAll(all), from(f), to(e) {}

    bool accepts(const ColliderState* c) const {
        if (!c || (!triggers && c->trigger)) return false;
        // Tests the layer of the collider's own object, not that of its body.
        return (mask & LayerMask::of(c->collider->sceneObject().layer())) != 0;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const auto* p = static_cast<const Proxy*>(o->getUserPointer());
        if (!p) return false;
        if (p->kind == Proxy::Volume) return accepts(static_cast<const ColliderState*>(p));
        // The solids of one body may be on different layers, so the body passes as a whole and
        // addSingleResult() checks the solid that was hit.
        return !static_cast<const BodyState*>(p)->solids.empty();
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound shape Bullet puts the child index in m_triangleIndex; a single shape has
        // no such info and gives -1.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderState* c = impl.volumeOf(r.m_collisionObject, child);
        // Returning the unchanged fraction keeps a rejected volume from shortening the ray and
        // hiding what lies behind it.
        if (!accepts(c)) return m_closestHitFraction;
        RaycastHit hit;
        hit.collider = c->collider;
        hit.point = toGlm(from.lerp(to, r.m_hitFraction));
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hit.normal = toGlm(n.normalized());
        // The fraction runs from 0 to 1 along the ray: 0.25 of a 20-unit ray is 5.
        hit.distance = (to - from).length() * r.m_hitFraction;
        // The closest fraction is never lowered here, so volumes behind this one are reported too.
        if (collectAll) {
            hits.push_back(hit);
            return m_closestHitFraction;
        }
        if (!found || r.m_hitFraction < m_closestHitFraction) {
            best = hit;
            found = true;
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
        }
        return r.m_hitFraction;
    }
};


bool Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, bool hitTriggers) {
    const float len = glm::length(direction);
    // Written as a negation so that a NaN distance is refused as well.
    if (len <= 0.0f || !(maxDistance > 0.0f)) return false;
    // Lets the ray see transforms and shapes changed since the last step.
    impl_->sync();
    const glm::vec3 dir = direction / len;
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + dir * std::min(maxDistance, kMaxRay));
    Physics::RayFilter cb(*impl_, layerMask, hitTriggers, false, from, to);
    impl_->world.rayTest(from, to, cb);
    // On a miss the caller's `hit` is left as it was.
    if (!cb.found) return false;
    hit = cb.best;
    return true;
}

bool Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                      bool hitTriggers) {
    RaycastHit hit;
    return raycast(origin, direction, hit, maxDistance, layerMask, hitTriggers);
}

std::vector<RaycastHit> Physics::raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            int layerMask, bool hitTriggers) {
    const float len = glm::length(direction);
    if (len <= 0.0f || !(maxDistance > 0.0f)) return {};
    impl_->sync();
    const glm::vec3 dir = direction / len;
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + dir * std::min(maxDistance, kMaxRay));
    Physics::RayFilter cb(*impl_, layerMask, hitTriggers, true, from, to);
    impl_->world.rayTest(from, to, cb);
    // Bullet does not report hits in order of distance, so they are sorted here, nearest first.
    std::sort(cb.hits.begin(), cb.hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return cb.hits;
}

}  // namespace engine
