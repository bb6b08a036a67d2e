#pragma once
// The ui-script's lines about the game's messages, test hooks of the
// windowed game (UiScript.h):
//   message TYPE [option] [goto] [KEY=VALUE ...]
//                     the message sent to the player's screen with a
//                     callback that prints "answer TYPE N" (it keeps the
//                     popup open for answer 0); "option" gives its type two
//                     answers; the battle and colonisation types take their
//                     popup kinds; the values fill the parameters in order
//                     ("capital": the player's capital's id); "goto"
//                     after the type (or "option") also centres the map
//                     on the message's place when it is answered. Four
//                     lower-case keys are no parameters: "first=TAG" and
//                     "second=TAG" (the message's countries, else the
//                     player's and none), "at=ID" (its province) and
//                     "answer=country|unit|none", the answer the player's
//                     country gives in place of the printing one
//   log               "log N" and "row TEXT" for every row of the message
//                     log, oldest first, then "end"
//   popups            "popup WINDOWTYPE X Y" for every open popup or dialog
//                     window, oldest first (a naval report with " rows N",
//                     its ships taken), then "end"
//   event ID          the country event of that id opens for the player
// and the hosts of windows no screen opens yet (the empire's and the rebels'
// views come later):
//   votebox           the empire's vote box opens for the player
//   rebelrow          the first rebel faction rising in the player's country
//                     gets its row standing alone at (300, 200), brought up
//                     to date each frame; prints "rebelrow ID" (the
//                     faction's number) or "rebelrow none"
#include <iosfwd>

class CScriptReader;

// The verbs; the answers are printed on the stream given.
void AddMessageScriptVerbs(CScriptReader& reader, std::ostream& answers);
