/*
 * Reads a movie file back through libavformat and records what a player would see of its first
 * stream. It records the stream's format, time base, header frame count and title, and the bytes
 * and key flag of every packet that stream holds. If the file fails to open, Opened stays false
 * and every other field keeps its default.
 */
#pragma once
// Reads a written movie back through libavformat's own AVI reader: what a player would see.

#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace avitest {

struct Movie {
    bool Opened = false;
    int Streams = 0;
    bool Raw_Video = false;
    uint32_t Codec_Tag = 0;
    int Width = 0;
    int Height = 0;
    int Bits = 0;
    // Seconds per frame as the stream's time base says.
    AVRational Frame_Time = {0, 1};
    // The frame count the headers give.
    int64_t Header_Frames = 0;
    std::string Title;
    // Every frame's bytes, in file order.
    std::vector<std::string> Frames;
    std::vector<bool> Key_Frames;
};

// The "file:" prefix makes libavformat open the path with its file protocol, so a colon in the
// path is not read as a protocol name.
inline Movie Read_Movie(const std::string& path) {
    Movie movie;
    AVFormatContext* context = nullptr;
    const std::string url = "file:" + path;
    if (avformat_open_input(&context, url.c_str(), nullptr, nullptr) < 0) {
        return movie;
    }
    movie.Opened = true;
    movie.Streams = int(context->nb_streams);
    // Only stream 0 is described, and only its packets are kept below; packets of any other stream
    // are dropped.
    if (context->nb_streams > 0) {
        const AVStream* stream = context->streams[0];
        const AVCodecParameters* parameters = stream->codecpar;
        movie.Raw_Video = parameters->codec_type == AVMEDIA_TYPE_VIDEO &&
                          parameters->codec_id == AV_CODEC_ID_RAWVIDEO;
        movie.Codec_Tag = parameters->codec_tag;
        movie.Width = parameters->width;
        movie.Height = parameters->height;
        movie.Bits = parameters->bits_per_coded_sample;
        movie.Frame_Time = stream->time_base;
        movie.Header_Frames = stream->nb_frames;
        if (const AVDictionaryEntry* title = av_dict_get(stream->metadata, "title", nullptr, 0)) {
            movie.Title = title->value;
        }
    }
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(context, packet) >= 0) {
        if (packet->stream_index == 0) {
            movie.Frames.emplace_back(reinterpret_cast<const char*>(packet->data),
                                      size_t(packet->size));
            movie.Key_Frames.push_back((packet->flags & AV_PKT_FLAG_KEY) != 0);
        }
        // The packet is unreferenced each pass so the one allocated packet can be reused by the
        // next read.
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&context);
    return movie;
}

} // namespace avitest
