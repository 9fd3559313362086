/*
 * Builds a tiled Detour navigation mesh from the scene's static colliders with Recast, and walks
 * the registered agents over it with a Detour crowd. A build gathers collider triangles into
 * Geometry, turns them into mesh data tile by tile, then creates the query and crowd and places
 * the agents. Each frame, agents whose object was moved by code are placed anew, the crowd is
 * stepped, arrivals are detected and the results are written to the objects. AgentState ties a
 * component to its crowd slot; slots die with the crowd, while the records and their destinations
 * survive a rebuild.
 */
#include "platform/Navigation.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <glm/gtc/constants.hpp>

#include "platform/BoxCollider.h"
#include "platform/CapsuleCollider.h"
#include "platform/Log.h"
#include "platform/NavMeshAgent.h"
#include "platform/SceneObject.h"
#include "platform/SphereCollider.h"

namespace engine {

// One record per registered agent, allocated by addAgent() and deleted by removeAgent() or with
// the service. It outlives crowd slots, so a destination can be requested again after a rebuild.
struct AgentState {
    NavMeshAgent* agent = nullptr;
    int crowdIndex = -1;       // -1: not on the mesh
    bool hasTarget = false;    // a destination was set and not reset
    bool arrived = false;      // within the stopping distance: the agent holds still
    glm::vec3 requested{0.0f}; // the destination as asked for
    glm::vec3 written{0.0f};   // the object position written last frame
    glm::vec3 arrivedAt{0.0f}; // where the agent stopped
};

namespace {

// Set on walkable polygons in buildTile() and required by both the query filter and the crowd's
// filter 0. The three must agree, or searches find no polygon.
constexpr unsigned short kWalkFlag = 1;
constexpr int kInitialCrowd = 128;
// The crowd is dimensioned for this radius at creation, so paramsOf() caps larger agents to it.
constexpr float kMaxAgentRadius = 2.0f;

// Triangle soup in world space: `verts` holds x, y, z per vertex and `tris` three vertex indices
// per triangle. Part ranges count triangles, so they are multiplied by 3 to index `tris`.
struct Geometry {
    std::vector<float> verts;
    std::vector<int> tris;
    // Triangle range and bounds of every volume, to find the volumes of a tile quickly.
    struct Part {
        int firstTri, triCount;
        glm::vec3 min, max;
    };
    std::vector<Part> parts;
    glm::vec3 min{0.0f}, max{0.0f};

    int addVertex(const glm::vec3& p) {
        verts.insert(verts.end(), {p.x, p.y, p.z});
        return static_cast<int>(verts.size() / 3) - 1;
    }
    glm::vec3 vertex(int i) const { return {verts[3 * i], verts[3 * i + 1], verts[3 * i + 2]}; }
    // Adds a triangle whose face points away from `inside`.
    void addTri(int a, int b, int c, const glm::vec3& inside) {
        // Recast judges walkability by the upward part of the normal, so a top face wound the
        // wrong way would not count as ground. Example: (0,0,0), (1,0,0), (0,0,1) gives the normal
        // (0,-1,0); with `inside` at (0,-1,0) the dot product is -1, and b and c are swapped. This
        // holds for convex volumes only.
        const glm::vec3 va = vertex(a), vb = vertex(b), vc = vertex(c);
        const glm::vec3 n = glm::cross(vb - va, vc - va);
        if (glm::dot(n, (va + vb + vc) / 3.0f - inside) < 0.0f) std::swap(b, c);
        tris.insert(tris.end(), {a, b, c});
    }
};

// Rings of points around a local axis, from one end to the other, closed into a surface:
// a sphere or a capsule.
void addRings(Geometry& g, const Transform& t, const glm::vec3& center, int axis, float radius, float halfCylinder,
              const glm::vec3& scale) {
    constexpr int kSlices = 10;
    constexpr int kHalfStacks = 3;
    const int a = axis, b = (axis + 1) % 3, c = (axis + 2) % 3;
    // Each end contributes four rings, from pole to equator and back. With halfCylinder 0 the two
    // equators coincide, and the triangles between them have no area.
    std::vector<std::pair<float, float>> rings;  // (offset along the axis, ring radius)
    for (int i = 0; i <= kHalfStacks; ++i) {
        // For radius 1 and halfCylinder 0.5 the first half gives (-1.5, 0), (-1.37, 0.5), (-1,
        // 0.87) and (-0.5, 1).
        const float th = glm::half_pi<float>() * (1.0f - float(i) / kHalfStacks);
        rings.emplace_back(-halfCylinder - radius * std::sin(th), radius * std::cos(th));
    }
    for (int i = 0; i <= kHalfStacks; ++i) {
        const float th = glm::half_pi<float>() * float(i) / kHalfStacks;
        rings.emplace_back(halfCylinder + radius * std::sin(th), radius * std::cos(th));
    }
    auto world = [&](float along, float r, float ang) {
        glm::vec3 p(0.0f);
        p[a] = along;
        p[b] = r * std::cos(ang);
        p[c] = r * std::sin(ang);
        // Radius and length arrive in world size, so dividing by the scale cancels the one
        // transformPoint() applies. This keeps the surface round under uneven scale, while
        // `center` is still scaled as a local point.
        return t.transformPoint(center + p / scale);
    };
    const glm::vec3 inside = t.transformPoint(center);
    std::vector<int> prev;
    for (const auto& [along, r] : rings) {
        std::vector<int> ring;
        for (int s = 0; s < kSlices; ++s)
            ring.push_back(g.addVertex(world(along, r, glm::two_pi<float>() * float(s) / kSlices)));
        if (!prev.empty())
            for (int s = 0; s < kSlices; ++s) {
                // Wraps from the last slice to the first, which closes the ring.
                const int s1 = (s + 1) % kSlices;
                g.addTri(prev[s], prev[s1], ring[s1], inside);
                g.addTri(prev[s], ring[s1], ring[s], inside);
            }
        prev = std::move(ring);
    }
}

void addVolume(Geometry& g, const Collider& col) {
    const Transform& t = col.transform();
    // Both starting indices must be taken before any vertex is added, as they delimit this
    // volume's part below.
    const int firstTri = static_cast<int>(g.tris.size() / 3);
    const int firstVert = static_cast<int>(g.verts.size() / 3);
    // Mirrored axes count by their size, and the floor keeps addRings() from dividing by zero on a
    // flattened object.
    const glm::vec3 scale = glm::max(glm::abs(t.lossyScale()), glm::vec3(1e-6f));
    switch (col.shape()) {
    case ColliderShape::Box: {
        const glm::vec3 h = static_cast<const BoxCollider&>(col).size() * 0.5f;
        int v[8];
        for (int i = 0; i < 8; ++i) {
            // Bits 0, 1 and 2 of the index choose the sign of x, y and z: corner 5 (binary 101) is
            // +x, -y, +z.
            const glm::vec3 corner(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
            v[i] = g.addVertex(t.transformPoint(col.center() + corner));
        }
        const glm::vec3 inside = t.transformPoint(col.center());
        // Corners run around each face, neighbours differing in one bit, so the diagonal from
        // first to third splits it into two triangles. Winding is mixed here; addTri() settles it.
        static const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
        for (const auto& f : faces) {
            g.addTri(v[f[0]], v[f[1]], v[f[2]], inside);
            g.addTri(v[f[0]], v[f[2]], v[f[3]], inside);
        }
        break;
    }
    case ColliderShape::Sphere: {
        // A sphere stays a sphere under uneven scale, with the largest axis deciding its radius.
        const float r = static_cast<const SphereCollider&>(col).radius() * std::max({scale.x, scale.y, scale.z});
        addRings(g, t, col.center(), 1, r, 0.0f, scale);
        break;
    }
    case ColliderShape::Capsule: {
        const auto& cap = static_cast<const CapsuleCollider&>(col);
        const int a = cap.direction();
        const float r = cap.radius() * std::max(scale[(a + 1) % 3], scale[(a + 2) % 3]);
        // Height includes both caps. Height 2, radius 0.5 and an axis scale of 2 give 2 * 2 * 0.5
        // - 0.5 = 1.5 for the half cylinder. A capsule shorter than its caps becomes a sphere.
        const float half = std::max(cap.height() * scale[a] * 0.5f - r, 0.0f);
        addRings(g, t, col.center(), a, r, half, scale);
        break;
    }
    }
    // Bounds start inverted so the first vertex sets them. A shape not handled above leaves an
    // empty part whose inverted bounds neither widen the scene nor overlap a tile.
    Geometry::Part part{firstTri, static_cast<int>(g.tris.size() / 3) - firstTri, glm::vec3(1e30f), glm::vec3(-1e30f)};
    for (int i = firstVert; i < static_cast<int>(g.verts.size() / 3); ++i) {
        part.min = glm::min(part.min, g.vertex(i));
        part.max = glm::max(part.max, g.vertex(i));
    }
    g.parts.push_back(part);
}

// Smallest power of two not below v: 5 gives 8, and 0 gives 1.
unsigned int nextPow2(unsigned int v) {
    unsigned int p = 1;
    while (p < v) p <<= 1;
    return p;
}
// Logarithm rounded up, exact for powers of two: 16 gives 4.
int ilog2(unsigned int v) {
    int r = 0;
    while ((1u << r) < v) ++r;
    return r;
}

}  // namespace

// Owns the mesh, the objects working on it and the agent records. Mesh, query and crowd are
// created together by build() and released together by freeMesh().
struct Navigation::Impl {
    Engine& engine;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    int crowdCapacity = 0;
    dtQueryFilter filter;
    // False turns off Recast's logging and timers.
    rcContext ctx{false};
    bool attempted = false;  // a build ran since the last scene load
    int tiles = 0;
    int polys = 0;
    std::vector<AgentState*> agents;

    explicit Impl(Engine& e) : engine(e) {
        filter.setIncludeFlags(kWalkFlag);
        filter.setExcludeFlags(0);
    }
    ~Impl() {
        for (AgentState* a : agents) {
            // Components may outlive the service; a null `state_` makes them treat themselves as
            // unregistered instead of using a deleted record.
            a->agent->state_ = nullptr;
            delete a;
        }
        freeMesh();
    }

    void freeMesh() {
        // Crowd and query refer to the mesh, so they go first.
        if (crowd) dtFreeCrowd(crowd);
        if (query) dtFreeNavMeshQuery(query);
        if (mesh) dtFreeNavMesh(mesh);
        crowd = nullptr;
        query = nullptr;
        mesh = nullptr;
        crowdCapacity = 0;
        tiles = polys = 0;
        // The slots went with the crowd. The records stay listed and are placed again by the next
        // successful build.
        for (AgentState* a : agents) a->crowdIndex = -1;
    }

    // ---- building

    bool buildTile(const Geometry& geo, const NavMeshBuildSettings& s, int tx, int tz, const float* origin,
                   float tileWorld, unsigned char*& outData, int& outSize) {
        // Converts world units to whole cells. Height and radius round up and climb rounds down,
        // so clearance is never below what was asked: radius 0.5 with cells of 0.3 becomes 2
        // cells, climb 0.5 with cell height 0.2 becomes 2 steps.
        rcConfig cfg{};
        cfg.cs = s.cellSize;
        cfg.ch = s.cellHeight;
        cfg.walkableSlopeAngle = s.agentMaxSlope;
        cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
        cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
        cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
        cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
        cfg.maxSimplificationError = s.edgeMaxError;
        // The settings give region sizes as the side of a square, while Recast wants an area in
        // cells: 8 becomes 64.
        cfg.minRegionArea = s.regionMinSize * s.regionMinSize;
        cfg.mergeRegionArea = s.regionMergeSize * s.regionMergeSize;
        cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
        cfg.tileSize = s.tileSize;
        // The tile is built with a margin of neighbouring geometry, so that erosion and regions at
        // the seam come out as if the world went on. With tileSize 64 and a radius of 2 cells the
        // border is 5 and the grid 74 cells wide.
        cfg.borderSize = cfg.walkableRadius + 3;
        cfg.width = cfg.tileSize + cfg.borderSize * 2;
        cfg.height = cfg.tileSize + cfg.borderSize * 2;
        // A sample distance below 0.9 cells switches off the extra height samples inside polygons.
        cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
        cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
        cfg.bmin[0] = origin[0] + tx * tileWorld - cfg.borderSize * cfg.cs;
        cfg.bmin[1] = origin[1];
        cfg.bmin[2] = origin[2] + tz * tileWorld - cfg.borderSize * cfg.cs;
        cfg.bmax[0] = origin[0] + (tx + 1) * tileWorld + cfg.borderSize * cfg.cs;
        cfg.bmax[1] = geo.max.y + 1.0f;
        cfg.bmax[2] = origin[2] + (tz + 1) * tileWorld + cfg.borderSize * cfg.cs;

        std::vector<int> tris;
        for (const auto& part : geo.parts) {
            // Only x and z are compared, because a tile covers the full height of the scene.
            if (part.max.x < cfg.bmin[0] || part.min.x > cfg.bmax[0] || part.max.z < cfg.bmin[2] ||
                part.min.z > cfg.bmax[2])
                continue;
            // The copied indices still point into the shared vertex array, so the vertex count
            // passed to Recast is that of the whole scene.
            tris.insert(tris.end(), geo.tris.begin() + 3 * part.firstTri,
                        geo.tris.begin() + 3 * (part.firstTri + part.triCount));
        }
        if (tris.empty()) return false;
        const int nt = static_cast<int>(tris.size() / 3);
        const int nv = static_cast<int>(geo.verts.size() / 3);

        rcHeightfield* hf = rcAllocHeightfield();
        rcCompactHeightfield* chf = nullptr;
        rcContourSet* cset = nullptr;
        rcPolyMesh* pmesh = nullptr;
        rcPolyMeshDetail* dmesh = nullptr;
        bool ok = false;
        // Runs once; `break` leaves at any failed or empty step and lands on the frees below. They
        // accept null, which is why the pointers start out null.
        do {
            if (!rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) break;
            std::vector<unsigned char> areas(static_cast<std::size_t>(nt), 0);
            // Triangles that are too steep keep area 0 but are still rasterized, so walls block
            // the ground instead of vanishing.
            rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, geo.verts.data(), nv, tris.data(), nt, areas.data());
            if (!rcRasterizeTriangles(&ctx, geo.verts.data(), nv, tris.data(), areas.data(), nt, *hf, cfg.walkableClimb))
                break;
            // The order matters: this step can make a low obstacle such as a kerb walkable again,
            // and the next two take away ledges and places without headroom.
            rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
            rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
            rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
            chf = rcAllocCompactHeightfield();
            if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf)) break;
            rcFreeHeightField(hf);
            // Released early to save memory; null keeps the cleanup from freeing it twice.
            hf = nullptr;
            // Pulls the walkable area back from walls and edges by the agent's radius, so later
            // steps may treat the agent as a point.
            if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) break;
            // Only the watershed partition needs a distance field first. The layer variant takes
            // no merge size.
            if (s.partition == NavMeshPartition::Watershed) {
                if (!rcBuildDistanceField(&ctx, *chf)) break;
                if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) break;
            } else if (s.partition == NavMeshPartition::Monotone) {
                if (!rcBuildRegionsMonotone(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) break;
            } else if (!rcBuildLayerRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea)) {
                break;
            }
            cset = rcAllocContourSet();
            if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) break;
            if (cset->nconts == 0) break;
            pmesh = rcAllocPolyMesh();
            if (!rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) break;
            if (pmesh->npolys == 0) break;
            dmesh = rcAllocPolyMeshDetail();
            if (!rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
                break;
            // Queries filter by flag, not by area, so a polygon left without the flag could not be
            // found or crossed.
            for (int i = 0; i < pmesh->npolys; ++i)
                pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

            dtNavMeshCreateParams p{};
            p.verts = pmesh->verts;
            p.vertCount = pmesh->nverts;
            p.polys = pmesh->polys;
            p.polyAreas = pmesh->areas;
            p.polyFlags = pmesh->flags;
            p.polyCount = pmesh->npolys;
            p.nvp = pmesh->nvp;
            p.detailMeshes = dmesh->meshes;
            p.detailVerts = dmesh->verts;
            p.detailVertsCount = dmesh->nverts;
            p.detailTris = dmesh->tris;
            p.detailTriCount = dmesh->ntris;
            // These three are world units again, unlike the cell counts in `cfg`.
            p.walkableHeight = s.agentHeight;
            p.walkableRadius = s.agentRadius;
            p.walkableClimb = s.agentMaxClimb;
            p.tileX = tx;
            // Detour's second tile coordinate runs along world z.
            p.tileY = tz;
            p.tileLayer = 0;
            rcVcopy(p.bmin, pmesh->bmin);
            rcVcopy(p.bmax, pmesh->bmax);
            p.cs = cfg.cs;
            p.ch = cfg.ch;
            p.buildBvTree = true;
            polys += pmesh->npolys;
            // On success the caller owns the allocated data.
            ok = dtCreateNavMeshData(&p, &outData, &outSize);
        } while (false);
        rcFreeHeightField(hf);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
        return ok;
    }

    bool build(const NavMeshBuildSettings& s) {
        // Placed agents leave the old crowd before it is freed, but keep their destinations.
        for (AgentState* a : agents) removeFromCrowd(a);
        freeMesh();
        // Set before any early return, so a scene that yields no mesh is not built again every
        // frame.
        attempted = true;

        Geometry geo;
        for (Collider* c : engine.findObjectsOfType<Collider>()) {
            // Only fixed, solid geometry shapes the mesh. Colliders attached to a rigidbody can
            // move away, and triggers do not block.
            if (!c->isActiveAndEnabled() || c->isTrigger() || c->attachedRigidbody()) continue;
            // Each layer is one bit of the mask: layer 3 tests the value 8.
            if ((s.geometryLayers & (1 << (c->sceneObject().layer() & 31))) == 0) continue;
            addVolume(geo, *c);
        }
        if (geo.tris.empty()) return false;
        geo.min = glm::vec3(1e30f);
        geo.max = glm::vec3(-1e30f);
        for (const auto& p : geo.parts) {
            geo.min = glm::min(geo.min, p.min);
            geo.max = glm::max(geo.max, p.max);
        }
        const float tileWorld = s.tileSize * s.cellSize;
        // An extent of 50 with tiles of 19.2 needs ceil(2.6) = 3 tiles. At least one is used, even
        // when the scene has no width.
        const int tw = std::max(1, static_cast<int>(std::ceil((geo.max.x - geo.min.x) / tileWorld)));
        const int th = std::max(1, static_cast<int>(std::ceil((geo.max.z - geo.min.z) / tileWorld)));
        const float origin[3] = {geo.min.x, geo.min.y - 1.0f, geo.min.z};

        // Tile and polygon indices share 22 bits of a 32-bit polygon reference, leaving the 10
        // salt bits Detour demands. Twelve tiles round up to 16, so 4 bits for tiles and 18 for
        // polygons. More tiles mean fewer polygons allowed in each.
        const int tileBits = std::min(ilog2(nextPow2(static_cast<unsigned>(tw * th))), 14);
        const int polyBits = 22 - tileBits;
        dtNavMeshParams params{};
        rcVcopy(params.orig, origin);
        params.tileWidth = tileWorld;
        params.tileHeight = tileWorld;
        params.maxTiles = 1 << tileBits;
        params.maxPolys = 1 << polyBits;
        mesh = dtAllocNavMesh();
        if (!mesh || dtStatusFailed(mesh->init(&params))) {
            freeMesh();
            return false;
        }
        for (int z = 0; z < th; ++z)
            for (int x = 0; x < tw; ++x) {
                unsigned char* data = nullptr;
                int size = 0;
                // An empty or failed tile is left as a gap and does not end the build.
                if (!buildTile(geo, s, x, z, origin, tileWorld, data, size)) continue;
                // The flag hands the data to the mesh only if the call succeeds; otherwise it must
                // be freed here.
                if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
                    dtFree(data);
                    continue;
                }
                ++tiles;
            }
        if (tiles == 0) {
            freeMesh();
            return false;
        }
        query = dtAllocNavMeshQuery();
        if (dtStatusFailed(query->init(mesh, 4096))) {
            freeMesh();
            return false;
        }
        // Leaves room for every registered agent, so placing them does not grow the crowd: 40
        // agents get 128 slots, 200 get 256.
        if (!makeCrowd(std::max(kInitialCrowd, static_cast<int>(nextPow2(static_cast<unsigned>(agents.size())))))) {
            freeMesh();
            return false;
        }
        for (AgentState* a : agents) placeAgent(a, a->agent->transform().position());
        return true;
    }

    bool makeCrowd(int capacity) {
        // Invalidates all crowd indices. The caller must have saved the placed agents, as
        // growCrowd() does, or have none placed, as in build().
        if (crowd) dtFreeCrowd(crowd);
        crowd = dtAllocCrowd();
        if (!crowd->init(capacity, kMaxAgentRadius, mesh)) return false;
        crowdCapacity = capacity;
        // Replaces avoidance preset 0, the one paramsOf() selects, with a cheaper one that takes
        // fewer velocity samples.
        dtObstacleAvoidanceParams low = *crowd->getObstacleAvoidanceParams(0);
        low.velBias = 0.5f;
        low.adaptiveDivs = 5;
        low.adaptiveRings = 2;
        low.adaptiveDepth = 1;
        crowd->setObstacleAvoidanceParams(0, &low);
        crowd->getEditableFilter(0)->setIncludeFlags(kWalkFlag);
        return true;
    }

    // ---- agents

    dtCrowdAgentParams paramsOf(const NavMeshAgent& a) const {
        dtCrowdAgentParams p{};
        p.radius = std::min(a.radius(), kMaxAgentRadius);
        p.height = a.height();
        p.maxAcceleration = a.acceleration();
        p.maxSpeed = a.speed();
        // Both ranges grow with the agent: radius 0.5 looks 6 units around for neighbours and
        // optimizes its path over 15.
        p.collisionQueryRange = p.radius * 12.0f;
        p.pathOptimizationRange = p.radius * 30.0f;
        p.separationWeight = 2.0f;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                        DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        p.obstacleAvoidanceType = 0;
        p.queryFilterType = 0;
        return p;
    }

    // The nearest mesh point to p, searching wider and wider boxes up to `limit`.
    bool nearest(const glm::vec3& p, float firstHalf, float limit, dtPolyRef& ref, glm::vec3& out) const {
        // Tries small boxes first, as they are cheap, and widens them fourfold: 2 up to 2048 goes
        // 2, 8, 32, 128, 512, 2048. If a step would overshoot, the last box is exactly `limit`: 3
        // up to 10 sets h to 2.5, which the loop turns into 10.
        if (!query) return false;
        for (float h = firstHalf; h <= limit * 1.0001f; h *= 4.0f) {
            const float ext[3] = {h, std::max(h, 4.0f), h};
            float pt[3];
            ref = 0;
            // Detour reports success with a zero reference when the box holds no polygon, so both
            // are tested.
            if (dtStatusSucceed(query->findNearestPoly(&p.x, ext, &filter, &ref, pt)) && ref) {
                out = glm::vec3(pt[0], pt[1], pt[2]);
                return true;
            }
            if (h >= limit) break;
            if (h * 4.0f > limit) h = limit / 4.0f;
        }
        return false;
    }

    glm::vec3 feetOf(const NavMeshAgent& a, const glm::vec3& objectPos) const {
        return objectPos - glm::vec3(0.0f, a.baseOffset(), 0.0f);
    }

    void removeFromCrowd(AgentState* a) {
        if (crowd && a->crowdIndex >= 0) crowd->removeAgent(a->crowdIndex);
        a->crowdIndex = -1;
    }

    // Puts the agent on the mesh at the nearest point of `objectPos`; false if there is none
    // near enough (the agent then stays off the mesh until warped or the mesh is rebuilt).
    bool placeAgent(AgentState* a, const glm::vec3& objectPos) {
        // Gives up the old slot first, so an agent never holds two and is not counted against the
        // capacity below.
        removeFromCrowd(a);
        if (!crowd) return false;
        NavMeshAgent& ag = *a->agent;
        dtPolyRef ref = 0;
        glm::vec3 at;
        // Start and limit are equal, so one box is searched: 2 units for radius 0.5, 4 for radius
        // 1.
        if (!nearest(feetOf(ag, objectPos), std::max(2.0f, ag.radius() * 4.0f), std::max(2.0f, ag.radius() * 4.0f), ref,
                     at)) {
            Log::warning("Failed to create agent because it is not close enough to the NavMesh");
            return false;
        }
        if (activeCount() >= crowdCapacity) growCrowd();
        const dtCrowdAgentParams params = paramsOf(ag);
        a->crowdIndex = crowd->addAgent(&at.x, &params);
        if (a->crowdIndex < 0) return false;
        // Zero time moves the object without turning it, and records the position so update() does
        // not mistake the snap for a move by code.
        writeObject(a, 0.0f);
        // A new slot knows no target, so an unfinished walk is requested again.
        if (a->hasTarget && !ag.isStopped() && !a->arrived) requestTarget(a);
        return true;
    }

    int activeCount() const {
        int n = 0;
        for (const AgentState* a : agents) n += a->crowdIndex >= 0;
        return n;
    }

    void growCrowd() {
        // A crowd's capacity is fixed, so a larger one replaces it. Positions are copied out
        // first, since they are lost with the old crowd; velocities start again from zero.
        std::vector<std::pair<AgentState*, glm::vec3>> keep;
        for (AgentState* a : agents)
            if (a->crowdIndex >= 0) {
                const float* p = crowd->getAgent(a->crowdIndex)->npos;
                keep.emplace_back(a, glm::vec3(p[0], p[1], p[2]));
                a->crowdIndex = -1;
            }
        makeCrowd(crowdCapacity * 2);
        for (auto& [a, p] : keep) {
            const dtCrowdAgentParams params = paramsOf(*a->agent);
            a->crowdIndex = crowd->addAgent(&p.x, &params);
            if (a->hasTarget && !a->agent->isStopped() && !a->arrived) requestTarget(a);
        }
    }

    bool requestTarget(AgentState* a) {
        dtPolyRef ref = 0;
        glm::vec3 at;
        // Off the mesh: the nearest mesh point, however far; the crowd's planner then stops at
        // the nearest point it can reach.
        if (!nearest(a->requested, 2.0f, 2048.0f, ref, at)) return false;
        // Only hands in the request; the path is planned during later crowd updates. True means
        // accepted, not reachable.
        return crowd->requestMoveTarget(a->crowdIndex, ref, &at.x);
    }

    const dtCrowdAgent* crowdAgent(const AgentState* a) const {
        return (crowd && a && a->crowdIndex >= 0) ? crowd->getAgent(a->crowdIndex) : nullptr;
    }

    glm::vec3 targetOf(const AgentState* a) const {
        const dtCrowdAgent* ca = crowdAgent(a);
        if (!ca) return a->requested;
        // A finished plan may end short of the requested point, so the end of the corridor is the
        // real destination.
        if (ca->corridor.getPathCount() > 0 && ca->targetState == DT_CROWDAGENT_TARGET_VALID) {
            const float* t = ca->corridor.getTarget();
            return {t[0], t[1], t[2]};
        }
        if (ca->targetState != DT_CROWDAGENT_TARGET_NONE) return {ca->targetPos[0], ca->targetPos[1], ca->targetPos[2]};
        // Arrival clears the crowd's target, so the point saved at that moment is used.
        return a->arrivedAt;
    }

    float remaining(const AgentState* a) const {
        const dtCrowdAgent* ca = crowdAgent(a);
        if (!ca || !a->hasTarget) return 0.0f;
        const glm::vec3 pos(ca->npos[0], ca->npos[1], ca->npos[2]);
        const glm::vec3 target = targetOf(a);
        // Without a finished path and its corners, the straight line is the best estimate.
        if (a->arrived || ca->ncorners == 0 || ca->targetState != DT_CROWDAGENT_TARGET_VALID)
            return glm::length(target - pos);
        float d = 0.0f;
        glm::vec3 prev = pos;
        for (int i = 0; i < ca->ncorners; ++i) {
            const glm::vec3 c(ca->cornerVerts[3 * i], ca->cornerVerts[3 * i + 1], ca->cornerVerts[3 * i + 2]);
            d += glm::length(c - prev);
            prev = c;
        }
        // The crowd keeps only the next few corners. If the last is not the path's end, the rest
        // is taken as a straight line: corners (3,0,0) and (3,0,4) seen from the origin give 7,
        // and a target at (3,0,10) adds 6.
        if (!(ca->cornerFlags[ca->ncorners - 1] & DT_STRAIGHTPATH_END)) d += glm::length(target - prev);
        return d;
    }

    void writeObject(AgentState* a, float dt) {
        const dtCrowdAgent* ca = crowdAgent(a);
        if (!ca) return;
        NavMeshAgent& ag = *a->agent;
        Transform& t = ag.transform();
        t.setPosition(glm::vec3(ca->npos[0], ca->npos[1] + ag.baseOffset(), ca->npos[2]));
        if (ag.updateRotation() && dt > 0.0f) {
            const glm::vec2 v(ca->vel[0], ca->vel[2]);
            // At very low speed the direction is mostly noise and would make the object twitch.
            if (glm::length(v) > 0.1f) {
                const glm::vec3 f = t.forward();
                const float current = std::atan2(f.x, f.z);
                const float wanted = std::atan2(v.x, v.y);
                // Takes the shorter way round: from 170 to -170 degrees the difference of -340
                // becomes +20. At 120 degrees per second and a step of 0.02 s, at most 2.4 degrees
                // of it are turned.
                float delta = std::remainder(wanted - current, glm::two_pi<float>());
                const float maxStep = glm::radians(ag.angularSpeed()) * dt;
                delta = std::clamp(delta, -maxStep, maxStep);
                // Sets a pure turn about the vertical axis, dropping any pitch or roll.
                t.setRotation(glm::angleAxis(current + delta, glm::vec3(0, 1, 0)));
            }
        }
        // Read back rather than computed, so rounding in the transform is not taken for a move by
        // code.
        a->written = t.position();
    }

    void update(float dt) {
        if (!crowd) return;
        for (AgentState* a : agents) {
            if (a->crowdIndex < 0) continue;
            // Moved by code since the last frame: the agent follows.
            const glm::vec3 p = a->agent->transform().position();
            if (glm::length(p - a->written) > 1e-3f) placeAgent(a, p);
        }
        // With time standing still, moved objects are still put on the mesh, but nobody walks.
        if (dt <= 0.0f) return;
        crowd->update(dt, nullptr);
        for (AgentState* a : agents) {
            const dtCrowdAgent* ca = crowdAgent(a);
            if (!ca) continue;
            if (a->hasTarget && !a->arrived && ca->targetState == DT_CROWDAGENT_TARGET_VALID && ca->ncorners > 0) {
                // The floor lets an agent with stopping distance 0 arrive, as it would hardly ever
                // hit the point exactly.
                const float stop = std::max(a->agent->stoppingDistance(), 0.05f);
                if (remaining(a) <= stop) {
                    a->arrived = true;
                    // Must be read before the reset below, which discards the crowd's target.
                    a->arrivedAt = targetOf(a);
                    crowd->resetMoveTarget(a->crowdIndex);
                }
            }
            writeObject(a, dt);
        }
    }
};

Navigation::Navigation(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
// Defined here because destroying the pointer needs the complete Impl type.
Navigation::~Navigation() = default;

Navigation& Navigation::current() { return Engine::current().service<Navigation>(); }

bool Navigation::build() {
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = impl_->build(settings_);
    lastBuildSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return ok;
}

bool Navigation::built() const { return impl_->mesh != nullptr; }

// Agents stay registered but off the mesh. `attempted` is untouched, so after an earlier build
// nothing is rebuilt until build() is called or a scene loads.
void Navigation::clear() {
    for (AgentState* a : impl_->agents) impl_->removeFromCrowd(a);
    impl_->freeMesh();
}

int Navigation::tileCount() const { return impl_->tiles; }
int Navigation::polygonCount() const { return impl_->polys; }
std::size_t Navigation::agentCount() const { return impl_->agents.size(); }

bool Navigation::samplePosition(const glm::vec3& position, NavMeshHit& hit, float maxDistance) const {
    dtPolyRef ref = 0;
    glm::vec3 at;
    if (!impl_->nearest(position, maxDistance, maxDistance, ref, at)) return false;
    const float d = glm::length(at - position);
    // The search uses a box at least 4 units high each way, so it can return points beyond the
    // radius. With maxDistance 1, a floor 3 units above is found and rejected here.
    if (d > maxDistance) return false;
    hit.position = at;
    hit.distance = d;
    return true;
}

bool Navigation::calculatePath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners) const {
    corners.clear();
    Impl& m = *impl_;
    dtPolyRef startRef = 0, endRef = 0;
    glm::vec3 start, end;
    // The start must be close to the mesh, while the end may be far off it. Without a mesh the
    // first search fails, so `query` is not used while null.
    if (!m.nearest(from, 2.0f, 8.0f, startRef, start) || !m.nearest(to, 2.0f, 2048.0f, endRef, end)) return false;
    constexpr int kMaxPath = 1024;
    std::vector<dtPolyRef> path(kMaxPath);
    int n = 0;
    if (dtStatusFailed(m.query->findPath(startRef, endRef, &start.x, &end.x, &m.filter, path.data(), &n, kMaxPath)) ||
        n == 0)
        return false;
    // An unreachable end yields a path to the closest polygon found. The end is moved onto that
    // polygon, and the partial path still counts as success.
    if (path[static_cast<std::size_t>(n - 1)] != endRef)
        m.query->closestPointOnPoly(path[static_cast<std::size_t>(n - 1)], &end.x, &end.x, nullptr);
    std::vector<float> pts(kMaxPath * 3);
    int np = 0;
    m.query->findStraightPath(&start.x, &end.x, path.data(), n, pts.data(), nullptr, nullptr, &np, kMaxPath);
    for (int i = 0; i < np; ++i) corners.emplace_back(pts[3 * i], pts[3 * i + 1], pts[3 * i + 2]);
    return !corners.empty();
}

void Navigation::frameUpdate(float dt) {
    Impl& m = *impl_;
    // Builds on demand, at most once per scene load, and only if there is an agent to use the
    // mesh.
    if (!m.mesh && !m.attempted && !m.agents.empty()) build();
    m.update(dt);
}

void Navigation::sceneLoaded() {
    impl_->attempted = false;
    build();
}

// Drops the record before the component's memory goes, since it points back at the component. An
// agent already removed is ignored.
void Navigation::componentDestroyed(Component& c) {
    if (auto* a = dynamic_cast<NavMeshAgent*>(&c)) removeAgent(*a);
}

void Navigation::addAgent(NavMeshAgent& a) {
    if (a.state_) return;
    auto* s = new AgentState();
    s->agent = &a;
    a.state_ = s;
    a.isStopped_ = false;
    impl_->agents.push_back(s);
    // Without a crowd the agent just waits in the list until build() places it.
    if (impl_->crowd) impl_->placeAgent(s, a.transform().position());
}

void Navigation::removeAgent(NavMeshAgent& a) {
    AgentState* s = a.state_;
    if (!s) return;
    impl_->removeFromCrowd(s);
    auto& v = impl_->agents;
    v.erase(std::remove(v.begin(), v.end(), s), v.end());
    a.state_ = nullptr;
    delete s;
}

void Navigation::agentParamsChanged(NavMeshAgent& a) {
    AgentState* s = a.state_;
    if (!s || s->crowdIndex < 0) return;
    const dtCrowdAgentParams p = impl_->paramsOf(a);
    impl_->crowd->updateAgentParameters(s->crowdIndex, &p);
}

bool Navigation::setDestination(NavMeshAgent& a, const glm::vec3& target) {
    Impl& m = *impl_;
    AgentState* s = a.state_;
    // Code may set a destination before the first frame update, so the mesh is built and the agent
    // placed on the spot if needed.
    if (!m.mesh && !m.attempted) build();
    if (s->crowdIndex < 0 && m.crowd) m.placeAgent(s, a.transform().position());
    if (s->crowdIndex < 0) {
        Log::error("\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh.");
        return false;
    }
    s->requested = target;
    s->hasTarget = true;
    s->arrived = false;
    // A stopped agent only remembers the target; setStopped(false) requests it later.
    if (a.isStopped()) return true;
    return m.requestTarget(s);
}

void Navigation::resetPath(NavMeshAgent& a) {
    AgentState* s = a.state_;
    s->hasTarget = false;
    s->arrived = false;
    if (s->crowdIndex >= 0) impl_->crowd->resetMoveTarget(s->crowdIndex);
}

void Navigation::setStopped(NavMeshAgent& a, bool stopped) {
    AgentState* s = a.state_;
    if (s->crowdIndex < 0) return;
    if (stopped) {
        const float zero[3] = {0, 0, 0};
        // Replaces the move target by zero velocity, so the agent brakes while the record keeps
        // its destination. Resuming plans afresh from where it stands, or merely clears this
        // request if there is nowhere to go.
        impl_->crowd->requestMoveVelocity(s->crowdIndex, zero);
    } else if (s->hasTarget && !s->arrived) {
        impl_->requestTarget(s);
    } else {
        impl_->crowd->resetMoveTarget(s->crowdIndex);
    }
}

bool Navigation::warp(NavMeshAgent& a, const glm::vec3& position) {
    Impl& m = *impl_;
    if (!m.mesh && !m.attempted) build();
    // Done first, so the object ends up at `position` even when no mesh is near. An unfinished
    // walk continues from the new place.
    a.transform().setPosition(position);
    return m.placeAgent(a.state_, position);
}

bool Navigation::hasPath(const NavMeshAgent& a) const {
    const AgentState* s = a.state_;
    // Stays true while the path is being planned and while the agent is stopped.
    return s->hasTarget && s->crowdIndex >= 0 && !s->arrived;
}

float Navigation::remainingDistance(const NavMeshAgent& a) const { return impl_->remaining(a.state_); }

glm::vec3 Navigation::destination(const NavMeshAgent& a) const {
    const AgentState* s = a.state_;
    if (!s->hasTarget) return a.transform().position();
    return impl_->targetOf(s);
}

glm::vec3 Navigation::velocity(const NavMeshAgent& a) const {
    const dtCrowdAgent* ca = impl_->crowdAgent(a.state_);
    return ca ? glm::vec3(ca->vel[0], ca->vel[1], ca->vel[2]) : glm::vec3(0.0f);
}

bool Navigation::onMesh(const NavMeshAgent& a) const { return a.state_->crowdIndex >= 0; }

}  // namespace engine
