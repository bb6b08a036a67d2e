#pragma once
// A player's script for the windowed game ("--ui-script FILE"): its lines
// run a frame at a time from the drawn screen's frame, through the real
// input path (SDL's event queue, the GUI, the screen's map clicks). Besides
// the player's verbs of the script reader:
//   click WINDOW/ELEMENT   a left click at the element's centre (WINDOW#N:
//                          the N-th shown window of the name in the order
//                          they were made, a list's row)
//   rclick WINDOW/ELEMENT  a right click there
//   hover WINDOW/ELEMENT   the mouse moved to the element's centre, no click
//   message, popups, event the game's messages (UiMessageVerbs.h)
//   console, treasury, guicount  the developer console (UiConsoleVerbs.h)
//   until-shown NAME N     frames until the window or text NAME shows
//                          (WINDOW/ELEMENT for an element); fails after N
//   until-shown-seconds NAME SECONDS  the same, failing after SECONDS of
//                          wall time: for what another process brings
//   pick X Y               "pick X Y province ID NAME" (0 and - for none;
//                          " capital" after the player's capital)
//   probe X Y [RRGGBB]     the next drawn frame's pixel: "probe X Y RRGGBB";
//                          fails when it is not the colour given
//   shot FILE              the next drawn frame as a TGA picture
//   camera X Y | zoom Z    the map's camera
//   date | paused          "date D" | "paused yes|no"
//   field WINDOW/ELEMENT   "field WINDOW/ELEMENT TEXT": an edit box's text
//   selected               "selected N": the objects the screen selected
//   window NAME            "window NAME X Y W H shown|hidden": a window's
//                          top left corner, size and whether it shows
//   element WINDOW/ELEMENT "element ... frame N" (a button), "... layer N"
//                          (an icon), "... text T", "... value V [locked]
//                          knob X Y" (a scroll bar), "... checked yes|no"
//   scroll WINDOW/LIST     "scroll WINDOW/LIST V": the list's first row shown
//   commands               the player's orders posted since the last
//                          "commands" (kt7sim's orders form), then "end"
//   pauses                 the same for the pause orders this machine's
//                          player posted (the player's, not a country's)
//   overlay on|off         the frame's debug overlay
//   cursor                 "cursor N": the mouse's cursor
//   tooltip                "tooltip X Y W H TEXT": the hover tooltip's
//                          label, or "tooltip none"
//   lose                   the device is lost (it is reset by itself)
//   input                  "input open" or "input closed N" (a lost
//                          device; N the frames of its reset left)
//   textcommand C [A [B [N]]] the screen's text command C
//   texts WINDOW           "texts WINDOW", every instant text of the shown
//                          window and of its lists' rows in order, a line
//                          each, then "end"
//   screen                 "screen chronicle|frontend|ingame|other players
//                          N": the current screen, the game's players
//   visible NAME           "visible NAME yes|no": the window or
//                          WINDOW/ELEMENT shows
//   until-file PATH S      frames until the file exists (the test's shell
//                          made it): "file PATH"; fails after S seconds
//   load NAME              the save folder's NAME.kt7 played on: the screen
//                          is left, the game made new and the save loaded
//                          by the program's front end, and the next lines
//                          run on the new in-game screen
// When the last line has run the program ends.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ingame/HeadlessGame.h"
#include "session/Session.h"

class CScriptReader;
class CUiDriver;

class CUiScriptRun : public CHeadlessGameWatcher, public CSession::CPostWatcher {
public:
    CUiScriptRun(std::vector<std::string> lines, double frameTime, std::ostream& out);
    ~CUiScriptRun() override;

    std::string MapFrame(bool drawn) override;
    void OnPosted(const CCommand& command) override;
    // Every line has run (the program may have ended in the frames the last
    // one let pass).
    bool IsDone() const { return m_done || m_next >= m_lines.size(); }
    // "load": starts the save of the path from a new front end; an error
    // text when it cannot.
    using FLoadGame = std::function<std::string(const std::string& path)>;
    void SetLoadGame(FLoadGame load) { m_loadGame = std::move(load); }

private:
    void Start();
    void AddVerbs();
    // The drawn frame's verbs: the overlay, the cursor, the input.
    void AddFrameVerbs();

    std::vector<std::string> m_lines;
    double m_frameTime;
    std::ostream& m_out;
    std::unique_ptr<CUiDriver> m_driver;
    std::unique_ptr<CScriptReader> m_reader;
    size_t m_next = 0;
    int32_t m_owed = 0;
    // A click's press and release, the frame after its pointer moved.
    bool m_pendingClick = false;
    // Its mouse button (1 left, 3 right).
    int32_t m_pendingButton = 1;
    // A probe waits for the next drawn frame.
    struct SProbe {
        int32_t x;
        int32_t y;
        std::string expected;
    };
    std::vector<SProbe> m_probes;
    // The next drawn frame is written there (TGA).
    std::string m_shot;
    // until-shown: the name and the frames left.
    std::string m_awaited;
    int32_t m_awaitFrames = -1;
    // until-text: the element, the text it must come to show, and the wall
    // clock's deadline (steady seconds; below 0: nothing awaited). Answers
    // from other processes come in real time, while fixed-clock frames
    // never sleep.
    std::string m_textElement;
    std::string m_awaitedText;
    double m_textDeadline = -1.0;
    // until-shown-seconds: the wall clock's deadline for m_awaited (below 0:
    // nothing awaited). A count of frames cannot bound a wait for another
    // process: fixed-clock frames come as fast as they are drawn, however
    // slow the other process is.
    double m_shownDeadline = -1.0;
    // until-no-text: the wait is for the text to go.
    bool m_textGone = false;
    // until-controller: the country's tag, who is to play it and the wall
    // clock's deadline (below 0: nothing awaited).
    std::string m_controllerTag;
    std::string m_awaitedController;
    double m_controllerDeadline = -1.0;
    // The awaited controller plays the country: told and no longer awaited.
    bool AwaitedControllerReached();
    // until-file: the path and the wall clock's deadline (below 0: nothing
    // awaited).
    std::string m_awaitedFile;
    double m_fileDeadline = -1.0;
    // The awaited file exists: told and no longer awaited.
    bool AwaitedFileMade();
    // Whether a line waits (a frame count, an awaited element, text,
    // controller or file).
    bool Waiting() const {
        return m_awaitFrames >= 0 || m_textDeadline >= 0.0 || m_shownDeadline >= 0.0 || m_controllerDeadline >= 0.0 ||
               m_fileDeadline >= 0.0;
    }
    // The awaited text shows: told and no longer awaited.
    bool AwaitedTextShown();
    // The awaited name (until-shown, until-shown-seconds) shows: told and no
    // longer awaited.
    bool AwaitedNameShown();
    std::string m_orders;
    // Every command posted here ("commands all"), kept only when the script
    // holds that line.
    std::string m_allOrders;
    bool m_keepAllOrders = false;
    // The session the post watcher was last given to.
    CSession* m_watchedSession = nullptr;
    std::string m_pauses;
    bool m_started = false;
    bool m_done = false;
    FLoadGame m_loadGame;
};

// The script line "camera" on the program's map: alone it prints the
// camera's point and zoom, with X Y it moves the camera there. The windowed
// game's script and mapdemo share it.
void AddCameraVerb(CScriptReader& reader);
void AddCentreVerb(CScriptReader& reader);

// The script's lines, or false when the file cannot be read.
bool ReadUiScript(const std::string& path, std::vector<std::string>& lines);
