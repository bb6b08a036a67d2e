#pragma once

// The checkout's root folder, for tests that read the game's data, the
// keyword list and their own fixtures from the tree. Every test object sees
// this header (the test build includes it first); the path itself is compiled
// into support/SourceDir.cpp alone, so the other test objects do not depend on
// where the checkout lives and a compiler cache fills a fresh clone's build.
namespace kt7_test {
const char* SourceDir();
}

#define KT7_SOURCE_DIR (::kt7_test::SourceDir())
