#include <gtest/gtest.h>

#include "ArtFilesTestSupport.h"
#include "artgen/ArtFiles.h"

// The chronicle's backdrops: two runs agree and the committed files are what
// artgen makes now.
TEST(ChronicleArtTest, RunsAgreeAndMatchTheCommittedFiles) {
    ExpectArtFilesCommitted(MakeChronicleArtFiles(), MakeChronicleArtFiles(), 6u);
}
