/*
 * Gives the rules free functions that ask about the running game through one installed view
 * pointer. Each query copes with no view being installed by giving a fixed answer, so callers need
 * no null check of their own.
 */
#include "rules/GameView.h"

#include "rules/KT7Date.h"

namespace {

// Holding the pointer inside a function means it is initialised on first use, even when that comes
// from another file's static initialisation.
const CGameStateView*& InstalledGameStateView() {
    static const CGameStateView* view = nullptr;
    return view;
}

}  // namespace

void SetGameStateView(const CGameStateView* view) { InstalledGameStateView() = view; }

const CGameStateView* GetGameStateView() { return InstalledGameStateView(); }

const CKT7Date& GetCurrentGameDate() {
    const CGameStateView* view = InstalledGameStateView();
    // Returns a reference, so a date from the view is good only while that view lives.
    return view ? view->GetCurrentDate() : GetDefaultDate();
}

int32_t GetPlayerCountryIndex() {
    const CGameStateView* view = InstalledGameStateView();
    return view ? view->GetPlayerCountryIndex() : -1;
}

bool IsComputerControlled(int32_t countryIndex) {
    const CGameStateView* view = InstalledGameStateView();
    return view ? view->IsComputerControlled(countryIndex) : true;
}

void CGameStateView::ListHumanControlled(int32_t count, std::vector<int32_t>& out) const {
    out.clear();
    // With count 4 and the default view of a player at index 2, out becomes {2}; a count of 0 or
    // less leaves it empty.
    for (int32_t index = 0; index < count; ++index)
        if (!IsComputerControlled(index)) out.push_back(index);
}

void ListHumanControlled(int32_t count, std::vector<int32_t>& out) {
    // Emptied here too, since without a view nothing else would remove the caller's old entries.
    out.clear();
    if (const CGameStateView* view = InstalledGameStateView()) view->ListHumanControlled(count, out);
}

int32_t GetGameplayOption(int32_t option) {
    const CGameStateView* view = InstalledGameStateView();
    return view ? view->GetGameplayOption(option) : 0;
}

bool IsGameInProgress() {
    const CGameStateView* view = InstalledGameStateView();
    return view && view->IsInGame();
}

bool IsDiscoveryOn() {
    const CGameStateView* view = InstalledGameStateView();
    return view && view->IsDiscoveryOn();
}

bool IsFogOfWarOn() {
    const CGameStateView* view = InstalledGameStateView();
    return view && view->IsFogOfWarOn();
}

bool IsTutorialGame() {
    const CGameStateView* view = InstalledGameStateView();
    return view && view->IsTutorial();
}
