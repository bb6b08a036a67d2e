#include "graphics/Graphics.h"

#include <utility>

namespace {

std::unique_ptr<CGraphics>& InstalledGraphics() {
    static std::unique_ptr<CGraphics> installed;
    return installed;
}

}  // namespace

CGraphics* GetGraphics() { return InstalledGraphics().get(); }

void SetGraphics(std::unique_ptr<CGraphics> graphics) {
    InstalledGraphics().reset();
    InstalledGraphics() = std::move(graphics);
}
