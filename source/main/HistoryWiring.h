#pragma once
// Puts the history database into the program's steps.
class CKT7Application;

// The database's load in the databases' history slot ("History
// Initialized") and its hand-over to a game not loaded from a save (the
// databases' TransferToGame). The program installs them before it starts.
void InstallHistoryLoads();
// A new game's clear, reload and execution through the application's
// history hooks.
void InstallHistoryHooks(CKT7Application& application);
