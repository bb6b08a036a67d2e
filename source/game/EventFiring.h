#pragma once
// The running game's side of the event manager: which countries and
// provinces the passes walk, the day number, and the acting country's answer
// to a firing. A country whose opponent runs on this machine chooses an
// option by the options' weights and posts the choice through the
// opponents' outbox; the human of the local player's country (the primary
// player of it on this machine) gets the event window, unless that event's
// window is open already; anyone else sees nothing here.
//
// The computer's choice: unit = W / 100 for the weights' float sum W; with r
// in 0..99, acc grows by the truncated w / unit per option in order and the
// first option with r <= acc is taken; none reached, or W <= 0: option 0.
// r comes from a generator of the choice's own (its draw injectable for
// tests), seeded like the opponents' generator, never from the clock alone.
#include <cstdint>
#include <functional>
#include <vector>

class CEventWorld;

// The option the weights give for r (0..99).
int32_t ChooseEventOption(const std::vector<float>& weights, int32_t r);

// The world the game state installs while it is the game.
CEventWorld& GetGameEventWorld();

// Seeds the choice's generator (the game's seed, as the opponents').
void SeedEventChoiceRandom(int32_t seed);
// Replaces the choice's draw (null: the generator again). The result is
// reduced modulo 100.
void SetEventChoiceDraw(std::function<int32_t()> draw);
