#pragma once
// The set-up screen's arithmetic and choices, apart from its windows: the
// date buttons' steps, the start-date clamp, the shields' places, the
// panel's frames and texts, and whether the game may start. The screen
// (GameSetup.h) applies them; the tests take them one by one.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "rules/CountryTag.h"
#include "rules/KT7Date.h"

class CCountry;
class CGameState;

// The ten buttons of "datewidget", in the order a click is matched.
constexpr std::array<const char*, 10> kDateButtonNames = {"year_up1",   "year_down1", "year_up2", "year_down2",
                                                           "year_up3",   "year_down3", "month_up", "month_down",
                                                           "day_up",     "day_down"};
// The date moved by the button of the index (kDateButtonNames); another
// index leaves it. A hundred and ten years up are counted in days, the rest
// in the calendar's years and months (a month keeps the day).
CKT7Date StepStartDate(const CKT7Date& date, size_t button);
// Before the earliest: the earliest; else after the latest: the latest.
CKT7Date ClampStartDate(const CKT7Date& date, const CKT7Date& earliest, const CKT7Date& latest);

// The spacing of a row of n shields from the offset's x: halved while 256 /
// spacing is below n, never once it is below 2 (a spacing of 0 or 1 stays).
int32_t ShieldRowSpacing(int32_t offsetX, int32_t count);
// The first bookmark shield's x: centred on the screen by the offset.
int32_t BookmarkShieldsX(int32_t positionX, int32_t screenWidth, int32_t offsetX, int32_t count);
// The first war or ally shield's x: the row ends by the screen's right.
int32_t PanelShieldsX(int32_t positionX, int32_t screenWidth, int32_t spacing, int32_t count);

// A difficulty rating of 1 to 6 as the bar's percentage (16 ... 100).
int32_t DifficultyFrame(int32_t rating);
// Title, a blank and the name; the name alone when that is over 32
// characters.
std::string RulerText(const std::string& title, const std::string& name);

// What the panel reads of a country's statuses towards the others, in the
// order of its status list; a later union senior or overlord overwrites an
// earlier one.
struct SPanelRelations {
    std::vector<CCountryTag> wars;
    std::vector<CCountryTag> allies;
    CCountryTag senior;
    CCountryTag overlord;
};
SPanelRelations ScanPanelRelations(const CCountry& country);
// The status line's key and the lord it names: VASSAL_SUBJECT (overlord),
// UNION_SUBJECT (senior) or INDEPENDANT (no lord).
const char* PanelStatusKey(const SPanelRelations& relations, CCountryTag& lord);

// A set-up's players may start: a list that is not empty, every player with
// an existing country that owns a province, no save transfer running, and
// in a multiplayer game two players at least.
bool CanStartGame(const CGameState& state, bool multiplayer, bool transferRunning);
// The play button's tooltip: MP_FEW_PLAYERS in a multiplayer game of fewer
// than two players; else the first player without a country (NOT_SELECT) or
// whose country owns nothing (NOT_EXIST, TAG); else empty.
std::string PlayButtonTooltip(const CGameState& state, bool multiplayer);
