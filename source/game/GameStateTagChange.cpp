// The game's tag switch, recorded until the country handling performs it.
#include "game/GameState.h"

void CGameState::ChangeTag(const CCountryTag& from, const CCountryTag& to) { m_tagChanges.push_back({from, to}); }
