#include <gtest/gtest.h>

#include "ArtFilesTestSupport.h"
#include "artgen/ArtFiles.h"

// The military tab's pictures: two runs agree and the committed files are
// what artgen makes now.
TEST(MilitaryTabArtTest, RunsAgreeAndMatchTheCommittedFiles) {
    ExpectArtFilesCommitted(MakeMilitaryTabArtFiles(), MakeMilitaryTabArtFiles(), 3u);
}
