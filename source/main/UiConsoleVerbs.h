#pragma once
// The ui-script's lines about the developer console, test hooks of the
// windowed game (UiScript.h):
//   console           "console open|closed" and "line TEXT" for each reply
//                     kept, oldest first, then "end"
//   treasury          "treasury N": the player's treasury in thousandths
//   guicount          "guicount N": the GUI's widgets not yet released
class CScriptReader;

void AddConsoleScriptVerbs(CScriptReader& reader);
