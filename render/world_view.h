// The view of the World from the ship, with the HUD overlay in a player's game.
#pragma once

// Draws one frame into the back buffer. With the World's demo flag set it draws the world only;
// otherwise it adds the flash, HUD and message, and the caption when one is given (the play
// screen's "Paused", centred in white). Writes only world.textLine2.
// The caption's keys, when given, stand in a smaller line under it (the keys that resume, quit and
// show the help).
void DrawWorld(const char* caption = nullptr, const char* captionKeys = nullptr);

// The level mark's words in a player's game, a printf format taking the level ("Level %d"), drawn
// small in the bottom-left corner, clear of the score, the shields, the message and the caption; the
// default, nullptr, draws none. The format must take one int and nothing else; set once at start-up.
void SetLevelMarkFormat(const char* format);

// With on, the hit flash is a soft tint that fades out over its 1.6 s from 40 % opacity, with no pulses;
// off (the default) keeps the seven red pulses. Set once at start-up.
void SetReducedFlashing(bool on);
