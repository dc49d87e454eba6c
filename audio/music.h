// The music bed: a quiet loop synthesized as it plays (no sample file), following the game: a bass
// pulse on every row passed, an arpeggio four times a row, a change of key at each level. Runs on the
// audio thread alone (tests call it directly), allocating nothing and taking no lock.
#pragma once

// Silent, at the first chord, faded out.
void ResetMusic();

// What the game is doing, for the frames that follow: the music plays while playing is set, at
// rowsPerSecond rows a second, in the key of the level; it fades in and out over 80 ms.
void SetMusicScene(bool playing, float rowsPerSecond, int level);

// The music's next frame, added to left and right; duck (0..1) is the level the effects ask of it.
void AddMusicFrame(float duck, float* left, float* right);

// Whether the music is faded all the way out and not asked to play: it adds exactly nothing until
// SetMusicScene asks it to.
bool MusicSilent();
