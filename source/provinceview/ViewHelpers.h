#pragma once
// Small look-ups the province panel's pages, panes and dialogs share.
#include <cstdint>
#include <string>

class CCountry;
class CGuiObject;
class CKT7Idler;
class CProvince;

// A key's text rendered in the user's text options.
std::string ViewKey(const char* key);
// The map's province of the id, or null.
CProvince* ViewProvince(int32_t id);
// The country of the screen's player, or null.
const CCountry* ViewPlayer(const CKT7Idler& screen);
// The interface type a widget was made from (its own name without one).
const std::string& ViewTypeName(const CGuiObject& widget);
