#pragma once
// One pass of flat coloured quads into a colour render target, as the map's
// small targets are drawn (the views textures, the map widget): the
// device's state kept, the target set without depth, its viewport, cleared
// to transparent black, identity world and view and an orthographic
// projection of the extent given (0 .. width across, 0 .. height up); no
// lighting, depth or culling, blending one and zero, the vertex colour and
// alpha reaching the texel whole. Afterwards the kept target, viewport,
// transforms, texture and vertex format are back, and the states the map's
// other passes expect (blending source alpha, stage 0 modulate, depth on,
// blending and, unless asked, alpha testing off).
#include <cstdint>
#include <functional>

class CDeviceTexture;
class CGraphicsDevice;

struct SColourTargetPass {
    const CDeviceTexture* target = nullptr;
    int32_t targetWidth = 0;
    int32_t targetHeight = 0;
    float width = 0.0f;
    float height = 0.0f;
    // Alpha testing is on again after the pass.
    bool alphaTestAfter = false;
};

// The draw runs inside the target's scene; nothing when the scene cannot begin.
void DrawColourTargetPass(CGraphicsDevice& device, const SColourTargetPass& pass,
                          const std::function<void(CGraphicsDevice&)>& draw);
