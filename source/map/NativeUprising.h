#pragma once
// Natives rising against those who settle or cross their land. Until the
// world's own processes raise the natives' armies, an uprising is only
// recorded, in the order asked, for whoever looks (tests, tools); a new game
// forgets them.
#include <cstdint>
#include <vector>

class CProvince;

struct SNativeUprising {
    int32_t province = 0;
    // The owner of the province is to be told.
    bool notify = false;
    // Scales the army raised from the native size.
    int32_t multiplier = 1;
};

void RaiseNativeUprising(CProvince& province, bool notify, int32_t multiplier);
const std::vector<SNativeUprising>& GetRecordedNativeUprisings();
void ClearRecordedNativeUprisings();
