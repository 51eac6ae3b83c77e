/*
 * Encodes one still picture, repeated for a number of frames, and an optional sine tone into an
 * MPEG file through the FFmpeg libraries. WriteMpeg sets up the encoders and streams, writes the
 * header, feeds pictures and sound side by side, then drains both encoders before the trailer. A
 * helper object holds the library objects and frees them on every return, and the first failing
 * step leaves its name in the caller's reason.
 */
#include "support/MpegWriter.h"

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswscale/swscale.h>
}

namespace kvtest {

namespace {

constexpr int SOUND_RATE = 44100;

// Owns the library objects, but only borrows the reason string, which must be set before fail is
// called. Members not yet created stay null, which the free calls accept, so a return is possible
// at any stage.
struct Writer {
    AVFormatContext* out = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    std::string* reason = nullptr;

    ~Writer() {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (out) {
            // Freeing the format context does not close the output file, so that is done first.
            if (out->pb) avio_closep(&out->pb);
            avformat_free_context(out);
        }
    }
    bool fail(const char* what) {
        *reason = what;
        return false;
    }
    // Sends a frame (null: the end) and writes the packets that come out.
    bool encode(AVCodecContext* c, AVStream* s, AVFrame* f) {
        if (avcodec_send_frame(c, f) < 0) return fail("avcodec_send_frame");
        // The loop stops when the encoder wants more input or, after a null frame, has nothing
        // left; one frame may yield no packet or several.
        while (avcodec_receive_packet(c, packet) == 0) {
            // The muxer may choose its own time base when the header is written. At 25 frames a
            // second, one encoder tick becomes 3600 in a 90 kHz stream.
            av_packet_rescale_ts(packet, c->time_base, s->time_base);
            packet->stream_index = s->index;
            // This call takes over the packet's data and leaves the packet blank, ready for the
            // next round.
            if (av_interleaved_write_frame(out, packet) < 0) return fail("av_interleaved_write_frame");
        }
        return true;
    }
};

}  // namespace

MpegContent FramedPicture(int frames) {
    MpegContent c;
    c.width = 800;
    c.height = 600;
    c.frames = frames;
    c.rgb.resize(800 * 600 * 3);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            uint8_t* p = &c.rgb[(size_t(y) * 800 + size_t(x)) * 3];
            // A green area of 640 x 480 in a red border, 80 wide at the sides and 60 high above
            // and below. The blue 32 x 32 square in its top left corner shows whether the picture
            // is shifted or flipped.
            const bool centre = x >= 80 && x < 720 && y >= 60 && y < 540;
            const bool corner = x >= 80 && x < 112 && y >= 60 && y < 92;
            p[0] = centre ? 0 : 255;
            p[1] = centre && !corner ? 255 : 0;
            p[2] = corner ? 255 : 0;
        }
    return c;
}

bool WriteMpeg(const std::string& path, const MpegContent& content, std::string& reason) {
    av_log_set_level(AV_LOG_ERROR);
    Writer w;
    w.reason = &reason;
    // The format is named outright, so the path's extension does not matter.
    if (avformat_alloc_output_context2(&w.out, nullptr, "mpeg", path.c_str()) < 0) return w.fail("no mpeg muxer");
    const AVCodec* videoCodec = avcodec_find_encoder(AV_CODEC_ID_MPEG1VIDEO);
    if (!videoCodec) return w.fail("no MPEG-1 video encoder");
    w.video = avcodec_alloc_context3(videoCodec);
    w.video->width = content.width;
    w.video->height = content.height;
    w.video->time_base = AVRational{1, content.framesPerSecond};
    w.video->framerate = AVRational{content.framesPerSecond, 1};
    w.video->pix_fmt = AV_PIX_FMT_YUV420P;
    w.video->gop_size = 5;
    // Without B-frames the packets come out in display order.
    w.video->max_b_frames = 0;
    w.video->bit_rate = 4000000;
    // Counted in bits: 224 KiB.
    w.video->rc_buffer_size = 224 * 1024 * 8;
    w.video->rc_max_rate = 8000000;
    if (avcodec_open2(w.video, videoCodec, nullptr) < 0) return w.fail("avcodec_open2 (video)");
    w.videoStream = avformat_new_stream(w.out, nullptr);
    // Copied after the encoder is opened, so that what it set up while opening is included, and
    // before the header that needs it.
    avcodec_parameters_from_context(w.videoStream->codecpar, w.video);
    w.videoStream->time_base = w.video->time_base;

    // Without a tone w.audio stays null, and the later sound steps test for that.
    if (content.toneHz > 0) {
        const AVCodec* audioCodec = avcodec_find_encoder(AV_CODEC_ID_MP2);
        if (!audioCodec) return w.fail("no MPEG audio encoder");
        w.audio = avcodec_alloc_context3(audioCodec);
        w.audio->sample_fmt = AV_SAMPLE_FMT_S16;
        w.audio->sample_rate = SOUND_RATE;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        av_channel_layout_copy(&w.audio->ch_layout, &stereo);
        w.audio->bit_rate = 192000;
        w.audio->time_base = AVRational{1, SOUND_RATE};
        if (avcodec_open2(w.audio, audioCodec, nullptr) < 0) return w.fail("avcodec_open2 (audio)");
        w.audioStream = avformat_new_stream(w.out, nullptr);
        avcodec_parameters_from_context(w.audioStream->codecpar, w.audio);
        w.audioStream->time_base = w.audio->time_base;
    }
    if (avio_open(&w.out->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return w.fail("avio_open");
    if (avformat_write_header(w.out, nullptr) < 0) return w.fail("avformat_write_header");
    w.frame = av_frame_alloc();
    w.packet = av_packet_alloc();

    // The pictures, and the tone in encoder-sized pieces up to the same time.
    w.scaler = sws_getContext(content.width, content.height, AV_PIX_FMT_RGB24, content.width, content.height,
                              AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    const int64_t totalSamples = int64_t(content.frames) * SOUND_RATE / content.framesPerSecond;
    int64_t samplesDone = 0;
    for (int n = 0; n < content.frames; ++n) {
        // Pictures and sound share this frame, and an encoder may still hold the previous buffer,
        // so each use drops the old reference and gets a new buffer.
        av_frame_unref(w.frame);
        w.frame->format = AV_PIX_FMT_YUV420P;
        w.frame->width = content.width;
        w.frame->height = content.height;
        if (av_frame_get_buffer(w.frame, 0) < 0) return w.fail("av_frame_get_buffer");
        const uint8_t* source[1] = {content.rgb.data()};
        // The picture rows must be packed without padding, three bytes a pixel.
        const int pitch[1] = {content.width * 3};
        sws_scale(w.scaler, source, pitch, 0, content.height, w.frame->data, w.frame->linesize);
        w.frame->pts = n;
        if (!w.encode(w.video, w.videoStream, w.frame)) return false;
        const int64_t until = int64_t(n + 1) * SOUND_RATE / content.framesPerSecond;
        // Keeps the sound level with the picture just sent. At 25 frames a second the first
        // picture reaches sample 1764, so two pieces of 1152 are encoded; the third picture,
        // reaching 5292, needs only one more.
        while (w.audio && samplesDone < until && samplesDone < totalSamples) {
            av_frame_unref(w.frame);
            w.frame->format = AV_SAMPLE_FMT_S16;
            w.frame->sample_rate = SOUND_RATE;
            // The last piece is full-sized too, so the tone may run past the total by less than
            // one piece.
            w.frame->nb_samples = w.audio->frame_size;
            av_channel_layout_copy(&w.frame->ch_layout, &w.audio->ch_layout);
            if (av_frame_get_buffer(w.frame, 0) < 0) return w.fail("av_frame_get_buffer (audio)");
            int16_t* samples = reinterpret_cast<int16_t*>(w.frame->data[0]);
            for (int i = 0; i < w.frame->nb_samples; ++i) {
                // Time comes from the running sample count, so the wave continues without a jump
                // between pieces.
                const double t = double(samplesDone + i) / SOUND_RATE;
                const int16_t v = int16_t(std::lround(content.toneAmplitude * std::sin(2 * M_PI * content.toneHz * t)));
                samples[2 * i] = samples[2 * i + 1] = v;
            }
            w.frame->pts = samplesDone;
            samplesDone += w.frame->nb_samples;
            if (!w.encode(w.audio, w.audioStream, w.frame)) return false;
        }
    }
    // A null frame makes the encoder give up the packets it still holds; this must come before the
    // trailer.
    if (!w.encode(w.video, w.videoStream, nullptr)) return false;
    if (w.audio && !w.encode(w.audio, w.audioStream, nullptr)) return false;
    if (av_write_trailer(w.out) < 0) return w.fail("av_write_trailer");
    return true;
}

}  // namespace kvtest
