#pragma once
// The leaf conditions on the date and the game as a whole (global flags, the
// empire, the curia, the revolution, a religion's age) and on the scope
// country's hold on a given province. Registered with the factory by
// RegisterGameLeaves (through RegisterScriptKeywords).

void RegisterGameLeaves();
