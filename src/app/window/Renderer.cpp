/*
 * Turns the scene's shapes and a list of UI quads into OpenGL ES 2 draw calls. init() builds two
 * shader programs, the static meshes and the font texture, and must succeed before draw(). Each
 * draw() clears the target, renders the ground, the opaque shapes and the see-through ones with
 * the lit program, then lays the UI over them with the flat program. Both passes share GL's global
 * state, so each sets the depth, culling and blending modes it needs instead of relying on what
 * the other left behind.
 */
#include "app/window/Renderer.h"

#include <algorithm>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/player/BitmapFont.h"
#include "platform/Camera.h"

namespace busbot {

namespace {

// The world position is passed on for the fog distance and the ground checks. The normal may leave
// here with any length; the fragment shader normalizes it.
const char* kLitVertex = R"(
attribute vec3 aPosition;
attribute vec3 aNormal;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
varying vec3 vNormal;
varying vec3 vWorld;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProjection * world;
}
)";

// Ground checks are 4 units wide: x=1, z=1 falls in cell (0,0), sum 0, and is darkened to 0.86,
// while x=5, z=1 falls in cell (1,0), sum 1, and keeps full colour. GLSL's mod is never negative
// for a positive divisor, so the pattern carries on across the origin. Ambient light blends from a
// warm tone on faces pointing down to a cool one on faces pointing up. Fog is 0 at uFog.x, 1 at
// uFog.y.
const char* kLitFragment = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying vec3 vNormal;
varying vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uSun;
uniform vec3 uEye;
uniform vec3 uSky;
uniform vec2 uFog;
uniform float uGround;
void main() {
    vec3 n = normalize(vNormal);
    vec3 base = uColor.rgb;
    if (uGround > 0.5) {
        vec2 cell = floor(vWorld.xz / 4.0);
        base *= mix(0.86, 1.0, mod(cell.x + cell.y, 2.0));
    }
    float sun = max(dot(n, uSun), 0.0);
    vec3 ambient = mix(vec3(0.30, 0.28, 0.26), vec3(0.42, 0.47, 0.58), 0.5 + 0.5 * n.y);
    vec3 lit = base * (ambient + sun * vec3(0.78, 0.74, 0.66));
    float fog = clamp((length(vWorld - uEye) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    gl_FragColor = vec4(mix(lit, uSky, fog), uColor.a);
}
)";

// Maps UI units, with the origin at the bottom left and y up, to clip space. With uUnits of
// 1280x720, the point (640, 360) becomes (0, 0) and (0, 0) becomes (-1, -1).
const char* kFlatVertex = R"(
attribute vec2 aPosition;
attribute vec2 aUv;
attribute vec4 aColor;
attribute float aFill;
uniform vec2 uUnits;
varying vec2 vUv;
varying vec4 vColor;
varying float vFill;
void main() {
    vUv = aUv;
    vColor = aColor;
    vFill = aFill;
    gl_Position = vec4(aPosition / uUnits * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFlatFragment = R"(
precision mediump float;
uniform sampler2D uFont;
varying vec2 vUv;
varying vec4 vColor;
varying float vFill;
void main() {
    float a = 1.0;
    if (vFill > 1.5) {
        a = 1.0 - smoothstep(0.9, 1.0, length(vUv * 2.0 - 1.0));
    } else if (vFill > 0.5) {
        a = texture2D(uFont, vUv).r;
    }
    gl_FragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// Serves as both clear colour and fog colour, so distant geometry fades into the background
// without a visible edge.
const glm::vec3 kSky(0.62f, 0.77f, 0.91f);
const glm::vec3 kEmpty(0.08f, 0.09f, 0.10f);
const glm::vec3 kGroundColor(0.46f, 0.52f, 0.40f);
// Reaches 2000 units each way from the camera, well past the 760 at which fog is complete at the
// latest, so the edge of the ground can't be seen.
const float kGroundSize = 4000.0f;

// Returns 0 on failure, after putting the driver's log in error if the caller gave one; the failed
// shader is deleted here.
GLuint compile(GLenum kind, const char* source, std::string* error) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error) *error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// The position of a name in attributes becomes its attribute location, which the draw code uses as
// a plain number. Reordering a list in init() therefore means changing the matching
// glVertexAttribPointer calls.
GLuint link(const char* vs, const char* fs, const std::vector<const char*>& attributes, std::string* error) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    // Locations take effect only at the next link, so they are bound before it.
    for (std::size_t i = 0; i < attributes.size(); ++i) glBindAttribLocation(p, static_cast<GLuint>(i), attributes[i]);
    glLinkProgram(p);
    // GL keeps an attached shader alive until its program is deleted, so the program becomes the
    // only owner.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        if (error) *error = std::string("shader program: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Gives -1 for a name the linked program doesn't use, and glUniform calls ignore that location.
GLint uniform(GLuint program, const char* name) { return glGetUniformLocation(program, name); }

// A unit square in the xz plane, wound counter-clockwise seen from above in a right-handed frame,
// the winding drawMesh expects.
Mesh groundQuad() {
    Mesh m;
    const glm::vec3 up(0, 1, 0);
    m.vertices = {{{-0.5f, 0, -0.5f}, up}, {{-0.5f, 0, 0.5f}, up}, {{0.5f, 0, 0.5f}, up}, {{0.5f, 0, -0.5f}, up}};
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

}  // namespace

// Needs the GL context still current. Names that are still 0 are skipped, so it also works after
// init() failed partway.
Renderer::~Renderer() {
    auto drop = [](GpuMesh& m) {
        if (m.vertices) glDeleteBuffers(1, &m.vertices);
        if (m.indices) glDeleteBuffers(1, &m.indices);
    };
    for (GpuMesh& m : meshes_) drop(m);
    drop(ground_);
    if (uiBuffer_) glDeleteBuffers(1, &uiBuffer_);
    if (font_) glDeleteTextures(1, &font_);
    if (lit_) glDeleteProgram(lit_);
    if (flat_) glDeleteProgram(flat_);
}

// Indices are 16 bits wide, matching GL_UNSIGNED_SHORT in the draw call, so a mesh can address at
// most 65,536 vertices.
Renderer::GpuMesh Renderer::upload(const Mesh& mesh) {
    GpuMesh g;
    glGenBuffers(1, &g.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)), mesh.vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &g.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint16_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    g.count = static_cast<GLsizei>(mesh.indices.size());
    return g;
}

bool Renderer::init(std::string* error) {
    // Both programs are tried before the check; if both fail, error holds the second one's
    // message. A program that did link is freed by the destructor.
    lit_ = link(kLitVertex, kLitFragment, {"aPosition", "aNormal"}, error);
    flat_ = link(kFlatVertex, kFlatFragment, {"aPosition", "aUv", "aColor", "aFill"}, error);
    if (!lit_ || !flat_) return false;

    // The enum value is the slot here and in drawScene, so a new Shape::Mesh value needs a larger
    // array and an upload of its own.
    meshes_[static_cast<int>(Shape::Mesh::Cube)] = upload(makeCube());
    meshes_[static_cast<int>(Shape::Mesh::Sphere)] = upload(makeSphere());
    meshes_[static_cast<int>(Shape::Mesh::Cylinder)] = upload(makeCylinder());
    ground_ = upload(groundQuad());

    const auto atlas = BitmapFont::atlas();
    glGenTextures(1, &font_);
    glBindTexture(GL_TEXTURE_2D, font_);
    // The atlas has one byte per texel with tightly packed rows; the default alignment of 4 would
    // misread any width not divisible by 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, BitmapFont::kAtlasWidth, BitmapFont::kAtlasHeight, 0, GL_LUMINANCE,
                 GL_UNSIGNED_BYTE, atlas.data());
    // The default minifying filter expects mipmaps, and without them the texture would count as
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // ES 2 requires clamping for textures whose sides aren't powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenBuffers(1, &uiBuffer_);
    return true;
}

void Renderer::draw(const engine::Engine& engine, const std::vector<Shape>& shapes, const std::vector<UIQuad>& ui,
                    const glm::ivec2& drawable) {
    glViewport(0, 0, drawable.x, drawable.y);
    drawScene(engine, shapes, drawable);
    drawUI(ui, drawable);
}

void Renderer::drawScene(const engine::Engine& engine, const std::vector<Shape>& shapes, const glm::ivec2& drawable) {
    const engine::Camera* camera = engine::Camera::active(engine);
    const glm::vec3 clear = camera ? kSky : kEmpty;
    glClearColor(clear.x, clear.y, clear.z, 1.0f);
    // glClear obeys the depth mask, so writing must be on or the old depth values would remain.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Without a camera just the dark clear is left for the UI to cover. The height test guards the
    // division for the aspect ratio.
    if (!camera || drawable.y <= 0) return;

    const float aspect = static_cast<float>(drawable.x) / static_cast<float>(drawable.y);
    const glm::mat4 viewProjection = camera->projectionMatrix(aspect) * camera->viewMatrix();
    const glm::vec3 eye = camera->transform().position();
    // Fog is complete slightly before the far plane, hiding where geometry is cut off. A far plane
    // of 1000 is capped to 800, so fog ends at 760 and starts at 266; at a distance of 513 it is
    // half strength.
    const float fogEnd = std::min(camera->farClipPlane, 800.0f) * 0.95f;

    glUseProgram(lit_);
    glUniformMatrix4fv(uniform(lit_, "uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    // Points toward the sun, and has unit length so the shader's dot product is the cosine of the
    // angle.
    glUniform3fv(uniform(lit_, "uSun"), 1, glm::value_ptr(glm::normalize(glm::vec3(0.35f, 1.0f, -0.45f))));
    glUniform3fv(uniform(lit_, "uEye"), 1, glm::value_ptr(eye));
    glUniform3fv(uniform(lit_, "uSky"), 1, glm::value_ptr(kSky));
    glUniform2f(uniform(lit_, "uFog"), fogEnd * 0.35f, fogEnd);
    const GLint uModel = uniform(lit_, "uModel");
    const GLint uNormal = uniform(lit_, "uNormalMatrix");
    const GLint uColor = uniform(lit_, "uColor");
    const GLint uGround = uniform(lit_, "uGround");

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);

    // Draws one mesh, relying on the lit program, the per-frame uniforms and attribute arrays 0
    // and 1 being set up above.
    auto drawMesh = [&](const GpuMesh& m, const glm::mat4& model, const glm::vec4& color, bool ground) {
        // The meshes wind counter-clockwise in a right-handed frame; seen through the engine's
        // left-handed camera they wind clockwise, and a mirroring model flips them once more.
        glFrontFace(glm::determinant(glm::mat3(model)) < 0.0f ? GL_CCW : GL_CW);
        glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(model));
        // The inverse transpose keeps normals perpendicular to surfaces under uneven scaling,
        // where the model matrix itself would tilt them.
        glUniformMatrix3fv(uNormal, 1, GL_FALSE, glm::value_ptr(glm::inverseTranspose(glm::mat3(model))));
        glUniform4fv(uColor, 1, glm::value_ptr(color));
        glUniform1f(uGround, ground ? 1.0f : 0.0f);
        glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
        // The pointer is an offset into the buffer bound at the time of the call, so the binds
        // must come first.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
        glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_SHORT, nullptr);
    };

    // The ground follows the camera across; its checks are fixed to the world.
    const glm::mat4 ground = glm::scale(glm::translate(glm::mat4(1.0f), {eye.x, -0.02f, eye.z}),
                                        {kGroundSize, 1.0f, kGroundSize});
    // Lies at y = -0.02, so that flat shapes at height 0 don't flicker against it.
    drawMesh(ground_, ground, glm::vec4(kGroundColor, 1.0f), true);

    std::vector<const Shape*> seeThrough;
    for (const Shape& s : shapes) {
        if (s.color.w < 1.0f) {
            // Put off until every opaque shape is in the depth buffer, since blending needs what
            // lies behind to be drawn already. The pointers refer into shapes, which doesn't
            // change during the call.
            seeThrough.push_back(&s);
            continue;
        }
        drawMesh(meshes_[static_cast<int>(s.mesh)], s.model, s.color, false);
    }
    if (!seeThrough.empty()) {
        // Column 3 of the model matrix is its translation, so a shape is ranked by its origin, not
        // by its nearest surface.
        auto distance = [&](const Shape* s) { return glm::length(glm::vec3(s->model[3]) - eye); };
        std::sort(seeThrough.begin(), seeThrough.end(), [&](const Shape* a, const Shape* b) { return distance(a) > distance(b); });
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // See-through shapes are still tested against the opaque ones but leave no depth, so they
        // can't block one another.
        glDepthMask(GL_FALSE);
        for (const Shape* s : seeThrough) drawMesh(meshes_[static_cast<int>(s->mesh)], s->model, s->color, false);
        glDepthMask(GL_TRUE);
    }
    glDisableVertexAttribArray(1);
    glDisableVertexAttribArray(0);
}

void Renderer::drawUI(const std::vector<UIQuad>& ui, const glm::ivec2& drawable) {
    if (ui.empty()) return;
    UIScreen screen;
    screen.pixels = glm::vec2(drawable);
    const glm::vec2 units = screen.units();

    // Clearing keeps the vector's capacity, so a UI of steady size doesn't allocate again each
    // frame.
    uiVertices_.clear();
    // Six vertices per quad with nine floats each: x, y, u, v, four colour parts and the fill
    // mode. Ten quads make 540 floats.
    uiVertices_.reserve(ui.size() * 6 * 9);
    for (const UIQuad& q : ui) {
        const float fill = q.fill == UIQuad::Fill::Glyph ? 1.0f : (q.fill == UIQuad::Fill::Disc ? 2.0f : 0.0f);
        // Atlas rows run top first, so the quad's top edge takes the atlas's smaller v.
        const float corners[4][4] = {
            {q.rect.min.x, q.rect.min.y, q.uv.min.x, q.uv.max.y},
            {q.rect.max.x, q.rect.min.y, q.uv.max.x, q.uv.max.y},
            {q.rect.max.x, q.rect.max.y, q.uv.max.x, q.uv.min.y},
            {q.rect.min.x, q.rect.max.y, q.uv.min.x, q.uv.min.y},
        };
        // Two triangles sharing the diagonal from corner 0 to corner 2, written out in full
        // because this pass has no index buffer.
        for (int i : {0, 1, 2, 0, 2, 3}) {
            uiVertices_.insert(uiVertices_.end(), std::begin(corners[i]), std::end(corners[i]));
            uiVertices_.insert(uiVertices_.end(), {q.color.x, q.color.y, q.color.z, q.color.w, fill});
        }
    }

    // With no depth test, list order decides what is on top: later quads cover earlier ones.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(flat_);
    glUniform2f(uniform(flat_, "uUnits"), units.x, units.y);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, font_);
    glUniform1i(uniform(flat_, "uFont"), 0);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices_.size() * sizeof(float)), uiVertices_.data(),
                 GL_STREAM_DRAW);
    // A vertex takes 36 bytes, with the attributes at bytes 0, 8, 16 and 32. This layout must
    // match the order of the inserts above.
    const GLsizei stride = 9 * sizeof(float);
    for (GLuint a = 0; a < 4; ++a) glEnableVertexAttribArray(a);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(2 * sizeof(float)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(4 * sizeof(float)));
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(8 * sizeof(float)));
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(uiVertices_.size() / 9));
    for (GLuint a = 0; a < 4; ++a) glDisableVertexAttribArray(a);
}

// Returns RGB rows from the top down, dropping alpha, or an empty image when either side is zero
// or less.
RgbImage Renderer::readPixels(const glm::ivec2& drawable) const {
    RgbImage img;
    if (drawable.x <= 0 || drawable.y <= 0) return img;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(drawable.x) * static_cast<std::size_t>(drawable.y) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // RGBA with unsigned bytes is the one format pair ES 2 guarantees for reading the colour
    // buffer.
    glReadPixels(0, 0, drawable.x, drawable.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    img.width = drawable.x;
    img.height = drawable.y;
    img.pixels.resize(static_cast<std::size_t>(drawable.x) * static_cast<std::size_t>(drawable.y) * 3);
    // GL's rows run bottom first.
    for (int y = 0; y < drawable.y; ++y) {
        // With a height of 720, output row 0 comes from GL row 719.
        const std::uint8_t* src = rgba.data() + static_cast<std::size_t>(drawable.y - 1 - y) * static_cast<std::size_t>(drawable.x) * 4;
        std::uint8_t* dst = img.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(drawable.x) * 3;
        for (int x = 0; x < drawable.x; ++x) {
            dst[x * 3 + 0] = src[x * 4 + 0];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 2];
        }
    }
    return img;
}

}  // namespace busbot
