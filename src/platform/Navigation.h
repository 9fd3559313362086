#pragma once
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/Engine.h"

namespace engine {

class NavMeshAgent;

// How the navigation mesh is made. The geometry is the scene's static solid volumes: enabled,
// non-trigger colliders without a rigid body, on active objects whose layer is in
// `geometryLayers`. Sizes are in world units, slopes in degrees.
enum class NavMeshPartition {
    Watershed,  // the finest polygons, the slowest build
    Monotone,   // the fastest, long thin polygons
    Layers,     // close to watershed on open ground at about the monotone cost
};

struct NavMeshBuildSettings {
    float cellSize = 0.3f;
    float cellHeight = 0.2f;
    float agentHeight = 2.0f;
    float agentRadius = 0.5f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;
    int tileSize = 128;  // cells per tile side
    int regionMinSize = 8;
    int regionMergeSize = 20;
    float edgeMaxLength = 12.0f;
    float edgeMaxError = 1.3f;
    float detailSampleDistance = 6.0f;  // in cells
    float detailSampleMaxError = 1.0f;  // in cell heights
    int geometryLayers = -1;
    NavMeshPartition partition = NavMeshPartition::Layers;
};

struct NavMeshHit {
    glm::vec3 position{0.0f};
    float distance = 0.0f;
};

// The navigation mesh (Recast) and the crowd of agents walking on it (Detour). The mesh is
// built when a scene has loaded (a scene with agents on any object, active or not, always has
// this service by then), on demand with build(), and on first need when agents turn up in a
// scene that had none and nothing has been built yet. Agents move in frameUpdate, by the
// scaled frame time.
class Navigation : public WorldService {
public:
    explicit Navigation(Engine& engine);
    ~Navigation() override;
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    static Navigation& current();

    NavMeshBuildSettings& settings() { return settings_; }
    // Builds the mesh from the static geometry now; agents are placed on it. False when there
    // is no walkable geometry (the mesh is then empty).
    bool build();
    bool built() const;
    void clear();
    double lastBuildSeconds() const { return lastBuildSeconds_; }
    int tileCount() const;
    int polygonCount() const;

    // The nearest mesh point within maxDistance of `position`.
    bool samplePosition(const glm::vec3& position, NavMeshHit& hit, float maxDistance) const;
    // Corners of the shortest path; the last one is the nearest reachable point of `to`.
    bool calculatePath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners) const;

    std::size_t agentCount() const;

    // WorldService
    void frameUpdate(float dt) override;
    void sceneLoaded() override;
    void componentDestroyed(Component& c) override;

    // Called by NavMeshAgent.
    void addAgent(NavMeshAgent& a);
    void removeAgent(NavMeshAgent& a);
    void agentParamsChanged(NavMeshAgent& a);
    bool setDestination(NavMeshAgent& a, const glm::vec3& target);
    void resetPath(NavMeshAgent& a);
    void setStopped(NavMeshAgent& a, bool stopped);
    bool warp(NavMeshAgent& a, const glm::vec3& position);
    bool hasPath(const NavMeshAgent& a) const;
    float remainingDistance(const NavMeshAgent& a) const;
    glm::vec3 destination(const NavMeshAgent& a) const;
    glm::vec3 velocity(const NavMeshAgent& a) const;
    bool onMesh(const NavMeshAgent& a) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    NavMeshBuildSettings settings_;
    double lastBuildSeconds_ = 0.0;
};

}  // namespace engine
