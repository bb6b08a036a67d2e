#pragma once
// The leaf conditions on rebels: whether rebels of a type could rise in the
// scope's province. Registered with the factory by RegisterRebelLeaves
// (through RegisterScriptKeywords).

void RegisterRebelLeaves();
