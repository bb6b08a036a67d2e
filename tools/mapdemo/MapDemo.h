#pragma once
// mapdemo: the game program in a window on the GL device, playing as the
// headless game does (its front end and in-game screen, which draw the 3D
// world map every frame), driven by a script of player actions read a line
// a frame at a time: the player's verbs of platform/ScriptReader.h and
//   shot FILE (the next drawn frame as a PNG, FILE relative to --out)
//   camera [X Y] (the map camera to the map point; alone: prints it)
//   zoom [Z] (the camera's zoom; alone: prints it)
//   pick X Y (prints the province under the screen point, the ground flag
//     and the map pixel the game's own ground test finds there)
//   probe X Y [X Y ...] (at the next drawn frame, prints for each screen
//     point the province under it, the map pixel the line of sight meets on
//     the ground, the province's two colours and the frame's pixel there)
//   colours ID [ID ...] (prints the provinces' two colours of the map mode,
//     their owners and controllers)
//   lose (the device plays a loss through)
//   bench (the frame's cost and draw calls at zoom 110, 50 and 40, the borders'
//     and the province colours' redraws, every province's models rebuilt, the
//     buffers still frames make, the world's creation by step)
//   mode [NAME] (the game screen's map mode by its name key, MAPMODE_TER ...
//     MAPMODE_CUL, its word, terrain ... culture, or its number 0 ... 7;
//     "countries": the owners' colours of the front end; alone: prints it)
//   view [ID] (the province the game screen's panel shows, 0: closed; alone:
//     prints it)
//   flag TAG ID (the country's waving flag on the province)
//   decal TYPE ID (a decal of the projection type on the province)
//   shield TAG ID framed|unframed [retreat] (the country's 3D shield on the
//     province, framed facing the camera or lying flat; retreat: the
//     retreat overlay over a framed one)
//   (each of the three prints "<verb> <word> <ID> at X Y", the map point
//   the object stands on, or the decal's province object)
//   menu (the open right-click menu: its place and size, each entry's text,
//     enabled state and button rectangle; a right click is "down right",
//     "up right" over the map). The player's orders as they are posted are
//     printed ("order DATE TYPE") and written in kt7sim's orders form to
//     "orders.txt" in --out.
//   minimap (the minimap's frame and picture made and shown as the game's
//     screen makes them, at the first call; prints its place, size, view
//     frame and redraws)
//   widget X Y W H (a demo window's 128 x 128 map widget at (16, 16) fitting
//     the region, in the map mode's first colours; prints its origin and
//     zoom)
//   cityview [ID] (the city view of the province, as the province panel
//     shows it; alone: prints its camera; tools/mapdemo/MapDemoCityView.h)
//   post BLOCK (commands in their text form, "conquercommand = { province =
//     12 owner = VEL }", posted as this machine's, the host's; prints each
//     one's type)
//   select X Y (what a click at the screen point selects, through the map's
//     pick, into the demo's selection list; prints "select X Y kind K id I",
//     the selection type and the unit's number or the province's id, or
//     "select X Y none")
//   rebuild (every province's map objects refreshed as a whole-map update)
// With --days N the game ends N days after its start (the script may end
// before: the days run on; the game ending first fails the run); with
// --hash-log FILE each day's tick writes kt7sim's hash line to FILE; --seed N
// seeds the game's random numbers (1 without it).
// The frames' clock moves by the frame time once the first frame is drawn,
// never by the wall clock (world creation before it is timed for real).
#include <iosfwd>
#include <string>

struct SMapDemoOptions {
    std::string world;
    int32_t width = 1024;
    int32_t height = 768;
    double frameTime = 0.02;
    std::string load;
    std::string play;
    std::string script;
    std::string out;
    // The game's random seed (a save holds none: a continued game draws as
    // the run that continues it is seeded).
    int32_t seed = 1;
    // -1: the game runs to its end date.
    int32_t days = -1;
    std::string hashLog;
};

// False, with the reason, for a missing or bad option.
bool ParseMapDemoArguments(int argc, const char* const* argv, SMapDemoOptions& options, std::string& error);
// The exit code: 0 when the script ran through, 1 when the program stopped
// or a line failed (its number and reason on errors), 2 when the script
// cannot be read or the output folder made. What the script prints goes to
// out.
int RunMapDemo(const SMapDemoOptions& options, std::ostream& out, std::ostream& errors);
