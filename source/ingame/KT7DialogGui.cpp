#include "ingame/KT7DialogGui.h"

#include "graphics/Graphics.h"
#include "ingame/KT7DialogGuiType.h"

namespace {

int32_t DialogScreenWidth(const CGraphics* graphics) {
    int32_t width = 0, height = 0;
    if (graphics) graphics->GetScreenSize(width, height);
    return width;
}

int32_t DialogScreenHeight(const CGraphics* graphics) {
    int32_t width = 0, height = 0;
    if (graphics) graphics->GetScreenSize(width, height);
    return height;
}

}  // namespace

CKT7DialogGui::CKT7DialogGui(const CKT7DialogGuiType& type, CGraphics* graphics, CGui* gui, CScene* scene)
    : CFixedWindow(type, graphics, gui, scene, DialogScreenWidth(graphics), DialogScreenHeight(graphics), nullptr) {}

CKT7DialogGui::CKT7DialogGui(const CWindowType& type, CGraphics* graphics, CGui* gui, CScene* scene,
                             int32_t screenWidth, int32_t screenHeight, C2dObject* parent)
    : CFixedWindow(type, graphics, gui, scene, screenWidth, screenHeight, parent) {}

CKT7DialogGui::~CKT7DialogGui() = default;

void CKT7DialogGui::BringToTop() { CFixedWindow::BringToTop(); }

void CKT7DialogGui::Destroy() { CFixedWindow::Destroy(); }

void CKT7DialogGui::Show() { CFixedWindow::Show(); }

void CKT7DialogGui::Hide() { CFixedWindow::Hide(); }

std::unique_ptr<CKT7DialogGui> CKT7DialogGuiType::CreateDialog(CGraphics* graphics, CGui* gui, CScene* scene) const {
    return std::make_unique<CKT7DialogGui>(*this, graphics, gui, scene);
}

std::unique_ptr<CFixedWindow> CKT7DialogGuiType::CreateWindow(CGraphics* graphics, CGui* gui, CScene* scene,
                                                             int32_t screenWidth, int32_t screenHeight,
                                                             C2dObject* parent) const {
    return std::make_unique<CKT7DialogGui>(*this, graphics, gui, scene, screenWidth, screenHeight, parent);
}
