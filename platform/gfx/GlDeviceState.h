#pragma once
// What the GL device keeps of GL: the context, what the driver offers, the
// back buffer's framebuffers, the program cache and the per-format vertex
// arrays. Only platform/gfx sources include this.
#include <array>
#include <cstdint>
#include <map>

#include "graphics/GraphicsDevice.h"
#include "platform/gfx/GlPrograms.h"

struct SDL_Window;

struct SGlDeviceState {
    SDL_Window* window = nullptr;
    void* context = nullptr;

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
    std::map<uint32_t, uint32_t> vertexArrays;  // by vertex format code
    uint32_t streamBuffer = 0;  // vertices handed with a draw
    uint32_t streamIndexBuffer = 0;
    std::array<uint32_t, kTextureStages> samplers{};

    // A simulated loss: 0 none, 1 lost (the next test answers lost), 2
    // resettable.
    int32_t lossState = 0;
    bool gammaRefusalLogged = false;
    bool inScene = false;
};
