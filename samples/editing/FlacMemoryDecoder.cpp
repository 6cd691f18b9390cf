/*
 * Decodes a FLAC stream held in memory into a one-channel float buffer, keeping only the first
 * channel. The decoder's callbacks share one DecodeState: readBytes feeds bytes from the block,
 * takeMetadata records the stream-info header, and takeFrame converts samples until a frame limit
 * is reached. The caller's frameLimit sees the header after the metadata pass but before any audio
 * is decoded, so it can cap the length or refuse the decode by returning zero.
 */
#include "samples/editing/FlacMemoryDecoder.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace tw::core
{
namespace
{
struct DecodeState
{
    const unsigned char* data = nullptr;
    size_t size = 0;
    size_t position = 0;

    bool headerSeen = false;
    FlacHeader header;
    // Stays zero until the metadata pass ends, so takeFrame aborts on any audio that arrives
    // earlier.
    juce::int64 limit = 0;
    std::vector<float> frames;
};

FLAC__StreamDecoderReadStatus readBytes (const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* client)
{
    auto& state = *static_cast<DecodeState*> (client);
    // Hands out at most what remains; once position reaches size it reports end of stream with
    // zero bytes.
    const size_t count = std::min (*bytes, state.size - state.position);
    *bytes = count;
    if (count == 0)
        return FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;

    std::memcpy (buffer, state.data + state.position, count);
    state.position += count;
    return FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

FLAC__bool atEnd (const FLAC__StreamDecoder*, void* client)
{
    const auto& state = *static_cast<DecodeState*> (client);
    return state.position >= state.size;
}

FLAC__StreamDecoderWriteStatus takeFrame (const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                          const FLAC__int32* const buffer[], void* client)
{
    auto& state = *static_cast<DecodeState*> (client);
    const auto room = state.limit - (juce::int64)state.frames.size();
    const int bits = (int)frame->header.bits_per_sample;

    // An abort ends process_until_end_of_stream, so a frame before the header, a full buffer or an
    // unsupported depth stops the decode.
    if (!state.headerSeen || room <= 0 || buffer[0] == nullptr || bits < 4 || bits > 32)
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;

    // The last block is cut to the room left: with limit 1000, 900 frames held and a 4096 block,
    // 100 are taken.
    const auto count = (size_t)std::min ((juce::int64)frame->header.blocksize, room);
    // Full scale maps to ±1: at 16 bits the scale is 1/32768, so −32768 becomes −1.0.
    const double scale = 1.0 / (double)(1ll << (bits - 1));

    for (size_t i = 0; i < count; ++i)
        state.frames.push_back ((float)((double)buffer[0][i] * scale));

    // Stopping once full avoids decoding frames that would only be thrown away.
    return (juce::int64)state.frames.size() >= state.limit ? FLAC__STREAM_DECODER_WRITE_STATUS_ABORT
                                                           : FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void takeMetadata (const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* client)
{
    auto& state = *static_cast<DecodeState*> (client);
    // Only the first STREAMINFO block counts.
    if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO || state.headerSeen)
        return;

    const auto& info = metadata->data.stream_info;
    state.headerSeen = true;
    state.header.sampleRate = (double)info.sample_rate;
    // FLAC writes 0 when the total is unknown; the cap keeps very large stated values in range.
    state.header.statedLength = (juce::int64)std::min<FLAC__uint64> (info.total_samples, (FLAC__uint64)1 << 40);
    state.header.channels = (int)info.channels;
    state.header.bitsPerSample = (int)info.bits_per_sample;
}

// Damaged frames are skipped by the decoder, which searches for the next one.
void ignoreError (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

struct DecoderDeleter
{
    void operator() (FLAC__StreamDecoder* decoder) const { FLAC__stream_decoder_delete (decoder); }
};
} // namespace

bool decodeFlacFirstChannel (const void* data, size_t size,
                             const std::function<juce::int64 (const FlacHeader&)>& frameLimit,
                             juce::AudioBuffer<float>& audio, FlacHeader& header)
{
    // Cleared first, so every failing path returns an empty buffer and a default header.
    audio.setSize (1, 0);
    header = {};

    if (data == nullptr || size == 0)
        return false;

    const std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder (FLAC__stream_decoder_new());
    if (decoder == nullptr)
        return false;

    DecodeState state;
    state.data = static_cast<const unsigned char*> (data);
    state.size = size;

    // No seek, tell or length callbacks are given, so the stream is read forward only.
    if (FLAC__stream_decoder_init_stream (decoder.get(), readBytes, nullptr, nullptr, nullptr, atEnd, takeFrame,
                                          takeMetadata, ignoreError, &state)
        != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        return false;

    FLAC__stream_decoder_process_until_end_of_metadata (decoder.get());
    if (!state.headerSeen)
        return false;

    header = state.header;
    // A negative limit counts as zero and refuses the decode.
    state.limit = std::max<juce::int64> (0, frameLimit (header));
    if (state.limit == 0)
        return false;

    // The status is not checked: a decode cut short by an abort or by damaged frames still returns
    // the frames collected so far.
    FLAC__stream_decoder_process_until_end_of_stream (decoder.get());
    FLAC__stream_decoder_finish (decoder.get());

    const int frames = (int)state.frames.size();
    if (frames == 0)
        return false;

    audio.setSize (1, frames);
    audio.copyFrom (0, 0, state.frames.data(), frames);
    return true;
}
} // namespace tw::core
