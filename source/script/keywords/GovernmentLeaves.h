#pragma once
// The leaf conditions on a country's form of government and technology group,
// the continent a province lies on and whether a country defends its faith.
// Registered with the factory by RegisterGovernmentLeaves (through
// RegisterScriptKeywords).

void RegisterGovernmentLeaves();
