#include <gtest/gtest.h>

#include "ArtFilesTestSupport.h"
#include "artgen/ArtFiles.h"

// The ledger trade page's pictures: two runs agree and the committed files
// are what artgen makes now.
TEST(LedgerEconomyArtTest, RunsAgreeAndMatchTheCommittedFiles) {
    ExpectArtFilesCommitted(MakeLedgerEconomyArtFiles(), MakeLedgerEconomyArtFiles(), 11u);
}
