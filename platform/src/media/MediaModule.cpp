// Video files through the system's libavformat and libavcodec: pictures scaled by libswscale
// into the 16-bit format asked for, sound resampled by libswresample to the device's stereo
// output and handed to the mixer through a queue that one of its sources drains. This is a
// module of its own, loaded by openMediaStream when the first video is opened: the decoder
// libraries and all they pull in (some thirty megabytes and tens of milliseconds at start)
// stay out of a run that plays no video.
#include "media/MediaModule.h"

#include <algorithm>
#include <deque>
#include <mutex>

#include "platform/Audio.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace kvp {

namespace {

// Decoded stereo samples waiting for the mixer.
struct SoundQueue {
    // Guards samples, which the decoding side appends to and the mixer's source takes from the
    // front. Left and right alternate, so one frame is two entries.
    std::mutex lock;
    std::deque<int16_t> samples;
};

std::string errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, text, sizeof text);
    return text;
}

// Decodes one file on demand: open sets up the decoders, and each nextPicture call reads packets
// until a picture comes out, queueing the sound it passes on the way. packet_ and frame_ are
// shared by video and audio, so each use has to unreference them before the next.
class FileMediaStream final : public MediaStream {
public:
    ~FileMediaStream() override {
        // The source goes first, so the mixer stops drawing on this stream before it is torn down.
        // The FFmpeg free calls accept pointers that are still null, which lets a half-finished
        // open be cleaned up here too.
        if (device_ && source_) device_->removeSource(source_);
        sws_freeContext(scaler_);
        swr_free(&resampler_);
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&video_);
        avcodec_free_context(&audio_);
        avformat_close_input(&format_);
    }

    // On failure the members may be partly set up; the destructor releases them. Only video
    // problems make it fail: without a device, an audio stream or a working audio decoder the file
    // plays silently.
    bool open(const std::string& path, AudioDevice* sound, std::string& reason) {
        int rc = avformat_open_input(&format_, path.c_str(), nullptr, nullptr);
        if (rc < 0) return fail(reason, "avformat_open_input", rc);
        if ((rc = avformat_find_stream_info(format_, nullptr)) < 0) return fail(reason, "avformat_find_stream_info", rc);
        videoIndex_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (videoIndex_ < 0) return fail(reason, "av_find_best_stream (video)", videoIndex_);
        if (!openDecoder(videoIndex_, video_, reason)) return false;
        if (video_->width <= 0 || video_->height <= 0) {
            reason = "the video has no picture size";
            return false;
        }
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
        if (!packet_ || !frame_) {
            reason = "out of memory";
            return false;
        }
        audioIndex_ = sound ? av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) : -1;
        if (audioIndex_ >= 0) {
            std::string ignored;
            if (openDecoder(audioIndex_, audio_, ignored) && openResampler(sound->outputRate())) {
                device_ = sound;
                std::shared_ptr<SoundQueue> queue = queue_;
                // The source holds its own reference to the queue and not to the stream. It adds
                // to out, leaving the values in 16-bit range, and takes what is there: for 480
                // frames it wants 960 samples, and with 600 queued the last 360 stay untouched.
                source_ = sound->addSource([queue](float* out, int frames) {
                    std::lock_guard<std::mutex> guard(queue->lock);
                    const int n = std::min<int>(frames * 2, int(queue->samples.size()));
                    for (int i = 0; i < n; ++i) out[i] += float(queue->samples[size_t(i)]);
                    queue->samples.erase(queue->samples.begin(), queue->samples.begin() + n);
                });
            } else {
                audioIndex_ = -1;
            }
        }
        return true;
    }

    int width() const override { return video_->width; }
    int height() const override { return video_->height; }

    // False means the end of the video or a decoder error; the two are not told apart.
    bool nextPicture(PixelFormat format, std::vector<uint16_t>& pixels, int64_t& timeMs) override {
        while (true) {
            // A picture the video decoder already has.
            int rc = avcodec_receive_frame(video_, frame_);
            if (rc == 0) {
                const bool ok = convert(format, pixels);
                // The time is read from frame_, so it has to come before the unref.
                timeMs = pictureTime();
                av_frame_unref(frame_);
                // A picture that cannot be converted is skipped and the search goes on.
                if (ok) return true;
                continue;
            }
            // EAGAIN is the one code that asks for more input; with others, feeding packets would
            // not help.
            if (rc == AVERROR_EOF || (rc != AVERROR(EAGAIN))) return false;
            if (ended_) return false;
            rc = av_read_frame(format_, packet_);
            if (rc < 0) {
                // The end: what the decoders still hold comes out.
                ended_ = true;
                // A null packet switches the decoder to draining, so the pictures it held back for
                // reordering come out in the next rounds. A read error is handled like the end of
                // the file.
                avcodec_send_packet(video_, nullptr);
                if (audio_) drainAudio(nullptr);
                continue;
            }
            if (packet_->stream_index == videoIndex_) avcodec_send_packet(video_, packet_);
            else if (packet_->stream_index == audioIndex_) drainAudio(packet_);
            // av_read_frame hands over a new reference each time, which would leak without this.
            // Packets of other streams are dropped here.
            av_packet_unref(packet_);
        }
    }

private:
    bool fail(std::string& reason, const char* call, int code) {
        reason = std::string(call) + ": " + errorText(code);
        return false;
    }

    // context refers to the member itself, so a context allocated before a later failure is still
    // freed by the destructor.
    bool openDecoder(int index, AVCodecContext*& context, std::string& reason) {
        const AVCodecParameters* parameters = format_->streams[index]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
        if (!codec) {
            reason = "no decoder for the stream";
            return false;
        }
        context = avcodec_alloc_context3(codec);
        if (!context) {
            reason = "out of memory";
            return false;
        }
        int rc = avcodec_parameters_to_context(context, parameters);
        if (rc >= 0) rc = avcodec_open2(context, codec, nullptr);
        return rc < 0 ? fail(reason, "avcodec_open2", rc) : true;
    }

    bool openResampler(int rate) {
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        // Output is interleaved 16-bit stereo at the device's rate, the layout SoundQueue holds,
        // whatever the file's own layout, format and rate are.
        if (swr_alloc_set_opts2(&resampler_, &stereo, AV_SAMPLE_FMT_S16, rate, &audio_->ch_layout, audio_->sample_fmt,
                                audio_->sample_rate, 0, nullptr) < 0)
            return false;
        outputRate_ = rate;
        return swr_init(resampler_) >= 0;
    }

    // Decodes a packet (null: the end) and queues its sound.
    void drainAudio(const AVPacket* packet) {
        // Reuses frame_, which is free at this point because nextPicture gets here only after the
        // video decoder had no picture to give.
        if (avcodec_send_packet(audio_, packet) < 0) return;
        while (avcodec_receive_frame(audio_, frame_) == 0) {
            // An upper bound per channel that includes samples the resampler still holds. 1024
            // samples from 44100 to 48000 Hz make about 1115, and the buffer needs twice that for
            // stereo; got then says how many were really written.
            const int most = swr_get_out_samples(resampler_, frame_->nb_samples);
            if (most > 0) {
                std::vector<int16_t> out(size_t(most) * 2);
                uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(out.data())};
                const int got = swr_convert(resampler_, planes, most, const_cast<const uint8_t**>(frame_->extended_data),
                                            frame_->nb_samples);
                if (got > 0) {
                    // The lock is taken only for the append, so the mixer does not wait for
                    // decoding or resampling.
                    std::lock_guard<std::mutex> guard(queue_->lock);
                    queue_->samples.insert(queue_->samples.end(), out.begin(), out.begin() + got * 2);
                }
            }
            av_frame_unref(frame_);
        }
    }

    bool convert(PixelFormat format, std::vector<uint16_t>& pixels) {
        const AVPixelFormat target = format == PixelFormat::RGB565 ? AV_PIX_FMT_RGB565LE : AV_PIX_FMT_RGB555LE;
        const int w = video_->width, h = video_->height;
        // The size is fixed when the file is opened, and width and height report it, so a frame of
        // another size is refused rather than scaled.
        if (frame_->width != w || frame_->height != h) return false;
        // Returns the same scaler while the parameters stay the same and replaces it when the
        // frame's or the target's pixel format changes.
        scaler_ = sws_getCachedContext(scaler_, w, h, AVPixelFormat(frame_->format), w, h, target, SWS_BILINEAR,
                                       nullptr, nullptr, nullptr);
        if (!scaler_) return false;
        pixels.resize(size_t(w) * size_t(h));
        uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(pixels.data())};
        // Bytes per row at two bytes a pixel with no padding: 640 pixels give 1280.
        const int pitches[1] = {w * 2};
        return sws_scale(scaler_, frame_->data, frame_->linesize, 0, h, planes, pitches) == h;
    }

    // Milliseconds from the start of the video stream. With a time base of 1/90000, a start of
    // 9000 and a timestamp of 99000, the difference of 90000 gives 1000. A picture without a
    // timestamp reports 0.
    int64_t pictureTime() const {
        const AVStream* s = format_->streams[videoIndex_];
        int64_t t = frame_->best_effort_timestamp;
        if (t == AV_NOPTS_VALUE) return 0;
        if (s->start_time != AV_NOPTS_VALUE) t -= s->start_time;
        return av_rescale_q(t, s->time_base, AVRational{1, 1000});
    }

    AVFormatContext* format_ = nullptr;
    AVCodecContext* video_ = nullptr;
    AVCodecContext* audio_ = nullptr;
    SwsContext* scaler_ = nullptr;
    SwrContext* resampler_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    // -1 means no such stream; no packet carries that index, so sound is then skipped.
    int videoIndex_ = -1, audioIndex_ = -1;
    int outputRate_ = 0;
    bool ended_ = false;
    AudioDevice* device_ = nullptr;
    uint32_t source_ = 0;
    std::shared_ptr<SoundQueue> queue_ = std::make_shared<SoundQueue>();
};

}  // namespace

}  // namespace kvp

// C linkage keeps the exported name unmangled, so it can be looked up when the module is loaded.
// The caller owns the returned stream. On failure the result is null and reason, which must not be
// null, holds the cause.
extern "C" kvp::MediaStream* kvMediaOpenStream(const char* path, kvp::AudioDevice* sound, std::string* reason) {
    // The level applies to the whole process, not just to this stream.
    av_log_set_level(AV_LOG_ERROR);   // failures come back as the reason
    auto stream = std::make_unique<kvp::FileMediaStream>();
    // The unique_ptr destroys the half-open stream on this path.
    if (!stream->open(path, sound, *reason)) return nullptr;
    return stream.release();
}
