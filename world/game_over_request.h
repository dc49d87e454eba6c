// The world's one way of telling the shell that a player's game has ended.
// ShipHit raises the request; whoever runs a World (the game's shell, the replay tool, a recording's
// check, a test) gives it the handler. The world itself knows nothing of screens or windows.
#pragma once

struct World;

using GameOverHandler = void (*)();

// Called by ShipHit when the ship is hit with no shield left outside the demo. Calls the World's
// handler, if it has one; changes nothing in the World.
void RequestGameOver(const World& world);
