/*
 * Puts marching unit models into a demo world: a red and a blue one with the map effects, or a
 * crowd in a grid. Build reads the types, makes the models and, for the pair, fixes the points the
 * tests look at. The animations take their time from a clock that returns the scene's m_time,
 * which BeforeFrame moves on by the frame's time. Build also publishes the scene through a global
 * pointer, so that callers who know only the header can reach it by the free functions at the end.
 */
#include "SceneUnits.h"

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "DemoScene.h"
#include "SceneUnitsEffects.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "graphics/Color.h"
#include "graphics/Graphics.h"
#include "graphics/Scene.h"
#include "graphics/SmallAvatar.h"
#include "graphics/SmallAvatarRepository.h"
#include "graphics/VertexAnimatedObject.h"

namespace {

constexpr const char* kUnitsLights = "interface/lights.gfx";
constexpr const char* kUnitsSet = "latingfx_2";

CUnitsScene* g_unitsScene = nullptr;

// The map's light first (the unit types copy it when made), then one
// animated type per animation file.
bool ReadUnitTypes(CGraphics& graphics) {
    try {
        CReader reader(std::make_unique<CTextLexer>(kUnitsLights), kUnitsLights);
        graphics.Read(reader);
    } catch (const std::exception&) {
        std::cerr << "gfxdemo: cannot open " << kUnitsLights << "\n";
        return false;
    }
    SetSmallAvatarRepository(std::make_unique<CSmallAvatarRepository>());
    GetSmallAvatarRepository().BuildAnimationTypes("gfx/anims", graphics);
    graphics.LoadAllTypes();
    // The walk type stands for the whole set: the name looked up is "latingfx_2_walk".
    if (!graphics.Find3dObjectType(std::string(kUnitsSet) + "_walk")) {
        std::cerr << "gfxdemo: no unit animations in gfx/anims\n";
        return false;
    }
    return true;
}

void PaintModel(CSmallAvatar& model, const CColor& first, const CColor& second) {
    // The cast gives null for an empty slot as well as for another kind of object, so a model
    // lacking one animation is still painted in the others.
    for (C3dObject* animation : {model.GetIdle(), model.GetWalk(), model.GetFire()})
        if (auto* animated = dynamic_cast<CVertexAnimatedObject*>(animation))
            animated->SetColours(first, second, CColor(1.0f, 1.0f, 1.0f, 1.0f));
}

CSmallAvatar* MarchingModel(CDemoWorld& world, float x, float z, const CColor& first, const CColor& second) {
    CSmallAvatar* model = world.GetGraphics().CreateSmallAvatar(kUnitsSet, world.GetScene());
    if (!model || !model->GetWalk()) return nullptr;
    PaintModel(*model, first, second);
    model->SetPosition3d({x, 0.0f, z});
    model->SetAnimation("walk");
    model->Show();
    return model;
}

}  // namespace

class CUnitsScene : public CDemoScene {
public:
    explicit CUnitsScene(int32_t count) : m_count(count) {}
    ~CUnitsScene() override {
        // A scene built since then has put itself here and keeps its place.
        if (g_unitsScene == this) g_unitsScene = nullptr;
        CVertexAnimatedObject::SetClock({});
    }

    bool Build(CDemoWorld& world) override {
        g_unitsScene = this;
        // The demo's clock: a shot of a frame is the same on every run.
        CVertexAnimatedObject::SetClock([this] { return m_time; });
        if (!ReadUnitTypes(world.GetGraphics())) return false;
        // The crowd gets no probes and no effects: Model and Effects return null for it.
        if (m_count > 2) return BuildCrowd(world);
        world.MakeView(0.0f, 4.0f, -5.0f, 0.0f, 1.2f, 2.0f);
        const CColor red(1.0f, 0.0f, 0.0f, 1.0f), darkRed(0.5f, 0.0f, 0.0f, 1.0f);
        const CColor blue(0.0f, 0.0f, 1.0f, 1.0f), darkBlue(0.0f, 0.0f, 0.5f, 1.0f);
        m_red = MarchingModel(world, -2.2f, 3.0f, red, darkRed);
        m_blue = MarchingModel(world, 2.2f, 3.0f, blue, darkBlue);
        if (!m_red || !m_blue) return false;
        m_probes.redCoat = {-2.2f, 1.35f, 3.0f};
        m_probes.redFace = {-2.2f, 1.95f, 3.0f};
        m_probes.blueCoat = {2.2f, 1.35f, 3.0f};
        m_probes.blueFace = {2.2f, 1.95f, 3.0f};
        // A box reaching 0.6 to either side of the left model's x of -2.2, from the ground up to
        // 1.
        m_probes.legsLow = {-2.8f, 0.0f, 3.0f};
        m_probes.legsHigh = {-1.6f, 1.0f, 3.0f};
        // The arrow spans x from -3 to 3 at z 0.5, between the camera at z -5 and the models at z
        // 3.
        m_effects = AddUnitsEffects(world, {0.0f, 0.0f, 0.5f}, 6.0f, {0.0f, 0.0f, 2.5f}, std::cerr);
        return m_effects != nullptr;
    }
    void BeforeFrame(CDemoWorld& world) override { m_time += world.GetOptions().frameTime; }

    const SUnitsProbes& Probes() const { return m_probes; }
    const CUnitsEffects* Effects() const { return m_effects.get(); }
    CSmallAvatar* Model(bool red) const { return red ? m_red : m_blue; }

private:
    bool BuildCrowd(CDemoWorld& world) {
        world.MakeView(0.0f, 30.0f, -40.0f, 0.0f, 0.0f, 10.0f);
        const CColor colours[2][2] = {{CColor(1, 0, 0, 1), CColor(0.5f, 0, 0, 1)}, {CColor(0, 0, 1, 1), CColor(0, 0, 0.5f, 1)}};
        // Rows of 25, 2 units apart, coloured like a chessboard: i = 26 is column 1, row 1, so x
        // is -22, z is -8 and the even sum picks red.
        for (int32_t i = 0; i < m_count; ++i) {
            const int32_t column = i % 25, row = i / 25;
            const CColor* owner = colours[(column + row) % 2];
            if (!MarchingModel(world, float(column) * 2.0f - 24.0f, float(row) * 2.0f - 10.0f, owner[0], owner[1]))
                return false;
        }
        return true;
    }

    int32_t m_count;
    double m_time = 0.0;
    CSmallAvatar* m_red = nullptr;
    CSmallAvatar* m_blue = nullptr;
    SUnitsProbes m_probes;
    // The holder's destructor reads the frame count from the world, so the scene must be destroyed
    // while the world and the smoke still exist.
    std::unique_ptr<CUnitsEffects> m_effects;
};

CUnitsScene* GetUnitsScene() { return g_unitsScene; }
const SUnitsProbes& GetUnitsProbes(const CUnitsScene& scene) { return scene.Probes(); }
const CUnitsEffects* GetUnitsEffects(const CUnitsScene& scene) { return scene.Effects(); }
CSmallAvatar* GetUnitsModel(const CUnitsScene& scene, bool red) { return scene.Model(red); }

namespace {

const CDemoSceneRegistration kUnitsDemoScene("units", [] { return std::unique_ptr<CDemoScene>(new CUnitsScene(2)); });
const CDemoSceneRegistration kUnitsBenchScene("units500",
                                              [] { return std::unique_ptr<CDemoScene>(new CUnitsScene(500)); });

}  // namespace
