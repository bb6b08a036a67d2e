#pragma once
// The minimap: an icon showing a picture of the whole world map. A left
// click on it moves the map's camera to the clicked place (the icon's top
// row is the map's last row), and a closed line drawn over it frames the
// part of the map the camera sees, redrawn only when the camera moves, the
// zoom changes or the icon moves. Made by the game's GUI through the
// creator of the kind "minimap" (RegisterMinimapCreator).
#include <cstdint>
#include <functional>
#include <memory>

#include "gui/PictureButton.h"

class C2dLine;
class CIconType;
class CKT7Gui;
class CMapCamera;

class CKT7Minimap : public CIcon {
public:
    // The camera the minimap shows and steers; null: none (nothing moves).
    using FCamera = std::function<CMapCamera*()>;

    // The icon of the type on the screen; the map's size in pixels.
    CKT7Minimap(const CIconType& type, CGraphics* graphics, CGui* gui, CScene* scene, float mapWidth, float mapHeight,
                FCamera camera);
    ~CKT7Minimap() override;

    // A left press strictly inside the icon moves the camera and is taken.
    void HandleInput(CInputEvent& event, CMouse& mouse) override;
    // The view's frame follows the camera.
    void Update(CMouse& mouse) override;
    // The lines show and hide with the icon.
    void Show() override;
    void Hide() override;

    C2dLine* GetViewFrame() const { return m_frame; }
    // How often the frame was drawn anew.
    int32_t GetRedrawCount() const { return m_redraws; }

private:
    CGraphics* m_graphics;
    FCamera m_camera;
    float m_mapWidth;
    float m_mapHeight;
    C2dLine* m_frame = nullptr;
    // Never given points; cleared with the frame.
    C2dLine* m_second = nullptr;
    bool m_drawn = false;
    float m_lastX = 0.0f;
    float m_lastY = 0.0f;
    float m_lastZoom = 0.0f;
    SGuiPoint m_lastIcon;
    int32_t m_redraws = 0;
};

// The game's GUI makes minimaps of icon types ("minimap") on the graphical
// map's camera and the program's map.
void RegisterMinimapCreator(CKT7Gui& gui);
