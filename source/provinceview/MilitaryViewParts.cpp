/*
 * Stateless helpers for sounds and widgets. The sound functions turn a name into an id through
 * FindSound and go on to the player only when the id is not negative; whether a sound starts or
 * ends is decided from what the player reports at that moment. The widget helpers look a widget up
 * by name at each call, so callers keep no widget pointers.
 */
#include "provinceview/MilitaryViewParts.h"

#include <cstdlib>

#include "data/ObjectId.h"
#include "data/Random.h"
#include "commands/StandingCommands.h"
#include "countryview/TabWidgets.h"
#include "gui/EditBox.h"
#include "gui/PictureButton.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/InstantTextBox.h"
#include "gui/TextLabel.h"
#include "rules/RulesObjects.h"
#include "system/Sound.h"

namespace battlesounds {

// Widening before taking the size matters for one value: -2147483648 gives 2147483648, which 32
// bits cannot hold. Keep the result in 64 bits.
int64_t DrawMagnitude(CRandomGenerator& random) { return std::llabs(static_cast<int64_t>(random.Next())); }

// The detour through 64 and then 32 unsigned bits wraps a large clock instead of converting an
// out-of-range double: 12.5 seconds give 12500, 3000000 seconds give -1294967296.
int32_t SeedFromClock(double seconds) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(seconds * 1000.0)));
}

void StartLoop(const std::string& name) {
    const int32_t id = FindSound(name, true);
    if (id < 0) return;
    CSound* sound = GetSound();
    if (sound->IsFading(id) || !sound->IsPlaying(id)) sound->PlayWithLoop(id, true);
}

void EndLoop(const std::string& name) {
    const int32_t id = FindSound(name);
    if (id >= 0 && GetSound()->IsPlaying(id)) GetSound()->FadeOut(id);
}

// No separator is put between kind and number: "land" and 3 ask for "battle_event_land3". The
// returned id can be handed to IsSounding later, -1 included.
int32_t PlayEvent(const std::string& kind, int64_t number) {
    const int32_t id = FindSound("battle_event_" + kind + std::to_string(number));
    if (id >= 0) GetSound()->PlayWithLoop(id, false);
    return id;
}

bool IsSounding(int32_t id) { return id >= 0 && GetSound()->IsPlaying(id); }

}  // namespace battlesounds

namespace militaryview {

void SetLabel(CFixedWindow* window, const std::string& name, const std::string& text) { SetTabText(window, name, text); }

void SetFrame(CFixedWindow* window, const std::string& name, int32_t frame) { SetTabFrame(window, name, frame); }

void SetShield(CFixedWindow* window, const std::string& name, int32_t countryIndex) {
    if (CIcon* icon = window ? window->GetIcon(name) : nullptr) icon->SetValue(countryIndex);
}

void GetWindowPlace(const CGui& gui, const CFixedWindow* window, int32_t& x, int32_t& y, int32_t& width,
                    int32_t& height) {
    // Zeroed first, so the early return also leaves all four outputs set.
    x = y = width = height = 0;
    if (!window || !gui.Contains(window)) return;
    const SGuiPoint at = window->GetScreenPosition();
    const SGuiPoint size = window->GetSize();
    x = at.x;
    y = at.y;
    width = size.x;
    height = size.y;
}

std::string Localise(const std::string& key) { return LocaliseKeyAt("militaryviews", 0, key); }

CGuiObject* FindWidget(CFixedWindow* window, const std::string& name) {
    return window ? window->FindElement(name) : nullptr;
}

// An id of type 4 and number 17 gives "4_17".
std::string SubUnitRowTag(const CId& id) { return std::to_string(id.GetType()) + "_" + std::to_string(id.GetNumber()); }

void PlayOnce(const char* name) {
    CSound* player = GetSound();
    const int32_t sound = name ? FindSound(name, true) : -1;
    if (player && sound >= 0 && !player->IsPlaying(sound)) player->PlayWithLoop(sound, false);
}

void ForbidUnnameableBytes(CEditBox& box) {
    // The counter is an int because a char could never reach 256 and the loop would not end. Zero
    // is left out; codes above 127 are covered too.
    for (int32_t code = 1; code < 256; ++code) {
        const char byte = static_cast<char>(code);
        // Backspace and Enter edit the line; they are never typed into it.
        if (byte == '\b' || byte == '\r' || byte == '\n') continue;
        if (!IsTypableProvinceName(std::string(1, byte))) box.AddForbiddenCharacter(byte);
    }
}

}  // namespace militaryview
