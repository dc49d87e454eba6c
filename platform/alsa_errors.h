// ALSA's own error lines, held back while SDL opens the sound device. Owns nothing but ALSA's error
// handler while held; only HoldAlsaErrors and ReleaseAlsaErrors set it.
#pragma once

// Without a sound card the ALSA library writes a dozen lines of its own on standard error while a
// device is looked for; from here to ReleaseAlsaErrors it writes none. Nothing happens where the
// library is not installed. Both from the one thread that opens the sound, in this order.
void HoldAlsaErrors();

// ALSA's errors reach standard error again, as its default handler writes them.
void ReleaseAlsaErrors();
