#pragma once
// The war overview: one of the player's wars summed up in the window
// "waroverview": the war score seen from the player on a bar with a marker,
// a row per country of each side ("them" and "us", rows of the type
// "waroverview_countryItem") with its war resolve, exhaustion, stability
// and blockade, both sides' men and ships, the war's name and start, and
// its land battles ("battles", rows of "waroverview_battleItem") with their
// outcome and both sides' numbers, the player's first. In a multiplayer
// game the enemy's numbers are hidden. A country row's shield selects that
// country's capital (once) and centres the map on it.
//
// The in-game screen owns one overview; its war items show and hide it
// through Show, Close and IsShown.
#include <cstdint>
#include <string>

#include "gui/DialogGui.h"
#include "gui/Observers.h"

class CButton;
class CCountry;
class CFixedWindow;
class CGui;
class CKT7Idler;
class CWar;

class CWarOverview : public CUpdateable {
public:
    // The window is made hidden.
    CWarOverview(CGui& gui, CKT7Idler& screen);
    ~CWarOverview() override;
    CWarOverview(const CWarOverview&) = delete;
    CWarOverview& operator=(const CWarOverview&) = delete;

    bool Update() override { return true; }

    // The war between the player's country and the country of that index,
    // filled and shown. Nothing when the player is at war with nobody, for
    // index 0 or one outside the countries, or when there is no war with
    // that country.
    void Show(int32_t countryIndex);
    // The window hidden and let go of; the next Show makes a new one.
    void Close();
    bool IsShown() const;
    // A country row's shield: the country's capital joins the selection when
    // it is not selected, and the map centres on it.
    void OnShieldClicked(CButton& shield);

    CFixedWindow* GetWindow() const { return m_window; }

    // The colour code, then the text: "\xA7R" below t1, else "\xA7G" above t2,
    // else "\xA7Y" (ColourLowRed); "\xA7R" above t1, else "\xA7G" below t2, else
    // "\xA7Y" (ColourHighRed).
    static std::string ColourLowRed(const std::string& text, float t1, float t2, float value);
    static std::string ColourHighRed(const std::string& text, float t1, float t2, float value);
    // The marker's x for a score of -100 .. 100: 24 .. 474.
    static int32_t GetMarkerX(int32_t score);
    // The separator between the two sides' numbers of a battle.
    static constexpr const char* kNumbersSeparator = " vs ";

private:
    void MakeWindow();
    void AddCountryRow(const char* list, const CCountry& country);
    void AddBattleRows(const CWar& war, bool attacker);

    CButtonObserverGlue<CWarOverview> m_closeGlue;
    CGui& m_gui;
    CKT7Idler& m_screen;
    CFixedWindow* m_window = nullptr;
    CButtonObserverGlue<CWarOverview> m_shieldGlue;
};
