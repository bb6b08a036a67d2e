/*
 * Turns localisation templates into finished chronicle text and picks the variable words in it. A
 * generator made from a seed is passed by reference through the draws, so each draw moves it on
 * and the order of the calls decides which words come out. Equal seeds and an equal order give
 * equal text.
 */
#include "chronicle/ChronicleText.h"

#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "game/GameState.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/KT7Date.h"
#include "rules/Settings.h"

TextSubstitutionList ChronicleTemplate(const std::string& key, int32_t line) {
    return GetText(MakeSourceLocation("backendata", line), key);
}

std::string FormatChronicle(const TextSubstitutionList& text) {
    return FormatText(text, GetSettings().GetTextVariantKey());
}

std::string ChronicleWord(const std::string& key) { return FormatChronicle(ChronicleTemplate(key, 0)); }

CRandomGenerator MakeChronicleGenerator(uint32_t seed) {
    CRandomGenerator generator;
    generator.Seed(static_cast<int32_t>(seed));
    return generator;
}

int32_t DrawChronicleVariant(CRandomGenerator& generator, int32_t n) {
    // The tempering leaves the top bit clear: the draw is never negative.
    const int32_t draw = generator.Next();
    // The remainder runs from 0 to n - 1: a draw of 12 with n = 5 leaves 2 and gives variant 3.
    // The list length n must be above zero, as it is the divisor.
    return 1 + draw % n;
}

void AddChronicleWord(TextSubstitutionList& text, const std::string& placeholder, CRandomGenerator& generator,
                      const std::string& prefix, int32_t n) {
    text.AddString(placeholder, ChronicleWord(prefix + IntToString(DrawChronicleVariant(generator, n))));
}

uint32_t ChronicleLength(const std::string& name) { return static_cast<uint32_t>(name.size()); }

uint32_t ChronicleByteSum(const std::string& text) {
    uint32_t sum = 0;
    // Reading bytes as unsigned makes 0xE9 add 233; a signed char would add -23 and change the
    // sum.
    for (unsigned char c : text) sum += c;
    return sum;
}

const CCountry* GetChroniclePlayer() {
    const CGameState* game = GetGameState();
    if (!game || !HasCountryDatabase()) return nullptr;
    const CCountryTag& tag = game->GetPlayerTag();
    if (!tag.IsValid()) return nullptr;
    return GetCountryDatabase()->GetCountryByIndex(tag.GetIndex());
}

std::string ChronicleProvinceName(int32_t id) {
    const CMap* map = GetMap();
    // Id 0 counts as no province here, just like a negative one.
    if (!map || id <= 0 || id >= map->GetProvinceCount()) return {};
    return GetProvince(id)->GetName();
}

std::string ChronicleDate(const CKT7Date& date) { return date.ToDisplayString(GetSettings().GetTextVariantKey()); }

std::string ChroniclePronoun(bool female) { return ChronicleWord(female ? "bg_pl_her" : "bg_pl_his"); }
