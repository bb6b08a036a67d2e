// Shadows and lights: the shadow texture and effect, the shadow map drawn
// from a scene's first light, the receivers' pass that multiplies the frame
// by the projected map, and the lights made from light types.
#include <string>

#include "graphics/Camera.h"
#include "graphics/Effect.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Light.h"
#include "graphics/LightType.h"
#include "graphics/Scene.h"
#include "settings/GraphicsSettings.h"
#include "system/Log.h"

namespace {

constexpr const char* kShadowSource = "graphics";
constexpr const char* kShadowEffectFile = "gfx/FX/shadowmap.fx";
constexpr const char* kShadowEffectName = "shadowmap";
// The shadow map is drawn around this point of the map.
constexpr SVector3 kShadowCentre{0.0f, 0.0f, 30.0f};
// Casters are drawn into the map with this draw flag.
constexpr int32_t kShadowCasterDraw = 1;

// The formats the shadow texture may take, the first the device renders into.
constexpr ETextureFormat kShadowFormats[] = {FORMAT_X1R5G5B5, FORMAT_X4R4G4B4, FORMAT_R16F, FORMAT_R32F};

}  // namespace

// Works on row vectors: u = 0.5x + h and v = -0.5y + h at w = 1. For a size of 512, h is 0.5 +
// 0.5/512 = 0.50098, so the corner x = -1, y = 1 lands at about 0.00098 in both, half a texel
// inside the map. A size of zero or less counts as 1 and avoids a division by zero.
SMatrix CGraphics::GetShadowTextureBias(int32_t shadowSize) {
    // Clip space to texture space: halves, y downwards, and the offset of
    // half a texel so texel centres are sampled.
    const float h = 0.5f + 0.5f / float(shadowSize > 0 ? shadowSize : 1);
    SMatrix bias;
    bias.m[0][0] = 0.5f;
    bias.m[1][1] = -0.5f;
    bias.m[2][2] = 16777216.0f;
    bias.m[3][0] = h;
    bias.m[3][1] = h;
    bias.m[3][2] = -400000.0f;
    bias.m[3][3] = 1.0f;
    return bias;
}

// Goes from the device checks to the texture, then to the effect, and sets m_shadowsSupported only
// once everything is there. AreShadowsEnabled reads that flag, so an early return here turns the
// shadow passes into no-ops. It may be called again at will, since the previous texture is
// released first.
bool CGraphics::CreateShadowResources() {
    ReleaseShadowResources();
    // Whatever fails below leaves shadows unsupported: the passes must never
    // bind a texture or effect that is not there (as after a failed
    // re-creation following a device reset).
    m_shadowsSupported = false;
    if (m_device->GetCaps().pixelShaderVersion < 0x200) return false;
    ETextureFormat format = FORMAT_UNKNOWN;
    for (ETextureFormat candidate : kShadowFormats) {
        if (m_device->IsTextureFormatSupported(candidate, true)) {
            format = candidate;
            break;
        }
    }
    // Still unknown after the loop means that no candidate can be a render target.
    if (format == FORMAT_UNKNOWN) return false;
    const int32_t size = GetSettings().GetShadowSize();
    // Render targets live in the default pool, whose contents do not survive a device reset, so
    // this function has to run again after one.
    m_shadowTexture = m_device->CreateTexture(size, size, 1, USAGE_RENDERTARGET, format, POOL_DEFAULT);
    // Without an effect handler or a texture m_shadowEffect stays null, and the test below ends in
    // the release.
    if (m_effectHandler && m_shadowTexture) {
        const int32_t handle = m_effectHandler->FindEffect(kShadowEffectFile, kShadowEffectName, *m_device);
        m_shadowEffect = m_effectHandler->GetEffect(handle);
    }
    // Both techniques must have linked: the effect starts at its first valid one.
    if (m_shadowTexture && m_shadowEffect && m_shadowEffect->HasTechnique("RenderShadow") &&
        m_shadowEffect->HasTechnique("RenderShadowToScene")) {
        m_shadowsSupported = true;
        return true;
    }
    ReleaseShadowResources();
    return false;
}

void CGraphics::ReleaseShadowResources() {
    m_shadowTexture.reset();
    // The effect is only forgotten, not deleted: it was obtained from m_effectHandler by handle,
    // while the texture belongs to this class.
    m_shadowEffect = nullptr;
}

bool CGraphics::AreShadowsEnabled() const { return m_shadowsSupported && GetSettings().GetShadows(); }

// Draws the scene as seen from its first light into the shadow texture; further lights cast
// nothing. The light's shadow matrices are refreshed first, because the casters here and
// BeginShadowReceivers both read them from the light.
void CGraphics::RenderShadowMap(CRenderView& /*view*/, CScene& scene, float zoom) {
    if (!AreShadowsEnabled()) return;
    const std::vector<CLight*> lights = scene.GetLights();
    if (lights.empty() || !lights.front()) return;
    CLight& light = *lights.front();
    light.UpdateShadowProjection(kShadowCentre, zoom);

    CGraphicsDevice& device = *m_device;
    // The current target and depth setting are remembered here, since the map is drawn into its
    // own texture without a depth buffer.
    const CDeviceTexture* keptTarget = device.GetState().renderTarget;
    const bool keptDepth = device.GetState().depthStencil;
    device.SetRenderTarget(m_shadowTexture.get());
    device.SetDepthStencil(false);
    if (device.BeginScene()) {
        // With no depth buffer bound, depth testing and writing go off as well, so overlapping
        // casters are settled by draw order.
        device.SetRenderState(RS_ZWRITEENABLE, 0);
        device.SetRenderState(RS_ZENABLE, 0);
        device.SetRenderState(RS_ALPHATESTENABLE, 0);
        device.SetRenderState(RS_ALPHABLENDENABLE, 0);
        device.SetRenderState(RS_LIGHTING, 0);
        // Only the colour target is cleared; the depth and stencil arguments have no effect
        // without their flags.
        device.Clear(CLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0);
        if (CShaderEffect* effect = m_shadowEffect) {
            effect->SetTechnique("RenderShadow");
            effect->Begin(device);
            effect->BeginPass(device, 0);
            // Parameters changed inside an open pass reach the device only with CommitChanges,
            // hence the calls on both sides of the drawing.
            effect->CommitChanges(device);
            RenderSceneWithMatrices(scene, light.GetShadowViewMatrix(), light.GetShadowProjectionMatrix(), effect,
                                    kShadowCasterDraw);
            effect->CommitChanges(device);
            effect->EndPass(device);
            effect->End(device);
        }
        device.EndScene();
        // These three states are set to 1, not to what they were before, so later drawing can
        // count on them whatever was set earlier.
        device.SetRenderState(RS_ZWRITEENABLE, 1);
        device.SetRenderState(RS_ZENABLE, 1);
        device.SetRenderState(RS_ALPHATESTENABLE, 1);
    }
    // Done outside the BeginScene test, so the caller gets its own target back even when the scene
    // could not be begun.
    device.SetDepthStencil(keptDepth);
    device.SetRenderTarget(keptTarget);
}

// Prepares the device for drawing the receivers over the finished frame and leaves it that way. On
// true the caller draws them and then calls EndShadowReceivers, because an effect pass may still
// be open; on false nothing was changed. The map must have been drawn before with the same light,
// or the projection will not match it.
bool CGraphics::BeginShadowReceivers(CCamera& camera, CLight& light) {
    if (!AreShadowsEnabled()) return false;
    CGraphicsDevice& device = *m_device;
    device.SetRenderState(RS_LIGHTING, 0);
    device.SetRenderState(RS_ZWRITEENABLE, 0);
    device.SetRenderState(RS_ALPHABLENDENABLE, 1);
    // The frame times the inverse of the map's colour: white leaves it be.
    device.SetRenderState(RS_SRCBLEND, BLEND_ZERO);
    // Each channel becomes frame * (1 - source): a drawn 0.25 leaves 75 percent of the frame, a
    // drawn 0 leaves all of it.
    device.SetRenderState(RS_DESTBLEND, BLEND_INVSRCCOLOR);
    CShaderEffect* effect = m_shadowEffect;
    if (effect) {
        effect->SetTechnique("RenderShadowToScene");
        effect->Begin(device);
        effect->BeginPass(device, 0);
        effect->SetTexture(device, "ShadowTexture", m_shadowTexture.get());
        effect->SetMatrix(device, "ProjectionMatrix", camera.GetProjectionMatrix());
    } else {
        // Without the effect the fixed pipeline passes the map's colour and alpha straight through
        // stage 0, and disabling stage 1 ends the chain there.
        device.SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
        device.SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
        device.SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG1);
        device.SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
        device.SetTextureStageState(1, TSS_COLOROP, TOP_DISABLE);
        device.SetTexture(0, m_shadowTexture.get());
        device.SetTransform(TRANSFORM_PROJECTION, camera.GetProjectionMatrix());
        device.SetTransform(TRANSFORM_VIEW, camera.GetViewMatrix());
    }
    SMatrix inverseView;
    // A view matrix that cannot be inverted is replaced by the identity, which keeps undefined
    // values out of the product below.
    if (!Inverse(camera.GetViewMatrix(), inverseView)) inverseView = SMatrix::Identity();
    // Read from left to right: camera space back to the world, then into the light's view, then
    // into its clip space.
    SMatrix toLight = inverseView * light.GetShadowViewMatrix() * light.GetShadowProjectionMatrix();
    if (effect) {
        effect->SetMatrix(device, "ViewToLightProjectionMatrix", toLight);
        effect->CommitChanges(device);
        return true;
    }
    // The effect is given clip space as it is; the fixed pipeline samples with the result
    // directly, so here the step to texture space is multiplied in.
    toLight = toLight * GetShadowTextureBias(GetSettings().GetShadowSize());
    // The device uses each vertex's camera-space position as its texture coordinate, runs it
    // through the matrix set below and divides by the fourth component. The receivers therefore
    // need no shadow coordinates of their own.
    device.SetTextureStageState(0, TSS_TEXCOORDINDEX, TCI_CAMERASPACEPOSITION);
    device.SetTextureStageState(0, TSS_TEXTURETRANSFORMFLAGS, TTF_COUNT4 | TTF_PROJECTED);
    device.SetTransform(ETransform(TRANSFORM_TEXTURE0), toLight);
    return true;
}

// Takes the same branch as BeginShadowReceivers by testing the same things again. The shadow
// setting and the effect must therefore not change between the two calls, or the pass stays open
// and the blend states stay set.
void CGraphics::EndShadowReceivers() {
    if (!AreShadowsEnabled()) return;
    CGraphicsDevice& device = *m_device;
    if (CShaderEffect* effect = m_shadowEffect) {
        effect->EndPass(device);
        effect->End(device);
    } else {
        // A texture matrix or generated coordinates left on stage 0 would distort the textures of
        // whatever is drawn next.
        device.SetTransform(ETransform(TRANSFORM_TEXTURE0), SMatrix::Identity());
        device.SetTextureStageState(0, TSS_TEXCOORDINDEX, 0);
        device.SetTextureStageState(0, TSS_TEXTURETRANSFORMFLAGS, TTF_DISABLE);
        device.SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
        device.SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
    }
    device.SetRenderState(RS_ALPHABLENDENABLE, 0);
    device.SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    device.SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    device.SetRenderState(RS_ZWRITEENABLE, 1);
}

// ---------------------------------------------------------------------------
// Lights

CLight* CGraphics::CreateLight(const std::string& typeName) {
    const auto* type = dynamic_cast<const CLightType*>(FindLightType(typeName));
    // A name that belongs to another kind of type also ends here, since the cast yields null for
    // it.
    if (!type) {
        LogLine(LOG_OSTREVAINE_ERROR, kShadowSource, 0) << "Error: no light type is named \"" << typeName << "\".\n";
        return nullptr;
    }
    // Ownership moves from the unique pointer into m_lights, and DeleteLights is what frees it.
    // The caller gets a borrowed pointer.
    m_lights.push_back(type->CreateLight().release());
    return m_lights.back();
}

CLight* CGraphics::CreateLightInScene(const std::string& typeName, CScene& scene) {
    CLight* light = CreateLight(typeName);
    if (light) scene.AddLight(light);
    return light;
}

// Scenes hold plain copies of these pointers and are not told, so call RemoveLights on each scene
// that had such lights before it is used again.
void CGraphics::DeleteLights() {
    std::vector<CLight*> lights;
    lights.swap(m_lights);
    for (CLight* light : lights) delete light;
}
