#pragma once
// The leaf conditions that read the scope's province: its owner and
// controller, size, risks and natives, buildings of state (port, siege,
// blockade), its centre of trade, flags and the units standing in it.
// Registered with the factory by RegisterProvinceLeaves (through
// RegisterScriptKeywords).

void RegisterProvinceLeaves();
