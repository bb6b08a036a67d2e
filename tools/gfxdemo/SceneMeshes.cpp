// --scene meshes: the sample crate three times under the map's light (the
// light straight down: its top lit, its sides in the ambient light), drawn
// lit, through the effect's technique that shows its normal map, and tinted
// red; a panel showing the banner's picture and a water piece in front of
// them. --scene meshes_side is the same seen from the left, where the panel
// turns to face the camera again.
#include <memory>
#include <string>

#include "DemoScene.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "graphics/Color.h"
#include "graphics/GraphicalObject.h"
#include "graphics/Graphics.h"
#include "graphics/Light.h"
#include "graphics/ObjectType.h"
#include "graphics/PrimitiveObjects.h"
#include "graphics/Scene.h"
#include "platform/gfx/MeshReader.h"
#include "SceneMeshes.h"

namespace {

// A crate drawn with a technique of its own.
class CTechniqueCrate : public C3dVisibleObject {
public:
    CTechniqueCrate(C3dObjectType* type, std::string technique) : C3dVisibleObject(type), m_technique(std::move(technique)) {}
    bool HasMeshTechniqueName() const override { return true; }
    const std::string& GetMeshTechniqueName() const override { return m_technique; }

private:
    std::string m_technique;
};

bool ReadMeshesTypes(CGraphics& graphics) {
    try {
        CReader reader(std::make_unique<CTextLexer>(std::string(kMeshesTypesFile)), kMeshesTypesFile);
        graphics.Read(reader);
        if (!reader.GetErrors().empty()) return false;
    } catch (const std::exception&) {
        return false;
    }
    for (const char* name : {kMeshesCrateType, kMeshesPanelType, kMeshesWaterType}) {
        C3dObjectType* type = graphics.Find3dObjectType(name);
        if (!type) return false;
        if (type->LoadForMode(graphics, CObjectType::LOAD_ALWAYS)) type->RegisterMeshes(graphics);
    }
    return true;
}

class CMeshesDemoScene : public CDemoScene {
public:
    explicit CMeshesDemoScene(bool side) : m_side(side) {}

    bool Build(CDemoWorld& world) override {
        CGraphics& graphics = world.GetGraphics();
        // gfxdemo makes its device itself: the model reader comes with the scene.
        InstallMeshReader();
        if (!ReadMeshesTypes(graphics)) return false;
        if (m_side) world.MakeView(-7.0f, 3.0f, -3.0f, 0.0f, 0.0f, -1.0f);
        else world.MakeView(0.0f, 4.0f, -7.0f, 0.0f, 0.0f, 0.0f);
        CLight* light = graphics.CreateLightInScene("MapSetLight", world.GetScene());
        if (!light) return false;
        light->Show();
        CScene& scene = world.GetScene();
        C3dObjectType* crate = graphics.Find3dObjectType(kMeshesCrateType);
        auto place = [&](C3dObject* object, const SVector3& position) {
            object->SetPosition3d(position);
            object->Show();
            scene.AddObject(object);
        };
        C3dObject* lit = crate->CreateObject().release();
        place(lit, kMeshesLitCrate);
        place(new CTechniqueCrate(crate, "NormalMap"), kMeshesNormalMapCrate);
        C3dObject* red = crate->CreateObject().release();
        red->SetColor(CColor(1.0f, 0.0f, 0.0f, 1.0f), true);
        place(red, kMeshesRedCrate);
        m_panel = dynamic_cast<CPanelObject*>(graphics.Find3dObjectType(kMeshesPanelType)->CreateObject().release());
        if (!m_panel) return false;
        place(m_panel, {});
        std::unique_ptr<C3dObject> water = graphics.Find3dObjectType(kMeshesWaterType)->CreateObject();
        if (!water) return false;
        place(water.release(), kMeshesWater);
        return true;
    }

    // The panel's square has its corner at its origin: turned as it faces,
    // its centre goes to its place.
    void BeforeFrame(CDemoWorld&) override {
        const SVector3 centre = TransformNormal({0.5f, 0.5f, 0.0f}, m_panel->GetFacing());
        const SVector3 at = kMeshesPanel - centre;
        m_panel->Orient(MatrixTranslation(at.x, at.y, at.z));
    }

private:
    bool m_side;
    CPanelObject* m_panel = nullptr;
};

const CDemoSceneRegistration kMeshesDemoScene("meshes", [] { return std::unique_ptr<CDemoScene>(new CMeshesDemoScene(false)); });
const CDemoSceneRegistration kMeshesSideDemoScene("meshes_side",
                                                  [] { return std::unique_ptr<CDemoScene>(new CMeshesDemoScene(true)); });

}  // namespace
