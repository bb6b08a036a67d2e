/*
 * Keeps the table of demo scenes and the world a scene is built into. Registrations add pairs of
 * name and maker to one table, and MakeDemoScene later looks a name up and calls its maker. The
 * world lends the scene its graphics, one view and a place to keep 2D objects, and takes these
 * apart in a fixed order at the end.
 */
#include "DemoScene.h"

#include <algorithm>
#include <utility>

#include "graphics/Camera.h"
#include "graphics/GraphicalObject.h"
#include "graphics/Graphics.h"
#include "graphics/RenderView.h"
#include "graphics/Scene.h"

namespace {

struct SDemoSceneEntry {
    std::string name;
    FMakeDemoScene make;
};

// Filled by the scene files' static registrations, before main runs.
std::vector<SDemoSceneEntry>& DemoSceneTable() {
    // Built on the first call, so a registration in another file works whatever order the files'
    // statics are initialised in.
    static std::vector<SDemoSceneEntry> table;
    return table;
}

// The second value takes the upper 16 bits: 128 and 96 give 0x00600080.
uint32_t PackDemoPair(int32_t low, int32_t high) { return (uint32_t(high & 0xFFFF) << 16) | uint32_t(low & 0xFFFF); }

}  // namespace

CDemoSceneRegistration::CDemoSceneRegistration(const char* name, FMakeDemoScene make) {
    DemoSceneTable().push_back({name, make});
}

std::unique_ptr<CDemoScene> MakeDemoScene(const std::string& name) {
    for (const SDemoSceneEntry& entry : DemoSceneTable())
        if (entry.name == name) return entry.make();
    return nullptr;
}

std::vector<std::string> GetDemoSceneNames() {
    std::vector<std::string> names;
    for (const SDemoSceneEntry& entry : DemoSceneTable()) names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    return names;
}

CDemoWorld::CDemoWorld(CGraphics& graphics, const SDemoOptions& options)
    : m_graphics(graphics), m_options(options), m_scene(std::make_unique<CScene>()) {}

CDemoWorld::~CDemoWorld() {
    // The graphics must outlive the world: each object is detached from it here before the next
    // line frees them.
    for (const std::unique_ptr<C2dObject>& object : m_2dObjects) object->Detach();
    m_2dObjects.clear();
    m_scene.reset();
    if (m_view) m_graphics.DeleteView(m_view);
}

CRenderView& CDemoWorld::MakeView(float eyeX, float eyeY, float eyeZ, float atX, float atY, float atZ) {
    // Only the first call's eye and target count; later calls return the same view unchanged.
    if (!m_view) {
        const float aspect = m_options.height > 0 ? float(m_options.width) / float(m_options.height) : 1.0f;
        m_view = m_graphics.CreateView(PackDemoPair(0, 0), PackDemoPair(m_options.width, m_options.height),
                                       {eyeX, eyeY, eyeZ}, {atX, atY, atZ}, {0, 1, 0}, false, 0.7853982f, aspect,
                                       1.0f, 500.0f, true);
    }
    return *m_view;
}

C2dObject* CDemoWorld::Keep2d(std::unique_ptr<C2dObject> object, bool topLayer) {
    C2dObject* kept = object.get();
    m_2dObjects.push_back(std::move(object));
    m_2dPointers.push_back(kept);
    if (topLayer) m_graphics.AttachToTopLayer(kept);
    else m_graphics.AttachToScreen(kept);
    return kept;
}
