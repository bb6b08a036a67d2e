#pragma once
// The province a player's order names, looked up without trusting the
// number: orders arrive from other machines.
#include <cstdint>

class CProvince;

// The live province of an id from 1 to below the map's count; null for any
// other id or without a map (nothing is logged).
CProvince* FindOrderProvince(int32_t id);
