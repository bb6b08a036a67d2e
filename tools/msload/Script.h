#pragma once
// msload's scripted clients: a few named lobby clients that send what a
// script says and print what they are answered, for tests that drive the
// meta server step by step.
#include <string>

// Runs the script against the server; 0 when every line ran and every
// expected answer came, 1 otherwise, 2 for a script that does not read.
int RunScript(const std::string& fileName, const std::string& host, int port, double timeout);
