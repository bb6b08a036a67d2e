// artgen: writes the game's own pictures, made from nothing but arithmetic
// (artgen/ArtFiles.h), below a data folder:
//
//   artgen <data folder>
//
// the expansion's cancel button (the program refuses to start without it),
// gfx/white.tga (the plain white texture every panel loads) and the sample
// pictures in gfx/samples/, the mouse cursors (gfx/cursors/), and a flag per
// country the folder's common/countries.txt lists (gfx/flags/). The output is committed; the tests check that it
// is what this program makes.
#include <cstdio>

#include "artgen/ArtFiles.h"
#include "artgen/FlagArt.h"
#include "common/WriteToolFile.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: artgen <data folder>\n");
        return 2;
    }
    if (const int result = WriteToolFiles("artgen", argv[1], MakeArtFiles())) return result;
    if (const int result = WriteToolFiles("artgen", argv[1], MakeMeshArtFiles())) return result;
    if (const int result = WriteToolFiles("artgen", argv[1], MakeEffectArtFiles())) return result;
    if (const int result = WriteToolFiles("artgen", argv[1], MakeUnitArtFiles())) return result;
    if (const int result = WriteToolFiles("artgen", argv[1], MakeLoadingArtFiles())) return result;
    if (const int result = WriteToolFiles("artgen", argv[1], MakeCursorArtFiles())) return result;
    if (const int result = WriteToolFiles("artgen", argv[1], MakePopupArtFiles())) return result;
    if (const int result = WriteToolFiles("artgen", argv[1], MakeTopBarArtFiles())) return result;
    if (const int result = WriteToolFiles("artgen", argv[1], MakeMilitaryArtFiles())) return result;
    if (const int result = WriteToolFiles("artgen", argv[1], MakeOutlinerArtFiles())) return result;
    // The court and religion tabs.
    if (const int result = WriteToolFiles("artgen", argv[1], MakeCourtArtFiles())) return result;
    // The policies tab's pictures.
    if (const int result = WriteToolFiles("artgen", argv[1], MakePolicyArtFiles())) return result;
    if (const int result = WriteToolFiles("artgen", argv[1], MakeMilitaryTabArtFiles())) return result;
    // The front end's main menu.
    if (const int result = WriteToolFiles("artgen", argv[1], MakeFrontEndArtFiles())) return result;
    if (const int result = WriteToolFiles("artgen", argv[1], MakeCountryViewArtFiles())) return result;
    if (const int result = WriteToolFiles("artgen", argv[1], MakeEconomyArtFiles())) return result;
    if (const int result = WriteToolFiles("artgen", argv[1], MakeProposalArtFiles())) return result;
    // The ledger's relation marks.
    if (const int result = WriteToolFiles("artgen", argv[1], MakeLedgerRelationArtFiles())) return result;
    // The ledger's trade page.
    if (const int result = WriteToolFiles("artgen", argv[1], MakeLedgerEconomyArtFiles())) return result;
    // The ledger's building, decision and forces pages.
    if (const int result = WriteToolFiles("artgen", argv[1], MakeLedgerBuildingArtFiles())) return result;
    // The chronicle's backdrops.
    if (const int result = WriteToolFiles("artgen", argv[1], MakeChronicleArtFiles())) return result;
    // The flags follow the countries the folder lists.
    std::vector<SArtFile> flags;
    std::string error;
    if (!MakeFlagArtFiles(argv[1], flags, error)) {
        std::fprintf(stderr, "artgen: %s\n", error.c_str());
        return 1;
    }
    return WriteToolFiles("artgen", argv[1], flags);
}
