// Sections: shaders, GL helpers, the mesh pool, items and groups, a frame's preparation (CPU),
// its submission (GL), visibility, the public entry points.
#include "host/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>

#include "host/content/ProjectSettings.h"
#include "host/content/Resources.h"
#include "host/core/GameObject.h"
#include "host/core/HostLog.h"
#include "host/core/Transform.h"
#include "host/physics/Rigidbody.h"
#include "host/platform/Screen.h"
#include "host/render/Camera.h"
#include "host/render/GlProgram.h"
#include "host/render/ImageEffect.h"
#include "host/render/Material.h"
#include "host/render/Mesh.h"
#include "host/render/MeshRenderer.h"
#include "host/render/RenderSettings.h"
#include "host/render/Texture.h"
#include "host/render/UiRenderer.h"

namespace host {

namespace {

// --- shaders ---
// Each source starts with its version line alone, so that a GLES 3.0 build swaps that line for
// "#version 300 es" and keeps the rest.

constexpr int kPoolWidth = 4096;

// Meshes are read from the pool textures by vertex number; an instance names its first vertex
// and count, and vertices past the count collapse to one point, drawing nothing.
constexpr const char* kPullCommon = R"(
precision highp float;
precision highp int;
layout(location = 0) in vec4 iM0;
layout(location = 1) in vec4 iM1;
layout(location = 2) in vec4 iM2;
layout(location = 3) in vec4 iM3;
layout(location = 4) in vec4 iColor;
layout(location = 5) in ivec4 iMesh;  // first vertex, vertex count, flags
uniform sampler2D uPosTex;  // xyz position, w texture u
uniform sampler2D uNrmTex;  // xyz normal, w texture v
uniform sampler2D uColTex;
bool Pull(out vec4 pa, out vec4 na, out vec4 ca) {
    if (gl_VertexID >= iMesh.y) return false;
    int v = iMesh.x + gl_VertexID;
    ivec2 at = ivec2(v % 4096, v / 4096);
    pa = texelFetch(uPosTex, at, 0);
    na = texelFetch(uNrmTex, at, 0);
    ca = texelFetch(uColTex, at, 0);
    return true;
}
)";

// Goes after kPullCommon, whose Pull it calls. A vertex past the mesh's count lands at depth -2
// with w 1, outside the clip volume, so its triangle is dropped. The model's columns are rotation
// times scale, so dividing the normal by the squared scale leaves one inverse scale: with x scaled
// by 2, n.x / 4 * 2 is n.x / 2. The floor of 1e-12 keeps a zero scale from dividing by zero. Fog
// and shadow coordinates are taken before ground heights are flattened, so they keep the real
// height.
constexpr const char* kSceneVs = R"(
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 uTexST;  // scale xy, offset zw
uniform int uGround;
out vec4 vColor;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
out vec4 vShadow;
flat out int vFlags;
void main() {
    vec4 pa, na, ca;
    if (!Pull(pa, na, ca)) {
        gl_Position = vec4(0.0, 0.0, -2.0, 1.0);
        vColor = vec4(0.0); vNormal = vec3(0.0, 1.0, 0.0); vWorld = vec3(0.0); vUv = vec2(0.0);
        vShadow = vec4(0.0); vFlags = 0;
        return;
    }
    mat4 model = mat4(iM0, iM1, iM2, iM3);
    vec4 world = model * vec4(pa.xyz, 1.0);
    // Normals go through the inverse scale; transforms are rotation times scale.
    vec3 s2 = max(vec3(dot(iM0.xyz, iM0.xyz), dot(iM1.xyz, iM1.xyz), dot(iM2.xyz, iM2.xyz)), vec3(1e-12));
    vNormal = mat3(model) * (na.xyz / s2);
    vColor = ca * iColor;
    vUv = vec2(pa.w, na.w) * uTexST.xy + uTexST.zw;
    vWorld = world.xyz;
    vShadow = uLightViewProj * world;
    vFlags = iMesh.z;
    // Ground pieces lie a hair apart and are drawn in height order; they all write the depth of
    // the ground plane itself, so that what stands on it (rims, lane marks) is never hidden.
    if (uGround != 0 && abs(world.y) < 0.05) world.y = 0.0;
    gl_Position = uViewProj * world;
}
)";

// Built twice, with SHADOWS 0 and 1. Mode 1 returns before light and fog, so openings stay pure
// black at any distance. The diffuse term is 0.25 for a surface side-on to the light and reaches 0
// at a dot product of -1/3. Fog keeps the whole colour up to its start and none from its end: with
// 40 and 120, a point at distance 80 keeps half. That division relies on an end above the start.
// Points outside the shadow map count as lit.
constexpr const char* kSceneFs = R"(
precision highp float;
precision highp int;
precision highp sampler2DShadow;
in vec4 vColor;
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in vec4 vShadow;
flat in int vFlags;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform int uHasTex;
uniform int uMode;  // 0 lit, 1 pure black, 2 unlit grey
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uCameraPos;
out vec4 oColor;
#if SHADOWS
float Shadow() {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Four filtered taps (each already a 2 x 2 comparison): soft edges at a software
    // rasteriser's price.
    float z = p.z - 0.0015;
    vec2 d = uShadowTexel * 0.75;
    return 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-d.x, -d.y), z)) + texture(uShadowMap, vec3(p.xy + vec2(d.x, -d.y), z)) +
                   texture(uShadowMap, vec3(p.xy + vec2(-d.x, d.y), z)) + texture(uShadowMap, vec3(p.xy + vec2(d.x, d.y), z)));
}
#endif
void main() {
    if (uMode == 1) {
        oColor = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    vec4 base = vColor * uColor;
    if (uHasTex != 0) base *= texture(uMainTex, vUv);
    vec3 rgb;
    if (uMode == 2) {
        rgb = vec3(dot(base.rgb, vec3(0.299, 0.587, 0.114)));
    } else {
        vec3 n = normalize(vNormal);
        // Half-wrapped diffuse keeps the sides away from the sun soft rather than dark.
        float ndl = clamp(dot(n, uToLight) * 0.75 + 0.25, 0.0, 1.0);
        float shade = 1.0;
#if SHADOWS
        if ((vFlags & 1) != 0) shade = 1.0 - uShadowStrength * (1.0 - Shadow());
#endif
        rgb = base.rgb * (uAmbient + uLightColor * ndl * shade);
    }
    if (uFog != 0) {
        float d = distance(vWorld, uCameraPos);
        float keep = clamp((uFogRange.y - d) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
        rgb = mix(uFogColor, rgb, keep);
    }
    oColor = vec4(clamp(rgb, 0.0, 1.0), base.a);
}
)";

// Uses the same Pull and instance layout as the scene shader, so one vertex array serves both
// passes. The transform must stay equal to the scene's vShadow, or the depths compared there would
// not agree.
constexpr const char* kShadowVs = R"(
uniform mat4 uLightViewProj;
void main() {
    vec4 pa, na, ca;
    if (!Pull(pa, na, ca)) {
        gl_Position = vec4(0.0, 0.0, -2.0, 1.0);
        return;
    }
    gl_Position = uLightViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(pa.xyz, 1.0));
}
)";

// The shadow framebuffer has no colour attachment, so this output is dropped; the pass is run for
// the depth the rasteriser writes.
constexpr const char* kShadowFs = R"(
precision highp float;
out vec4 oColor;
void main() { oColor = vec4(1.0); }
)";

// One triangle without any vertex buffer. Vertices 0, 1 and 2 give p = (0,0), (2,0) and (0,2),
// hence the corners (-1,-1), (3,-1) and (-1,3). The part inside the viewport covers it whole, with
// vUv running from 0 to 1.
constexpr const char* kFullVs = R"(
precision highp float;
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Passes the picture on unchanged. Submit falls back to it for an effect material whose shader it
// has no program for, so the chain still reaches its final target.
constexpr const char* kCopyFs = R"(
precision highp float;
in vec2 vUv;
uniform sampler2D uMainTex;
out vec4 oColor;
void main() { oColor = texture(uMainTex, vUv); }
)";

// The three weights add up to 1, so white stays white and greys keep their level. An amount of 0
// leaves the colour alone, 1 removes it, and alpha passes through.
constexpr const char* kGreyFs = R"(
precision highp float;
in vec2 vUv;
uniform sampler2D uMainTex;
uniform float uAmount;
out vec4 oColor;
void main() {
    vec4 c = texture(uMainTex, vUv);
    float l = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    oColor = vec4(mix(c.rgb, vec3(l), clamp(uAmount, 0.0, 1.0)), c.a);
}
)";

// --- GL helpers ---

GLuint Link(const std::string& vs, const std::string& fs, std::string* error,
            const std::string& defines = "") {
    return gl::LinkProgram(vs, fs, error, defines);
}

// A linked program with its uniform locations remembered by name. The id must be set before the
// first lookup and not change after it, since cached locations belong to that one link.
struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> at;
    GLint U(const char* name) {
        auto it = at.find(name);
        if (it != at.end()) return it->second;
        // A name the program does not use gives -1, which is cached like any other. GL ignores
        // uniform writes to -1, so callers can set the shadow uniforms on the program built
        // without shadows.
        GLint l = glGetUniformLocation(id, name);
        at.emplace(name, l);
        return l;
    }
};

// --- instances and passes ---

struct Instance {
    // Column by column, as glm stores it and as the shaders rebuild it from iM0 to iM3.
    float model[16];
    float color[4];
    int32_t mesh[4];  // first vertex, vertex count, flags (1: receives shadows), unused
};
// 64 bytes of matrix, 16 of colour and 16 of integers. BindInstanceAttributes hard-codes the
// offsets 64 and 80, so a change of layout must be made there too.
static_assert(sizeof(Instance) == 96);

// The order is the drawing order, as Submit sorts groups by it. Mouths mark the stencil first,
// tubes then draw inside the marks and ground outside them; blended surfaces come last, over the
// finished opaque picture.
enum Pass : uint8_t { kMouth, kTube, kGround, kOpaque, kAlpha, kPassCount };

// Where a mesh lies in the pool: first and count are in vertices, already expanded by index. The
// bucket sets how many vertices a draw runs, while triangles keeps the real number for the
// statistics.
struct PoolEntry {
    int32_t first = 0, count = 0;
    uint8_t bucket = 0;
    int triangles = 0;
};

// Instances of one draw share the vertex count they run: a size class at or above the mesh's.
// Classes grow by half an octave, so that at most about 40% of the vertices run idle.
int32_t BucketSize(uint8_t b) {
    // Rounded up to a multiple of 3, so that a draw runs whole triangles. The first classes are
    // 48, 69, 96 and 138: for b = 1, 48 * 1.414 is 67.9, which a third at a time rounds up to 69.
    const double size = 48.0 * std::pow(2.0, b / 2.0);
    return static_cast<int32_t>(std::ceil(size / 3.0)) * 3;
}

constexpr uint8_t kBuckets = 40;  // the last class holds about 50 million vertices

// The smallest class that holds the count: 70 vertices pass over 48 and 69 and land in class 2,
// with 96. A count above the last class would still answer that class, so PoolFor turns such
// meshes away first.
uint8_t BucketOf(int32_t count) {
    uint8_t b = 0;
    while (b + 1 < kBuckets && BucketSize(b) < count) ++b;
    return b;
}

// A copy of what drawing needs from a material, taken when its batch key is first met. Materials
// with equal keys share one entry and so can share a draw. Entries are appended and not removed,
// so an index held by a group stays valid.
struct MaterialKind {
    std::string key;
    std::string shader;
    Color color;
    std::shared_ptr<const Texture> texture;
    Vector2 offset{0, 0}, scale{1, 1};
    bool blended = false;
    int mode = 0;
};

// One registered mesh renderer with what was last worked out for it. The renderer's slot_ is this
// item's index in the list, and Add and Remove keep the two in step. The renderer itself is not
// owned.
struct Item {
    MeshRenderer* r = nullptr;
    // What the mesh was resolved from, to notice a change of the fields.
    std::string model;
    PrimitiveShape primitive = PrimitiveShape::None;
    float innerRadius = -1;
    std::shared_ptr<const Mesh> mesh;
    // Points into the pool's map. Inserting more meshes does not move its elements and no entry is
    // erased, so the pointer stays good.
    const PoolEntry* pool = nullptr;
    // All ones stands for not computed yet, so the first Refresh takes the matrix from the
    // transform.
    uint64_t version = ~uint64_t{0};
    Matrix4x4 world{1.0f};
    Bounds box;
    Rigidbody* body = nullptr;  // a dynamic body carrying it, drawn between its steps
    // Set when at least one camera of this frame has it in view; compared with the renderer's
    // visible_ at the end of Render.
    bool seen = false;
};

// Instances that go out in one draw call: same pass, same material, same bucket. Groups outlive
// the frame and are emptied rather than dropped, which keeps their vectors' memory for the next
// one.
struct Group {
    uint8_t pass = 0;
    uint32_t material = 0;
    uint8_t bucket = 0;
    std::vector<Instance> instances;
    // Runs parallel to instances, and is filled for the ground pass alone.
    std::vector<float> heights;  // ground: drawn lowest first
    size_t offset = 0;           // in the camera's instance buffer, in instances
    int triangles = 0;
};

// A point p is on the inner side when dot(n, p) + d is not negative.
struct Plane {
    Vector3 n;
    float d;
};
using Frustum = std::array<Plane, 6>;

// Reads the planes straight from the clip conditions -w <= x, y, z <= w. The condition -w <= x,
// for example, is (row 3 + row 0) dot p >= 0, and the other five follow the same pattern. glm
// indexes by column first, hence the swapped indices in row. The result is in the space the matrix
// takes in, here world space.
Frustum FrustumOf(const Matrix4x4& m) {
    auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const Vector4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    Frustum f;
    for (int i = 0; i < 6; ++i) {
        // Scaled to unit normals so that d is a true distance. The tiny floor keeps a degenerate
        // matrix from dividing by zero.
        const float len = glm::length(Vector3(p[i]));
        f[static_cast<size_t>(i)] = {Vector3(p[i]) / std::max(len, 1e-20f), p[i].w / std::max(len, 1e-20f)};
    }
    return f;
}

// Rejects a box when it lies wholly behind one plane. The last term is how far the box reaches
// along the normal: with n = (1,0,0), d = 0 and centre x = -2, an extent of 3 gives 1 and stays,
// an extent of 1 gives -1 and goes. A box outside near a corner may pass, which costs a draw but
// loses nothing from the picture.
bool Inside(const Frustum& f, const Bounds& b) {
    const Vector3 c = b.center(), e = b.extents();
    for (const Plane& p : f) {
        if (glm::dot(p.n, c) + p.d + glm::dot(glm::abs(p.n), e) < 0) return false;
    }
    return true;
}

// An offscreen picture: a colour texture that can be sampled later, and a depth and stencil
// renderbuffer that cannot. Zero names mean that it has not been made yet.
struct Target {
    GLuint fbo = 0, colour = 0, depth = 0;
    int width = 0, height = 0;
};

// How the UI renderer sees world-space canvases through a camera.
UiWorldView WorldView(const Camera& camera, const Matrix4x4& viewProj, int x, int y, int width, int height) {
    // The position and size are the viewport in pixels of the target being drawn to, which for a
    // camera with image effects starts at 0, 0 instead of at its place on the screen.
    UiWorldView view;
    view.viewProj = viewProj;
    view.eye = camera.transform()->position();
    view.rotation = camera.transform()->rotation();
    view.cullingMask = camera.cullingMask;
    view.x = x;
    view.y = y;
    view.width = width;
    view.height = height;
    return view;
}

}  // namespace

// --- state ---

struct Renderer::Impl {
    RendererOptions options;
    // False when built without GL or when setup failed. Culling, grouping and statistics still run
    // then, but the GL submission is left out.
    bool gl = false;
    // The framebuffer that stands for the screen. The offscreen work here goes back to this one
    // rather than to 0, since the host may supply its own.
    unsigned framebuffer = 0;
    int width = 720, height = 1280;
    RenderStats stats;

    // Order is not kept: Remove fills a gap with the last item.
    std::vector<Item> items;
    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::vector<Ref<GameObject>> pendingInvisible;

    // The mesh pool: every mesh's triangles spelt out, vertex by vertex.
    std::unordered_map<uint64_t, PoolEntry> pool;
    // Two arrays with one entry per pool vertex, in step with poolCol. Texture coordinates ride in
    // the w parts, u with the position and v with the normal.
    std::vector<Vector4> poolPos, poolNrm;
    std::vector<uint32_t> poolCol;
    bool poolDirty = false;
    GLuint posTex = 0, nrmTex = 0, colTex = 0;
    int poolRows = 0;

    // Maps a material to the version it had when last looked up and its index in materials, which
    // saves building the key again while the version stands.
    std::unordered_map<const Material*, std::pair<uint64_t, uint32_t>> materialOf;
    std::unordered_map<std::string, uint32_t> materialByKey;
    std::vector<MaterialKind> materials;

    std::vector<Group> groups;
    // From the packed pass, material and bucket to an index in groups. Sorting groups makes these
    // indices stale, so Submit rebuilds the map straight after.
    std::unordered_map<uint64_t, size_t> groupOf;
    // Indexed by bucket directly, since depth needs no material. Empty buckets hold an empty group
    // that drawing skips.
    std::vector<Group> shadowGroups;
    std::vector<Instance> uploadBuffer;

    // The scene program with and without the shadow lookups: a software rasteriser runs both
    // sides of a branch, so the one without shadows must not carry them.
    Program scene, sceneShadowed, shadow, copy, grey;
    GLuint vao = 0, instanceVbo = 0;
    // In bytes, not in instances.
    size_t instanceCapacity = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    std::unordered_map<uint64_t, Target> renderTextures;  // by texture id
    // Two pictures that image effects read and write in turn, as a pass cannot sample the texture
    // it draws to.
    Target effectTargets[2];
    GLuint white = 0;
    std::unordered_map<uint64_t, GLuint> textures;  // by texture id
    std::unique_ptr<UiRenderer> ui;                 // the canvases over the cameras
    void CountWorldUi(const UiFrameStats& world);

    bool InitGl();
    void FreeGl();
    const PoolEntry* PoolFor(const std::shared_ptr<const Mesh>& mesh);
    uint32_t MaterialIndex(const Material& m);
    void Refresh(Item& item, float fraction);
    // Culls and groups for one camera; answers the colour draws it needs.
    int Prepare(Camera& camera, const Matrix4x4& viewProj, const Matrix4x4* lightViewProj);
    Light* ActiveLight() const;
    bool ShadowSetup(Camera& camera, Light& light, Matrix4x4& lightViewProj);
    void Submit(Camera& camera, const Matrix4x4& viewProj, Light* light, bool shadows,
                const Matrix4x4& lightViewProj);
    void DrawGroups(std::vector<Group>& list, Program& program, bool shadowPass);
    void UploadInstances(std::vector<Group>& list);
    void BindInstanceAttributes(size_t offset);
    GLuint TextureFor(const Texture& t);
    Target& RenderTargetFor(const RenderTexture& t);
    static void EnsureTarget(Target& t, int w, int h);
    static void FreeTarget(Target& t);
};

// --- GL setup ---

bool Renderer::Impl::InitGl() {
    // Each program is linked only after the one before it succeeded, so error keeps the first
    // failure and testing the last id covers all five.
    std::string error;
    const std::string pullVs = std::string(kPullCommon);
    scene.id = Link(pullVs + kSceneVs, kSceneFs, &error, "#define SHADOWS 0\n");
    if (scene.id) sceneShadowed.id = Link(pullVs + kSceneVs, kSceneFs, &error, "#define SHADOWS 1\n");
    if (sceneShadowed.id) shadow.id = Link(pullVs + kShadowVs, kShadowFs, &error);
    if (shadow.id) copy.id = Link(kFullVs, kCopyFs, &error);
    if (copy.id) grey.id = Link(kFullVs, kGreyFs, &error);
    if (!grey.id) {
        HostLog::Error("render: a shader does not build: " + error);
        return false;
    }
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &instanceVbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // All six attributes advance once per instance. There are no per-vertex attributes, as the
    // shaders fetch the mesh by gl_VertexID.
    for (GLuint i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
    // The filter must be set: GL's default expects mipmaps, and without them the texture would be
    // incomplete and read as black. Nearest fits data fetched texel by texel, and 32-bit float
    // textures need not support linear filtering on GLES. The new texture is left bound.
    auto makeTex = [](GLuint& t) {
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    };
    makeTex(posTex);
    makeTex(nrmTex);
    makeTex(colTex);
    // Made last on purpose, since it is still bound when its single white texel is uploaded below.
    makeTex(white);
    const uint32_t w = 0xFFFFFFFFu;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &w);

    // Submit repeats this same clamp for the viewport and the texel size. The three must agree, or
    // shadows would be drawn to part of the map or sampled at the wrong spacing.
    const int size = std::clamp(options.shadowMapSize, 256, 8192);
    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a lookup answers how much of the 2 x 2 texels has the given depth at or
    // before the stored one, so 1 is lit and 0 is shadowed. Linear filtering is what blends those
    // four answers.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    // Depth is the sole attachment. Without turning the colour buffers off, some desktop drivers
    // report the framebuffer as incomplete.
    glDrawBuffers(0, nullptr);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (!complete) {
        HostLog::Error("render: the shadow map framebuffer is incomplete");
        return false;
    }
    return true;
}

// Resets the names to 0 as well, so a second call does nothing and EnsureTarget sees the target as
// not made.
void Renderer::Impl::FreeTarget(Target& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.colour) glDeleteTextures(1, &t.colour);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t = {};
}

// Keeps the target when the size already fits. Otherwise everything is made anew, so the old
// picture is lost and the colour texture has another name; callers should read the name after this
// call, not before.
void Renderer::Impl::EnsureTarget(Target& t, int w, int h) {
    if (t.fbo && t.width == w && t.height == h) return;
    FreeTarget(t);
    t.width = w;
    t.height = h;
    // Made mid-frame too: the bound framebuffer and texture units stay as they were.
    GLint unit = 0, bound = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // Unit 5 is scratch space. Units 0 to 4 hold the pool, the material's texture and the shadow
    // map while drawing, and binding there would replace them.
    glActiveTexture(GL_TEXTURE5);
    glGenTextures(1, &t.colour);
    glBindTexture(GL_TEXTURE_2D, t.colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    // A clear obeys the scissor rectangle, so a camera's scissor would leave part of the new
    // texture with undefined contents. It is put back afterwards.
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    // A render texture sampled before a camera has drawn to it reads as transparent black.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    glActiveTexture(static_cast<GLenum>(unit));
}

// Must run while the GL context is current. The UI renderer goes first, with or without GL,
// because its callback hands out textures held by this object.
void Renderer::Impl::FreeGl() {
    ui.reset();
    if (!gl) return;
    for (Program* p : {&scene, &sceneShadowed, &shadow, &copy, &grey})
        if (p->id) glDeleteProgram(p->id);
    for (GLuint* t : {&posTex, &nrmTex, &colTex, &white, &shadowTex})
        if (*t) glDeleteTextures(1, t);
    for (auto& [id, t] : textures) glDeleteTextures(1, &t);
    for (auto& [id, t] : renderTextures) FreeTarget(t);
    for (Target& t : effectTargets) FreeTarget(t);
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (instanceVbo) glDeleteBuffers(1, &instanceVbo);
    if (vao) glDeleteVertexArrays(1, &vao);
    gl = false;
}

// Uploads a texture the first time it is asked for and answers the same GL name from then on, by
// texture id. It can be called in the middle of drawing, so it works on unit 5 and puts the active
// unit back.
GLuint Renderer::Impl::TextureFor(const Texture& t) {
    auto it = textures.find(t.id());
    if (it != textures.end()) return it->second;
    GLuint name = 0;
    GLint unit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glActiveTexture(GL_TEXTURE5);
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // With no pixels the storage is still allocated at full size, with undefined contents.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t.pixels().empty() ? nullptr : t.pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glActiveTexture(static_cast<GLenum>(unit));
    textures.emplace(t.id(), name);
    return name;
}

// Makes the target on first use, whether a camera draws to the texture or a material samples it
// first. The reference stays valid when other targets are added, since the map does not move its
// elements.
Target& Renderer::Impl::RenderTargetFor(const RenderTexture& t) {
    Target& target = renderTextures[t.id()];
    EnsureTarget(target, t.width(), t.height());
    return target;
}

// --- the mesh pool ---

const PoolEntry* Renderer::Impl::PoolFor(const std::shared_ptr<const Mesh>& mesh) {
    if (!mesh || mesh->indices.empty()) return nullptr;
    // A larger mesh would run past the biggest vertex count a draw can have and lose its tail, so
    // it is logged and left out.
    if (mesh->indices.size() > static_cast<size_t>(BucketSize(kBuckets - 1))) {
        HostLog::Error("render: a mesh of " + std::to_string(mesh->indices.size()) +
                       " vertices is too large to draw");
        return nullptr;
    }
    // Meshes are shared by id, so a hundred renderers of one mesh take its space in the pool once.
    auto it = pool.find(mesh->id());
    if (it != pool.end()) return &it->second;
    PoolEntry e;
    e.first = static_cast<int32_t>(poolPos.size());
    e.count = static_cast<int32_t>(mesh->indices.size());
    e.bucket = BucketOf(e.count);
    e.triangles = static_cast<int>(mesh->triangleCount());
    // Spells the triangles out, since the shader reads by running number and has no index buffer.
    // A quad of 4 vertices and 6 indices takes 6 cells. The four attribute arrays are read at the
    // same index, so each must be as long as positions.
    for (uint32_t i : mesh->indices) {
        const Vector3& p = mesh->positions[i];
        const Vector3& n = mesh->normals[i];
        const Vector2& uv = mesh->uvs[i];
        const Vector4& c = mesh->colors[i];
        poolPos.emplace_back(p, uv.x);
        poolNrm.emplace_back(n, uv.y);
        auto byte = [](float v) {
            // Out of range colours are clamped before packing, so one channel cannot spill into
            // the next; 0.5 becomes 127.5 and rounds to 128.
            return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
        };
        poolCol.push_back(byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(c.a) << 24);
    }
    // The textures are refreshed at the next Submit, so several meshes added in one frame cost one
    // upload.
    poolDirty = true;
    return &pool.emplace(mesh->id(), e).first->second;
}

// Turns a material into an index in materials: first by pointer and version, then by batch key,
// and otherwise as a new entry. A changed material moves to the entry of its new key, and the old
// entry stays for others that may use it.
uint32_t Renderer::Impl::MaterialIndex(const Material& m) {
    auto& cached = materialOf[&m];
    // A fresh map entry is {0, 0}, so version 0 counts as not cached; otherwise a new material at
    // version 0 would be taken for index 0.
    if (cached.first == m.version() && cached.first != 0) return cached.second;
    std::string key = m.BatchKey();
    auto it = materialByKey.find(key);
    uint32_t index;
    if (it != materialByKey.end()) {
        index = it->second;
    } else {
        MaterialKind k;
        k.key = key;
        k.shader = m.shader();
        k.color = m.color();
        k.texture = m.mainTexture();
        k.offset = m.mainTextureOffset();
        k.scale = m.mainTextureScale();
        // The shader's name decides the pass: this one goes to kAlpha in Prepare and is drawn late
        // with blending, while the rest count as opaque.
        k.blended = m.shader() == "Mobile/Diffuse Alpha";
        k.mode = m.shader() == "Shader/UIGrey" ? 2 : 0;
        index = static_cast<uint32_t>(materials.size());
        materials.push_back(std::move(k));
        materialByKey.emplace(std::move(key), index);
    }
    cached = {m.version(), index};
    return index;
}

// --- a frame's preparation ---

void Renderer::Impl::Refresh(Item& item, float fraction) {
    MeshRenderer* r = item.r;
    // Compares against the values the mesh was last resolved from, so loading happens on a change
    // and not every frame. The inner radius matters for rings alone, hence the extra condition.
    if (r->model != item.model || r->primitive != item.primitive ||
        (r->primitive == PrimitiveShape::Ring && r->innerRadius != item.innerRadius)) {
        item.model = r->model;
        item.primitive = r->primitive;
        item.innerRadius = r->innerRadius;
        // A model wins over a primitive; a missing model is logged once, then drawn as nothing.
        item.mesh = !r->model.empty() ? Resources::Load<Mesh>(r->model)
                                      : Mesh::Primitive(r->primitive, r->innerRadius);
        item.pool = item.mesh ? PoolFor(item.mesh) : nullptr;
        // The bounding box depends on the mesh too, so the transform counts as changed even if it
        // has not moved.
        item.version = ~uint64_t{0};
    }
    Transform* t = r->transform();
    const uint64_t v = t->version();
    // While the version stands, the matrix, the carrying body and the box are kept as they are.
    if (v != item.version) {
        item.version = v;
        item.world = t->localToWorldMatrix();
        Rigidbody* body = r->gameObject()->GetComponentInParent<Rigidbody>();
        item.body = body && !body->isKinematic() && body->isActiveAndEnabled() ? body : nullptr;
        if (item.mesh) item.box = item.mesh->bounds.Transformed(item.world);
    }
    // A moving body's pose is blended between its last two physics steps, so this part runs each
    // frame, even when the transform's version has not changed.
    if (item.body) {
        Transform* bt = item.body->transform();
        // Only a pose the last step left stands between two steps; one moved since is drawn as is.
        if (item.body->poseVersion() != 0 && item.body->poseVersion() == bt->version()) {
            const Vector3 p = glm::mix(item.body->previousPosition(), bt->position(), fraction);
            const Quaternion q = glm::slerp(item.body->previousRotation(), bt->rotation(), fraction);
            const Matrix4x4 now =
                glm::translate(Matrix4x4(1.0f), bt->position()) * glm::mat4_cast(bt->rotation());
            const Matrix4x4 then = glm::translate(Matrix4x4(1.0f), p) * glm::mat4_cast(q);
            // Takes off the body's present pose and puts on the blended one, which keeps the
            // renderer's place relative to its body. If the body went from x = 0 to 2 and the
            // fraction is 0.25, its blended x is 0.5, and a part at x = 3 is drawn at 0.5 - 2 + 3
            // = 1.5.
            item.world = then * glm::inverse(now) * t->localToWorldMatrix();
            if (item.mesh) item.box = item.mesh->bounds.Transformed(item.world);
        } else {
            // Needed although the version may be unchanged: an earlier frame may have left a
            // blended matrix in the item.
            item.world = t->localToWorldMatrix();
            if (item.mesh) item.box = item.mesh->bounds.Transformed(item.world);
        }
    }
}

// Sorts the items into shadow and colour groups for one camera, then orders the ground pieces and
// adds up the statistics. Refresh must have run for this frame, as the matrices and boxes are
// taken from the items. The groups are reused by the next camera, so they have to be submitted
// before the next call.
int Renderer::Impl::Prepare(Camera& camera, const Matrix4x4& viewProj, const Matrix4x4* lightViewProj) {
    for (Group& g : groups) {
        g.instances.clear();
        g.heights.clear();
    }
    for (Group& g : shadowGroups) g.instances.clear();
    const Frustum frustum = FrustumOf(viewProj);
    // Without a light matrix this is just a filler; the test below checks the pointer before it
    // uses the result.
    const Frustum sunFrustum = FrustumOf(lightViewProj ? *lightViewProj : viewProj);
    const LayerMask mask = camera.cullingMask;
    for (Item& item : items) {
        MeshRenderer* r = item.r;
        if (!item.pool) continue;
        // Casters out of the camera's sight (or its layers) still throw shadows into its view.
        const bool casts = lightViewProj && r->shadowCastingMode != ShadowCastingMode::Off &&
                           (r->cutOut == CutOut::None) && Inside(sunFrustum, item.box);
        bool drawn = mask.Contains(r->gameObject()->layer());
        if (drawn && !Inside(frustum, item.box)) {
            // Counted per camera, and only for layers the camera shows. An item counted here can
            // still be sent to the shadow map.
            ++stats.culled;
            drawn = false;
        }
        if (!drawn && !casts) continue;
        Instance in;
        std::memcpy(in.model, &item.world[0][0], sizeof in.model);
        in.color[0] = r->color.r;
        in.color[1] = r->color.g;
        in.color[2] = r->color.b;
        in.color[3] = r->color.a;
        in.mesh[0] = item.pool->first;
        in.mesh[1] = item.pool->count;
        // Bit 0 is what the fragment shader tests in vFlags before it looks up the shadow.
        in.mesh[2] = r->receiveShadows ? 1 : 0;
        in.mesh[3] = 0;
        if (casts) {
            ++stats.shadowCasters;
            const size_t b = item.pool->bucket;
            // Growing to this bucket may create empty groups below it. Since the position is the
            // bucket, this list must not be sorted or compacted.
            if (shadowGroups.size() <= b) shadowGroups.resize(b + 1);
            shadowGroups[b].bucket = static_cast<uint8_t>(b);
            shadowGroups[b].instances.push_back(in);
        }
        if (!drawn) continue;
        // Set before the shadows-only test, so a renderer that only throws shadows still counts as
        // visible while its box is in view.
        item.seen = true;
        uint8_t pass;
        uint32_t material = 0;
        switch (r->cutOut) {
            // Mouths and tubes are drawn plain black, so they keep material 0 without looking one
            // up, and those of one bucket share a single draw.
            case CutOut::Mouth:
                pass = kMouth;
                break;
            case CutOut::Tube:
                pass = kTube;
                break;
            case CutOut::Ground:
                pass = kGround;
                material = MaterialIndex(*r->sharedMaterial());
                break;
            default:
                material = MaterialIndex(*r->sharedMaterial());
                pass = materials[material].blended ? kAlpha : kOpaque;
                break;
        }
        if (r->shadowCastingMode != ShadowCastingMode::ShadowsOnly) {
            // The bucket takes the low 8 bits, the material the 32 above it, and the pass starts
            // at bit 48. Pass 3 with material 5 and bucket 2 gives 3 << 48 | 0x502. Submit packs
            // the same key when it rebuilds the map, so the two must change together.
            const uint64_t key = uint64_t{pass} << 48 | uint64_t{material} << 8 | item.pool->bucket;
            auto [it, made] = groupOf.try_emplace(key, groups.size());
            if (made) {
                Group g;
                g.pass = pass;
                g.material = material;
                g.bucket = item.pool->bucket;
                groups.push_back(std::move(g));
            }
            // Taken after the possible push_back, which may move the whole vector.
            Group& g = groups[it->second];
            g.instances.push_back(in);
            // The height is the y of the matrix's translation column.
            if (pass == kGround) g.heights.push_back(item.world[3][1]);
            g.triangles += item.pool->triangles;
        }
    }
    // Ground decals: lowest first, so that the higher piece wins on the shared depth.
    for (Group& g : groups) {
        if (g.pass != kGround || g.instances.size() < 2) continue;
        // Sorts indices rather than instances, so the heights stay in step with the order the
        // comparison reads. Pieces of equal height keep the order they were added in, which stops
        // them from swapping places through the sort itself.
        std::vector<size_t> order(g.instances.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return g.heights[a] < g.heights[b]; });
        std::vector<Instance> sorted;
        sorted.reserve(order.size());
        for (size_t i : order) sorted.push_back(g.instances[i]);
        g.instances.swap(sorted);
    }
    int draws = 0;
    for (Group& g : groups) {
        if (!g.instances.empty()) {
            ++draws;
            stats.instances += static_cast<int>(g.instances.size());
            stats.triangles += g.triangles;
        }
        // Reset here because the clearing at the top leaves it alone; otherwise the next camera
        // would count these triangles again.
        g.triangles = 0;
    }
    return draws;
}

// The directional light that came on first wins, and others are passed over. Null means that the
// scene has ambient light alone and no shadow map.
Light* Renderer::Impl::ActiveLight() const {
    for (Light* l : lights) {
        if (l->type == LightType::Directional) return l;
    }
    return nullptr;
}

// Fits an orthographic box along the light around the part of the view that can show shadows.
// False means no shadows for this camera, and lightViewProj is then left untouched.
bool Renderer::Impl::ShadowSetup(Camera& camera, Light& light, Matrix4x4& lightViewProj) {
    const float distance = std::min(QualitySettings::shadowDistance(), camera.farClipPlane);
    // With the shadow distance at or before the near plane there is no stretch of view left to
    // cover.
    if (light.shadows == LightShadows::None || distance <= camera.nearClipPlane) return false;
    // The camera's view from its near plane to the shadow distance, seen along the light.
    Vector3 corners[8];
    int k = 0;
    // Far corners stop where they meet the ground: what receives shadows lies on or above it, so
    // the map covers the ground in view rather than the whole depth of the view.
    const Vector3 eye = camera.transform()->position();
    for (float z : {camera.nearClipPlane, distance})
        for (float y : {0.0f, 1.0f})
            for (float x : {0.0f, 1.0f}) {
                Vector3 p = camera.ViewportToWorldPoint(Vector3(x, y, z));
                // Slides a corner below ground back along its ray to height 0. With the eye at 10
                // and the corner at -30, the factor is 10 / 40, so the corner moves to a quarter
                // of the way. The conditions put the eye above and the corner below, so the
                // divisor is positive.
                if (eye.y > 0 && p.y < 0) p = eye + (p - eye) * (eye.y / (eye.y - p.y));
                corners[k++] = p;
            }
    Vector3 centre(0);
    for (const Vector3& c : corners) centre += c / 8.0f;
    const Quaternion rot = light.transform()->rotation();
    // The inverse of the light's pose placed at the middle of the corners. A directional light has
    // no position that matters, and staying near the view keeps the numbers small.
    const Matrix4x4 view = glm::inverse(glm::translate(Matrix4x4(1.0f), centre) * glm::mat4_cast(rot));
    // Starts inside out, so the first corner sets both limits.
    Vector3 lo(1e30f), hi(-1e30f);
    for (const Vector3& c : corners) {
        const Vector3 p = Vector3(view * Vector4(c, 1));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Casters between the sun and the view throw shadows into it; the tallest towers stand
    // well within this reach towards the sun.
    lo.z -= 60;
    // The ground itself lies on the far side of the box; keep it clear of the far plane.
    hi.z += 5;
    // Left-handed, with depth from -1 to 1. The shader's step of * 0.5 + 0.5 relies on that range
    // to reach the 0 to 1 of the depth texture.
    lightViewProj = glm::orthoLH_NO(lo.x, hi.x, lo.y, hi.y, lo.z, hi.z) * view;
    return true;
}

// --- submission ---

void Renderer::Impl::BindInstanceAttributes(size_t offset) {
    // A group's start is given by moving the attribute pointers, since GLES 3.0 has no draw call
    // with a first instance. An offset of 3 instances is 288 bytes. The pointers apply to the
    // buffer bound at that moment, which UploadInstances leaves bound.
    const uintptr_t base = offset * sizeof(Instance);
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(base + i * 16));
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<const void*>(base + 64));
    glVertexAttribIPointer(5, 4, GL_INT, sizeof(Instance), reinterpret_cast<const void*>(base + 80));
}

// Packs the groups one after another into the shared instance buffer and notes where each starts.
// The buffer holds one list at a time, so a list must be drawn before the next is uploaded, as
// Submit does with shadows and then colour.
void Renderer::Impl::UploadInstances(std::vector<Group>& list) {
    uploadBuffer.clear();
    for (Group& g : list) {
        g.offset = uploadBuffer.size();
        uploadBuffer.insert(uploadBuffer.end(), g.instances.begin(), g.instances.end());
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // At least one instance's worth, so that the buffer has a store even when nothing is drawn.
    const size_t bytes = std::max<size_t>(uploadBuffer.size(), 1) * sizeof(Instance);
    if (bytes > instanceCapacity) {
        // Twice what is needed, so a slowly growing scene does not enlarge it every frame: 10
        // instances are 960 bytes and reserve 1920.
        instanceCapacity = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
    } else {
        // A fresh store each time: the GPU may still read the last one.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
    }
    if (!uploadBuffer.empty())
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(uploadBuffer.size() * sizeof(Instance)),
                        uploadBuffer.data());
}

// Draws the groups in list order and changes GL state only where the pass or the material differs
// from the last one. For shadows it changes none, as Submit has set up everything before.
void Renderer::Impl::DrawGroups(std::vector<Group>& list, Program& program, bool shadowPass) {
    int lastPass = -1;
    uint32_t lastMaterial = ~0u;
    for (Group& g : list) {
        if (g.instances.empty()) continue;
        if (!shadowPass && g.pass != lastPass) {
            lastPass = g.pass;
            // A mouth or tube pass sets uMode itself, so the next pass must send its material
            // again even if the index is the same.
            lastMaterial = ~0u;
            ++stats.stateChanges;
            // Back to a common base first, so each case below states just what it does differently
            // and does not depend on which pass came before.
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            glDepthFunc(GL_LESS);
            glDisable(GL_STENCIL_TEST);
            glUniform1i(program.U("uGround"), 0);
            switch (g.pass) {
                case kMouth:
                    // The mouths open the ground and stay black; what lies below shows through.
                    glEnable(GL_STENCIL_TEST);
                    // Writes 1 to the stencil where a mouth passes the depth test. Depth is not
                    // written, as the tube walls behind it would then fail against the mouth's own
                    // surface.
                    glStencilFunc(GL_ALWAYS, 1, 0xFF);
                    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
                    glDepthMask(GL_FALSE);
                    glDisable(GL_CULL_FACE);
                    glUniform1i(program.U("uMode"), 1);
                    break;
                case kTube:
                    // Its inside faces, only through a mouth.
                    glEnable(GL_STENCIL_TEST);
                    // Passes only where a mouth left its mark, so a tube is not seen through solid
                    // ground. Front faces are culled, leaving the inner walls.
                    glStencilFunc(GL_EQUAL, 1, 0xFF);
                    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
                    glCullFace(GL_FRONT);
                    glUniform1i(program.U("uMode"), 1);
                    break;
                case kGround:
                    glEnable(GL_STENCIL_TEST);
                    // Leaves the marked openings alone, so ground does not cover the holes.
                    glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
                    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
                    // Ground pieces near height 0 share one depth, so a depth comparison could not
                    // choose between them. Letting all pass makes the later one win, which is why
                    // Prepare sorts them by height and why the pass comes before the opaque
                    // objects.
                    glDepthFunc(GL_ALWAYS);
                    glDisable(GL_CULL_FACE);
                    glUniform1i(program.U("uGround"), 1);
                    break;
                case kAlpha:
                    glEnable(GL_BLEND);
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                    // Blended surfaces are still hidden by opaque ones in front, but do not hide
                    // what is drawn after them.
                    glDepthMask(GL_FALSE);
                    break;
                default:
                    break;
            }
        }
        // Mouths and tubes carry the placeholder index 0, which need not stand for a real entry in
        // materials.
        if (!shadowPass && g.pass != kMouth && g.pass != kTube && g.material != lastMaterial) {
            lastMaterial = g.material;
            ++stats.stateChanges;
            const MaterialKind& m = materials[g.material];
            glUniform4f(program.U("uColor"), m.color.r, m.color.g, m.color.b, m.color.a);
            glUniform1i(program.U("uMode"), m.mode);
            glUniform4f(program.U("uTexST"), m.scale.x, m.scale.y, m.offset.x, m.offset.y);
            if (m.texture) {
                // May create or upload a texture in the middle of the pass; both functions put
                // back the texture unit and framebuffer they touch.
                const GLuint tex = m.texture->isRenderTexture()
                                       ? RenderTargetFor(static_cast<const RenderTexture&>(*m.texture)).colour
                                       : TextureFor(*m.texture);
                glActiveTexture(GL_TEXTURE3);
                glBindTexture(GL_TEXTURE_2D, tex);
                // Wrapping is stored with the texture, and render targets are made with clamping,
                // so it is set at each bind. Repeating lets a material's scale above 1 tile the
                // picture.
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
            } else {
                glActiveTexture(GL_TEXTURE3);
                // Keeps a complete texture on the unit even though uHasTex tells the shader not to
                // read it.
                glBindTexture(GL_TEXTURE_2D, white);
            }
            glUniform1i(program.U("uHasTex"), m.texture ? 1 : 0);
        }
        BindInstanceAttributes(g.offset);
        // Runs the bucket's vertex count for every instance. A mesh of 60 vertices in the class of
        // 69 leaves 9 that the shader collapses, and this is what lets different meshes share one
        // draw.
        glDrawArraysInstanced(GL_TRIANGLES, 0, BucketSize(g.bucket),
                              static_cast<GLsizei>(g.instances.size()));
        ++stats.drawCalls;
    }
}

// Draws one prepared camera: pool upload, shadow map, scene, world-space canvases, then image
// effects. Prepare must have filled the groups for this same camera. It ends with no vertex array
// bound and the host's framebuffer in place.
void Renderer::Impl::Submit(Camera& camera, const Matrix4x4& viewProj, Light* light, bool shadows,
                            const Matrix4x4& lightViewProj) {
    if (poolDirty) {
        poolDirty = false;
        // Rounds up to whole rows: 5000 vertices take 2 rows of 4096.
        poolRows = static_cast<int>((poolPos.size() + kPoolWidth - 1) / kPoolWidth);
        const size_t cells = static_cast<size_t>(poolRows) * kPoolWidth;
        // GL reads full rows, so the arrays are padded to match. The padding stays, and the next
        // mesh added starts on a new row: after 5000 vertices it starts at 8192.
        poolPos.resize(cells, Vector4(0));
        poolNrm.resize(cells, Vector4(0));
        poolCol.resize(cells, 0);
        glBindTexture(GL_TEXTURE_2D, posTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kPoolWidth, poolRows, 0, GL_RGBA, GL_FLOAT,
                     poolPos.data());
        glBindTexture(GL_TEXTURE_2D, nrmTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kPoolWidth, poolRows, 0, GL_RGBA, GL_FLOAT,
                     poolNrm.data());
        glBindTexture(GL_TEXTURE_2D, colTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kPoolWidth, poolRows, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     poolCol.data());
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, posTex);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, nrmTex);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, colTex);
    glBindVertexArray(vao);

    // Shadow map.
    if (shadows) {
        // The same clamp as in InitGl, so the viewport covers exactly the map that was allocated.
        const int size = std::clamp(options.shadowMapSize, 256, 8192);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, size, size);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        // A depth clear does nothing while depth writes are off, so this has to come before it.
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
        glClear(GL_DEPTH_BUFFER_BIT);
        // Both sides of a surface are drawn, so open or one-sided meshes throw shadows too.
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depths slightly away from the light, on top of the small bias in the
        // shader, so that lit surfaces do not shadow themselves.
        glPolygonOffset(2.0f, 4.0f);
        glUseProgram(shadow.id);
        ++stats.stateChanges;
        glUniform1i(shadow.U("uPosTex"), 0);
        glUniform1i(shadow.U("uNrmTex"), 1);
        glUniform1i(shadow.U("uColTex"), 2);
        glUniformMatrix4fv(shadow.U("uLightViewProj"), 1, GL_FALSE, &lightViewProj[0][0]);
        UploadInstances(shadowGroups);
        DrawGroups(shadowGroups, shadow, true);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // The camera's target: its render texture, or the screen; through a picture of its own when
    // image effects follow.
    std::vector<const Material*> effects;
    for (const auto& c : camera.gameObject()->components()) {
        if (!c->enabled() || c->IsDestroying()) continue;
        if (auto* e = dynamic_cast<ImageEffect*>(c.get())) effects.push_back(e->ImageEffectMaterial());
    }
    // Components without a material drop out here, so the empty test below decides correctly
    // whether an extra picture is needed.
    effects.erase(std::remove(effects.begin(), effects.end(), nullptr), effects.end());
    GLuint finalFbo = framebuffer;
    int targetW = width, targetH = height;
    if (camera.targetTexture) {
        Target& t = RenderTargetFor(*camera.targetTexture);
        finalFbo = t.fbo;
        targetW = t.width;
        targetH = t.height;
    }
    const Rect& rc = camera.rect;
    // Fractions of the target, rounded to the nearest pixel: 0.5 of 720 is 360, and 0.5 of 721
    // rounds up to 361. Width and height are at least 1, as a picture of no size could not be made
    // for the effects.
    const int vx = static_cast<int>(std::clamp(rc.x, 0.0f, 1.0f) * targetW + 0.5f);
    const int vy = static_cast<int>(std::clamp(rc.y, 0.0f, 1.0f) * targetH + 0.5f);
    const int vw = std::max(1, static_cast<int>(std::clamp(rc.width, 0.0f, 1.0f) * targetW + 0.5f));
    const int vh = std::max(1, static_cast<int>(std::clamp(rc.height, 0.0f, 1.0f) * targetH + 0.5f));
    if (effects.empty()) {
        glBindFramebuffer(GL_FRAMEBUFFER, finalFbo);
        glViewport(vx, vy, vw, vh);
        // A clear ignores the viewport but obeys the scissor. Without it, a camera covering part
        // of the screen would wipe what the others have drawn.
        glEnable(GL_SCISSOR_TEST);
        glScissor(vx, vy, vw, vh);
    } else {
        // As large as the viewport, not the whole target, so the last effect copies it back pixel
        // for pixel.
        EnsureTarget(effectTargets[0], vw, vh);
        glBindFramebuffer(GL_FRAMEBUFFER, effectTargets[0].fbo);
        glViewport(0, 0, vw, vh);
        glDisable(GL_SCISSOR_TEST);
    }
    // The clear below obeys the write masks, which an earlier pass may have left off.
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearStencil(0);
    // The stencil is cleared for each camera whatever its flags, since leftover mouth marks would
    // cut holes in this camera's ground.
    GLbitfield clear = GL_STENCIL_BUFFER_BIT;
    // A skybox setting is drawn as the plain background colour. Clearing depth alone lays this
    // camera over the picture already there, and any other setting keeps both colour and depth.
    if (camera.clearFlags == CameraClearFlags::SolidColor || camera.clearFlags == CameraClearFlags::Skybox) {
        const Color& b = camera.backgroundColor;
        glClearColor(b.r, b.g, b.b, b.a);
        clear |= GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    } else if (camera.clearFlags == CameraClearFlags::Depth) {
        clear |= GL_DEPTH_BUFFER_BIT;
    }
    glClear(clear);

    // Hides the member of the same name on purpose: from here on, scene is the variant chosen for
    // this camera.
    Program& scene = shadows ? sceneShadowed : this->scene;
    glUseProgram(scene.id);
    ++stats.stateChanges;
    glEnable(GL_DEPTH_TEST);
    // Clockwise triangles are the front faces; the culling in DrawGroups depends on it.
    glFrontFace(GL_CW);
    glUniform1i(scene.U("uPosTex"), 0);
    glUniform1i(scene.U("uNrmTex"), 1);
    glUniform1i(scene.U("uColTex"), 2);
    glUniform1i(scene.U("uMainTex"), 3);
    // Needs a unit of its own, as GL refuses to draw when a shadow sampler and an ordinary one
    // point at the same unit.
    glUniform1i(scene.U("uShadowMap"), 4);
    glActiveTexture(GL_TEXTURE4);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glUniformMatrix4fv(scene.U("uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
    glUniformMatrix4fv(scene.U("uLightViewProj"), 1, GL_FALSE, &lightViewProj[0][0]);
    const float texel = 1.0f / static_cast<float>(std::clamp(options.shadowMapSize, 256, 8192));
    glUniform2f(scene.U("uShadowTexel"), texel, texel);
    // The light shines along its forward axis, so the way to it is the opposite. Without a light
    // the colour is black, and the upward vector is a harmless filler.
    const Vector3 toLight = light ? -light->transform()->forward() : Vector3(0, 1, 0);
    glUniform3f(scene.U("uToLight"), toLight.x, toLight.y, toLight.z);
    const Color lc = light ? light->color : Color{0, 0, 0, 1};
    const float li = light ? std::clamp(light->intensity, 0.0f, 8.0f) : 0.0f;
    glUniform3f(scene.U("uLightColor"), lc.r * li, lc.g * li, lc.b * li);
    glUniform1f(scene.U("uShadowStrength"), light ? std::clamp(light->shadowStrength, 0.0f, 1.0f) : 0.0f);
    const Color& amb = RenderSettings::ambientLight();
    glUniform3f(scene.U("uAmbient"), amb.r, amb.g, amb.b);
    glUniform1i(scene.U("uFog"), RenderSettings::fog() ? 1 : 0);
    const Color& fc = RenderSettings::fogColor();
    glUniform3f(scene.U("uFogColor"), fc.r, fc.g, fc.b);
    glUniform2f(scene.U("uFogRange"), RenderSettings::fogStartDistance(), RenderSettings::fogEndDistance());
    const Vector3 eye = camera.transform()->position();
    glUniform3f(scene.U("uCameraPos"), eye.x, eye.y, eye.z);

    // Puts passes in their required order, then keeps equal materials together so that DrawGroups
    // switches less often.
    std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        if (a.pass != b.pass) return a.pass < b.pass;
        if (a.material != b.material) return a.material < b.material;
        return a.bucket < b.bucket;
    });
    // The sort has moved the groups, so old indices would send the next camera's instances to the
    // wrong ones.
    groupOf.clear();
    for (size_t i = 0; i < groups.size(); ++i)
        groupOf[uint64_t{groups[i].pass} << 48 | uint64_t{groups[i].material} << 8 | groups[i].bucket] = i;
    UploadInstances(groups);
    DrawGroups(groups, scene, false);
    if (ui) {
        // World-space canvases over the scene, tested against its depth.
        const bool direct = effects.empty();
        // Takes the viewport's corner when drawing straight to the target. The picture made for
        // effects starts at 0, 0.
        CountWorldUi(ui->DrawWorld(Engine::Current(),
                                   WorldView(camera, viewProj, direct ? vx : 0, direct ? vy : 0, vw, vh)));
        glBindVertexArray(vao);  // the image effects draw with it
    }
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);

    // Image effects, each reading the last picture.
    for (size_t i = 0; i < effects.size(); ++i) {
        const Material& m = *effects[i];
        const bool last = i + 1 == effects.size();
        // The scene is in picture 0. With two effects, the first reads 0 and writes 1, and the
        // second reads 1 and writes the final target, so a single effect does not need picture 1
        // at all.
        Target& from = effectTargets[i % 2];
        if (last) {
            glBindFramebuffer(GL_FRAMEBUFFER, finalFbo);
            glViewport(vx, vy, vw, vh);
        } else {
            EnsureTarget(effectTargets[(i + 1) % 2], vw, vh);
            glBindFramebuffer(GL_FRAMEBUFFER, effectTargets[(i + 1) % 2].fbo);
            glViewport(0, 0, vw, vh);
        }
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        // The shader's name picks the program, and any other name copies the picture as it is.
        Program& p = m.shader() == "Hidden/Grayscale" ? grey : copy;
        glUseProgram(p.id);
        ++stats.stateChanges;
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, from.colour);
        glUniform1i(p.U("uMainTex"), 0);
        if (&p == &grey)
            glUniform1f(p.U("uAmount"),
                        m.HasFloat("_LuminosityAmount") ? m.GetFloat("_LuminosityAmount") : 1.0f);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
        glEnable(GL_DEPTH_TEST);
    }
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

// World-space canvas draws count twice by design, once in the UI's own figure and once in the
// frame's total.
void Renderer::Impl::CountWorldUi(const UiFrameStats& world) {
    stats.uiDrawCalls += world.drawCalls;
    stats.uiTriangles += world.triangles;
    stats.drawCalls += world.drawCalls;
}

// --- public ---

Renderer::Renderer(RendererOptions options) : impl_(std::make_unique<Impl>()), engine_(Engine::Current()) {
    // The renderer makes itself the current one before anything registers with it. The UI renderer
    // is built with or without GL, so planned draws can be counted either way. Its callback keeps
    // a plain pointer to the Impl, which owns the UI renderer and so outlives it.
    impl_->options = options;
    current_ = this;
    currentEngine_ = engine_;
    Mesh::RegisterLoader();
    Texture::RegisterLoader();
    if (!options.null) {
        impl_->gl = impl_->InitGl();
        if (!impl_->gl) impl_->FreeGl();
    }
    impl_->ui = std::make_unique<UiRenderer>(impl_->gl, [m = impl_.get()](const Texture& t) -> unsigned {
        return t.isRenderTexture() ? m->RenderTargetFor(static_cast<const RenderTexture&>(t)).colour
                                   : m->TextureFor(t);
    });
    impl_->width = Screen::width();
    impl_->height = Screen::height();
    // What came on before the renderer existed.
    for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>())
        if (r->isActiveAndEnabled()) Add(r);
    for (Camera* c : FindObjectsOfType<Camera>())
        if (c->isActiveAndEnabled()) AddCamera(c);
    for (Light* l : FindObjectsOfType<Light>())
        if (l->isActiveAndEnabled()) AddLight(l);
}

Renderer::~Renderer() {
    // Another renderer may have become current since, and its entry must stay.
    if (current_ == this) {
        current_ = nullptr;
        currentEngine_ = nullptr;
    }
    // Renderers may outlive this object. Clearing the slot lets them be added elsewhere and turns
    // a late Remove into nothing.
    for (Item& item : impl_->items) item.r->slot_ = -1;
    impl_->FreeGl();
}

Renderer* Renderer::Current() {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    // The usual path: one comparison and no lookup while the engine stays the same.
    if (engine == currentEngine_) return current_;
    // Another engine of this thread (tests nest them): ask it, and remember the answer.
    Renderer* r = engine->Get<Renderer>();
    // A null answer is remembered too. A renderer made later for this engine sets both values
    // itself in its constructor.
    current_ = r;
    currentEngine_ = engine;
    return r;
}

bool Renderer::ok() const {
    return impl_->gl;
}

// The screen decides first, and when it refuses the size, the renderer keeps its old one, so the
// two stay equal.
bool Renderer::SetTargetSize(int width, int height) {
    if (!Screen::SetResolution(width, height)) {
        HostLog::Error("render: target size " + std::to_string(width) + " x " + std::to_string(height) +
                       " refused");
        return false;
    }
    impl_->width = width;
    impl_->height = height;
    return true;
}

void Renderer::SetTargetFramebuffer(unsigned framebuffer) {
    impl_->framebuffer = framebuffer;
}

const RenderStats& Renderer::Stats() const {
    return impl_->stats;
}

// A slot of 0 or more means already listed, so adding twice does nothing. The mesh is not resolved
// here but in the next frame's Refresh.
void Renderer::Add(MeshRenderer* renderer) {
    if (!renderer || renderer->slot_ >= 0) return;
    renderer->slot_ = static_cast<int32_t>(impl_->items.size());
    Item item;
    item.r = renderer;
    impl_->items.push_back(std::move(item));
}

void Renderer::Remove(MeshRenderer* renderer) {
    if (!renderer || renderer->slot_ < 0) return;
    auto& items = impl_->items;
    const size_t at = static_cast<size_t>(renderer->slot_);
    // Guards against a slot that does not belong to this list.
    if (at >= items.size() || items[at].r != renderer) return;
    if (renderer->visible_) {
        renderer->visible_ = false;
        // Told at the next frame: its object is in the middle of switching off.
        impl_->pendingInvisible.emplace_back(renderer->gameObject());
    }
    // Fills the gap with the last item and corrects that item's slot: removing A from A, B, C
    // leaves C, B with C at 0. This avoids shifting the list, and the last item itself just drops
    // off.
    if (at + 1 != items.size()) {
        items[at] = std::move(items.back());
        items[at].r->slot_ = static_cast<int32_t>(at);
    }
    items.pop_back();
    renderer->slot_ = -1;
}

void Renderer::AddCamera(Camera* camera) {
    auto& list = impl_->cameras;
    if (camera && std::find(list.begin(), list.end(), camera) == list.end()) list.push_back(camera);
}

void Renderer::RemoveCamera(Camera* camera) {
    auto& list = impl_->cameras;
    list.erase(std::remove(list.begin(), list.end(), camera), list.end());
}

void Renderer::AddLight(Light* light) {
    auto& list = impl_->lights;
    if (light && std::find(list.begin(), list.end(), light) == list.end()) list.push_back(light);
}

void Renderer::RemoveLight(Light* light) {
    auto& list = impl_->lights;
    list.erase(std::remove(list.begin(), list.end(), light), list.end());
}

// Runs one frame: items are refreshed once, each camera is prepared and submitted in turn, the
// screen UI goes on top, and visibility changes are told at the end. Statistics start from zero,
// so Stats describes the last frame.
void Renderer::Render() {
    Impl& m = *impl_;
    m.stats = {};
    Engine* engine = Engine::Current();
    // Without an engine, 1 draws bodies at their latest pose.
    const float fraction = engine ? engine->fixedStepFraction() : 1.0f;
    // Done before the cameras, so all of them see the same poses; seen then gathers over all of
    // them.
    for (Item& item : m.items) {
        item.seen = false;
        m.Refresh(item, fraction);
    }
    // Lower depth first; equal depths keep the order they came on in.
    std::vector<Camera*> order = m.cameras;
    std::stable_sort(order.begin(), order.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    Light* light = m.ActiveLight();
    for (Camera* camera : order) {
        // The projection is applied after the view, giving world space straight to clip space.
        const Matrix4x4 viewProj = camera->projectionMatrix() * camera->worldToCameraMatrix();
        Matrix4x4 lightViewProj(1.0f);
        const bool shadows = light && m.ShadowSetup(*camera, *light, lightViewProj);
        const int draws = m.Prepare(*camera, viewProj, shadows ? &lightViewProj : nullptr);
        ++m.stats.cameras;
        if (m.gl) {
            // Counted as they are issued.
            m.Submit(*camera, viewProj, light, shadows, lightViewProj);
        } else {
            // Without GL the same draws are counted as planned.
            m.stats.drawCalls += draws;
            if (m.ui)
                m.CountWorldUi(m.ui->DrawWorld(
                    engine, WorldView(*camera, viewProj, 0, 0, camera->pixelWidth(), camera->pixelHeight())));
            if (shadows)
                for (const Group& g : m.shadowGroups)
                    if (!g.instances.empty()) ++m.stats.drawCalls;
        }
    }

    // After all cameras, so the screen's canvases lie over the finished picture.
    if (m.ui) {
        const UiFrameStats ui = m.ui->Draw(engine, m.width, m.height, m.framebuffer);
        m.stats.uiDrawCalls += ui.drawCalls;
        m.stats.uiTriangles += ui.triangles;
        m.stats.drawCalls += ui.drawCalls;
    }

    // Became visible / invisible: gathered first, told after, since the hooks may change the
    // very lists walked here.
    std::vector<std::pair<Ref<GameObject>, bool>> told;
    // Objects switched off since the last frame are told first. Their items are gone, so the walk
    // below would not find them.
    for (Ref<GameObject>& gone : m.pendingInvisible) told.emplace_back(std::move(gone), false);
    m.pendingInvisible.clear();
    for (Item& item : m.items) {
        // Only changes are told, and visible_ is updated before any hook runs.
        if (item.seen == item.r->visible_) continue;
        item.r->visible_ = item.seen;
        told.emplace_back(Ref<GameObject>(item.r->gameObject()), item.seen);
    }
    for (auto& [object, visible] : told) {
        GameObject* o = object.Get();
        // The object may be gone by its turn, for instance after an earlier hook, and is then
        // passed over.
        if (!o) continue;
        if (visible) {
            Engine::DeliverToComponents(o, "OnBecameVisible", [](Component& c) { c.OnBecameVisible(); });
        } else {
            Engine::DeliverToComponents(o, "OnBecameInvisible", [](Component& c) { c.OnBecameInvisible(); });
        }
    }
}

// Empty without GL, or when the texture has no target yet because nothing has drawn to it or
// sampled it. Otherwise width x height x 4 bytes, read at the target's size.
std::vector<uint8_t> Renderer::ReadPixels(const RenderTexture& texture) const {
    std::vector<uint8_t> out;
    if (!impl_->gl) return out;
    auto it = impl_->renderTextures.find(texture.id());
    if (it == impl_->renderTextures.end()) return out;
    const Target& t = it->second;
    out.resize(static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->framebuffer);
    const size_t row = static_cast<size_t>(t.width) * 4;
    // GL hands out the bottom row first, so rows are swapped end for end to put the top first.
    // With 5 rows, 0 swaps with 4 and 1 with 3, and the middle one stays.
    for (int y = 0; y < t.height / 2; ++y)
        std::swap_ranges(out.begin() + static_cast<std::ptrdiff_t>(y * row),
                         out.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                         out.begin() + static_cast<std::ptrdiff_t>((t.height - 1 - y) * row));
    return out;
}

}  // namespace host
