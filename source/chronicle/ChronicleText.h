#pragma once
// What every chronicle sentence shares: its template filled from the
// localisation tables, words drawn from numbered word lists ("bg_da_1_" with
// N = 5: the keys bg_da_1_1 to bg_da_1_5) by a sentence generator, and the
// values every sentence names (the player's country, provinces, dates).
// A key the tables lack shows itself, as every lookup of the game does.
#include <cstdint>
#include <string>

#include "data/Random.h"
#include "text/TextFormat.h"

class CCountry;
class CKT7Date;

// The template's text object; the line names the asking place in the
// missing-key warning.
TextSubstitutionList ChronicleTemplate(const std::string& key, int32_t line);
std::string FormatChronicle(const TextSubstitutionList& text);
// A key's formatted text, without placeholders.
std::string ChronicleWord(const std::string& key);

// A generator seeded with a wrapping 32-bit sum.
CRandomGenerator MakeChronicleGenerator(uint32_t seed);
// 1 + (next mod n).
int32_t DrawChronicleVariant(CRandomGenerator& generator, int32_t n);
// The word of a drawn variant of the list, added under the placeholder.
void AddChronicleWord(TextSubstitutionList& text, const std::string& placeholder, CRandomGenerator& generator,
                      const std::string& prefix, int32_t n);

// The name's length in bytes, a seed's usual start.
uint32_t ChronicleLength(const std::string& name);
// The bytes of the text summed as unsigned values.
uint32_t ChronicleByteSum(const std::string& text);

// The player's country (the game state's player tag), or null.
const CCountry* GetChroniclePlayer();
// The province's display name; empty for an id outside the map.
std::string ChronicleProvinceName(int32_t id);
std::string ChronicleDate(const CKT7Date& date);
// "bg_pl_her" for a woman, else "bg_pl_his".
std::string ChroniclePronoun(bool female);
