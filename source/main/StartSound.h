#pragma once
// The start-up steps of sound and music: the players chosen by the master
// volume, then the sound effects of the sound list.

// Kernel Release "Sound...". With the master volume below -0.01 both players
// are the silent ones; otherwise the system's music player, then its sound
// player (the silent one, logged, when there is no audio device). silent
// (a headless run) takes the silent players without asking for a device.
void StartSound(float masterVolume, bool silent = false);
// Reads the sound list "interface\sound.sfx" of the working folder (not
// through the data folders) into the sound player.
void LoadSoundEffects();
// Removes both players.
void StopSound();
