#pragma once
// Braced lists of integers in the data-file language: { 3 1 2 }. The user
// settings keep the outliner this way; rebel factions, units and the map use
// the same form.
#include <cstdint>
#include <vector>

class CReader;
class CWriter;

// Reads the block that is the reader's current value and appends its integers,
// in order, to the list (the list is not emptied first). An item that is no
// number is recorded as "Malformed" and contributes nothing; a nested block in
// place of an item is recorded and skipped whole. A value that is no block is
// recorded as "Malformed" and nothing is read. True when nothing was recorded.
bool ReadIntList(CReader& reader, std::vector<int32_t>& list);

// Nothing at all for an empty list; otherwise key={, the integers each
// followed (in text mode) by one blank, and the closing brace.
void WriteIntList(CWriter& writer, int32_t keyId, const std::vector<int32_t>& list);
