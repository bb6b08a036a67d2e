/*
 * Runs a caller's draw function against a colour texture, with the device set up beforehand and
 * put back afterwards. DrawColourTargetPass copies the device state, sets fixed blending and stage
 * values, binds the target, and calls draw between BeginScene and EndScene. Part of the state then
 * returns from the copy and part is set to fixed values, so callers can rely on those values
 * whatever was set before.
 */
#include "mapview/ColourTarget.h"

#include "graphics/GraphicsDevice.h"
#include "graphics/Matrix.h"

void DrawColourTargetPass(CGraphicsDevice& device, const SColourTargetPass& pass,
                          const std::function<void(CGraphicsDevice&)>& draw) {
    // Copied before the first change below, because the restoring steps at the end read the
    // earlier values from it.
    const SStateBlock kept = device.GetState();

    device.SetRenderState(RS_LIGHTING, 0);
    device.SetRenderState(RS_ZWRITEENABLE, 0);
    device.SetRenderState(RS_ZENABLE, 0);
    device.SetRenderState(RS_ALPHABLENDENABLE, 1);
    device.SetRenderState(RS_ALPHATESTENABLE, 0);
    // One and zero make the result source x 1 + target x 0, so a later quad overwrites an earlier
    // one, alpha included, instead of mixing with it.
    device.SetRenderState(RS_SRCBLEND, BLEND_ONE);
    device.SetRenderState(RS_DESTBLEND, BLEND_ZERO);
    // The quads may wind either way on the target: none may be culled.
    device.SetRenderState(RS_CULLMODE, CULL_NONE);
    // The vertex colour reaches the texel whole, alpha included.
    device.SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
    // In stage 0 there is no earlier stage, so the current colour is the vertex's diffuse colour.
    device.SetTextureStageState(0, TSS_COLORARG2, TA_CURRENT);
    device.SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG2);
    device.SetTextureStageState(0, TSS_ALPHAARG2, TA_CURRENT);

    device.SetRenderTarget(pass.target);
    device.SetDepthStencil(false);
    device.SetViewport(SViewport{0, 0, pass.targetWidth, pass.targetHeight, 0.0f, 1.0f});
    if (device.BeginScene()) {
        device.Clear(CLEAR_TARGET, 0x00000000u, 1.0f, 0);
        device.SetTransform(TRANSFORM_WORLD, SMatrix::Identity());
        device.SetTransform(TRANSFORM_VIEW, SMatrix::Identity());
        // The extent is independent of the texel size: with width 2 and targetWidth 256, x = 1
        // falls at texel 128. Bottom is 0 and top is height, so y grows upwards on the target.
        device.SetTransform(TRANSFORM_PROJECTION, MatrixOrthoOffCenterLH(0.0f, pass.width, 0.0f, pass.height, 0.0f, 1.0f));
        device.SetTexture(0, nullptr);
        draw(device);
        device.EndScene();
    }

    // Outside the scene's condition, so the earlier target and states come back even when
    // BeginScene failed and nothing was drawn.
    device.SetRenderTarget(kept.renderTarget);
    device.SetDepthStencil(true);
    device.SetViewport(kept.viewport);
    for (ETransform transform : {TRANSFORM_WORLD, TRANSFORM_VIEW, TRANSFORM_PROJECTION})
        device.SetTransform(transform, kept.transforms[transform]);
    device.SetTexture(0, kept.textures[0]);
    device.SetVertexFormat(kept.vertexFormat);
    device.SetRenderState(RS_CULLMODE, kept.renderStates[RS_CULLMODE]);
    device.SetTextureStageState(0, TSS_COLORARG2, kept.stageStates[0][TSS_COLORARG2]);
    device.SetTextureStageState(0, TSS_ALPHAOP, kept.stageStates[0][TSS_ALPHAOP]);
    device.SetTextureStageState(0, TSS_ALPHAARG2, kept.stageStates[0][TSS_ALPHAARG2]);
    // What the map's other passes expect afterwards.
    device.SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    device.SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    device.SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device.SetRenderState(RS_ZWRITEENABLE, 1);
    device.SetRenderState(RS_ZENABLE, 1);
    device.SetRenderState(RS_ALPHABLENDENABLE, 0);
    // When the flag is not set, alpha testing stays at the 0 given before the pass, whatever it
    // was earlier.
    if (pass.alphaTestAfter) device.SetRenderState(RS_ALPHATESTENABLE, 1);
}
