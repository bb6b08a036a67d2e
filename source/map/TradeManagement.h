#pragma once
// What the trade management is told of a province: its owner changed, so it
// may trade elsewhere. The centres of trade and their members come with the
// trade management, which takes over this call; until then it changes nothing.
class CProvince;

void UpdateTradeOfProvince(CProvince& province);
