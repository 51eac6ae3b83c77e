/*
 * Plays recorded lists of commands, one command after the other. CSequence::Run carries out the
 * current command and returns true when playback has to wait for it: a mobile action or an effect,
 * which then carries the sequence's id. Sounds and commands that can't be carried out return
 * false, and Next goes straight on to the following one. Sequences holds the list being recorded
 * and those playing; Play starts a list, and Advance, called with its id, moves it on. Ended
 * sequences stay in g_playing until no playback code is on the stack.
 */
#include "gumps/Sequence.h"

#include <algorithm>
#include <cstring>

#include "app/ByteOrder.h"
#include "app/KVReport.h"
#include "app/ShutdownFlag.h"
#include "audio/SoundManager.h"
#include "gumps/Effects.h"
#include "world/AnimList.h"
#include "world/Mobiles.h"
#include "world/objects.h"

namespace {

// 0 is not handed out as an id: after 0xFFFFFFFF the constructor sets the counter back to 1.
uint32_t g_nextId = 1;

// Reads a command's fields in order; a read past its data gives 0 and marks it short.
struct CommandReader {
    // A reference, so the command must outlive the reader.
    const std::vector<uint8_t>& data;
    size_t at = 0;
    bool isShort = false;
    // A short read doesn't move the position, so a smaller one after it can still succeed: with 3
    // bytes left, u32 gives 0 and a following u8 gives the first of them. isShort stays set, so
    // one test after the last field is enough, but it must come before the values are acted on.
    bool has(size_t n) {
        if (at + n <= data.size()) return true;
        isShort = true;
        return false;
    }
    uint8_t u8() { return has(1) ? data[at++] : 0; }
    uint16_t u16() {
        if (!has(2)) return 0;
        const uint16_t v = ByteOrder::readLE16(data.data() + at);
        at += 2;
        return v;
    }
    uint32_t u32() {
        if (!has(4)) return 0;
        const uint32_t v = ByteOrder::readLE32(data.data() + at);
        at += 4;
        return v;
    }
};

// A mobile that a command names, when it is still in the world.
CMobile* LiveMobile(uint32_t serial) {
    if (!serial) return nullptr;
    CItemObj* obj = CObjectManager::FindObject(serial);
    // Refuses the serials of other objects, which the cast below depends on.
    if (!obj || !obj->IsMobile()) return nullptr;
    auto* m = static_cast<CMobile*>(obj);
    return m->destroying ? nullptr : m;
}

// The low half of xy comes first and the high half second, each as a signed 16-bit number:
// 0x00C80064 gives 100 and 200, and a z of 0xFFFB gives -5.
CEffectGump::Place PlaceOf(uint32_t xy, uint16_t z) {
    return CEffectGump::Place{int16_t(xy & 0xFFFF), int16_t(xy >> 16), int16_t(z)};
}

}  // namespace

CSequence::CSequence() : m_id(g_nextId++) {
    if (g_nextId == 0) g_nextId = 1;
    KVReport::message("CSequence::CSequence(): begin.\n");
}

CSequence::~CSequence() = default;

// Copies the bytes, so the caller keeps its buffer; data may be null when length is 0. Once
// MAX_COMMANDS are held, a further command is dropped with a warning and the earlier ones stay.
void CSequence::Add(int32_t type, const void* data, size_t length) {
    if (m_commands.size() == MAX_COMMANDS) {
        KVReport::warning("CSequence::Add: the sequence holds %u commands; command %d dropped.\n",
                          unsigned(MAX_COMMANDS), int(type));
        return;
    }
    Command command;
    command.type = type;
    command.data.resize(length);
    if (length) std::memcpy(command.data.data(), data, length);
    m_commands.push_back(std::move(command));
}

bool CSequence::Run() {
    if (current >= m_commands.size()) return false;
    // This and the reader refer into m_commands, so no command may be added while one runs.
    const Command& c = m_commands[current];
    CommandReader r{c.data};
    if (c.type == POSITIONAL_SOUND) {
        const uint16_t sound = r.u16();
        // Braces evaluate their elements from left to right, so the three reads keep the order of
        // the data.
        const short at[3] = {short(r.u16()), short(r.u16()), short(r.u16())};
        if (!r.isShort) PlayPositionalSound(sound, at, 1.0f, false, 0, false);
        return false;
    }
    if (c.type == MOBILE_ACTION) {
        CMobile* m = LiveMobile(r.u32());
        const uint16_t action = r.u16(), frames = r.u16(), delay = r.u16();
        if (!m || r.isShort) return false;
        // The mobile is off the draw list while its fields change, and is put back only if it was
        // on it.
        const bool listed = m->inList != 0;
        if (listed) m->RemoveFromDrawList();
        m->action = action;
        // A frame count of 0 would make the last frame -1; one pass forward, as recorded.
        m->frameCount = frames ? frames : 1;
        m->delay = delay;
        m->repeatCount = 1;
        m->repeatIndex = 0;
        m->reverse = 0;
        m->bounce = 0;
        m->tickCounter = 0;
        m->frame = 0;
        m->actionPlaying = 1;
        if (listed) m->AddToDrawList();
        // Set before Start, so that the action already belongs to this sequence when it begins to
        // play.
        m->sequence = m_id;
        AnimList::Start(m);
        return true;
    }
    // The hued forms are the plain ones moved up by HUED, so HUED + LIGHTNING is read as LIGHTNING
    // with a hue and a render mode after its own fields. A type outside the known forms is
    // skipped.
    const int32_t form = c.type >= HUED ? c.type - HUED : c.type;
    if (form < 0 || form > MOVE_OBJECT_TO_OBJECT) return false;
    // The fields of the form, then the hue and render mode of the hued forms.
    uint16_t graphic = 0;
    uint8_t speed = 0, duration = 0, backwards = 0, pingPong = 0, fixedDirection = 0, explode = 0;
    CEffectGump::Place from, to;
    uint32_t sourceSerial = 0, targetSerial = 0;
    switch (form) {
    case FIXED_EFFECT: {
        // Read in a statement of its own because the order in which function arguments are
        // evaluated is not fixed: with both reads inside the call, the fields could be taken in
        // the wrong order.
        const uint32_t xy = r.u32();
        from = PlaceOf(xy, r.u16());
        break;
    }
    case BOUND_EFFECT:
    case LIGHTNING: sourceSerial = r.u32(); break;
    // The moving forms hold the graphic, the start, the end and three single bytes. Each end is a
    // 4-byte serial or a 6-byte place, so object to object takes 2 + 4 + 4 + 3 = 13 bytes and
    // place to place 2 + 6 + 6 + 3 = 17.
    default: {
        graphic = r.u16();
        if (form == MOVE_OBJECT_TO_PLACE || form == MOVE_OBJECT_TO_OBJECT) sourceSerial = r.u32();
        else {
            const uint32_t xy = r.u32();
            from = PlaceOf(xy, r.u16());
        }
        if (form == MOVE_PLACE_TO_OBJECT || form == MOVE_OBJECT_TO_OBJECT) targetSerial = r.u32();
        else {
            const uint32_t xy = r.u32();
            to = PlaceOf(xy, r.u16());
        }
        speed = r.u8();
        fixedDirection = r.u8();
        explode = r.u8();
        break;
    }
    }
    // Both forms end with the same six bytes; lightning has none of them.
    if (form == FIXED_EFFECT || form == BOUND_EFFECT) {
        graphic = r.u16();
        speed = r.u8();
        duration = r.u8();
        backwards = r.u8();
        pingPong = r.u8();
    }
    uint32_t hue = 0, renderMode = 0;
    if (c.type >= HUED) {
        hue = r.u32();
        renderMode = r.u32();
    }
    // Nothing has been created yet, so a command cut short has no effect. Bytes left over after
    // the last field are ignored.
    if (r.isShort) return false;
    const bool wantsSource = form == BOUND_EFFECT || form == LIGHTNING || form == MOVE_OBJECT_TO_PLACE ||
                             form == MOVE_OBJECT_TO_OBJECT;
    const bool wantsTarget = form == MOVE_PLACE_TO_OBJECT || form == MOVE_OBJECT_TO_OBJECT;
    // Serials are looked up when the command runs, not when it is recorded, so a mobile that has
    // gone since is noticed here and the command is skipped.
    CMobile* source = wantsSource ? LiveMobile(sourceSerial) : nullptr;
    CMobile* target = wantsTarget ? LiveMobile(targetSerial) : nullptr;
    if ((wantsSource && !source) || (wantsTarget && !target)) return false;
    // An effect refused (too many show) is skipped like one whose object has gone.
    if (!CEffectGump::Admit()) return false;
    CEffectGump* e = nullptr;
    switch (form) {
    case FIXED_EFFECT:
        e = new CEffectGump(from, graphic, speed, duration, backwards, pingPong, hue, renderMode);
        break;
    case BOUND_EFFECT:
        e = new CEffectGump(source, graphic, speed, duration, backwards, pingPong, hue, renderMode);
        break;
    case LIGHTNING: e = new CEffectGump(static_cast<CObj*>(source), hue, renderMode); break;
    default:
        // Each end is given either as a place or as a mobile, and the other pointer is null.
        e = new CEffectGump(wantsSource ? nullptr : &from, source, wantsTarget ? nullptr : &to, target, graphic, speed,
                            fixedDirection, explode, hue, renderMode);
        break;
    }
    e->Attach(nullptr);
    e->sequence = m_id;
    return true;
}

void CSequence::Next() {
    // A loop over the commands that go on at once: a long run of sounds or skipped commands,
    // pass after pass, never deepens the stack.
    while (!m_finished) {
        // repeatCount is the number of passes still to play, the current one included: 3 becomes 2
        // and then 1 at the first two ends, and the third end finishes. 0 and 1 both play the list
        // once.
        if (++current >= m_commands.size()) {
            if (repeatCount <= 1 || m_commands.empty()) {
                repeatCount = 0;
                m_finished = true;
                return;
            }
            --repeatCount;
            current = 0;
        }
        if (Run()) return;
    }
}

void CSequence::Start() {
    current = 0;
    if (m_commands.empty()) {
        m_finished = true;
        return;
    }
    // A first command that doesn't wait has nothing that would call Advance later, so Next goes on
    // from here.
    if (!Run()) Next();
}

namespace Sequences {

namespace {
std::unique_ptr<CSequence> g_recording;
std::vector<std::unique_ptr<CSequence>> g_playing;
// The depth of playback code on the stack: ended sequences are deleted when it is 0 again.
int g_depth = 0;
// The most sequences that play at once; a further one is refused.
constexpr size_t kMaxPlaying = 256;

void DropFinished() {
    if (g_depth != 0) return;
    g_playing.erase(std::remove_if(g_playing.begin(), g_playing.end(),
                                   [](const std::unique_ptr<CSequence>& s) { return s->finished(); }),
                    g_playing.end());
}

// Marks playback code as running for the length of a scope. When Play or Advance runs inside
// another, only the end of the outermost scope deletes, so a sequence further up the stack is not
// destroyed during its own call.
struct Depth {
    Depth() { ++g_depth; }
    ~Depth() {
        --g_depth;
        DropFinished();
    }
};
}  // namespace

CSequence* Recording() { return g_recording.get(); }

// Refuses while a recording is open, so the commands it holds are not lost.
bool StartRecording() {
    if (g_recording) return false;
    g_recording = std::make_unique<CSequence>();
    return true;
}

// Moving the pointer out leaves g_recording null, so the next recording can start. Without a
// recording the result is null.
std::unique_ptr<CSequence> EndRecording() { return std::move(g_recording); }

// Takes the sequence over in either case: one that is refused is destroyed on return.
void Play(std::unique_ptr<CSequence> sequence) {
    if (!sequence) return;
    if (g_playing.size() >= kMaxPlaying) {
        KVReport::warning("Sequences::Play: %u sequences are playing; another is refused.\n", unsigned(kMaxPlaying));
        return;
    }
    CSequence* s = sequence.get();
    // Listed before it starts, so that Find knows it while its first commands run. The raw pointer
    // stays good when the vector grows, because only the owning pointers move.
    g_playing.push_back(std::move(sequence));
    // Must stand before Start: a list of sounds alone ends inside that call and is deleted when
    // this goes out of scope.
    Depth depth;
    s->Start();
}

// An ended sequence that still waits for its deletion is not found, so a late Advance for it does
// nothing.
CSequence* Find(uint32_t id) {
    for (const std::unique_ptr<CSequence>& s : g_playing)
        if (s->id() == id && !s->finished()) return s.get();
    return nullptr;
}

void Advance(uint32_t id) {
    // Once the program ends, effects and actions that end play nothing further.
    if (shutdownSequenceStarted) return;
    CSequence* s = Find(id);
    if (!s) return;
    Depth depth;
    s->Next();
}

// Counts ended sequences that are not deleted yet, as the limit in Play does.
size_t PlayingCount() { return g_playing.size(); }

void Clear() {
    g_recording.reset();
    // Held apart while they go, so that nothing their destruction reaches finds them.
    std::vector<std::unique_ptr<CSequence>> going;
    // From here g_playing is empty; the sequences themselves go when the local vector leaves its
    // scope.
    going.swap(g_playing);
}

}  // namespace Sequences
