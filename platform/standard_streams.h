// The standard streams made safe before anything else runs: a closed descriptor is opened on
// /dev/null, and a reader of a pipe that has gone away is no reason to end the process.
#pragma once

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no file or connection
// opened later (the X connection, a script) takes its number and receives what is meant for the
// stream. Call it first thing in main. Returns the descriptors it opened: bit n for descriptor n.
unsigned OpenClosedStandardStreams();

// A write to a pipe or socket whose reader has gone away then fails with EPIPE, and the data is
// lost, instead of ending the process with SIGPIPE.
void IgnoreBrokenPipe();
