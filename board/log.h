// The server's log: one line per event on standard error, each whole, whatever thread writes it.
#pragma once

#include <string>

// Writes "vektrel-board: LINE" with anything unprintable in line as '?'.
void LogLine(const std::string& line);
