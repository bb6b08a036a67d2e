#include <gtest/gtest.h>

#include "ArtFilesTestSupport.h"
#include "artgen/ArtFiles.h"

// The battle and siege windows' and unit panels' pictures: two runs agree and the committed
// files are what artgen makes now.
TEST(MilitaryArtTest, RunsAgreeAndMatchTheCommittedFiles) {
    ExpectArtFilesCommitted(MakeMilitaryArtFiles(), MakeMilitaryArtFiles(), 23u);
}
