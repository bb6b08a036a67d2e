// --scene skinned: two skinned strips standing in fixed poses, pose 0 on
// the left (upright) and pose 2 (the swing a quarter of its period in,
// leaning left) on the right.
// --bench skinned100 and skinned100sw: a hundred animated strips moved and
// drawn each frame, blended on the device or skinned in software.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "DemoScene.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "graphics/AllocateHierarchy.h"
#include "graphics/AnimatedMeshType.h"
#include "graphics/Graphics.h"
#include "graphics/Scene.h"
#include "graphics/SkinnedMeshObject.h"
#include "platform/gfx/MeshReader.h"

namespace {

constexpr const char* kSkinnedTypes = "gfx/gfxdemo_skinned.gfx";
constexpr const char* kSkinnedType = "GfxDemoSwing";

bool ReadSkinnedTypes(CGraphics& graphics) {
    std::unique_ptr<CReader> reader;
    try {
        reader = std::make_unique<CReader>(std::make_unique<CTextLexer>(kSkinnedTypes), kSkinnedTypes);
    } catch (const std::exception&) {
        std::cerr << "gfxdemo: cannot open " << kSkinnedTypes << "\n";
        return false;
    }
    graphics.Read(*reader);
    for (const SReaderError& error : reader->GetErrors()) std::cerr << "gfxdemo: " << error.GetText() << "\n";
    if (!reader->GetErrors().empty()) return false;
    graphics.LoadAllTypes();
    auto* type = dynamic_cast<CAnimatedMeshType*>(graphics.Find3dObjectType(kSkinnedType));
    if (!type || !type->HasGeometry()) {
        std::cerr << "gfxdemo: the skinned strip cannot be loaded\n";
        return false;
    }
    return true;
}

CSkinnedMeshObject* MakeStrip(CDemoWorld& world, float x, float z) {
    auto* strip = dynamic_cast<CSkinnedMeshObject*>(world.GetGraphics().Create3dObject(kSkinnedType, world.GetScene()));
    if (!strip) return nullptr;
    strip->SetLocalMatrix(MatrixTranslation(x, 0, z));
    strip->Show();
    return strip;
}

class CSkinnedDemoScene : public CDemoScene {
public:
    bool Build(CDemoWorld& world) override {
        InstallMeshReader();
        SetSkinningLimits({});
        if (!ReadSkinnedTypes(world.GetGraphics())) return false;
        world.MakeView(0.0f, 1.0f, -5.0f, 0.0f, 1.0f, 0.0f);
        for (const auto& [x, pose] : {std::pair{-1.6f, int16_t(0)}, std::pair{1.2f, int16_t(2)}}) {
            CSkinnedMeshObject* strip = MakeStrip(world, x, 0);
            if (!strip) return false;
            strip->SetValue(pose);
            // Past the type's fade onto the swing (one second); from then on the
            // clock stands, so each strip keeps its pose exactly.
            strip->Advance(2.0f);
            strip->Update();
        }
        return true;
    }
};

// A hundred strips in a 10 x 10 grid, each moved by the frame's clock.
class CSkinnedBenchScene : public CDemoScene {
public:
    explicit CSkinnedBenchScene(bool software) : m_software(software) {}
    ~CSkinnedBenchScene() override { SetSkinningLimits({}); }
    bool Build(CDemoWorld& world) override {
        InstallMeshReader();
        if (m_software) SetSkinningLimits({1, 1});
        else SetSkinningLimits({});
        if (!ReadSkinnedTypes(world.GetGraphics())) return false;
        world.MakeView(0.0f, 6.0f, -16.0f, 0.0f, 2.0f, 0.0f);
        for (int32_t row = 0; row < 10; ++row)
            for (int32_t column = 0; column < 10; ++column) {
                CSkinnedMeshObject* strip = MakeStrip(world, float(column) - 4.5f, float(row) * 1.5f);
                if (!strip) return false;
                m_strips.push_back(strip);
            }
        return true;
    }
    void BeforeFrame(CDemoWorld& world) override {
        m_time += float(world.GetOptions().frameTime);
        for (CSkinnedMeshObject* strip : m_strips) strip->SetTime(m_time);
    }

private:
    bool m_software;
    float m_time = 0.0f;
    std::vector<CSkinnedMeshObject*> m_strips;
};

const CDemoSceneRegistration kSkinnedDemoScene("skinned",
                                               [] { return std::unique_ptr<CDemoScene>(new CSkinnedDemoScene); });
const CDemoSceneRegistration kSkinnedBenchScene("skinned100", [] {
    return std::unique_ptr<CDemoScene>(new CSkinnedBenchScene(false));
});
const CDemoSceneRegistration kSkinnedSoftwareBenchScene("skinned100sw", [] {
    return std::unique_ptr<CDemoScene>(new CSkinnedBenchScene(true));
});

}  // namespace
