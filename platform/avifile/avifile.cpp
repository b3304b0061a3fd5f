/*
 * Implements the AVIFile write calls on libavformat. An IAVIFile holds the function table captured
 * at open, the output context, a reference count and whether the header has been written. Each
 * IAVIStream holds its file, its AVStream, its frame time and the lowest frame number it will
 * accept next. The calls must come in this order: AVIFileInit, AVIFileOpen, AVIFileCreateStream
 * and AVIStreamSetFormat for each stream, then AVIStreamWrite. The first write writes the header
 * once every stream has a format, and after that no stream or format can be added. Releasing the
 * last reference calls Finish, which writes the trailer and frees the file.
 */
#include "avifile/avifile.h"

#include "avifile/av_library.h"
#include "win32/files/path.h"

#include <atomic>
#include <cstring>
#include <string>

using avifile::AvFunctions;

struct IAVIFile {
    // Captured at open, so a later change of library name leaves this file on the table it started
    // with.
    const AvFunctions* Av = nullptr;
    AVFormatContext* Context = nullptr;
    // One for the caller of AVIFileOpen plus one for each stream created on it.
    ULONG References = 1;
    bool Started = false;
};

struct IAVIStream {
    IAVIFile* File = nullptr;
    AVStream* Stream = nullptr;
    // Seconds per frame as dwScale / dwRate.
    AVRational FrameTime = {1, 1};
    LONG NextFrame = 0;
    ULONG References = 1;
};

namespace {

// Counts for the whole process, not per thread.
std::atomic<int> Init_Count{0};

bool Has_Format(const AVStream* stream) {
    // codec_id stays AV_CODEC_ID_NONE until AVIStreamSetFormat sets raw video.
    return stream->codecpar->codec_id != AV_CODEC_ID_NONE;
}

// Writes the file header once every stream has its format.
bool Start(IAVIFile* file) {
    if (file->Started) {
        return true;
    }
    AVFormatContext* context = file->Context;
    if (context->nb_streams == 0) {
        return false;
    }
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        if (!Has_Format(context->streams[i])) {
            return false;
        }
    }
    // Frames are DIBs, rows bottom first; the header says so with a positive height.
    AVDictionary* options = nullptr;
    file->Av->av_dict_set(&options, "flipped_raw_rgb", "1", 0);
    const int result = file->Av->avformat_write_header(context, &options);
    file->Av->av_dict_free(&options);
    // Started stays false when the header write fails.
    file->Started = result >= 0;
    return file->Started;
}

// Writes the index and the final sizes, closes and frees the file.
void Finish(IAVIFile* file) {
    // A file that got its formats but no frames gets its header here, then its trailer. A file
    // that cannot start is still closed and freed, just without a trailer.
    if (Start(file)) {
        file->Av->av_write_trailer(file->Context);
    }
    file->Av->avio_closep(&file->Context->pb);
    file->Av->avformat_free_context(file->Context);
    delete file;
}

AVPixelFormat Pixel_Format(WORD bits) {
    // Only 24 and 32 pass AVIStreamSetFormat; DIB pixels are stored blue first, hence the BGR
    // formats.
    return bits == 24 ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_BGRA;
}

} // namespace

void AVIFileInit() {
    ++Init_Count;
}

void AVIFileExit() {
    int count = Init_Count.load();
    // The count is lowered only while it is above zero, so an unmatched AVIFileExit leaves 0
    // rather than going negative; a failed exchange reloads count and the loop tries again.
    while (count > 0 && !Init_Count.compare_exchange_weak(count, count - 1)) {
    }
}

HRESULT AVIFileOpen(PAVIFILE* file, LPCSTR name, UINT mode, const GUID*) {
    if (file == nullptr) {
        return AVIERR_BADPARAM;
    }
    *file = nullptr;
    if (Init_Count.load() == 0) {
        return CO_E_NOTINITIALIZED;
    }
    // Both bits must be set; read-only or write-only opens are refused.
    if (name == nullptr || (mode & (OF_WRITE | OF_CREATE)) != (OF_WRITE | OF_CREATE)) {
        return AVIERR_UNSUPPORTED;
    }
    // A machine without the library cannot capture; Av() has said why.
    const AvFunctions* av = avifile::Av();
    if (av == nullptr) {
        return REGDB_E_CLASSNOTREG;
    }
    AVFormatContext* context = nullptr;
    // The muxer is chosen by the name "avi", not by the file name.
    if (av->avformat_alloc_output_context2(&context, nullptr, "avi", nullptr) < 0) {
        return AVIERR_MEMORY;
    }
    // "file:" keeps a colon in the name from choosing another protocol.
    const std::string path = "file:" + win32::Native_Path(name);
    if (av->avio_open(&context->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) {
        av->avformat_free_context(context);
        return AVIERR_FILEOPEN;
    }
    *file = new IAVIFile{av, context};
    return AVIERR_OK;
}

HRESULT AVIFileCreateStream(PAVIFILE file, PAVISTREAM* stream, AVISTREAMINFOA* info) {
    if (stream == nullptr) {
        return AVIERR_BADPARAM;
    }
    *stream = nullptr;
    if (file == nullptr || info == nullptr) {
        return AVIERR_BADHANDLE;
    }
    // Once the header is written the stream list is fixed.
    if (info->fccType != streamtypeVIDEO || file->Started) {
        return AVIERR_UNSUPPORTED;
    }
    // A rate of 0 has no frame duration.
    if (info->dwRate == 0 || info->dwScale == 0 || info->dwRate > INT32_MAX ||
        info->dwScale > INT32_MAX) {
        return AVIERR_BADPARAM;
    }
    AVStream* av_stream = file->Av->avformat_new_stream(file->Context, nullptr);
    if (av_stream == nullptr) {
        return AVIERR_MEMORY;
    }
    // With a rate of 30 and a scale of 1, time_base is 1/30 and avg_frame_rate is 30/1.
    const AVRational frame_time = {int(info->dwScale), int(info->dwRate)};
    av_stream->time_base = frame_time;
    av_stream->avg_frame_rate = av_inv_q(frame_time);
    av_stream->r_frame_rate = av_stream->avg_frame_rate;
    // szName need not end in a zero; the extra zeroed byte ends a full 64-character name.
    char title[sizeof(info->szName) + 1] = {};
    std::memcpy(title, info->szName, sizeof(info->szName));
    if (title[0] != 0) {
        file->Av->av_dict_set(&av_stream->metadata, "title", title, 0);
    }
    // This reference is dropped in AVIStreamRelease.
    ++file->References;
    *stream = new IAVIStream{file, av_stream, frame_time};
    return AVIERR_OK;
}

HRESULT AVIStreamSetFormat(PAVISTREAM stream, LONG, void* format, LONG format_size) {
    if (stream == nullptr) {
        return AVIERR_BADHANDLE;
    }
    if (format == nullptr || format_size < LONG(sizeof(BITMAPINFOHEADER))) {
        return AVIERR_BADFORMAT;
    }
    // The format can be set only once, and only before the file starts.
    if (stream->File->Started || Has_Format(stream->Stream)) {
        return AVIERR_UNSUPPORTED;
    }
    BITMAPINFOHEADER header;
    // Copying avoids relying on the alignment of the caller's buffer; any bytes past the header
    // are ignored.
    std::memcpy(&header, format, sizeof(header));
    if (header.biCompression != BI_RGB || (header.biBitCount != 24 && header.biBitCount != 32) ||
        header.biWidth <= 0 || header.biHeight <= 0 || header.biWidth > 65535 ||
        header.biHeight > 65535) {
        return AVIERR_BADFORMAT;
    }
    AVCodecParameters* parameters = stream->Stream->codecpar;
    parameters->codec_type = AVMEDIA_TYPE_VIDEO;
    parameters->codec_id = AV_CODEC_ID_RAWVIDEO;
    parameters->codec_tag = 0;
    parameters->width = header.biWidth;
    parameters->height = header.biHeight;
    parameters->bits_per_coded_sample = header.biBitCount;
    parameters->format = Pixel_Format(header.biBitCount);
    return AVIERR_OK;
}

HRESULT AVIStreamWrite(PAVISTREAM stream, LONG start, LONG samples, void* buffer, LONG buffer_size,
                       DWORD flags, LONG* samples_written, LONG* bytes_written) {
    if (samples_written != nullptr) {
        *samples_written = 0;
    }
    if (bytes_written != nullptr) {
        *bytes_written = 0;
    }
    if (stream == nullptr) {
        return AVIERR_BADHANDLE;
    }
    // One frame per call. start may skip ahead but not go back: after frame 5 is written, start 5
    // is refused and start 7 is taken.
    if (samples != 1 || buffer == nullptr || buffer_size <= 0 || start < stream->NextFrame) {
        return AVIERR_BADPARAM;
    }
    IAVIFile* file = stream->File;
    // The first write writes the header; a stream still without a format gives AVIERR_BADFORMAT.
    if (!Start(file)) {
        return AVIERR_BADFORMAT;
    }
    const AvFunctions* av = file->Av;
    AVPacket* packet = av->av_packet_alloc();
    if (packet == nullptr || av->av_new_packet(packet, buffer_size) < 0) {
        av->av_packet_free(&packet);
        return AVIERR_MEMORY;
    }
    std::memcpy(packet->data, buffer, size_t(buffer_size));
    const AVRational time_base = stream->Stream->time_base;
    // The muxer may change time_base when it writes the header, so frame numbers are rescaled from
    // FrameTime. If it stays 1/30, start 7 gives pts 7 and a duration of 1.
    packet->pts = av->av_rescale_q(start, stream->FrameTime, time_base);
    packet->dts = packet->pts;
    packet->duration = av->av_rescale_q(1, stream->FrameTime, time_base);
    packet->stream_index = stream->Stream->index;
    if ((flags & AVIIF_KEYFRAME) != 0) {
        packet->flags |= AV_PKT_FLAG_KEY;
    }
    const int result = av->av_write_frame(file->Context, packet);
    av->av_packet_free(&packet);
    // A write error recorded on the I/O context fails the call too, even when av_write_frame
    // reported success.
    if (result < 0 || file->Context->pb->error < 0) {
        return AVIERR_FILEWRITE;
    }
    stream->NextFrame = start + 1;
    if (samples_written != nullptr) {
        *samples_written = 1;
    }
    if (bytes_written != nullptr) {
        *bytes_written = buffer_size;
    }
    return AVIERR_OK;
}

ULONG AVIStreamRelease(PAVISTREAM stream) {
    if (stream == nullptr) {
        return 0;
    }
    // The stream's file reference is released before the stream is deleted; when it was the last
    // one, this finishes the file.
    const ULONG left = --stream->References;
    if (left == 0) {
        AVIFileRelease(stream->File);
        delete stream;
    }
    return left;
}

ULONG AVIFileRelease(PAVIFILE file) {
    if (file == nullptr) {
        return 0;
    }
    const ULONG left = --file->References;
    if (left == 0) {
        // Finish deletes the file, so the handle is invalid after a 0 result.
        Finish(file);
    }
    return left;
}

namespace avifile {

int Get_Init_Count() {
    return Init_Count.load();
}

} // namespace avifile
