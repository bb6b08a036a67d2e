#pragma once
// The leaf conditions on the scope country's forces by unit category:
// infantry, cavalry and artillery by summed regiment strength, ships by
// number. Registered with the factory by RegisterUnitLeaves (through
// RegisterScriptKeywords).

void RegisterUnitLeaves();
