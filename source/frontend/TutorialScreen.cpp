/*
 * Links the chapter buttons and the back button to their handlers and turns a chapter click into a
 * prepared game. A click reaches a glue's OnClick, which hands its chapter number to StartChapter;
 * that writes the tutorial marks straight into the game state, settles seed and starting position,
 * posts commands to the session and last of all asks for the launch. OnBack takes the tutorial
 * marks off again before it changes the view. Buttons are looked up by name each time, and a
 * button not found is passed over.
 */
#include "frontend/TutorialScreen.h"

#include <cmath>
#include <string>

#include "commands/SetupCommands.h"
#include "country/MessageHandler.h"
#include "data/Random.h"
#include "frontend/FrontEnd.h"
#include "frontend/FrontEndHooks.h"
#include "game/GameState.h"
#include "game/KT7Application.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/Observers.h"
#include "ingame/Tutorial.h"
#include "ingame/TutorialChapter.h"
#include "rules/RulesObjects.h"
#include "session/Session.h"
#include "system/Log.h"
#include "system/System.h"

namespace {

// The day every chapter without a saved game starts on.
const CKT7Date& TutorialDate() {
    // Built once, on the first call, so the returned reference stays good for later callers.
    static const CKT7Date date("1453.4.29");
    return date;
}

}  // namespace

// A chapter button's glue: the click starts its chapter.
class CTutorialScreen::CChapterGlue : public CButtonObserverGlue<CTutorialScreen> {
public:
    // The base gets no handler method, unlike the back button's glue: OnClick is overridden
    // because the call needs the chapter number.
    CChapterGlue(CTutorialScreen* screen, int32_t chapter)
        : CButtonObserverGlue(screen), m_screen(screen), m_chapter(chapter) {}
    void OnClick() override { m_screen->StartChapter(m_chapter); }

private:
    CTutorialScreen* m_screen;
    int32_t m_chapter;
};

// The button names do not follow the chapter order.
const std::array<CTutorialScreen::SChapterButton, 8> CTutorialScreen::kChapterButtons = {{
    {"tutorial_button_1a", 1},
    {"tutorial_button_1b", 2},
    {"tutorial_button_1c", 3},
    {"tutorial_button_1d", 4},
    {"tutorial_button_2a", 6},
    {"tutorial_button_2b", 7},
    {"tutorial_button_2c", 8},
    {"tutorial_button_3a", 5},
}};

CTutorialScreen::CTutorialScreen(CFrontEnd* owner, CFixedWindow* window)
    : CWindowView(owner, window),
      m_backGlue(std::make_unique<CButtonObserverGlue<CTutorialScreen>>(this, &CTutorialScreen::OnBack)),
      m_tutorial(std::make_unique<CTutorial>()) {
    // Glue i belongs to entry i of kChapterButtons; the destructor relies on the same pairing. A
    // glue is made even when its button is not found.
    for (size_t i = 0; i < kChapterButtons.size(); ++i) {
        m_chapterGlues[i] = std::make_unique<CChapterGlue>(this, kChapterButtons[i].chapter);
        if (CButton* button = FindButton(kChapterButtons[i].name)) button->AddObserver(m_chapterGlues[i].get());
    }
    if (CButton* back = FindButton("back_button")) back->AddObserver(m_backGlue.get());
}

// The glues are members and die after this body, so the buttons must let go of them here or they
// would keep pointers to destroyed observers.
CTutorialScreen::~CTutorialScreen() {
    for (size_t i = 0; i < kChapterButtons.size(); ++i)
        if (CButton* button = FindButton(kChapterButtons[i].name)) button->RemoveObserver(m_chapterGlues[i].get());
    if (CButton* back = FindButton("back_button")) back->RemoveObserver(m_backGlue.get());
}

CButton* CTutorialScreen::FindButton(const char* name) const {
    CFixedWindow* window = GetWindow();
    return window ? window->GetButton(name) : nullptr;
}

// Compares the whole text: "tutorial_button_3a" gives 5, "back_button" gives 0.
int32_t CTutorialScreen::GetChapterNumber(const std::string& buttonName) {
    for (const SChapterButton& entry : kChapterButtons)
        if (buttonName == entry.name) return entry.chapter;
    return 0;
}


// The checks for chapter, owner and pages come before the first write, so a refused start leaves
// the game state as it was.
void CTutorialScreen::StartChapter(int32_t number) {
    const CTutorialChapter* chapter = m_tutorial->GetChapter(number);
    CFrontEnd* owner = GetOwner();
    if (!chapter || !owner) return;
    if (chapter->GetPageCount() == 0) {
        LogLine(LOG_ERROR, "tutorialscreen", 1) << "Tutorial chapter " << number << " has no pages: not started.\n";
        return;
    }
    CKT7Application& application = owner->GetApplication();
    CGameState& state = *application.GetGameState();
    state.SetTutorial(true);
    state.SetTutorialChapter(number);
    state.SetPlayerTag(chapter->GetCountry());
    GetMessageHandler()->Disable();

    // The clock's whole seconds seed the game; the program's seed when it
    // sets one (a script's run, a test's).
    CSystem* system = GetSystem();
    const double now = system ? system->GetTime() : 0.0;
    // The fraction is dropped and the low 32 bits are kept: 12.9 gives 12, and 4294967301.5 gives
    // 5. Going through the unsigned types makes large values wrap.
    const auto seconds = static_cast<uint64_t>(static_cast<int64_t>(std::trunc(now)));
    int32_t seed = static_cast<int32_t>(static_cast<uint32_t>(seconds));
    if (const SFrontEndHooks& hooks = application.GetFrontEndHooks(); hooks.seed) seed = hooks.seed();
    GameRandomSeed = seed;
    GameRandomDrawCount = 0;
    ResetGameRandom();

    if (!chapter->GetSaveGame().empty()) {
        // The file is only read: its attributes stay as they are.
        const std::string path = std::string(CTutorial::kFolder) + "\\" + chapter->GetSaveGame();
        // The name comes from data: it stays inside the tutorial folder.
        if (!IsPathInsideDataFolder(chapter->GetSaveGame())) {
            LogLine(LOG_ERROR, "tutorialscreen", 3)
                << "The tutorial's saved game " << chapter->GetSaveGame() << " lies outside its folder: not loaded.\n";
        } else if (system && system->FileExists(path)) {
            CKT7Idler::CBusyCursor busy(*owner);
            // The simulation flag is off only during the load; its earlier value is put back
            // whether or not the load succeeds.
            const bool inSimulation = IsInSimulation();
            SetInSimulation(false);
            if (!state.LoadSaveFile(path))
                LogLine(LOG_ERROR, "tutorialscreen", 2) << "The tutorial's saved game " << path << " was not loaded.\n";
            SetInSimulation(inSimulation);
        }
    } else if (!(state.GetCurrentDate() == TutorialDate())) {
        // Run at once instead of posted, so the date is set before the commands below go to the
        // session. A state already on that day skips it.
        CSetHistoryDate(TutorialDate()).Execute();
    }

    if (CSession* session = owner->GetSession()) {
        const int32_t machine = session->GetMachineId();
        // The same seed as set above, so a hook's seed replaces the clock's here too.
        session->PostCommand(std::make_unique<CSetRandomSeed>(seed, 0));
        session->PostCommand(std::make_unique<CAddPlayer>(kPlayerName, machine, true));
        const CCountryTag country = chapter->GetCountry();
        // The same machine id goes into the player and the country command, which ties the seated
        // player to the country.
        session->PostCommand(std::make_unique<CSetCountryControllerCommand>(country, CCountryTag(), machine));
    }
    owner->RequestLaunch();
}

void CTutorialScreen::OnBack() {
    if (CFrontEnd* owner = GetOwner()) {
        CGameState& state = *owner->GetApplication().GetGameState();
        state.SetTutorial(false);
        state.SetTutorialChapter(0);
        owner->ShowView(CFrontEnd::VIEW_MAIN_MENU);
    }
}
