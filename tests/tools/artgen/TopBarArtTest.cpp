#include <gtest/gtest.h>

#include "ArtFilesTestSupport.h"
#include "artgen/ArtFiles.h"

// The top bar's pictures: two runs agree and the committed files are what
// artgen makes now.
TEST(TopBarArtTest, RunsAgreeAndMatchTheCommittedFiles) {
    ExpectArtFilesCommitted(MakeTopBarArtFiles(), MakeTopBarArtFiles(), 9u);
}
