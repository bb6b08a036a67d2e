#pragma once
// Lists of names in running text: "A, B and C". After each element ", "
// while two or more remain, then a blank and the formatted "AND" before the
// last (the AND text carries the blank that follows it).
#include <cstdint>
#include <string>
#include <vector>

class CCountryTag;
class CSelectable;

// By display name; an element written before is passed over with its
// separator, though it still counts towards the elements remaining.
std::string FormatAndList(const std::vector<const CSelectable*>& list);
// By the provinces' display names, passed over the same way.
std::string FormatProvinceList(const std::vector<int32_t>& ids);
// By the provinces' display names, each as it comes (the end-of-game
// chronicle's lists hold no repeats); the empty list gives the empty text.
std::string MakeProvinceListText(const std::vector<int32_t>& ids);
// By localised country name, "*" after each name that is also marked.
std::string FormatTagList(const std::vector<CCountryTag>& tags, const std::vector<CCountryTag>& marked);
// Name " (@TAG)" for each.
std::string FormatTagListWithFlags(const std::vector<CCountryTag>& tags);
// One line per tag: name, its flag, " -  " and the formatted "EXPIRES_ON"
// with the date the local player's country's casus belli on it ends / the
// truce with it ends.
std::string FormatCasusBelliExpiries(const std::vector<CCountryTag>& tags);
std::string FormatTruceExpiries(const std::vector<CCountryTag>& tags);
// The same lines with the dates as the screens show them (day, month name,
// year), a newline between two lines and none after the last.
std::string FormatCasusBelliList(const std::vector<CCountryTag>& tags);
std::string FormatTruceList(const std::vector<CCountryTag>& tags);
