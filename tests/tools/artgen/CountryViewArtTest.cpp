#include <gtest/gtest.h>

#include "ArtFilesTestSupport.h"
#include "artgen/ArtFiles.h"

// The country panel's pictures: two runs agree and the committed files are
// what artgen makes now.
TEST(CountryViewArtTest, RunsAgreeAndMatchTheCommittedFiles) {
    ExpectArtFilesCommitted(MakeCountryViewArtFiles(), MakeCountryViewArtFiles(), 4u);
}
