// --scene shadow: a cube above a plane under the map's light, straight
// down; with shadows on, the plane under the cube is darkened by the shadow
// map projected onto it.
#include "DemoObjects.h"
#include "DemoScene.h"
#include "graphics/Camera.h"
#include "graphics/Effect.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Light.h"
#include "graphics/RenderView.h"
#include "graphics/Scene.h"

namespace {

// The shadow map is drawn around (0, 0, 30): the demo stands there.
constexpr float kShadowSceneZ = 30.0f;

class CShadowDemoScene : public CDemoScene {
public:
    bool Build(CDemoWorld& world) override {
        CGraphics& graphics = world.GetGraphics();
        world.MakeView(0.0f, 14.0f, kShadowSceneZ - 12.0f, 0.0f, 0.0f, kShadowSceneZ);
        m_light = graphics.CreateLightInScene("MapSetLight", world.GetScene());
        if (!m_light) return false;
        m_light->Show();
        m_plane = std::make_unique<CDemoSolid>(graphics.GetDevice(), CDemoSolid::SHAPE_PLANE, 40.0f, 0xFFA0A0A0u);
        m_plane->SetPosition3d({0.0f, 0.0f, kShadowSceneZ});
        m_plane->UpdateWorldMatrix();
        m_plane->SetWorldMatrix(m_plane->GetLocalMatrix());
        auto* cube = new CDemoSolid(graphics.GetDevice(), CDemoSolid::SHAPE_CUBE, 3.0f, 0xFFC0C0C0u);
        cube->SetPosition3d({0.0f, 4.0f, kShadowSceneZ});
        world.GetScene().AddObject(cube);
        return true;
    }

    void BeforeFrame(CDemoWorld& world) override {
        world.GetGraphics().RenderShadowMap(*world.GetView(), world.GetScene(), world.zoom);
    }

    // The ground as the map draws it: lit, then once more as the shadows'
    // receiver.
    void DrawUnderLayers(CDemoWorld& world) override {
        CGraphics& graphics = world.GetGraphics();
        CGraphicsDevice& device = graphics.GetDevice();
        CCamera& camera = world.GetView()->GetCamera();
        device.SetViewport(world.GetView()->GetViewport());
        device.SetTransform(TRANSFORM_VIEW, camera.GetViewMatrix());
        device.SetTransform(TRANSFORM_PROJECTION, camera.GetProjectionMatrix());
        device.SetTransform(TRANSFORM_WORLD, m_plane->GetWorldMatrix());
        const bool lit = world.GetScene().SetLights(device) > 0;
        device.SetRenderState(RS_LIGHTING, lit ? 1 : 0);
        device.SetRenderState(RS_ALPHABLENDENABLE, 0);
        m_plane->Render(graphics, device, m_plane->GetWorldMatrix(), 0.0f, 0, 0);
        if (graphics.BeginShadowReceivers(camera, *m_light)) {
            if (CShaderEffect* effect = graphics.GetShadowEffect()) {
                effect->SetMatrix(device, "WorldViewMatrix", m_plane->GetWorldMatrix() * camera.GetViewMatrix());
                effect->CommitChanges(device);
            }
            m_plane->DrawTriangles(device);
            graphics.EndShadowReceivers();
        }
        device.SetRenderState(RS_LIGHTING, 0);
    }

private:
    CLight* m_light = nullptr;
    std::unique_ptr<CDemoSolid> m_plane;
};

const CDemoSceneRegistration kShadowDemoScene("shadow",
                                              [] { return std::unique_ptr<CDemoScene>(new CShadowDemoScene); });

}  // namespace
