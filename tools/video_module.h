/* The video module's C interface: the clip encoder (clip_encoder.h) with FFmpeg's
 * libraries in a shared object of its own, glimmerletterkite-video.so, which the window
 * loads (dlopen) when a video recording starts, so that the program itself never links
 * FFmpeg and starts and idles without it. Plain C types only, so that the program and the
 * module need not agree on anything but this file.
 *
 * The encoding runs on a thread of the module's own, behind a bounded queue: the calls
 * below only copy what they are given. A failure shows at a later call (and at
 * glk_video_finish at the latest), with glk_video_failure saying what it was. */
#ifndef GLK_VIDEO_MODULE_H
#define GLK_VIDEO_MODULE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* What glk_video_abi gives: a module of another version is not used. */
#define GLK_VIDEO_ABI 1

/* The containers, as clip_format.h's ClipContainer. */
enum { GLK_VIDEO_MKV = 0, GLK_VIDEO_MP4 = 1, GLK_VIDEO_WEBM = 2 };

/* The picture's size: pixels 0xAARRGGBB, row by row. */
enum { GLK_VIDEO_WIDTH = 640, GLK_VIDEO_HEIGHT = 480 };

typedef struct glk_video glk_video;

int glk_video_abi(void);
/* A clip written through a descriptor of its own on the file open as `fd`, which stays the
 * caller's; null only when out of memory. Check glk_video_failure: the encoders may be
 * missing. */
glk_video* glk_video_open(int fd, int container, int sample_rate);
/* The picture shown from `at_ms` on (GLK_VIDEO_WIDTH x GLK_VIDEO_HEIGHT pixels). 1: taken;
 * 0: the clip has failed. */
int glk_video_frame(glk_video* clip, uint64_t at_ms, const uint32_t* pixels);
/* The next `count` 16-bit mono samples. 1 or 0 as above. */
int glk_video_sound(glk_video* clip, const int16_t* samples, size_t count);
/* Ends the clip at `end_ms` and waits until all of it is in the file. 1: the file is
 * complete; 0: it failed. */
int glk_video_finish(glk_video* clip, uint64_t end_ms);
/* 1 when the clip has failed, with its errno value (0 if none), the encoder this FFmpeg
 * lacks (empty if not that) and FFmpeg's own words, each into a buffer of `size` bytes
 * ending in a 0. */
int glk_video_failure(glk_video* clip, int* error_number, char* missing_encoder, char* reason,
                      size_t size);
/* Stops the encoding (an unfinished clip is left as it is, for the caller to discard) and
 * frees the clip. */
void glk_video_close(glk_video* clip);

#ifdef __cplusplus
}
#endif

#endif
