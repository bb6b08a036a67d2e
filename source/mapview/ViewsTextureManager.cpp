#include "mapview/ViewsTextureManager.h"

// Stand-in until the views textures land: no textures.
CViewsTextureManager::CViewsTextureManager(CGraphics&, CProvinceManager&) {}
CViewsTextureManager::~CViewsTextureManager() = default;
void CViewsTextureManager::OnLostDevice() {}
void CViewsTextureManager::OnResetDevice() {}
void CViewsTextureManager::SetEntries(const std::vector<CProvinceMapEntry*>&) {}
void CViewsTextureManager::DrawColourTextures() {}
void CViewsTextureManager::DrawWinterTexture() {}
void CViewsTextureManager::TickDeviceRebuild() {}
const CDeviceTexture* CViewsTextureManager::GetFirstColourTexture() const { return nullptr; }
const CDeviceTexture* CViewsTextureManager::GetSecondColourTexture() const { return nullptr; }
const CDeviceTexture* CViewsTextureManager::GetWinterTexture() const { return nullptr; }
