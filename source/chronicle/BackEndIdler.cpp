/*
 * Runs the end-of-game screen that shows the player's country and tells its rulers' reigns in a
 * scrolling list. The constructor registers the screen with the map and the game state; Enter then
 * starts the music, makes the render view and builds the window, whose list is filled from the
 * gathered and consolidated reign records. Update is the frame: it passes input to the GUI and
 * then renders. OnExit resets the game and hands the application to the front end, and the
 * destructor undoes the registrations. The window pointer, the scene and the exit glue are shared
 * by these steps, so the window has to go before the other two.
 */
#include "chronicle/BackEndIdler.h"

#include <utility>
#include <vector>

#include "chronicle/BackEndData.h"
#include "chronicle/ChronicleGather.h"
#include "chronicle/ChronicleText.h"
#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/MessageHandler.h"
#include "country/Monarch.h"
#include "data/Random.h"
#include "game/GameGraphicsFactory.h"
#include "game/GameState.h"
#include "game/KT7Application.h"
#include "game/KT7Gui.h"
#include "graphics/BitmapFont.h"
#include "graphics/Camera.h"
#include "graphics/Graphics.h"
#include "graphics/RenderView.h"
#include "graphics/Scene.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "gui/ScrollingListbox.h"
#include "gui/StandardListboxItem.h"
#include "gui/TextBoxBuffer.h"
#include "map/Map.h"
#include "rules/GraphicalCultureType.h"
#include "system/Input.h"
#include "system/Log.h"
#include "system/System.h"
#include "system/WindowSystem.h"

namespace {

// The render view over the whole screen: the camera before the origin,
// looking at it.
constexpr float kFieldOfView = 0.785f;
constexpr float kNearPlane = 8.0f;
constexpr float kFarPlane = 250.0f;

// Puts two 16-bit numbers into one word, the first in the low half: (1024, 768) gives 0x03000400.
// The masks keep a negative or oversized low value from spilling into the high half.
uint32_t PackPair(int32_t low, int32_t high) {
    return (static_cast<uint32_t>(low) & 0xFFFFu) | ((static_cast<uint32_t>(high) & 0xFFFFu) << 16);
}

// Newline, tab and blank off both ends.
std::string TrimRowText(const std::string& text) {
    const char* const blanks = "\n\t ";
    const size_t first = text.find_first_not_of(blanks);
    // Without this return a line of blanks would pass npos to substr as its start, which throws.
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Gives null when there is no game state, no country database or no valid player tag. FillCountry
// and FillKings then leave their part of the window as it was built.
CCountry* FindPlayerCountry() {
    const CGameState* state = GetGameState();
    if (!state || !HasCountryDatabase()) return nullptr;
    const CCountryTag& tag = state->GetPlayerTag();
    if (!tag.IsValid()) return nullptr;
    return GetCountryDatabase()->GetCountryByIndex(tag.GetIndex());
}

}  // namespace

CBackEndIdler::CBackEndIdler(CGraphics* graphics, CKT7Gui& gui, CKT7Application& application)
    : CKT7Idler(application.GetSession()),
      m_kt7Gui(gui),
      m_graphics(graphics),
      m_application(application),
      m_scene(std::make_unique<CScene>()),
      m_exitGlue(std::make_unique<CButtonObserverGlue<CBackEndIdler>>(this, &CBackEndIdler::OnExit)) {
    SetGui(&gui);
    // The data checksum stays as it is: a finished game must not keep this
    // machine from every later network game.
    if (CMap* map = GetMap()) map->SetIdler(this);
    // The map and the game state now hold plain pointers to this screen, which the destructor has
    // to take back.
    if (CGameState* state = application.GetGameState()) state->SetCurrentScreen(this);
    GetMessageHandler()->Disable();
    if (CSystem* system = GetSystem()) {
        // The old clock is released before a new one is asked for. The clock may stay null, in
        // which case Enter skips its timing line.
        m_clock.reset();
        m_clock = system->CreateClock();
        if (m_clock) m_clock->Start();
    }
}

// The window goes first, while the exit glue observing its button and the scene it was created in
// still exist. The glue is a member and so outlives this body.
CBackEndIdler::~CBackEndIdler() {
    DestroyWindow();
    m_events.Clear();
    // The screen lets go of the map and the game before it goes.
    if (CMap* map = GetMap(); map && map->GetIdler() == this) map->SetIdler(nullptr);
    // Cleared only while it still points here, as for the map above: a following screen may
    // already have registered itself, and its entry must stay.
    if (CGameState* state = m_application.GetGameState(); state && state->GetCurrentScreen() == this)
        state->SetCurrentScreen(nullptr);
    // The view was made by m_graphics and is given back to it; it is not deleted directly.
    if (m_graphics && m_renderView) m_graphics->DeleteView(m_renderView);
    m_renderView = nullptr;
    m_scene.reset();
    m_clock.reset();
}

// Keeps plain pointers and takes no ownership. Until both devices are set, Update does not pass
// input to the GUI.
void CBackEndIdler::Attach(CMouse* mouse, CKeyboard* keyboard) {
    m_mouse = mouse;
    m_keyboard = keyboard;
}

// --- the elements ----------------------------------------------------------------------------

void CBackEndIdler::ReportMissing(const std::string& windowType, const std::string& name) {
    // The set remembers "type/name" pairs, and insert reports false for one already there. A
    // missing element is thus logged once, even when the list asks for it again for every ruler.
    if (!m_reported.insert(windowType + "/" + name).second) return;
    LogLine(LOG_ERROR, "backendidler", 1) << "The chronicle's window type \"" << windowType << "\" has no \"" << name
                                          << "\"; the screen goes on without it\n";
}

// Returns the element unchanged, null included, so that a caller can fetch, report and test it
// within one if condition.
template <class T>
T* CBackEndIdler::Need(T* element, const std::string& windowType, const std::string& name) {
    if (!element) ReportMissing(windowType, name);
    return element;
}

// --- entering --------------------------------------------------------------------------------

void CBackEndIdler::Enter() {
    const double started = m_clock ? m_clock->GetTime() : 0.0;
    GetMusic()->PlayFile(kMusic);
    GetMusic()->Play();
    // The view is made once; entering again keeps the existing one.
    if (m_graphics && !m_renderView) {
        int32_t width = 0, height = 0;
        m_graphics->GetScreenSize(width, height);
        // The height is tested to avoid a division by zero; the aspect then falls back to 1.
        const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
        m_renderView = m_graphics->CreateView(PackPair(0, 0), PackPair(width, height), {0.0f, 0.0f, -3.0f},
                                              {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, false, kFieldOfView, aspect,
                                              kNearPlane, kFarPlane, true);
        if (m_renderView) m_renderView->GetCamera().Show();
    }
    BuildWindow();
    // How long a long history takes to tell (the screen's own clock).
    if (m_clock)
        LogLine(LOG_TIMING, "backendidler", 2) << "Chronicle entered in "
                                               << static_cast<int64_t>((m_clock->GetTime() - started) * 1000.0) << " ms";
}

// Safe to call with no window, and called both before a rebuild and from the destructor. Contains
// is asked before the pointer is used, because the GUI may have closed the window on its own, as
// OnExit has it do; then only the pointer is cleared.
void CBackEndIdler::DestroyWindow() {
    if (!m_window) return;
    CGui& gui = GetGui();
    if (gui.Contains(m_window)) {
        // The observer is taken off before the button goes, since the glue belongs to this screen
        // and not to the window.
        if (CButton* exit = m_window->GetButton("Exit")) exit->RemoveObserver(m_exitGlue.get());
        if (CListboxWidget* kings = m_window->GetListbox("kings")) kings->DeleteAll();
        m_window->Destroy();
    }
    m_window = nullptr;
}

void CBackEndIdler::BuildWindow() {
    DestroyWindow();
    // Without the window type m_window stays null, and the screen goes on running with nothing
    // built.
    if (!m_kt7Gui.GetType(kWindowType)) {
        ReportMissing(kWindowType, "the window");
        return;
    }
    m_window = m_kt7Gui.CreateWindow(kWindowType, m_scene.get());
    if (!m_window) return;
    m_window->Show();
    if (CButton* exit = Need(m_window->GetButton("Exit"), kWindowType, "Exit")) exit->AddObserver(m_exitGlue.get());
    FillCountry(*m_window);
    FillKings(*m_window);
}

void CBackEndIdler::FillCountry(CFixedWindow& window) {
    CCountry* country = FindPlayerCountry();
    if (!country) return;
    if (CIcon* backdrop = Need(window.GetIcon("Background"), kWindowType, "Background")) {
        const CGraphicalCultureType* culture = country->GetGraphicalCulture();
        // Without a graphical culture the sprite name is the bare prefix. A name the graphics does
        // not know is reported, and the icon keeps the sprite it already has.
        const std::string sprite = kBackdropPrefix + (culture ? culture->GetDisplayName() : std::string());
        if (m_graphics && m_graphics->Find2dObjectType(sprite))
            backdrop->SetSpriteType(sprite);
        else
            ReportMissing(kWindowType, sprite);
        backdrop->Show();
        // The backdrop is sent behind everything, and the shields below are brought to the front
        // so that it cannot cover them.
        backdrop->SendIconToBack();
    }
    for (const char* name : {"player_shield", "player_shield_right"})
        if (CIcon* shield = Need(window.GetIcon(name), kWindowType, name)) {
            shield->SetValue(country->GetTag().GetIndex());
            shield->BringIconToFront();
        }
    const std::pair<const char*, std::string> values[] = {{"country_value", country->GetName()},
                                                          {"reputation_value", country->GetBadboyText()},
                                                          {"prestige_value", country->GetPrestigeText()}};
    for (const auto& [name, text] : values)
        if (CInstantTextBox* box = Need(window.GetInstantTextBox(name), kWindowType, name)) box->SetText(text);
}

// Gives each listed ruler a head row, a second row and then the rows of the reign's text. The
// order of the AddRow calls is the order on screen.
void CBackEndIdler::FillKings(CFixedWindow& window) {
    CCountry* country = FindPlayerCountry();
    if (!country) return;
    ChronicleMap chronicle = GatherChronicle();
    // Has to come before the reigns are told: it nets the slider moves and removes provinces both
    // gained and lost, and BuildReignText does neither.
    for (auto& [key, reign] : chronicle) reign.Consolidate();
    CListboxWidget* kings = Need(window.GetListbox("kings"), kWindowType, "kings");
    if (kings && m_kt7Gui.GetType(kKingRowType) && m_kt7Gui.GetType(kKingSecondRowType)) {
        // The form of each idle reign's sentence: one draw each of the
        // chronicle's own.
        CRandomGenerator idleForms = MakeChronicleGenerator(1);
        const std::vector<CMonarch*> monarchs = country->GetAllMonarchs();
        for (size_t i = 0; i < monarchs.size(); ++i) {
            const CMonarch* monarch = monarchs[i];
            if (!monarch) continue;
            const CKT7Date start = country->FindMonarchStartDate(monarch);
            // Skipped before any row is made or a draw is taken from idleForms, so an unlisted
            // ruler has no effect on the wording of the listed ones.
            if (start.GetYear() < kFirstListedYear) continue;
            // The rows are made with new and passed to the list as plain pointers; DestroyWindow
            // clears them out through DeleteAll.
            auto* head = new CStandardlistboxItem(&m_kt7Gui, nullptr, kKingRowType);
            auto* second = new CStandardlistboxItem(&m_kt7Gui, nullptr, kKingSecondRowType);
            const std::string& name = monarch->GetName();
            const std::string shown =
                monarch->IsRegent() ? (name.size() < 2 ? std::string() : name.substr(1, name.size() - 2)) : name;
            CFixedWindow* row = head->GetWindow();
            if (row) {
                if (CInstantTextBox* box = Need(row->GetInstantTextBox("name"), kKingRowType, "name"))
                    box->SetText(shown);
                if (CInstantTextBox* box = Need(row->GetInstantTextBox("Date"), kKingRowType, "Date"))
                    box->SetText(ChronicleDate(start));
            }
            // The full name is passed, not the shortened one above, because BuildReignText strips
            // a regent's name itself: "(Anna)" cut twice would read "nn". The map's [] adds an
            // empty record for a ruler without deeds, who then gets the idle sentence or the
            // regent's text.
            const std::string text = chronicle[monarch->GetId().GetNumber()].BuildReignText(
                name, country->GetRulerTitle(start), monarch->IsFemale(), monarch->IsRegent(), idleForms);
            // The next ruler's start, listed or not; the last keeps the
            // file's text.
            if (row && i + 1 < monarchs.size() && monarchs[i + 1])
                if (CInstantTextBox* box = Need(row->GetInstantTextBox("EndDate"), kKingRowType, "EndDate"))
                    box->SetText(ChronicleDate(country->FindMonarchStartDate(monarchs[i + 1])));
            kings->AddRow(head, true);
            kings->AddRow(second, true);
            AddTextRows(window, text);
        }
    } else if (kings) {
        // Names the row type that is missing; if both are, the first one is reported.
        ReportMissing(m_kt7Gui.GetType(kKingRowType) ? kKingSecondRowType : kKingRowType, "the window");
    }
    if (kings) kings->Show();
}

void CBackEndIdler::AddTextRows(CFixedWindow& window, const std::string& text) {
    CListboxWidget* kings = window.GetListbox("kings");
    if (!kings || !m_kt7Gui.GetType(kKingTextRowType)) {
        ReportMissing(kKingTextRowType, "the window");
        return;
    }
    // A row made only to measure: its box's font and width wrap the text.
    int32_t width = 0;
    // Stays null when there is no graphics or when the font found is not a CFont; the text is then
    // wrapped with a null font.
    const CFont* font = nullptr;
    {
        // The block ends the measuring row's life before the real rows are made. What is kept from
        // it is a copied width and a font owned elsewhere.
        CStandardlistboxItem measure(&m_kt7Gui, nullptr, kKingTextRowType);
        CFixedWindow* row = measure.GetWindow();
        CInstantTextBox* box = row ? Need(row->GetInstantTextBox("text"), kKingTextRowType, "text") : nullptr;
        // Without the text box there is nothing to write into, so no rows are added for this
        // reign.
        if (!box) return;
        box->SetText("");
        width = box->GetMaxWidth();
        if (m_graphics) font = dynamic_cast<const CFont*>(m_graphics->GetFont(box->GetFontName()));
    }
    for (const std::string& line : SplitChronicleRows(text, font, width)) {
        auto* row = new CStandardlistboxItem(&m_kt7Gui, nullptr, kKingTextRowType);
        if (CFixedWindow* rowWindow = row->GetWindow())
            if (CInstantTextBox* box = rowWindow->GetInstantTextBox("text")) box->SetText(line);
        kings->AddRow(row, true);
    }
}

// Borrows a text box that is never shown to do the wrapping, then reads its text back and cuts it
// at the line breaks.
std::vector<std::string> SplitChronicleRows(const std::string& text, const CFont* font, int32_t boxWidth) {
    CTextBox wrapper(nullptr, font);
    // Free length and no height limit: a long paragraph is never cut.
    wrapper.SetFreeLength(true);
    wrapper.SetHeightUnlimited(true);
    // The margin comes off the box's width, so lines are wrapped a little narrower than the box
    // that will show them.
    wrapper.SetMaxSize(boxWidth - CBackEndIdler::kTextMargin, CBackEndIdler::kTextHeight);
    wrapper.SetText(text);
    std::vector<std::string> rows;
    for (const std::string& piece : SplitString(wrapper.GetText(), '\n')) {
        std::string line = TrimRowText(piece);
        // A line left with a single character is dropped along with the blank ones. The blank
        // lines that end each reign's paragraph thus add no rows.
        if (IsBlank(line) || line.size() == 1) continue;
        rows.push_back(std::move(line));
    }
    return rows;
}

// --- the frame -------------------------------------------------------------------------------

void CBackEndIdler::Update() {
    m_application.UpdateSessions();
    // The frame's clicks and keys, and an empty key event, go to the GUI.
    CInputEvent tick;
    tick.InitKey(CKeyEvent());
    // The empty key event goes in last, so the GUI has an event to handle even in a frame without
    // input.
    m_events.PushBack(tick);
    if (m_mouse) m_mouse->Update();
    if (m_mouse && m_keyboard) GetGui().Update(*m_mouse, *m_keyboard, m_events);
    // Cleared even when a device was missing and the GUI was not updated, so events do not pile up
    // from frame to frame.
    m_events.Clear();
    // The keyboard moves on after the GUI has read it; updating it earlier would change the state
    // the GUI sees for this frame.
    if (m_keyboard) {
        m_keyboard->Update();
        m_keyboard->Update();
    }
    Render();
}

// Returns true only when the frame was drawn and the device is still ready after it was presented.
bool CBackEndIdler::Render() {
    bool drawn = false;
    if (m_graphics && m_graphics->CheckLostDevice()) {
        m_graphics->BeginScene(false);
        m_graphics->Clear();
        m_graphics->RenderScreen(false);
        m_graphics->RenderTopLayer(false);
        m_graphics->EndScene();
        drawn = true;
    }
    // The program's look at the frame (a script's player) before it shows.
    if (const auto& watcher = m_application.GetFrontEndHooks().frameWatcher) watcher(drawn);
    if (!drawn) return false;
    m_graphics->Present();
    return m_graphics->IsDeviceReady();
}

// --- the exit --------------------------------------------------------------------------------

void CBackEndIdler::OnExit() {
    // The busy cursor covers the reset of the game and is put back before the windows close.
    // m_window is left alone here; DestroyWindow later finds through Contains whether it still
    // exists.
    CMouse* mouse = m_application.GetMouse();
    if (mouse) mouse->SetCursor(kBusyCursor);
    m_application.NewGame(true);
    if (mouse) mouse->SetCursor(kNormalCursor);
    m_kt7Gui.CloseWindows();
    CGameGraphicsFactory* factory = GetGameGraphicsFactory();
    std::unique_ptr<CIdler> frontEnd = factory ? factory->CreateFrontEndScreen(m_application) : nullptr;
    if (frontEnd) {
        // The application takes ownership of the new screen. This is the last step because it may
        // end the present screen, so no member should be used after it.
        m_application.SetIdler(frontEnd.release());
    } else if (CWindowSystem* windows = GetWindowSystem()) {
        // Without a front end to return to the program ends.
        windows->PostQuitMessage(0);
    }
}

// Gives null without a GUI, which the screen holds by reference. Missing graphics is accepted, as
// the screen tests m_graphics before use. The caller owns the result and has to call Attach before
// the screen can react to input.
std::unique_ptr<CIdler> MakeChronicleScreen(CKT7Application& application) {
    CKT7Gui* gui = application.GetGui();
    if (!gui) return nullptr;
    return std::make_unique<CBackEndIdler>(GetGraphics(), *gui, application);
}
