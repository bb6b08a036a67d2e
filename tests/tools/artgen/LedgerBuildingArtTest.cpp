#include <gtest/gtest.h>

#include "ArtFilesTestSupport.h"
#include "artgen/ArtFiles.h"

// The ledger's building, decision and forces pictures: two runs agree and
// the committed files are what artgen makes now.
TEST(LedgerBuildingArtTest, RunsAgreeAndMatchTheCommittedFiles) {
    ExpectArtFilesCommitted(MakeLedgerBuildingArtFiles(), MakeLedgerBuildingArtFiles(), 13u);
}
