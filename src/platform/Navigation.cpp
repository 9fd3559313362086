#include "platform/Navigation.h"

#include <unordered_set>

#include "platform/Log.h"
#include "platform/NavMeshAgent.h"
#include "platform/SceneObject.h"

namespace engine {

struct AgentState {
    glm::vec3 destination{0.0f};
    bool hasPath = false;
};

struct Navigation::Impl {
    std::unordered_set<NavMeshAgent*> agents;
};

Navigation::Navigation(Engine&) : impl_(std::make_unique<Impl>()) {}
Navigation::~Navigation() {
    for (NavMeshAgent* a : impl_->agents) {
        delete a->state_;
        a->state_ = nullptr;
    }
}

Navigation& Navigation::current() { return Engine::current().service<Navigation>(); }

bool Navigation::build() { return false; }
bool Navigation::built() const { return false; }
void Navigation::clear() {}
int Navigation::tileCount() const { return 0; }
int Navigation::polygonCount() const { return 0; }
bool Navigation::samplePosition(const glm::vec3&, NavMeshHit&, float) const { return false; }
bool Navigation::calculatePath(const glm::vec3&, const glm::vec3&, std::vector<glm::vec3>&) const { return false; }
std::size_t Navigation::agentCount() const { return impl_->agents.size(); }
void Navigation::frameUpdate(float) {}
void Navigation::sceneLoaded() { build(); }
void Navigation::componentDestroyed(Component& c) {
    if (auto* a = dynamic_cast<NavMeshAgent*>(&c)) removeAgent(*a);
}
void Navigation::addAgent(NavMeshAgent& a) {
    if (a.state_) return;
    a.state_ = new AgentState();
    impl_->agents.insert(&a);
}
void Navigation::removeAgent(NavMeshAgent& a) {
    if (!a.state_) return;
    delete a.state_;
    a.state_ = nullptr;
    impl_->agents.erase(&a);
}
void Navigation::agentParamsChanged(NavMeshAgent&) {}
bool Navigation::setDestination(NavMeshAgent& a, const glm::vec3& target) {
    a.state_->destination = target;
    a.state_->hasPath = true;
    return true;
}
void Navigation::resetPath(NavMeshAgent& a) { a.state_->hasPath = false; }
void Navigation::setStopped(NavMeshAgent&, bool) {}
bool Navigation::warp(NavMeshAgent& a, const glm::vec3& position) {
    a.transform().setPosition(position);
    return true;
}
bool Navigation::hasPath(const NavMeshAgent& a) const { return a.state_->hasPath; }
float Navigation::remainingDistance(const NavMeshAgent&) const { return 0.0f; }
glm::vec3 Navigation::destination(const NavMeshAgent& a) const { return a.state_->destination; }
glm::vec3 Navigation::velocity(const NavMeshAgent&) const { return glm::vec3(0.0f); }
bool Navigation::onMesh(const NavMeshAgent&) const { return false; }

}  // namespace engine
