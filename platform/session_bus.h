// The desktop session's message bus as the libraries the game loads would find it. Writes the
// process's DBUS_SESSION_BUS_ADDRESS, once, before any thread exists.
#pragma once

// Where no session bus address is set, libdbus (which SDL loads for the gamepad and the sound)
// would fork and exec dbus-launch to start a bus of its own; a child forked from a process that
// already runs threads can deadlock before its exec, and the one it starts outlives the game. So:
// with no address set, the bus in $XDG_RUNTIME_DIR/bus is named when that socket exists, and the
// session bus is switched off ("disabled:") when it does not. An address already set is kept.
// Call first thing in main.
void AvoidSessionBusAutolaunch();
