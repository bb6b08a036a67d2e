#pragma once
// The leaf conditions on cultures and religions: a province's culture or
// religion, a country's primary, accepted and dominant culture, its religion
// and dominant religion, their groups and the number (or share) of provinces
// of a religion; the religion rows also tell the computer opponents which
// provinces to convert, conquer or colonise and which countries to convert.
// Registered with the factory by RegisterCultureLeaves (through
// RegisterScriptKeywords).

void RegisterCultureLeaves();
