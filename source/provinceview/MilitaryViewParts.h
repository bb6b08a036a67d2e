#pragma once
// What the battle and siege windows share: their sounds, played from a
// generator of each window's own (never the game's counted stream, so a
// window opened or closed changes nothing of the game), their labels and
// icons, and where their windows stand.
#include <cstdint>
#include <string>

class CEditBox;
class CId;
class CFixedWindow;
class CGui;
class CGuiObject;
class CRandomGenerator;

namespace battlesounds {

// The size of the generator's next word, the lowest word taken in 64 bits.
int64_t DrawMagnitude(CRandomGenerator& random);
// The seed of a window's generator: the screen's clock in milliseconds.
int32_t SeedFromClock(double seconds);
// The loop starts again only when it is ending or silent; a loop playing on
// is left alone. An unknown name plays nothing.
void StartLoop(const std::string& name);
// A playing loop ends at the end of its pass.
void EndLoop(const std::string& name);
// "battle_event_" + the kind + the number, looked up without logging; the
// id (-1 when the sound table lacks it), played once when found.
int32_t PlayEvent(const std::string& kind, int64_t number);
// The sound of the id plays (-1 never does).
bool IsSounding(int32_t id);

}  // namespace battlesounds

namespace militaryview {

// The text of a label or instant text box of the window, when it has one.
void SetLabel(CFixedWindow* window, const std::string& name, const std::string& text);
// The icon's frame, when the window has it.
void SetFrame(CFixedWindow* window, const std::string& name, int32_t frame);
// The icon shows the country's shield (the empty tag: none).
void SetShield(CFixedWindow* window, const std::string& name, int32_t countryIndex);
// Where the window stands on the screen and its size; all 0 for none (or
// one the GUI let go).
void GetWindowPlace(const CGui& gui, const CFixedWindow* window, int32_t& x, int32_t& y, int32_t& width,
                    int32_t& height);
// A key's localised text in the user's language.
std::string Localise(const std::string& key);
// The window's widget of that name of any kind (buttons, texts, icons,
// edit boxes, sub-windows), or null.
CGuiObject* FindWidget(CFixedWindow* window, const std::string& name);
// A regiment's or ship's row tag: its id's type and number, "_" between,
// which the tooltip builder splits to find it again.
std::string SubUnitRowTag(const CId& id);
// An interface sound played once, unless it is playing already (an unknown
// name plays nothing).
void PlayOnce(const char* name);
// The name box refuses every byte a unit's or regiment's rename would,
// besides the keys it edits with (backspace, Enter).
void ForbidUnnameableBytes(CEditBox& box);

}  // namespace militaryview
