#pragma once
// The condition classes that read game objects, and the game's side of the
// scripts' world view. The program calls RegisterScriptKeywords once at
// start-up (before any data file with conditions is read), tests that build
// conditions on game objects do the same; ClearScriptKeywords undoes it.

// Registers the keyword classes and name fallbacks with the condition factory
// and installs the world view that reads the running game.
void RegisterScriptKeywords();
// Forgets the registrations and the world view.
void ClearScriptKeywords();
