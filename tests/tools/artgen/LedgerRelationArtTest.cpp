#include <gtest/gtest.h>

#include "ArtFilesTestSupport.h"
#include "artgen/ArtFiles.h"

// The ledger's relation marks: two runs agree and the committed files are
// what artgen makes now.
TEST(LedgerRelationArtTest, RunsAgreeAndMatchTheCommittedFiles) {
    ExpectArtFilesCommitted(MakeLedgerRelationArtFiles(), MakeLedgerRelationArtFiles(), 8u);
}
