#pragma once
// The bar along the top of the in-game screen: the date, the player's
// country with its shield, treasury, manpower, stability, prestige, the five
// kinds of envoys and the game speed. It only reads the game; what it shows
// last is kept so that the date is formatted again only when it changes,
// and a stability or envoy count that changes while the screen runs makes
// its icon blink (never on the first update, which only fills the kept
// values).
#include <array>
#include <cstdint>
#include <string>

#include "gui/DialogGui.h"
#include "rules/KT7Date.h"

class CButton;
class CFixedWindow;
class CKT7Idler;

// Blinks an icon for two seconds of the screen's clock: its frame index
// (the sprite shows index + 1) flips between 0 and 2 each time more than
// 0.1 s have passed since the last flip, and ends on 0.
class CIconBlink : public CUpdateable {
public:
    static constexpr double kToggleSeconds = 0.1;
    static constexpr double kBlinkSeconds = 2.0;

    CIconBlink(CButton& icon, const CKT7Idler& screen);
    // False once the blink is over (the icon back on its first frame).
    bool Update() override;

private:
    CButton& m_icon;
    const CKT7Idler& m_screen;
    double m_lastToggle;
    double m_start;
};

class CTopBar {
public:
    // The envoy kinds in the bar's order, with their text and icon widgets.
    static constexpr int32_t kEnvoyKinds = 5;
    static const std::array<const char*, kEnvoyKinds> kEnvoyTexts;
    static const std::array<const char*, kEnvoyKinds> kEnvoyIcons;
    static constexpr const char* kDateFormat = "dw w d , w mw w y";

    explicit CTopBar(CKT7Idler& screen) : m_screen(screen) {}

    // One frame's refresh of the bar from the game state and the player's
    // country (nothing without either); blinks go to the screen's
    // updateables.
    void Update(CFixedWindow& bar, bool paused);

    // The number rule of the bar: thousandths over 1000 as a float, the
    // fraction dropped towards zero.
    static int32_t WholeOf(int32_t thousandths);
    static std::string FormatStability(int32_t thousandths);
    static std::string FormatPrestige(int32_t thousandths);
    // The envoy text of a count of the kind (0 settlers).
    static std::string FormatEnvoys(int32_t kind, int32_t count);
    // The speed indicator's sprite frame.
    static int32_t SpeedFrame(bool paused, int32_t speed) { return paused ? 1 : speed + 2; }

private:
    void Blink(CFixedWindow& bar, const char* icon);

    CKT7Idler& m_screen;
    bool m_dateShown = false;
    CKT7Date m_shownDate;
    int32_t m_stability = -1;
    std::array<int32_t, kEnvoyKinds> m_envoys{-1, -1, -1, -1, -1};
    bool m_blinkEnabled = false;
};
