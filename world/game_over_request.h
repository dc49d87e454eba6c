// The world's one way of telling the shell that a player's game has ended.
// ShipHit raises the request; whoever runs the world (the game's shell, the replay tool, a test)
// installs the handler. The world itself knows nothing of screens or windows.
#pragma once

using GameOverHandler = void (*)();

// Installs the handler that RequestGameOver calls; nullptr for none.
void SetGameOverHandler(GameOverHandler handler);

// The handler installed now, or nullptr (for whoever runs the world for a while and puts it back).
GameOverHandler InstalledGameOverHandler();

// Called by ShipHit when the ship is hit with no shield left outside the demo.
// Calls the installed handler, if any; changes nothing in the World.
void RequestGameOver();
