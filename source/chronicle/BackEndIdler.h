#pragma once
// The chronicle screen a finished game ends on: the player's country (its
// shield twice, its name, reputation and prestige) over a backdrop of its
// graphical culture, the dirge, and the list of its rulers from 1300 on,
// each with the dates of its reign and the paragraph that retells it. Its
// one control, "Exit", makes the game new and hands over to the front end.
//
// Made by the in-game screen at the end of its last frame, it becomes the
// map's and the game state's screen at once and turns the message popups
// off; the chronicle's data lives only while Enter builds the list. It has
// no tooltips. A window, widget or backdrop the interface files lack is
// logged once (an Error naming the window type and the widget) and that
// step is passed over.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/List.h"
#include "gui/Idler.h"
#include "gui/InputEvent.h"
#include "gui/Observers.h"
#include "ingame/KT7Idler.h"

class CClock;
class CFont;
class CFixedWindow;
class CGraphics;
class CKT7Application;
class CKT7Gui;
class CKeyboard;
class CMouse;
class CRenderView;
class CScene;

class CBackEndIdler : public CIdler, public CKT7Idler {
public:
    static constexpr const char* kWindowType = "back_end";
    static constexpr const char* kKingRowType = "king_entry";
    static constexpr const char* kKingSecondRowType = "king_entry2";
    static constexpr const char* kKingTextRowType = "king_entry_text";
    static constexpr const char* kMusic = "music\\diesiraeintro.mp3";
    static constexpr const char* kBackdropPrefix = "BG_";
    // Rulers whose reign starts before this year are not listed.
    static constexpr int32_t kFirstListedYear = 1300;
    // The paragraph wraps this much narrower than its row's text box.
    static constexpr int32_t kTextMargin = 40;
    static constexpr int32_t kTextHeight = 2000;
    // The mouse's cursors while the game is made new, and after.
    static constexpr int32_t kBusyCursor = 1;
    static constexpr int32_t kNormalCursor = 0;

    // graphics may be null (nothing is drawn); the GUI makes the windows.
    CBackEndIdler(CGraphics* graphics, CKT7Gui& gui, CKT7Application& application);
    ~CBackEndIdler() override;
    CBackEndIdler(const CBackEndIdler&) = delete;
    CBackEndIdler& operator=(const CBackEndIdler&) = delete;

    // --- the idler --------------------------------------------------------
    // One frame: the sessions, the input through the GUI, the drawing.
    void Update() override;
    void Attach(CMouse* mouse, CKeyboard* keyboard) override;
    // Builds the screen anew: the music every time, the render view the
    // first time only.
    void Enter() override;
    void Leave() override {}
    // The input between two frames waits for the next frame's GUI pass.
    void HandleInput(CInputEvent& event) override { m_events.PushBack(event); }

    // "Exit": the busy cursor, the game made new (players and controllers
    // too), the normal cursor, every window closed, then the front end
    // made current (none: the program ends).
    void OnExit();

    // --- what the screen holds --------------------------------------------
    CFixedWindow* GetWindow() const { return m_window; }
    CRenderView* GetRenderView() const { return m_renderView; }
    CClock* GetScreenClock() const { return m_clock.get(); }
    CScene& GetScene() const { return *m_scene; }
    // Where the input and the drawing of each frame go (a test's devices).
    CMouse* GetMouse() const { return m_mouse; }

private:
    void BuildWindow();
    void FillCountry(CFixedWindow& window);
    void FillKings(CFixedWindow& window);
    void AddTextRows(CFixedWindow& window, const std::string& text);
    void DestroyWindow();
    // The window's element, or null and one Error line (once per screen)
    // naming the window type and the element.
    template <class T>
    T* Need(T* element, const std::string& windowType, const std::string& name);
    void ReportMissing(const std::string& windowType, const std::string& name);
    // One frame's drawing; whether it was presented.
    bool Render();

    CKT7Gui& m_kt7Gui;
    CGraphics* m_graphics;
    CKT7Application& m_application;
    std::unique_ptr<CClock> m_clock;
    CFixedWindow* m_window = nullptr;
    CMouse* m_mouse = nullptr;
    CKeyboard* m_keyboard = nullptr;
    CList<CInputEvent> m_events;
    std::unique_ptr<CScene> m_scene;
    CRenderView* m_renderView = nullptr;
    std::unique_ptr<CButtonObserverGlue<CBackEndIdler>> m_exitGlue;
    // The missing pieces already logged ("type/element").
    std::set<std::string> m_reported;
};

// The rows a reign's paragraph takes in a text row whose box is so wide:
// the text wrapped in the font at the box's width less the margin (no
// font: only at its line feeds), split at every line feed, each piece
// trimmed of line feeds, tabs and blanks; blank and one-byte pieces give
// no row.
std::vector<std::string> SplitChronicleRows(const std::string& text, const CFont* font, int32_t boxWidth);

// The chronicle as the in-game screen hands over to it (installed as the
// program's chronicle maker): null without the application's GUI.
std::unique_ptr<CIdler> MakeChronicleScreen(CKT7Application& application);
