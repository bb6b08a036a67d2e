// kt7graphicsbench: the graphics core's per-frame work on the CPU: a scene's
// world matrices for 10,000 objects, and the pick through one view over
// 1,000 3D targets. Build Release to measure.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "graphics/Graphics.h"
#include "graphics/GraphicalObject.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/ObjectType.h"
#include "graphics/RenderView.h"
#include "graphics/Scene.h"

namespace {

// A ball of radius 1 around the object's origin; a pick answers the ray
// parameter of the nearest approach.
class CBallType : public C3dObjectType {
public:
    void LoadResources(CGraphics&) override {}
    void ReleaseResources(CGraphics&) override {}
    std::unique_ptr<C3dObject> CreateObject() override { return std::make_unique<C3dVisibleObject>(this); }
    bool IsInView(const SMatrix& world, const CRenderView* view) const override {
        return !view || view->IsSphereVisible(world.GetTranslation(), 1.0f);
    }
    float IntersectRay(const SVector3& origin, const SVector3& direction, int32_t, bool) const override {
        const float t = -Dot(origin, direction) / Dot(direction, direction);
        return t >= 0.0f && Length(origin + direction * t) <= 1.0f ? t : -1.0f;
    }
};

class CObserver : public CPickObserver {
public:
    void OnUnderPointer() override {}
    bool IsShown() const override { return true; }
};

void SceneUpdate(benchmark::State& state) {
    CGraphics graphics;
    CScene scene;
    // 100 groups of a parent and 99 children.
    for (int group = 0; group < 100; ++group) {
        auto* parent = new C3dObject;
        scene.AddObject(parent);
        parent->SetPosition3d({float(group), 0, 0});
        parent->SetRotationY(0.01f * float(group));
        for (int child = 0; child < 99; ++child) {
            auto* object = new C3dObject;
            object->AttachTo(parent);
            object->SetPosition3d({0, float(child), 1});
        }
    }
    for (auto _ : state) {
        scene.GetRoot().SetPosition3d({0, 0, float(state.iterations() % 2)});
        scene.Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    // The children are not members: unlinked and freed here.
    for (C3dObject* parent : scene.GetObjects())
        while (CGraphicalObject* child = parent->GetFirstChild()) {
            child->Detach();
            delete child;
        }
}
BENCHMARK(SceneUpdate)->Unit(benchmark::kMicrosecond);

void PickOverTargets(benchmark::State& state) {
    CGraphics graphics;
    CScene scene;
    CBallType type;
    CObserver observer;
    graphics.CreateView(0, 800u | (600u << 16), {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, false, 0.7853982f, 800.0f / 600.0f,
                        0.1f, 1000.0f, true);
    // 1,000 balls in a 40 x 25 grid, 50 to 75 units ahead.
    for (int i = 0; i < 1000; ++i) {
        C3dObject* ball = type.CreateObject().release();
        scene.AddObject(ball);
        ball->SetPosition3d({float(i % 40) - 20.0f, float(i / 40) - 12.0f, 50.0f + float(i % 25)});
        ball->Show();
        graphics.Add3dPickTarget(&observer, ball);
    }
    scene.Update();
    for (auto _ : state) {
        const std::vector<SPickTarget>& picked = graphics.GetObjectsAt(400, 300);
        benchmark::DoNotOptimize(picked.data());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(PickOverTargets)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
