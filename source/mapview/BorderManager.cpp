#include "mapview/BorderManager.h"

// Stand-in until the border bitmap lands: no texture, nothing drawn.
CBorderManager::CBorderManager(CGraphics&, CMap&, CProvinceManager&) {}
CBorderManager::~CBorderManager() = default;
void CBorderManager::OnLostDevice() {}
void CBorderManager::OnResetDevice() {}
void CBorderManager::UpdateBorders(int32_t, const std::vector<SRect>&, bool) {}
void CBorderManager::TickDeviceRebuild() {}
void CBorderManager::Render(CMapCamera&, CRenderView&) {}
void CBorderManager::LoadShader() {}
const CDeviceTexture* CBorderManager::GetBorderTexture() const { return nullptr; }
int32_t CBorderManager::GetTextureWidth() const { return 0; }
int32_t CBorderManager::GetTextureHeight() const { return 0; }
