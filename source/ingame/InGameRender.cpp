// The in-game screen's drawing and what follows the pointer: the frame's
// render in its fixed order with every stage timed on the screen's second
// clock, the box being dragged, the debug overlay, the short notices, the
// lost device's freeze and the ten deaf frames after its reset; the cursor's
// table; the hover tooltip; and the choice of the next music track.
//
// Nothing here touches the game: the frame's figures, the cursor, the
// tooltip and the music are this machine's alone.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "country/Country.h"
#include "country/CountryAccess.h"
#include "country/CountryDatabase.h"
#include "country/Relation.h"
#include "game/GameGraphicsFactory.h"
#include "game/GameState.h"
#include "graphics/BitmapFont.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Line2d.h"
#include "gui/Gui.h"
#include "gui/TextLabel.h"
#include "ingame/AlertManager.h"
#include "ingame/InGameIdler.h"
#include "outliner/TooltipBuilder.h"
#include "ingame/TerrainSounds.h"
#include "map/GraphicalMap.h"
#include "map/Map.h"
#include "map/Province.h"
#include "military/Unit.h"
#include "rules/Settings.h"
#include "system/Clock.h"
#include "system/Input.h"
#include "system/Sound.h"
#include "system/System.h"
#include "text/TextFormat.h"

namespace {

std::string TooltipPanelText(const char* key) {
    return FormatText(GetText(MakeSourceLocation("kt7idler", 8), key), GetSettings().GetTextVariantKey());
}

// Frames of input dropped after a reset, its own included.
constexpr int32_t kResetDeafFrames = 10;
// Frames a notice stays, the frame it was taken on included.
constexpr int32_t kNoticeFrames = 15;
constexpr float kSelectionLineWidth = 2.0f;
// The overlay's box and its font.
constexpr int32_t kOverlayWidth = 624;
constexpr int32_t kOverlayHeight = 200;
constexpr const char* kOverlayFont = "fps";
// The intro's theme belongs to the front end.
constexpr const char* kIntroTrack = "music\\diesiraeintro.mp3";
// The saving notice's text, and the two capture notices'.
constexpr const char* kSavingNoticeKey = "GAME_SAVING";
constexpr const char* kScreenshotNoticeKey = "SCREENSHOT_TAKEN";
constexpr const char* kMapSavedNoticeKey = "MAP_SAVED";
constexpr const char* kOverlayRule = "--------------------------------------------------\n";

std::string RenderNoticeText(const char* key) {
    return FormatText(GetText(MakeSourceLocation("kt7idler", 20), key), GetSettings().GetTextVariantKey());
}

// Texts in screen pixels over what is drawn: the 2D layers' transforms, at
// their depth (on the view's near plane a text would be clipped away).
void BeginScreenText(CGraphics& graphics) {
    graphics.Begin2d();
    SMatrix layer;
    layer.SetTranslation({0.0f, 0.0f, -1.0f});
    graphics.GetDevice().SetTransform(TRANSFORM_WORLD, layer);
}

// The fraction is cut off, not rounded: 0.015625 s becomes 156, which the overlay shows as a plain
// number and which means 15.6 ms.
int32_t ToTenthsOfMilliseconds(float seconds) { return static_cast<int32_t>(seconds * 10000.0f); }

}  // namespace

// --- the render ---------------------------------------------------------------------------------------------

CInGameIdler::SRenderStatistics& CInGameIdler::GetRenderStatistics() {
    // One record serves every screen object, so the end of the last render, the histories and the
    // notice countdowns carry over from one screen to the next.
    static SRenderStatistics statistics;
    return statistics;
}

void CInGameIdler::StepRenderHistories(SRenderStatistics& statistics) {
    // The order here fixes which history holds which stage; the labels in FormatDebugOverlay are
    // matched to it by index alone, so both lists must change together.
    const float current[4] = {statistics.otherTime, statistics.mapUpdateTime, statistics.render3dTime,
                              statistics.render2dTime};
    for (int32_t h = 0; h < 4; ++h) {
        int32_t* history = statistics.histories[h];
        // Moves each value one place towards the older end and drops the oldest. The ranges
        // overlap and shift to the right, so the copy has to run from the back; a forward copy
        // would smear the first value over the whole history.
        std::copy_backward(history, history + SRenderStatistics::kHistory - 1, history + SRenderStatistics::kHistory);
        history[0] = ToTenthsOfMilliseconds(current[h]);
    }
}

int32_t CInGameIdler::GetRenderAverage(const SRenderStatistics& statistics, int32_t history) {
    // The frames before this one: a slow frame shows in the averages from
    // the next frame on.
    int64_t sum = 0;
    // Starts at 1 to leave out slot 0, the current frame, and so divides by one less than the
    // history's length; kHistory must be at least 2 for the division to hold.
    for (int32_t i = 1; i < SRenderStatistics::kHistory; ++i) sum += statistics.histories[history][i];
    return static_cast<int32_t>(sum / (SRenderStatistics::kHistory - 1));
}

// Builds the text from its arguments alone, reading neither the screen nor the device.
// StepRenderHistories has to run first, as the current values are taken from slot 0 of the
// histories and not from the times in the record.
std::string CInGameIdler::FormatDebugOverlay(const SRenderStatistics& statistics, const SOverlayCounts& counts) {
    const char* const labels[4] = {"  Other Time:                  ", "  GraphicalMapUpdate:  ",
                                   "  3D Render Time:               ", "  2D Render Time:               "};
    std::string text = "                    DEBUG INFO\n";
    text += kOverlayRule;
    for (int32_t h = 0; h < 4; ++h)
        text += labels[h] + std::to_string(statistics.histories[h][0]) + "   Average: " +
                std::to_string(GetRenderAverage(statistics, h)) + "\n";
    text += "\n";
    text += "  Quads rendered:      " + std::to_string(counts.quads) + "\n";
    text += "  Rendered Objects:    " + std::to_string(counts.objects) + "\n\n";
    text += "  Rendered 2d Objects: " + std::to_string(counts.objects2d) + "\n";
    text += "  GFX Objects: " + std::to_string(counts.graphicalObjects) + "\n";
    text += "  GUI Objects: " + std::to_string(counts.guiObjects) + "\n";
    if (counts.guiObjectUnderMouse) text += "  GUI Object under mouse: " + counts.guiObjectName + "\n";
    text += kOverlayRule;
    return text;
}

// The first clock available wins: the screen's own render clock function, then its second clock,
// then the system's time. With none of them the time stands at 0 and every measured stage comes
// out as 0.
double CInGameIdler::RenderNow() {
    if (m_renderClock) return m_renderClock();
    if (m_secondClock) return m_secondClock->GetTime();
    CSystem* system = GetSystem();
    return system ? system->GetTime() : 0.0;
}

// Draws one frame: visibility, shadows, map, selection box, scene, 2D layers, overlay, capture,
// notices, present. The order decides what covers what and what a capture contains. When the
// device is lost the drawing is skipped, but the overlay's figures, the capture step, the frame
// watcher and the timed objects still get their turn.
void CInGameIdler::Render() {
    CGraphics* graphics = GetGraphics();
    if (!graphics) {
        // The capture step runs even without graphics and is told that nothing was drawn.
        CaptureFrame(false);
        return;
    }
    SRenderStatistics& statistics = GetRenderStatistics();
    CGraphicalMap* map = GetGraphicalMap();

    // The time spent outside Render, from the end of the last call to the start of this one. The
    // subtraction is done in double before narrowing, because a large clock value held in a float
    // would lose the small differences.
    statistics.otherTime = static_cast<float>(RenderNow() - statistics.endOfLastRender);
    const double beforeUpdate = RenderNow();
    if (map && graphics->IsDeviceReady()) map->UpdateVisibility();
    statistics.mapUpdateTime = static_cast<float>(RenderNow() - beforeUpdate);

    // The device's counter keeps running, so its value before drawing is kept and the overlay
    // shows only the difference, shadows and 2D layers included.
    const int64_t primitivesBefore = graphics->GetDevice().GetPrimitivesSubmitted();
    bool rendered = false;
    if (graphics->CheckLostDevice()) {
        if (map) map->RenderShadows();
        graphics->BeginScene(false);
        graphics->Clear();
        if (map) map->Render();
        // Over the map, under everything else, through hills and models.
        if (IsDraggingSelection()) DrawSelectionBox();
        // The map is already drawn at this point, so its drawing counts in neither the 3D nor the
        // 2D time; the 3D figure covers the GUI's scene only. On a frame that is not drawn both
        // figures keep their last values.
        const double before3d = RenderNow();
        graphics->RenderScene(graphics->GetDefaultView(), GetGui().GetScene(), false);
        const double after3d = RenderNow();
        statistics.render3dTime = static_cast<float>(after3d - before3d);
        graphics->RenderScreen(false);
        graphics->RenderTopLayer(false);
        statistics.render2dTime = static_cast<float>(RenderNow() - after3d);
        rendered = true;
        UpdateTerrainSounds();
    } else if (m_inputEnabled) {
        // The device is gone: the music and sound wait, the camera stands
        // and input is dropped until the reset's deaf frames are over.
        CMusic* music = GetMusic();
        // TogglePause works both ways, so the state is checked first: calling it on music that is
        // already paused would start it again. OnResetDevice makes the opposite check.
        if (music->GetPlayState() == CMusic::MUSIC_PLAYING) music->TogglePause();
        GetSound()->SetEnabled(false);
        m_cameraHeld = true;
        // Besides dropping input, this keeps the branch from running again on the following lost
        // frames. RunResetCountdown switches input back on once the device reports its reset.
        m_inputEnabled = false;
    }

    if (GetSettings().GetMapRenderingOptions().IsDebugOverlayOn()) {
        // The histories move only while the overlay is on, so the averages cover frames shown with
        // it and may span a gap after it was switched off and on.
        StepRenderHistories(statistics);
        SOverlayCounts counts;
        // Two triangles make a quad: 3000 primitives submitted since the start of the frame are
        // shown as 1500 quads.
        counts.quads = (graphics->GetDevice().GetPrimitivesSubmitted() - primitivesBefore) / 2;
        counts.objects = graphics->Get3dObjectsDrawn();
        counts.objects2d = graphics->Get2dObjectsDrawn();
        counts.graphicalObjects = static_cast<int32_t>(graphics->Get2dObjects().size());
        CGui& gui = GetGui();
        counts.guiObjects = gui.GetObjects().GetCount();
        if (const CGuiObject* hovered = gui.GetHoveredObject()) {
            counts.guiObjectUnderMouse = true;
            counts.guiObjectName = hovered->GetName();
        }
        // The text is composed on a lost frame too, but drawn only while the scene begun above is
        // still open.
        m_overlayText = FormatDebugOverlay(statistics, counts);
        if (rendered) DrawDebugOverlay();
    }

    // Emptied on each pass so that the list names just the notices of this frame; DrawNotices
    // fills it again, and after an undrawn frame it stays empty.
    m_drawnNotices.clear();
    // The screenshot holds the frame as drawn, without the notices.
    CaptureFrame(rendered);
    if (rendered) {
        DrawNotices();
        graphics->EndScene();
        // The watcher is called between EndScene and Present, when the frame is complete but not
        // yet shown.
        if (m_frameWatcher) m_frameWatcher(true);
        graphics->Present();
    } else if (m_frameWatcher) {
        m_frameWatcher(false);
    }
    // A capture taken on a frame that was not drawn shows no notice.
    m_screenshotNotice = false;
    m_mapSavedNotice = false;
    graphics->UpdateTimedObjects();
    // Taken last, so the next frame's other time starts after Present. The capture, the notices
    // and Present itself fall between the measured stages and appear in none of the four figures.
    statistics.endOfLastRender = RenderNow();
}

// Needs existing graphics and an open scene; Render calls it only on a frame that was drawn.
void CInGameIdler::DrawDebugOverlay() {
    CGraphics& graphics = *GetGraphics();
    // Only a CFont can draw the text here; if the lookup gives null or another kind of font, the
    // overlay is left out without an error.
    auto* font = dynamic_cast<CFont*>(graphics.GetFont(kOverlayFont));
    if (!font) return;
    BeginScreenText(graphics);
    STextExtent screen;
    font->DrawText(m_overlayText, CFont::ALIGN_LEFT, 0, 0, 0, kOverlayWidth, kOverlayHeight, 0, 0, screen);
}

// Turns the one-frame capture flags into countdowns kept in the shared statistics, since Render
// clears the flags at the end of every frame. It runs on drawn frames only, so a countdown pauses
// while the device is lost. The saving notice has no countdown and stays as long as
// IsAutosaveNoticeShown says so.
void CInGameIdler::DrawNotices() {
    SRenderStatistics& statistics = GetRenderStatistics();
    std::vector<std::string> texts;
    if (IsAutosaveNoticeShown()) texts.push_back(RenderNoticeText(kSavingNoticeKey));
    // A new screenshot starts the count afresh even if the earlier notice is still up. The count
    // is lowered before drawing: set to 15 and taken down to 14 on this frame, it reaches 0 on the
    // fifteenth drawn frame, the last to show the text.
    if (m_screenshotNotice) statistics.screenshotNotice = kNoticeFrames;
    if (statistics.screenshotNotice > 0) {
        --statistics.screenshotNotice;
        texts.push_back(RenderNoticeText(kScreenshotNoticeKey));
    }
    if (m_mapSavedNotice) statistics.mapSavedNotice = kNoticeFrames;
    if (statistics.mapSavedNotice > 0) {
        --statistics.mapSavedNotice;
        texts.push_back(RenderNoticeText(kMapSavedNoticeKey));
    }
    if (texts.empty()) return;
    CGameGraphicsFactory* factory = GetGameGraphicsFactory();
    for (const std::string& text : texts) {
        if (factory) {
            BeginScreenText(*GetGraphics());
            factory->DrawNotice(text);
        }
        // Recorded even when no factory exists to draw the text, so the list tells which notices
        // were due, not which were visible.
        m_drawnNotices.push_back(text);
    }
}

// --- the selection box --------------------------------------------------------------------------------------

bool CInGameIdler::IsDraggingSelection() const {
    // The button being down is not enough: without a mouse or a map there is no second corner to
    // measure to, and the answer is no.
    if (!m_dragging || !m_mouse || !GetMap()) return false;
    const SPoint at = m_mouse->GetPosition();
    const glm::vec3 point = GetMap()->PickMapPosition(static_cast<float>(at.x), static_cast<float>(at.y));
    // The drag start lies on the ground plane (y = 0), as the pick does; a
    // drag across the map's seam is as long as it looks.
    const float dx = WrapMapDelta(point.x - m_dragX, static_cast<float>(GetMap()->GetWidth()));
    // m_dragY holds the start's z on the map, not a height, so it is taken from point.z.
    const float dy = point.y, dz = point.z - m_dragY;
    // The pointer must have moved at least one map unit. Offsets of 0.6 and 0.7 give about 0.92
    // and still count as a click; 0.6 and 0.9 give about 1.08 and start the box.
    return std::sqrt(dx * dx + dy * dy + dz * dz) >= 1.0f;
}

// Projects the box's corners from the ground plane to the screen, so its sides follow the map's
// axes and look slanted when the camera is tilted. The first corner is repeated as the fifth point
// to close the outline. Without a map, a graphical map or a mouse the list is empty.
std::vector<SGuiPoint> CInGameIdler::GetSelectionBoxPoints() const {
    const CGraphicalMap* graphical = GetGraphicalMap();
    if (!graphical || !m_mouse || !GetMap()) return {};
    const SPickCamera camera = graphical->GetPickCamera();
    const SPoint at = m_mouse->GetPosition();
    const glm::vec3 mouse = GetMap()->PickMapPosition(static_cast<float>(at.x), static_cast<float>(at.y));
    // Map points near the camera's: the map wraps east to west.
    const float width = static_cast<float>(graphical->GetMapWidth());
    // Gives x relative to the camera, taking the shorter way round the map. On a map 1000 wide
    // with the camera at 990, a point at 10 gives -980, which becomes 20, so the box stays in one
    // piece across the seam.
    auto nearCamera = [&](float x) {
        float dx = x - camera.originX;
        if (width > 0.0f) {
            if (dx > width / 2.0f) dx -= width;
            if (dx < -width / 2.0f) dx += width;
        }
        return dx;
    };
    const float sx = nearCamera(m_dragX), mx = nearCamera(mouse.x);
    // Only x wraps; z is just shifted to the camera's origin, because the camera's matrices are
    // applied here to positions relative to it.
    const float sz = m_dragY - camera.originZ, mz = mouse.z - camera.originZ;
    const glm::mat4 transform = camera.projection * camera.view;
    auto toScreen = [&](float x, float z) {
        const glm::vec4 clip = transform * glm::vec4(x, 0.0f, z, 1.0f);
        // A point in the camera's own plane has a w near 0; the small substitute avoids a division
        // by zero.
        const float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
        const float px = camera.viewport.x + (clip.x / w + 1.0f) * 0.5f * camera.viewport.z;
        // Clip space has y pointing up and the screen has it pointing down, hence the flip. In a
        // viewport at the origin, 1024 by 768, the clip position (0, 1) after division lands on
        // pixel (512, 0), the middle of the top edge.
        const float py = camera.viewport.y + (1.0f - clip.y / w) * 0.5f * camera.viewport.w;
        // SGuiPoint is filled with 16-bit values, and a corner far outside the view could exceed
        // them and wrap to the other side. The limit of 32000 keeps its direction and stays inside
        // the range.
        auto clamp16 = [](float v) { return static_cast<int16_t>(std::clamp(std::lround(v), -32000L, 32000L)); };
        return SGuiPoint{clamp16(px), clamp16(py)};
    };
    return {toScreen(sx, sz), toScreen(mx, sz), toScreen(mx, mz), toScreen(sx, mz), toScreen(sx, sz)};
}

void CInGameIdler::DrawSelectionBox() {
    CGraphics* graphics = GetGraphics();
    if (!graphics || !m_selectionLine) return;
    // The line object is reused from frame to frame, so the last frame's points must go first or
    // the outline would grow with every frame.
    m_selectionLine->ClearPoints();
    for (const SGuiPoint& point : GetSelectionBoxPoints()) m_selectionLine->AddPoint(point.x, point.y);
    CGraphicsDevice& device = graphics->GetDevice();
    graphics->Begin2d();
    // With the depth test off, terrain in front cannot hide the line, and with depth writing off
    // the line cannot hide models drawn later. Both are switched on again below because the scene
    // is rendered right after this with the same device.
    device.SetRenderState(RS_ZWRITEENABLE, 0);
    device.SetRenderState(RS_ZENABLE, 0);
    m_selectionLine->Render(*graphics, device, SMatrix::Identity(), 0.0f, 0, 0);
    device.SetRenderState(RS_ZENABLE, 1);
    device.SetRenderState(RS_ZWRITEENABLE, 1);
}

void CInGameIdler::MakeSelectionLine() {
    CGraphics* graphics = GetGraphics();
    // Does nothing if the line already exists, so repeated calls cannot leak a second object.
    if (!graphics || m_selectionLine) return;
    // Hidden: the screen layer never draws it; the render does, between the
    // map and the scene.
    m_selectionLine = graphics->CreateLineObject(nullptr);
    if (!m_selectionLine) return;
    m_selectionLine->SetWidth(kSelectionLineWidth);
    m_selectionLine->SetColor(CColor(1.0f, 1.0f, 1.0f, 1.0f));
    m_selectionLine->Hide();
}

void CInGameIdler::ReleaseSelectionLine() {
    CGraphics* graphics = GetGraphics();
    if (graphics && m_selectionLine) graphics->Delete2dObject(m_selectionLine, true);
    // The pointer is cleared at once although the deletion is deferred; DrawSelectionBox then
    // skips the line, and MakeSelectionLine may create a new one.
    m_selectionLine = nullptr;
}

// --- the lost device ----------------------------------------------------------------------------------------

void CInGameIdler::OnLostDevice() {
    // Deferred: the graphics is walking its listeners, the line among them.
    ReleaseSelectionLine();
}

// Undoes the music and sound part of what Render did when the device was lost. Input and the
// camera are left to RunResetCountdown, which releases them in its own time.
void CInGameIdler::OnResetDevice() {
    // Only a screen that was entered and not yet left gets its line back; otherwise a reset would
    // create an object for a screen that is not in use.
    if (m_entered && !m_left) MakeSelectionLine();
    CMusic* music = GetMusic();
    if (music->GetPlayState() == CMusic::MUSIC_PAUSED) music->TogglePause();
    GetSound()->SetEnabled(true);
    // The switched-off sound stopped the ambience's loops.
    if (m_terrainSounds && m_entered && !m_left) m_terrainSounds->Start();
}

// Feeds the ambience with the screen's size, the camera's zoom and the volumes, plus a function
// that finds the terrain under a screen position by way of the map pixel there. Render calls it
// only after a drawn frame, so the sounds are not updated while the device is lost.
void CInGameIdler::UpdateTerrainSounds() {
    const CSettings& settings = GetSettings();
    CGraphics* graphics = GetGraphics();
    const CGraphicalMap* map = GetGraphicalMap();
    if (!m_terrainSounds || !graphics || !map || !GetMap() || settings.GetMasterVolume() <= CSystemSettings::kSilentMasterVolume)
        return;
    int32_t width = 0, height = 0;
    graphics->GetScreenSize(width, height);
    const CMap& terrain = *GetMap();
    m_terrainSounds->Update(width, height, map->GetCameraZoom(), settings.GetAmbientVolume(), settings.GetMasterVolume(),
                            [&terrain](float x, float y) -> const CTerrain* {
                                const SPixel at = terrain.PickPixel(x, y);
                                return terrain.GetTerrainAt(at.x, at.y);
                            });
}

// Meant to run once per frame. The frame that sees the reset sets the count to 10 and lowers it to
// 9 in the same call, so events are dropped on ten frames in all, and the camera is released on
// the tenth.
void CInGameIdler::RunResetCountdown() {
    CGraphics* graphics = GetGraphics();
    if (graphics && graphics->WasReset()) {
        if (m_mouse) m_mouse->SetCursor(m_mouse->GetCursor());
        // The flag is cleared here; left set, it would restart the countdown on every frame and
        // input would never come back.
        graphics->SetWasReset(false);
        m_inputEnabled = true;
        m_resetCountdown = kResetDeafFrames;
    }
    // The usual state: no countdown and input on. With input off the code goes on even at zero, so
    // events are dropped for as long as the device is lost; a count starting from 0 then turns
    // negative, passes the release below and leaves the camera held until a reset sets it to 10.
    if (m_resetCountdown <= 0 && m_inputEnabled) return;
    --m_resetCountdown;
    m_events.Clear();
    m_mapFrame.ClearEvents();
    if (m_resetCountdown == 0) m_cameraHeld = false;
}

// --- the cursor ---------------------------------------------------------------------------------------------

int32_t CInGameIdler::ChooseCursor(const SCursorFacts& f) {
    enum : int32_t { NORMAL = 0, DRAG = 3, SELECTED = 4, NO_MOVE = 5, FRIENDLY = 6, ATTACK = 7, EMBARK = 8, EXPLORE = 9 };
    if (f.dragging) return DRAG;
    // A button held down before the drag is long enough for a box also gives the plain cursor,
    // since the dragging case has already been handled.
    if (f.selectionKind < 0 || f.buttonHeld) return NORMAL;
    if (f.selectionKind >= CSelectable::SELECTION_PROVINCE) return NORMAL;
    const bool navy = f.selectionKind == CSelectable::SELECTION_NAVY;
    if (f.guiUnderMouse) return SELECTED;
    if (f.under == SCursorFacts::UNDER_NOTHING) return SELECTED;
    if (f.under == SCursorFacts::UNDER_UNIT) {
        if (f.unitOwn) return SELECTED;
        // Like fights like. For a selected navy, !navy is false, so an enemy navy (unitArmy false)
        // gives ATTACK and an enemy army NO_MOVE; for a selected army it is the other way round.
        if (f.unitEnemy) return f.unitArmy == !navy ? ATTACK : NO_MOVE;
        return f.accessToUnitOwner && f.unitArmy ? FRIENDLY : NO_MOVE;
    }
    if (navy) {
        // A fleet enters land only through an owned port, and that port must be the player's or
        // one the selected fleet may enter.
        if (f.land) {
            if (!f.ownedPort) return NO_MOVE;
            return f.players || f.navyMayEnter ? FRIENDLY : NO_MOVE;
        }
        if (f.enemyNavyThere) return ATTACK;
        return f.discovered ? FRIENDLY : EXPLORE;
    }
    // An army at sea can only land, so this rule comes before the ownership rules; without it the
    // player's own inland province would show FRIENDLY.
    if (f.armyAtSea) return f.land && f.ownedPort && f.portAccess ? EMBARK : NO_MOVE;
    if (f.players) return FRIENDLY;
    // War is tested before access, so an enemy's province shows ATTACK even where the player also
    // has access through its owner.
    if (f.ownerAtWar) return ATTACK;
    if (f.accessThroughOwner) return FRIENDLY;
    // For an army on land looking at the sea, embarking needs one of the player's fleets there
    // that can carry it.
    if (!f.land) return f.navyCanCarry ? EMBARK : NO_MOVE;
    if (f.friendlyToOwner) return FRIENDLY;
    if (!f.discovered) return EXPLORE;
    // What remains is discovered land without war or friendship: closed if somebody owns it, open
    // if nobody does.
    return f.owned ? NO_MOVE : FRIENDLY;
}

CInGameIdler::SCursorFacts CInGameIdler::GatherCursorFacts(int32_t provinceId, CSelectable* underMouse) const {
    SCursorFacts facts;
    facts.dragging = IsDraggingSelection();
    facts.buttonHeld = m_dragging;
    const std::vector<CSelectable*>& selected = m_selection.GetObjects();
    // The first selected object stands for the whole selection, here and for the unit facts below;
    // -1 means that nothing is selected.
    facts.selectionKind = selected.empty() ? -1 : selected.front()->GetSelectionType();
    const CGuiObject* hovered = const_cast<CInGameIdler*>(this)->GetGui().GetHoveredObject();
    facts.guiUnderMouse = hovered != nullptr;
    const CUnit* selectedUnit = selected.empty() ? nullptr : dynamic_cast<const CUnit*>(selected.front());
    const CCountryTag player = GetPlayerTag();
    CProvince* province = provinceId > 0 && GetMap() ? GetMap()->GetMapProvince(provinceId) : nullptr;
    // From here on the facts concern what lies under the pointer. Without a province or an object
    // they keep their initial values, and ChooseCursor decides from the selection, the drag and
    // the GUI.
    if (!province || !underMouse) return facts;
    if (const auto* unit = dynamic_cast<const CUnit*>(underMouse)) {
        facts.under = SCursorFacts::UNDER_UNIT;
        facts.unitOwn = unit->GetOwner() == player;
        facts.unitEnemy = !facts.unitOwn && IsAtWarWith(player, unit->GetOwner());
        facts.unitArmy = unit->IsArmy();
        facts.accessToUnitOwner = HasAccessToCountry(player, unit->GetOwner());
        // A unit hides its province: none of the province facts are filled, and ChooseCursor reads
        // none of them for a unit.
        return facts;
    }
    facts.under = SCursorFacts::UNDER_PROVINCE;
    const CCountryTag owner = province->GetOwnerTag();
    facts.land = province->IsLand();
    facts.ownedPort = province->IsOwnedPort();
    facts.owned = owner.IsValid();
    facts.players = facts.owned && owner == player;
    facts.discovered = province->IsDiscoveredBy(player);
    // Each relation is asked for only when the province has an owner, and war only when that owner
    // is not the player.
    facts.ownerAtWar = facts.owned && !facts.players && IsAtWarWith(player, owner);
    facts.accessThroughOwner = facts.owned && HasAccessToCountry(player, owner);
    facts.navyMayEnter = selectedUnit && selectedUnit->IsNavy() && selectedUnit->CanEnter(*province);
    facts.portAccess = facts.ownedPort && (facts.players || HasAccessToProvince(player, *province));
    for (const CUnit* unit : province->GetUnits().GetUnits()) {
        if (!unit || unit->GetOwner() == player) continue;
        if (unit->IsNavy() && IsAtWarWith(player, unit->GetOwner())) facts.enemyNavyThere = true;
    }
    if (selectedUnit && selectedUnit->IsArmy()) {
        const CProvince* at = selectedUnit->GetLocation();
        facts.armyAtSea = at && !at->IsLand();
        // IsArmy was checked just above, which is what the static cast relies on; the cast to
        // CNavy below rests on IsNavy in the same way.
        const auto* army = static_cast<const CArmy*>(selectedUnit);
        for (const CUnit* unit : province->GetUnits().GetUnits())
            if (unit && unit->IsNavy() && unit->GetOwner() == player && static_cast<const CNavy*>(unit)->CanCarry(*army))
                facts.navyCanCarry = true;
    }
    // Friendly land: an alliance, access through the owner or the
    // controller, a truce or a personal union with the owner.
    const CCountry* country = player.IsValid() && HasCountryDatabase() ? GetCountryDatabase()->GetCountry(player) : nullptr;
    if (country && facts.owned) {
        const CDiplomacyStatus* status = country->GetDiplomacyStatus(owner.GetIndex());
        const CCountryTag controller = province->GetControllerTag();
        facts.friendlyToOwner = (status && (status->HasAlliance() || status->HasTruce() || status->IsInUnionUnder() ||
                                            status->LeadsUnionWith())) ||
                                HasAccessToCountry(player, owner) ||
                                (controller.IsValid() && HasAccessToCountry(player, controller));
    }
    return facts;
}

void CInGameIdler::ApplyCursor(CMouse* mouse) {
    if (!mouse) return;
    CGraphicalMap* map = GetGraphicalMap();
    const SPoint at = mouse->GetPosition();
    bool ground = false;
    // Without a graphical map the id is 0, which GatherCursorFacts treats as no province.
    const int32_t id = map ? map->PickProvinceId(at.x, at.y, ground) : 0;
    m_chosenCursor = ChooseCursor(GatherCursorFacts(id, PickSelectable(id)));
    mouse->SetCursor(m_chosenCursor);
}

// --- the tooltip --------------------------------------------------------------------------------------------

void CInGameIdler::ShowTooltipText(CTextLabel& label, const std::string& text, std::string& shown) {
    // The label is touched only when the text changes, so calling this every frame neither sets it
    // again nor keeps raising it. The caller owns the remembered text and must pass the same
    // string each time.
    if (text == shown) return;
    shown = text;
    if (text.empty()) {
        label.Hide();
        return;
    }
    label.SetText(text);
    label.Show();
    // Over every window, those made after it too (the alert row's).
    label.BringToFront();
}

// The start is a whole second too. If the pointer stopped at 10.9 the start is 10: at 11.5 the
// difference is 1 and only the header shows, at 12.0 it is 2 and the text joins. A record without
// text stays at its header.
std::string CInGameIdler::ComposeTooltipText(const STooltipData& record, double now, double hoverStart) {
    // Whole seconds of the clock: the extended text joins 1 to 2 s after
    // the pointer stopped.
    if (std::floor(now) - hoverStart > 1.0 && !record.text.empty())
        return record.header + kTooltipSeparator + record.text;
    return record.header;
}

// The point is the label's top left corner if placed is set, else its bottom left. On a 1024 by
// 768 screen, a 200 by 60 label at (900, 30) that is not placed first gets y = -30, then x = 824
// to fit the right edge, then y = 0. The clamps to 0 come last, so a label larger than the screen
// keeps its start visible.
SGuiPoint CInGameIdler::PlaceTooltip(SGuiPoint at, bool placed, SGuiPoint size, int32_t screenWidth,
                                     int32_t screenHeight) {
    int32_t x = at.x, y = at.y;
    if (!placed) y -= size.y;
    if (x + size.x > screenWidth) x = screenWidth - size.x;
    if (y + size.y > screenHeight) y = screenHeight - size.y;
    // Above the pointer near the top (the alert row's icons), the label
    // would start off the screen: it touches the top edge instead.
    x = std::max(x, 0);
    y = std::max(y, 0);
    return {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

void CInGameIdler::GetHoverTooltip(STooltipData& record) {
    // The record starts out blank, so a path that sets nothing leaves an empty header and
    // UpdateTooltip hides the label.
    record = STooltipData();
    int32_t viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;
    if (m_provinceView) m_provinceView->GetPlace(viewX, viewY, viewWidth, viewHeight);
    const auto place = [&record](int32_t x, int32_t y) {
        record.x = static_cast<int16_t>(x);
        record.y = static_cast<int16_t>(y);
    };
    // A widget under the pointer always wins over the map.
    if (CGuiObject* widget = GetGui().GetHoveredObject()) {
        // The province view is asked before the general builder, and only while a widget is
        // hovered. Its record is always moved to the middle of the view's top edge, whatever place
        // it named itself.
        if (m_provinceView && m_provinceView->GetTooltip(record)) {
            place(viewX + viewWidth / 2, viewY);
            return;
        }
        BuildTooltip(record, *widget);
        return;
    }
    if (!m_mouse) return;
    const SPoint at = m_mouse->GetPosition();
    CGraphicalMap* map = GetGraphicalMap();
    if (!map) return;
    bool outside = false;
    const CSelectable* object = map->PickObject(at.x, at.y, outside);
    const bool provinceOpen = m_provinceView && m_provinceView->IsOpen();
    const SGuiPoint centre = m_minimap ? m_minimap->GetCentre() : SGuiPoint{};
    if (object) {
        // The object's record replaces the whole structure, so the flag and the place have to be
        // set after it. The place hangs on the minimap's centre and moves up further while the
        // province view is open.
        record = object->GetTooltip();
        record.flag = false;
        place(centre.x + (provinceOpen ? -40 : -50), centre.y + (provinceOpen ? -220 : -20));
        return;
    }
    if (outside) {
        record.header = TooltipPanelText("PTI");
        record.text = TooltipPanelText("PTI_DESC");
    } else {
        record.header = TooltipPanelText("TERRA_INCOGNITA");
    }
    record.flag = false;
    if (provinceOpen)
        place(viewX + viewWidth / 2, viewY);
    else
        place(centre.x - 60, centre.y - 20);
}

void CInGameIdler::BuildTooltip(STooltipData& record, const CGuiObject& widget) {
    CTooltipBuilder builder(*this);
    builder.Build(record, widget);
}

void CInGameIdler::GetChatShieldTooltip(STooltipData& record, const CGuiObject& widget) const {
    const CGameState* state = GetGameState();
    if (!state) return;
    const std::vector<SPlayerInfo>& players = state->GetPlayers();
    // Shields and players are paired by index, so both lists must keep the same order; the loop
    // ends with the shorter one. If the widget is no shield, the record is left as it was.
    for (size_t k = 0; k < m_chatShields.size() && k < players.size(); ++k) {
        if (m_chatShields[k] != &widget) continue;
        record.header = players[k].name + "(" + players[k].tag.GetName() + ")";
        const SGuiPoint at = widget.GetPosition();
        record.x = at.x;
        record.y = static_cast<int16_t>(at.y - 40);
        record.flag = false;
        return;
    }
}

void CInGameIdler::UpdateTooltip() {
    if (!m_mouse || !m_tooltip) return;
    const SPoint mouse = m_mouse->GetPosition();
    STooltipData record;
    GetHoverTooltip(record);
    const double now = GetClock();
    // Any movement restarts the wait for the extended text, even within the same widget, and the
    // start is cut to a whole second as ComposeTooltipText expects.
    if (mouse.x != m_tooltipMouse.x || mouse.y != m_tooltipMouse.y) m_hoverStart = std::floor(now);
    m_tooltipMouse = mouse;
    ShowTooltipText(*m_tooltip, ComposeTooltipText(record, now, m_hoverStart), m_tooltipText);
    if (m_tooltipText.empty()) return;
    // Every record names its place; a widget's near the bottom of the view
    // stands above it.
    const bool above = GetGui().GetHoveredObject() && !record.flag;
    const SGuiPoint at{record.x, record.y};
    int32_t width = 0, height = 0;
    if (CGraphics* graphics = GetGraphics()) graphics->GetScreenSize(width, height);
    // The size is read after ShowTooltipText has set the new text; measured earlier, the label
    // would be placed by the size of the previous one.
    m_tooltip->SetPosition(PackGuiPosition(PlaceTooltip(at, !above, m_tooltip->GetTextSize(), width, height)));
}

// --- the music ----------------------------------------------------------------------------------------------

std::vector<std::string> CInGameIdler::ListMusicTracks() {
    std::vector<std::string> tracks;
    CSystem* system = GetSystem();
    if (!system) return tracks;
    // Both listings go into one list, with the intro track left out by exact comparison of the
    // path. The sort that follows also brings equal names together, which std::unique needs to
    // remove them.
    for (const char* extension : {".mp3", ".ogg"})
        for (const std::string& name : system->ListFiles("music", extension, false)) {
            std::string path = "music\\" + name;
            if (path != kIntroTrack) tracks.push_back(std::move(path));
        }
    // By name: the order of a folder's listing differs between machines.
    std::sort(tracks.begin(), tracks.end());
    tracks.erase(std::unique(tracks.begin(), tracks.end()), tracks.end());
    return tracks;
}

// Uses the clock's seconds as the choice and steps on by one if that would repeat the last track.
// With 5 tracks, second 12 gives index 2; if 2 was played last, the result is 3, and after index 4
// it wraps to 0. The double remainder keeps the index from going negative for negative seconds.
int32_t CInGameIdler::ChooseMusicTrack(int32_t seconds, int32_t count, int32_t last) {
    if (count <= 1) return 0;
    const int32_t index = ((seconds % count) + count) % count;
    return index == last ? (index + 1) % count : index;
}

void CInGameIdler::UpdateMusic() {
    CMusic* music = GetMusic();
    // A last track of -1 asks for a fresh start: the music now playing is stopped once, and -2
    // keeps that from happening again on the next call. Neither value equals an index, so the
    // first choice is not shifted.
    if (m_lastTrack == -1) {
        music->Stop();
        m_lastTrack = -2;
    }
    CGraphics* graphics = GetGraphics();
    const bool ready = graphics && graphics->IsDeviceReady();
    const CSettings& settings = GetSettings();
    // These conditions only hold back a new track; one already playing is not stopped here. The
    // check for an empty list also protects the indexing below, since ChooseMusicTrack returns 0
    // even for a count of 0.
    if (m_playList.empty() || settings.GetMasterVolume() <= 0.0f || settings.GetMusicVolume() <= 0.0f || !ready)
        return;
    if (music->IsPlaying() && !music->IsFinished()) return;
    // The clock is a double, so it is reduced below the largest 32-bit value first; converting a
    // larger number directly would be undefined.
    const int32_t seconds = static_cast<int32_t>(std::fmod(std::floor(GetClock()), 2147483647.0));
    m_lastTrack = ChooseMusicTrack(seconds, static_cast<int32_t>(m_playList.size()), m_lastTrack);
    music->PlayFile(m_playList[static_cast<size_t>(m_lastTrack)]);
    music->Play();
}
