#pragma once
// What the GL device keeps of GL: the context, what the driver offers, the
// back buffer's framebuffers, the program cache, the per-format vertex
// arrays, the stream buffer of hand-passed vertices and what it last set of
// GL's state. Only platform/gfx sources include this.
#include <array>
#include <cstdint>
#include <map>

#include "graphics/GraphicsDevice.h"
#include "platform/gfx/GlPrograms.h"

struct SDL_Window;

// What the device last set of GL's state, so that a draw changes only what
// differs: each state call costs the driver a validation, and some drivers
// finish their queued work on a rebinding. Unknown values (kGlUnknown, or
// renderStatesKnown false) are always set. Anything that sets these states
// outside the draw path forgets them (SGlDeviceState::ForgetState).
constexpr uint32_t kGlUnknown = 0xFFFFFFFFu;

struct SGlStateCache {
    uint32_t framebuffer = kGlUnknown;
    int32_t viewport[4] = {0, 0, 0, 0};
    float depthRange[2] = {0.0f, 0.0f};
    bool viewportKnown = false;
    uint32_t program = kGlUnknown;
    uint32_t vertexArray = kGlUnknown;
    uint32_t activeUnit = kGlUnknown;
    std::array<uint32_t, kTextureStages> texture2d{};
    std::array<uint32_t, kTextureStages> texture3d{};
    std::array<bool, kTextureStages> samplerBound{};
    std::array<bool, kTextureStages> samplerStatesKnown{};
    std::array<std::array<uint32_t, SAMP_COUNT>, kTextureStages> samplerStates{};

    // The draw's render states as GL takes them.
    bool renderStatesKnown = false;
    bool blend = false;
    uint32_t sourceBlend = 0;
    uint32_t destinationBlend = 0;
    uint32_t cullFace = 0;  // 0 none, else GL_FRONT or GL_BACK
    uint32_t polygonMode = 0;
    bool depthTest = false;
    bool depthWrite = false;
    float pointSize = 0.0f;
};

// A vertex array of one vertex format and the buffer and stride its fields
// point into (0: not pointed yet).
struct SGlVertexArray {
    uint32_t name = 0;
    uint32_t buffer = 0;
    int32_t stride = 0;
};

struct SGlDeviceState {
    // Forgets what the state cache knows: after GL state was set elsewhere,
    // or GL objects were deleted (their names may come back for new ones).
    void ForgetState();

    SDL_Window* window = nullptr;
    void* context = nullptr;

    // The bytes of the live resources by kind, as their copies hold them
    // (what the driver holds is its own affair).
    SVideoMemoryUsage memory;

    // What the driver offers.
    bool clipControl = false;
    bool compressedTextures = false;
    float maxAnisotropy = 0.0f;  // 0: no anisotropic filtering
    int32_t maxSamples = 0;
    int32_t maxTextureSize = 0;
    int32_t max3dTextureSize = 0;
    std::array<bool, FORMAT_COUNT> renderableFormats{};

    // The back buffer: drawn into drawFramebuffer; with multisampling that is
    // the multisampled one, resolved into resolveFramebuffer.
    SPresentParameters parameters;
    int32_t width = 0;
    int32_t height = 0;
    int32_t samples = 0;
    uint32_t drawFramebuffer = 0;
    uint32_t resolveFramebuffer = 0;
    uint32_t colorBuffer = 0;
    uint32_t depthBuffer = 0;
    uint32_t resolveColorBuffer = 0;
    bool fullScreen = false;

    CGlProgramCache programs;
    std::map<uint32_t, SGlVertexArray> vertexArrays;  // by vertex format code
    // Vertices handed with a draw go one after another into this buffer; when
    // it is full its storage is handed back to the driver (which keeps the old
    // storage while queued draws read it) and writing restarts at 0.
    uint32_t streamBuffer = 0;
    int64_t streamCapacity = 0;
    int64_t streamOffset = 0;
    uint32_t streamIndexBuffer = 0;
    std::array<uint32_t, kTextureStages> samplers{};

    // A simulated loss: 0 none, 1 lost (the next test answers lost), 2
    // resettable.
    int32_t lossState = 0;
    bool gammaRefusalLogged = false;
    bool inScene = false;

    SGlStateCache cache;
};
