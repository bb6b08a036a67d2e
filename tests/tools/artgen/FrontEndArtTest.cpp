#include <gtest/gtest.h>

#include "ArtFilesTestSupport.h"
#include "artgen/ArtFiles.h"

// The front end's pictures: two runs agree and the committed file is what
// artgen makes now.
TEST(FrontEndArtTest, RunsAgreeAndMatchTheCommittedFiles) {
    ExpectArtFilesCommitted(MakeFrontEndArtFiles(), MakeFrontEndArtFiles(), 1u);
}
