#include <gtest/gtest.h>

#include "ArtFilesTestSupport.h"
#include "artgen/ArtFiles.h"

// The economy tab's pictures: two runs agree and the committed files are
// what artgen makes now.
TEST(EconomyArtTest, RunsAgreeAndMatchTheCommittedFiles) {
    ExpectArtFilesCommitted(MakeEconomyArtFiles(), MakeEconomyArtFiles(), 3u);
}
