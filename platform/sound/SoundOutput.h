#pragma once
// Sound output shared by the speech engine and the program. No Qt.
//
// The environment variable TIKKO_AUDIO chooses where sounds go; it is read at every call:
//   unset or empty  the ALSA "default" PCM device;
//   none            silent: every valid sound counts as played and the call returns at once;
//   capture:DIR     every sound is written as DIR/NNNNNN.wav (six digits, counting up from
//                   000001, never reusing a number already in DIR), then one line is appended
//                   to DIR/log:
//                       <ms>\t<sync|async>\t<source>\t<NNNNNN.wav>\n
//                   <ms> is milliseconds since the process started, <source> the played
//                   file's path or "memory". The line is written after its file is complete,
//                   with a single write, so several processes (or both copies of this module
//                   in one process) may capture into the same DIR. Returns at once.
//   anything else   treated as unset.
//
// Accepted images: RIFF/WAVE, PCM, 8-bit unsigned or 16-bit signed, mono or stereo, any rate.
// An image whose chunk sizes run past its end is refused and not played.

#include <cstddef>
#include <string>

namespace tikko::sound {

// Plays a WAVE image held in memory and returns when it has ended (at once when captured or
// silent). False when the image is refused or no device could play it.
bool playWaveSync(const void* image, std::size_t size) noexcept;

// Starts playing a WAVE file and returns at once; a sound started this way before is stopped
// first. False when the file cannot be read, is refused or no device could be opened.
bool playWaveFileAsync(const std::string& path) noexcept;

// Stops the sound started by playWaveFileAsync, if it still plays.
void stopAsync() noexcept;

} // namespace tikko::sound
