/*
 * Maps model file names to animation controllers and remembers each answer, failures included,
 * until Clear. The library owns the controllers and hands out raw pointers, so those pointers end
 * with Clear or with the library itself. CGraphics builds its library on the first request and
 * gives it the device.
 */
#include "graphics/AnimationLibrary.h"

#include "core/Path.h"
#include "graphics/AnimationController.h"
#include "graphics/Graphics.h"
#include "graphics/MeshLoader.h"
#include "system/Log.h"

CAnimationLibrary::CAnimationLibrary() = default;

CAnimationLibrary::~CAnimationLibrary() = default;

void CAnimationLibrary::Clear() {
    m_index.clear();
    m_controllers.clear();
    m_names.clear();
}

CAnimationController* CAnimationLibrary::FindAnimation(const std::string& name) {
    if (auto found = m_index.find(name); found != m_index.end())
        return found->second == 0 ? nullptr : m_controllers[found->second - 1].get();
    m_names.push_back(name);
    // Filed as 0 before the read, so both early returns below leave the name marked as failed.
    m_index[name] = 0;

    SMeshFile file;
    std::string error;
    if (!LoadMeshFile(ResolvePath(name), file, error)) {
        LogLine(LOG_ERROR, "AnimationLibrary", 1) << "Error: cannot read the animations of " << name << " [" << error
                                                   << "]\n";
        return nullptr;
    }
    if (file.animationSets.empty()) {
        LogLine(LOG_ERROR, "AnimationLibrary", 2) << "Error: " << name << " holds no animation set\n";
        return nullptr;
    }
    const uint32_t count = uint32_t(file.animationSets.size());
    auto controller = std::make_unique<CAnimationController>(0, count, 2, CAnimationController::kDefaultMaxEvents);
    for (const SAnimationSetData& set : file.animationSets) controller->RegisterAnimationSet(CAnimationSet::FromFile(set));
    m_controllers.push_back(std::move(controller));
    // The size after the push is the 1-based index: the first controller is stored as 1 and found
    // again at m_controllers[0].
    m_index[name] = m_controllers.size();
    return m_controllers.back().get();
}

CAnimationLibrary& CGraphics::GetAnimationLibrary() {
    if (!m_animationLibrary) {
        m_animationLibrary = std::make_shared<CAnimationLibrary>();
        m_animationLibrary->SetDevice(m_device.get(), 0);
    }
    return *m_animationLibrary;
}
