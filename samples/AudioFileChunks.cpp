#include "samples/AudioFileChunks.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace tw::core
{
namespace
{
/** Chunk headers read at most for one file. A real file has a few dozen
    chunks; the bound keeps a crafted file of many tiny odd chunks, each
    offering two places to go on from, from costing time and memory without
    end. A file that needs more is refused. */
constexpr int maxHeadersRead = 1 << 16;

bool sameId (const char* a, const char* b) noexcept
{
    return std::memcmp (a, b, 4) == 0;
}

/** What the walk meets at one position of the chunk list. */
struct Step
{
    enum class Kind : uint8_t
    {
        ends,   // the file's end, or audio that runs past it (a cut-off file)
        fails,  // a chunk that claims more than the file holds
        goesOn, // a chunk that fits: the walk goes on after it
        unread  // past the bound of headers read
    };

    Kind kind = Kind::ends;
    juce::int64 padded = -1;   // where the next chunk starts after the pad byte
    juce::int64 unpadded = -1; // where it starts without one (odd chunks only)
    juce::int64 audioBytes = -1; // the audio chunk: the bytes of it the file holds
    bool readerAllocatesPastEnd = false;
};

/** The chunk list of a RIFF/RF64 WAVE or AIFF/AIFC file and the walks over it. */
class ChunkList
{
public:
    explicit ChunkList (const juce::File& file) : in (file)
    {
        if (! in.openedOk())
            return; // the reader reports it

        fileSize = in.getTotalLength();
        char id[4] = {};
        char kind[4] = {};
        if (in.read (id, 4) != 4)
            return;
        in.readInt(); // the container's own size: not trusted, the file size is
        if (in.read (kind, 4) != 4)
            return;

        riff = (sameId (id, "RIFF") || sameId (id, "RF64")) && sameId (kind, "WAVE");
        aiff = sameId (id, "FORM") && (sameId (kind, "AIFF") || sameId (kind, "AIFC"));
    }

    struct Result
    {
        bool plausible = true;
        juce::int64 audioBytes = -1;
    };

    Result walk()
    {
        Result result;
        if (! riff && ! aiff)
            return result;

        result.plausible = reachesEnd (firstHeader);

        // The audio chunk on the chosen walk: after an odd chunk the padded
        // place unless only the unpadded one reaches the end.
        for (juce::int64 at = firstHeader;;)
        {
            const auto& step = nodeAt (at).step;
            if (step.audioBytes >= 0)
                result.audioBytes = step.audioBytes;
            if (step.kind != Step::Kind::goesOn)
                break;
            const bool unpaddedOnly = step.unpadded >= 0 && nodeAt (step.padded).reach != Reach::reaches
                                   && nodeAt (step.unpadded).reach == Reach::reaches;
            at = unpaddedOnly ? step.unpadded : step.padded;
        }

        // JUCE's reader always steps over the pad byte, so what it meets there
        // must not make it allocate past the file's end either.
        for (juce::int64 at = firstHeader; result.plausible;)
        {
            const auto& step = nodeAt (at).step;
            if (step.readerAllocatesPastEnd || step.kind == Step::Kind::unread)
                result.plausible = false;
            if (step.kind != Step::Kind::goesOn)
                break;
            at = step.padded;
        }

        return result;
    }

private:
    enum class Reach : uint8_t
    {
        open,
        reaches,
        fails
    };

    struct Node
    {
        Step step;
        Reach reach = Reach::open;
    };

    static constexpr juce::int64 firstHeader = 12;

    /** The chunks JUCE's readers allocate whole at their declared size. */
    bool readerAllocatesWhole (const char* id) const noexcept
    {
        if (aiff)
            return sameId (id, "INST");
        return sameId (id, "bext") || sameId (id, "smpl") || sameId (id, "inst") || sameId (id, "INST")
            || sameId (id, "cue ");
    }

    Step readStep (juce::int64 at)
    {
        Step step;
        if (at + 8 > fileSize)
            return step;

        char id[4] = {};
        in.setPosition (at);
        in.read (id, 4);
        const auto length = (juce::int64) (uint32_t) (riff ? in.readInt() : in.readIntBigEndian());
        const juce::int64 left = fileSize - (at + 8);
        const bool audio = sameId (id, riff ? "data" : "SSND");

        if (audio)
        {
            // AIFF's sound data starts after an offset and a block size.
            const juce::int64 preamble = riff ? 0 : 8;
            step.audioBytes = std::max ((juce::int64) 0, std::min (length, left) - preamble);
        }

        if (length > left)
        {
            // Only the audio may run past the end (a cut-off file, or RF64's
            // placeholder size): the reader fills the missing part with silence.
            step.kind = audio ? Step::Kind::ends : Step::Kind::fails;
            step.readerAllocatesPastEnd = ! audio && readerAllocatesWhole (id);
            return step;
        }

        const juce::int64 next = at + 8 + length;
        step.kind = Step::Kind::goesOn;
        step.padded = next + (length & 1);
        step.unpadded = (length & 1) != 0 ? next : -1;
        return step;
    }

    /** The node at a position, its header read on the first visit. Positions
        are file offsets, so the map's nodes stay put while it grows. */
    Node& nodeAt (juce::int64 at)
    {
        const auto found = nodes.find (at);
        if (found != nodes.end())
            return found->second;

        Node node;
        if (headersLeft > 0)
        {
            --headersLeft;
            node.step = readStep (at);
        }
        else
        {
            node.step.kind = Step::Kind::unread;
        }

        node.reach = node.step.kind == Step::Kind::ends     ? Reach::reaches
                   : node.step.kind == Step::Kind::goesOn   ? Reach::open
                                                            : Reach::fails;
        return nodes.emplace (at, node).first->second;
    }

    /** Whether a walk from `start` reaches the file's end with every chunk
        fitting, trying after each odd chunk the padded place first. Depth
        first without recursion (a file may hold many chunks); the walk only
        moves forward, so each place is settled once and the search ends. */
    bool reachesEnd (juce::int64 start)
    {
        std::vector<juce::int64> pending { start };

        while (! pending.empty())
        {
            auto& node = nodeAt (pending.back());

            if (node.reach == Reach::open)
            {
                // The padded place first; the unpadded one only after an odd
                // chunk, and only when the padded one fails.
                const juce::int64 places[] = { node.step.padded, node.step.unpadded };
                auto reach = Reach::fails;
                juce::int64 unsettled = -1;

                for (const auto place : places)
                {
                    if (place < 0)
                        break;
                    reach = nodeAt (place).reach;
                    if (reach == Reach::open)
                        unsettled = place;
                    if (reach != Reach::fails)
                        break;
                }

                if (unsettled >= 0)
                {
                    pending.push_back (unsettled);
                    continue;
                }

                node.reach = reach;
            }

            pending.pop_back();
        }

        return nodeAt (start).reach == Reach::reaches;
    }

    juce::FileInputStream in;
    juce::int64 fileSize = 0;
    bool riff = false;
    bool aiff = false;
    std::unordered_map<juce::int64, Node> nodes;
    int headersLeft = maxHeadersRead;
};
} // namespace

bool hasPlausibleChunkSizes (const juce::File& file)
{
    return ChunkList (file).walk().plausible;
}

juce::int64 getAudioBytesInFile (const juce::File& file)
{
    return ChunkList (file).walk().audioBytes;
}
} // namespace tw::core
