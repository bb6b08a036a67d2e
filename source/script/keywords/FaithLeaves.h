#pragma once
// The yes/no leaf conditions on faith and ownership: excommunication, a
// province sharing its owner's culture or religion, a province being its
// owner's capital, and a country at war with or bordering a country of
// another religion, and the tolerance towards the religion at hand.
// Registered with the factory by RegisterFaithLeaves
// (through RegisterScriptKeywords).

void RegisterFaithLeaves();
