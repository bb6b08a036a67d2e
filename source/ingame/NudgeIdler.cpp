/*
 * Runs a screen for placing what stands on a province: its city, unit, port, trade centre,
 * manufactory and name. Enter prepares the graphics, the country, an army and a hidden window;
 * then Update, once a frame, draws the map and passes input the GUI left over to HandleLeftovers,
 * which turns a left click into OnMapClick. A click selects a province or moves the chosen object
 * of the selected one, and the window's buttons do the same in small steps. Clicks and buttons
 * share m_selected and m_kind, and both write into the province's template at once, while the file
 * is written by OnSave. Leave takes the screen's own objects out again and also runs from the
 * destructor.
 */
#include "ingame/NudgeIdler.h"

#include <utility>

#include "core/Conversions.h"
#include "core/FixedPoint.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/ObjectId.h"
#include "game/GameGraphicsFactory.h"
#include "game/GameState.h"
#include "game/KT7Application.h"
#include "game/KT7Gui.h"
#include "graphics/Graphics.h"
#include "graphics/ObjectType.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/FixedWindow.h"
#include "gui/InputEvent.h"
#include "gui/TextLabel.h"
#include "ingame/Console.h"
#include "ingame/HeadlessGame.h"
#include "map/CenterOfTrade.h"
#include "map/GraphicalMap.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "map/Terrain.h"
#include "military/Unit.h"
#include "rules/Building.h"
#include "rules/Settings.h"
#include "system/Input.h"
#include "system/Log.h"

// The order must match kHandlers: the constructor makes observer i from handler i, and BuildWindow
// hangs it on button i. A name inserted here without its handler at the same place would shift the
// buttons after it.
const std::array<const char*, 12> CNudgeIdler::kButtons = {
    "nudge_up",     "nudge_zero",          "nudge_down",         "nudge_x_plus",
    "nudge_x_minus", "nudge_z_plus",       "nudge_z_minus",      "nudge_save",
    "nudge_rotation_plus", "nudge_rotation_plus_plus", "nudge_rotation_minus", "nudge_rotation_minus_minus"};

// A box's index is its kind less one: SelectLand looks a box up with m_kind - 1, and OnKindChanged
// turns the index back into a kind. The name's box must stay last, for EnableLandKinds switches
// the first five and leaves it alone.
const std::array<const char*, 6> CNudgeIdler::kKindBoxes = {
    "nudge_selection_city", "nudge_selection_unit",        "nudge_selection_port",
    "nudge_selection_cot",  "nudge_selection_manufactory", "nudge_selection_text"};

namespace {

constexpr const char* kRotationButtons[] = {"nudge_rotation_plus", "nudge_rotation_plus_plus", "nudge_rotation_minus",
                                            "nudge_rotation_minus_minus"};
// This is 360 divided by kFullTurn, not by the exact 2 pi, so turning radians into degrees and
// back gives the same angle but for float rounding.
constexpr double kDegreesPerRadian = 57.29577791868205;
// The float of 2 pi.
constexpr double kFullTurn = 6.2831854820251465;
// Heights move by this step without a limit; the name has no height, and the same buttons change
// its scale by kScaleStep instead.
constexpr float kHeightStep = 0.05f;
constexpr float kPositionStep = 0.1f;
constexpr float kScaleStep = 0.1f;
constexpr float kLargestScale = 3.0f;
constexpr float kSmallestScale = 0.3f;

using FHandler = void (CNudgeIdler::*)();
// Parallel to kButtons, entry for entry.
constexpr FHandler kHandlers[] = {
    &CNudgeIdler::OnUp,          &CNudgeIdler::OnZero,        &CNudgeIdler::OnDown,
    &CNudgeIdler::OnXPlus,       &CNudgeIdler::OnXMinus,      &CNudgeIdler::OnZPlus,
    &CNudgeIdler::OnZMinus,      &CNudgeIdler::OnSave,        &CNudgeIdler::OnRotatePlus,
    &CNudgeIdler::OnRotatePlusPlus, &CNudgeIdler::OnRotateMinus, &CNudgeIdler::OnRotateMinusMinus};

std::string WholeText(int32_t value) { return IntToString(value); }

// Whether the map point stands on water (false outside the map).
bool IsWaterAt(float x, float y) {
    // The point is cut to a whole pixel, so 12.9 is looked up as pixel 12. A missing map counts as
    // no water.
    const CMap* map = GetMap();
    const CTerrain* terrain = map ? map->GetTerrainAt(static_cast<int32_t>(x), static_cast<int32_t>(y)) : nullptr;
    return terrain && terrain->IsWater();
}

}  // namespace

CNudgeIdler::CNudgeIdler(CKT7Application& application, std::string tag, Clock clock)
    : CKT7Idler(nullptr, std::move(clock)),
      m_application(application),
      m_wantedTag(std::move(tag)),
      m_kindObserver(this, &CNudgeIdler::OnKindChanged) {
    // The observers belong to the screen, not to the window: BuildWindow hangs them on the buttons
    // and Leave takes them off, so they must live as long as the window does.
    for (size_t i = 0; i < kButtons.size(); ++i)
        m_buttonObservers[i] = std::make_unique<CButtonObserverGlue<CNudgeIdler>>(this, kHandlers[i]);
}

CNudgeIdler::~CNudgeIdler() {
    // Catches a screen destroyed without being left, which would otherwise stay behind as a bare
    // pointer in the map and the game state.
    if (m_entered) Leave();
}

void CNudgeIdler::Attach(CMouse* mouse, CKeyboard* keyboard) {
    // Kept besides handing it to the map frame, because Update reads its cursor to tell whether
    // input is open yet.
    m_mouse = mouse;
    m_mapFrame.Attach(mouse, keyboard);
}

SPickCamera CNudgeIdler::GetPickCamera() const {
    const CGraphicalMap* map = GetGraphicalMap();
    return map ? map->GetPickCamera() : CKT7Idler::GetPickCamera();
}

// Adds a step in degrees to an angle in radians and wraps it into one turn: 350 degrees plus 45 is
// 395 and becomes 35, and 2 less 5 is -3 and becomes 357. It wraps once, so a step must be smaller
// than a full turn. The caller gets whole degrees for the label through the last argument, while
// the returned angle keeps its fraction.
float CNudgeIdler::StepRotation(float radians, float step, int32_t& degrees) {
    float turned = static_cast<float>(static_cast<double>(radians) * kDegreesPerRadian + static_cast<double>(step));
    if (step > 0.0f && turned >= 360.0f) turned = static_cast<float>(static_cast<double>(turned) - 360.0);
    if (step < 0.0f && turned < 0.0f) turned = static_cast<float>(static_cast<double>(turned) + 360.0);
    degrees = static_cast<int32_t>(turned);
    return static_cast<float>(static_cast<double>(turned) / 360.0 * kFullTurn);
}

// Cuts the fraction off and does not round: an angle of 44.99 degrees shows as 44.
int32_t CNudgeIdler::WholeDegrees(float radians) {
    return static_cast<int32_t>(static_cast<float>(static_cast<double>(radians) * kDegreesPerRadian));
}

// --- entering and leaving ----------------------------------------------------------------------------------

void CNudgeIdler::Enter() {
    // Set before anything is built, since Leave does nothing while it is false.
    m_entered = true;
    CGameGraphicsFactory* factory = GetGameGraphicsFactory();
    if (factory) factory->DrawLoadingScreen("Nudge nudge... ", true);
    if (CGraphics* graphics = GetGraphics()) {
        graphics->LoadSpriteTypeGroup(CObjectType::LOAD_ALWAYS);
        graphics->LoadSpriteTypeGroup(CObjectType::LOAD_INGAME);
    }
    if (m_sleep) m_sleep(1000);
    // Entering needs the game state to exist; Leave, in contrast, copes without one.
    CGameState& state = *m_application.GetGameState();
    // Must come before the console and the window, both of which are made with GetGui().
    if (m_application.GetGui()) SetGui(m_application.GetGui());
    m_console = std::make_unique<CConsole>(GetGraphics(), &GetGui());
    m_console->Close();

    // The country the land goes to: the one asked for, else the first that
    // holds provinces.
    const std::string tagText = m_wantedTag.empty() ? FindFirstLandedCountry() : m_wantedTag;
    // Without a country database, or with no tag found, the tag stays invalid and the country
    // null.
    m_tag = HasCountryDatabase() && !tagText.empty() ? GetCountryDatabase()->FindTag(tagText) : CCountryTag();
    CCountry* country = m_tag.IsValid() ? ::GetCountry(m_tag) : nullptr;
    if (!country) {
        // The screen still opens without a country, but no army is made, no land changes hands and
        // no province is discovered.
        LogLine(LOG_ERROR, "nudge", 1) << "No country " << tagText << " to place the map objects with\n";
        m_tag = CCountryTag();
    }
    state.SetCurrentScreen(this);
    if (CMap* map = GetMap()) map->SetIdler(this);
    ClearMapUpdates();
    if (country) {
        auto army = std::make_unique<CArmy>();
        army->SetId(CreateNewId());
        army->SetOwner(m_tag);
        // The country owns the army once it is added; m_army is a borrowed pointer, taken before
        // the move empties the owning one and used until Leave takes the unit back.
        m_army = army.get();
        country->AddUnit(std::move(army));
    }
    CMap* map = GetMap();
    const int32_t provinces = map ? map->GetProvinceCount() : 0;
    // Province ids start at 1 here, and the loop does not run at all without a country.
    for (int32_t id = 1; id < provinces && country; ++id) {
        CProvince* province = map->GetMapProvince(id);
        if (!province) continue;
        if (province->IsLand()) {
            // Land that has no owner, or belongs to "XXX", goes to the chosen country; land held
            // by another keeps its owner. The city size below is set for both.
            const CCountryTag& owner = province->GetOwnerTag();
            if (!owner.IsValid() || owner.GetText() == "XXX") province->ChangeOwner(m_tag, CKT7Date(), false);
            province->SetCitySize(CFixedPoint::FromRaw(kHugeCitySize), false, false);
        }
        province->Discover(m_tag, CKT7Date(), false, false);
    }
    if (country) state.SetCountryController(m_tag, CONTROLLER_LOCAL_HUMAN);
    // The marker may be missing from the database, so the code that adds or removes it tests for
    // null first.
    m_marker = GetBuildingDatabase()->Find(kMarkerBuilding);
    BuildWindow();

    if (map) map->SetIdler(this);
    CMapRenderingOptions& options = GetSettings().GetMapRenderingOptions();
    // Read before the two settings below are overwritten, for Leave puts both values back.
    m_savedRenderMask = options.GetRenderMask();
    m_savedMapMode = options.GetMapMode();
    options.SetRenderMask(CMapRenderingOptions::kAllFlags);
    options.SetMapMode(0);
    // Update holds the input back while its mouse shows cursor 1, so the cursor is changed before
    // the first frame.
    if (CMouse* mouse = m_application.GetMouse()) mouse->SetCursor(0);
    if (CGraphicalMap* graphicalMap = GetGraphicalMap()) {
        // Every province anew: their owners changed, and all are known now.
        QueueMapUpdate(kMapRefreshFlags, -1);
        graphicalMap->ShowTerrainMapMode();
        graphicalMap->RefreshViewTextures();
        graphicalMap->RequestObjectPlacement();
        // A map too small in either direction is viewed from its middle: one of 800 by 1200 puts
        // the camera at (400, 600). Larger maps start at a fixed point.
        if (map && (map->GetWidth() < 1000 || map->GetHeight() < 600))
            graphicalMap->SetCameraPosition(static_cast<float>(map->GetWidth()) / 2.0f,
                                            static_cast<float>(map->GetHeight()) / 2.0f);
        else
            graphicalMap->SetCameraPosition(1000.0f, 600.0f);
    }
    // The callback holds a bare pointer to this screen, which is why Leave replaces it with an
    // empty one.
    m_mapFrame.SetGui(&GetGui(), [this](CList<CInputEvent>& events, CMouse& mouse) { HandleLeftovers(events, mouse); });
    if (factory) factory->ReleaseLoadingScreens();
}

void CNudgeIdler::BuildWindow() {
    CGui& gui = GetGui();
    // Without the window the screen still runs: the helpers that touch its elements test m_window
    // and do nothing.
    m_window = gui.GetType("nudge_window") ? gui.CreateWindow("nudge_window", nullptr) : nullptr;
    if (!m_window) {
        LogLine(LOG_ERROR, "nudge", 2) << "No window type \"nudge_window\": the placement screen has no buttons\n";
        return;
    }
    // It stays hidden until SelectLand or SelectSea has a province to show.
    m_window->Hide();
    for (size_t i = 0; i < kButtons.size(); ++i)
        if (CButton* button = m_window->GetButton(kButtons[i])) button->AddObserver(m_buttonObservers[i].get());
    m_kindGroup = std::make_unique<CRadioButtonGroup>(nullptr, &gui);
    for (const char* name : kKindBoxes)
        if (CCheckBox* box = m_window->GetCheckBox(name)) m_kindGroup->AddCheckBox(box, name);
    m_kindGroup->SelectByName(kKindBoxes[0]);
    // Added after the first choice, so that choice is not reported to OnKindChanged.
    m_kindGroup->AddObserver(&m_kindObserver);
}

// Undoes Enter for the screen's own objects and the map settings. Changes to the provinces
// (owners, city sizes, discovery) and to the country's controller stay as Enter made them.
void CNudgeIdler::Leave() {
    if (!m_entered) return;
    m_entered = false;
    // Must run while m_selected is still set, or the marker building would stay on the province.
    ReleaseSelection();
    m_selected = nullptr;
    if (m_window) {
        for (size_t i = 0; i < kButtons.size(); ++i)
            if (CButton* button = m_window->GetButton(kButtons[i])) button->RemoveObserver(m_buttonObservers[i].get());
        if (GetGui().Contains(m_window) && !m_window->IsRemoved()) m_window->Destroy();
        m_window = nullptr;
    }
    m_kindGroup.reset();
    m_console.reset();
    if (m_army) {
        // The army leaves its province before it leaves its country, so the province is not left
        // with a unit nobody owns.
        m_army->SetLocation(nullptr);
        if (CCountry* country = m_tag.IsValid() ? ::GetCountry(m_tag) : nullptr) country->TakeUnit(m_army);
        m_army = nullptr;
    }
    CMapRenderingOptions& options = GetSettings().GetMapRenderingOptions();
    options.SetRenderMask(m_savedRenderMask);
    options.SetMapMode(m_savedMapMode);
    m_mapFrame.SetGui(nullptr, {});
    // Cleared only if it is still this screen: a screen that took over in the meantime keeps its
    // place. The same holds for the game state below.
    if (CMap* map = GetMap(); map && map->GetIdler() == this) map->SetIdler(nullptr);
    CGameState* state = m_application.GetGameState();
    if (state && state->GetCurrentScreen() == this) state->SetCurrentScreen(nullptr);
}

// --- the frame ----------------------------------------------------------------------------------------------

void CNudgeIdler::Update() {
    m_application.UpdateSessions();
    // Queued map changes are applied before input and drawing, so a click is picked against the
    // map as it now stands.
    FlushMapUpdates();
    if (m_console && m_console->IsOpen()) m_console->KeepOnTop();
    CGraphicalMap* map = GetGraphicalMap();
    if (!map) return;
    // The front end's cursor still showing: the frame's input is not this
    // screen's yet.
    const bool inputOpen = !(m_mouse && m_mouse->GetCursor() == 1);
    m_mapFrame.RunInput(*map, inputOpen, false);
    m_mapFrame.Draw(*map, [this](bool drawn) {
        if (m_frameWatcher) m_frameWatcher(drawn);
    });
}

void CNudgeIdler::HandleLeftovers(CList<CInputEvent>& events, CMouse& mouse) {
    for (CInputEvent& event : events) {
        // What the GUI has already used, such as a click on the window's buttons, must not reach
        // the map as well.
        if (event.IsHandled()) continue;
        if (event.GetClass() == CInputEvent::CLASS_MOUSE && event.GetKind() == CInputEvent::KIND_PRESS &&
            event.GetButton() == CInputEvent::BUTTON_LEFT) {
            // The click happens on release, and only if the press reached the map too: a press on
            // a button that is dragged off and let go over the map does nothing.
            m_leftPressed = true;
        } else if (event.GetClass() == CInputEvent::CLASS_KEY && event.GetKeyEvent().IsCharacter() &&
                   event.GetKeyEvent().GetKey() == CConsole::kToggleCharacter) {
            if (m_console) m_console->Toggle();
        } else if (event.GetClass() == CInputEvent::CLASS_MOUSE && event.GetKind() == CInputEvent::KIND_RELEASE &&
                   event.GetButton() == CInputEvent::BUTTON_LEFT && m_leftPressed) {
            m_leftPressed = false;
            const SPoint at = mouse.GetPosition();
            bool outside = false;
            CGraphicalMap* map = GetGraphicalMap();
            // Two lookups for one point: the object under the cursor decides what is selected, and
            // the map pixel decides where things are put.
            CSelectable* picked = map ? map->PickObject(at.x, at.y, outside) : nullptr;
            const SPixel pixel = GetMap() ? GetMap()->PickPixel(static_cast<float>(at.x), static_cast<float>(at.y))
                                          : SPixel{};
            OnMapClick(picked, pixel);
        }
    }
}

// --- clicks on the map ------------------------------------------------------------------------------------------

void CNudgeIdler::OnMapClick(CSelectable* picked, const SPixel& pixel) {
    CMap* map = GetMap();
    CProvinceTemplate* selected = SelectedTemplate();
    // Pixel row 0 and column 0 count as outside, so nothing can be placed by a click there.
    const bool inside = pixel.x > 0 && pixel.y > 0;
    // A port lies in the water, outside its own province, so this case comes before the test for
    // the selected province. Any water pixel is taken and its province stored as the port's sea; a
    // click elsewhere deselects, even on another province that could be selected.
    if (m_kind == KIND_PORT && selected) {
        const CTerrain* terrain = inside && map ? map->GetTerrainAt(pixel.x, pixel.y) : nullptr;
        if (terrain && terrain->IsWater()) {
            ShowElement("nudge_warning", false);
            selected->SetPortSeaProvince(map->GetProvinceIdAt(pixel.x, pixel.y));
            selected->SetPortPosition({static_cast<float>(pixel.x), static_cast<float>(pixel.y)});
            MarkChanged(*selected);
            SetText("nudge_x", WholeText(pixel.x));
            SetText("nudge_z", WholeText(pixel.y));
            return;
        }
        Deselect();
        return;
    }
    // A click on the province already selected moves the object of the current kind to that pixel.
    if (selected && picked == m_selected) {
        if (!inside) return;
        const SFloatPoint at{static_cast<float>(pixel.x), static_cast<float>(pixel.y)};
        switch (m_kind) {
            case KIND_CITY: selected->SetCityPosition(at); break;
            case KIND_UNIT:
                // Units are kept in whole pixels, unlike the other positions, so the pixel goes in
                // unconverted.
                selected->SetUnitPosition(pixel);
                MoveArmyTo(*m_selected);
                break;
            case KIND_TRADE: selected->SetTradePosition(at); break;
            case KIND_MANUFACTORY:
                selected->SetManufactoryPosition(at);
                RebuildMarker();
                break;
            case KIND_TEXT:
                selected->SetTextPosition(at);
                UpdateName(*selected);
                break;
            default: break;
        }
        MarkChanged(*selected);
        SetText("nudge_x", WholeText(pixel.x));
        SetText("nudge_z", WholeText(pixel.y));
        return;
    }
    if (picked && picked->IsPlayerOwned()) {
        // Must come before the new selection: SelectLand replaces the temporary centre, and the
        // old province would keep a pointer to the destroyed one.
        ReleaseSelection();
        auto* province = dynamic_cast<CProvince*>(picked);
        if (province && province->GetTemplate()) {
            if (province->IsLand())
                SelectLand(*province);
            else
                SelectSea(*province);
            return;
        }
    }
    // Reached for a click on nothing, on an object that is not the player's, or on one that is no
    // province with a template.
    Deselect();
}

// Puts an example of the placeable objects on the province (army, marker building, trade centre)
// and fills the window for it. The caller has tested the template and released the former
// selection.
void CNudgeIdler::SelectLand(CProvince& province) {
    CProvinceTemplate& place = *province.GetTemplate();
    MoveArmyTo(province);
    if (m_marker) province.AddBuilding(m_marker, false);
    m_temporaryCentre = std::make_unique<CCenterOfTrade>(&province);
    // The province gets a bare pointer, while the screen keeps ownership; ReleaseSelection must
    // clear it before the centre is destroyed.
    province.SetCenterOfTrade(m_temporaryCentre.get());
    // A kind chosen earlier is kept, so the same object can be placed in one province after
    // another without choosing its box again.
    if (m_kind == KIND_NONE) m_kind = KIND_CITY;
    EnableLandKinds(true);
    if (m_window) m_window->Show();
    ShowElement("nudge_warning", false);
    ShowRotation(false);
    // Set before TestPortWarning and OnKindChanged below, which both read it.
    m_selected = &province;
    CCheckBox* port = m_window ? m_window->GetCheckBox(kKindBoxes[2]) : nullptr;
    if (province.HasPort()) {
        if (port) port->Enable();
        SetText("nudge_rotation", WholeText(WholeDegrees(place.GetPortRotation())));
        TestPortWarning(place);
    } else if (port) {
        port->Disable();
    }
    // Enabled boxes show unchecked: the kind's box is checked again.
    ChooseKindBox(kKindBoxes[static_cast<size_t>(m_kind - 1)]);
    SetText("nudge_name", province.GetName());
    ShowPosition(place.GetCityPosition().x, place.GetCityPosition().y);
    // Replaces the city's position shown just above with that of the chosen kind, and shows the
    // buttons that fit it.
    OnKindChanged();
    MarkChanged(place);
}

void CNudgeIdler::SelectSea(CProvince& province) {
    CProvinceTemplate& place = *province.GetTemplate();
    // The writer keeps nothing but the name's placing at sea: a kind chosen
    // for land would edit what is never saved.
    m_kind = KIND_TEXT;
    ChooseKindBox(kKindBoxes[5]);
    if (m_window) m_window->Show();
    ShowElement("nudge_warning", false);
    m_selected = &province;
    EnableLandKinds(false);
    SetText("nudge_name", province.GetName());
    ShowPosition(place.GetTextPosition().x, place.GetTextPosition().y);
    SetText("nudge_rotation", WholeText(WholeDegrees(place.GetTextRotation())));
    OnKindChanged();
    MarkChanged(place);
}

void CNudgeIdler::ReleaseSelection() {
    if (m_selected && m_marker) m_selected->RemoveBuilding(m_marker, false);
    // The temporary centre stays with a province deselected until the next
    // selection (or the screen's end) takes it away.
    if (!m_temporaryCentre) return;
    // The province may have been given another centre since; then its pointer is left alone and
    // the temporary one is merely destroyed.
    if (CProvince* holder = m_temporaryCentre->GetLocation(); holder && holder->GetCenterOfTrade() == m_temporaryCentre.get())
        holder->SetCenterOfTrade(GetNullCenter());
    m_temporaryCentre.reset();
}

// Keeps m_kind, so the next land province selected starts with the same object.
void CNudgeIdler::Deselect() {
    if (m_selected && m_marker) m_selected->RemoveBuilding(m_marker, false);
    ShowElement("nudge_warning", false);
    ShowRotation(false);
    m_selected = nullptr;
    if (m_window) m_window->Hide();
}

// --- the kind ----------------------------------------------------------------------------------------------------

void CNudgeIdler::OnKindChanged() {
    CProvinceTemplate* place = SelectedTemplate();
    if (!place) return;
    for (const char* name : {"nudge_up", "nudge_zero", "nudge_down"}) ShowElement(name, false);
    // Here m_kind is still the kind being left, so its rotation controls go away; the branches
    // below show them again if the new kind turns as well.
    if (m_kind == KIND_PORT || m_kind == KIND_TEXT) ShowRotation(false);
    const CCheckBox* box = m_kindGroup ? m_kindGroup->GetSelectedBox() : nullptr;
    std::string chosen;
    if (box)
        for (const auto& [name, member] : m_kindGroup->GetMembers())
            if (member == box) chosen = name;
    // A sea province has its name alone.
    if (!m_selected->IsLand()) chosen = kKindBoxes[5];
    // The default for the last branch, which is also taken when no box is selected: the city.
    SFloatPoint shown = place->GetCityPosition();
    const auto showHeights = [this] {
        for (const char* name : {"nudge_up", "nudge_zero", "nudge_down"}) ShowElement(name, true);
    };
    if (chosen == kKindBoxes[1]) {
        m_kind = KIND_UNIT;
        shown = {static_cast<float>(place->GetUnitPosition().x), static_cast<float>(place->GetUnitPosition().y)};
    } else if (chosen == kKindBoxes[2]) {
        ShowRotation(true);
        m_kind = KIND_PORT;
        shown = place->GetPortPosition();
        SetText("nudge_rotation", WholeText(WholeDegrees(place->GetPortRotation())));
    } else if (chosen == kKindBoxes[3]) {
        showHeights();
        m_kind = KIND_TRADE;
        shown = place->GetTradePosition();
    } else if (chosen == kKindBoxes[4]) {
        showHeights();
        m_kind = KIND_MANUFACTORY;
        shown = place->GetManufactoryPosition();
    } else if (chosen == kKindBoxes[5]) {
        ShowRotation(true);
        showHeights();
        SetText("nudge_rotation", WholeText(WholeDegrees(place->GetTextRotation())));
        m_kind = KIND_TEXT;
        shown = place->GetTextPosition();
    } else {
        showHeights();
        m_kind = KIND_CITY;
    }
    // Tested for whatever kind is chosen, so the warning tells of the province's port even while
    // another object is being moved.
    TestPortWarning(*place);
    ShowPosition(shown.x, shown.y);
}

// --- the step buttons -----------------------------------------------------------------------------------------

void CNudgeIdler::OnUp() { Height(1); }
// Zero puts a height back to 0 but the name's scale back to 1.
void CNudgeIdler::OnZero() { Height(0); }
void CNudgeIdler::OnDown() { Height(-1); }

// Takes the direction as 1, 0 or -1. Units and ports have no height, so for them it returns
// without marking the province changed.
void CNudgeIdler::Height(int32_t which) {
    CProvinceTemplate* place = SelectedTemplate();
    if (!place) return;
    const auto apply = [which](float value) {
        if (which == 0) return 0.0f;
        return which > 0 ? value + kHeightStep : value - kHeightStep;
    };
    switch (m_kind) {
        case KIND_CITY: place->SetCityNudge(apply(place->GetCityNudge())); break;
        case KIND_TRADE: place->SetTradeNudge(apply(place->GetTradeNudge())); break;
        case KIND_MANUFACTORY:
            place->SetManufactoryNudge(apply(place->GetManufactoryNudge()));
            RebuildMarker();
            break;
        case KIND_TEXT: {
            float scale = place->GetTextScale();
            if (which == 0)
                scale = 1.0f;
            else if (which > 0 && scale < kLargestScale)
                scale += kScaleStep;
            else if (which < 0 && scale > kSmallestScale)
                scale -= kScaleStep;
            place->SetTextScale(scale);
            UpdateName(*place);
            // The name is redrawn by UpdateName alone; it needs no new placing of the map objects.
            return;
        }
        default: return;
    }
    MarkChanged(*place);
}

void CNudgeIdler::OnXPlus() { Step(kPositionStep, 0.0f, 1, 0); }
void CNudgeIdler::OnXMinus() { Step(-kPositionStep, 0.0f, -1, 0); }
void CNudgeIdler::OnZPlus() { Step(0.0f, kPositionStep, 0, 1); }
void CNudgeIdler::OnZMinus() { Step(0.0f, -kPositionStep, 0, -1); }

// Takes each move twice, as a fraction for most kinds and as a whole pixel for units, whose
// position could not hold a tenth.
void CNudgeIdler::Step(float dx, float dz, int32_t unitDx, int32_t unitDz) {
    CProvinceTemplate* place = SelectedTemplate();
    if (!place) return;
    const auto moved = [dx, dz](SFloatPoint p) {
        if (dx != 0.0f) p.x += dx;
        if (dz != 0.0f) p.y += dz;
        return p;
    };
    SFloatPoint now;
    switch (m_kind) {
        case KIND_CITY:
            place->SetCityPosition(moved(place->GetCityPosition()));
            now = place->GetCityPosition();
            break;
        case KIND_UNIT: {
            const SPixel unit{place->GetUnitPosition().x + unitDx, place->GetUnitPosition().y + unitDz};
            place->SetUnitPosition(unit);
            MoveArmyTo(*m_selected);
            now = {static_cast<float>(unit.x), static_cast<float>(unit.y)};
            break;
        }
        case KIND_PORT:
            place->SetPortPosition(moved(place->GetPortPosition()));
            // A step may carry the port onto land, which a click refuses; the warning shows it.
            // The port's sea province is left as it was.
            TestPortWarning(*place);
            now = place->GetPortPosition();
            break;
        case KIND_TRADE:
            place->SetTradePosition(moved(place->GetTradePosition()));
            now = place->GetTradePosition();
            break;
        case KIND_MANUFACTORY:
            place->SetManufactoryPosition(moved(place->GetManufactoryPosition()));
            RebuildMarker();
            now = place->GetManufactoryPosition();
            break;
        case KIND_TEXT:
            place->SetTextPosition(moved(place->GetTextPosition()));
            UpdateName(*place);
            now = place->GetTextPosition();
            break;
        default: return;
    }
    if (m_kind != KIND_TEXT) MarkChanged(*place);
    // One axis moves at a time, so only its label is rewritten. The unit step is never 0 on the
    // axis that moves, which makes it the test for all kinds.
    if (unitDx != 0)
        SetText("nudge_x", FloatToString(now.x));
    else
        SetText("nudge_z", FloatToString(now.y));
}

// --- rotations ---------------------------------------------------------------------------------------------------

void CNudgeIdler::OnRotatePlus() { Rotate(5.0f); }
void CNudgeIdler::OnRotatePlusPlus() { Rotate(45.0f); }
void CNudgeIdler::OnRotateMinus() { Rotate(-5.0f); }
void CNudgeIdler::OnRotateMinusMinus() { Rotate(-45.0f); }

void CNudgeIdler::Rotate(float step) {
    CProvinceTemplate* place = SelectedTemplate();
    // Ports and names are the kinds that turn; for the rest the press is ignored.
    if (!place || (m_kind != KIND_PORT && m_kind != KIND_TEXT)) return;
    int32_t degrees = 0;
    if (m_kind == KIND_PORT) {
        place->SetPortRotation(StepRotation(place->GetPortRotation(), step, degrees));
        MarkChanged(*place);
    } else {
        place->SetTextRotation(StepRotation(place->GetTextRotation(), step, degrees));
        UpdateName(*place);
    }
    SetText("nudge_rotation", WholeText(degrees));
}

// --- saving ------------------------------------------------------------------------------------------------------

void CNudgeIdler::OnSave() {
    CMap* map = GetMap();
    if (!map) return;
    // Until this call the edits live in the province templates alone; leaving the screen does not
    // write them.
    if (map->WritePositions()) {
        if (m_console) m_console->AddLine(kSavedLine);
    } else if (m_console) {
        m_console->AddLine(kNotSavedLine + map->GetPositionsPath());
    }
}

// --- helpers -------------------------------------------------------------------------------------------------------

CProvinceTemplate* CNudgeIdler::SelectedTemplate() const { return m_selected ? m_selected->GetTemplate() : nullptr; }

void CNudgeIdler::MarkChanged(CProvinceTemplate& province) {
    // The flag says which province changed and the request makes the map act on it, so the two
    // belong together.
    province.SetMapRefresh(true);
    if (CGraphicalMap* map = GetGraphicalMap()) map->RequestObjectPlacement();
}

void CNudgeIdler::UpdateName(const CProvinceTemplate& province) {
    if (CGraphicalMap* map = GetGraphicalMap()) map->UpdateProvinceName(province);
}

// Taking the marker off and putting it on again has its model placed at the new position or
// height. Both steps are needed, since the building is already there.
void CNudgeIdler::RebuildMarker() {
    if (!m_selected || !m_marker) return;
    m_selected->RemoveBuilding(m_marker, false);
    m_selected->AddBuilding(m_marker, false);
}

void CNudgeIdler::MoveArmyTo(CProvince& province) {
    if (!m_army) return;
    // Leaving first: the model is placed anew at the province's unit point.
    m_army->SetLocation(nullptr);
    m_army->SetLocation(&province);
}

// Shows the warning when the province has a port whose point is on the map but not on water. The
// second terrain lookup keeps a point outside the map from raising it, as IsWaterAt is false there
// too.
void CNudgeIdler::TestPortWarning(const CProvinceTemplate& province) {
    const SFloatPoint& port = province.GetPortPosition();
    ShowElement("nudge_warning", m_selected && m_selected->HasPort() && !IsWaterAt(port.x, port.y) &&
                                     GetMap() && GetMap()->GetTerrainAt(static_cast<int32_t>(port.x),
                                                                        static_cast<int32_t>(port.y)));
}

void CNudgeIdler::SetText(const std::string& element, const std::string& text) {
    // An element that is missing, or is no text label, is passed over.
    if (auto* label = m_window ? dynamic_cast<CTextLabel*>(m_window->GetChild(element)) : nullptr)
        label->SetText(text);
}

std::string CNudgeIdler::GetElementText(const std::string& name) const {
    const auto* label = m_window ? dynamic_cast<const CTextLabel*>(m_window->GetChild(name)) : nullptr;
    return label ? label->GetText() : std::string();
}

bool CNudgeIdler::IsElementShown(const std::string& name) const {
    const CGuiObject* element = m_window ? m_window->GetChild(name) : nullptr;
    // Check boxes are looked up by a call of their own when the name is not found among the
    // children.
    if (!element && m_window) element = m_window->GetCheckBox(name);
    return element && element->IsVisible();
}

void CNudgeIdler::ShowElement(const std::string& element, bool shown) {
    CGuiObject* object = m_window ? m_window->GetChild(element) : nullptr;
    if (!object) return;
    if (shown)
        object->Show();
    else
        object->Hide();
}

void CNudgeIdler::ShowRotation(bool shown) {
    ShowElement("nudge_rotation_title", shown);
    ShowElement("nudge_rotation", shown);
    for (const char* name : kRotationButtons) ShowElement(name, shown);
}

void CNudgeIdler::ShowPosition(float x, float z) {
    SetText("nudge_x", FloatToString(x));
    SetText("nudge_z", FloatToString(z));
}

void CNudgeIdler::EnableLandKinds(bool enabled) {
    // Stops before the sixth box, the name's, which a sea province needs as well.
    for (size_t i = 0; i < 5; ++i) {
        CCheckBox* box = m_window ? m_window->GetCheckBox(kKindBoxes[i]) : nullptr;
        if (!box) continue;
        if (enabled)
            box->Enable();
        else
            box->Disable();
    }
}

void CNudgeIdler::ChooseKindBox(const char* box) {
    if (m_kindGroup) m_kindGroup->SelectByName(box);
}
