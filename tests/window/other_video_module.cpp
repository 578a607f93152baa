// A shared object with the video module's first function but of another version: the
// window must not use it.
extern "C" __attribute__((visibility("default"))) int glk_video_abi(void) { return -1; }
