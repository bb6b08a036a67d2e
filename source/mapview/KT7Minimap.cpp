/*
 * Links the minimap picture and the map camera in both directions: a press on the picture becomes
 * a camera position, and the camera position becomes a frame in screen pixels. Both directions ask
 * the camera callback anew at each use, and do nothing while it answers null. HandleInput only
 * moves the camera; the frame follows at the next Update, which compares the camera and the icon
 * with the values stored at the last drawing. The creator at the end supplies the map's size and
 * the callback.
 */
#include "mapview/KT7Minimap.h"

#include "game/KT7Gui.h"
#include "graphics/Graphics.h"
#include "graphics/Line2d.h"
#include "gui/GuiElementTypes.h"
#include "gui/InputEvent.h"
#include "map/GraphicalMap.h"
#include "map/Map.h"
#include "mapview/KT7GraphicalMap.h"
#include "mapview/MapCamera.h"
#include "system/Input.h"

namespace {

// The screen's width and height; none without graphics.
SGuiPoint MinimapScreenSize(const CGraphics* graphics) {
    int32_t width = 0, height = 0;
    if (graphics) graphics->GetScreenSize(width, height);
    return {static_cast<int16_t>(width), static_cast<int16_t>(height)};
}

// A half side of the view's frame: a tenth of the view's extent, times 0.4.
constexpr float kMinimapHalfSide = 0.1f * 0.4f;

}  // namespace

CKT7Minimap::CKT7Minimap(const CIconType& type, CGraphics* graphics, CGui* gui, CScene* scene, float mapWidth,
                         float mapHeight, FCamera camera)
    : CIcon(&type, graphics, gui, type.GetSpriteName(), scene, static_cast<float>(type.GetPosition().x),
            static_cast<float>(type.GetPosition().y), 0.0f, true, nullptr, type.GetScale(), type.GetOrientation(),
            MinimapScreenSize(graphics).x, MinimapScreenSize(graphics).y),
      m_graphics(graphics),
      m_camera(std::move(camera)),
      m_mapWidth(mapWidth),
      m_mapHeight(mapHeight) {
    SetLayer(type.GetFrame());
    // Without graphics both lines stay null; Show, Hide and Update test for that. With graphics
    // the lines are made here and handed back for deletion in the destructor, so the graphics has
    // to outlive the minimap.
    if (!graphics) return;
    m_frame = graphics->CreateLineObject(nullptr);
    m_frame->SetWidth(1.0f);
    m_frame->Show();
    m_second = graphics->CreateLineObject(nullptr);
    m_second->Show();
}

CKT7Minimap::~CKT7Minimap() {
    if (!m_graphics) return;
    if (m_frame) m_graphics->Delete2dObject(m_frame, false);
    if (m_second) m_graphics->Delete2dObject(m_second, false);
}

void CKT7Minimap::Show() {
    CIcon::Show();
    // The lines follow only when the base call really left the icon visible, so they cannot stand
    // on the screen without it.
    if (!IsVisible()) return;
    if (m_frame) m_frame->Show();
    if (m_second) m_second->Show();
}

void CKT7Minimap::Hide() {
    CIcon::Hide();
    if (m_frame) m_frame->Hide();
    if (m_second) m_second->Hide();
}

void CKT7Minimap::HandleInput(CInputEvent& event, CMouse& mouse) {
    if (event.IsHandled() || !IsVisible() || event.GetClass() != CInputEvent::CLASS_MOUSE ||
        event.GetKind() != CInputEvent::KIND_PRESS || event.GetButton() != CInputEvent::BUTTON_LEFT)
        return;
    const SGuiPoint size = GetSpriteSize();
    // An icon without area steers nothing (and divides by nothing).
    if (size.x <= 0 || size.y <= 0) return;
    const SGuiPoint at = GetPosition();
    const SPoint pointer = mouse.GetPosition();
    const int32_t dx = pointer.x - at.x, dy = pointer.y - at.y;
    // The edges are excluded: on an icon 200 wide, offsets 1 to 199 count.
    if (dx <= 0 || dx >= size.x || dy <= 0 || dy >= size.y) return;
    CMapCamera* camera = m_camera ? m_camera() : nullptr;
    if (!camera) return;
    // Map pixels per icon pixel: a map 2000 wide on an icon 200 wide gives 10.
    const float sx = m_mapWidth / static_cast<float>(size.x);
    const float sy = m_mapHeight / static_cast<float>(size.y);
    // The offsets start at 1, hence the less 1, and y is turned over. With a 2000 x 1000 map on a
    // 200 x 100 icon, an offset of (51, 1) gives x = 50 * 10 = 500 and y = 100 * 10 = 1000.
    camera->SetPosition(static_cast<float>(dx - 1) * sx, static_cast<float>(size.y - (dy - 1)) * sy);
    // Taken only once the camera has moved; a press that finds no camera stays open to others.
    event.SetHandled();
}

void CKT7Minimap::Update(CMouse& mouse) {
    CIcon::Update(mouse);
    CMapCamera* camera = m_camera ? m_camera() : nullptr;
    if (!camera || !m_frame) return;
    float x = 0.0f, y = 0.0f;
    camera->GetPosition(x, y);
    const float zoom = camera->GetZoom();
    const SGuiPoint at = GetPosition();
    // m_drawn forces the first drawing, since a camera really standing at the zeros the fields
    // start with would otherwise look unchanged.
    if (m_drawn && x == m_lastX && y == m_lastY && zoom == m_lastZoom && at == m_lastIcon) return;
    m_drawn = true;
    m_lastX = x;
    m_lastY = y;
    m_lastZoom = zoom;
    m_lastIcon = at;
    ++m_redraws;
    m_frame->ClearPoints();
    if (m_second) m_second->ClearPoints();
    const SGuiPoint size = GetSpriteSize();
    const float width = static_cast<float>(size.x), height = static_cast<float>(size.y);
    // The inverse of the press, plus the icon's own place: x 500 of 2000 on an icon 200 wide at 10
    // gives 60. A map without size puts the centre on the icon's corner instead of dividing by
    // zero.
    const float qx = m_mapWidth > 0.0f ? x / m_mapWidth * width + static_cast<float>(at.x) : static_cast<float>(at.x);
    const float qy = m_mapHeight > 0.0f ? height - y / m_mapHeight * height + static_cast<float>(at.y)
                                        : static_cast<float>(at.y);
    const float hx = static_cast<float>(camera->GetViewWidth()) * kMinimapHalfSide;
    const float hy = static_cast<float>(camera->GetViewHeight()) * kMinimapHalfSide;
    // The first corner comes again as the fifth point, which closes the line.
    const float corners[5][2] = {{qx - hx, qy - hy}, {qx - hx, qy + hy}, {qx + hx, qy + hy}, {qx + hx, qy - hy},
                                 {qx - hx, qy - hy}};
    for (const auto& corner : corners) m_frame->AddPoint(static_cast<int32_t>(corner[0]), static_cast<int32_t>(corner[1]));
}

void RegisterMinimapCreator(CKT7Gui& gui) {
    gui.RegisterCreator("minimap", [](CKT7Gui& owner, const CGuiType& type, CScene* scene) -> std::unique_ptr<CGuiObject> {
        // A type of another kind makes no minimap and answers null.
        const auto* icon = dynamic_cast<const CIconType*>(&type);
        if (!icon) return nullptr;
        const CMap* map = GetMap();
        const float width = map ? static_cast<float>(map->GetWidth()) : 0.0f;
        const float height = map ? static_cast<float>(map->GetHeight()) : 0.0f;
        return std::make_unique<CKT7Minimap>(*icon, owner.GetGraphics(), &owner, scene, width, height, []() -> CMapCamera* {
            // Looked up at each call, so the minimap holds no pointer to a graphical map that may
            // be replaced.
            auto* map = dynamic_cast<CKT7GraphicalMap*>(GetGraphicalMap());
            return map ? map->GetCamera() : nullptr;
        });
    });
}
