#pragma once
// The pictures artgen writes, made in memory from arithmetic alone, so that
// every byte is ours and two runs on any machine give the same files.
//
// Besides the expansion's cancel button and the plain white texture, the
// sample pictures cover every kind of file the texture reader takes: Targa of
// 24 and 32 bits with the rows from the bottom up and from the top down, DDS
// of packed A8R8G8B8 pixels, DXT1/3/5 blocks (the engine's encoder), a
// volume, and a Windows bitmap; sides that are powers of two and sides that
// are not. Each is a checker of two colours 5-6-5 blocks keep exactly, so a
// reader's result can be told pixel by pixel.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Colour of the pixel at (x, y) as A8R8G8B8; a volume's slice z is asked at
// (x, y + z x height).
using FArtPixel = std::function<uint32_t(int32_t x, int32_t y)>;

// Squares of `cell` pixels alternating between two colours, `first` at (0, 0).
FArtPixel ArtChecker(uint32_t first, uint32_t second, int32_t cell);

// Uncompressed Targa; topOrigin: rows from the top down, else from the bottom up.
std::string MakeArtTga(int32_t width, int32_t height, int32_t bits, bool topOrigin, const FArtPixel& pixel);

// DDS of packed A8R8G8B8 pixels; depth above 1 makes a volume. Each level is
// made from the pixel function at its own size.
std::string MakeArtDdsArgb(int32_t width, int32_t height, int32_t depth, int32_t levels, const FArtPixel& pixel);

// DDS of DXT blocks: dxt is 1, 3 or 5. Sides need not be multiples of 4 (the
// blocks repeat the edge pixels past them); the blocks are the engine's
// (EncodeDdsImage), exact for the checkers' two colours a block.
std::string MakeArtDdsDxt(int32_t dxt, int32_t width, int32_t height, int32_t levels, const FArtPixel& pixel);

// Encodes one 4 x 4 block of pixels (row by row) as DXT1, DXT3 or DXT5 with
// the engine's encoder (EncodeDxtBlock), appending its 8 or 16 bytes.
void EncodeArtDxtBlock(int32_t dxt, const uint32_t pixels[16], std::string& out);

// Windows bitmap of 24 bits, rows from the bottom up, each padded to 4 bytes.
std::string MakeArtBmp(int32_t width, int32_t height, const FArtPixel& pixel);

struct SArtFile {
    std::string path;  // below the data folder, with '/'
    std::string bytes;
};

// Every file artgen writes, in a fixed order.
std::vector<SArtFile> MakeArtFiles();
// The sample models' pictures (below gfx/models/, and gfx/oceanBump.tga, the
// water's bump texture), also written by artgen after those.
std::vector<SArtFile> MakeMeshArtFiles();
// The map effects' pictures (below gfx/mapeffects/: the movement arrow's
// body and head, smoke puffs, a muzzle flare), written after the models'.
std::vector<SArtFile> MakeEffectArtFiles();
// The unit models' pictures and colour masks (below gfx/anims/, UnitArt.cpp),
// written after the effects'.
std::vector<SArtFile> MakeUnitArtFiles();
// The loading pictures (below gfx/loadingscreens/, LoadingArt.cpp): two
// square DXT1 landscapes of 512 pixels, written after the units'.
std::vector<SArtFile> MakeLoadingArtFiles();
// The ten mouse cursors of the cursor table (below gfx/cursors/, under the
// table's names), small bitmaps of a colour each, written after the loading
// pictures.
std::vector<SArtFile> MakeCursorArtFiles();
// The message popups' pictures (below gfx/interface/, PopupArt.cpp): the
// popup frame, the rating pips and the check box, written after the
// loading pictures.
std::vector<SArtFile> MakePopupArtFiles();
// The top bar's pictures (below gfx/interface/, TopBarArt.cpp): the
// stability and envoy icons of three frames, the speed indicator and the
// alert icons with their banner, written after the popups'.
std::vector<SArtFile> MakeTopBarArtFiles();
// The battle and siege windows' pictures (below gfx/interface/,
// MilitaryArt.cpp): the line counter, the unit, leader and modifier kinds,
// the morale bar, the besieged town and a strip per terrain, written after
// the top bar's.
std::vector<SArtFile> MakeMilitaryArtFiles();
// The outliner's pictures (below gfx/interface/, OutlinerArt.cpp): a unit
// row's moving mark, a province row's siege mark and the panel's bottom
// edge, written after the battle windows'.
std::vector<SArtFile> MakeOutlinerArtFiles();
// The court and religion tabs' pictures (below gfx/interface/, CourtArt.cpp):
// the advisors' portraits a frame per type, the exclusive mark, a badge per
// religion and a picture per religion group.
std::vector<SArtFile> MakeCourtArtFiles();
// The policies tab's pictures (below gfx/interface/, PolicyArt.cpp): the
// national ideas' strip (a 32 x 32 frame per idea of the sample world), the
// empty idea slot and the government's two limit markers.
std::vector<SArtFile> MakePolicyArtFiles();
// The country panel's military tab pictures (below gfx/interface/,
// MilitaryTabArt.cpp): the morale standard and a unit type's value, written
// after the outliner's.
std::vector<SArtFile> MakeMilitaryTabArtFiles();
// The front end's pictures (below gfx/interface/, FrontEndArt.cpp): the main
// menu's button background.
std::vector<SArtFile> MakeFrontEndArtFiles();
// The country panel's pictures (below gfx/interface/, CountryViewArt.cpp):
// the religion icons, the temporary modifiers' strip, the leader kinds and
// the skill stars, written after the outliner's.
std::vector<SArtFile> MakeCountryViewArtFiles();
// The economy tab's pictures (below gfx/interface/, EconomyArt.cpp): a
// budget slider's progress of 100 frames, the boost button and the ring
// behind a slider's level, written after the outliner's.
std::vector<SArtFile> MakeEconomyArtFiles();
// The pending-offer bar's icons (below gfx/interface/, ProposalArt.cpp): one
// strip of 13 frames, written after the outliner's.
std::vector<SArtFile> MakeProposalArtFiles();
// The ledger's relation marks (below gfx/interface/, LedgerRelationArt.cpp):
// the friendly tie in its two forms, the hostile marker, the casus belli and
// embargo of either side and the truce, 24 x 24 each.
std::vector<SArtFile> MakeLedgerRelationArtFiles();
// The ledger trade page's pictures (below gfx/interface/,
// LedgerEconomyArt.cpp): seven column heads and four priority marks, written
// after the outliner's.
std::vector<SArtFile> MakeLedgerEconomyArtFiles();
// The ledger's building, decision and forces pages' pictures (below
// gfx/interface/, LedgerBuildingArt.cpp): the building buttons' strip and
// its small copy for column heads, the buttons' overlay, the overview's and
// decisions page's cells and the regiments page's seven heads.
std::vector<SArtFile> MakeLedgerBuildingArtFiles();
// The chronicle's backdrops (below gfx/interface/, ChronicleArt.cpp): one
// per graphical culture type, each of its own colour, written after the
// ledger's.
std::vector<SArtFile> MakeChronicleArtFiles();
