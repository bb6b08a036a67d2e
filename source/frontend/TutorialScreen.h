#pragma once
// The tutorial's chapter chooser (view 6): a button per chapter starts it
// in a new single-player game; back returns to the main menu.
//
// Starting chapter n marks the game a tutorial of that chapter, plays its
// country, turns the messages off, seeds the game's stream from the clock,
// loads the chapter's saved game from "tutorial" (or moves a new game to
// 29 April 1453), posts the seed, the player "Mr Human" and its country,
// and asks the front end for the launch. The in-game screen then runs the
// chapter the game state names.
#include <array>
#include <cstdint>
#include <memory>

#include "frontend/FrontEndState.h"

class CButton;
class CTutorial;
template <class T>
class CButtonObserverGlue;

class CTutorialScreen : public CWindowView {
public:
    // The chooser's buttons and the chapter numbers they start.
    struct SChapterButton {
        const char* name;
        int32_t chapter;
    };
    static const std::array<SChapterButton, 8> kChapterButtons;
    // The player a tutorial game seats.
    static constexpr const char* kPlayerName = "Mr Human";

    CTutorialScreen(CFrontEnd* owner, CFixedWindow* window);
    ~CTutorialScreen() override;

    // The chapter number of a button's name; 0 for another name.
    static int32_t GetChapterNumber(const std::string& buttonName);
    // Prepares chapter n's game and asks for the launch; nothing for a
    // number beyond the chapters (or a chapter without pages).
    void StartChapter(int32_t number);
    void OnBack();
    const CTutorial& GetTutorial() const { return *m_tutorial; }

private:
    class CChapterGlue;
    CButton* FindButton(const char* name) const;

    std::array<std::unique_ptr<CChapterGlue>, 8> m_chapterGlues;
    std::unique_ptr<CButtonObserverGlue<CTutorialScreen>> m_backGlue;
    std::unique_ptr<CTutorial> m_tutorial;
};
