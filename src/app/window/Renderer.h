#pragma once
// Draws a frame with OpenGL ES 2: the scene's shapes lit by one sun over a ground plane, seen
// from the active camera, then the UI layer on top.
#include <string>
#include <vector>

#include <GLES2/gl2.h>
#include <glm/vec2.hpp>

#include "app/player/ImageFile.h"
#include "app/player/Primitives.h"
#include "app/player/SceneShapes.h"
#include "app/player/ScreenUI.h"
#include "platform/Engine.h"

namespace busbot {

class Renderer {
public:
    Renderer() = default;
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Needs the GL context current. False (with the reason) when a shader does not build.
    bool init(std::string* error);
    void draw(const engine::Engine& engine, const std::vector<Shape>& shapes, const std::vector<UIQuad>& ui,
              const glm::ivec2& drawable);
    // The frame just drawn (before it is presented).
    RgbImage readPixels(const glm::ivec2& drawable) const;

private:
    struct GpuMesh {
        GLuint vertices = 0;
        GLuint indices = 0;
        GLsizei count = 0;
    };
    GpuMesh upload(const Mesh& mesh);
    void drawScene(const engine::Engine& engine, const std::vector<Shape>& shapes, const glm::ivec2& drawable);
    void drawUI(const std::vector<UIQuad>& ui, const glm::ivec2& drawable);

    GLuint lit_ = 0;
    GLuint flat_ = 0;
    GpuMesh meshes_[3];
    GpuMesh ground_;
    GLuint font_ = 0;
    GLuint uiBuffer_ = 0;
    std::vector<float> uiVertices_;
};

}  // namespace busbot
