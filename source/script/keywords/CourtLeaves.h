#pragma once
// The leaf conditions on the ruler and the court of the scope's country (the
// ruler's skills, regency, sex and generalship, named rulers and leaders,
// leader counts, advisors, ideas, envoys) and the flags and variables that
// actions set on countries and provinces. Registered with the factory by
// RegisterCourtLeaves (through RegisterScriptKeywords).

void RegisterCourtLeaves();
