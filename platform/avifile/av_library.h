#pragma once
// libavformat (with the libavcodec and libavutil it uses) opened when the first movie file is,
// so that a program that never captures does not load it. Only the functions the AVIFile calls
// use are looked up, each under the name the headers declare.

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

#define VN_AV_FUNCTIONS(X)                                                                         \
    X(av_dict_free)                                                                                \
    X(av_dict_set)                                                                                 \
    X(av_new_packet)                                                                               \
    X(av_packet_alloc)                                                                             \
    X(av_packet_free)                                                                              \
    X(av_rescale_q)                                                                                \
    X(av_write_frame)                                                                              \
    X(av_write_trailer)                                                                            \
    X(avformat_alloc_output_context2)                                                              \
    X(avformat_free_context)                                                                       \
    X(avformat_new_stream)                                                                         \
    X(avformat_write_header)                                                                       \
    X(avio_closep)                                                                                 \
    X(avio_open)

namespace avifile {

struct AvFunctions {
#define VN_AV_MEMBER(name) decltype(&::name) name = nullptr;
    VN_AV_FUNCTIONS(VN_AV_MEMBER)
#undef VN_AV_MEMBER
};

// The functions, loaded on the first call; nullptr when the library or one of its functions is
// missing, said once through the debugger output with the library's name.
const AvFunctions* Av();

// The library's file name: the one the headers were built against, or another name (tests
// name a missing library). The next Av() loads again; files already open keep their functions.
const char* Default_Av_Library_Name();
void Set_Av_Library_Name(const char* name);

} // namespace avifile
