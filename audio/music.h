// The music bed: quiet, synthesized as it plays (no sample file), following the game: a bass pulse on
// every row passed, an arpeggio on a grid of eight ticks a row, a pad that breathes over each bar, a
// change of key at each level. Each phrase of four bars picks its chords, voicing, arpeggio rhythm and
// order from the music's own generator, and its fourth bar ends in a fill; every note rises and ends
// on an envelope of its own, on a voice that is silent before it takes the next. Runs on the audio
// thread alone (tests call it directly), allocating nothing and taking no lock.
#pragma once

// Silent, at the first chord of the plainest phrase, faded out, the generator at its start.
void ResetMusic();

// What the game is doing, for the frames that follow: the music plays while playing is set, at
// rowsPerSecond rows a second, in the key of the level; it fades in and out over 80 ms.
void SetMusicScene(bool playing, float rowsPerSecond, int level);

// The music's next frame, added to left and right; duck (0..1) is the level the effects ask of it.
void AddMusicFrame(float duck, float* left, float* right);

// Whether the music is faded all the way out and not asked to play: it adds exactly nothing until
// SetMusicScene asks it to.
bool MusicSilent();
