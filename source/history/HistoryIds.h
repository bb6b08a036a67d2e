#pragma once
// The rulers (id type 37), leaders (38) and advisors (39) that history
// changes hold are registered by id like every named object. When a new game
// numbers them from 1 again, the old ones leave the registry here without
// being freed: the changes holding them free them when their histories let
// go, so the sweep and the clearing of the histories may come in either
// order and nothing is freed twice or left behind.
#include <cstdint>

// Takes every object registered under (type, 1) .. (type, next - 1) out of
// the registry.
void ReleaseHistoryIds(int32_t type, int32_t next);
