#ifndef VOXLET_H
#define VOXLET_H
/*
 * voxlet: reads Chinese text aloud from recorded syllables.
 *
 * All text is NUL-terminated GBK (code page 936). A single character is passed as an int of
 * which only the low byte counts. Calls are serialised inside the engine: concurrent callers
 * take turns in the order they arrived.
 *
 * Usage: talk_open() once; then _talk_open(folder) with the folder of voxlet.lib, voxlet.ndx
 * and voxletabc.lib (or read_param() / talk_setup()); then speak; talk_free() at the end.
 * The profile is $XDG_CONFIG_HOME/voxlet.ini (~/.config/voxlet.ini when that is unset).
 */

#if defined(__GNUC__)
#define VOXLET_API __attribute__((visibility("default")))
#else
#define VOXLET_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Builds the reading tables and the sound buffer. Result: 1. */
VOXLET_API int talk_open(void);
/* Stores folder + "/voxlet.lib", "/voxlet.ndx", "/voxletabc.lib" in the profile, then
   read_param(). A null folder counts as empty. */
VOXLET_API void _talk_open(const char* folder);
/* Opens with the voice the profile names when its three files are there, otherwise as
   _talk_open(folder). Result: 1 when the profile's voice was kept, 0 otherwise. */
VOXLET_API int talk_open_chosen(const char* folder);
/* Speaks from now on with the voice files in folder, for this process only: the profile is
   left as it is (read_param() returns to it). Result: 1. */
VOXLET_API int talk_use_folder(const char* folder);
/* Loads the paths and the parameters from the profile (defaults where absent). Result: 1. */
VOXLET_API int read_param(void);
/* Note the switch order. Rewrites the WAVE header for the sample rate. Result: 1. */
VOXLET_API int talk_setup(int sample_rate, int delay_ms, int fh_kg, int fh_qt, int fh_bd, int fh_xw,
                          int fh_td);
/* talk_setup with the values in force. Result: 1. */
VOXLET_API int talk_setup_new(void);
/* Reads a whole text. Result: 0 for an empty text, otherwise its byte length. */
VOXLET_API int talking(const char* text);
/* Releases nothing; the engine stays usable. Result: 0. */
VOXLET_API int talk_free(void);
/* Waits the delay (profile key ys) on the calling thread. */
VOXLET_API void do_delay(void);
/* Loads the recording of the index record at this byte offset. Result: 1 loaded, 0 not. */
VOXLET_API int FileRead(int index_offset);
/* Plays the syllable of every two-byte character. Result: the last playback's (1 played,
   0 not), 0 for an empty text. */
VOXLET_API int say_chinese(const char* text);
/* Plays letter-library record ((c & 0xDF) - 0x40) & 0xFF. Result: -1 when the letter library
   cannot be opened, otherwise 0. */
VOXLET_API int say_abc(int c);
/* Reads one double-byte character. Result: the last playback's, 0 when none. */
VOXLET_API int say_chinese_oneword(const char* word);
/* Reads one single-byte character. Result: the last playback's, 0 when none. */
VOXLET_API int say_fh(int c);
/* Like say_fh, but a space is skipped (result fh_kg) or, with fh_kg 0, a pause. */
VOXLET_API int say_fh_z(int c);

#ifdef __cplusplus
}
#endif

#endif
